// qeldev packages and experts: the design-time packages and experts an IDE loads, listed
// with their state, and registered, removed, disabled and enabled by hand.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddPackageCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
