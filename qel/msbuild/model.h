// The objects an MSBuild project evaluation produces: items and item definitions, task
// outputs, task declarations with their parameters, tasks and targets. Each owns what it
// holds; the parser owns them all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/object.h"
#include "qel/core/strings.h"
#include "qel/resources/core.h"

namespace qel {

QEL_DECLARE_ERROR(EQelMsBuildError, EQelError);
// No MSBuild.exe of the framework version asked for (or of any): the machine has no .NET framework.
QEL_DECLARE_ERROR(EQelMsBuildNotFound, EQelMsBuildError);

// An owning list with the run-time library's bounds check.
template <class T>
class TOwnedList {
 public:
  // Takes ownership and returns the new item's index, which callers pass straight to Get. The item
  // must not be null, as Get dereferences it unchecked.
  int Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return static_cast<int>(items_.size()) - 1;
  }
  T& Get(int index) const {
    // With three items, 0 to 2 are valid, while -1 and 3 raise EListError.
    if (index < 0 || index >= Count()) throw EListError(Format(SListIndexError, {index}));
    return *items_[index];
  }
  int Count() const { return static_cast<int>(items_.size()); }
  // Destroys the items, so references obtained from Get are dead afterwards.
  void Clear() { items_.clear(); }

 private:
  // Growth moves the pointers and not the objects, which keeps references from Get valid.
  std::vector<std::unique_ptr<T>> items_;
};

// An item. What most items lack (a full path other than the include, an exclude, a remove,
// metadata) is held apart and created only when there is some: a project may list
// thousands of items.
class TQelMsBuildItem : public TObject {
 public:
  TQelMsBuildItem(std::string name, std::string include, std::string fullInclude, std::string exclude, std::string remove)
      : FItemName(std::move(name)), FItemInclude(std::move(include)) {
    // Compares with the member because the include parameter has already been moved from.
    // "Bare.pas" for both stores nothing extra; "Present.pas" with "C:\p\Present.pas" does.
    if (fullInclude != FItemInclude) extra().fullInclude = std::move(fullInclude);
    if (!exclude.empty()) extra().exclude = std::move(exclude);
    if (!remove.empty()) extra().remove = std::move(remove);
  }
  const std::string& GetItemName() const { return FItemName; }
  const std::string& GetItemInclude() const { return FItemInclude; }
  const std::string& GetItemFullInclude() const {
    // Extra may exist for an exclude or metadata alone, so the path inside it is tested as well
    // before falling back to the include.
    return FExtra && FExtra->fullInclude ? *FExtra->fullInclude : FItemInclude;
  }
  const std::string& GetItemExclude() const { return FExtra ? FExtra->exclude : none().exclude; }
  const std::string& GetItemRemove() const { return FExtra ? FExtra->remove : none().remove; }
  // Creates the extra part even if the caller only reads. Go through a const reference to read
  // without allocating.
  TStringList& GetItemMetaData() { return extra().metaData; }
  // For an item with no extra part this is the shared empty list, so a reference taken here
  // doesn't follow metadata added later.
  const TStringList& GetItemMetaData() const { return FExtra ? FExtra->metaData : none().metaData; }

 private:
  struct Extra {
    // Optional, so that unset, meaning the same as the include, differs from a path that is set
    // but empty.
    std::optional<std::string> fullInclude;
    std::string exclude, remove;
    TStringList metaData;
  };
  Extra& extra() {
    if (!FExtra) FExtra = std::make_unique<Extra>();
    return *FExtra;
  }
  // One constant instance stands in for every item without extras, so the getters can return
  // references that never dangle.
  static const Extra& none() {
    static const Extra empty;
    return empty;
  }

  std::string FItemName, FItemInclude;
  // Null until the first value that needs it arrives.
  std::unique_ptr<Extra> FExtra;
};

class TQelMsBuildTaskOutput {
 public:
  // Does not insist on a property or item name; ParseOutput makes sure at least one is given.
  TQelMsBuildTaskOutput(std::string taskParameter, std::string propertyName, std::string itemName)
      : FTaskParameter(std::move(taskParameter)), FPropertyName(std::move(propertyName)), FItemName(std::move(itemName)) {}
  const std::string& GetTaskParameter() const { return FTaskParameter; }
  const std::string& GetPropertyName() const { return FPropertyName; }
  const std::string& GetItemName() const { return FItemName; }

 private:
  std::string FTaskParameter, FPropertyName, FItemName;
};

