#include "qel/ide/suite_install.h"

#include <gtest/gtest.h>

#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "qel/ide/packages.h"
#include "qel/ide/suite_steps.h"
#include "tests/support/bds_fixtures.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::ToolMachine;

constexpr TQelBDSPlatform kWin32 = TQelBDSPlatform::bpWin32;
constexpr const char* kManifest = "C:\\Suite\\suite.json";

// A Delphi 6 and a Delphi 7, each with a stand-in compiler that exits as told, and a
// suite of one design-time package for both, its units in a folder per release.
class SuiteInstallTest : public ::testing::Test {
 protected:
  SuiteInstallTest() {
    for (const char* version : {"6.0", "7.0"}) {
      const std::string key = machine.RegisterDelphi(version);
      RegWriteString(machine.GetRegistry(), HKCU, key + "\\Library", "Package DPL Output", "$(DELPHI)\\Projects\\Bpl");
      RegWriteString(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path", "$(DELPHI)\\Lib");
    }
    WriteManifest("{\"name\": \"P\", \"designtime\": true, \"source\": \"P.dpk\"}");
    machine.WriteFile("C:\\Suite\\P.dpk", "package P;\r\n{$DESCRIPTION 'Suite P'}\r\ncontains U in 'U.pas';\r\nend.\r\n");
  }
  // The suite's manifest with the given packages (JSON objects, in build order).
  void WriteManifest(const std::string& packages) {
    machine.WriteFile(kManifest,
                      "{\"name\": \"S\", \"version\": \"1\", \"releases\": {\"from\": \"d6\", \"to\": \"d7\"},\n"
                      " \"folders\": {\"source\": [\"Source\"], \"library\": [\"Lib\\\\{code}\"]},\n"
                      " \"packages\": [" + packages + "]}");
  }
  void Compilers(int d6Exit, int d7Exit) {
    machine.InstallStandIn("dcc32.exe", d6Exit, "C:\\Program Files\\Borland\\Delphi6\\Bin\\");
    machine.InstallStandIn("dcc32.exe", d7Exit, "C:\\Program Files\\Borland\\Delphi7\\Bin\\");
  }
  std::vector<TSuiteTarget> Targets() {
    TQelBorRADToolInstallations installations(machine.GetPlatform());
    const TSuiteManifest manifest = ParseSuiteManifest(machine.machine->GetFileSystem().ReadFile(kManifest), kManifest);
    TQelBDSPlatforms platforms;
    platforms.Include(kWin32);
    std::vector<TSuiteTarget> targets;
    for (int i = 0; i < installations.GetCount(); ++i)
      targets.push_back({i, installations[i].GetIDEVersionNumberStr(), installations[i].GetName(),
                         PlanSuite(manifest, installations[i], platforms, "Release")});
    return targets;
  }
  TSuiteRun Run(int jobs) {
    return {kManifest, jobs, [this](const std::string& code, const std::string& line) { lines.push_back(code + ": " + line); },
            nullptr};
  }
  // The search path and the package list of a release as they are stored.
  std::string SearchPath(const char* version) {
    return RegReadString(machine.GetRegistry(), HKCU, std::string("\\SOFTWARE\\Borland\\Delphi\\") + version + "\\Library",
                         "Search Path");
  }
  // "" when the package is not listed.
  std::string Known(const char* version, const char* bpl) {
    return RegReadStringDef(machine.GetRegistry(), HKCU, std::string("\\SOFTWARE\\Borland\\Delphi\\") + version + "\\Known Packages",
                         std::string("C:\\Program Files\\Borland\\Delphi") + version[0] + "\\Projects\\Bpl\\" + bpl, "");
  }
  std::string BrowsingPath(int index) {
    TQelBorRADToolInstallations installations(machine.GetPlatform());
    return installations[index].GetLibraryBrowsingPath(kWin32);
  }
  SuiteState StateOf(int index) {
    TQelBorRADToolInstallations installations(machine.GetPlatform());
    return SuiteStateOf(installations[index], *Targets()[index].Plan);
  }
  MachineChanges Changes(const char* commandLine, const char* journal = "journal") {
    return MachineChanges(*machine.machine, TChangeOptions{false, commandLine, nullptr}, machine.folder.Path() / journal);
  }
  const TSuiteOutcome& Of(const std::vector<TSuiteOutcome>& outcomes, const std::string& code) {
    for (const TSuiteOutcome& outcome : outcomes)
      if (outcome.Code == code) return outcome;
    throw std::logic_error("no outcome for " + code);
  }

  ToolMachine machine;
  std::vector<std::string> lines;
};

TEST_F(SuiteInstallTest, AFailedInstallationIsRolledBackBesideAGoodOne) {
  Compilers(1, 0);
  MachineChanges changes(*machine.machine, TChangeOptions{false, "qeldev install", nullptr}, machine.folder.Path() / "journal");
  const std::vector<TSuiteOutcome> outcomes = InstallSuite(changes, Targets(), Run(2));
  ASSERT_EQ(outcomes.size(), 2u);
  const TSuiteOutcome& d6 = Of(outcomes, "d6");
  const TSuiteOutcome& d7 = Of(outcomes, "d7");
  EXPECT_TRUE(d7.Ok);
  EXPECT_EQ(d7.Built, 1);
  EXPECT_FALSE(d6.Ok);
  EXPECT_TRUE(d6.RolledBack);
  EXPECT_EQ(d6.Built, 0);

  EXPECT_EQ(Known("7.0", "P.bpl"), "Suite P");
  EXPECT_EQ(SearchPath("7.0"), "$(DELPHI)\\Lib;C:\\Suite\\Lib\\d7");
  EXPECT_EQ(SearchPath("6.0"), "$(DELPHI)\\Lib");  // as it was
  FileSystem& files = machine.machine->GetFileSystem();
  EXPECT_TRUE(files.DirectoryExists("C:\\Suite\\Lib\\d7"));
  EXPECT_FALSE(files.DirectoryExists("C:\\Suite\\Lib\\d6"));
  // One entry is left, the good installation's, and it names the suite.
  const std::vector<JournalEntry> entries = changes.GetJournal().List();
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries[0].suite);
  EXPECT_EQ(entries[0].suite->installation, "d7");
  EXPECT_TRUE(entries[0].complete);

