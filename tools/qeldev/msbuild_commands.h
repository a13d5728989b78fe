// qeldev msbuild eval and set: evaluate an MSBuild project for a platform and
// configuration, and change one property keeping every other byte of the file.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddMsBuildCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
