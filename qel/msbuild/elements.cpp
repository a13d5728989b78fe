// Reading the project document: the project element and its children in document order,
// with a strict vocabulary (an unknown attribute or element is an error naming it),
// conditions, evaluated values, and imports read recursively into the same parser.
#include <algorithm>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/msbuild/parser.h"
#include "qel/resources/msbuild.h"

namespace qel {

namespace {

// Turns a parsed project document into the properties, items, targets and task declarations the
// parser keeps. ParseXml checks the root and ParseProject sends each child to the Parse method for
// its name, so a value is expanded with whatever properties stand at that moment and moving an
// element can change results. ParseImport re-enters ParseXml for another document, switching the
// current file name, the project extensions and the import chain for its duration and putting them
// back on success and on error alike. Names and values are copied into the results, because an
// imported document may be freed as soon as its import ends.
constexpr const char* kMsBuildNamespace = "http://schemas.microsoft.com/developer/msbuild/2003";
// Bounds nesting even where no file repeats: with 64 names already in the chain, the next named
// import is refused.
constexpr std::size_t kMaxImportDepth = 64;

[[noreturn]] void unknownProperty(std::string_view name) { throw EQelMsBuildError(Format(RsEUnknownProperty, {name})); }
[[noreturn]] void unknownElement(std::string_view name) { throw EQelMsBuildError(Format(RsEUnknownElement, {name})); }

// Only comments may stand among the children.
void checkNoChildren(TQelSimpleXMLElem& element) {
  // Tests for comments rather than IsClassic, so a child that forEachElement would pass over is
  // still an error here unless it is a comment.
  for (const auto& child : element.GetItems())
    if (!child->IsComment()) unknownElement(child->GetName());
}

// Callers expand the value first, so a property holding "A;B" contributes two entries, A and B,
// and not one.
void splitList(const std::string& value, TStrings& list) { StrToStrings(value, ";", list, false); }

// The element children, skipping comments (and the white space and text between them).
template <typename Visit>
void forEachElement(TQelSimpleXMLElem& element, Visit visit) {
  // The visitor gets the element itself, not a copy, so an address it keeps is good only while the
  // document lives.
  for (const auto& child : element.GetItems())
    if (child->IsClassic()) visit(*child);
}

// Asks the import event for the document of an import. A document the event hands over is
// held from the moment it is stored, so it is freed even when the event raises afterwards.
MaybeOwned<TQelSimpleXML> documentFromEvent(const TQelMsBuildImportEvent& onImport, TQelMsBuildParser& parser,
                                            std::string& fileName) {
  // Both start out empty, so a handler that raises before handing anything over leaves nothing to
  // free.
  TQelSimpleXML* xml = nullptr;
  bool owns = false;
  try {
    onImport(parser, fileName, xml, owns);
  } catch (...) {
    // Looks unused, but its destructor does the work: it frees the document, if owned, while the
    // exception leaves this block.
    const MaybeOwned<TQelSimpleXML> handedOver(xml, owns);
    throw;
  }
  return MaybeOwned<TQelSimpleXML>(xml, owns);
}

}  // namespace

void TQelMsBuildParser::ParseXml(TQelSimpleXML& xml) {
  TQelSimpleXMLElem& root = xml.GetRoot();
  // Imports come through here too, so an imported document must also have a Project root, or the
  // whole parse fails with this error.
  if (root.GetName() != "Project") throw EQelMsBuildError(Format(RsENoProjectElem, {root.GetName()}));
  ParseProject(root);
}

void TQelMsBuildParser::ParseProject(TQelSimpleXMLElem& element) {
  // Attributes are read before any child, so their values can't use properties this same document
  // defines further down.
  for (const auto& prop : element.GetProperties()) {
    const std::string_view name = prop->GetName();
    if (name == "InitialTargets") {
      splitList(EvaluateString(prop->GetValue()), FInitialTargets);
    } else if (name == "DefaultTargets") {
      const std::string value = EvaluateString(prop->GetValue());
      // The reserved property takes the expanded text in one piece, before it is split, and is set
      // before the children are read.
      FProperties.GetReservedProperties().SetValue("MSBuildProjectDefaultTargets", value);
      splitList(value, FDefaultTargets);
    } else if (name == "ToolsVersion") {
      FToolsVersion = EvaluateString(prop->GetValue());
      // The field is assigned first, so a handler that looks at the parser already finds the new
      // version.
      if (FOnToolsVersion) FOnToolsVersion(*this, FToolsVersion);
    } else if (name == "xmlns") {
      // The value is compared exactly and without expansion. A document with no xmlns attribute
      // passes, since only attributes that are present are looked at.
      if (prop->GetValue() != kMsBuildNamespace) throw EQelMsBuildError(Format(RsEUnknownSchema, {prop->GetValue()}));
    } else {
      unknownProperty(name);
    }
  }
  // Local to the call, so the limit of one ProjectExtensions holds per document: the main file and
  // each import may have their own.
  bool extensionsSeen = false;
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    const std::string_view name = child.GetName();
    if (name == "Choose") ParseChoose(child);
    else if (name == "Import") ParseImport(child);
    else if (name == "ImportGroup") ParseImportGroup(child);
    else if (name == "ItemDefinitionGroup") ParseItemGroup(child, true);
    else if (name == "ItemGroup") ParseItemGroup(child, false);
    else if (name == "PropertyGroup") {
      // Recorded before the group's condition is read, so the first group counts even if it is
      // skipped. Groups of imports are left out because their document may be gone after the
      // import.
      if (isMainFile() && !FFirstPropertyGroup) FFirstPropertyGroup = &child;
      ParsePropertyGroup(child);
    } else if (name == "Target") ParseTarget(child);
    else if (name == "UsingTask") ParseUsingTask(child);
    else if (name == "ProjectExtensions") {
      if (extensionsSeen) throw EQelMsBuildError(RsEMultipleProjectExtensions);
      extensionsSeen = true;
      // Points into the document being read. ParseImport puts the importer's pointer back
      // afterwards, so none is left pointing into a freed import.
      FProjectExtensions = &child;
    } else unknownElement(name);
  });
}