  // Taken out again from that entry, exactly: the shared Lib goes with the last of it.
  const std::vector<TSuiteOutcome> removed = UninstallSuite(changes, Targets(), Run(1));
  EXPECT_TRUE(Of(removed, "d7").Ok);
  EXPECT_EQ(Known("7.0", "P.bpl"), "");
  EXPECT_EQ(SearchPath("7.0"), "$(DELPHI)\\Lib");
  EXPECT_FALSE(files.DirectoryExists("C:\\Suite\\Lib"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "d7: taking back journal entry " + std::to_string(entries[0].id)), lines.end());
}

// Delphi 6 is changed by hand after both are installed (its search path; with the
// parameter also a package registered by hand in the list the install made), so its entry
// cannot be taken back: the manifest's pieces are taken out and the changes by hand stay.
// Delphi 7, installed last, goes first, taken back from its entry.
class SuiteChangedSinceTest : public SuiteInstallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SuiteChangedSinceTest, IsTakenOutByItsManifestBesideAnInstallationTakenBackExactly) {
  const bool packageByHand = GetParam();
  Compilers(0, 0);
  MachineChanges changes = Changes("qeldev install");
  for (const TSuiteOutcome& outcome : InstallSuite(changes, Targets(), Run(1))) ASSERT_TRUE(outcome.Ok) << outcome.Code;
  const std::string library = "\\SOFTWARE\\Borland\\Delphi\\6.0\\Library";
  const std::string known = "\\SOFTWARE\\Borland\\Delphi\\6.0\\Known Packages";
  const std::string bpl = "C:\\Program Files\\Borland\\Delphi6\\Projects\\Bpl";
  RegWriteString(machine.GetRegistry(), HKCU, library, "Search Path", SearchPath("6.0") + ";C:\\Mine");
  if (packageByHand) RegWriteString(machine.GetRegistry(), HKCU, known, "C:\\Mine\\Mine.bpl", "Mine");
  // What the compiler would have made (the stand-in makes nothing).
  for (const std::string& file : {bpl + "\\P.bpl", bpl + "\\P.dcp", std::string("C:\\Suite\\Lib\\d6\\U.dcu")})
    machine.WriteFile(file);
  lines.clear();

