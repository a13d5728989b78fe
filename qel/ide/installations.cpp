#include "qel/ide/installations.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/bds.h"
#include "qel/ide/ideconfig.h"
#include "qel/ide/packages.h"
#include "qel/platform/environment.h"
#include "qel/platform/module_resources.h"
#include "qel/resources/core.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

// [[noreturn]] lets the value-returning methods that just call this go without a return statement.
[[noreturn]] void abstractMethod(const char* name) { throw EAbstractError(Format(SAbstractError, {name})); }

}  // namespace

// ---- construction ----

TQelBorRADToolInstallation::TQelBorRADToolInstallation(TQelBorRADToolKind kind, std::string configDataLocation,
                                                       std::uint32_t rootKey, Platform& platform)
    : FPlatform(platform),
      FKind(kind),
      FConfigDataLocation(std::move(configDataLocation)),
      FRootKey(rootKey == 0 ? TRootKey::rkCurrentUser : static_cast<TRootKey>(rootKey)) {
  FConfigData = std::make_unique<TRegistryIniFile>(platform.GetRegistry(), FRootKey, FConfigDataLocation);
  ReadInformation();
  FIdeTools = std::make_unique<TQelBorRADToolIdeTool>(*this);
  FOpenHelp = std::make_unique<TQelBorlandOpenHelp>(FRootDir, helpPrefix(), platform);
  FileSystem& files = platform.GetFileSystem();
  for (int tool = 0; tool < std::ssize(CommandLineToolExeNames); ++tool)
    if (files.FileExists(FBinFolderName + CommandLineToolExeNames[tool]))
      FCommandLineTools.Include(static_cast<TCommandLineTool>(tool));
}

// The owned objects are freed in one fixed order, those that read the configuration before
// it: repository, the tool wrappers, the package lists, tools menu, OpenHelp, palette, global
// settings, environment, configuration view (make goes with its last holder).
TQelBorRADToolInstallation::~TQelBorRADToolInstallation() {
  // Left to the language, members are destroyed in reverse order of declaration, which would take
  // the palette before the tool wrappers. A new owned object needs its place in this sequence.
  FRepository.reset();
  FDCC32.reset();
  FBCC32.reset();
  FBpr2Mak.reset();
  FIdePackages.reset();
  FIdePackages64.reset();
  FIdeTools.reset();
  FOpenHelp.reset();
  FPalette.reset();
  FGlobals.Clear();
  FEnvironmentVariables.reset();
  FConfigData.reset();
}

// Delphi 6 gives "delphi6", Delphi 7 "d7" and C++Builder 6 "bcb6"; a BDS installation has no
// prefix. The version number must have been read already.
std::string TQelBorRADToolInstallation::helpPrefix() const {
  switch (FKind) {
    case TQelBorRADToolKind::brDelphi:
      return (FIDEVersionNumber > 6 ? "d" : "delphi") + std::to_string(FIDEVersionNumber);
    case TQelBorRADToolKind::brCppBuilder:
      return "bcb" + std::to_string(FIDEVersionNumber);
    case TQelBorRADToolKind::brBorlandDevStudio:
      break;
  }
  return std::string();
}

