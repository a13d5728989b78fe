// qeldev expr: evaluates expressions directly or through the compiled virtual machine.
#pragma once

#include <CLI/CLI.hpp>

namespace qeldev {

void AddExprCommands(CLI::App& app, int& status);

}  // namespace qeldev
