// qeldev help [COMMAND [VERB]]: the usage of qeldev or of one of its commands, as git and
// cargo give it; it needs no machine.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

// Added last, so that every command it names is already there.
void AddUsageCommand(CLI::App& app, int& status);

}  // namespace qeldev
