#include "tools/qeldev/install_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

#include "qel/compilers/project_sources.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "tools/qeldev/build_options.h"
#include "tools/qeldev/suite_commands.h"

namespace qeldev {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

namespace {

struct InstallArgs {
  std::vector<std::string> arguments;  // IDE FILE..., or FILE... with --all-ides; IDE... with --manifest
  bool allIdes = false;
  SuiteArgs suite;  // with --manifest
  bool ide64 = false;  // into the 64-bit IDE: built for Win64, registered in its lists
  std::string outputDir, dcpDir;
  MapOptions map;
};

bool supports(TQelBorRADToolInstallation& ide, const std::string& file) {
  const auto personality = IsDelphiSource(file) ? qel::TQelBorPersonality::bpDelphi32 : qel::TQelBorPersonality::bpBCBuilder32;
  return ide.GetPersonalities().Contains(personality);
}

// A design-time package is loaded into the IDE's process: the 64-bit IDE takes Win64 ones,
// so --ide64 is --platform Win64.
TQelBDSPlatform targetPlatform(const InstallArgs& args) {
  if (args.ide64) return TQelBDSPlatform::bpWin64;
  return args.suite.platforms.empty() ? TQelBDSPlatform::bpWin32 : PlatformNamed(args.suite.platforms.front());
}

void requireOnePlatform(const InstallArgs& args) {
  if (args.suite.platforms.size() > 1) throw CommandError(kBadUsage, "one --platform for single files (several go with --manifest)");
  if (args.ide64 && !args.suite.platforms.empty() && PlatformNamed(args.suite.platforms.front()) != TQelBDSPlatform::bpWin64)
    throw CommandError(kBadUsage, "--ide64 builds for Win64, not " + args.suite.platforms.front());
}

bool buildsFor(const TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) {
  const std::vector<TQelBDSPlatform> platforms = SupportedPlatforms(ide);
  return std::find(platforms.begin(), platforms.end(), platform) != platforms.end();
}

bool has64BitIde(TQelBorRADToolInstallation& ide) {
  return dynamic_cast<qel::TQelBDSInstallation*>(&ide) && !ide.GetIde64ExeFileName().empty();
}

// Whether --all-ides does the file in that installation: one that takes it and, for an
// install, has the compiler; with --ide64 one that has a 64-bit IDE.
bool takes(TQelBorRADToolInstallation& ide, const std::string& file, const InstallArgs& args, bool uninstall) {
  if (!supports(ide, file) || (args.ide64 && !has64BitIde(ide)) || !buildsFor(ide, targetPlatform(args))) return false;
  return uninstall || !MissingCompiler(ide, file, targetPlatform(args));
}

bool installOne(MachineSession& session, TQelBorRADToolInstallation& ide, const std::string& file,
                const InstallArgs& args, bool uninstall) {
  const TQelBDSPlatform platform = targetPlatform(args);
  const qel::TBuildFolders folders = OutputFolders(session, ide, file, args.outputDir, args.dcpDir, platform);
  return uninstall ? qel::UninstallSource(ide, file, folders, platform)
                   : qel::InstallSource(ide, file, folders, platform, args.suite.config);
}

// A suite's manifest takes installations only, none of the options of single files.
int installSuite(const GlobalOptions& options, const InstallArgs& args, bool uninstall) {
  if (args.ide64 || !args.outputDir.empty() || !args.dcpDir.empty() || args.map.Any())
    throw CommandError(kBadUsage, "--manifest goes with installations, --all-ides, --platform, --config and -j only");
  SuiteArgs suite = args.suite;
  suite.ides = args.arguments;
  suite.allIdes = args.allIdes;
  if (suite.config.empty()) suite.config = "Release";
  return uninstall ? UninstallSuite(options, suite) : InstallSuite(options, suite);
}

// Whatever cannot be done is refused before the first file is; `named` is the installation
// named (none with --all-ides, which does each file where it can be done).
void refuseWhatCannotBeDone(const InstallArgs& args, const std::vector<std::string>& files, TQelBorRADToolInstallation* named,
                            bool uninstall) {
  const TQelBDSPlatform platform = targetPlatform(args);
  if (args.ide64)
    for (const std::string& file : files)
      if (!qel::IsDelphiPackage(file)) throw CommandError(kBadUsage, "--ide64 installs Delphi packages into RAD Studio");
  if (platform != TQelBDSPlatform::bpWin32)
    for (const std::string& file : files)
      if (!IsDelphiSource(file)) throw CommandError(kBadUsage, "only Delphi sources are built for a platform other than Win32");
  if (!named) return;
  TQelBorRADToolInstallation& ide = *named;
  if (args.ide64 && !has64BitIde(ide)) throw CommandError(kFailure, ide.GetName() + " has no 64-bit IDE");
  RequirePlatform(ide, platform);
  if (!uninstall)
    for (const std::string& file : files) RequireCompiler(ide, file, platform);
}

int install(const GlobalOptions& options, const InstallArgs& args, bool uninstall) {
  if (!args.suite.manifest.empty()) return installSuite(options, args, uninstall);
  if (args.suite.jobs != 1) throw CommandError(kBadUsage, "-j goes with --manifest");
  requireOnePlatform(args);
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
  for (const std::string& name : given) files.push_back(SourceFile(session, name));
  // A package is built after the ones it requires; taken out in the reverse order.
  std::vector<std::size_t> order = qel::BuildOrder(session.GetPlatform(), files);
  if (uninstall) std::reverse(order.begin(), order.end());
  refuseWhatCannotBeDone(args, files, args.allIdes ? nullptr : targets.front(), uninstall);
  for (TQelBorRADToolInstallation* ide : targets)
    if (!args.allIdes || std::any_of(files.begin(), files.end(), [&](const std::string& f) { return takes(*ide, f, args, uninstall); }))
      session.RequireNotRunning(*ide);

  const auto show = [&options](const std::string& line) { options.output.PrintLine(line); };
  int failures = 0;
  for (const std::size_t i : order) {
    for (TQelBorRADToolInstallation* ide : targets) {
      if (args.allIdes && !takes(*ide, files[i], args, uninstall)) continue;
      ide->SetOutputCallback(show);
      args.map.ApplyTo(*ide);
      const bool ok = Reported(given[i], [&] { return installOne(session, *ide, files[i], args, uninstall); });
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

}  // namespace

void AddInstallCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  for (const bool uninstall : {false, true}) {
    auto args = std::make_shared<InstallArgs>();
    CLI::App* command = app.add_subcommand(uninstall ? "uninstall" : "install",
                                           uninstall ? "unregister packages and experts and delete their files"
                                                     : "compile packages and experts, register them and add their folders");
    command->add_option("IDE FILE", args->arguments, "the installation, then the sources (with --manifest: the installations)");
    command->add_flag("--all-ides", args->allIdes, "every installation that takes the file (no IDE argument)");
    args->suite.config.clear();  // given only with --manifest; Release then
    AddSuiteOptions(*command, args->suite, !uninstall);
    command->get_option("--platform")
        ->description("the target platform of single files: " + PlatformOptionHelp() +
                      " (with --manifest: run-time packages for this platform only, repeatable)");
    command->get_option("--config")
        ->description("the configuration of a .dproj beside each file (with --manifest: {config} in the manifest, default Release)");
    // The same command line as the install's; the uninstall itself stays one at a time.
    if (uninstall)
      command->add_option("-j,--jobs", args->suite.jobs, "with --manifest: taken as install takes it, but the installations are taken out one after the other")
          ->check(CLI::PositiveNumber);
    command->add_flag("--ide64", args->ide64, "into the 64-bit IDE (RAD Studio 12.3 on): built for Win64");
    AddFolderOptions(*command, args->outputDir, args->dcpDir);
    if (!uninstall) args->map.AddTo(*command);
    command->callback([&options, &status, args, uninstall] { status = install(options, *args, uninstall); });
  }
}

}  // namespace qeldev
