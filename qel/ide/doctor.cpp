#include "qel/ide/doctor.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/core/utf16.h"
#include "qel/ide/bds.h"
#include "qel/ide/packages.h"
#include "qel/platform/forwarding.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/ide.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

using Kind = TQelBorRADToolKind;

// ---- the library paths ----

// A library path as the installation keeps it; the Delphi ones that BDS from release 5 on
// keeps twice name their registry value and their EnvOptions.proj options.
struct LibraryPath {
  const char* name;  // as "qeldev paths --kind" names it
  std::string (*raw)(TQelBorRADToolInstallation&, TQelBDSPlatform);
  std::string (*expanded)(TQelBorRADToolInstallation&, TQelBDSPlatform);
  void (*setRaw)(TQelBorRADToolInstallation&, TQelBDSPlatform, const std::string&);
  bool cpp;
  const char* registryValue;  // of the Delphi paths
  const char* option57;
  const char* option8;
};

TQelBDSInstallation& bds(TQelBorRADToolInstallation& ide) { return dynamic_cast<TQelBDSInstallation&>(ide); }

#define QEL_GET(expr) [](TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) { return expr; }
#define QEL_SET(stmt) [](TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, const std::string& value) { stmt; }
const LibraryPath kLibraryPaths[] = {
    {"search", QEL_GET(ide.GetRawLibrarySearchPath(platform)), QEL_GET(ide.SubstitutePath(ide.GetLibrarySearchPath(platform))),
     QEL_SET(ide.SetRawLibrarySearchPath(platform, value)), false, "Search Path", "Win32LibraryPath", "DelphiLibraryPath"},
    {"browsing", QEL_GET(ide.GetRawLibraryBrowsingPath(platform)),
     QEL_GET(ide.SubstitutePath(ide.GetLibraryBrowsingPath(platform))), QEL_SET(ide.SetRawLibraryBrowsingPath(platform, value)),
     false, "Browsing Path", "Win32BrowsingPath", "DelphiBrowsingPath"},
    {"debugdcu", QEL_GET(ide.GetRawDebugDCUPath(platform)), QEL_GET(ide.SubstitutePath(ide.GetDebugDCUPath(platform))),
     QEL_SET(ide.SetRawDebugDCUPath(platform, value)), false, "Debug DCU Path", "Win32DebugDCUPath", "DelphiDebugDCUPath"},
    {"cpp-search", QEL_GET(bds(ide).GetRawCppSearchPath(platform)),
     QEL_GET(ide.SubstitutePath(bds(ide).GetCppSearchPath(platform))), QEL_SET(bds(ide).SetRawCppSearchPath(platform, value)),
     true, nullptr, nullptr, nullptr},
    {"cpp-browsing", QEL_GET(bds(ide).GetRawCppBrowsingPath(platform)),
     QEL_GET(ide.SubstitutePath(bds(ide).GetCppBrowsingPath(platform))), QEL_SET(bds(ide).SetRawCppBrowsingPath(platform, value)),
     true, nullptr, nullptr, nullptr},
    {"cpp-library", QEL_GET(bds(ide).GetRawCppLibraryPath(platform)),
     QEL_GET(ide.SubstitutePath(bds(ide).GetCppLibraryPath(platform))), QEL_SET(bds(ide).SetRawCppLibraryPath(platform, value)),
     true, nullptr, nullptr, nullptr},
    {"cpp-include", QEL_GET(bds(ide).GetRawCppIncludePath(platform)),
     QEL_GET(ide.SubstitutePath(bds(ide).GetCppIncludePath(platform))), QEL_SET(bds(ide).SetRawCppIncludePath(platform, value)),
     true, nullptr, nullptr, nullptr},
};
#undef QEL_GET
#undef QEL_SET

const LibraryPath* libraryPathNamed(const std::string& name) {
  for (const LibraryPath& path : kLibraryPaths)
    if (name == path.name) return &path;
  return nullptr;
}

bool isBDS(const TQelBorRADToolInstallation& ide) { return ide.RadToolKind() == Kind::brBorlandDevStudio; }

