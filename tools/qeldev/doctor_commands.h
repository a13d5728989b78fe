// qeldev doctor: checks the configuration of each installation (or one) and prints what it
// found, each finding with its severity and fix; with --fix it applies the safe fixes.
#pragma once

#include "tools/qeldev/command.h"

namespace qeldev {

void AddDoctorCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
