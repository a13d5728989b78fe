// qeldev expr: evaluates expressions directly or through the compiled virtual machine.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddExprCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
