// qeldev project: what a package or project file says about itself (kind, description,
// library suffix, run-time and design-time flags, required packages, contained units and
// the binary a build produces), for Delphi and C++Builder sources and MSBuild projects.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddProjectCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