// The C++ paths are kept by BDS installations with a C++Builder for the platform.
bool keeps(TQelBorRADToolInstallation& ide, const LibraryPath& path, TQelBDSPlatform platform) {
  if (!path.cpp) return true;
  if (!isBDS(ide)) return false;
  using P = TQelBorPersonality;
  switch (platform) {
    case TQelBDSPlatform::bpWin32: return ide.GetPersonalities().Contains(P::bpBCBuilder32);
    case TQelBDSPlatform::bpWin64: return ide.GetPersonalities().Contains(P::bpBCBuilder64);
    case TQelBDSPlatform::bpOSX32: return false;
    default: return *CppCompilerExeName(platform) != '\0';
  }
}

std::vector<TQelBDSPlatform> supportedPlatforms(const TQelBorRADToolInstallation& ide) {
  std::vector<TQelBDSPlatform> platforms;
  for (int i = 0; i < kBDSPlatformCount; ++i)
    if (ide.SupportsPlatform(static_cast<TQelBDSPlatform>(i))) platforms.push_back(static_cast<TQelBDSPlatform>(i));
  return platforms;
}

// The entries of a ";" list as written, empty ones included, so that joining the kept
// ones with ";" gives back every byte but those of the entries left out.
std::vector<std::string> splitEntries(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (std::size_t semicolon; (semicolon = list.find(';', start)) != std::string::npos; start = semicolon + 1)
    entries.push_back(list.substr(start, semicolon - start));
  entries.push_back(list.substr(start));
  return entries;
}

std::string joinEntries(const std::vector<std::string>& entries, const std::set<int>& left) {
  std::string list;
  bool first = true;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (left.count(i)) continue;
    if (!first) list += ';';
    list += entries[static_cast<std::size_t>(i)];
    first = false;
  }
  return list;
}

// Two entries name the same folder when they agree once case, the separator's form and a
// trailing backslash are set aside.
std::string folderKey(const std::string& folder) {
  std::string key = FoldCase(PathRemoveSeparator(Trim(folder)));
  for (char& c : key)
    if (c == '/') c = '\\';
  return key;
}

// The $(NAME) references of a text.
std::vector<std::string> referencedVariables(const std::string& text) {
  std::vector<std::string> names;
  for (std::size_t open = text.find("$("); open != std::string::npos; open = text.find("$(", open + 2)) {
    const std::size_t close = text.find(')', open + 2);
    if (close == std::string::npos) break;
    names.push_back(text.substr(open + 2, close - open - 2));
  }
  return names;
}

std::string argument(const std::string& text) { return QuoteSuggestedArgument(text); }

std::string thousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

// The lists of what the IDE loads at start, with the command that takes an entry off.
struct LoadedList {
  const char* setting;
  DoctorCheck check;
  const char* removeCommand;
  int (TQelBorRADToolIdePackages::*count)() const;
  std::string (TQelBorRADToolIdePackages::*fileName)(int) const;
  bool disabling;  // entries may be flagged disabled
};
const LoadedList kLoadedLists[] = {
    {"known packages", DoctorCheck::kMissingPackage, "packages %s remove %s", &TQelBorRADToolIdePackages::GetCount,
     &TQelBorRADToolIdePackages::GetPackageFileNames, true},
    {"known IDE packages", DoctorCheck::kMissingPackage, "packages %s --ide remove %s", &TQelBorRADToolIdePackages::GetIDECount,
     &TQelBorRADToolIdePackages::GetIDEPackageFileNames, false},
    {"experts", DoctorCheck::kMissingExpert, "experts %s remove %s", &TQelBorRADToolIdePackages::GetExpertCount,
     &TQelBorRADToolIdePackages::GetExpertFileNames, false},
};

// The registry section of the Delphi library paths: one per platform from release 9 on.
std::string registryLibrarySection(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) {
  return ide.GetIDEVersionNumber() >= 9 ? "Library\\" + PlatformName(platform) : std::string("Library");
}

// ---- the checks of one installation ----

class Checker {
 public:
  Checker(TQelBorRADToolInstallation& ide, const DoctorOptions& options) : ide_(ide), options_(options) {}

  std::vector<DoctorFinding> Run() {
    for (TQelBDSPlatform platform : supportedPlatforms(ide_))
      for (const LibraryPath& path : kLibraryPaths)
        if (keeps(ide_, path, platform)) guarded(settingName(platform, path.name), [&] { checkPath(platform, path); });
    guarded("packages and experts", [&] { checkPackages(); });
    for (TQelBDSPlatform platform : supportedPlatforms(ide_))
      guarded(PlatformName(platform) + " command line", [&] { checkCommandLine(platform); });
    return std::move(findings_);
  }

