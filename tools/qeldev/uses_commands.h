// qeldev uses: list and edit the uses clauses of a Pascal program, library or unit.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddUsesCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
