#include "qel/compilers/delphi_compilers.h"

#include <algorithm>
#include <chrono>

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/resources/compilers.h"

namespace qel {

namespace {

// The '\0' past the end lets callers test short options without checking their length: for "-L"
// the character at index 2 matches no letter, so the option is not taken for a path option.
char upperAt(const std::string& text, std::size_t index) { return index < text.size() ? AsciiUpper(text[index]) : '\0'; }

// Joins the non-empty items of ";" lists: an empty item in a search path would stand
// for the current folder, or whatever the short-name conversion makes of it.
std::string joinPathLists(std::initializer_list<std::string_view> lists) {
  // The lists "a;;b" and "c" give "a;b;c"; when all lists are empty the result is empty too.
  std::string joined;
  for (std::string_view list : lists) {
    TStringList items;
    StrToStrings(list, ";", items, false);
    for (int i = 0; i < items.GetCount(); ++i) joined += (joined.empty() ? "" : ";") + items.Get(i);
  }
  return joined;
}

// The start of a run as file times can tell it: file systems that keep times to two seconds
// (FAT) give a file written right after the start a time up to two seconds before it.
TFileTime runStart() {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return now - now.time_since_epoch() % std::chrono::seconds(2);
}

}  // namespace

TQelDCC32::TQelDCC32(std::string ABinDirectory, bool ALongPathBug, float ADCCVersion,
                     TQelCompilerSettingsFormat ACompilerSettingsFormat, bool ASupportsNoConfig, bool ASupportsPlatform,
                     std::string ADCPSearchPath, std::string ALibrarySearchPath, std::string ALibraryDebugSearchPath,
                     std::string ACppSearchPath, Platform& platform)
    : TQelBorlandCommandLineTool(std::move(ABinDirectory), ALongPathBug, ACompilerSettingsFormat, platform),
      FDCPSearchPath(std::move(ADCPSearchPath)),
      FLibrarySearchPath(std::move(ALibrarySearchPath)),
      FLibraryDebugSearchPath(std::move(ALibraryDebugSearchPath)),
      FCppSearchPath(std::move(ACppSearchPath)),
      FSupportsNoConfig(ASupportsNoConfig),
      FSupportsPlatform(ASupportsPlatform),
      FDCCVersion(ADCCVersion) {
  // The qualified name makes plain that no override runs here: a derived part does not exist yet.
  // TQelDCCIL therefore calls its own version in its constructor, which replaces the list made
  // here.
  TQelDCC32::SetDefaultOptions(false);
}

void TQelDCC32::SetDefaultOptions(bool ADebug) {
  TStrings& options = GetOptions();
  options.Clear();
  if (FSupportsNoConfig) options.Add("--no-config");
  // The debug folders go into the list ahead of the ordinary library folders, so a debug build
  // names them first.
  if (ADebug) AddPathOption("U", FLibraryDebugSearchPath);
  AddPathOption("U", FLibrarySearchPath);
  if (!FCppSearchPath.empty()) {
    AddPathOption("U", FCppSearchPath);
    // pathOptionPrefixLength returns 0 for "-LU", so this switch reaches the command line
    // unchanged.
    options.Add("-LUrtl");
  }
}

// Only appends, so it must run after SetDefaultOptions, which empties the list. The readers share
// one TProjectOptions, and the || chain stops at the first that returns true.
void TQelDCC32::AddProjectOptions(const std::string& ProjectFileName, const std::string& DCPPath) {
  // Without an option file the options stay empty, but the compiled-package path is still
  // searched: the packages a package requires are found where earlier builds put them.
  TProjectOptions project;
  (void)(AddDProjOptions(ProjectFileName, project) || AddBDSProjOptions(ProjectFileName, project) ||
         AddDOFOptions(ProjectFileName, project));
  TStrings& options = GetOptions();
  if (!project.UnitOutputDir.empty()) AddPathOption(UnitOutputOptionName(), project.UnitOutputDir);
  if (!project.SearchPath.empty()) {
    AddPathOption("I", project.SearchPath);
    AddPathOption("R", project.SearchPath);
  }
  if (!project.Conditionals.empty()) options.Add("-D" + project.Conditionals);
  // When both paths are the same, the folder is listed once. Otherwise the caller's folder goes
  // before the installation's; if DCPPath is empty, the lone ";" leaves an empty item that
  // joinPathLists drops.
  const std::string dcpPath =
      SamePath(DCPPath, FDCPSearchPath) ? DCPPath : StrEnsureSuffix(";", DCPPath) + FDCPSearchPath;
  AddPathOption("U", joinPathLists({dcpPath, project.SearchPath}));
  if (project.UsePackages && !project.DynamicPackages.empty())
    options.Add(Format("-LU\"%s\"", {project.DynamicPackages}));
  if (!project.Namespace.empty()) options.Add("-ns" + project.Namespace);
}

// The result tells pathOptionText where the folder list starts, so it must agree with the names
// AddPathOption is given. Letter case is ignored; "--no-config" and "-D" switches give 0 and are
// passed on untouched.
std::size_t TQelDCC32::pathOptionPrefixLength(const std::string& option) const {
  if (option.size() < 2 || option[0] != '-') return 0;
  switch (upperAt(option, 1)) {
    case 'E':
    case 'I':
    case 'O':
    case 'R':
    case 'U':
      return 2;
    case 'L': {
      const char next = upperAt(option, 2);
      return next == 'E' || next == 'N' ? 3 : 0;
    }
    case 'N': {
      const char next = upperAt(option, 2);
      if ((next >= '0' && next <= '9') || next == 'B' || next == 'H' || next == 'O') return 3;
      if (next == 'S') return FDCCVersion >= 23.0f ? 3 : 2;
      // Matches UnitOutputOptionName: from version 24 on, "-NUout" is the prefix "-NU" and the
      // folder "out". Before that the prefix is "-N", and the U belongs to the folder name.
      if (next == 'U' || next == 'X') return FDCCVersion >= 24.0f ? 3 : 2;
      return 2;
    }
    default:
      return 0;
  }
}

// The path option as the command line holds it: its prefix and its list in double
// quotes, each folder relative to the current one when the compiler cannot take long
// lists (`currentFolder`, the base of those, is its short form); empty when the list is.
std::string TQelDCC32::pathOptionText(const std::string& option, std::size_t prefixLength,
                                      const std::string& currentFolder) const {
  // Quotes already around the list are removed first, because the return line puts its own pair
  // around it.
  const std::string paths = StrTrimQuotes(std::string_view(option).substr(prefixLength));
  if (paths.empty()) return std::string();
  TStringList items;
  StrToStrings(paths, ";", items, true);
  // Items are made absolute before being made relative to currentFolder, so both sides have a
  // common base; empty items keep their place.
  if (GetLongPathBug()) {
    FileSystem& files = platformServices().GetFileSystem();
    for (int i = 0; i < items.GetCount(); ++i)
      if (!items.Get(i).empty()) items.Put(i, PathGetRelativePath(currentFolder, files.ExpandFileName(items.Get(i))));
  }
  // A backslash before the closing quote would escape it for programs that split their
  // command line by the Windows rules (Wine passes it on that way): it is doubled, which
  // names the same folder.
  std::string list = StringsToStr(items, ";", true);
  if (!list.empty() && list.back() == '\\') list += '\\';
  return Format("%s\"%s\"", {option.substr(0, prefixLength), list});
}

std::vector<std::string> TQelDCC32::CommandLineOptions() const {
  std::vector<std::string> texts;
  const TStrings& options = GetOptions();
  // The base of the relative paths, asked of the system once for all options.
  FileSystem& files = platformServices().GetFileSystem();
  const std::string currentFolder = GetLongPathBug() ? files.PathGetShortName(files.GetCurrentFolder()) : std::string();
  for (int i = 0; i < options.GetCount(); ++i) {
    const std::string option = options.Get(i);
    const std::size_t prefixLength = pathOptionPrefixLength(option);
    if (prefixLength == 0) {
      // Options without a path prefix are copied as they stand, with no quoting added.
      texts.push_back(option);
    } else if (std::string text = pathOptionText(option, prefixLength, currentFolder); !text.empty()) {
      // A path option whose list is empty, such as a bare "-U", is left out altogether.
      texts.push_back(std::move(text));
    }
  }
  return texts;
}

bool TQelDCC32::Execute(const std::string& commandLine) {
  // Runs before CommandLineOptions is evaluated, so changes a handler makes to the option list
  // still reach this run.
  callEvent(GetOnBeforeExecute());
  clearOutput();
  const bool result = runTool(commandLine, CommandLineOptions());
  // Called whether the tool succeeded or failed, but not when runTool throws.
  callEvent(GetOnAfterExecute());
  return result;
}

// Trimming first means a name that arrives quoted still ends up with exactly one pair of quotes.
bool TQelDCC32::Compile(const std::string& ProjectFileName) { return Execute(StrDoubleQuote(StrTrimQuotes(ProjectFileName))); }

bool TQelDCC32::inProjectFolder(const std::string& projectFileName, bool moveConfigAside,
                                const std::function<bool()>& build) {
  FileSystem& files = platformServices().GetFileSystem();
  const std::string savedFolder = files.GetCurrentFolder();
  // For "C:\Proj\App.dpr" this is "C:\Proj\."; for a name without a folder it is ".", which keeps
  // the current one.
  files.SetCurrentFolder(ExtractFilePath(projectFileName) + ".");
  ScopeExit restoreFolder([&] { files.SetCurrentFolder(savedFolder); });
  if (!moveConfigAside) return build();

  const std::string configFile = ChangeFileExt(projectFileName, ".cfg");
  const std::string asideFile = FileSystem::GetBackupFileName(configFile);
  // A ".cfg" that an earlier run moved aside and could not put back (it was killed) is
  // the user's file: it goes back first, so that moving the current one aside does not
  // replace it.
  if (!files.FileExists(configFile) && files.FileExists(asideFile)) files.FileMove(asideFile, configFile, false);
  // False when there is no ".cfg" or when FileBackup returns false; the build runs in either case,
  // and restoreConfig then moves nothing.
  const bool movedAside = files.FileExists(configFile) && files.FileBackup(configFile, true);
  // Declared after restoreFolder, so it is destroyed first: the ".cfg" goes back while the
  // project's folder is still the current one.
  ScopeExit restoreConfig([&] {
    if (movedAside && files.FileExists(asideFile)) files.FileMove(asideFile, configFile, true);
  });
  return build();
}

bool TQelDCC32::MakePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                            const std::string& ExtraOptions, bool ADebug) {
  // The string becomes a single entry of the option list and is not split at blanks; use the
  // vector form for several switches.
  return MakePackage(PackageName, BPLPath, DCPPath, std::vector<std::string>{ExtraOptions}, ADebug);
}

