// qeldev list, show, paths, palette, tools and repository: the IDE installations of the
// chosen machine and their configuration.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/qeldev/machine.h"

namespace qeldev {

void AddIdeCommands(CLI::App& app, const MachineOptions& machine, int& status);

}  // namespace qeldev
