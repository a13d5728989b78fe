// qeldev list, show, paths, palette, tools and repository: the IDE installations of the
// chosen machine and their configuration.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddIdeCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
