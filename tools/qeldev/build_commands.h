// qeldev compile: building a package or project with an installation's own command-line
// tools, every line of progress printed as it comes.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddBuildCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
