// What compile, install and uninstall share: the sources they take, the folders a build
// writes to, the map-file options, and refusing an installation that lacks the compiler.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "qel/ide/package_install.h"
#include "tools/qeldev/command.h"

namespace qeldev {

bool IsPackageSource(const std::string& file);
bool IsProjectSource(const std::string& file);
bool IsDelphiSource(const std::string& file);

// The file as the machine names it; CommandError for a kind no workflow takes, or a file
// that is not there, before anything is built.
std::string SourceFile(MachineSession& session, const std::string& given);

// Where a build puts its binary and its compiled package files: the folders given (as on
// the command line), else the installation's package output folders (a project's binary
// goes beside it).
qel::TBuildFolders OutputFolders(MachineSession& session, qel::TQelBorRADToolInstallation& ide, const std::string& file,
                                 const std::string& outputDir, const std::string& dcpDir, qel::TQelBDSPlatform platform);
// --output-dir and --dcp-dir.
void AddFolderOptions(CLI::App& command, std::string& outputDir, std::string& dcpDir);

// What a build does with the linker's map file.
struct MapOptions {
  bool mapFile = false, debugData = false, insertDebugData = false, deleteMapFile = false;

  void AddTo(CLI::App& command);
  void ApplyTo(qel::TQelBorRADToolInstallation& ide) const;
  bool Any() const { return mapFile || debugData || insertDebugData || deleteMapFile; }
};

// The workflows raise for misuse (a run-only package to install, a source of the wrong
// kind); the command reports it on standard error as the failure of that one file.
bool Reported(const std::string& what, const std::function<bool()>& run);

// The compiler a file needs for the platform, when the installation lacks it (the
// Community Editions have none).
std::optional<std::string> MissingCompiler(qel::TQelBorRADToolInstallation& ide, const std::string& file,
                                           qel::TQelBDSPlatform platform);
// Such an edition is refused (CommandError) before anything is printed or built.
void RequireCompiler(qel::TQelBorRADToolInstallation& ide, const std::string& file, qel::TQelBDSPlatform platform);

}  // namespace qeldev
