// qeldev palette, tools and repository: the component palette, the tools menu and the
// object repository of an installation.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddConfigCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
