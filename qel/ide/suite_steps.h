// Carrying out a suite's plan on one installation: building and registering its
// packages, adding its folders, taking them out again, and telling how much of it is
// there. Each step's lines go to the installation's output callback.
#pragma once

#include <string>
#include <vector>

#include "qel/ide/suite_manifest.h"

namespace qel {

class TQelBorRADToolInstallation;

// Adds the folders to each platform's library paths, then builds the packages in order,
// each for its platforms, into the installation's package output folders, its units into
// the platform's first search-path folder (made when it is not there); a design-time
// build is registered in the lists of the IDE of its platform (Win64: the 64-bit IDE).
// Stops at the first build that fails (false). EQelError for a source that cannot be
// read; `built` counts the builds that succeeded, also when one raises.
bool InstallSuitePlan(TQelBorRADToolInstallation& ide, const TSuitePlan& plan, int& built);

// The reverse, from the plan: the packages in reverse order unregistered, their binaries,
// compiled packages and units deleted, the folders taken out of the paths and unit
// folders left empty removed up to `suiteFolder`. Goes on after a step that fails; false
// then.
bool UninstallSuitePlan(TQelBorRADToolInstallation& ide, const TSuitePlan& plan, const std::string& suiteFolder);

// How much of the plan is in place: each build's binary (and registration, for a
// design-time package) and each folder in its path.
struct SuiteState {
  int present = 0;
  int total = 0;
  std::vector<std::string> missing;  // what is not, as a person reads it

  // "installed", "partly installed" or "absent".
  std::string Name() const;
};

SuiteState SuiteStateOf(TQelBorRADToolInstallation& ide, const TSuitePlan& plan);

}  // namespace qel
