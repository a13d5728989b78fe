// qeldev install, uninstall and list with --manifest: a component suite into the
// installations that fit, side by side, each installation its own journal entry.
#pragma once

#include <string>
#include <vector>

#include "tools/qeldev/command.h"

namespace qeldev {

struct SuiteArgs {
  std::string manifest;               // the manifest file as given
  std::vector<std::string> ides;      // the installations; none with --all-ides
  bool allIdes = false;               // every installation of a release the suite supports
  std::vector<std::string> platforms;  // none: every platform a package lists
  std::string config = "Release";
  int jobs = 1;  // installations done at the same time
};

// --manifest, --platform and --config; with `jobs`, -j too.
void AddSuiteOptions(CLI::App& command, SuiteArgs& args, bool jobs);

int InstallSuite(const GlobalOptions& options, const SuiteArgs& args);
int UninstallSuite(const GlobalOptions& options, const SuiteArgs& args);
int ListSuite(const GlobalOptions& options, const SuiteArgs& args);

}  // namespace qeldev