// The steps build on one another: folders, edition and update pack look values up in FGlobals, and
// the version code and package versions need the number from step 2.
void TQelBorRADToolInstallation::ReadInformation() {
  // 1. The global settings: the per-user Globals key wins over the per-user version key,
  //    which wins over the machine's keys.
  Registry& registry = FPlatform.GetRegistry();
  const std::string globalsKey = PathAddSeparator(FConfigDataLocation) + "Globals";
  const std::pair<TRootKey, std::string> sources[] = {{TRootKey::rkCurrentUser, globalsKey},
                                                      {TRootKey::rkCurrentUser, FConfigDataLocation},
                                                      {TRootKey::rkLocalMachine, globalsKey},
                                                      {TRootKey::rkLocalMachine, FConfigDataLocation}};
  // The lists are appended, not merged, so a name may occur up to four times. The precedence holds
  // because a lookup by name returns the first match; another order of sources would change which
  // value wins.
  TStringList values;
  for (const auto& [root, key] : sources) {
    RegGetValueNamesAndValues(registry, root, key, values);
    FGlobals.AddStrings(values);
  }

  // 2. The version number is the key's last component; a fractional one gives 0. The
  //    lenient reading takes "." whatever the locale, so 7.0 is 7 everywhere.
  const std::size_t slash = FConfigDataLocation.rfind('\\');
  // A location without a backslash is read whole. For a key ending in \Delphi\7.0 the text is
  // "7.0" and the number 7, while 7.5 differs from its floor and ends as 0.
  const double number = StrToFloatSafe(slash == std::string::npos ? FConfigDataLocation : FConfigDataLocation.substr(slash + 1));
  FIDEVersionNumber = number == std::floor(number) ? static_cast<int>(std::lround(number)) : 0;
  const int n = FIDEVersionNumber;

  // 3. The version code.
  switch (FKind) {
    case TQelBorRADToolKind::brDelphi: FIDEVersionNumberStr = "d" + std::to_string(n); break;
    case TQelBorRADToolKind::brCppBuilder: FIDEVersionNumberStr = "c" + std::to_string(n); break;
    case TQelBorRADToolKind::brBorlandDevStudio:
      // The offset changes at 7: release 6 gives d12 and release 7 gives d14, so d13 is left out.
      // Above 12 the offset is 6 again, unless the lookup below replaces the text.
      FIDEVersionNumberStr = n == 1 ? "cs1" : "d" + std::to_string(n >= 7 && n <= 12 ? n + 7 : n + 6);
      // The releases after 10.2 are known by their package version: 13 (37.0) is d37.
      if (const TBDSReleaseInfo* release = FindBDSRelease(n); release && n > kBDSReleaseCount)
        FIDEVersionNumberStr = "d" + std::to_string(release->IDEPackageVersionNumber);
      break;
  }

  // 4. Package and compiler versions.
  if (isBDS()) {
    // A release that the table lacks leaves the three numbers at 0, and the package version
    // strings, which are formed for numbers above 0, come out empty.
    if (const TBDSReleaseInfo* release = FindBDSRelease(n)) {
      FIDEPackageVersionNumber = release->IDEPackageVersionNumber;
      FPackageVersionNumber = release->PackageVersionNumber;
      FDCCVersion = release->DCCVersion;
    }
  } else {
    // A stand-alone IDE shares one number with its packages, and its compiler is 8 ahead: Delphi 7
    // has compiler version 15.
    FIDEPackageVersionNumber = FPackageVersionNumber = n;
    FDCCVersion = static_cast<float>(n + 8);
  }

  // 5. Folders.
  FRootDir = PathRemoveSeparator(FGlobals.GetValue("RootDir"));
  // The root is kept without a trailing separator and the bin folder with one, so a file name can
  // be appended directly to the latter.
  FBinFolderName = PathAddSeparator(FRootDir) + "bin\\";

  // 6. Edition: the last identifier that starts the text wins.
  FEditionStr = FGlobals.GetValue("Edition");
  if (FEditionStr.empty()) FEditionStr = FGlobals.GetValue("Version");
  // There is no break, which is what lets a later match replace an earlier one. When nothing
  // matches, FEdition keeps its default, deSTD.
  for (int edition = 0; edition < 4; ++edition)
    if (StrIHasPrefix(FEditionStr, BorRADToolEditionIDs[edition])) FEdition = static_cast<TQelBorRADToolEdition>(edition);

  // 7. The installed update pack.
  if (isBDS()) {
    // A missing or non-numeric value counts as 0, meaning no update pack.
    FInstalledUpdatePack = StrToIntDef(FGlobals.GetValue("UpdatePackInstalled"), 0);
  } else {
    for (int i = 0; i < FGlobals.GetCount(); ++i) {
      const std::string name = FGlobals.GetName(i);
      // The length test must come first, as it makes index 8 valid. "Update #2" has nine
      // characters and yields 2; the maximum is kept because the settings can hold several such
      // names in any order.
      if (name.size() > 8 && StrHasPrefix(name, "Update #") && CharIsDigit(static_cast<unsigned char>(name[8])))
        FInstalledUpdatePack = std::max(FInstalledUpdatePack, name[8] - '0');
    }
  }
}

// ---- class-level operations ----

