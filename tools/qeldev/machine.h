// The global options that choose the machine qeldev works on, and the exit statuses of
// the tool.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qel/platform/platform.h"

namespace qeldev {

enum ExitStatus { kSuccess = 0, kFailure = 1, kBadUsage = 2, kEnvironment = 3 };

// An error the tool reports as one line with its exit status.
class CommandError : public std::runtime_error {
 public:
  CommandError(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

// NAME=VALUE from an option; CommandError kBadUsage, naming the option, for anything else.
std::pair<std::string, std::string> SplitNameValue(const std::string& text, const std::string& option);

struct MachineOptions {
  std::string winePrefix;
  std::string registryFile;
  std::vector<std::string> drives;  // "X=DIR"
  bool native = false;
  bool json = false;
  bool demo = false;
  bool demoReset = false;

  void AddTo(CLI::App& app);
  // The machine the options name; on Linux without any, the default Wine prefix. Raises
  // CommandError with kEnvironment when there is none, kBadUsage for malformed options.
  std::unique_ptr<qel::Machine> Open() const;

 private:
  std::unique_ptr<qel::Machine> openDemo() const;
};

}  // namespace qeldev
