// qeldev list and show: the IDE installations of the chosen machine and what each knows.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddIdeCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
