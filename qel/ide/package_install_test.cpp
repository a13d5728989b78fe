#include "qel/ide/package_install.h"

#include <gtest/gtest.h>

#include "qel/ide/installations.h"
#include "qel/ide/packages.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::ToolMachine;

constexpr TQelBDSPlatform kWin32 = TQelBDSPlatform::bpWin32;

class PackageInstallTest : public ::testing::Test {
 protected:
  PackageInstallTest() {
    key = machine.RegisterDelphi("7.0");
    RegWriteString(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path", "$(DELPHI)\\Lib");
    machine.InstallStandIn("dcc32.exe", 0, "C:\\Program Files\\Borland\\Delphi7\\Bin\\");
    machine.WriteFile("C:\\src\\Tools.dpk",
                      "package Tools;\r\ncontains\r\n  A in 'Sub\\A.pas',\r\n  B in '..\\Other\\B.pas',\r\n  C in 'Sub\\C.pas';\r\nend.\r\n");
    machine.WriteFile("C:\\src\\Plain.dpk", "package Plain;\r\nend.\r\n");
  }
  std::string SearchPath() { return RegReadString(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path"); }

  ToolMachine machine;
  std::string key;
};

TEST_F(PackageInstallTest, ThePackagesUnitFoldersComeFromItsContainsClause) {
  EXPECT_EQ(PackageUnitFolders(machine.GetPlatform(), "C:\\src\\Tools.dpk"), "C:\\src\\Sub;C:\\Other");
  EXPECT_EQ(PackageUnitFolders(machine.GetPlatform(), "C:\\src\\Plain.dpk"), "C:\\src");
  EXPECT_EQ(PackageUnitFolders(machine.GetPlatform(), "C:\\src\\Gone.dpk"), "C:\\src");  // unreadable: its own folder
}

TEST_F(PackageInstallTest, AnInstallAddsTheUnitFoldersAndTheUninstallTakesThemOut) {
  TQelDelphiInstallation d7(key, 0, machine.GetPlatform());
  const TBuildFolders folders = BuildFoldersFor(d7, "C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "", kWin32);
  EXPECT_EQ(folders.Dcp, "C:\\Out\\Bpl");  // beside the binary: the installation names no folder for them
  ASSERT_TRUE(InstallSource(d7, "C:\\src\\Tools.dpk", folders, kWin32));
  EXPECT_EQ(SearchPath(), "$(DELPHI)\\Lib;C:\\src\\Sub;C:\\Other;C:\\Out\\Bpl");
  EXPECT_EQ(d7.GetIdePackages().GetCount(), 1);
  ASSERT_TRUE(UninstallSource(d7, "C:\\src\\Tools.dpk", folders, kWin32));
  EXPECT_EQ(SearchPath(), "$(DELPHI)\\Lib;C:\\Out\\Bpl");  // the compiled-package folder may be others' too
  EXPECT_EQ(d7.GetIdePackages().GetCount(), 0);
}

TEST_F(PackageInstallTest, WithoutAFolderForTheBinaryNothingIsBuilt) {
  TQelDelphiInstallation d7(key, 0, machine.GetPlatform());
  EXPECT_THROW(BuildFoldersFor(d7, "C:\\src\\Tools.dpk", "", "", kWin32), EQelNoOutputFolder);
  // A project's binary goes beside it.
  EXPECT_EQ(BuildFoldersFor(d7, "C:\\src\\Expert.dpr", "", "C:\\Dcp", kWin32).Binary, "C:\\src");
  // A Win64 package needs the 64-bit IDE, which a Delphi 7 has not.
  EXPECT_THROW(InstallSource(d7, "C:\\src\\Tools.dpk", {"C:\\B", "C:\\D"}, TQelBDSPlatform::bpWin64), EQelBorRADException);
}

}  // namespace
}  // namespace qel
