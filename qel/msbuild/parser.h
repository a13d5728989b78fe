// The MSBuild project object: the loaded document, the property store, the collected
// items, item definitions, targets and task declarations; the evaluation of property,
// registry, function and item references; the condition language; the reading of the
// project elements and imports; and saving the document back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/maybe_owned.h"
#include "qel/core/xml.h"
#include "qel/msbuild/model.h"
#include "qel/msbuild/properties.h"
#include "qel/platform/platform.h"

namespace qel {

class TQelMsBuildParser;

// Sees each import's file name and may change it (empty: skip the import) or supply the
// document itself; one stored with subOwnsXml set is the parser's from then on, even when
// the event raises after storing it.
using TQelMsBuildImportEvent =
    std::function<void(TQelMsBuildParser& sender, std::string& fileName, TQelSimpleXML*& subXml, bool& subOwnsXml)>;
using TQelMsBuildToolsVersionEvent = std::function<void(TQelMsBuildParser& sender, const std::string& toolsVersion)>;
using TQelMsBuildRegistryPropertyEvent = std::function<bool(TQelMsBuildParser& sender, TRootKey root,
                                                            const std::string& path, const std::string& name, std::string& value)>;
using TQelMsBuildFunctionPropertyEvent =
    std::function<bool(TQelMsBuildParser& sender, const std::string& command, std::string& value)>;

class TQelMsBuildParser {
 public:
  // The basic constructor: nothing is read yet.
  TQelMsBuildParser(std::string fileName, TQelSimpleXML* xml, bool ownsXml, Platform& platform);
  // Loads the file (automatic encoding) into a document set up for MSBuild, and, for each
  // extra import, inserts an Import element at the front of the project (in order).
  explicit TQelMsBuildParser(std::string fileName, const std::vector<std::string>& extraImports,
                             Platform& platform);
  virtual ~TQelMsBuildParser();
  TQelMsBuildParser(const TQelMsBuildParser&) = delete;
  TQelMsBuildParser& operator=(const TQelMsBuildParser&) = delete;

  // Sets a document up for MSBuild: the library's own value handling off, the two hooks on.
  static void SetUpDocument(TQelSimpleXML& xml);

  void Init();
  void InitEnvironmentProperties();
  void InitReservedProperties();
  void Parse();
  void Clear();
  void ClearItems() { FItems.Clear(); }
  void ClearItemDefinitions() { FItemDefinitions.Clear(); }
  void ClearTargets() { FTargets.Clear(); }
  void Save();

  virtual std::string GetPropertyValue(const std::string& name);
  virtual void SetPropertyValue(const std::string& name, const std::string& value);

  // ---- lookups ----
  void FindItemIncludes(const std::string& itemName, TStrings& list) const;
  TQelMsBuildItem* FindItemDefinition(const std::string& itemName) const;
  TQelMsBuildTarget* FindTarget(const std::string& targetName) const;
  static bool SameItemName(std::string_view a, std::string_view b);

  // ---- evaluation ----
  std::string EvaluateString(std::string_view text);
  std::string EvaluateList(const std::string& name);
  std::string EvaluateTransform(const TStrings& itemList, const std::string& transform);
  std::string EvaluateRegistryProperty(TRootKey root, const std::string& path, const std::string& name);
  std::string EvaluateFunctionProperty(const std::string& command);

  // ---- conditions (positions are 0-based here) ----
  bool ParseCondition(std::string_view condition);
  bool ParseConditionLength(const std::string& condition, std::size_t& position, std::size_t length);
  bool ParseConditionOperand(const std::string& condition, std::size_t& position, std::size_t length);
  std::string ParseConditionString(const std::string& condition, std::size_t& position, std::size_t length);

  // ---- reading the document ----
  void ParseXml(TQelSimpleXML& xml);