 private:
  static std::string settingName(TQelBDSPlatform platform, const std::string& kind) { return PlatformName(platform) + " " + kind; }

  // A setting that cannot be read (a malformed EnvOptions.proj) is a finding, not the end.
  template <class Check>
  void guarded(const std::string& setting, Check check) {
    try {
      check();
    } catch (const EQelError& e) {
      add(DoctorSeverity::kError, DoctorCheck::kUnreadable, setting, Format("cannot be read: %s", {e.what()}), "");
    }
  }

  DoctorFinding& add(DoctorSeverity severity, DoctorCheck check, const std::string& setting, const std::string& message,
                     const std::string& fix) {
    DoctorFinding finding;
    finding.severity = severity;
    finding.check = check;
    finding.installation = ide_.GetIDEVersionNumberStr();
    finding.setting = setting;
    finding.message = message;
    finding.fix = fix;
    findings_.push_back(std::move(finding));
    return findings_.back();
  }

  std::string command(const std::string& rest) const {
    return options_.command + " " + rest;
  }
  std::string pathsCommand(TQelBDSPlatform platform, const LibraryPath& path, const std::string& verb) const {
    return command(Format("paths %s --platform %s --kind %s %s",
                          {ide_.GetIDEVersionNumberStr(), PlatformName(platform), std::string(path.name), verb}));
  }

  // -- library paths --

  void checkPath(TQelBDSPlatform platform, const LibraryPath& path) {
    const std::string raw = path.raw(ide_, platform);
    const std::vector<std::string> rawEntries = splitEntries(raw);
    const std::vector<std::string> folders = splitEntries(path.expanded(ide_, platform));
    // A variable that stands for several folders hides which raw entry a folder comes from.
    const bool paired = rawEntries.size() == folders.size();
    const std::set<int> undefined = checkVariables(platform, path, rawEntries);
    std::unordered_map<std::string, int> firstOf;
    for (int i = 0; i < static_cast<int>(folders.size()); ++i) {
      const std::string folder = Trim(folders[static_cast<std::size_t>(i)]);
      if (folder.empty() || folder.find("$(") != std::string::npos || (paired && undefined.count(i))) continue;
      const auto [first, isNew] = firstOf.emplace(folderKey(folder), i);
      DoctorFinding* finding = nullptr;
      if (!isNew) {
        finding = &add(DoctorSeverity::kNote, DoctorCheck::kDuplicateFolder, settingName(platform, path.name),
                       Format("%s is listed again (entries %d and %d)", {folder, first->second + 1, i + 1}),
                       command("doctor " + ide_.GetIDEVersionNumberStr() + " --fix"));
      } else if (IsRelativeFolder(folder)) {
        finding = &add(DoctorSeverity::kWarning, DoctorCheck::kRelativeFolder, settingName(platform, path.name),
                       Format("%s is relative: the compiler reads it from each project's folder; give the absolute folder", {folder}),
                       pathsCommand(platform, path, "remove " + argument(PathRemoveSeparator(folder))));
      } else if (isGone(folder)) {
        finding = &add(DoctorSeverity::kWarning, DoctorCheck::kDeadFolder, settingName(platform, path.name),
                       Format("%s does not exist", {folder}), pathsCommand(platform, path, "remove " + argument(PathRemoveSeparator(folder))));
      }
      if (!finding) continue;
      finding->platform = platform;
      finding->pathKind = path.name;
      if (paired) {
        finding->entry = i;
        finding->rawEntry = rawEntries[static_cast<std::size_t>(i)];
      }
    }
    checkStores(platform, path, raw);
  }

  // A folder relative to a project, or on a drive this machine does not have (a network
  // share, a drive the .reg file's machine had), cannot be told gone from here.
  bool isGone(const std::string& folder) const {
    FileSystem& files = ide_.GetPlatform().GetFileSystem();
    return PathIsAbsolute(folder) && files.HostPathOf(folder) && !files.DirectoryExists(folder);
  }

