#include "qel/ide/package_install.h"

#include "qel/compilers/project_sources.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/uses/uses.h"

namespace qel {

namespace {

bool isPackage(const std::string& file) { return IsDelphiPackage(file) || IsBCBPackage(file); }

// A Win64 package is loaded into the 64-bit IDE's process: its lists, its compiler. The
// installation is put back as it was when the work is done.
template <class Work>
bool inIdeFor(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, Work work) {
  if (platform != TQelBDSPlatform::bpWin64) return work();
  auto* bds = dynamic_cast<TQelBDSInstallation*>(&ide);
  if (!bds || bds->GetIde64ExeFileName().empty()) throw EQelBorRADException(ide.GetName() + " has no 64-bit IDE");
  bds->SetPackagesFor64BitIde(true);
  bds->SetDCC(&bds->GetDCC64());
  const ScopeExit back([bds] {
    bds->SetDCC(nullptr);
    bds->SetPackagesFor64BitIde(false);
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

}  // namespace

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
                   TQelBDSPlatform platform) {
  return inIdeFor(ide, platform, [&] {
    if (!isPackage(source)) return ide.InstallExpert(source, folders.Binary, folders.Dcp);
    if (!ide.InstallPackage(source, folders.Binary, folders.Dcp)) return false;
    ide.AddToLibrarySearchPath(PackageUnitFolders(ide.GetPlatform(), source) + ";" + folders.Dcp, platform);
    return true;
  });
}

bool UninstallSource(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders,
                     TQelBDSPlatform platform) {
  return inIdeFor(ide, platform, [&] {
    if (!isPackage(source)) return ide.UninstallExpert(source, folders.Binary);
    if (!ide.UninstallPackage(source, folders.Binary, folders.Dcp)) return false;
    removeFoldersInstallAdded(ide, source, folders, platform);
    return true;
  });
}

}  // namespace qel
