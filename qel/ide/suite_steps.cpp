#include "qel/ide/suite_steps.h"

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/ide/package_install.h"
#include "qel/ide/packages.h"
#include "qel/resources/ide.h"
#include "qel/uses/uses.h"

namespace qel {

namespace {

const TSuiteFolderPlan* foldersFor(const TSuitePlan& plan, TQelBDSPlatform platform) {
  for (const TSuiteFolderPlan& folders : plan.Folders)
    if (folders.Platform == platform) return &folders;
  return nullptr;
}

// Where a platform's builds put their units: the suite's first search-path folder.
std::string unitFolderFor(const TSuitePlan& plan, TQelBDSPlatform platform) {
  const TSuiteFolderPlan* folders = foldersFor(plan, platform);
  return folders && !folders->SearchPath.empty() ? folders->SearchPath.front() : std::string();
}

// The installation's package output folders for the platform.
TBuildFolders outputFolders(TQelBorRADToolInstallation& ide, const TSuitePackageBuild& build) {
  return BuildFoldersFor(ide, build.SourceFile, std::string(), std::string(), build.Platform);
}

// Design-time packages of a Win64 build are registered with the 64-bit IDE.
template <class Action>
auto inIdeOf(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, Action action) {
  ide.SetPackagesFor64BitIde(platform == TQelBDSPlatform::bpWin64);
  const ScopeExit back([&] { ide.SetPackagesFor64BitIde(false); });
  return action();
}

void makeFolder(TQelBorRADToolInstallation& ide, const std::string& folder) {
  FileSystem& files = ide.GetPlatform().GetFileSystem();
  if (!folder.empty() && !files.DirectoryExists(folder) && !files.ForceDirectories(folder))
    throw EQelError("cannot make the folder " + folder);
}

bool registerBuild(TQelBorRADToolInstallation& ide, const TSuitePackageBuild& build, const std::string& binary) {
  bool runOnly = false;
  std::string description;
  GetDPKFileInfo(build.SourceFile, runOnly, nullptr, &description, ide.GetPlatform());
  if (runOnly) throw EQelError(build.SourceFile + ": " + RsECannotInstallRunOnly);
  return inIdeOf(ide, build.Platform, [&] { return ide.RegisterPackage(binary, pascalStringValue(description)); });
}

// The binary a build makes; from the source's name alone (no suffix) when the source
// cannot be read, so that what a suite left can be found and taken out all the same.
std::string binaryOf(TQelBorRADToolInstallation& ide, const std::string& folder, const TSuitePackageBuild& build) {
  try {
    return BinaryFileName(folder, build.SourceFile, ide.GetPlatform());
  } catch (const EQelError&) {
    return PathAddSeparator(folder) + PathExtractFileNameNoExt(build.SourceFile) + ".bpl";
  }
}

bool installBuild(TQelBorRADToolInstallation& ide, const TSuitePlan& plan, const TSuitePackagePlan& package,
                  const TSuitePackageBuild& build) {
  TQelDCC32& dcc = CompilerFor(ide, build.Platform);
  dcc.SetBuildConfiguration(plan.Config);
  const TBuildFolders folders = outputFolders(ide, build);
  const std::string unitFolder = unitFolderFor(plan, build.Platform);
  for (const std::string& folder : {folders.Binary, folders.Dcp, unitFolder}) makeFolder(ide, folder);
  const std::string unitOption = unitFolder.empty() ? std::string() : "-" + dcc.UnitOutputOptionName() + "\"" + unitFolder + "\"";
  ide.SetDCC(&dcc);
  const ScopeExit ownCompiler([&] { ide.SetDCC(nullptr); });
  if (!ide.CompileDelphiPackage(build.SourceFile, folders.Binary, folders.Dcp, unitOption)) return false;
  return !package.DesignTime ||
         registerBuild(ide, build, BinaryFileName(folders.Binary, build.SourceFile, ide.GetPlatform()));
}

std::string joined(const std::vector<std::string>& folders) {
  std::string list;
  for (const std::string& folder : folders) PathListIncludeItems(list, folder);
  return list;
}

// The compiled units a build leaves in the unit folder: one per unit its contains clause names.
std::vector<std::string> unitFiles(TQelBorRADToolInstallation& ide, const TSuitePackageBuild& build,
                                   const std::string& unitFolder) {
  std::vector<std::string> units;
  if (unitFolder.empty()) return units;
  try {
    const TTextLines text = ide.GetPlatform().GetFileSystem().LoadTextFile(build.SourceFile);
    for (const ContainedUnit& unit : readPackageClauses(JoinLines(text)).containedUnits)
      units.push_back(PathAddSeparator(unitFolder) + unit.name + ".dcu");
  } catch (const EQelError&) {
    // A source that is gone or cannot be followed leaves its units alone.
  }
  return units;
}

bool deleteIfThere(TQelBorRADToolInstallation& ide, const std::string& file) {
  return !ide.GetPlatform().GetFileSystem().FileExists(file) || ide.OutputFileDelete(file);
}

bool uninstallBuild(TQelBorRADToolInstallation& ide, const TSuitePlan& plan, const TSuitePackagePlan& package,
                    const TSuitePackageBuild& build) {
  const TBuildFolders folders = outputFolders(ide, build);
  const std::string binary = binaryOf(ide, folders.Binary, build);
  bool ok = true;
  if (package.DesignTime)
    ok = inIdeOf(ide, build.Platform, [&] { return !ide.GetIdePackages().HasPackage(binary) || ide.UnregisterPackage(binary); });
  ok = deleteIfThere(ide, binary) && ok;
  ok = deleteIfThere(ide, PathAddSeparator(folders.Dcp) + PathExtractFileNameNoExt(build.SourceFile) + ".dcp") && ok;
  for (const std::string& unit : unitFiles(ide, build, unitFolderFor(plan, build.Platform))) ok = deleteIfThere(ide, unit) && ok;
  return ok;
}

// A unit folder left empty goes, and so do its parents up to the suite's own folder.
void removeEmptyFolders(TQelBorRADToolInstallation& ide, std::string folder, const std::string& suiteFolder) {
  FileSystem& files = ide.GetPlatform().GetFileSystem();
  const std::string top = PathRemoveSeparator(suiteFolder);
  while (!folder.empty() && folder.size() > top.size() && SameText(folder.substr(0, top.size()), top) &&
         files.DirectoryExists(folder) && files.DirectoryRemove(folder))
    folder = ExtractFileDir(folder);
}

}  // namespace

bool InstallSuitePlan(TQelBorRADToolInstallation& ide, const TSuitePlan& plan, int& built) {
  for (const TSuiteFolderPlan& folders : plan.Folders) {
    ide.AddToLibraryBrowsingPath(joined(folders.BrowsingPath), folders.Platform);
    ide.AddToLibrarySearchPath(joined(folders.SearchPath), folders.Platform);
  }
  for (const TSuitePackagePlan& package : plan.Packages)
    for (const TSuitePackageBuild& build : package.Builds) {
      if (!installBuild(ide, plan, package, build)) return false;
      ++built;
    }
  return true;
}

bool UninstallSuitePlan(TQelBorRADToolInstallation& ide, const TSuitePlan& plan, const std::string& suiteFolder) {
  bool ok = true;
  for (auto package = plan.Packages.rbegin(); package != plan.Packages.rend(); ++package)
    for (auto build = package->Builds.rbegin(); build != package->Builds.rend(); ++build)
      ok = uninstallBuild(ide, plan, *package, *build) && ok;
  for (const TSuiteFolderPlan& folders : plan.Folders) {
    ide.RemoveFromLibrarySearchPath(joined(folders.SearchPath), folders.Platform);
    ide.RemoveFromLibraryBrowsingPath(joined(folders.BrowsingPath), folders.Platform);
    if (!folders.SearchPath.empty()) removeEmptyFolders(ide, folders.SearchPath.front(), suiteFolder);
  }
  return ok;
}

std::string SuiteState::Name() const {
  if (present == total) return "installed";
  return present == 0 ? "absent" : "partly installed";
}

SuiteState SuiteStateOf(TQelBorRADToolInstallation& ide, const TSuitePlan& plan) {
  SuiteState state;
  FileSystem& files = ide.GetPlatform().GetFileSystem();
  const auto check = [&state](bool there, const std::string& what) {
    ++state.total;
    if (there) ++state.present;
    else state.missing.push_back(what);
  };
  for (const TSuitePackagePlan& package : plan.Packages)
    for (const TSuitePackageBuild& build : package.Builds) {
      const std::string platform = PlatformName(build.Platform);
      const std::string binary = binaryOf(ide, outputFolders(ide, build).Binary, build);
      check(files.FileExists(binary), binary + " (" + package.Name + ", " + platform + ")");
      if (package.DesignTime)
        check(inIdeOf(ide, build.Platform, [&] { return ide.GetIdePackages().HasPackage(binary); }),
              package.Name + " registered for " + platform);
    }
  for (const TSuiteFolderPlan& folders : plan.Folders) {
    const std::string platform = PlatformName(folders.Platform);
    const std::string browsing = ide.GetLibraryBrowsingPath(folders.Platform);
    const std::string search = ide.GetLibrarySearchPath(folders.Platform);
    for (const std::string& folder : folders.BrowsingPath)
      check(PathListHasItem(browsing, folder), folder + " in the " + platform + " browsing path");
    for (const std::string& folder : folders.SearchPath)
      check(PathListHasItem(search, folder), folder + " in the " + platform + " search path");
  }
  return state;
}

}  // namespace qel
