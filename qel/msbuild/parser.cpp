#include "qel/msbuild/parser.h"

#include <algorithm>

#include <ctime>

#include "qel/core/convert.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/clr_host.h"
#include "qel/resources/msbuild.h"

namespace qel {

namespace {

constexpr std::size_t kMaxExpansionsOfOneName = 64;  // a name met more often is a cycle
// Far above any real project, so that a project whose values multiply ends in time and
// memory: one value, the text all substitutions of one evaluation write, their number.
constexpr std::size_t kMaxExpandedLength = std::size_t{16} << 20;
constexpr std::size_t kMaxEvaluationText = std::size_t{256} << 20;
// Ends an evaluation made of a great many short substitutions, which would take far longer to
// reach the text limits.
constexpr std::size_t kMaxEvaluationSteps = 1000000;

// limit arrives already worded, so the three kinds of limit share one message around it.
[[noreturn]] void expansionLimit(const std::string& name, const std::string& limit) {
  throw EQelMsBuildError(Format(RsEExpansionLimit, {name, limit}));
}

}  // namespace

// ---- construction ----

TQelMsBuildParser::TQelMsBuildParser(std::string fileName, TQelSimpleXML* xml, bool ownsXml, Platform& platform)
    : FPlatform(platform), FProjectFileName(std::move(fileName)), FXml(xml, ownsXml), FProperties(this) {}

namespace {

// The document is set up before the load, so that its options and handlers are in place while the
// text is read.
std::unique_ptr<TQelSimpleXML> loadDocument(Platform& platform, const std::string& fileName) {
  auto xml = std::make_unique<TQelSimpleXML>();
  TQelMsBuildParser::SetUpDocument(*xml);
  xml->SetFileName(fileName);
  xml->LoadFromOwnedBytes(platform.GetFileSystem().ReadFile(fileName));
  return xml;
}

}  // namespace

// Loads the document and hands it over by release, with the ownership flag set. fileName is copied
// and not moved, because the order in which the two arguments are evaluated is not fixed and
// loadDocument needs it too. Once the delegated constructor has finished, an exception in the loop
// still runs the destructor.
TQelMsBuildParser::TQelMsBuildParser(std::string fileName, const std::vector<std::string>& extraImports, Platform& platform)
    : TQelMsBuildParser(fileName, loadDocument(platform, fileName).release(), true, platform) {
  for (std::size_t i = 0; i < extraImports.size(); ++i) {
    // Inserting at i puts the extra imports ahead of the project's own elements in their given
    // order. They are thus read first, and the project can override what they define.
    TQelSimpleXMLElem& import = FXml->GetRoot().GetItems().Insert(static_cast<int>(i), "Import");
    import.GetProperties().Add("Project", extraImports[i]);
  }
}

TQelMsBuildParser::~TQelMsBuildParser() = default;

// Replaces the automatic encoding by handlers that escape only three characters, so quotes in a
// value are written as they are. Documents supplied from outside, such as those of the import
// event, can be prepared with it as well.
void TQelMsBuildParser::SetUpDocument(TQelSimpleXML& xml) {
  TQelSimpleXMLOptions options = xml.GetOptions();
  options.Exclude(TQelSimpleXMLOption::sxoAutoEncodeValue).Exclude(TQelSimpleXMLOption::sxoAutoEncodeEntity);
  xml.SetOptions(options);
  xml.SetOnEncodeValue([](TQelSimpleXML&, std::string& value) {
    // The ampersand goes first; done later, it would turn the &lt; made from < into &amp;lt;.
    StrReplace(value, "&", "&amp;", {TReplaceFlag::rfReplaceAll});
    StrReplace(value, "<", "&lt;", {TReplaceFlag::rfReplaceAll});
    StrReplace(value, ">", "&gt;", {TReplaceFlag::rfReplaceAll});
  });
  xml.SetOnDecodeValue([](TQelSimpleXML&, std::string& value) { value = XMLDecode(value); });
}

// ---- set-up ----

void TQelMsBuildParser::Init() {
  // This step raises when MSBuild is not found, and the environment layer is then not filled.
  InitReservedProperties();
  InitEnvironmentProperties();
}

void TQelMsBuildParser::InitEnvironmentProperties() {
  TStringList& environment = FProperties.GetEnvironmentProperties();
  GetEnvironmentVars(FPlatform.GetEnvironment(), environment, true);
}

void TQelMsBuildParser::InitReservedProperties() {
  TStringList& reserved = FProperties.GetReservedProperties();
  reserved.Clear();
  const auto set = [&](const char* name, const std::string& value) {
    if (!value.empty()) reserved.Add(std::string(name) + "=" + value);
  };

  // The tools: the framework versions whose folder holds MSBuild.exe, and those the caller
  // supplied to the platform, which are taken at their word.
  TStringList versions;
  TQelClrHost::GetClrVersions(FPlatform, versions);
  const auto& supplied = FPlatform.GetSuppliedClrVersions();
  for (int i = versions.GetCount() - 1; i >= 0; --i) {
    const std::string folder = versions.GetValueFromIndex(i);
    bool given = false;
    for (const auto& [version, path] : supplied) given = given || (versions.GetName(i) == version && folder == path);
    if (!given && !FPlatform.GetFileSystem().FileExists(PathAddSeparator(folder) + "MSBuild.exe")) versions.Delete(i);
  }
  std::string toolsVersion, binPath;
  if (!FDotNetVersion.empty()) {
    toolsVersion = FDotNetVersion;
    binPath = versions.GetValue(FDotNetVersion);
  } else if (versions.GetCount() > 0) {
    toolsVersion = versions.GetName(0);
    binPath = versions.GetValueFromIndex(0);
  }
  if (binPath.empty()) throw EQelMsBuildNotFound(RsEMSBuildPath);

  const std::string projectFolder = PathRemoveSeparator(ExtractFileDir(FProjectFileName));
  set("MSBuildProjectDirectory", projectFolder);
  set("MSBuildProjectFile", ExtractFileName(FProjectFileName));
  set("MSBuildProjectExtension", ExtractFileExt(FProjectFileName));
  set("MSBuildProjectFullPath", FProjectFileName);
  set("MSBuildProjectName", PathExtractFileNameNoExt(FProjectFileName));
  set("MSBuildToolsVersion", toolsVersion);
  set("MSBuildBinPath", binPath);
  set("MSBuildToolsPath", binPath);
  set("MSBuildStartupDirectory", FWorkingDirectory.empty() ? projectFolder : PathRemoveSeparator(FWorkingDirectory));
  set("MSBuildNodeCount", "1");
  set("MSBuildLastTaskResult", "true");
  std::string programFiles = GetSpecialFolderLocation(FPlatform.GetShellFolders(), TSpecialFolder::sfProgramFilesX86);
  if (programFiles.empty()) programFiles = GetSpecialFolderLocation(FPlatform.GetShellFolders(), TSpecialFolder::sfProgramFiles);
  set("MSBuildProgramFiles32", programFiles);
  const bool driveRooted = PathIsAbsolute(projectFolder) && !PathIsUNC(projectFolder);
  set("MSBuildProjectDirectoryNoRoot", driveRooted ? projectFolder.substr(2) : projectFolder);
  set("MSBuildThisFile", ExtractFileName(FCurrentFileName));
  set("MSBuildThisFileDirectory", PathRemoveSeparator(ExtractFileDir(FCurrentFileName)));
}

void TQelMsBuildParser::Parse() {
  FFirstPropertyGroup = nullptr;
  FProjectExtensions = nullptr;
  FCurrentFileName = FProjectFileName;
  // The project itself opens the chain, so an import that leads back to it counts as circular.
  FImportChain = {FProjectFileName};
  FExpansion = {};
  FParsing = true;
  // The destructor clears the flag on an exception too. If it stayed set, later calls of
  // EvaluateString would go on using up the budget of the failed parse.
  struct Leave {
    bool& parsing;
    ~Leave() { parsing = false; }
  } leave{FParsing};
  ParseXml(*FXml);
}

void TQelMsBuildParser::Clear() {
  FItems.Clear();
  FItemDefinitions.Clear();
  FTargets.Clear();
  FProperties.Clear();
  FInitialTargets.Clear();
  FDefaultTargets.Clear();
  FProjectExtensions = nullptr;
}

void TQelMsBuildParser::Save() { FPlatform.GetFileSystem().WriteFile(FProjectFileName, FXml->SaveToBytes()); }

std::string TQelMsBuildParser::GetPropertyValue(const std::string& name) { return FProperties.GetValue(name); }

void TQelMsBuildParser::SetPropertyValue(const std::string& name, const std::string& value) {
  FProperties.SetValue(name, value);
}

// ---- lookups ----

bool TQelMsBuildParser::SameItemName(std::string_view a, std::string_view b) { return SameText(a, b); }

// The attached objects are pointers to the parser's own items, not copies, so the list must not be
// used once those items are gone.
void TQelMsBuildParser::FindItemIncludes(const std::string& itemName, TStrings& list) const {
  list.Clear();
  for (int i = 0; i < FItems.Count(); ++i)
    if (SameItemName(FItems.Get(i).GetItemName(), itemName)) list.AddObject(FItems.Get(i).GetItemInclude(), &FItems.Get(i));
}

TQelMsBuildItem* TQelMsBuildParser::FindItemDefinition(const std::string& itemName) const {
  for (int i = 0; i < FItemDefinitions.Count(); ++i)
    if (SameItemName(FItemDefinitions.Get(i).GetItemName(), itemName)) return &FItemDefinitions.Get(i);
  return nullptr;
}

// Compares exactly, so the case of a target name matters, unlike that of an item name.
TQelMsBuildTarget* TQelMsBuildParser::FindTarget(const std::string& targetName) const {
  for (int i = 0; i < FTargets.Count(); ++i)
    if (FTargets.Get(i).GetTargetName() == targetName) return &FTargets.Get(i);
  return nullptr;
}

// ---- evaluation ----

namespace {

// Neither a hyphen nor a dot is accepted, so a reference such as $(A.B) is no property name and
// goes to the function branch of EvaluateString.
bool isNameCharacter(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0xB7, 0xB7},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x37D},    {0x37F, 0x1FFF},  {0x200C, 0x200D},
      {0x203F, 0x2040}, {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}};
  for (const auto& [low, high] : kRanges)
    if (c >= low && c <= high) return true;
  return false;
}

