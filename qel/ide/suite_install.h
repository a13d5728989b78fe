// A component suite installed into, or taken out of, several installations side by side:
// each installation in a change track of its own, so that each is journaled, committed
// when its work succeeds and rolled back when it fails, whatever the others do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qel/changes/machine_changes.h"
#include "qel/ide/suite_manifest.h"

namespace qel {

// An installation a suite's run works on, and the suite's plan for it.
struct TSuiteTarget {
  int Index = 0;  // in the installations as discovery lists them
  std::string Code, Name;
  std::optional<TSuitePlan> Plan;  // none: the suite does not support the release
};

// What one installation's work came to.
struct TSuiteOutcome {
  std::string Code, Name;
  bool Ok = true;
  bool RolledBack = false;
  int Built = 0, Warnings = 0, Errors = 0;  // builds that succeeded; the compilers' messages
  double Seconds = 0;
};

// What a run is told and tells as it goes.
struct TSuiteRun {
  std::string ManifestPath;  // the manifest's machine path, as the journal names the suite
  int Jobs = 1;              // installations worked on at the same time
  // A line of one installation's work (by its code): its steps, its compilers' output.
  // Called one at a time, from the thread doing that work.
  std::function<void(const std::string& code, const std::string& line)> Line;
  // In a dry run, what the installation's work would change; without it, Line tells it.
  std::function<void(const std::string& code, const TChangeSet& changes)> DryRunChanges;
};

// Installs the plan of each target (all must have one), `Jobs` at a time. Folders that
// hold several installations' folders are made first and held by each one's journal entry.
std::vector<TSuiteOutcome> InstallSuite(MachineChanges& changes, const std::vector<TSuiteTarget>& targets,
                                        const TSuiteRun& run);

// Takes the suite out of each target, newest install first: by taking back its journal
// entry when that is exact and nothing changed since, else by the plan (then also the
// keys its installs made that are left empty); folders its entries made go when empty.
std::vector<TSuiteOutcome> UninstallSuite(MachineChanges& changes, std::vector<TSuiteTarget> targets, const TSuiteRun& run);

// Folders that hold the unit folders of several targets (the suite's Lib) and are not there
// yet, parents first.
std::vector<std::string> SharedSuiteFolders(FileSystem& files, const std::vector<TSuiteTarget>& targets);

}  // namespace qel