namespace {

// Reads the Condition attribute (the last one counts) among known attributes; calls
// `known` for the others, which returns false for an unknown name.
template <typename Known>
bool readAttributes(TQelMsBuildParser& parser, TQelSimpleXMLElem& element, Known known) {
  // An element without a Condition applies.
  bool condition = true;
  // The loop doesn't stop at a false condition: the remaining attributes still go to known, so
  // their values are expanded and an unknown name is an error even on an element that will be
  // skipped.
  for (const auto& prop : element.GetProperties()) {
    if (prop->GetName() == "Condition")
      condition = parser.ParseCondition(prop->GetValue());
    else if (!known(*prop))
      unknownProperty(prop->GetName());
  }
  return condition;
}

bool onlyCondition(TQelMsBuildParser& parser, TQelSimpleXMLElem& element) {
  // The callback recognises nothing, so any attribute other than Condition raises.
  return readAttributes(parser, element, [](TQelSimpleXMLProp&) { return false; });
}

}  // namespace

void TQelMsBuildParser::ParsePropertyGroup(TQelSimpleXMLElem& element) {
  // A false condition leaves the children unread, so an unknown attribute inside a skipped group
  // goes unreported.
  if (!onlyCondition(*this, element)) return;
  forEachElement(element, [&](TQelSimpleXMLElem& child) { ParseProperty(child); });
}

void TQelMsBuildParser::ParseProperty(TQelSimpleXMLElem& element) {
  const bool condition = onlyCondition(*this, element);
  // Read before the condition is acted on, so text that propertyElementText rejects is rejected in
  // a skipped property as well.
  const std::string text = propertyElementText(element);
  if (!condition) return;
  // Expansion finishes before the assignment, so a property can build on its old value: with A set
  // to "x", the text "$(A);y" gives "x;y".
  SetPropertyValue(std::string(element.GetName()), EvaluateString(text));
  // Only main file elements may be attached: a pointer into an import's document would dangle once
  // that document is freed.
  if (!isMainFile()) return;
  // The line now found for the name carries its element, so its raw value can be saved.
  const int index = FProperties.IndexOfName(element.GetName());
  // When the main file sets a name twice, the later element replaces the earlier one on the line.
  if (index >= 0) FProperties.PutObject(index, &element);
}

