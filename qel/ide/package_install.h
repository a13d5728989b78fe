// Installing one package or expert source into an installation, as `qeldev install` does
// for each file it is given: the build, the registration and the library-path step that
// lets other projects find the package's units.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "qel/ide/ide_vocabulary.h"

namespace qel {

class Platform;
class TQelBorRADToolInstallation;
class TQelDCC32;

// An installation that names no folder for the binaries of the platform's packages.
QEL_DECLARE_ERROR(EQelNoOutputFolder, EQelBorRADException);

// The Delphi compiler of the platform: a BDS installation's for that platform, a
// stand-alone IDE's own (EQelBorRADException for a platform other than Win32 there).
TQelDCC32& CompilerFor(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform);

// Where a build puts its binary and its compiled package files.
struct TBuildFolders {
  std::string Binary, Dcp;
};

// The folders given (machine paths; empty for none), else the installation's package
// output folders for the platform (a project's binary goes beside it); compiled package
// files go beside the binary when no folder is named for them. EQelNoOutputFolder when no
// folder for the binary is known.
TBuildFolders BuildFoldersFor(TQelBorRADToolInstallation& ide, const std::string& source, const std::string& binaryFolder,
                              const std::string& dcpFolder, TQelBDSPlatform platform);

// The folders of a package's own units (where the compiler writes their compiled units),
// as a ";" list: those its contains clause names, else the package's own folder.
std::string PackageUnitFolders(Platform& platform, const std::string& package);

// Builds and registers a package (.dpk, .bpk) and adds its unit folders and the compiled
// package folder to the platform's library search path, or builds and registers an expert
// (.dpr, .bpr), with the platform's compiler and the configuration of a .dproj beside the
// source (none: the compiler's default). A Win64 design-time package goes into the 64-bit
// IDE. A run-only package is built and put on the search path, not registered: the IDE
// loads it only through the packages that require it. False when the build or the
// registration fails; EQelError for misuse (a design-time package for a platform the IDE
// does not run on, a platform the installation does not build for).
bool InstallSource(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders,
                   TQelBDSPlatform platform, const std::string& config = std::string());
// The reverse: unregisters the package or expert (a run-only package is not), deletes its
// files and takes out of the search path the entries install wrote, found by their text
// (letter case aside; a user's own entry of the same folder in another spelling stays):
// the unit folders, and the compiled package folder when no compiled package is left in it.
bool UninstallSource(TQelBorRADToolInstallation& ide, const std::string& source, const TBuildFolders& folders,
                     TQelBDSPlatform platform);

// The order to build the sources in: each package after the ones of the list that its
// requires clause names, the order given otherwise (indices into `sources`). A source
// that cannot be read keeps its place. EQelBorRADException when the clauses make a cycle.
std::vector<std::size_t> BuildOrder(Platform& platform, const std::vector<std::string>& sources);

}  // namespace qel
