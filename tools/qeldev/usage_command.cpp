#include "tools/qeldev/usage_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace qeldev {

namespace {

// The usage of the command (and verb) the words name, each found among the subcommands of
// the one before; its usage line names the commands before it ("qeldev paths add").
std::string usageOf(const CLI::App& app, const std::vector<std::string>& words) {
  const CLI::App* command = &app;
  std::string before;
  for (const std::string& word : words) {
    const CLI::App* next = nullptr;
    try {
      next = command->get_subcommand(word);
    } catch (const CLI::OptionNotFound&) {
    }
    if (!next)
      throw CommandError(kBadUsage, "no command " + word + " in " + (before.empty() ? "qeldev" : before + " " + command->get_name()) +
                                        " (qeldev --help lists them)");
    before += (before.empty() ? "" : " ") + command->get_name();
    command = next;
  }
  // Through the formatter: App::help would give the usage of the command chosen, help itself.
  const std::string name = before.empty() ? command->get_name() : before + " " + command->get_name();
  return command->get_formatter()->make_help(command, name, CLI::AppFormatMode::Normal);
}

}  // namespace

void AddUsageCommand(CLI::App& app, int& status) {
  auto words = std::make_shared<std::vector<std::string>>();
  CLI::App* command = app.add_subcommand("help", "the usage of qeldev, or of a command: qeldev help install");
  command->add_option("COMMAND", *words, "the command, and its verb (qeldev help paths add)");
  command->callback([&app, &status, words] {
    std::cout << usageOf(app, *words);
    status = kSuccess;
  });
}

}  // namespace qeldev
