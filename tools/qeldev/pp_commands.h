// qeldev pp: runs the directive preprocessor over a Pascal source.
#pragma once

#include <CLI/CLI.hpp>

namespace qeldev {

void AddPpCommands(CLI::App& app, int& status);

}  // namespace qeldev