void TQelMsBuildParser::ParseItemGroup(TQelSimpleXMLElem& element, bool definitions) {
  if (!onlyCondition(*this, element)) return;
  forEachElement(element, [&](TQelSimpleXMLElem& child) { ParseItem(child, definitions); });
}

void TQelMsBuildParser::ParseItem(TQelSimpleXMLElem& element, bool definition) {
  std::string include, exclude, remove;
  const bool condition = readAttributes(*this, element, [&](TQelSimpleXMLProp& prop) {
    if (prop.GetName() == "Include") include = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "Exclude") exclude = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "Remove") remove = EvaluateString(prop.GetValue());
    else return false;
    return true;
  });
  if (!condition) return;
  // The full path falls back to the include as written. For Present.pas read from
  // C:\p\Project.dproj the candidate is C:\p\Present.pas, and it is used only if that file exists.
  std::string full = include;
  if (!include.empty() && !PathIsAbsolute(include)) {
    // Relative names start from the folder of the file being read, which during an import is the
    // import's folder; the working directory serves when that file name isn't absolute itself.
    const std::string base = PathIsAbsolute(FCurrentFileName) ? ExtractFilePath(FCurrentFileName) : PathAddSeparator(FWorkingDirectory);
    const std::string candidate = PathCanonicalize(base + include);
    if (FPlatform.GetFileSystem().FileExists(candidate)) full = candidate;
  }
  auto item = std::make_unique<TQelMsBuildItem>(std::string(element.GetName()), include, full, exclude, remove);
  // The list owns the item from here on, and the reference stays good while metadata is added,
  // since list growth doesn't move items. If a metadata child raises, the item is already listed.
  TQelMsBuildItem& added = definition ? FItemDefinitions.Get(FItemDefinitions.Add(std::move(item)))
                                      : FItems.Get(FItems.Add(std::move(item)));
  // GetItemMetaData is called inside the visitor, once per child, so an item without child
  // elements never allocates its metadata storage.
  forEachElement(element, [&](TQelSimpleXMLElem& child) { ParseItemMetaData(child, added.GetItemMetaData()); });
}

void TQelMsBuildParser::ParseItemMetaData(TQelSimpleXMLElem& element, TStringList& metaData) {
  if (!onlyCondition(*this, element)) return;
  metaData.SetValue(element.GetName(), EvaluateString(element.GetValue()));
}

void TQelMsBuildParser::ParseImportGroup(TQelSimpleXMLElem& element) {
  const bool condition = onlyCondition(*this, element);
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    // Unlike the other groups, a skipped ImportGroup still has its child names checked; the
    // imports' own attributes are not read.
    if (child.GetName() != "Import") unknownElement(child.GetName());
    if (condition) ParseImport(child);
  });
}