// Empty text passes as well, so $() looks up a property with an empty name.
bool isPropertyName(std::string_view text) { return StrSkipChars(text, 0, isNameCharacter) == text.size(); }

// The closing parenthesis of the reference whose "$" or "@" stands at `start`: counting
// parentheses outside quoted stretches; a quote already open closes it and every quote
// opened after it. npos when there is none.
std::size_t closingParenthesis(std::string_view text, std::size_t start) {
  std::string open;  // the quotes open now, innermost last
  // The reference's own parenthesis raises this to 1, and the one that brings it back to 0 is the
  // result.
  int depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      // With ' and then " open, another ' is found at position 0 and empties the list, closing
      // both.
      const std::size_t at = open.find(c);
      if (at == std::string::npos)
        open += c;
      else
        open.resize(at);
      continue;
    }
    // Parentheses inside quotes do not count: in @(Compile->'%(Form)') only the last one closes
    // the reference.
    if (!open.empty()) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

std::string formatFileTime(const std::optional<TFileTime>& time) {
  if (!time) return std::string();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(*time);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count() % 1000;
  const std::tm* local = std::localtime(&seconds);
  if (!local) return std::string();
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  // The remainder is negative for times before 1970, so -250 becomes 750; the format pads to three
  // digits.
  return Format("%s.%.3d", {text, static_cast<int>(milliseconds < 0 ? milliseconds + 1000 : milliseconds)});
}

}  // namespace

