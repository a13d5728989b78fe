// qeldev gen: generates sources from templates: exception dialogs (excdlg) from a template
// and the dialog's options.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddGenCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