TQelBorRADToolKind TQelBorRADToolInstallation::RadToolKind() const { abstractMethod("RadToolKind"); }
// Derived classes override this and its neighbours. While the base constructor runs, a virtual
// call still ends in these throwing versions, so code used there has to test FKind instead of
// calling RadToolKind.
int TQelBorRADToolInstallation::GetLatestUpdatePackForVersion(int) const { abstractMethod("GetLatestUpdatePackForVersion"); }
std::string TQelBorRADToolInstallation::PackageSourceFileExtension() const { abstractMethod("PackageSourceFileExtension"); }
std::string TQelBorRADToolInstallation::ProjectSourceFileExtension() const { abstractMethod("ProjectSourceFileExtension"); }
std::string TQelBorRADToolInstallation::RadToolName() const { abstractMethod("RadToolName"); }

// ---- names ----

std::string TQelBorRADToolInstallation::GetName() const { return Format("%s %d", {RadToolName(), FIDEVersionNumber}); }

// Text of exactly three characters is taken as a code and translated through FEdition; other
// lengths are returned as stored. The wording follows the version: deSTD is RsStandard for version
// 5 and RsPersonal for 6, deCSS is RsClientServer for 4 and RsEnterprise for 5. BDS numbers start
// low again, so isBDS keeps them on the newer names.
std::string TQelBorRADToolInstallation::GetEditionAsText() const {
  if (FEditionStr.size() != 3) return FEditionStr;
  switch (FEdition) {
    case TQelBorRADToolEdition::deSTD: return FIDEVersionNumber < 6 && !isBDS() ? RsStandard : RsPersonal;
    case TQelBorRADToolEdition::dePRO: return RsProfessional;
    case TQelBorRADToolEdition::deCSS: return FIDEVersionNumber < 5 && !isBDS() ? RsClientServer : RsEnterprise;
    case TQelBorRADToolEdition::deARC: return RsArchitect;
  }
  return FEditionStr;
}

std::string TQelBorRADToolInstallation::GetDescription() const {
  std::string text = Format("%s %s", {GetName(), GetEditionAsText()});
  // With 0, no pack is installed and the description ends with the edition.
  if (FInstalledUpdatePack > 0) text += " " + Format(RsUpdatePackName, {FInstalledUpdatePack});
  return text;
}

std::string TQelBorRADToolInstallation::GetIdeExeBuildNumber() const {
  return VersionFixedFileInfoString(FPlatform.GetModuleResources(), GetIdeExeFileName());
}

bool TQelBorRADToolInstallation::GetValid() const {
  // The string tests come first, so the disk is not asked about an installation that lacks a root
  // folder.
  return !FConfigData->GetFileName().empty() && !FRootDir.empty() &&
         FPlatform.GetFileSystem().FileExists(GetIdeExeFileName());
}

// ---- capabilities ----

bool TQelBorRADToolInstallation::GetIsTurboExplorer() const {
  // Depends on the search for tools made at construction; a dcc32.exe added later does not change
  // the answer for this object.
  return isBDS() && FIDEVersionNumber == 4 && !FCommandLineTools.Contains(TCommandLineTool::clDcc32);
}
bool TQelBorRADToolInstallation::GetSupportsLibSuffix() const { return isBDS() || FIDEVersionNumber > 5; }
bool TQelBorRADToolInstallation::GetSupportsNoConfig() const { return isBDS() && FIDEVersionNumber > 3; }
bool TQelBorRADToolInstallation::GetSupportsPlatform() const { return isBDS() && FIDEVersionNumber > 8; }
// True for every stand-alone IDE and for BDS releases 1 and 2; the isBDS test is needed because
// the two product lines use overlapping numbers.
bool TQelBorRADToolInstallation::GetLongPathBug() const { return !isBDS() || FIDEVersionNumber < 3; }

TQelCompilerSettingsFormat TQelBorRADToolInstallation::GetCompilerSettingsFormat() const {
  if (isBDS()) return FIDEVersionNumber > 4 ? TQelCompilerSettingsFormat::csfMsBuild : TQelCompilerSettingsFormat::csfBDSProj;
  return TQelCompilerSettingsFormat::csfDOF;
}

// Version 5 of the stand-alone IDEs is accepted without looking at the disk. For the others
// vcl.dcp decides, and the base folder methods throw EQelBorRADException if no personality covers
// Win32.
bool TQelBorRADToolInstallation::SupportsVCL() {
  if (!isBDS() && FIDEVersionNumber == 5) return true;
  FileSystem& files = FPlatform.GetFileSystem();
  return files.FileExists(GetLibFolderName(TQelBDSPlatform::bpWin32) + "vcl.dcp") ||
         files.FileExists(GetObjFolderName(TQelBDSPlatform::bpWin32) + "vcl.dcp");
}

