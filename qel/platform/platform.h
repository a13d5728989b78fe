// Platform: everything the library asks of Windows, as one bundle of services. Each class
// or function that touches the system takes a Platform&, which every caller passes (there
// is no default), and hands it to the objects it creates; tests build their own machine
// and pass it, and never change Platform::Default().
//
// A machine is a Platform with the services it owns: the native one (Windows), a Wine
// prefix, a .reg file with a drive table, or memory for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qel/platform/environment.h"
#include "qel/platform/file_system.h"
#include "qel/platform/help2.h"
#include "qel/platform/module_resources.h"
#include "qel/platform/processes.h"
#include "qel/platform/registry.h"

namespace qel {

class Platform {
 public:
  Platform(Registry& registry, FileSystem& fileSystem, Processes& processes, Environment& environment,
           ShellFolders& shellFolders, ModuleResources& moduleResources, Help2Services& help2);
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Registry& GetRegistry() const { return registry_; }
  FileSystem& GetFileSystem() const { return fileSystem_; }
  Processes& GetProcesses() const { return processes_; }
  Environment& GetEnvironment() const { return environment_; }
  ShellFolders& GetShellFolders() const { return shellFolders_; }
  ModuleResources& GetModuleResources() const { return moduleResources_; }
  Help2Services& GetHelp2Services() const { return help2_; }

  // A fresh identifier in registry form with braces: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  std::string CreateGuid() const;
  // The system's default sound; a hook that does nothing where there is no sound.
  void Beep() const;
  void SetBeepHook(std::function<void()> hook) { beep_ = std::move(hook); }

  // Why the library passed something by (a registry key that is no installation, an import
  // that is not there): a caller that wants to show it sets a hook; none by default.
  void Note(const std::string& text) const {
    if (note_) note_(text);
  }
  void SetNoteHook(std::function<void(const std::string&)> hook) { note_ = std::move(hook); }

  // .NET framework folders a caller supplies (version=folder), listed after the ones the
  // machine has; for machines without a framework, where MSBuild evaluation needs one.
  const std::vector<std::pair<std::string, std::string>>& GetSuppliedClrVersions() const { return suppliedClr_; }
  void AddClrVersion(std::string version, std::string folder) { suppliedClr_.emplace_back(std::move(version), std::move(folder)); }

  // The native machine on Windows; elsewhere the Wine prefix $WINEPREFIX, else ~/.wine when
  // it exists; without either, a machine whose registry raises EQelPlatformUnavailable.
  static Platform& Default();

 private:
  Registry& registry_;
  FileSystem& fileSystem_;
  Processes& processes_;
  Environment& environment_;
  ShellFolders& shellFolders_;
  ModuleResources& moduleResources_;
  Help2Services& help2_;
  std::function<void()> beep_;
  std::function<void(const std::string&)> note_;
  std::vector<std::pair<std::string, std::string>> suppliedClr_;
};

// A platform that owns its services.
class Machine : public Platform {
 public:
  struct Services {
    std::unique_ptr<Registry> registry;
    std::unique_ptr<FileSystem> fileSystem;
    std::unique_ptr<Processes> processes;
    std::unique_ptr<Environment> environment;
    std::unique_ptr<ShellFolders> shellFolders;
    std::unique_ptr<ModuleResources> moduleResources;
    std::unique_ptr<Help2Services> help2;
  };
  explicit Machine(Services services);
  // What the machine is, for messages: "native", "Wine prefix DIR", "registry file FILE".
  const std::string& GetDescription() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }

 private:
  Services services_;
  std::string description_;
};

std::unique_ptr<Machine> CreateNativeMachine();
// Raises EQelRegistryError for a malformed registry file.
std::unique_ptr<Machine> CreateWinePrefixMachine(const std::string& prefixDir);
// A .reg file as the registry, with drives mapped as given (Z: is "/" unless given). The
// machine's notes go to `note` (its hook, see Platform::Note), the lines the reader skipped
// the first of them. Its Windows programs run through Wine in `runPrefix` (Wine's default
// prefix when empty), whose drives should be the same.
std::unique_ptr<Machine> CreateRegFileMachine(const std::string& regFile, TDriveTable drives,
                                              std::function<void(const std::string&)> note = nullptr,
                                              const std::string& runPrefix = {});
// Memory for tests: an empty registry and the given drives.
std::unique_ptr<Machine> CreateMemoryMachine(TDriveTable drives);
// The Wine prefix Default() uses: $WINEPREFIX, else ~/.wine when it holds a registry.
std::string DefaultWinePrefix();

}  // namespace qel