class TQelMsBuildParameter {
 public:
  TQelMsBuildParameter(std::string name, std::string type, bool output, bool required)
      : FParameterName(std::move(name)), FParameterType(std::move(type)), FOutput(output), FRequired(required) {}
  const std::string& GetParameterName() const { return FParameterName; }
  const std::string& GetParameterType() const { return FParameterType; }
  bool GetOutput() const { return FOutput; }
  bool GetRequired() const { return FRequired; }

 private:
  std::string FParameterName, FParameterType;
  bool FOutput, FRequired;
};

class TQelMsBuildUsingTask {
 public:
  // Four strings in a row: swapped arguments would compile, so mind that the assembly comes first
  // and the task name last.
  TQelMsBuildUsingTask(std::string assemblyName, std::string assemblyFile, std::string taskFactory, std::string taskName)
      : FAssemblyName(std::move(assemblyName)), FAssemblyFile(std::move(assemblyFile)), FTaskFactory(std::move(taskFactory)),
        FTaskName(std::move(taskName)) {}
  const std::string& GetAssemblyName() const { return FAssemblyName; }
  const std::string& GetAssemblyFile() const { return FAssemblyFile; }
  const std::string& GetTaskFactory() const { return FTaskFactory; }
  const std::string& GetTaskName() const { return FTaskName; }
  const std::string& GetTaskBody() const { return FTaskBody; }
  void SetTaskBody(std::string body) { FTaskBody = std::move(body); }
  int AddParameter(std::unique_ptr<TQelMsBuildParameter> parameter) { return FParameters.Add(std::move(parameter)); }
  TQelMsBuildParameter& GetParameter(int index) const { return FParameters.Get(index); }
  int ParameterCount() const { return FParameters.Count(); }

 private:
  std::string FAssemblyName, FAssemblyFile, FTaskFactory, FTaskName;
  TOwnedList<TQelMsBuildParameter> FParameters;
  // Empty until SetTaskBody is called; a second call replaces the first body.
  std::string FTaskBody;
};

class TQelMsBuildTask {
 public:
  TQelMsBuildTask(std::string name, bool continueOnError) : FTaskName(std::move(name)), FContinueOnError(continueOnError) {}
  const std::string& GetTaskName() const { return FTaskName; }
  bool GetContinueOnError() const { return FContinueOnError; }
  TStringList& GetParameters() { return FParameters; }
  const TStringList& GetParameters() const { return FParameters; }
  int AddOutput(std::unique_ptr<TQelMsBuildTaskOutput> output) { return FOutputs.Add(std::move(output)); }
  TQelMsBuildTaskOutput& GetOutput(int index) const { return FOutputs.Get(index); }
  int OutputCount() const { return FOutputs.Count(); }

 private:
  std::string FTaskName;
  bool FContinueOnError;
  // Expanded attribute values by name, without Condition and ContinueOnError, which ParseTask
  // keeps out.
  TStringList FParameters;
  TOwnedList<TQelMsBuildTaskOutput> FOutputs;
};

class TQelMsBuildTarget {
 public:
  // The name may be empty here, as ParseTarget sets it later and refuses to list the target if it
  // still is.
  explicit TQelMsBuildTarget(std::string name) : FTargetName(std::move(name)) {}
  const std::string& GetTargetName() const { return FTargetName; }
  void SetTargetName(std::string name) { FTargetName = std::move(name); }
  TStringList& GetDepends() { return FDepends; }
  TStringList& GetReturns() { return FReturns; }
  TStringList& GetInputs() { return FInputs; }
  TStringList& GetOutputs() { return FOutputs; }
  TStringList& GetBeforeTargets() { return FBeforeTargets; }
  TStringList& GetAfterTargets() { return FAfterTargets; }
  TStringList& GetErrorTargets() { return FErrorTargets; }
  bool GetKeepDuplicateOutputs() const { return FKeepDuplicateOutputs; }
  void SetKeepDuplicateOutputs(bool keep) { FKeepDuplicateOutputs = keep; }
  int AddTask(std::unique_ptr<TQelMsBuildTask> task) { return FTasks.Add(std::move(task)); }
  TQelMsBuildTask& GetTask(int index) const { return FTasks.Get(index); }
  int TaskCount() const { return FTasks.Count(); }

 private:
  std::string FTargetName;
  TStringList FDepends, FReturns, FInputs, FOutputs, FBeforeTargets, FAfterTargets;
  bool FKeepDuplicateOutputs = false;
  // Stays empty for a target whose condition was false, although the target itself is listed.
  TOwnedList<TQelMsBuildTask> FTasks;
  // Filled from OnError elements whose condition held, apart from the lists that come from the
  // target's own attributes.
  TStringList FErrorTargets;
};

}  // namespace qel
