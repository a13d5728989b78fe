// Layers over the platform's services: a layer that forwards to the backend, and changes
// only what it is for, leaves everything else working, down to running programs and
// finding the IDE installations.
#include "qel/platform/forwarding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/platform/native.h"
#include "qel/platform/recording_processes.h"
#include "qel/platform/registry_tree.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::IdeMachine;

// A layer of the kind a preview builds on: writes are held back, everything else passes.
class HoldingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  void WriteFile(std::string_view path, std::string_view bytes) override { held.emplace_back(path, bytes); }
  bool FileExists(std::string_view path) override {
    return !SameText(ExtractFileName(path), hidden) && ForwardingFileSystem::FileExists(path);
  }
  std::vector<std::pair<std::string, std::string>> held;
  std::string hidden;  // a file name the layer reports as absent
};

// A view that keeps its keys below another key of the inner registry.
class SubtreeRegistry final : public ForwardingRegistry {
 public:
  using ForwardingRegistry::ForwardingRegistry;

 protected:
  std::string MapKey(TRootKey, std::string_view key) const override { return "Software\\Sandbox\\" + NormalizeKeyPath(key); }
};

// The platform of a machine with its file system replaced by a layer over it.
struct LayeredPlatform {
  explicit LayeredPlatform(Machine& machine)
      : files(machine.GetFileSystem()),
        processes(CreateMappedProcesses(files, std::string())),
        platform(machine.GetRegistry(), files, *processes, machine.GetEnvironment(), machine.GetShellFolders(),
                 machine.GetModuleResources(), machine.GetHelp2Services()) {}
  HoldingFileSystem files;
  std::unique_ptr<Processes> processes;
  Platform platform;
};

TEST(ForwardingRegistry, TheHookMapsEveryOperation) {
  MemoryRegistry inner;
  SubtreeRegistry view(inner);
  RegWriteString(view, HKCU, "Borland\\Delphi", "RootDir", "C:\\D7");
  EXPECT_EQ(RegReadString(inner, HKCU, "Software\\Sandbox\\Borland\\Delphi", "RootDir"), "C:\\D7");
  EXPECT_EQ(view.GetKeyNames(HKCU, ""), std::vector<std::string>{"Borland"});
  EXPECT_EQ(view.GetValueNames(HKCU, "Borland\\Delphi"), std::vector<std::string>{"RootDir"});
  EXPECT_TRUE(view.DeleteValue(HKCU, "Borland\\Delphi", "RootDir"));
  EXPECT_TRUE(view.DeleteKeyTree(HKCU, "Borland"));
  EXPECT_TRUE(inner.KeyExists(HKCU, "Software\\Sandbox"));
  EXPECT_FALSE(inner.KeyExists(HKCU, "Software\\Sandbox\\Borland"));
}

TEST(ForwardingFileSystem, DiscoverySeesTheLayer) {
  IdeMachine ide;
  ide.RegisterDelphi("7.0", "Enterprise");
  LayeredPlatform layered(*ide.machine);
  EXPECT_EQ(TQelBorRADToolInstallations(layered.platform).GetCount(), 1);
  // Without its executable, as the layer reports it, the installation is dropped.
  layered.files.hidden = "delphi32.exe";
  EXPECT_EQ(TQelBorRADToolInstallations(layered.platform).GetCount(), 0);
  // A held-back write reaches no file, and reads still come from the backend.
  layered.files.WriteFile("C:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.exe", "changed");
  EXPECT_EQ(layered.files.ReadFile("C:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.exe"), "MZ");
  EXPECT_EQ(layered.files.held.size(), 1u);
}

// The backend's reason for a program that cannot start reaches the caller through the layers
// that run programs; a layer that runs nothing starts its answer without one.
TEST(ForwardingProcesses, TheReasonAProgramCannotStartPassesThrough) {
  IdeMachine ide;
  Processes& backend = ide.machine->GetProcesses();
  FileSystem& files = ide.machine->GetFileSystem();
  const std::string commandLine = "\"C:\\no\\such\\dcc32.exe\" -B";
  TQelExecuteCmdProcessOptions direct(commandLine);
  ASSERT_FALSE(backend.ExecuteCmdProcess(direct));
  ASSERT_NE(direct.StartError, "");
  ForwardingProcesses forwarding(backend);
  WatchedProcesses watched(backend, files, nullptr, nullptr);
  for (Processes* layer : std::initializer_list<Processes*>{&forwarding, &watched}) {
    TQelExecuteCmdProcessOptions options(commandLine);
    EXPECT_FALSE(layer->ExecuteCmdProcess(options));
    EXPECT_EQ(options.StartError, direct.StartError);
  }
  CommandShowingProcesses showing(backend, files, [](const std::string&) {});
  EXPECT_TRUE(showing.ExecuteCmdProcess(direct));
  EXPECT_EQ(direct.StartError, "");
}

#ifndef _WIN32
TEST(ForwardingFileSystem, ProcessesRunThroughTheLayer) {
  IdeMachine ide;
  LayeredPlatform layered(*ide.machine);
  // The program named by its drive path, which only the file system under the layer maps.
  const std::string child = "Z:" + StrReplaceChar(QEL_TEST_CHILD, '/', '\\');
  TQelExecuteCmdProcessOptions options(QuoteWindowsArgument(child) + " exit 4");
  ASSERT_TRUE(layered.platform.GetProcesses().ExecuteCmdProcess(options));
  EXPECT_EQ(options.ExitCode, 4u);
  // Running programs are named by their Windows paths, through the layer too.
  const auto running = layered.platform.GetProcesses().RunningProcessesList();
  ASSERT_TRUE(running.has_value());
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string windowsSelf = "Z:" + StrReplaceChar(HostPathText(self), '/', '\\');
  EXPECT_NE(std::find(running->begin(), running->end(), windowsSelf), running->end()) << windowsSelf;
}
#endif

}  // namespace
}  // namespace qel
