#include "tools/qeldev/build_options.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/ide/installations.h"
#include "qel/resources/ide.h"

namespace qeldev {

using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

bool IsPackageSource(const std::string& file) { return qel::IsDelphiPackage(file) || qel::IsBCBPackage(file); }
bool IsProjectSource(const std::string& file) { return qel::IsDelphiProject(file) || qel::IsBCBProject(file); }
bool IsDelphiSource(const std::string& file) { return qel::IsDelphiPackage(file) || qel::IsDelphiProject(file); }

std::string SourceFile(MachineSession& session, const std::string& given) {
  const std::string path = session.MachinePathOf(given);
  if (!IsPackageSource(path) && !IsProjectSource(path))
    throw CommandError(kBadUsage, given + ": not a package or project source (.dpk, .dpr, .bpk, .bpr)");
  if (!session.GetFileSystem().FileExists(path)) throw CommandError(kFailure, given + ": no such file");
  return path;
}

qel::TBuildFolders OutputFolders(MachineSession& session, TQelBorRADToolInstallation& ide, const std::string& file,
                                 const std::string& outputDir, const std::string& dcpDir, TQelBDSPlatform platform) {
  const auto machinePath = [&session](const std::string& given) { return given.empty() ? given : session.MachinePathOf(given); };
  try {
    return qel::BuildFoldersFor(ide, file, machinePath(outputDir), machinePath(dcpDir), platform);
  } catch (const qel::EQelNoOutputFolder& e) {
    throw CommandError(kFailure, std::string(e.what()) + "; give --output-dir");
  }
}

void AddFolderOptions(CLI::App& command, std::string& outputDir, std::string& dcpDir) {
  command.add_option("--output-dir", outputDir, "where the binary goes (default: the IDE's package output folder)");
  command.add_option("--dcp-dir", dcpDir, "where the compiled package files go (default: the IDE's DCP output folder)");
}

void MapOptions::AddTo(CLI::App& command) {
  command.add_flag("--map-file", mapFile, "have the linker write a detailed map file");
  command.add_flag("--debug-data", debugData, "turn the map file into debug data beside it (.tdbg)");
  command.add_flag("--insert-debug-data", insertDebugData, "put the debug data into the binary instead");
  command.add_flag("--delete-map-file", deleteMapFile, "delete the map file once its debug data is made");
}

void MapOptions::ApplyTo(TQelBorRADToolInstallation& ide) const {
  const bool debug = debugData || insertDebugData;
  ide.SetMapCreate(mapFile || debug || deleteMapFile);
  ide.SetTdbgCreate(debug);
  ide.SetTdbgInsert(insertDebugData);
  ide.SetMapDelete(deleteMapFile);
}

bool Reported(const std::string& what, const std::function<bool()>& run) {
  try {
    return run();
  } catch (const qel::EQelError& e) {
    std::cerr << "qeldev: " << what << ": " << e.what() << "\n";
    return false;
  }
}

std::optional<std::string> MissingCompiler(TQelBorRADToolInstallation& ide, const std::string& file, TQelBDSPlatform platform) {
  using qel::TCommandLineTool;
  if (!IsDelphiSource(file)) {
    if (ide.GetCommandLineTools().Contains(TCommandLineTool::clMake)) return std::nullopt;
    return qel::CommandLineToolExeNames[static_cast<int>(TCommandLineTool::clMake)];
  }
  const std::string exe = qel::DelphiCompilerExeName(platform);
  if (exe.empty()) throw CommandError(kBadUsage, "no Delphi compiler builds for " + qel::PlatformName(platform));
  // A later platform is there exactly when its compiler is.
  if (platform > TQelBDSPlatform::bpOSX32) RequirePlatform(ide, platform);
  if (ide.GetPlatform().GetFileSystem().FileExists(ide.GetBinFolderName() + exe)) return std::nullopt;
  return exe;
}

void RequireCompiler(TQelBorRADToolInstallation& ide, const std::string& file, TQelBDSPlatform platform) {
  if (const auto exe = MissingCompiler(ide, file, platform))
    throw CommandError(kFailure, qel::Format(qel::RsENoCommandLineCompiler, {*exe}));
}

}  // namespace qeldev