  const std::vector<TSuiteOutcome> removed = UninstallSuite(changes, Targets(), Run(1));
  EXPECT_TRUE(Of(removed, "d6").Ok && Of(removed, "d7").Ok);
  EXPECT_EQ(SearchPath("6.0"), "$(DELPHI)\\Lib;C:\\Mine");
  EXPECT_EQ(BrowsingPath(0), "");
  EXPECT_EQ(Known("6.0", "P.bpl"), "");
  EXPECT_EQ(machine.GetRegistry().KeyExists(HKCU, known), packageByHand);  // the install's list goes when left empty
  FileSystem& files = machine.machine->GetFileSystem();
  EXPECT_FALSE(files.DirectoryExists(bpl));
  EXPECT_FALSE(files.DirectoryExists("C:\\Suite\\Lib"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "d7: taking back journal entry 2");
  EXPECT_TRUE(lines[1].starts_with("d6: changed since journal entry 1 (")) << lines[1];
  for (const std::string& line : lines) EXPECT_EQ(line.find("left as it is"), std::string::npos) << line;
  const std::vector<JournalEntry> entries = changes.GetJournal().List();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[2].undoes, 2);  // Delphi 7's uninstall took back its install
  EXPECT_FALSE(entries[3].undoes);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAPackageByHand, SuiteChangedSinceTest, ::testing::Bool());

TEST_F(SuiteInstallTest, WithoutAJournalEntryTheManifestsPiecesAreTakenOut) {
  Compilers(0, 0);
  MachineChanges installing = Changes("qeldev install");
  ASSERT_TRUE(InstallSuite(installing, {Targets()[1]}, Run(1)).at(0).Ok);
  MachineChanges elsewhere = Changes("qeldev uninstall", "another journal");
  EXPECT_TRUE(UninstallSuite(elsewhere, {Targets()[1]}, Run(1)).at(0).Ok);
  EXPECT_EQ(Known("7.0", "P.bpl"), "");
  EXPECT_EQ(SearchPath("7.0"), "$(DELPHI)\\Lib");
  // Its unit folder, left empty, goes, and so do its parents up to the suite's folder.
  EXPECT_FALSE(machine.machine->GetFileSystem().DirectoryExists("C:\\Suite\\Lib"));
}

TEST_F(SuiteInstallTest, TheFirstBuildThatFailsStopsItsInstallation) {
  WriteManifest("{\"name\": \"P\", \"source\": \"P.dpk\"}, {\"name\": \"Q\", \"source\": \"Q.dpk\"}");
  machine.WriteFile("C:\\Suite\\Q.dpk", "package Q;\r\nend.\r\n");
  Compilers(0, 1);
  MachineChanges changes = Changes("qeldev install");
  const TSuiteOutcome d7 = InstallSuite(changes, {Targets()[1]}, Run(1)).at(0);
  EXPECT_FALSE(d7.Ok);
  EXPECT_EQ(d7.Built, 0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "d7: Compiling package C:\\Suite\\P.dpk"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "d7: Compiling package C:\\Suite\\Q.dpk"), lines.end());
}

TEST_F(SuiteInstallTest, TheStateTellsWhatOfThePlanIsThere) {
  EXPECT_EQ(StateOf(1).Name(), "absent");
  Compilers(0, 0);
  MachineChanges changes = Changes("qeldev install");
  ASSERT_TRUE(InstallSuite(changes, {Targets()[1]}, Run(1)).at(0).Ok);
  const std::string binary = "C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl\\P.bpl";
  ASSERT_TRUE(machine.machine->GetFileSystem().FileDelete(binary));
  EXPECT_EQ(StateOf(1).Name(), "partly installed");  // registered, its binary gone
  machine.WriteFile(binary);
  const SuiteState installed = StateOf(1);
  EXPECT_EQ(installed.Name(), "installed");
  EXPECT_EQ(installed.total, 4);  // the binary, its registration, a browsing and a search path folder
  machine.GetRegistry().DeleteKeyTree(HKCU, "\\SOFTWARE\\Borland\\Delphi\\7.0\\Known Packages");
  EXPECT_EQ(StateOf(1).missing, std::vector<std::string>{"P registered for Win32"});
}