void TQelMsBuildParser::ParseImport(TQelSimpleXMLElem& element) {
  std::string fileName;
  const bool condition = readAttributes(*this, element, [&](TQelSimpleXMLProp& prop) {
    if (prop.GetName() != "Project") return false;
    fileName = EvaluateString(prop.GetValue());
    return true;
  });
  // Comes before the condition test, so a child element is an error even in an import that is
  // skipped.
  checkNoChildren(element);
  if (!condition) return;
  // Resolved against the importing file's folder, so nested imports follow their own location. A
  // leading slash is left as it stands, and the empty test must come first because of fileName[0].
  if (!fileName.empty() && !PathIsAbsolute(fileName) && fileName[0] != '/')
    fileName = PathCanonicalize(ExtractFilePath(FCurrentFileName) + fileName);
  MaybeOwned<TQelSimpleXML> subXml;
  // The event runs before the cycle check and the loading, so both use the file name as the
  // handler left it.
  if (FOnImport) subXml = documentFromEvent(FOnImport, *this, fileName);
  // A Project value that expands to nothing is skipped quietly unless the event supplied a
  // document.
  if (fileName.empty() && !subXml) return;
  // Imports that import each other would never end: the chain of files being read names
  // the cycle.
  const auto cycle = std::find_if(FImportChain.begin(), FImportChain.end(),
                                  [&](const std::string& open) { return SamePath(open, fileName); });
  // A document handed over without a name can't be matched against the chain, so neither the cycle
  // nor the depth test applies to it.
  if (!fileName.empty() && (cycle != FImportChain.end() || FImportChain.size() >= kMaxImportDepth)) {
    std::string chain;
    // For a cycle the message starts at the repeated file: with A, B and C open, importing B again
    // reads "B -> C -> B". For excess depth it lists the whole chain.
    for (auto it = cycle == FImportChain.end() ? FImportChain.begin() : cycle; it != FImportChain.end(); ++it) chain += *it + " -> ";
    throw EQelMsBuildError(Format(RsECircularImport, {chain + fileName}));
  }
  if (!subXml) {
    // A folder, FIFO or device is no project: skipped unread, as reading a FIFO would wait
    // for a writer and a device may never end.
    FileSystem& files = FPlatform.GetFileSystem();
    // Only a name that exists without being a file is skipped. A name with nothing behind it goes
    // on to ReadFile.
    if (!files.FileExists(fileName) && files.FileGetAttr(fileName)) return;
    auto loaded = std::make_unique<TQelSimpleXML>();
    SetUpDocument(*loaded);
    loaded->SetFileName(fileName);
    loaded->LoadFromOwnedBytes(FPlatform.GetFileSystem().ReadFile(fileName));
    subXml = MaybeOwned<TQelSimpleXML>(std::move(loaded));
  }
  // A copy, since the field is overwritten two lines further on.
  const std::string savedFile = FCurrentFileName;
  TQelSimpleXMLElem* savedExtensions = FProjectExtensions;
  FCurrentFileName = fileName;
  // Cleared so that the imported document doesn't start out with the importer's extensions.
  FProjectExtensions = nullptr;
  // Pushed even when the name is empty, so that the pop in restore always has its match.
  FImportChain.push_back(fileName);
  const auto restore = [&] {
    FImportChain.pop_back();
    FCurrentFileName = savedFile;
    FProjectExtensions = savedExtensions;
  };
  try {
    // Must follow each change of FCurrentFileName, on the way in and on the way out, so that
    // reserved values drawn from the current file keep in step with it.
    InitReservedProperties();
    ParseXml(*subXml);
  } catch (...) {
    restore();
    // A second failure while resetting is swallowed so that the throw below passes on the original
    // error, which tells what went wrong in the import.
    try {
      InitReservedProperties();
    } catch (...) {
    }
    throw;
  }
  restore();
  InitReservedProperties();
}

void TQelMsBuildParser::ParseChoose(TQelSimpleXMLElem& element) {
  // Choose takes no attributes at all, not even a Condition; the first one found is named in the
  // error.
  if (element.GetPropertyCount() > 0) unknownProperty(element.GetProperties().GetItem(0).GetName());
  // Carries the outcome from one branch to the next. A nested Choose runs in its own call and so
  // has its own flag.
  bool matched = false;
  bool otherwiseSeen = false;
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    if (child.GetName() == "When") {
      matched = ParseWhen(child, matched);
    } else if (child.GetName() == "Otherwise") {
      if (otherwiseSeen) throw EQelMsBuildError(RsEMultipleOtherwise);
      otherwiseSeen = true;
      matched = ParseOtherwise(child, matched);
    } else {
      unknownElement(child.GetName());
    }
  });
}

void TQelMsBuildParser::ParseChooseBranch(TQelSimpleXMLElem& element, bool apply) {
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    const std::string_view name = child.GetName();
    if (name != "Choose" && name != "ItemGroup" && name != "PropertyGroup") unknownElement(name);
    // A branch that doesn't apply still has its child names checked, but only one level deep.
    if (!apply) return;
    if (name == "Choose") ParseChoose(child);
    else if (name == "ItemGroup") ParseItemGroup(child, false);
    else ParsePropertyGroup(child);
  });
}

bool TQelMsBuildParser::ParseWhen(TQelSimpleXMLElem& element, bool matched) {
  bool result = matched;
  for (const auto& prop : element.GetProperties()) {
    if (prop->GetName() != "Condition") unknownProperty(prop->GetName());
    // Once a branch has matched, later conditions are not evaluated, so one that would fail to
    // evaluate does no harm there.
    if (!matched) result = ParseCondition(prop->GetValue());
  }
  // The loop above accepts Condition any number of times; this count rejects both a missing and a
  // repeated one.
  if (element.GetPropertyCount() != 1) throw EQelMsBuildError(RsEConditionNotUnique);
  // Needs both tests: result is also true when an earlier branch matched, and that must not apply
  // this one.
  ParseChooseBranch(element, !matched && result);
  return result;
}

