// qeldev uses: list and edit the uses clauses of a Pascal program, library or unit.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/qeldev/machine.h"

namespace qeldev {

void AddUsesCommands(CLI::App& app, const MachineOptions& machine, int& status);

}  // namespace qeldev