TEST_F(SuiteInstallTest, ADryRunTellsEachInstallationsChangesAndMakesNone) {
  Compilers(0, 0);
  MachineChanges changes(*machine.machine, TChangeOptions{true, "qeldev install", nullptr}, machine.folder.Path() / "journal");
  std::vector<std::string> told;
  TSuiteRun run = Run(2);
  run.DryRunChanges = [&told](const std::string& code, const TChangeSet& pending) {
    if (!pending.values.empty()) told.push_back(code);
  };
  const std::vector<TSuiteOutcome> outcomes = InstallSuite(changes, Targets(), run);
  EXPECT_TRUE(Of(outcomes, "d6").Ok && Of(outcomes, "d7").Ok);
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<std::string>{"d6", "d7"}));
  EXPECT_EQ(SearchPath("7.0"), "$(DELPHI)\\Lib");
  EXPECT_FALSE(machine.machine->GetFileSystem().DirectoryExists("C:\\Suite\\Lib"));
  EXPECT_FALSE(std::filesystem::exists(machine.folder.Path() / "journal"));
}

TEST_F(SuiteInstallTest, SharedFoldersAreThoseHoldingSeveralInstallationsFoldersNotYetThere) {
  EXPECT_EQ(SharedSuiteFolders(machine.machine->GetFileSystem(), Targets()), std::vector<std::string>{"C:\\Suite\\Lib"});
  EXPECT_TRUE(SharedSuiteFolders(machine.machine->GetFileSystem(), {Targets()[1]}).empty());  // one installation's alone
  machine.MakeFolder("C:\\Suite\\Lib");
  EXPECT_TRUE(SharedSuiteFolders(machine.machine->GetFileSystem(), Targets()).empty());
}

// RAD Studio 13 with its 64-bit IDE: a design-time package built for Win32 and for Win64
// goes into the list of each build's own IDE.
TEST(SuiteSteps, ADesignTimeBuildIsRegisteredInTheIdeOfItsPlatform) {
  testing::BdsMachine machine;
  const std::string root = testing::BdsMachine::Root(37);
  const std::string key = machine.RegisterBDS(
      37, {"Delphi.Win32"},
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
      "  <PropertyGroup><DelphiDLLOutputPath>C:\\Bpl\\$(Platform)</DelphiDLLOutputPath></PropertyGroup>\r\n</Project>\r\n");
  machine.WriteFile(root + "\\bin64\\bds.exe");
  for (const char* compiler : {"dcc32.exe", "dcc64.exe"}) machine.InstallStandIn(compiler, 0, root + "\\bin\\");
  machine.WriteFile(kManifest,
                    "{\"name\": \"S\", \"version\": \"1\", \"releases\": \"d37\", \"packages\": [{\"name\": \"D\", "
                    "\"designtime\": true, \"source\": \"D.dpk\", \"platforms\": [\"Win32\", \"Win64\"]}]}");
  machine.WriteFile("C:\\Suite\\D.dpk", "package D;\r\n{$DESCRIPTION 'Design'}\r\nend.\r\n");
  TQelBDSInstallation bds(key, 0, machine.GetPlatform());
  TQelBDSPlatforms platforms;
  for (const TQelBDSPlatform platform : {kWin32, TQelBDSPlatform::bpWin64}) platforms.Include(platform);
  const TSuiteManifest manifest = ParseSuiteManifest(machine.machine->GetFileSystem().ReadFile(kManifest), kManifest);
  int built = 0;
  ASSERT_TRUE(InstallSuitePlan(bds, PlanSuite(manifest, bds, platforms, "Release"), built));
  EXPECT_EQ(built, 2);
  for (const bool ide64 : {false, true}) {
    bds.SetPackagesFor64BitIde(ide64);
    EXPECT_EQ(bds.GetIdePackages().GetCount(), 1) << (ide64 ? "the 64-bit IDE" : "the 32-bit IDE");
  }
}

}  // namespace
}  // namespace qel