bool TQelDCC32::MakePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                            const std::vector<std::string>& ExtraOptions, bool ADebug) {
  // DCPPath serves twice: as the "-LN" output folder and, through AddProjectOptions, as a folder
  // to search for required packages.
  return build({PackageName, DCPPath, {{"LN", DCPPath}, {"LE", BPLPath}}, BPLPath, ExtraOptions, ADebug, true});
}

bool TQelDCC32::MakeProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath,
                            const std::string& ExtraOptions, bool ADebug) {
  return MakeProject(ProjectName, OutputDir, DcpSearchPath, std::vector<std::string>{ExtraOptions}, ADebug);
}

bool TQelDCC32::MakeProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath,
                            const std::vector<std::string>& ExtraOptions, bool ADebug) {
  return build({ProjectName, DcpSearchPath, {{"E", OutputDir}}, OutputDir, ExtraOptions, ADebug, true});
}

bool TQelDCC32::build(const BuildRequest& request) {
  return inProjectFolder(request.fileName, request.moveConfigAside, [&] {
    GetOptions().Clear();
    SetDefaultOptions(request.debug);
    AddProjectOptions(request.fileName, request.dcpPath);
    for (const auto& [option, path] : request.outputOptions) AddPathOption(option, path);
    for (const std::string& option : request.extraOptions) GetOptions().Add(option);
    SetResponseFileFolder(request.outputFolder);
    SetExpectedOutputs(expectedOutputs(request));
    const TFileTime start = runStart();
    const bool ran = Compile(request.fileName);
    if (!ran || GetLastRunShownOnly() || !request.checkOutputs) return ran;
    return outputsMade(request, start);
  });
}

