// qeldev paths: the library, browsing and debug paths and the output folders of an
// installation, shown and changed.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddPathCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
