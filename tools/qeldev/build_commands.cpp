#include "tools/qeldev/build_commands.h"

#include <algorithm>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/ide/package_install.h"
#include "qel/resources/ide.h"
#include "tools/qeldev/suite_commands.h"

namespace qeldev {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

namespace {

constexpr TQelBDSPlatform kWin32 = TQelBDSPlatform::bpWin32;

bool isPackage(const std::string& file) { return qel::IsDelphiPackage(file) || qel::IsBCBPackage(file); }
bool isProject(const std::string& file) { return qel::IsDelphiProject(file) || qel::IsBCBProject(file); }
bool isDelphiSource(const std::string& file) { return qel::IsDelphiPackage(file) || qel::IsDelphiProject(file); }

// The file as the machine names it; CommandError for a kind no workflow takes, or a file
// that is not there, before anything is built.
std::string sourceFile(MachineSession& session, const std::string& given) {
  const std::string path = session.MachinePathOf(given);
  if (!isPackage(path) && !isProject(path))
    throw CommandError(kBadUsage, given + ": not a package or project source (.dpk, .dpr, .bpk, .bpr)");
  if (!session.GetFileSystem().FileExists(path)) throw CommandError(kFailure, given + ": no such file");
  return path;
}

// Where a build puts its binary and its compiled package files: the folders given, else
// the installation's package output folders (a project's binary goes beside it).
qel::TBuildFolders outputFolders(MachineSession& session, TQelBorRADToolInstallation& ide, const std::string& file,
                                 const std::string& outputDir, const std::string& dcpDir, TQelBDSPlatform platform = kWin32) {
  const auto machinePath = [&session](const std::string& given) { return given.empty() ? given : session.MachinePathOf(given); };
  try {
    return qel::BuildFoldersFor(ide, file, machinePath(outputDir), machinePath(dcpDir), platform);
  } catch (const qel::EQelNoOutputFolder& e) {
    throw CommandError(kFailure, std::string(e.what()) + "; give --output-dir");
  }
}

// What a build does with the linker's map file.
struct MapOptions {
  bool mapFile = false, debugData = false, insertDebugData = false, deleteMapFile = false;

