// qeldev pp: runs the directive preprocessor over a Pascal source.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddPpCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