bool TQelBorRADToolInstallation::SupportsVisualCLX() {
  // The isBDS test matters although the numbers are limited to 6 and 7, since BDS releases carry
  // those numbers too.
  if (FEdition == TQelBorRADToolEdition::deSTD || (FIDEVersionNumber != 6 && FIDEVersionNumber != 7) || isBDS())
    return false;
  FileSystem& files = FPlatform.GetFileSystem();
  return files.FileExists(GetLibFolderName(TQelBDSPlatform::bpWin32) + "visualclx.dcp") ||
         files.FileExists(GetObjFolderName(TQelBDSPlatform::bpWin32) + "visualclx.dcp");
}

// ---- folders ----

std::string TQelBorRADToolInstallation::GetLibFolderName(TQelBDSPlatform platform) {
  // Here the platform is merely validated: the folder is the same for each one that passes.
  CheckPlatform(platform);
  return PathAddSeparator(FRootDir) + "lib\\";
}

std::string TQelBorRADToolInstallation::GetLibDebugFolderName(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  // GetLibFolderName is virtual, so a derived class that moves the lib folder moves its debug
  // folder too.
  return GetLibFolderName(platform) + "debug\\";
}

std::string TQelBorRADToolInstallation::GetObjFolderName(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  const std::string folder = GetLibFolderName(platform) + "obj\\";
  // An empty result means that the folder does not exist.
  return FPlatform.GetFileSystem().DirectoryExists(folder) ? folder : std::string();
}

// Either language's personality is enough for Win32 and Win64. Derived constructors fill the
// personality set, so a call from the base constructor would find it empty and throw.
void TQelBorRADToolInstallation::CheckPlatform(TQelBDSPlatform platform) const {
  using P = TQelBorPersonality;
  bool covered = false;
  switch (platform) {
    case TQelBDSPlatform::bpWin32: covered = FPersonalities.Contains(P::bpDelphi32) || FPersonalities.Contains(P::bpBCBuilder32); break;
    case TQelBDSPlatform::bpWin64: covered = FPersonalities.Contains(P::bpDelphi64) || FPersonalities.Contains(P::bpBCBuilder64); break;
    case TQelBDSPlatform::bpOSX32: covered = FPersonalities.Contains(P::bpDelphiOSX32); break;
    default: covered = FLaterPlatforms.Contains(platform); break;
  }
  if (!covered) throw EQelBorRADException(RsEPlatformNotValid);
}

// Stricter than CheckPlatform on Windows: a Delphi 7 installation, with just bpDelphi32, passes
// Win32 there but is refused here. For a later platform the compiler name must also be non-empty,
// which the test of its first character establishes.
void TQelBorRADToolInstallation::CheckCBuilderPlatform(TQelBDSPlatform platform) const {
  using P = TQelBorPersonality;
  bool covered = false;
  switch (platform) {
    case TQelBDSPlatform::bpWin32: covered = FPersonalities.Contains(P::bpBCBuilder32); break;
    case TQelBDSPlatform::bpWin64: covered = FPersonalities.Contains(P::bpBCBuilder64); break;
    case TQelBDSPlatform::bpOSX32: covered = true; break;
    // A later platform has C++ paths where C++Builder builds for it.
    default: covered = FLaterPlatforms.Contains(platform) && *CppCompilerExeName(platform); break;
  }
  if (!covered) throw EQelBorRADException(RsEPlatformNotValid);
}

bool TQelBorRADToolInstallation::SupportsPlatform(TQelBDSPlatform platform) const {
  try {
    CheckPlatform(platform);
    return true;
  } catch (const EQelBorRADException&) {
    // Just the refusal becomes false; exceptions of other types still reach the caller.
    return false;
  }
}

// ---- projects folders and environment ----

std::string TQelBorRADToolInstallation::GetDefaultProjectsDir() {
  const std::string folder = FGlobals.GetValue("DefaultProjectsDirectory");
  return folder.empty() ? PathAddSeparator(FRootDir) + "Projects" : folder;
}

std::string TQelBorRADToolInstallation::GetCommonProjectsDir() { return GetDefaultProjectsDir(); }