// The files the output options name: the package's DCP in the -LN folder, and its BPL in
// the -LE folder or the project's EXE or DLL in the -E folder, for the Windows platforms
// (the binaries of the others are named by their own rules). The binary comes first.
std::vector<std::string> TQelDCC32::namedOutputs(const BuildRequest& request) {
  const bool windowsBinary = GetPlatform() == "Win32" || GetPlatform() == "Win64";
  std::vector<std::string> binaries, packageFiles;
  for (const auto& [option, folder] : request.outputOptions) {
    if (folder.empty()) continue;
    if (option == "LN")
      packageFiles.push_back(PathAddSeparator(folder) + ChangeFileExt(ExtractFileName(request.fileName), ".dcp"));
    else if (windowsBinary)
      binaries.push_back(BinaryFileName(folder, request.fileName, platformServices()));
  }
  binaries.insert(binaries.end(), packageFiles.begin(), packageFiles.end());
  return binaries;
}

// What the run is to write: the files the output options name, and a detailed map
// beside the binary with -GD.
std::vector<std::string> TQelDCC32::expectedOutputs(const BuildRequest& request) {
  std::vector<std::string> outputs;
  try {
    outputs = namedOutputs(request);
  } catch (const EFileError&) {
    return {};  // a source that cannot be read (the compile says so): nothing to expect
  }
  const bool map = std::any_of(request.extraOptions.begin(), request.extraOptions.end(),
                               [](const std::string& option) { return SameText(option, "-GD"); });
  const bool windowsBinary = GetPlatform() == "Win32" || GetPlatform() == "Win64";
  if (map && windowsBinary && !outputs.empty() && !SameText(ExtractFileExt(outputs.front()), ".dcp"))
    outputs.push_back(ChangeFileExt(outputs.front(), ".map"));
  return outputs;
}