bool TQelMsBuildParser::ParseOtherwise(TQelSimpleXMLElem& element, bool matched) {
  if (element.GetPropertyCount() > 0) unknownProperty(element.GetProperties().GetItem(0).GetName());
  ParseChooseBranch(element, !matched);
  return !matched;
}

void TQelMsBuildParser::ParseTarget(TQelSimpleXMLElem& element) {
  // Starts nameless, as the Name attribute may come after others that already fill the target's
  // lists.
  auto target = std::make_unique<TQelMsBuildTarget>("");
  struct ListAttribute {
    const char* name;
    TStringList& list;
  };
  // Ties attribute names to the target's own lists by reference, so the loop below fills them in
  // place. A new list attribute needs only a row here.
  const ListAttribute lists[] = {{"DependsOnTargets", target->GetDepends()}, {"Returns", target->GetReturns()},
                                 {"Inputs", target->GetInputs()},           {"Outputs", target->GetOutputs()},
                                 {"BeforeTargets", target->GetBeforeTargets()}, {"AfterTargets", target->GetAfterTargets()}};
  const bool condition = readAttributes(*this, element, [&](TQelSimpleXMLProp& prop) {
    if (prop.GetName() == "Name") {
      target->SetTargetName(EvaluateString(prop.GetValue()));
      return true;
    }
    if (prop.GetName() == "KeepDuplicateOutputs") {
      target->SetKeepDuplicateOutputs(prop.GetBoolValue());
      return true;
    }
    for (const ListAttribute& list : lists)
      if (prop.GetName() == list.name) {
        splitList(EvaluateString(prop.GetValue()), list.list);
        return true;
      }
    return false;
  });
  // Checked before the target is added, so a nameless one is never listed, and it is an error even
  // when the condition is false.
  if (target->GetTargetName().empty()) throw EQelMsBuildError(RsEMissingTargetName);
  // Listed whatever its condition; its tasks only when the condition holds.
  TQelMsBuildTarget& added = FTargets.Get(FTargets.Add(std::move(target)));
  if (!condition) return;
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    // Task names are an open set, so an element that isn't recognised here is read as a task and
    // not reported as unknown.
    if (child.GetName() == "OnError") ParseOnError(child, added);
    else if (child.GetName() == "PropertyGroup" || child.GetName() == "ItemGroup") return;
    else ParseTask(child, added);
  });
}

void TQelMsBuildParser::ParseOnError(TQelSimpleXMLElem& element, TQelMsBuildTarget& target) {
  // Collected apart because Condition may follow ExecuteTargets; only a true condition lets the
  // names reach the target.
  TStringList targets;
  const bool condition = readAttributes(*this, element, [&](TQelSimpleXMLProp& prop) {
    if (prop.GetName() != "ExecuteTargets") return false;
    splitList(EvaluateString(prop.GetValue()), targets);
    return true;
  });
  checkNoChildren(element);
  // Appends, so several OnError elements add up in document order.
  if (condition) target.GetErrorTargets().AddStrings(targets);
}

void TQelMsBuildParser::ParseTask(TQelSimpleXMLElem& element, TQelMsBuildTarget& target) {
  bool condition = true;
  bool continueOnError = false;
  // Two passes, as any other attribute is a task parameter. The first finds Condition wherever it
  // stands, so a skipped task has none of its parameters expanded.
  for (const auto& prop : element.GetProperties()) {
    if (prop->GetName() == "Condition") condition = ParseCondition(prop->GetValue());
    else if (prop->GetName() == "ContinueOnError") continueOnError = prop->GetBoolValue();
  }
  if (!condition) return;
  auto task = std::make_unique<TQelMsBuildTask>(std::string(element.GetName()), continueOnError);
  for (const auto& prop : element.GetProperties())
    if (prop->GetName() != "Condition" && prop->GetName() != "ContinueOnError")
      task->GetParameters().SetValue(prop->GetName(), EvaluateString(prop->GetValue()));
  // Added before its outputs are read; the task lives on the heap, so the reference holds.
  TQelMsBuildTask& added = target.GetTask(target.AddTask(std::move(task)));
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    if (child.GetName() != "Output") unknownElement(child.GetName());
    ParseOutput(child, added);
  });
}