  // Reports each variable the path uses that nothing defines, once; the entries that use one.
  std::set<int> checkVariables(TQelBDSPlatform platform, const LibraryPath& path, const std::vector<std::string>& rawEntries) {
    std::set<int> entries;
    std::unordered_set<std::string> reported;
    for (int i = 0; i < static_cast<int>(rawEntries.size()); ++i)
      for (const std::string& name : referencedVariables(rawEntries[static_cast<std::size_t>(i)])) {
        if (defined(name, platform)) continue;
        entries.insert(i);
        if (!reported.insert(FoldCase(name)).second) continue;
        add(DoctorSeverity::kError, DoctorCheck::kUndefinedVariable, settingName(platform, path.name),
            Format("uses $(%s), which no environment variable of the IDE defines", {name}),
            Format("define %s in the IDE's environment variables, or remove the entries that use it", {name}));
      }
    return entries;
  }

  // The IDE's environment variables, and where EnvOptions.proj is read, the MSBuild
  // properties it sees ($(Platform), those of environment.proj).
  bool defined(const std::string& name, TQelBDSPlatform platform) {
    if (ide_.GetEnvironmentVariables().IndexOfName(name) >= 0) return true;
    if (!keepsEnvOptions()) return false;
    if (SameText(name, "Platform")) return true;
    const std::string key = PlatformName(platform) + "\n" + FoldCase(name);
    const auto known = msBuildProperties_.find(key);
    if (known != msBuildProperties_.end()) return known->second;
    const bool value = !bds(ide_).GetMsBuildEnvOption(name, platform, false).empty();
    msBuildProperties_.emplace(key, value);
    return value;
  }

  bool keepsEnvOptions() const { return isBDS(ide_) && ide_.GetIDEVersionNumber() >= 5; }

  // -- the registry beside EnvOptions.proj --

  void checkStores(TQelBDSPlatform platform, const LibraryPath& path, const std::string& envOptionsValue) {
    if (!keepsEnvOptions() || !path.registryValue) return;
    const std::string section = registryLibrarySection(ide_, platform);
    if (!ide_.GetConfigData().ValueExists(section, path.registryValue)) return;
    const std::string registryValue = ide_.GetConfigData().ReadString(section, path.registryValue, "");
    if (AnsiSameText(registryValue, envOptionsValue)) return;
    DoctorFinding& finding =
        add(DoctorSeverity::kWarning, DoctorCheck::kOutOfStep, settingName(platform, path.name),
            Format("the registry (%s) says \"%s\", EnvOptions.proj says \"%s\"", {section, registryValue, envOptionsValue}),
            command("doctor " + ide_.GetIDEVersionNumberStr() + " --fix --sync-from envoptions") + " (or --sync-from registry)");
    finding.platform = platform;
    finding.pathKind = path.name;
  }

  // -- packages and experts --

  void checkPackages() {
    TQelBorRADToolIdePackages& packages = ide_.GetIdePackages();
    FileSystem& files = ide_.GetPlatform().GetFileSystem();
    for (const LoadedList& list : kLoadedLists)
      for (int i = 0; i < (packages.*list.count)(); ++i) {
        const std::string file = (packages.*list.fileName)(i);
        if (files.FileExists(file)) continue;
        // The IDE loads no disabled package, so its missing file does no harm yet.
        const bool disabled = list.disabling && packages.GetPackageDisabled(i);
        add(disabled ? DoctorSeverity::kNote : DoctorSeverity::kError, list.check, list.setting,
            Format(disabled ? "%s (disabled) does not exist" : "%s does not exist; the IDE fails to load it at every start", {file}),
            command(Format(list.removeCommand, {ide_.GetIDEVersionNumberStr(), argument(file)})));
      }
  }

  // -- the compiler's command line --

  void checkCommandLine(TQelBDSPlatform platform);

  TQelBorRADToolInstallation& ide_;
  const DoctorOptions& options_;
  std::vector<DoctorFinding> findings_;
  std::unordered_map<std::string, bool> msBuildProperties_;
};

// ---- the compiler's command line, built and not run ----

