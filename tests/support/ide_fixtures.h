// A machine for the IDE tests: memory registry, drive C: in a temporary folder, and
// helpers that register stand-alone IDE versions the way their installers do.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "qel/platform/platform.h"
#include "tests/support/test_support.h"

namespace qel::testing {

inline constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
inline constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

class IdeMachine {
 public:
  IdeMachine() {
    std::filesystem::create_directories(folder.Path() / "c");
    machine = CreateMemoryMachine({{'C', HostPathText(folder.Path() / "c")}, {'Z', "/"}});
  }

  Platform& GetPlatform() { return *machine; }
  Registry& GetRegistry() { return machine->GetRegistry(); }

  // A file on drive C: (its folders are created).
  void WriteFile(const std::string& windowsPath, const std::string& content = "MZ") {
    FileSystem& files = machine->GetFileSystem();
    files.ForceDirectories(windowsPath.substr(0, windowsPath.rfind('\\')));
    files.WriteFile(windowsPath, content);
  }
  void MakeFolder(const std::string& windowsPath) { machine->GetFileSystem().ForceDirectories(windowsPath); }

  // Registers a stand-alone version under `root` ("\SOFTWARE\Borland\Delphi") the way the
  // installers do: RootDir, App, Version and Edition in the machine key, the executable on
  // drive C: unless `withExe` is false.
  std::string Register(const std::string& root, const std::string& version, const std::string& rootDir,
                       const std::string& exeName, const std::string& edition, bool withExe = true) {
    const std::string key = root + "\\" + version;
    RegWriteString(GetRegistry(), HKLM, key, "RootDir", rootDir + "\\");
    RegWriteString(GetRegistry(), HKLM, key, "App", rootDir + "\\Bin\\" + exeName);
    RegWriteString(GetRegistry(), HKLM, key, "Version", edition);
    if (withExe) WriteFile(rootDir + "\\Bin\\" + exeName);
    return key;
  }
  std::string RegisterDelphi(const std::string& version, const std::string& edition = "CSS", bool withExe = true) {
    return Register("\\SOFTWARE\\Borland\\Delphi", version, "C:\\Program Files\\Borland\\Delphi" + version.substr(0, version.find('.')),
                    "delphi32.exe", edition, withExe);
  }
  std::string RegisterBCB(const std::string& version, const std::string& edition = "PRO", bool withExe = true) {
    return Register("\\SOFTWARE\\Borland\\C++Builder", version, "C:\\Program Files\\Borland\\CBuilder" + version.substr(0, version.find('.')),
                    "bcb.exe", edition, withExe);
  }

  TempFolder folder;
  std::unique_ptr<Machine> machine;
};

}  // namespace qel::testing