std::string TQelBorRADToolInstallation::GetDefaultBDSCommonDir() const {
  TStringList process;
  GetEnvironmentVars(FPlatform.GetEnvironment(), process, false);
  const std::string folder = StudioFolderIn(GetCommonDocumentsFolder(FPlatform.GetShellFolders()));
  // The derived folder has priority. The process variable counts when there is no common documents
  // folder, for releases before 6 and for stand-alone IDEs.
  return folder.empty() ? process.GetValue("BDSCOMMONDIR") : folder;
}

std::string TQelBorRADToolInstallation::StudioFolderIn(const std::string& documents) const {
  if (!isBDS() || documents.empty()) return "";
  // Has to be tested before the next line, whose condition is also true for 14 and above. Release
  // 13 gives RAD Studio\13.0, release 14 Embarcadero\Studio\14.0.
  if (FIDEVersionNumber >= 14) return PathAddSeparator(documents) + "Embarcadero\\Studio\\" + Format("%d.0", {FIDEVersionNumber});
  if (FIDEVersionNumber >= 6) return PathAddSeparator(documents) + "RAD Studio\\" + Format("%d.0", {FIDEVersionNumber});
  return "";
}

TStrings& TQelBorRADToolInstallation::GetEnvironmentVariables() {
  // The list is built once: changes a caller makes to it persist, and later changes to the
  // registry or the process environment are not picked up.
  if (FEnvironmentVariables) return *FEnvironmentVariables;
  FEnvironmentVariables = std::make_unique<TStringList>();
  TStringList& list = *FEnvironmentVariables;
  GetEnvironmentVars(FPlatform.GetEnvironment(), list, true);
  // Set before the IDE's own variables are read, so that they can refer to it or replace it.
  if (isBDS() && FIDEVersionNumber > 5) list.SetValue("BDSCOMMONDIR", GetDefaultBDSCommonDir());
  if ((FIDEVersionNumber >= 6 || isBDS()) && FConfigData->SectionExists("Environment Variables")) {
    TStringList names;
    FConfigData->ReadSection("Environment Variables", names);
    for (int i = 0; i < names.GetCount(); ++i) {
      const std::string value = FConfigData->ReadString("Environment Variables", names[i], "");
      // Expansion uses the list as it stands so far: a value can build on process variables, on
      // entries earlier in the section and on the previous value of its own name. Reordering the
      // entries can therefore change results.
      list.SetValue(names[i], ExpandEnvironmentVarCustom(value, list));
    }
  }
  // Runs backwards because Delete shifts the later items down. Windows environments can contain
  // lines that begin with "=", whose name is empty.
  for (int i = list.GetCount() - 1; i >= 0; --i)
    if (list.GetName(i).empty()) list.Delete(i);
  return list;
}