// Keeps the files a probe writes (a response file) in memory, and changes nothing of the
// machine's: the checks only read.
class ProbeFiles final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  bool FileExists(std::string_view path) override { return written_.count(key(path)) || ForwardingFileSystem::FileExists(path); }
  bool FileDelete(std::string_view path) override { return written_.erase(key(path)) > 0; }
  bool FileMove(std::string_view, std::string_view, bool) override { return false; }
  bool FileCopy(std::string_view, std::string_view, bool) override { return false; }
  bool ForceDirectories(std::string_view) override { return false; }
  bool DirectoryRemove(std::string_view) override { return false; }
  bool SetFileLastWrite(std::string_view, TFileTime) override { return false; }
  bool FileSetAttr(std::string_view, std::uint32_t) override { return false; }
  void WriteFile(std::string_view path, std::string_view bytes) override { written_[key(path)] = std::string(bytes); }
  std::string ReadFile(std::string_view path) override {
    const auto file = written_.find(key(path));
    return file != written_.end() ? file->second : ForwardingFileSystem::ReadFile(path);
  }

 private:
  static std::string key(std::string_view path) { return FoldCase(path); }
  std::map<std::string, std::string> written_;
};

// Records the command line instead of running it, with a response file's lines put back in
// place of "@FILE", as they would stand on one command line.
class ProbeProcesses final : public ForwardingProcesses {
 public:
  ProbeProcesses(Processes& inner, FileSystem& files) : ForwardingProcesses(inner), files_(files) {}

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override {
    options.ClearResults();
    options.ShownOnly = true;  // nothing ran: no outputs to look for
    commandLine_ = options.CommandLine;
    const std::size_t response = commandLine_.rfind(" @\"");
    if (response != std::string::npos) {
      const std::string file = StrTrimQuotes(commandLine_.substr(response + 2));
      const std::string lines = files_.ReadFile(file);
      commandLine_.erase(response);
      for (std::size_t start = 0, end; start < lines.size(); start = end + 2) {
        end = lines.find("\r\n", start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) commandLine_ += " " + lines.substr(start, end - start);
      }
    }
    return true;
  }
  const std::string& CommandLine() const { return commandLine_; }

 private:
  FileSystem& files_;
  std::string commandLine_;
};

// The same installation read again on a platform whose processes and file writes are the
// probe's, so that its compiler builds its real command line without running anything.
std::unique_ptr<TQelBorRADToolInstallation> sameInstallationOn(TQelBorRADToolInstallation& ide, Platform& platform) {
  const std::string& key = ide.GetConfigDataLocation();
  const auto rootKey = ide.GetRootKey() == TRootKey::rkCurrentUser ? 0u : static_cast<std::uint32_t>(ide.GetRootKey());
  switch (ide.RadToolKind()) {
    case Kind::brDelphi: return std::make_unique<TQelDelphiInstallation>(key, rootKey, platform);
    case Kind::brCppBuilder: return std::make_unique<TQelBCBInstallation>(key, rootKey, platform);
    case Kind::brBorlandDevStudio: break;
  }
  // The class discovery makes (a caller may have put its own in place).
  if (const TQelBorRADToolInstallationClass& make = TQelBorRADToolInstallations::BDSInstallationClass())
    return make(key, rootKey, platform);
  return std::make_unique<TQelBDSInstallation>(key, rootKey, platform);
}

// The Delphi compiler for the platform, or nullptr when the installation has none.
TQelDCC32* delphiCompiler(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) {
  try {
    if (isBDS(ide)) return &bds(ide).GetDCCFor(platform);
    if (platform == TQelBDSPlatform::bpWin32 && ide.GetCommandLineTools().Contains(TCommandLineTool::clDcc32))
      return &ide.GetDCC32();
  } catch (const EQelBorRADException&) {
  }
  return nullptr;
}

