// qeldev install and uninstall: packages and experts built, registered and their folders
// added, or taken out again; a component suite from its manifest.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddInstallCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