void TQelMsBuildParser::ParseOutput(TQelSimpleXMLElem& element, TQelMsBuildTask& task) {
  std::string taskParameter, propertyName, itemName;
  const bool condition = readAttributes(*this, element, [&](TQelSimpleXMLProp& prop) {
    if (prop.GetName() == "TaskParameter") taskParameter = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "PropertyName") propertyName = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "ItemName") itemName = EvaluateString(prop.GetValue());
    else return false;
    return true;
  });
  checkNoChildren(element);
  // This check and the next ignore the condition: a malformed Output is an error even when it
  // would be skipped.
  if (taskParameter.empty()) throw EQelMsBuildError(RsEMissingTaskParameter);
  // One of the two names is enough, and both may be given.
  if (propertyName.empty() && itemName.empty()) throw EQelMsBuildError(RsEMissingOutputName);
  if (condition) task.AddOutput(std::make_unique<TQelMsBuildTaskOutput>(taskParameter, propertyName, itemName));
}

void TQelMsBuildParser::ParseUsingTask(TQelSimpleXMLElem& element) {
  std::string taskName, taskFactory, assemblyName, assemblyFile;
  const bool condition = readAttributes(*this, element, [&](TQelSimpleXMLProp& prop) {
    if (prop.GetName() == "TaskName") taskName = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "TaskFactory") taskFactory = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "AssemblyName") assemblyName = EvaluateString(prop.GetValue());
    else if (prop.GetName() == "AssemblyFile") assemblyFile = EvaluateString(prop.GetValue());
    else return false;
    return true;
  });
  if (taskName.empty()) throw EQelMsBuildError(RsEMissingTaskName);
  if (assemblyName.empty() && assemblyFile.empty()) throw EQelMsBuildError(RsEMissingAssembly);
  if (!condition) return;
  auto usingTask = std::make_unique<TQelMsBuildUsingTask>(assemblyName, assemblyFile, taskFactory, taskName);
  forEachElement(element, [&](TQelSimpleXMLElem& child) {
    if (child.GetName() == "ParameterGroup") ParseParameterGroup(child, *usingTask);
    else if (child.GetName() == "TaskBody") ParseTaskBody(child, *usingTask);
    else unknownElement(child.GetName());
  });
  // Added only after all children were read, so a declaration whose children raise is never
  // listed.
  FUsingTasks.Add(std::move(usingTask));
}

void TQelMsBuildParser::ParseParameterGroup(TQelSimpleXMLElem& element, TQelMsBuildUsingTask& usingTask) {
  if (element.GetPropertyCount() > 0) unknownProperty(element.GetProperties().GetItem(0).GetName());
  forEachElement(element, [&](TQelSimpleXMLElem& child) { ParseParameter(child, usingTask); });
}

void TQelMsBuildParser::ParseParameter(TQelSimpleXMLElem& element, TQelMsBuildUsingTask& usingTask) {
  // Stays empty when ParameterType is absent; no default type is filled in here.
  std::string type;
  bool output = false, required = false;
  for (const auto& prop : element.GetProperties()) {
    if (prop->GetName() == "ParameterType") type = EvaluateString(prop->GetValue());
    else if (prop->GetName() == "Output") output = prop->GetBoolValue();
    else if (prop->GetName() == "Required") required = prop->GetBoolValue();
    else unknownProperty(prop->GetName());
  }
  checkNoChildren(element);
  usingTask.AddParameter(std::make_unique<TQelMsBuildParameter>(std::string(element.GetName()), type, output, required));
}

void TQelMsBuildParser::ParseTaskBody(TQelSimpleXMLElem& element, TQelMsBuildUsingTask& usingTask) {
  bool evaluate = false;
  for (const auto& prop : element.GetProperties()) {
    if (prop->GetName() == "Evaluate") evaluate = prop->GetBoolValue();
    else unknownProperty(prop->GetName());
  }
  // Unless Evaluate is true the body is stored as written, so text such as $(Name) inside it stays
  // unexpanded.
  usingTask.SetTaskBody(evaluate ? EvaluateString(element.GetValue()) : std::string(element.GetValue()));
}

}  // namespace qel