void Checker::checkCommandLine(TQelBDSPlatform platform) {
  Platform& machine = ide_.GetPlatform();
  ProbeFiles files(machine.GetFileSystem());
  ProbeProcesses processes(machine.GetProcesses(), files);
  Platform probe(machine.GetRegistry(), files, processes, machine.GetEnvironment(), machine.GetShellFolders(),
                 machine.GetModuleResources(), machine.GetHelp2Services());
  const std::unique_ptr<TQelBorRADToolInstallation> installation = sameInstallationOn(ide_, probe);
  TQelDCC32* compiler = delphiCompiler(*installation, platform);
  if (!compiler) return;
  // A package in the root folder (which is there) whose option file, kept in memory, puts
  // the library search path on its search path, as the IDE's builds do.
  const std::string standIn = PathAddSeparator(ide_.GetRootDir()) + "qeldev-doctor-probe.dpk";
  files.WriteFile(ChangeFileExt(standIn, ".dof"),
                  "[Directories]\r\nSearchPath=" + installation->SubstitutePath(installation->GetLibrarySearchPath(platform)) +
                      "\r\n");
  compiler->MakePackage(standIn, installation->GetBPLOutputPath(platform), installation->GetDCPOutputPath(platform),
                        std::vector<std::string>{});
  const std::size_t length = Utf8ToUtf16(processes.CommandLine(), Utf16ByteOrder::LittleEndian).size() / 2;
  const auto warnFrom = static_cast<std::size_t>(static_cast<double>(kMaxCommandLineLength) * options_.commandLineWarningShare);
  if (length < warnFrom) return;
  const bool over = length > kMaxCommandLineLength;
  DoctorFinding& finding =
      add(over ? DoctorSeverity::kError : DoctorSeverity::kWarning, DoctorCheck::kCommandLineLength,
          settingName(platform, "search"),
          Format("the %s compiler's command line for a project on the search path is %s of at most %s characters%s",
                 {PlatformName(platform), thousands(length), thousands(kMaxCommandLineLength),
                  over ? std::string(": over the limit, builds need a response file") : std::string()}),
          Format("take folders the builds do not need off the search path (%s)",
                 {pathsCommand(platform, *libraryPathNamed("search"), "show")}));
  finding.platform = platform;
  finding.pathKind = "search";
}

// ---- the fixes ----

bool outOfStep(const std::vector<DoctorFinding>& findings, TQelBDSPlatform platform, const std::string& pathKind) {
  for (const DoctorFinding& finding : findings)
    if (finding.check == DoctorCheck::kOutOfStep && !finding.fixed && finding.platform == platform &&
        finding.pathKind == pathKind)
      return true;
  return false;
}

// Writes the value of the chosen store into the other one.
void resync(TQelBorRADToolInstallation& ide, const DoctorFinding& finding, DoctorSyncFrom from) {
  const LibraryPath& path = *libraryPathNamed(finding.pathKind);
  const std::string section = registryLibrarySection(ide, finding.platform);
  if (from == DoctorSyncFrom::kEnvOptions) {
    ide.GetConfigData().WriteString(section, path.registryValue, path.raw(ide, finding.platform));
    return;
  }
  const std::string value = ide.GetConfigData().ReadString(section, path.registryValue, "");
  bds(ide).SetMsBuildEnvOption(ide.GetIDEVersionNumber() >= 8 ? path.option8 : path.option57, value, finding.platform);
}

// Removes the entries of the findings from one path, where the value still holds each of
// them at its place.
bool removeEntries(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, const LibraryPath& path,
                   const std::vector<DoctorFinding*>& removals) {
  const std::vector<std::string> entries = splitEntries(path.raw(ide, platform));
  std::set<int> left;
  std::vector<DoctorFinding*> done;
  for (DoctorFinding* finding : removals) {
    if (finding->entry >= static_cast<int>(entries.size()) || entries[static_cast<std::size_t>(finding->entry)] != finding->rawEntry) {
      finding->notFixed = RsDoctorValueChanged;
      continue;
    }
    left.insert(finding->entry);
    done.push_back(finding);
  }
  if (left.empty()) return false;
  const std::string value = joinEntries(entries, left);
  path.setRaw(ide, platform, value);
  // Some releases keep no such value to write (the C++ include path before release 5).
  if (path.raw(ide, platform) != value) {
    for (DoctorFinding* finding : done) finding->notFixed = RsDoctorValueNotWritable;
    return false;
  }
  for (DoctorFinding* finding : done) finding->fixed = true;
  return true;
}

}  // namespace

const char* DoctorSeverityName(DoctorSeverity severity) {
  switch (severity) {
    case DoctorSeverity::kError: return "error";
    case DoctorSeverity::kWarning: return "warning";
    case DoctorSeverity::kNote: return "note";
  }
  return "";
}

const char* DoctorCheckName(DoctorCheck check) {
  switch (check) {
    case DoctorCheck::kDeadFolder: return "dead-folder";
    case DoctorCheck::kDuplicateFolder: return "duplicate-folder";
    case DoctorCheck::kUndefinedVariable: return "undefined-variable";
    case DoctorCheck::kMissingPackage: return "missing-package";
    case DoctorCheck::kMissingExpert: return "missing-expert";
    case DoctorCheck::kOutOfStep: return "out-of-step";
    case DoctorCheck::kCommandLineLength: return "command-line-length";
    case DoctorCheck::kWineServerNewer: return "wine-server-newer";
    case DoctorCheck::kWine32BitMissing: return "wine-32-bit-missing";
    case DoctorCheck::kWineMissing: return "wine-missing";
    case DoctorCheck::kUnreadable: return "unreadable";
    case DoctorCheck::kRelativeFolder: return "relative-folder";
  }
  return "";
}

