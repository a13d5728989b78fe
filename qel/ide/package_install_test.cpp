#include "qel/ide/package_install.h"

#include <gtest/gtest.h>

#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/ide/packages.h"
#include "tests/support/bds_fixtures.h"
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
  machine.WriteFile("C:\\src\\Far.dpk", "package Far;\r\ncontains\r\n  D in 'C:\\Elsewhere\\D.pas';\r\nend.\r\n");
  EXPECT_EQ(PackageUnitFolders(machine.GetPlatform(), "C:\\src\\Far.dpk"), "C:\\Elsewhere");  // an absolute path as it is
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
  EXPECT_EQ(SearchPath(), "$(DELPHI)\\Lib");  // no compiled package is left in C:\Out\Bpl
  EXPECT_EQ(d7.GetIdePackages().GetCount(), 0);
}

// What the path held before stays after the uninstall: a folder in another spelling (a
// variable, letter case, a trailing backslash) is not added again nor taken out, and the
// compiled-package folder stays while other packages' compiled files are in it.
TEST_F(PackageInstallTest, TheUninstallLeavesWhatThePathHeldBefore) {
  struct Case {
    const char* before;
    const char* dcpFolder;
    const char* afterInstall;
    const char* afterUninstall;
  };
  const Case cases[] = {
      {"$(DELPHI)\\Projects\\Bpl;c:\\src\\SUB\\", "C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl",
       "$(DELPHI)\\Projects\\Bpl;c:\\src\\SUB\\;C:\\Other", "$(DELPHI)\\Projects\\Bpl;c:\\src\\SUB\\"},
      {"", "C:\\Shared\\Dcp", "C:\\src\\Sub;C:\\Other;C:\\Shared\\Dcp", "C:\\Shared\\Dcp"},  // Other.dcp is in it
  };
  machine.WriteFile("C:\\Shared\\Dcp\\Other.dcp");
  for (const Case& c : cases) {
    RegWriteString(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path", c.before);
    TQelDelphiInstallation d7(key, 0, machine.GetPlatform());
    const TBuildFolders folders{"C:\\Out\\Bpl", c.dcpFolder};
    ASSERT_TRUE(InstallSource(d7, "C:\\src\\Tools.dpk", folders, kWin32)) << c.before;
    EXPECT_EQ(SearchPath(), c.afterInstall);
    ASSERT_TRUE(UninstallSource(d7, "C:\\src\\Tools.dpk", folders, kWin32)) << c.before;
    EXPECT_EQ(SearchPath(), c.afterUninstall) << c.before;
  }
}

TEST_F(PackageInstallTest, WithoutAFolderForTheBinaryNothingIsBuilt) {
  TQelDelphiInstallation d7(key, 0, machine.GetPlatform());
  EXPECT_THROW(BuildFoldersFor(d7, "C:\\src\\Tools.dpk", "", "", kWin32), EQelNoOutputFolder);
  // A project's binary goes beside it.
  EXPECT_EQ(BuildFoldersFor(d7, "C:\\src\\Expert.dpr", "", "C:\\Dcp", kWin32).Binary, "C:\\src");
  // A Win64 package needs the 64-bit IDE, which a Delphi 7 has not.
  EXPECT_THROW(InstallSource(d7, "C:\\src\\Tools.dpk", {"C:\\B", "C:\\D"}, TQelBDSPlatform::bpWin64), EQelBorRADException);
}

TEST_F(PackageInstallTest, ARunOnlyPackageIsBuiltAndPutOnTheSearchPathButNotRegistered) {
  machine.WriteFile("C:\\src\\Run\\Base.dpk", "package Base;\r\n{$RUNONLY}\r\nend.\r\n");
  TQelDelphiInstallation d7(key, 0, machine.GetPlatform());
  const TBuildFolders folders{"C:\\Out\\Bpl", "C:\\Out\\Dcp"};
  std::vector<std::string> lines;
  d7.SetOutputCallback([&lines](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(InstallSource(d7, "C:\\src\\Run\\Base.dpk", folders, kWin32));
  EXPECT_EQ(SearchPath(), "$(DELPHI)\\Lib;C:\\src\\Run;C:\\Out\\Dcp");
  EXPECT_EQ(d7.GetIdePackages().GetCount(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Run-only package C:\\src\\Run\\Base.dpk: built and added to the search path, not registered");
  ASSERT_TRUE(UninstallSource(d7, "C:\\src\\Run\\Base.dpk", folders, kWin32));
  // The compiled-package folder holds none any more: it goes with the unit folder.
  EXPECT_EQ(SearchPath(), "$(DELPHI)\\Lib");
}

// Each case: the sources given (name: the names it requires) and the order to build them in.
TEST_F(PackageInstallTest, TheSourcesAreBuiltAfterThePackagesTheyRequire) {
  const auto write = [this](const std::string& name, const std::string& requires_) {
    machine.WriteFile("C:\\o\\" + name + ".dpk",
                      "package " + name + ";\r\n" + (requires_.empty() ? "" : "requires\r\n  " + requires_ + ";\r\n") + "end.\r\n");
    return "C:\\o\\" + name + ".dpk";
  };
  const std::string base = write("Base", "rtl"), mid = write("Mid", "rtl, base"), top = write("Top", "Mid, Base, vcl"),
                    alone = write("Alone", "");
  const struct {
    std::vector<std::string> sources;
    std::vector<std::size_t> order;
  } cases[] = {
      {{top, mid, base}, {2, 1, 0}},
      {{base, mid, top}, {0, 1, 2}},
      {{alone, top, base}, {0, 2, 1}},  // Top needs Mid, which is not given: only Base comes first
      {{mid, alone, base}, {2, 0, 1}},  // names compared without letter case
      {{alone, "C:\\o\\Gone.dpk", base}, {0, 1, 2}},  // an unreadable source keeps its place
  };
  for (const auto& c : cases) EXPECT_EQ(BuildOrder(machine.GetPlatform(), c.sources), c.order) << c.sources.front();
  const std::string loop = write("Loop", "Knot"), knot = write("Knot", "Loop");
  EXPECT_THROW(BuildOrder(machine.GetPlatform(), {alone, loop, knot}), EQelBorRADException);
}

// RAD Studio 13 with stand-in compilers that succeed, before and after its 64-bit IDE is there.
TEST(PackageInstall, AWin64PackageGoesIntoThe64BitIdeAndTheInstallationIsPutBackAsItWas) {
  testing::BdsMachine machine;
  const std::string key = machine.RegisterBDS(37, {"Delphi.Win32"});
  for (const char* compiler : {"dcc32.exe", "dcc64.exe"})
    machine.InstallStandIn(compiler, 0, testing::BdsMachine::Root(37) + "\\bin\\");
  machine.WriteFile("C:\\src\\Design.dpk", "package Design;\r\n{$DESCRIPTION 'Design'}\r\nend.\r\n");
  const TBuildFolders folders{"C:\\Bpl\\Win64", "C:\\Dcp\\Win64"};
  TQelBDSInstallation without64BitIde(key, 0, machine.GetPlatform());
  EXPECT_THROW(InstallSource(without64BitIde, "C:\\src\\Design.dpk", folders, TQelBDSPlatform::bpWin64), EQelBorRADException);
  // A run-only package is loaded by no IDE: built for Win64 without one.
  machine.WriteFile("C:\\src\\Run.dpk", "package Run;\r\n{$RUNONLY}\r\nend.\r\n");
  EXPECT_TRUE(InstallSource(without64BitIde, "C:\\src\\Run.dpk", folders, TQelBDSPlatform::bpWin64));
  // No IDE runs on Android: a design-time package is not built for it.
  EXPECT_THROW(InstallSource(without64BitIde, "C:\\src\\Design.dpk", folders, TQelBDSPlatform::bpAndroid), EQelBorRADException);
  machine.WriteFile(testing::BdsMachine::Root(37) + "\\bin64\\bds.exe");
  TQelBDSInstallation bds(key, 0, machine.GetPlatform());
  ASSERT_TRUE(InstallSource(bds, "C:\\src\\Design.dpk", folders, TQelBDSPlatform::bpWin64));
  EXPECT_EQ(&bds.GetDCC(), &bds.GetDCC32());
  EXPECT_EQ(bds.GetIdePackages().GetCount(), 0);  // not in the 32-bit IDE's list
  bds.SetPackagesFor64BitIde(true);
  EXPECT_EQ(bds.GetIdePackages().GetCount(), 1);
}

}  // namespace
}  // namespace qel
