#include "qel/ide/package_install.h"

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/core/scope_exit.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/resources/ide.h"
#include "qel/uses/uses.h"

namespace qel {

namespace {

bool isPackage(const std::string& file) { return IsDelphiPackage(file) || IsBCBPackage(file); }

// The work done with the platform's compiler; a design-time package of Win64 is loaded
// into the 64-bit IDE's process, so it goes into that IDE's lists. The installation is put
// back as it was when the work is done.
template <class Work>
bool withCompilerFor(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, const std::string& config,
                     bool designTime, Work work) {
  TQelDCC32& dcc = CompilerFor(ide, platform);
  dcc.SetBuildConfiguration(config);
  const bool ide64 = designTime && platform == TQelBDSPlatform::bpWin64;
  if (designTime && platform != TQelBDSPlatform::bpWin32 && !ide64)
    throw EQelBorRADException("a design-time package is loaded by the IDE: it is built for Win32 or Win64, not " +
                              PlatformName(platform));
  if (ide64 && ide.GetIde64ExeFileName().empty()) throw EQelBorRADException(ide.GetName() + " has no 64-bit IDE");
  ide.SetPackagesFor64BitIde(ide64);
  ide.SetDCC(&dcc);
  const ScopeExit back([&ide, &dcc] {
    dcc.SetBuildConfiguration(std::string());
    ide.SetDCC(nullptr);
    ide.SetPackagesFor64BitIde(false);
  });
  return work();
}

// Takes out the entries written as `entries` spells them (letter case aside): an entry of
// the same folder in another spelling was there before the install, which then added none.
void removeEntriesSpelled(std::string& path, const std::string& entries) {
  TStringList kept, gone;
  TQelBorRADToolInstallation::ExtractPaths(path, kept);
  TQelBorRADToolInstallation::ExtractPaths(entries, gone);
  for (int i = 0; i < gone.GetCount(); ++i) {
    const int index = kept.IndexOf(gone[i]);
    if (index >= 0) kept.Delete(index);
  }
  path = StringsToStr(kept, ";", false);
}

// The folders install put on the search path that uninstall takes out: the unit folders,
// and the compiled package folder once it holds no compiled package any more (other
// packages built there still need it on the path).
std::string foldersInstallAdded(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders) {
  std::string added = PackageUnitFolders(ide.GetPlatform(), source);
  if (!folders.Dcp.empty() && ide.GetPlatform().GetFileSystem().ListFolder(folders.Dcp, "*.dcp").empty())
    added += ";" + folders.Dcp;
  return added;
}

void removeFoldersInstallAdded(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders,
                               TQelBDSPlatform platform) {
  std::string path = ide.GetRawLibrarySearchPath(platform);
  removeEntriesSpelled(path, foldersInstallAdded(ide, source, folders));
  ide.SetRawLibrarySearchPath(platform, path);
}

bool isRunOnly(TQelBorRADToolInstallation& ide, const std::string& source) {
  bool runOnly = false;
  if (IsDelphiPackage(source)) GetDPKFileInfo(source, runOnly, nullptr, nullptr, ide.GetPlatform());
  else if (IsBCBPackage(source)) GetBPKFileInfo(source, runOnly, nullptr, nullptr, ide.GetPlatform());
  return runOnly;
}

// The package names a package source requires (none for a file that cannot be read).
std::vector<std::string> requiredPackages(Platform& platform, const std::string& source) {
  if (!IsDelphiPackage(source)) return {};
  try {
    return readPackageClauses(JoinLines(platform.GetFileSystem().LoadTextFile(source))).requiredPackages;
  } catch (const EQelError&) {
    return {};
  }
}

}  // namespace

TQelDCC32& CompilerFor(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) {
  auto* bds = dynamic_cast<TQelBDSInstallation*>(&ide);
  if (platform != TQelBDSPlatform::bpWin32 && !bds)
    throw EQelBorRADException(ide.GetName() + " builds for Win32 only, not for " + PlatformName(platform));
  return bds ? bds->GetDCCFor(platform) : ide.GetDCC32();
}

TBuildFolders BuildFoldersFor(TQelBorRADToolInstallation& ide, const std::string& source, const std::string& binaryFolder,
                              const std::string& dcpFolder, TQelBDSPlatform platform) {
  TBuildFolders folders{binaryFolder, dcpFolder};
  if (folders.Binary.empty()) folders.Binary = isPackage(source) ? ide.GetBPLOutputPath(platform) : ExtractFileDir(source);
  if (folders.Binary.empty())
    throw EQelNoOutputFolder(ide.GetName() + " names no package output folder for " + PlatformName(platform));
  if (folders.Dcp.empty()) folders.Dcp = ide.GetDCPOutputPath(platform);
  if (folders.Dcp.empty()) folders.Dcp = folders.Binary;
  return folders;
}

std::string PackageUnitFolders(Platform& platform, const std::string& package) {
  const std::string packageFolder = ExtractFilePath(package);
  std::string folders;
  if (IsDelphiPackage(package)) {
    try {
      const TTextLines text = platform.GetFileSystem().LoadTextFile(package);
      for (const ContainedUnit& unit : readPackageClauses(JoinLines(text)).containedUnits) {
        if (unit.fileName.empty()) continue;
        const std::string file = PathIsAbsolute(unit.fileName) ? unit.fileName : packageFolder + unit.fileName;
        PathListIncludeItems(folders, ExtractFileDir(PathCanonicalize(file)));
      }
    } catch (const EQelError&) {
      // A clause the reader cannot follow leaves the package's folder alone.
    }
  }
  if (folders.empty()) folders = ExtractFileDir(package);
  return folders;
}

bool InstallSource(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders,
                   TQelBDSPlatform platform, const std::string& config) {
  const bool runOnly = isPackage(source) && isRunOnly(ide, source);
  return withCompilerFor(ide, platform, config, !runOnly, [&] {
    if (!isPackage(source)) return ide.InstallExpert(source, folders.Binary, folders.Dcp);
    if (runOnly) {
      // Nothing for the IDE to load: built for the packages that require it, not registered.
      if (const TTextHandler& show = ide.GetOutputCallback()) show(Format(RsRunOnlyPackageBuilt, {source}));
      if (!ide.CompilePackage(source, folders.Binary, folders.Dcp)) return false;
    } else if (!ide.InstallPackage(source, folders.Binary, folders.Dcp)) {
      return false;
    }
    ide.AddToLibrarySearchPath(PackageUnitFolders(ide.GetPlatform(), source) + ";" + folders.Dcp, platform);
    return true;
  });
}

bool UninstallSource(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders,
                     TQelBDSPlatform platform) {
  const bool runOnly = isPackage(source) && isRunOnly(ide, source);
  return withCompilerFor(ide, platform, std::string(), !runOnly, [&] {
    if (!isPackage(source)) return ide.UninstallExpert(source, folders.Binary);
    if (!ide.UninstallPackage(source, folders.Binary, folders.Dcp)) return false;
    removeFoldersInstallAdded(ide, source, folders, platform);
    return true;
  });
}

std::vector<std::size_t> BuildOrder(Platform& platform, const std::vector<std::string>& sources) {
  std::vector<std::vector<std::size_t>> dependencies(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i)
    for (const std::string& name : requiredPackages(platform, sources[i]))
      for (std::size_t j = 0; j < sources.size(); ++j)
        if (j != i && SameText(PathExtractFileNameNoExt(sources[j]), name)) dependencies[i].push_back(j);
  // Depth first, in the order given: each source after the ones it requires.
  enum class Mark { kNone, kVisiting, kDone };
  std::vector<Mark> marks(sources.size(), Mark::kNone);
  std::vector<std::size_t> order;
  const auto visit = [&](const auto& self, std::size_t i) -> void {
    if (marks[i] == Mark::kDone) return;
    if (marks[i] == Mark::kVisiting)
      throw EQelBorRADException(sources[i] + ": its requires clause comes back to it through the other files given");
    marks[i] = Mark::kVisiting;
    for (const std::size_t j : dependencies[i]) self(self, j);
    marks[i] = Mark::kDone;
    order.push_back(i);
  };
  for (std::size_t i = 0; i < sources.size(); ++i) visit(visit, i);
  return order;
}

}  // namespace qel
