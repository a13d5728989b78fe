// qeldev helpfiles: the help files an IDE announces. The stand-alone IDEs use OpenHelp, whose
// files are listed and edited through the library; a BDS installation uses Help 2, whose
// namespaces are registered and plugged into the IDE's help through the Help 2 manager.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddHelpCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
