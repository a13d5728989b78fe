#include "tools/qeldev/command.h"

#include <CLI/CLI.hpp>

namespace qeldev {

void GlobalOptions::AddTo(CLI::App& app) {
  machine.AddTo(app);
  output.AddTo(app);
}

std::pair<std::string, std::string> SplitNameValue(const std::string& text, const std::string& option) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw CommandError(kBadUsage, option + " takes NAME=VALUE, not \"" + text + "\"");
  return {text.substr(0, equals), text.substr(equals + 1)};
}

CLI::App* AddVerb(CLI::App& command, const std::string& name, const std::string& description) {
  command.require_subcommand(0, 1);
  CLI::App* verb = command.add_subcommand(name, description);
  verb->fallthrough();
  verb->footer("The options of " + command.get_name() + " and the global options may stand after " + name +
               " too (see qeldev " + command.get_name() + " --help).");
  return verb;
}

std::string ChosenVerb(const CLI::App& command, const std::string& byDefault) {
  const std::vector<CLI::App*> chosen = command.get_subcommands();
  return chosen.empty() ? byDefault : chosen.front()->get_name();
}

}  // namespace qeldev
