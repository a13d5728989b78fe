// qeldev msbuild eval and set: evaluate an MSBuild project for a platform and
// configuration, and change one property keeping every other byte of the file.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/qeldev/machine.h"

namespace qeldev {

void AddMsBuildCommands(CLI::App& app, const MachineOptions& machine, int& status);

}  // namespace qeldev
