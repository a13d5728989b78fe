/*
 * Tests the Platform operations and the choice of the default machine. Most cases build a memory
 * machine of their own, so hooks and registry values set in one do not reach another. The last two
 * use the shared Platform::Default() and only read from it.
 */
#include "qel/platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <regex>
#include <set>

#include "qel/core/fileio.h"
#include "qel/platform/clr_host.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

TEST(Platform, GuidsAreFreshAndInRegistryForm) {
  const std::unique_ptr<Machine> machine = CreateMemoryMachine({});
  std::set<std::string> seen;
  // The fixed 4 and the [89AB] class check the version and variant bits that CreateGuid forces;
  // the other digits may be anything in upper-case hex.
  const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  for (int i = 0; i < 100; ++i) {
    const std::string guid = machine->CreateGuid();
    EXPECT_TRUE(std::regex_match(guid, form)) << guid;
    seen.insert(guid);
  }
  // The set drops duplicates, so a size of 100 means no identifier came twice.
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Platform, BeepGoesToItsHook) {
  const std::unique_ptr<Machine> machine = CreateMemoryMachine({});
  machine->Beep();  // no hook: nothing happens
  int beeps = 0;
  machine->SetBeepHook([&] { ++beeps; });
  machine->Beep();
  EXPECT_EQ(beeps, 1);
}

TEST(Platform, ClrVersionsAreTheFrameworkFolders) {
  testing::TempFolder folder;
  const std::filesystem::path framework = folder.Path() / "windows" / "Microsoft.NET" / "Framework";
  // Created out of order on purpose of the check below, which expects them in ascending order.
  for (const char* version : {"v4.0.30319", "v2.0.50727", "v1.1.4322"}) std::filesystem::create_directories(framework / version);
  std::filesystem::create_directories(framework / "vx");  // no version
  // A plain file with a version-like name must not be listed, since only folders count.
  testing::WriteBytes(HostPathText(framework / "v9.txt"), "");
  std::unique_ptr<Machine> machine = CreateMemoryMachine({{'C', HostPathText(folder.Path())}});
  // SystemRoot is a Windows path; drive C: maps it onto the temporary folder, where the framework
  // folders were made.
  RegWriteString(machine->GetRegistry(), TRootKey::rkLocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion",
                 "SystemRoot", "C:\\windows");
  TStringList versions;
  TQelClrHost::GetClrVersions(*machine, versions);
  EXPECT_EQ(versions.ToVector(), (std::vector<std::string>{
                                     "v1.1.4322=C:\\windows\\Microsoft.NET\\Framework\\v1.1.4322",
                                     "v2.0.50727=C:\\windows\\Microsoft.NET\\Framework\\v2.0.50727",
                                     "v4.0.30319=C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319"}));
}

TEST(Platform, DefaultIsAMachine) {
  Platform& platform = Platform::Default();
  // Equal addresses show that the second call returned the same machine, not a new one.
  EXPECT_EQ(&platform, &Platform::Default());
  EXPECT_FALSE(platform.GetFileSystem().GetCurrentFolder().empty());
}

#ifndef _WIN32
TEST(Platform, TheDefaultMachineOfTheTestsIsTheirOwn) {
  // The tests' main points WINEPREFIX at an empty prefix: nothing of a developer's ~/.wine.
  const char* prefix = std::getenv("WINEPREFIX");
  // ASSERT rather than EXPECT: building a std::string from a null pointer below would be
  // undefined.
  ASSERT_NE(prefix, nullptr);
  EXPECT_NE(std::string(prefix).find("qel-test-prefix-"), std::string::npos);
  // A machine with an UnavailableRegistry would throw here, so an empty list also shows that a
  // usable registry was opened.
  EXPECT_TRUE(Platform::Default().GetRegistry().GetKeyNames(TRootKey::rkLocalMachine, "Software").empty());
}
#endif

}  // namespace
}  // namespace qel