bool IsRelativeFolder(const std::string& entry) {
  const std::string folder = Trim(entry);
  return !folder.empty() && folder.find("$(") == std::string::npos && !PathIsAbsolute(folder) && folder[0] != '\\' &&
         folder[0] != '/';
}

std::vector<DoctorFinding> CheckInstallation(TQelBorRADToolInstallation& ide, const DoctorOptions& options) {
  return Checker(ide, options).Run();
}

bool FixInstallation(TQelBorRADToolInstallation& ide, std::vector<DoctorFinding>& findings, const DoctorFixOptions& fixOptions) {
  bool changed = false;
  if (fixOptions.syncFrom != DoctorSyncFrom::kNone)
    for (DoctorFinding& finding : findings) {
      if (finding.check != DoctorCheck::kOutOfStep || finding.fixed) continue;
      resync(ide, finding, fixOptions.syncFrom);
      finding.fixed = changed = true;
    }
  // By path, in the order of the findings; a path whose stores differ is left alone, since
  // writing it would make one store the other's copy without being asked to.
  std::map<std::pair<int, std::string>, std::vector<DoctorFinding*>> removals;
  for (DoctorFinding& finding : findings) {
    const bool removable = finding.check == DoctorCheck::kDeadFolder || finding.check == DoctorCheck::kDuplicateFolder;
    if (removable && finding.entry >= 0 && !finding.fixed)
      removals[{static_cast<int>(finding.platform), finding.pathKind}].push_back(&finding);
  }
  for (const auto& [where, pathFindings] : removals) {
    const auto platform = static_cast<TQelBDSPlatform>(where.first);
    if (outOfStep(findings, platform, where.second)) {
      for (DoctorFinding* finding : pathFindings) finding->notFixed = RsDoctorStoresDiffer;
      continue;
    }
    if (removeEntries(ide, platform, *libraryPathNamed(where.second), pathFindings)) changed = true;
  }
  return changed;
}

std::string QuoteSuggestedArgument(const std::string& text) {
  if (!text.empty() && text.find_first_of(" \t\\'\"&;|()<>*?$`!") == std::string::npos) return text;
  return StrDoubleQuote(text);
}

std::optional<DoctorFinding> CheckWinePrefix(const std::string& prefixDir) {
  if (!WineRegistry::ServerRunning(prefixDir)) return std::nullopt;
  DoctorFinding finding;
  finding.severity = DoctorSeverity::kWarning;
  finding.check = DoctorCheck::kWineServerNewer;
  finding.setting = "Wine prefix";
  finding.message = Format(RsEWineServerNewer, {prefixDir}) + "; it writes its copy over changes made to them";
  finding.fix = Format("close the prefix's programs, then WINEPREFIX=%s wineserver --wait", {argument(prefixDir)});
  return finding;
}

std::optional<DoctorFinding> CheckWine32BitLoader(const WineHost& host) {
  const std::optional<std::filesystem::path> wine = FindHostWine(host);
  if (!wine || Wine32BitSupport(*wine)) return std::nullopt;
  DoctorFinding finding;
  finding.severity = DoctorSeverity::kError;
  finding.check = DoctorCheck::kWine32BitMissing;
  finding.setting = "Wine";
  finding.message = Format(RsEWineNo32BitLoader, {wine->string()});
  finding.fix = Wine32BitInstallCommand(host);
  return finding;
}

std::optional<DoctorFinding> CheckWineForSampleMachine(const WineHost& host) {
  if (host.searchPath.empty() || FindHostWine(host)) return std::nullopt;
  DoctorFinding finding;
  finding.severity = DoctorSeverity::kError;
  finding.check = DoctorCheck::kWineMissing;
  finding.setting = "Wine";
  finding.message = RsEDemoNoWine;
  finding.fix = "install Wine (wine, with its 32-bit side)";
  return finding;
}

}  // namespace qel
