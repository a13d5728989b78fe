// qeldev history and undo: the change journal of the machine, and taking an entry back.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddJournalCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
