// A machine for the command-line tool tests: the IDE test machine with the test child
// program installed under a tool's name as a stand-in that shows its current folder, its
// arguments and its response files, and exits with a chosen code (writing, on exit 0, the
// outputs a compiler's command line names; see tests/support/child_main.cpp). A second platform over
// the same machine gives 8.3 names ("Program Files" is "PROGRA~1") and a compiler whose
// string table holds a given help line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "qel/core/text.h"
#include "qel/platform/forwarding.h"
#include "qel/platform/module_resources.h"
#include "tests/support/ide_fixtures.h"

namespace qel::testing {

class ShortNameFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::string PathGetShortName(std::string_view path) override {
    std::string shortName(path);
    StrReplace(shortName, "Program Files", "PROGRA~1", {TReplaceFlag::rfReplaceAll});
    return shortName;
  }
};

// Every module has one string block holding the given strings.
class FakeModuleResources final : public ModuleResources {
 public:
  std::vector<std::string> strings;
  std::unique_ptr<ResourceModule> OpenModule(std::string_view) override {
    class Module final : public ResourceModule {
     public:
      explicit Module(std::vector<std::string> strings) : strings_(std::move(strings)) {}
      std::vector<int> GetStringBlockIds() override { return {7, 8}; }
      std::vector<std::string> LoadStringBlock(int blockId) override {
        return blockId == 8 ? strings_ : std::vector<std::string>(16);
      }
      std::optional<TFileVersion> GetFileVersion() override { return std::nullopt; }

     private:
      std::vector<std::string> strings_;
    };
    return std::make_unique<Module>(strings);
  }
};

class ToolMachine : public IdeMachine {
 public:
  static constexpr const char* kBin = "C:\\Program Files\\Borland\\Bin\\";

  ToolMachine()
      : shortNames(machine->GetFileSystem()),
        layered(machine->GetRegistry(), shortNames, machine->GetProcesses(), machine->GetEnvironment(),
                machine->GetShellFolders(), resources, machine->GetHelp2Services()) {}

  // The child program as `exeName` in `folder` (ending in a backslash), exiting with `exitCode`.
  void InstallStandIn(const std::string& exeName, int exitCode = 0, const std::string& folder = kBin) {
    MakeFolder(folder);
    const std::filesystem::path target = HostPath(Host(folder + exeName));
    std::filesystem::copy_file(HostPath(QEL_TEST_CHILD), target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    WriteFile(folder + "exitcode", std::to_string(exitCode));
    WriteFile(folder + "drive-c", Host("C:\\"));
  }
  std::string Host(const std::string& windowsPath) { return *machine->GetFileSystem().HostPathOf(windowsPath); }
  bool Exists(const std::string& windowsPath) { return machine->GetFileSystem().FileExists(windowsPath); }

  ShortNameFileSystem shortNames;
  FakeModuleResources resources;
  Platform layered;
};

// The lines of a run without the carriage returns of Windows programs.
inline std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace qel::testing