  void AddTo(CLI::App& command) {
    command.add_flag("--map-file", mapFile, "have the linker write a detailed map file");
    command.add_flag("--debug-data", debugData, "turn the map file into debug data beside it (.tdbg)");
    command.add_flag("--insert-debug-data", insertDebugData, "put the debug data into the binary instead");
    command.add_flag("--delete-map-file", deleteMapFile, "delete the map file once its debug data is made");
  }
  void ApplyTo(TQelBorRADToolInstallation& ide) const {
    const bool debug = debugData || insertDebugData;
    ide.SetMapCreate(mapFile || debug || deleteMapFile);
    ide.SetTdbgCreate(debug);
    ide.SetTdbgInsert(insertDebugData);
    ide.SetMapDelete(deleteMapFile);
  }
};

// The workflows raise for misuse (a run-only package to install, a source of the wrong
// kind); the command reports it as the failure of that one file.
template <class Run>
bool reported(const std::string& what, Run run) {
  try {
    return run();
  } catch (const qel::EQelError& e) {
    std::cerr << "qeldev: " << what << ": " << e.what() << "\n";
    return false;
  }
}

// The compiler a file needs for the platform, when the installation lacks it (the
// Community Editions have none).
std::optional<std::string> missingCompiler(TQelBorRADToolInstallation& ide, const std::string& file,
                                           TQelBDSPlatform platform) {
  using qel::TCommandLineTool;
  if (!isDelphiSource(file)) {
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

// Such an edition is refused before anything is printed or built.
void requireCompiler(TQelBorRADToolInstallation& ide, const std::string& file, TQelBDSPlatform platform) {
  if (const auto exe = missingCompiler(ide, file, platform))
    throw CommandError(kFailure, qel::Format(qel::RsENoCommandLineCompiler, {*exe}));
}

// ---- compile ----

struct CompileArgs {
  std::string ide, file, platform = "Win32", config, outputDir, dcpDir;
  std::vector<std::string> defines;
  bool printCommand = false;
  MapOptions map;
};

// A build with the compiler of another platform: a package through the installation's
// workflow with that compiler in place of its own, a project with the compiler directly.
bool compileForPlatform(qel::TQelBDSInstallation& bds, TQelBDSPlatform platform, const std::string& file,
                        const qel::TBuildFolders& folders, const std::string& defines, const std::string& config,
                        std::optional<std::uint32_t>& exitCode) {
  qel::TQelDCC32& dcc = bds.GetDCCFor(platform);
  dcc.SetBuildConfiguration(config);
  bool built;
  if (qel::IsDelphiPackage(file)) {
    bds.SetDCC(&dcc);
    built = bds.CompileDelphiPackage(file, folders.Binary, folders.Dcp, defines);
    bds.SetDCC(nullptr);
  } else {
    const qel::TTextHandler& show = bds.GetOutputCallback();
    if (show) show(qel::Format(qel::RsCompilingProject, {file}));
    built = dcc.MakeProject(file, folders.Binary, folders.Dcp, std::vector<std::string>{bds.GetMapCreate() ? "-GD" : "", defines});
    if (show) show(built ? qel::RsCompilationOk : qel::RsCompilationFailed);
  }
  exitCode = dcc.GetLastExitCode();
  return built;
}

int compile(const GlobalOptions& options, const CompileArgs& args) {
  MachineSession session(options);
  const auto show = [&options](const std::string& line) { options.output.PrintLine(line); };
  if (args.printCommand) session.ShowCommandsInsteadOfRunning(show);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  const TQelBDSPlatform platform = PlatformNamed(args.platform);
  const std::string file = sourceFile(session, args.file);
  if (!args.defines.empty() && !isDelphiSource(file)) throw CommandError(kBadUsage, "--define works with Delphi sources");
  auto* bds = dynamic_cast<qel::TQelBDSInstallation*>(&ide);
  if (platform != kWin32 && (!bds || !isDelphiSource(file)))
    throw CommandError(kBadUsage, "only Delphi sources of a BDS or RAD Studio installation are built for " + args.platform);
  requireCompiler(ide, file, platform);
  const qel::TBuildFolders folders = outputFolders(session, ide, file, args.outputDir, args.dcpDir, platform);
  if (!args.printCommand) ide.SetOutputCallback(show);
  args.map.ApplyTo(ide);
  std::string defines;
  for (const std::string& define : args.defines) defines += (defines.empty() ? "-D" : ";") + define;

  std::optional<std::uint32_t> exitCode;
  const bool ok = reported(args.file, [&] {
    if (!isDelphiSource(file)) return isPackage(file) ? ide.CompilePackage(file, folders.Binary, folders.Dcp)
                                                     : ide.CompileProject(file, folders.Binary, folders.Dcp);
    if (platform != kWin32) return compileForPlatform(*bds, platform, file, folders, defines, args.config, exitCode);
    qel::TQelDCC32& dcc = ide.GetDCC();
    dcc.SetBuildConfiguration(args.config);
    const bool built = qel::IsDelphiPackage(file) ? ide.CompileDelphiPackage(file, folders.Binary, folders.Dcp, defines)
                                                  : ide.CompileDelphiProject(file, folders.Binary, folders.Dcp, defines);
    exitCode = dcc.GetLastExitCode();
    return built;
  });
  json result = {{"ok", ok}, {"file", file}, {"ide", ide.GetIDEVersionNumberStr()}};
  if (exitCode) result["exitCode"] = *exitCode;
  if (options.output.json) std::cout << result.dump() << std::endl;
  if (!ok && !options.output.json)
    std::cerr << "qeldev: " << args.file << ": the compile failed"
              << (exitCode ? " (the compiler's exit status is " + std::to_string(*exitCode) + ")" : std::string()) << "\n";
  return ok ? kSuccess : kFailure;
}

// ---- install and uninstall ----

struct InstallArgs {
  std::vector<std::string> arguments;  // IDE FILE..., or FILE... with --all-ides; IDE... with --manifest
  bool allIdes = false;
  SuiteArgs suite;  // with --manifest
  bool ide64 = false;  // into the 64-bit IDE: built for Win64, registered in its lists
  std::string outputDir, dcpDir;
  MapOptions map;
};

bool supports(TQelBorRADToolInstallation& ide, const std::string& file) {
  const auto personality = isDelphiSource(file) ? qel::TQelBorPersonality::bpDelphi32 : qel::TQelBorPersonality::bpBCBuilder32;
  return ide.GetPersonalities().Contains(personality);
}

// A design-time package is loaded into the IDE's process: the 64-bit IDE takes Win64 ones.
TQelBDSPlatform targetPlatform(const InstallArgs& args) { return args.ide64 ? TQelBDSPlatform::bpWin64 : kWin32; }

bool has64BitIde(TQelBorRADToolInstallation& ide) {
  return dynamic_cast<qel::TQelBDSInstallation*>(&ide) && !ide.GetIde64ExeFileName().empty();
}

// Whether --all-ides does the file in that installation: one that takes it and, for an
// install, has the compiler; with --ide64 one that has a 64-bit IDE.
bool takes(TQelBorRADToolInstallation& ide, const std::string& file, const InstallArgs& args, bool uninstall) {
  if (!supports(ide, file) || (args.ide64 && !has64BitIde(ide))) return false;
  return uninstall || !missingCompiler(ide, file, targetPlatform(args));
}

bool installOne(MachineSession& session, TQelBorRADToolInstallation& ide, const std::string& file,
                const InstallArgs& args, bool uninstall) {
  const TQelBDSPlatform platform = targetPlatform(args);
  const qel::TBuildFolders folders = outputFolders(session, ide, file, args.outputDir, args.dcpDir, platform);
  return uninstall ? qel::UninstallSource(ide, file, folders, platform) : qel::InstallSource(ide, file, folders, platform);
}

// A suite's manifest takes installations only, none of the options of single files.
int installSuite(const GlobalOptions& options, const InstallArgs& args, bool uninstall) {
  if (args.ide64 || !args.outputDir.empty() || !args.dcpDir.empty() || args.map.mapFile || args.map.debugData ||
      args.map.insertDebugData || args.map.deleteMapFile)
    throw CommandError(kBadUsage, "--manifest goes with installations, --all-ides, --platform, --config and -j only");
  SuiteArgs suite = args.suite;
  suite.ides = args.arguments;
  suite.allIdes = args.allIdes;
  if (suite.config.empty()) suite.config = "Release";
  return uninstall ? UninstallSuite(options, suite) : InstallSuite(options, suite);
}

int install(const GlobalOptions& options, const InstallArgs& args, bool uninstall) {
  if (!args.suite.manifest.empty()) return installSuite(options, args, uninstall);
  if (!args.suite.platforms.empty() || !args.suite.config.empty() || args.suite.jobs != 1)
    throw CommandError(kBadUsage, "--platform, --config and -j go with --manifest");
  if (args.arguments.empty()) throw CommandError(kBadUsage, "give the IDE and the files, --all-ides and the files, or --manifest FILE");
  MachineSession session(options);
  std::vector<std::string> given = args.arguments;
  std::vector<TQelBorRADToolInstallation*> targets;
  if (args.allIdes) {
    for (int i = 0; i < session.GetInstallations().GetCount(); ++i) targets.push_back(&session.GetInstallations()[i]);
  } else {
    if (given.size() < 2) throw CommandError(kBadUsage, "give the IDE and at least one file, or --all-ides and the files");
    targets.push_back(&session.FindInstallation(given.front()));
    given.erase(given.begin());
  }
  std::vector<std::string> files;
  for (const std::string& name : given) files.push_back(sourceFile(session, name));
  // Whatever cannot be done is refused before the first file is.
  if (args.ide64)
    for (const std::string& file : files)
      if (!qel::IsDelphiPackage(file)) throw CommandError(kBadUsage, "--ide64 installs Delphi packages into RAD Studio");
  if (args.ide64 && !args.allIdes && !has64BitIde(*targets.front()))
    throw CommandError(kFailure, targets.front()->GetName() + " has no 64-bit IDE");
  if (!args.allIdes && !uninstall)
    for (const std::string& file : files) requireCompiler(*targets.front(), file, targetPlatform(args));

  for (TQelBorRADToolInstallation* ide : targets)
    if (!args.allIdes || std::any_of(files.begin(), files.end(), [&](const std::string& f) { return takes(*ide, f, args, uninstall); }))
      session.RequireNotRunning(*ide);

  const auto show = [&options](const std::string& line) { options.output.PrintLine(line); };
  int failures = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (TQelBorRADToolInstallation* ide : targets) {
      if (args.allIdes && !takes(*ide, files[i], args, uninstall)) continue;
      ide->SetOutputCallback(show);
      args.map.ApplyTo(*ide);
      const bool ok = reported(given[i], [&] { return installOne(session, *ide, files[i], args, uninstall); });
      // Each result is kept as it comes, so a later failure takes nothing back.
      session.Commit();
      if (!ok) ++failures;
      const json result = {{"ok", ok}, {"file", files[i]}, {"ide", ide->GetIDEVersionNumberStr()}};
      if (options.output.json) std::cout << result.dump() << std::endl;
      else std::cout << ide->GetName() << ": " << given[i] << ": " << (ok ? "done" : "failed") << std::endl;
    }
  }
  return failures ? kFailure : kSuccess;
}

void addFolderOptions(CLI::App& command, std::string& outputDir, std::string& dcpDir) {
  command.add_option("--output-dir", outputDir, "where the binary goes (default: the IDE's package output folder)");
  command.add_option("--dcp-dir", dcpDir, "where the compiled package files go (default: the IDE's DCP output folder)");
}

}  // namespace

void AddBuildCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto compileArgs = std::make_shared<CompileArgs>();
  CLI::App* compileCommand = app.add_subcommand("compile", "compile a package or project with an IDE's compiler");
  AddIdeArgument(*compileCommand, compileArgs->ide);
  compileCommand->add_option("FILE", compileArgs->file, "the .dpk, .dpr, .bpk or .bpr")->required();
  compileCommand->add_option("--platform", compileArgs->platform,
                             "the target platform: Win32, or with RAD Studio Win64, OSX32 and from 10.3 on the "
                             "others it builds for (Linux64, Android, ...)");
  compileCommand->add_option("--config", compileArgs->config, "the configuration of a .dproj beside it (Debug, Release)");
  compileCommand->add_option("--define", compileArgs->defines, "a conditional symbol (repeatable)");
  compileCommand->add_flag("--print-command", compileArgs->printCommand, "print the command line instead of running it");
  addFolderOptions(*compileCommand, compileArgs->outputDir, compileArgs->dcpDir);
  compileArgs->map.AddTo(*compileCommand);
  compileCommand->callback([&options, &status, compileArgs] { status = compile(options, *compileArgs); });

  for (const bool uninstall : {false, true}) {
    auto args = std::make_shared<InstallArgs>();
    CLI::App* command = app.add_subcommand(uninstall ? "uninstall" : "install",
                                           uninstall ? "unregister packages and experts and delete their files"
                                                     : "compile packages and experts, register them and add their folders");
    command->add_option("IDE FILE", args->arguments, "the installation, then the sources (with --manifest: the installations)");
    command->add_flag("--all-ides", args->allIdes, "every installation that takes the file (no IDE argument)");
    args->suite.config.clear();  // given only with --manifest; Release then
    AddSuiteOptions(*command, args->suite, !uninstall);
    command->add_flag("--ide64", args->ide64, "into the 64-bit IDE (RAD Studio 12.3 on): built for Win64");
    addFolderOptions(*command, args->outputDir, args->dcpDir);
    if (!uninstall) args->map.AddTo(*command);
    command->callback([&options, &status, args, uninstall] { status = install(options, *args, uninstall); });
  }
}

}  // namespace qeldev