// A compile that exits 0 has succeeded only when each output is there and written by this
// run; the first one that is not becomes the run's failure.
bool TQelDCC32::outputsMade(const BuildRequest& request, TFileTime start) {
  FileSystem& files = platformServices().GetFileSystem();
  for (const std::string& output : namedOutputs(request)) {
    const std::optional<TFileTime> written = files.FileExists(output) ? files.GetFileLastWrite(output) : std::nullopt;
    if (written && *written >= start) continue;
    setLastFailure(Format(RsEOutputNotMade, {output}));
    return false;
  }
  return true;
}

// ---- the .NET compiler ----

TQelDCCIL::TQelDCCIL(std::string ABinDirectory, bool ALongPathBug, float ADCCVersion,
                     TQelCompilerSettingsFormat ACompilerSettingsFormat, bool ASupportsNoConfig, bool ASupportsPlatform,
                     std::string ADCPSearchPath, std::string ALibrarySearchPath, std::string ALibraryDebugSearchPath,
                     std::string ACppSearchPath, Platform& platform)
    : TQelDCC32(std::move(ABinDirectory), ALongPathBug, ADCCVersion, ACompilerSettingsFormat, ASupportsNoConfig,
                ASupportsPlatform, std::move(ADCPSearchPath), std::move(ALibrarySearchPath),
                std::move(ALibraryDebugSearchPath), std::move(ACppSearchPath), platform) {
  TQelDCCIL::SetDefaultOptions(false);
}

void TQelDCCIL::SetDefaultOptions(bool ADebug) {
  GetOptions().Clear();
  if (ADebug) AddPathOption("U", GetLibraryDebugSearchPath());
  AddPathOption("U", GetLibrarySearchPath());
}

bool TQelDCCIL::MakeProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& ExtraOptions,
                            bool ADebug) {
  // The .NET compiler's outputs are named by rules of its own: they are not checked.
  return build({ProjectName, "", {{"E", OutputDir}}, OutputDir, {ExtraOptions}, ADebug, false, false});
}

std::string TQelDCCIL::GetMaxCLRVersion() {
  // The fallback is stored as well, so the module is opened at most once per object.
  if (!FMaxCLRVersion.empty()) return FMaxCLRVersion;
  std::string helpLine;
  if (auto module = platformServices().GetModuleResources().OpenModule(GetBinDirectory() + GetExeName())) {
    constexpr std::string_view kOption = "  --clrversion";
    for (int blockId : module->GetStringBlockIds()) {
      for (const std::string& text : module->LoadStringBlock(blockId))
        if (StrLICompW(text, kOption, kOption.size()) == 0) {
          helpLine = text;
          break;
        }
      // The inner break leaves only the current block; this one ends the search at the first
      // match.
      if (!helpLine.empty()) break;
    }
  }
  // A line starting "  --clrversion:v2.0.50727 " gives "v2.0.50727": the text after the colon, up
  // to the next blank. With neither ':' nor '=' the whole line is kept, and its leading blank cuts
  // it to nothing, so the default applies.
  std::size_t start = helpLine.find(':');
  if (start == std::string::npos) start = helpLine.find('=');
  std::string version = start == std::string::npos ? helpLine : helpLine.substr(start + 1);
  version = version.substr(0, version.find(' '));
  FMaxCLRVersion = version.empty() ? "v1.1.4322" : version;
  return FMaxCLRVersion;
}

}  // namespace qel