std::string TQelBorRADToolInstallation::SubstitutePath(std::string_view path) {
  std::string result(path);
  // A path without a reference does not cause the environment list to be built.
  if (result.find("$(") != std::string::npos) {
    TStrings& variables = GetEnvironmentVariables();
    // One pass in list order: a reference brought in by a value is resolved if its variable comes
    // later in the list, and otherwise stays. Unknown names also remain in the text.
    for (int i = 0; i < variables.GetCount(); ++i)
      StrReplace(result, Format("$(%s)", {variables.GetName(i)}), variables.GetValueFromIndex(i),
                 {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
  }
  // Doubled backslashes come from "$(ROOT)\lib" with a root that ends in one; they are
  // collapsed in one pass. A path written as a network path (\\server\share) keeps its
  // leading pair.
  const std::size_t keep = PathIsUNC(path) ? 2 : 0;
  // C:\IDE\\lib becomes C:\IDE\lib. For \\srv\a\\b the first two characters are set aside, giving
  // \\srv\a\b.
  return result.substr(0, keep) + StringReplace(result.substr(keep), "\\\\", "\\", {TReplaceFlag::rfReplaceAll});
}

namespace {

// Whether `path` is `base` or below it; registry paths with or without a leading "\\".
bool under(std::string_view path, std::string_view base) {
  const auto trimmed = [](std::string_view p) { return AnsiLowerCase(p.substr(std::min(p.find_first_not_of('\\'), p.size()))); };
  return !base.empty() && StrHasPrefix(trimmed(path), PathAddSeparator(trimmed(base)));
}

}  // namespace

bool ChangesTouchInstallation(const TChangeSet& changes, const TQelBorRADToolInstallation& ide) {
  const std::string& settings = ide.GetConfigDataLocation();
  for (const TKeyChange& key : changes.keys)
    if (under(key.key + "\\", settings)) return true;
  for (const TValueChange& value : changes.values)
    if (under(value.key + "\\", settings)) return true;
  for (const TFileChange& file : changes.files)
    if (under(file.path, ide.GetRootDir())) return true;
  return false;
}

bool TQelBorRADToolInstallation::AnyInstanceRunning() const { return FindRunningInstance().has_value(); }

namespace {

// A program's path as a running process may show it: with "/" for "\", with "." and ".."
// in it, in its 8.3 form.
bool sameProgram(FileSystem& files, const std::string& shown, const std::string& exe) {
  if (exe.empty()) return false;
  std::string path = shown;
  std::replace(path.begin(), path.end(), '/', '\\');
  path = PathCanonicalize(path);
  return AnsiSameText(path, exe) || (path.find('~') != std::string::npos && AnsiSameText(path, files.PathGetShortName(exe)));
}

}  // namespace

std::optional<TRunningProcess> TQelBorRADToolInstallation::FindRunningInstance() const {
  Processes& processes = FPlatform.GetProcesses();
  const auto running = processes.RunningProcessesList();
  if (!running) return std::nullopt;
  FileSystem& files = FPlatform.GetFileSystem();
  const std::string exe = GetIdeExeFileName();
  const std::string exe64 = GetIde64ExeFileName();
  for (const std::string& path : *running)
    if (sameProgram(files, path, exe) || sameProgram(files, path, exe64))
      return TRunningProcess{path, processes.ProcessIdOf(path).value_or(0)};
  return std::nullopt;
}

std::string TQelBorRADToolInstallation::GetIde64ExeFileName() const {
  // Without a root the path would be relative, so an empty name is returned before the disk is
  // consulted.
  if (!isBDS() || FRootDir.empty()) return std::string();
  const std::string exe = PathAddSeparator(FRootDir) + "bin64\\bds.exe";
  return FPlatform.GetFileSystem().FileExists(exe) ? exe : std::string();
}

// ---- owned objects ----

TQelBorRADToolPalette& TQelBorRADToolInstallation::GetPalette() {
  // Created on first use and then reused, so references handed out earlier stay valid for the life
  // of the installation.
  if (!FPalette) FPalette = std::make_unique<TQelBorRADToolPalette>(*this);
  return *FPalette;
}

TQelBorRADToolRepository& TQelBorRADToolInstallation::GetRepository() {
  if (!FRepository) FRepository = std::make_unique<TQelBorRADToolRepository>(*this);
  return *FRepository;
}

// ---- the stand-alone products ----

TQelDelphiInstallation::TQelDelphiInstallation(std::string configDataLocation, std::uint32_t rootKey, Platform& platform)
    : TQelBorRADToolInstallation(TQelBorRADToolKind::brDelphi, std::move(configDataLocation), rootKey, platform) {
  // Runs after the base constructor, so platform checks work from here on; with this set Win32
  // passes and Win64 does not.
  FPersonalities = {TQelBorPersonality::bpDelphi32};
}

// Versions without a known pack give 0, and as the installed pack is never below 0,
// GetUpdateNeeded is then false.
int TQelDelphiInstallation::LatestUpdatePackFor(int version) { return version == 5 ? 1 : version == 6 ? 2 : 0; }
std::string TQelDelphiInstallation::RadToolName() const { return RsDelphiName; }

TStrings& TQelDelphiInstallation::GetEnvironmentVariables() {
  TStrings& list = TQelBorRADToolInstallation::GetEnvironmentVariables();
  // Written on every call, over the cached list: it replaces a DELPHI value from the process or
  // the IDE's settings without adding a second line.
  list.SetValue("DELPHI", PathRemoveSeparator(GetRootDir()));
  return list;
}

TQelBCBInstallation::TQelBCBInstallation(std::string configDataLocation, std::uint32_t rootKey, Platform& platform)
    : TQelBorRADToolInstallation(TQelBorRADToolKind::brCppBuilder, std::move(configDataLocation), rootKey, platform) {
  FPersonalities = {TQelBorPersonality::bpBCBuilder32};
  // The base constructor has already searched the bin folder, so the presence of dcc32.exe there
  // decides whether Delphi sources count as supported.
  if (GetCommandLineTools().Contains(TCommandLineTool::clDcc32)) FPersonalities.Include(TQelBorPersonality::bpDelphi32);
}

int TQelBCBInstallation::LatestUpdatePackFor(int version) { return version == 6 ? 4 : 0; }
std::string TQelBCBInstallation::RadToolName() const { return RsBCBName; }

TStrings& TQelBCBInstallation::GetEnvironmentVariables() {
  TStrings& list = TQelBorRADToolInstallation::GetEnvironmentVariables();
  list.SetValue("BCB", PathRemoveSeparator(GetRootDir()));
  return list;
}

// ---- the collection ----

namespace {

// Wraps the constructor of T in a function object, so the table of roots can hold different
// classes under one type. The lambda captures nothing, and its result passes ownership to the
// caller.
template <class T>
TQelBorRADToolInstallationClass classOf() {
  return [](const std::string& location, std::uint32_t rootKey, Platform& platform) {
    return std::unique_ptr<TQelBorRADToolInstallation>(std::make_unique<T>(location, rootKey, platform));
  };
}

}  // namespace

namespace {

// Why a version key is no usable installation: the first of the checks GetValid makes that fails.
std::string invalidReason(const TQelBorRADToolInstallation& installation) {
  if (installation.GetRootDir().empty()) return "no RootDir value";
  if (installation.GetIdeExeFileName().empty()) return "no App value";
  if (!installation.GetPlatform().GetFileSystem().FileExists(installation.GetIdeExeFileName()))
    return "the executable " + installation.GetIdeExeFileName() + " is missing";
  // Left over once the other checks have passed: of the conditions in the base GetValid, just the
  // empty configuration location remains.
  return "no configuration key";
}

}  // namespace

TQelBorRADToolInstallationClass& TQelBorRADToolInstallations::BDSInstallationClass() {
  // Created on the first call and shared afterwards. ReadInstallations copies it into its table,
  // so a replacement affects collections constructed later, not existing ones.
  static TQelBorRADToolInstallationClass bdsClass = classOf<TQelBDSInstallation>();
  return bdsClass;
}

TQelBorRADToolInstallations::TQelBorRADToolInstallations(Platform& platform) : FPlatform(platform) { ReadInstallations(); }

void TQelBorRADToolInstallations::ReadInstallations() {
  FList.clear();
  struct Root {
    const char* path;
    TQelBorRADToolInstallationClass installationClass;
    bool personalityFilter;
  };
  // The order of the roots fixes the discovery order, and with it which installation a lookup
  // returns when several match.
  const Root roots[] = {
      {"\\SOFTWARE\\Borland\\Delphi", classOf<TQelDelphiInstallation>(), false},
      {"\\SOFTWARE\\Borland\\C++Builder", classOf<TQelBCBInstallation>(), false},
      {"\\SOFTWARE\\Borland\\BDS", BDSInstallationClass(), true},
      {"\\SOFTWARE\\CodeGear\\BDS", BDSInstallationClass(), true},
      {"\\SOFTWARE\\Embarcadero\\BDS", BDSInstallationClass(), true},
  };
  Registry& registry = FPlatform.GetRegistry();
  constexpr TRootKey HKLM = TRootKey::rkLocalMachine;
  TStringList versions;
  const auto skip = [this](const std::string& key, const std::string& reason) {
    // The key already starts with a backslash, so it joins the root name directly.
    FPlatform.Note("skipped HKEY_LOCAL_MACHINE" + key + ": " + reason);
  };
  for (const Root& root : roots) {
    // A product that is not installed is normal, so an absent root is passed over without a note.
    if (!RegKeyExists(registry, HKLM, root.path)) continue;
    if (!RegGetKeyNames(registry, HKLM, root.path, versions)) continue;
    for (int i = 0; i < versions.GetCount(); ++i) {
      const std::string name = versions[i];
      const std::string versionKey = std::string(root.path) + "\\" + name;
      // Keeps names such as "7.0" and turns away other subkeys before an installation is
      // constructed from them.
      if (!StrIsSubset(name, CharIsFracDigit)) {
        skip(versionKey, "not a version key");
        continue;
      }
      if (!RegKeyExists(registry, HKLM, versionKey)) continue;
      if (root.personalityFilter) {
        TStringList personalities;
        // One accepted personality is enough. If the Personalities key yields no names, nothing
        // matches and the version is skipped.
        RegGetValueNames(registry, HKLM, versionKey + "\\Personalities", personalities);
        bool accepted = false;
        for (const char* wanted : {"Delphi.Win32", "BCB", "Delphi8", "C#Builder"})
          if (personalities.IndexOf(wanted) >= 0) accepted = true;
        if (!accepted) {
          skip(versionKey, "no Delphi or C++Builder personality");
          continue;
        }
      }
      // Must precede the call below, since calling an empty std::function throws
      // std::bad_function_call.
      if (!root.installationClass) {
        skip(versionKey, "BDS and RAD Studio installations are not read yet");
        continue;
      }
      // The key was found under HKEY_LOCAL_MACHINE, but root key 0 selects HKEY_CURRENT_USER for
      // the configuration view; ReadInformation reads both hives under the same path.
      std::unique_ptr<TQelBorRADToolInstallation> installation = root.installationClass(versionKey, 0, FPlatform);
      // Ownership moves to the list in the valid case alone, so the else branch can still ask the
      // object for the reason before it is destroyed.
      if (installation->GetValid()) FList.push_back(std::move(installation));
      else skip(versionKey, invalidReason(*installation));
    }
  }
}

TQelBorRADToolInstallation& TQelBorRADToolInstallations::GetInstallations(int index) const {
  // The check is needed because the vector's own operator[] does not test the index.
  if (index < 0 || index >= GetCount()) throw EListError(Format(SListIndexError, {index}));
  return *FList[index];
}

// BDS releases are matched by package number, so a BDS whose IDE number is 7 is not found through
// that 7 when Delphi 7 is wanted. The returned pointer still belongs to the collection; nullptr
// means no match.
TQelBorRADToolInstallation* TQelBorRADToolInstallations::GetDelphiInstallationFromVersion(int version) const {
  for (const auto& installation : FList) {
    const TQelBorRADToolKind kind = installation->RadToolKind();
    if ((kind == TQelBorRADToolKind::brDelphi && installation->GetIDEVersionNumber() == version) ||
        (kind == TQelBorRADToolKind::brBorlandDevStudio && installation->GetIDEPackageVersionNumber() == version))
      return installation.get();
  }
  return nullptr;
}

// A BDS release is matched without regard to its personalities, so the same object can answer both
// this lookup and the Delphi one.
TQelBorRADToolInstallation* TQelBorRADToolInstallations::GetBCBInstallationFromVersion(int version) const {
  for (const auto& installation : FList) {
    const TQelBorRADToolKind kind = installation->RadToolKind();
    if ((kind == TQelBorRADToolKind::brCppBuilder && installation->GetIDEVersionNumber() == version) ||
        (kind == TQelBorRADToolKind::brBorlandDevStudio && installation->GetIDEPackageVersionNumber() == version))
      return installation.get();
  }
  return nullptr;
}

// Here the number is the BDS release itself, not the package number the two lookups above use for
// BDS.
TQelBorRADToolInstallation* TQelBorRADToolInstallations::GetBDSInstallationFromVersion(int version) const {
  for (const auto& installation : FList)
    if (installation->RadToolKind() == TQelBorRADToolKind::brBorlandDevStudio && installation->GetIDEVersionNumber() == version)
      return installation.get();
  return nullptr;
}

bool TQelBorRADToolInstallations::AnyInstanceRunning() const {
  for (const auto& installation : FList)
    if (installation->AnyInstanceRunning()) return true;
  return false;
}

bool TQelBorRADToolInstallations::AnyUpdatePackNeeded(std::string& text) const {
  for (const auto& installation : FList) {
    // When no installation needs an update, `text` keeps what the caller had in it.
    if (!installation->GetUpdateNeeded()) continue;
    text = Format(RsNeedUpdate, {installation->GetLatestUpdatePack(), installation->GetName()});
    return true;
  }
  return false;
}

bool TQelBorRADToolInstallations::Iterate(const std::function<bool(TQelBorRADToolInstallation&)>& method) const {
  // Starting from true makes an empty collection count as success and lets the first pass of the
  // loop through.
  bool result = true;
  for (const auto& installation : FList) {
    if (!result) break;
    result = method(*installation);
  }
  return result;
}

}  // namespace qel
