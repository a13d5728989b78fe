// qeldev compile, install and uninstall: building packages and projects with an
// installation's own command-line tools, and putting them into the IDE or taking them out,
// with every line of progress printed as it comes.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddBuildCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