// Called after each substitution with the text as it now stands.
void TQelMsBuildParser::chargeExpansion(const std::string& result, const std::string& name, std::size_t substitutionsOfName) {
  // A text grown past the limit by a name substituted again and again is a property that
  // refers to itself; otherwise the project simply expands to too much.
  if (result.size() > kMaxExpandedLength) {
    if (substitutionsOfName > 1) throw EQelMsBuildError(Format(RsERecursiveProperty, {name}));
    expansionLimit(name, Format(RsEExpansionLimitValue, {static_cast<std::int64_t>(kMaxExpandedLength >> 20)}));
  }
  // The full length is added each time, because each replacement writes the whole text again: 100
  // references in a text of 1 MB cost about 100 MB.
  FExpansion.text += result.size();
  if (FExpansion.text > kMaxEvaluationText)
    expansionLimit(name, Format(RsEExpansionLimitText, {static_cast<std::int64_t>(kMaxEvaluationText >> 20)}));
  if (++FExpansion.steps > kMaxEvaluationSteps)
    expansionLimit(name, Format(RsEExpansionLimitSteps, {static_cast<std::int64_t>(kMaxEvaluationSteps)}));
}

std::string TQelMsBuildParser::EvaluateString(std::string_view text) {
  std::string result(text);
  if (result.empty()) return result;
  // During a parse the budget is left running, so that all evaluations of the project draw on the
  // same one.
  if (!FParsing) FExpansion = {};  // a call of its own is an evaluation of its own
  std::unordered_map<std::string, std::size_t> expansions;
  while (true) {
    // The last $( has no other inside it, so nested references resolve from the inside out: in
    // $(A$(B)) the value of B first completes the outer name. Item lists wait until no property
    // reference is left.
    const std::size_t dollar = result.rfind("$(");
    if (dollar != std::string::npos) {
      const std::size_t close = closingParenthesis(result, dollar);
      if (close == std::string::npos) break;  // the rest keeps its references
      const std::string reference = result.substr(dollar, close - dollar + 1);
      // Three characters go, the $( in front and the closing parenthesis: $(A) leaves A.
      const std::string inner = reference.substr(2, reference.size() - 3);
      std::string value;
      // Stays 0 for registry and function references, which are not counted by name; for them
      // chargeExpansion alone sets the end.
      std::size_t substitutions = 0;
      if (isPropertyName(inner)) {
        // Expansion must end: a name substituted again and again is a property that
        // refers to itself.
        substitutions = ++expansions[FoldCase(inner)];
        if (substitutions > kMaxExpansionsOfOneName) throw EQelMsBuildError(Format(RsERecursiveProperty, {inner}));
        value = GetPropertyValue(inner);
      } else if (StrHasPrefix(inner, "registry:")) {
        // After the nine characters of the prefix, HKEY_CURRENT_USER\Software\X@Y splits into the
        // root, the path Software\X and the name Y. Without an @ the name is empty, which means
        // the default value.
        const std::string spec = inner.substr(9);
        const std::size_t backslash = spec.find('\\');
        const std::string rootName = spec.substr(0, backslash);
        const std::string rest = backslash == std::string::npos ? std::string() : spec.substr(backslash + 1);
        const std::size_t at = rest.find('@');
        value = EvaluateRegistryProperty(RootKeyValue(rootName), rest.substr(0, at),
                                         at == std::string::npos ? std::string() : rest.substr(at + 1));
      } else {
        value = EvaluateFunctionProperty(inner);
      }
      // Replaces each equal reference at once, in any case, so $(a)-$(A) takes a single step.
      StrReplace(result, reference, value, {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
      chargeExpansion(result, inner, substitutions);
      continue;
    }
    const std::size_t at = result.rfind("@(");
    if (at == std::string::npos) break;
    const std::size_t close = closingParenthesis(result, at);
    if (close == std::string::npos) throw EQelMsBuildError(Format(RsEEndOfString, {text}));
    const std::string reference = result.substr(at, close - at + 1);
    // The @ in front keeps the counts of lists apart from those of properties in the same map.
    const std::size_t substitutions = ++expansions["@" + FoldCase(reference)];
    if (substitutions > kMaxExpansionsOfOneName) throw EQelMsBuildError(Format(RsERecursiveProperty, {reference}));
    StrReplace(result, reference, EvaluateList(reference.substr(2, reference.size() - 3)),
               {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
    chargeExpansion(result, reference, substitutions);
  }
  // Applies to the finished text only: 0x1F is passed on as $1F and becomes 31, and 0xZZ raises a
  // conversion error.
  if (StrHasPrefix(result, "0x")) result = IntToStr(StrToInt64("$" + result.substr(2)));
  return result;
}

std::string TQelMsBuildParser::EvaluateList(const std::string& name) {
  TStringList items;
  const std::size_t arrow = name.find("->");
  if (arrow != std::string::npos) {
    std::string transform = name.substr(arrow + 2);
    transform = StrTrimCharLeft(StrTrimCharRight(transform, '\''), '\'');
    // The name is taken up to the arrow without trimming, so a space before the arrow is part of
    // it and matches no item.
    FindItemIncludes(name.substr(0, arrow), items);
    return EvaluateTransform(items, transform);
  }
  FindItemIncludes(name, items);
  return StringsToStr(items, ";", false);
}

// Turns the metadata references into numbered placeholders once, then formats that text for each
// item. '%(Filename).dcu' becomes %2:s.dcu and gives a.dcu for a.pas.
std::string TQelMsBuildParser::EvaluateTransform(const TStrings& itemList, const std::string& transform) {
  static constexpr const char* kWellKnown[] = {"%(FullPath)",    "%(RootDir)",      "%(Filename)",    "%(Extension)",
                                               "%(RelativeDir)", "%(Directory)",    "%(RecursiveDir)", "%(Identity)",
                                               "%(ModifiedTime)", "%(CreatedTime)", "%(AccessedTime)"};
  std::string text = transform;
  // The position in kWellKnown is the argument number, so the table and the args list filled below
  // must keep the same order.
  for (int i = 0; i < 11; ++i)
    StrReplace(text, kWellKnown[i], Format("%%%d:s", {i}), {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
  std::vector<std::string> customNames;
  for (std::size_t pos = text.find("%("); pos != std::string::npos; pos = text.find("%(", pos)) {
    const std::size_t close = text.find(')', pos);
    if (close == std::string::npos) break;  // an unclosed reference stays as text
    const std::string reference = text.substr(pos, close - pos + 1);
    customNames.push_back(reference.substr(2, reference.size() - 3));
    // Custom names follow the 11 fixed arguments: the first one makes the size 1 and gets number
    // 11.
    StrReplace(text, reference, Format("%%%d:s", {static_cast<int>(10 + customNames.size())}),
               {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
  }

  FileSystem& files = FPlatform.GetFileSystem();
  std::string joined;
  bool first = true;
  for (int i = 0; i < itemList.GetCount(); ++i) {
    const auto* item = dynamic_cast<const TQelMsBuildItem*>(itemList.GetObject(i));
    if (!item) continue;
    const std::string& full = item->GetItemFullInclude();
    const std::string& include = item->GetItemInclude();
    std::vector<FormatArg> args;
    args.emplace_back(full);
    args.emplace_back(PathIsAbsolute(full) && !PathIsUNC(full) ? full.substr(0, 1) + ":\\" : std::string());
    args.emplace_back(PathExtractFileNameNoExt(include));
    args.emplace_back(ExtractFileExt(include));
    // An include without a folder gives a lone backslash, while sub\b.pas gives sub\.
    args.emplace_back(PathAddSeparator(ExtractFilePath(include)));
    // %(Directory): the text after the second backslash of the full path.
    const std::size_t firstSlash = full.find('\\');
    // For C:\p\a.pas the second backslash stands at 4, which leaves a.pas.
    const std::size_t secondSlash = firstSlash == std::string::npos ? firstSlash : full.find('\\', firstSlash + 1);
    args.emplace_back(secondSlash == std::string::npos ? std::string() : full.substr(secondSlash + 1));
    args.emplace_back(std::string());
    args.emplace_back(include);
    args.emplace_back(formatFileTime(files.GetFileLastWrite(full)));
    args.emplace_back(formatFileTime(files.GetFileCreation(full)));
    args.emplace_back(formatFileTime(files.GetFileLastAccess(full)));
    for (const std::string& name : customNames)
      args.emplace_back(name.find('.') != std::string::npos ? std::string() : item->GetItemMetaData().GetValue(name));
    const std::string value = Format(text, args);
    // The separator is written only when there is already text, so empty results at the start
    // vanish and later ones keep their semicolon: MainForm and then nothing gives MainForm; with
    // the semicolon at its end.
    if (first) {
      joined = value;
      first = false;
    } else if (!joined.empty()) {
      joined += ";" + value;
    } else {
      joined = value;
    }
  }
  return joined;
}

std::string TQelMsBuildParser::EvaluateRegistryProperty(TRootKey root, const std::string& path, const std::string& name) {
  std::string value;
  // The handler is asked first and can stand in for the registry; only when both have no value is
  // it an error.
  if (FOnRegistryProperty && FOnRegistryProperty(*this, root, path, name, value)) return value;
  if (RegReadStringEx(FPlatform.GetRegistry(), root, path, name, value)) return value;
  throw EQelMsBuildError(Format(RsERegistryProperty, {RootKeyName(root), path, name}));
}

std::string TQelMsBuildParser::EvaluateFunctionProperty(const std::string& command) {
  std::string value;
  if (FOnFunctionProperty && FOnFunctionProperty(*this, command, value)) return value;
  if (!FIgnoreFunctionProperties) throw EQelMsBuildError(Format(RsEFunctionProperty, {command}));
  // Taken as empty, and said so, once a function.
  if (std::find(FUnevaluatedFunctions.begin(), FUnevaluatedFunctions.end(), command) == FUnevaluatedFunctions.end()) {
    FUnevaluatedFunctions.push_back(command);
    FPlatform.Note(Format(RsFunctionPropertyIgnored, {command}));
  }
  return value;
}

}  // namespace qel
