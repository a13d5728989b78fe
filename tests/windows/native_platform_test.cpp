// The Win32 backends against the system they run on (Windows itself, or Wine in CI).
#include <windows.h>

#include <gtest/gtest.h>

#include "qel/platform/native.h"
#include "qel/platform/platform.h"
#include "qel/platform/win32/wide.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

// Everything lives below one key of the current user, which needs no administrator rights. All
// values are written before the first is read, so a write that disturbed an earlier one would
// show.
TEST(NativeRegistry, EveryValueTypeRoundTrips) {
  std::unique_ptr<Registry> registry = CreateNativeRegistry();
  const std::string key = "Software\\QelDevToolsTest\\Types";
  // A run that broke off may have left this tree behind, and its names would upset the counts
  // below. The result is ignored because the key is normally absent.
  registry->DeleteKeyTree(HKCU, "Software\\QelDevToolsTest");
  // The Str text is split after \x9F because the following e is a hex digit and would be taken
  // into the escape. Bin passes its length, 3, since its first byte is zero. The empty name stands
  // for the key's default value.
  const std::vector<std::pair<std::string, TRegValue>> values = {
      {"Str", TRegValue::String("C:\\Program Files\\Gr\xC3\xBC\xC3\x9F" "e")},
      {"Exp", TRegValue::String("%PATH%;x", TRegValueType::rvExpandString)},
      {"Multi", TRegValue::MultiString({"a", "b c"})},
      {"Dw", TRegValue::Dword(0x12345678)},
      {"Qw", TRegValue::Qword(0x1122334455667788ULL)},
      {"Bin", TRegValue::Binary(std::string("\0\x01\xff", 3))},
      {"", TRegValue::String("default")},
  };
  for (const auto& [name, value] : values) registry->WriteValue(HKCU, key, name, value);
  for (const auto& [name, value] : values) EXPECT_EQ(registry->ReadValue(HKCU, key, name), value) << name;
  // The default value counts as a name too, so seven are expected.
  EXPECT_EQ(registry->GetValueNames(HKCU, key).size(), values.size());
  // B is created before a, yet a must come first: the names are sorted without regard to case,
  // where byte order would put B (0x42) before a (0x61).
  registry->CreateKey(HKCU, key + "\\B");
  registry->CreateKey(HKCU, key + "\\a");
  EXPECT_EQ(registry->GetKeyNames(HKCU, key), (std::vector<std::string>{"a", "B"}));
  EXPECT_TRUE(registry->DeleteValue(HKCU, key, "Dw"));
  EXPECT_FALSE(registry->ReadValue(HKCU, key, "Dw").has_value());
  EXPECT_TRUE(registry->DeleteKeyTree(HKCU, "Software\\QelDevToolsTest"));
  EXPECT_FALSE(registry->KeyExists(HKCU, key));
  // Deleting a tree that is already gone reports false and does not throw.
  EXPECT_FALSE(registry->DeleteKeyTree(HKCU, "Software\\QelDevToolsTest"));
}

TEST(NativeRegistry, LocalMachineIsThe32BitView) {
  std::unique_ptr<Registry> registry = CreateNativeRegistry();
  RegWriteString(*registry, HKLM, "Software\\QelDevToolsTest32", "Where", "32-bit view");
  // In the 64-bit view, what a 32-bit program writes below Software lies below Wow6432Node.
  HKEY key = nullptr;
  // The key is opened through Win32 itself, so the backend is not checked against its own idea of
  // the view. KEY_WOW64_64KEY keeps a 32-bit test program from being redirected.
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\QelDevToolsTest32", 0,
                                    KEY_READ | KEY_WOW64_64KEY, &key);
  EXPECT_EQ(opened, ERROR_SUCCESS);
  if (key) RegCloseKey(key);
  EXPECT_TRUE(registry->DeleteKeyTree(HKLM, "Software\\QelDevToolsTest32"));
}

TEST(NativeMachine, EnvironmentFoldersAndFiles) {
  std::unique_ptr<Machine> machine = CreateNativeMachine();
  TStringList variables;
  GetEnvironmentVars(machine->GetEnvironment(), variables);
  EXPECT_FALSE(variables.GetValue("PATH").empty());
  EXPECT_EQ(machine->GetEnvironment().GetUILanguageAbbreviation().size(), 3u);
  EXPECT_FALSE(GetAppdataFolder(machine->GetShellFolders()).empty());
  EXPECT_FALSE(GetSpecialFolderLocation(machine->GetShellFolders(), TSpecialFolder::sfProgramFiles).empty());

  testing::TempFolder folder;
  FileSystem& files = machine->GetFileSystem();
  const std::string cfg = folder.File("Pkg.cfg");
  files.WriteFile(cfg, "-B");
  EXPECT_TRUE(files.FileExists(cfg));
  // With true the file moves to its backup name instead of being copied, as the next two checks
  // show.
  EXPECT_TRUE(files.FileBackup(cfg, true));
  EXPECT_FALSE(files.FileExists(cfg));
  EXPECT_TRUE(files.FileExists(FileSystem::GetBackupFileName(cfg)));
  EXPECT_TRUE(files.FileSetAttr(FileSystem::GetBackupFileName(cfg), faReadOnly));
  EXPECT_EQ(*files.FileGetAttr(FileSystem::GetBackupFileName(cfg)) & faReadOnly, faReadOnly);
  // This replaces the read-only flag before the time is set, since Windows does not open a
  // read-only file for writing.
  EXPECT_TRUE(files.FileSetAttr(FileSystem::GetBackupFileName(cfg), faArchive));
  // A whole second converts to a Windows file time and back without rounding, so the times can be
  // compared exactly.
  const TFileTime when = std::chrono::system_clock::from_time_t(1000000000);
  EXPECT_TRUE(files.SetFileLastWrite(FileSystem::GetBackupFileName(cfg), when));
  EXPECT_EQ(files.GetFileLastWrite(FileSystem::GetBackupFileName(cfg)), when);
  EXPECT_FALSE(files.PathGetShortName(folder.File("")).empty());
}

}  // namespace
}  // namespace qel
