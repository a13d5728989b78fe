#include "tools/qeldev/build_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/resources/ide.h"
#include "tools/qeldev/build_options.h"

namespace qeldev {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

namespace {

constexpr TQelBDSPlatform kWin32 = TQelBDSPlatform::bpWin32;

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
    if (show) show(qel::CompilationResultLine(built, &dcc));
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
  const std::string file = SourceFile(session, args.file);
  if (!args.defines.empty() && !IsDelphiSource(file)) throw CommandError(kBadUsage, "--define works with Delphi sources");
  auto* bds = dynamic_cast<qel::TQelBDSInstallation*>(&ide);
  if (platform != kWin32 && (!bds || !IsDelphiSource(file)))
    throw CommandError(kBadUsage, "only Delphi sources of a BDS or RAD Studio installation are built for " + args.platform);
  RequireCompiler(ide, file, platform);
  const qel::TBuildFolders folders = OutputFolders(session, ide, file, args.outputDir, args.dcpDir, platform);
  if (!args.printCommand) ide.SetOutputCallback(show);
  args.map.ApplyTo(ide);
  std::string defines;
  for (const std::string& define : args.defines) defines += (defines.empty() ? "-D" : ";") + define;

  std::optional<std::uint32_t> exitCode;
  const bool ok = Reported(args.file, [&] {
    if (!IsDelphiSource(file)) return IsPackageSource(file) ? ide.CompilePackage(file, folders.Binary, folders.Dcp)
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

}  // namespace

void AddBuildCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto compileArgs = std::make_shared<CompileArgs>();
  CLI::App* compileCommand = app.add_subcommand("compile", "compile a package or project with an IDE's compiler");
  AddIdeArgument(*compileCommand, compileArgs->ide);
  compileCommand->add_option("FILE", compileArgs->file, "the .dpk, .dpr, .bpk or .bpr")->required();
  compileCommand->add_option("--platform", compileArgs->platform, "the target platform: " + PlatformOptionHelp());
  compileCommand->add_option("--config", compileArgs->config, "the configuration of a .dproj beside it (Debug, Release)");
  compileCommand->add_option("--define", compileArgs->defines, "a conditional symbol (repeatable)");
  compileCommand->add_flag("--print-command", compileArgs->printCommand, "print the command line instead of running it");
  AddFolderOptions(*compileCommand, compileArgs->outputDir, compileArgs->dcpDir);
  compileArgs->map.AddTo(*compileCommand);
  compileCommand->callback([&options, &status, compileArgs] { status = compile(options, *compileArgs); });
}

}  // namespace qeldev
