// qeldev reg: list a key, export keys to a .reg file, import a .reg file.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddRegCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
