// qeldev reg: list a key, export keys to a .reg file, import a .reg file.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/qeldev/machine.h"

namespace qeldev {

void AddRegCommands(CLI::App& app, const MachineOptions& machine, int& status);

}  // namespace qeldev