  // ---- properties ----
  const std::string& GetCurrentFileName() const { return FCurrentFileName; }
  const std::string& GetProjectFileName() const { return FProjectFileName; }
  TQelSimpleXML& GetXml() const { return *FXml; }
  TQelMsBuildProperties& GetProperties() { return FProperties; }
  TQelSimpleXMLElem* GetProjectExtensions() const { return FProjectExtensions; }
  TQelSimpleXMLElem* GetFirstPropertyGroup() const { return FFirstPropertyGroup; }
  const TStringList& GetInitialTargets() const { return FInitialTargets; }
  const TStringList& GetDefaultTargets() const { return FDefaultTargets; }
  const std::string& GetToolsVersion() const { return FToolsVersion; }
  bool GetOwnsXml() const { return FXml.Owns(); }
  void SetOwnsXml(bool owns) { FXml = MaybeOwned<TQelSimpleXML>(FXml.release(), owns); }
  const std::string& GetDotNetVersion() const { return FDotNetVersion; }
  void SetDotNetVersion(std::string version) { FDotNetVersion = std::move(version); }
  bool GetIgnoreFunctionProperties() const { return FIgnoreFunctionProperties; }
  void SetIgnoreFunctionProperties(bool ignore) { FIgnoreFunctionProperties = ignore; }
  // The property functions ($([Class]::Member(...))) that were taken as empty, each once,
  // without their "$(" and ")"; the platform's note hook hears of each as it is met.
  const std::vector<std::string>& GetUnevaluatedFunctions() const { return FUnevaluatedFunctions; }
  const std::string& GetWorkingDirectory() const { return FWorkingDirectory; }
  void SetWorkingDirectory(std::string folder) { FWorkingDirectory = std::move(folder); }
  void SetOnImport(TQelMsBuildImportEvent handler) { FOnImport = std::move(handler); }
  void SetOnToolsVersion(TQelMsBuildToolsVersionEvent handler) { FOnToolsVersion = std::move(handler); }
  void SetOnRegistryProperty(TQelMsBuildRegistryPropertyEvent handler) { FOnRegistryProperty = std::move(handler); }
  void SetOnFunctionProperty(TQelMsBuildFunctionPropertyEvent handler) { FOnFunctionProperty = std::move(handler); }
  int GetItemCount() const { return FItems.Count(); }
  int GetItemDefinitionCount() const { return FItemDefinitions.Count(); }
  int GetTargetCount() const { return FTargets.Count(); }
  int GetUsingTaskCount() const { return FUsingTasks.Count(); }
  TQelMsBuildItem& GetItem(int index) const { return FItems.Get(index); }
  TQelMsBuildItem& GetItemDefinition(int index) const { return FItemDefinitions.Get(index); }
  TQelMsBuildTarget& GetTarget(int index) const { return FTargets.Get(index); }
  TQelMsBuildUsingTask& GetUsingTask(int index) const { return FUsingTasks.Get(index); }
  Platform& GetPlatform() const { return FPlatform; }

 private:
  // Element readers (elements.cpp).
  void ParseProject(TQelSimpleXMLElem& element);
  void ParsePropertyGroup(TQelSimpleXMLElem& element);
  void ParseProperty(TQelSimpleXMLElem& element);
  void ParseItemGroup(TQelSimpleXMLElem& element, bool definitions);
  void ParseItem(TQelSimpleXMLElem& element, bool definition);
  void ParseItemMetaData(TQelSimpleXMLElem& element, TStringList& metaData);
  void ParseImportGroup(TQelSimpleXMLElem& element);
  void ParseImport(TQelSimpleXMLElem& element);
  void ParseChoose(TQelSimpleXMLElem& element);
  bool ParseWhen(TQelSimpleXMLElem& element, bool matched);
  bool ParseOtherwise(TQelSimpleXMLElem& element, bool matched);
  void ParseChooseBranch(TQelSimpleXMLElem& element, bool apply);
  void ParseTarget(TQelSimpleXMLElem& element);
  void ParseOnError(TQelSimpleXMLElem& element, TQelMsBuildTarget& target);
  void ParseTask(TQelSimpleXMLElem& element, TQelMsBuildTarget& target);
  void ParseOutput(TQelSimpleXMLElem& element, TQelMsBuildTask& task);
  void ParseUsingTask(TQelSimpleXMLElem& element);
  void ParseParameterGroup(TQelSimpleXMLElem& element, TQelMsBuildUsingTask& usingTask);
  void ParseParameter(TQelSimpleXMLElem& element, TQelMsBuildUsingTask& usingTask);
  void ParseTaskBody(TQelSimpleXMLElem& element, TQelMsBuildUsingTask& usingTask);
  bool isMainFile() const { return FCurrentFileName == FProjectFileName; }
  // Counts a substitution that left `result`, against the limits of the evaluation.
  void chargeExpansion(const std::string& result, const std::string& name, std::size_t substitutionsOfName);

  Platform& FPlatform;
  std::string FCurrentFileName;
  std::string FProjectFileName;
  MaybeOwned<TQelSimpleXML> FXml;
  TQelMsBuildProperties FProperties;
  TOwnedList<TQelMsBuildItem> FItems;
  TOwnedList<TQelMsBuildItem> FItemDefinitions;
  TOwnedList<TQelMsBuildTarget> FTargets;
  TOwnedList<TQelMsBuildUsingTask> FUsingTasks;
  TStringList FInitialTargets;
  TStringList FDefaultTargets;
  std::string FToolsVersion;
  std::string FDotNetVersion;
  bool FIgnoreFunctionProperties = true;
  std::vector<std::string> FUnevaluatedFunctions;
  std::string FWorkingDirectory;
  TQelSimpleXMLElem* FFirstPropertyGroup = nullptr;
  TQelSimpleXMLElem* FProjectExtensions = nullptr;
  TQelMsBuildImportEvent FOnImport;
  TQelMsBuildToolsVersionEvent FOnToolsVersion;
  TQelMsBuildRegistryPropertyEvent FOnRegistryProperty;
  TQelMsBuildFunctionPropertyEvent FOnFunctionProperty;
  std::vector<std::string> FImportChain;  // the files being read, to report import cycles
  int FConditionDepth = 0;                 // nested conditions being read now
  bool FParsing = false;                   // Parse is running: its substitutions share one budget
  struct ExpansionBudget {
    std::size_t text = 0;   // bytes of text the substitutions wrote
    std::size_t steps = 0;  // substitutions
  } FExpansion;
};

}  // namespace qel
