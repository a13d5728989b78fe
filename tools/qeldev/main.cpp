// qeldev: the command-line tool over the QelDevTools library. Errors go to standard error
// as one line "qeldev: ..."; exit status 0 success, 1 failure, 2 bad usage or bad input,
// 3 an environment problem (no machine to work on, a Wine prefix in use).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <iostream>

#include "qel/platform/native.h"
#include "qel/platform/registry.h"
#include "tools/qeldev/build_commands.h"
#include "tools/qeldev/config_commands.h"
#include "tools/qeldev/doctor_commands.h"
#include "tools/qeldev/expr_commands.h"
#include "tools/qeldev/gen_commands.h"
#include "tools/qeldev/help_commands.h"
#include "tools/qeldev/ide_commands.h"
#include "tools/qeldev/install_commands.h"
#include "tools/qeldev/journal_commands.h"
#include "tools/qeldev/msbuild_commands.h"
#include "tools/qeldev/package_commands.h"
#include "tools/qeldev/path_commands.h"
#include "tools/qeldev/pp_commands.h"
#include "tools/qeldev/project_commands.h"
#include "tools/qeldev/reg_commands.h"
#include "tools/qeldev/usage_command.h"
#include "tools/qeldev/uses_commands.h"
#include "tools/qeldev/version.h"

namespace qeldev {
namespace {

// Every command and what it needs of the machine, as git's commands[]: the one place that
// says which commands work without an IDE machine. A command missing here is a mistake of
// ours, refused before anything is parsed.
struct CommandNeed {
  const char* name;
  MachineNeed need;
};

constexpr CommandNeed kCommands[] = {
    {"compile", MachineNeed::kChosen},
    {"install", MachineNeed::kChosen},
    {"uninstall", MachineNeed::kChosen},
    {"doctor", MachineNeed::kChosen},
    {"expr", MachineNeed::kNone},
    {"gen", MachineNeed::kHost},
    {"help", MachineNeed::kNone},
    {"helpfiles", MachineNeed::kChosen},
    {"list", MachineNeed::kChosen},
    {"show", MachineNeed::kChosen},
    {"paths", MachineNeed::kChosen},
    {"palette", MachineNeed::kChosen},
    {"tools", MachineNeed::kChosen},
    {"repository", MachineNeed::kChosen},
    {"history", MachineNeed::kChosenOrHost},
    {"undo", MachineNeed::kChosenOrHost},
    {"msbuild", MachineNeed::kChosenOrHost},
    {"packages", MachineNeed::kChosen},
    {"experts", MachineNeed::kChosen},
    {"pp", MachineNeed::kHost},
    {"project", MachineNeed::kChosenOrHost},
    {"reg", MachineNeed::kChosen},
    {"uses", MachineNeed::kChosenOrHost},
};

// Each command, once chosen on the command line, tells the options what it needs.
void applyCommandNeeds(CLI::App& app, GlobalOptions& options) {
  for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    const auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const CommandNeed& c) { return command->get_name() == c.name; });
    if (entry == std::end(kCommands)) throw std::logic_error("the command " + command->get_name() + " is not in the table of commands");
    command->preparse_callback([&options, need = entry->need](std::size_t) { options.need = need; });
  }
}

int fail(int status, const std::string& message) {
  std::cerr << "qeldev: " << message << "\n";
  return status;
}

int run(int argc, char** argv) {
  CLI::App app{"Developer tools for the Delphi and C++Builder IDEs", "qeldev"};
  app.set_version_flag("--version", std::string("qeldev ") + QELDEV_VERSION);
  app.require_subcommand(0, 1);
  // The global options may stand after the command too ("qeldev reg list KEY --json").
  app.fallthrough();
  GlobalOptions options;
  options.AddTo(app);
  options.changes.commandLine = "qeldev";
  for (int i = 1; i < argc; ++i) options.changes.commandLine += " " + QuoteForShell(argv[i]);
  int status = kSuccess;
  AddBuildCommands(app, options, status);
  AddConfigCommands(app, options, status);
  AddDoctorCommands(app, options, status);
  AddExprCommands(app, options, status);
  AddGenCommands(app, options, status);
  AddHelpCommands(app, options, status);
  AddIdeCommands(app, options, status);
  AddInstallCommands(app, options, status);
  AddJournalCommands(app, options, status);
  AddMsBuildCommands(app, options, status);
  AddPackageCommands(app, options, status);
  AddPathCommands(app, options, status);
  AddPpCommands(app, options, status);
  AddProjectCommands(app, options, status);
  AddRegCommands(app, options, status);
  AddUsesCommands(app, options, status);
  AddUsageCommand(app, status);
  applyCommandNeeds(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ExtrasError&) {
    return fail(kBadUsage, UnexpectedArgumentsMessage(app));
  } catch (const CLI::ParseError& e) {
    return fail(kBadUsage, e.what() + NearestNameHint(app));
  }
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
    return kBadUsage;
  }
  return status;
}

}  // namespace
}  // namespace qeldev

int main(int argc, char** argv) {
  using namespace qeldev;
  try {
    return run(argc, argv);
  } catch (const CommandError& e) {
    return fail(e.Status(), e.what());
  } catch (const qel::EQelPlatformUnavailable& e) {
    return fail(kEnvironment, e.what());
  } catch (const qel::EQelRegistryBusy& e) {
    return fail(kEnvironment, e.what());
  } catch (const qel::EQelRegistryError& e) {
    // A malformed registry file of the machine itself is bad input.
    return fail(kBadUsage, e.what());
  } catch (const std::exception& e) {
    return fail(kFailure, e.what());
  }
}
