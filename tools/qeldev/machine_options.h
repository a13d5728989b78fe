// The options that choose the machine a command works on (a Wine prefix, a .reg file
// with its drives, the native machine, the sample machine), and opening it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qel/platform/platform.h"

namespace CLI {
class App;
}

namespace qeldev {

struct MachineOptions {
  std::string winePrefix;
  std::string registryFile;
  std::vector<std::string> drives;  // "X=DIR"
  bool native = false;
  bool demo = false;
  bool demoReset = false;

  void AddTo(CLI::App& app);
  // The host file that holds the registry of the machine the options name (the .reg
  // file; system.reg of a Wine prefix), or nothing.
  std::string RegistrySource() const;
  // Whether any option names a machine.
  bool Chosen() const;
  // The machine the options name; on Linux without any, the default Wine prefix. Raises
  // CommandError with kEnvironment when there is none, kBadUsage for malformed options.
  // What reading it passed by (lines of a .reg file skipped) goes to `note`.
  std::unique_ptr<qel::Machine> Open(const std::function<void(const std::string&)>& note) const;
  // Where the change journal of the machine lives: inside a Wine prefix, beside a .reg
  // file, in the user's application data for the native machine and the host's own files.
  std::filesystem::path JournalFolder(bool chosenMachine) const;

 private:
  std::unique_ptr<qel::Machine> openDemo(const std::function<void(const std::string&)>& note) const;
  std::string chosenWinePrefix() const;
};

}  // namespace qeldev
