#include <gtest/gtest.h>

#include <functional>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/bds.h"
#include "qel/ide/doctor.h"
#include "tests/support/bds_fixtures.h"

namespace qel {
namespace {

using testing::BdsMachine;
using testing::HKCU;
using testing::IdeMachine;
constexpr TQelBDSPlatform kWin32 = TQelBDSPlatform::bpWin32;

// A Delphi 7 whose folders C:\Lib and C:\Keep are there, its compiler in its bin folder.
struct DelphiFixture {
  DelphiFixture() : key(machine.RegisterDelphi("7.0")) {
    machine.MakeFolder("C:\\Lib");
    machine.MakeFolder("C:\\Keep");
    machine.MakeFolder("C:\\Program Files\\Borland\\Delphi7\\Lib");
    machine.WriteFile("C:\\Program Files\\Borland\\Delphi7\\Bin\\dcc32.exe");
  }
  // `section` is relative to the installation's key. Under Known Packages the value's name is the
  // package file and its data a description; under Experts the name is a title and the data the
  // file.
  void Set(const std::string& section, const std::string& name, const std::string& value) {
    RegWriteString(machine.GetRegistry(), HKCU, key + "\\" + section, name, value);
  }
  // Each call builds a new object over the same machine, so a second Open sees what a fix has left
  // in the registry.
  std::unique_ptr<TQelDelphiInstallation> Open() {
    return std::make_unique<TQelDelphiInstallation>(key, 0, machine.GetPlatform());
  }
  // Declared before `key`: members are initialised in declaration order, and the initialiser of
  // `key` calls RegisterDelphi on this one.
  IdeMachine machine;
  std::string key;
};

// Joins the seeding helpers to a gtest fixture. DelphiFixture itself knows nothing of gtest, which
// lets the table test below construct a new one for each row.
class DelphiDoctor : public ::testing::Test, public DelphiFixture {};

// One line per finding and the empty string for none, so a comparison with "" prints the surplus
// findings when it fails.
std::string describe(const std::vector<DoctorFinding>& findings) {
  std::string text;
  for (const DoctorFinding& f : findings)
    text += std::string(DoctorSeverityName(f.severity)) + " " + f.setting + ": " + f.message + " | " + f.fix + "\n";
  return text;
}

TEST_F(DelphiDoctor, AHealthyInstallationHasNoFindings) {
  // Folders on drives the machine does not have are not judged.
  Set("Library", "Search Path", "$(DELPHI)\\Lib;C:\\Lib;Q:\\Elsewhere;\\\\server\\share\\lib");
  EXPECT_EQ(describe(CheckInstallation(*Open())), "");
}

// One row of the table: `seed` plants a single fault, the other fields describe the one finding it
// must yield. `setting` is compared whole, `message` and `fix` as substrings.
struct FaultCase {
  const char* fault;
  std::function<void(DelphiFixture&)> seed;
  DoctorCheck check;
  DoctorSeverity severity;
  const char* setting;
  const char* message;  // a part of it
  const char* fix;      // a part of it
};

// A search path of existing folders as long as `length` characters.
std::string longSearchPath(IdeMachine& machine, std::size_t length) {
  // The result reaches `length` and may pass it by part of an entry. An entry with a one-digit
  // number adds 96 characters including its semicolon; asking for 9600 ends at 9696 with 100
  // folders, and 12000 at 12048 with 124. Each folder is created and has its own number, as the
  // path would otherwise yield dead or duplicate findings too.
  std::string path = "C:\\Lib";
  for (int n = 0; path.size() < length; ++n) {
    const std::string folder = "C:\\Components\\" + std::string(80, 'f') + std::to_string(n);
    machine.MakeFolder(folder);
    path += ";" + folder;
  }
  return path;
}

const FaultCase kFaults[] = {
    {"a folder that is not there", [](DelphiFixture& t) { t.Set("Library", "Search Path", "C:\\Lib;C:\\Components\\Gone"); },
     DoctorCheck::kDeadFolder, DoctorSeverity::kWarning, "Win32 search", "C:\\Components\\Gone does not exist",
     "qeldev paths d7 --platform Win32 --kind search remove \"C:\\Components\\Gone\""},
    {"a folder with a blank in its name",
     [](DelphiFixture& t) { t.Set("Library", "Browsing Path", "C:\\My Sources"); }, DoctorCheck::kDeadFolder,
     DoctorSeverity::kWarning, "Win32 browsing", "C:\\My Sources does not exist", "--kind browsing remove \"C:\\My Sources\""},
    {"a folder with a trailing backslash", [](DelphiFixture& t) { t.Set("Library", "Search Path", "C:\\Gone\\"); },
     DoctorCheck::kDeadFolder, DoctorSeverity::kWarning, "Win32 search", "C:\\Gone\\ does not exist", "remove \"C:\\Gone\""},
    {"the same folder twice", [](DelphiFixture& t) { t.Set("Library", "Search Path", "C:\\Lib;c:\\LIB\\"); },
     DoctorCheck::kDuplicateFolder, DoctorSeverity::kNote, "Win32 search", "listed again (entries 1 and 2)", "doctor d7 --fix"},
    {"the same folder through a variable",
     [](DelphiFixture& t) { t.Set("Library", "Search Path", "$(DELPHI)\\Lib;C:\\Program Files\\Borland\\Delphi7\\lib"); },
     DoctorCheck::kDuplicateFolder, DoctorSeverity::kNote, "Win32 search", "listed again", "doctor d7 --fix"},
    {"a variable nothing defines", [](DelphiFixture& t) { t.Set("Debugging", "Debug DCUs Path", "$(NOPE)\\Lib;C:\\Lib"); },
     DoctorCheck::kUndefinedVariable, DoctorSeverity::kError, "Win32 debugdcu", "uses $(NOPE)", "define NOPE"},
    {"a known package whose file is gone", [](DelphiFixture& t) { t.Set("Known Packages", "C:\\Gone.bpl", "Gone"); },
     DoctorCheck::kMissingPackage, DoctorSeverity::kError, "known packages", "C:\\Gone.bpl does not exist",
     "qeldev packages d7 remove \"C:\\Gone.bpl\""},
    {"a disabled package whose file is gone",
     [](DelphiFixture& t) {
       t.Set("Known Packages", "C:\\Gone.bpl", "Gone");
       t.Set("Disabled Packages", "C:\\Gone.bpl", "Gone");
     },
     DoctorCheck::kMissingPackage, DoctorSeverity::kNote, "known packages", "(disabled)", "packages d7 remove"},
    {"an expert whose file is gone", [](DelphiFixture& t) { t.Set("Experts", "Helper", "C:\\Helper.dll"); },
     DoctorCheck::kMissingExpert, DoctorSeverity::kError, "experts", "C:\\Helper.dll does not exist",
     "qeldev experts d7 remove \"C:\\Helper.dll\""},
    {"a relative folder", [](DelphiFixture& t) { t.Set("Library", "Search Path", "C:\\Lib;..\\Src"); },
     DoctorCheck::kRelativeFolder, DoctorSeverity::kWarning, "Win32 search", "..\\Src is relative",
     "--kind search remove \"..\\Src\""},
    {"a folder by its name alone", [](DelphiFixture& t) { t.Set("Debugging", "Debug DCUs Path", "C:\\Lib;Dcu\\"); },
     DoctorCheck::kRelativeFolder, DoctorSeverity::kWarning, "Win32 debugdcu", "Dcu\\ is relative", "--kind debugdcu remove Dcu"},
    {"a search path close to the limit",
     [](DelphiFixture& t) { t.Set("Library", "Search Path", longSearchPath(t.machine, 9600)); },
     DoctorCheck::kCommandLineLength, DoctorSeverity::kWarning, "Win32 search", "of at most 32,766 characters",
     "paths d7 --platform Win32 --kind search show"},
    {"a search path over the limit",
     [](DelphiFixture& t) { t.Set("Library", "Search Path", longSearchPath(t.machine, 12000)); },
     DoctorCheck::kCommandLineLength, DoctorSeverity::kError, "Win32 search", "over the limit", "--kind search show"},
};

TEST(Doctor, FindsEachKindOfFault) {
  for (const FaultCase& c : kFaults) {
    // A new machine per row: faults seeded into a shared one would add up and break the count of
    // one.
    DelphiFixture fixture;
    c.seed(fixture);
    const std::vector<DoctorFinding> findings = CheckInstallation(*fixture.Open());
    // An ASSERT because findings[0] needs an element. It ends the whole test, so the rows after a
    // wrong count are not run.
    ASSERT_EQ(findings.size(), 1u) << c.fault << "\n" << describe(findings);
    const DoctorFinding& f = findings[0];
    EXPECT_EQ(f.check, c.check) << c.fault;
    EXPECT_EQ(f.severity, c.severity) << c.fault;
    EXPECT_EQ(f.installation, "d7") << c.fault;
    EXPECT_EQ(f.setting, c.setting) << c.fault;
    EXPECT_NE(f.message.find(c.message), std::string::npos) << c.fault << ": " << f.message;
    EXPECT_NE(f.fix.find(c.fix), std::string::npos) << c.fault << ": " << f.fix;
  }
}

TEST_F(DelphiDoctor, TheCommandLineCheckRunsNothingAndWritesNothing) {
  Set("Library", "Search Path", longSearchPath(machine, 12000));
  const std::string before = machine.machine->GetFileSystem().GetCurrentFolder();
  const std::vector<DoctorFinding> findings = CheckInstallation(*Open());
  ASSERT_EQ(findings.size(), 1u) << describe(findings);
  // The stand-in compiler is no program: a run would have failed, and a response file stays
  // in memory.
  EXPECT_TRUE(machine.machine->GetFileSystem().ListFolder("C:\\Program Files\\Borland\\Delphi7\\Projects", "*.rsp").empty());
  EXPECT_EQ(machine.machine->GetFileSystem().GetCurrentFolder(), before);
}

TEST_F(DelphiDoctor, SuggestionsStartWithTheCallersCommand) {
  Set("Library", "Search Path", "C:\\Gone");
  DoctorOptions options;
  options.command = "qeldev --demo";
  const std::vector<DoctorFinding> findings = CheckInstallation(*Open(), options);
  ASSERT_EQ(findings.size(), 1u);
  // rfind with start 0 can match only at position 0, which makes this a test for the prefix.
  EXPECT_EQ(findings[0].fix.rfind("qeldev --demo paths d7 ", 0), 0u) << findings[0].fix;
}

TEST_F(DelphiDoctor, FixingRemovesExactlyTheDeadAndDuplicateEntries) {
  // Counting entries from 1: 2 and 7 do not exist, 5 repeats 3, and 6 repeats 1 once blanks,
  // letter case and the trailing backslash are set aside. Entry 4 is empty and is no finding. With
  // the package below that makes five.
  Set("Library", "Search Path", "$(DELPHI)\\Lib;C:\\Gone;C:\\Keep;;  c:\\keep\\ ;$(DELPHI)\\lib\\;$(DELPHI)\\Gone");
  Set("Library", "Browsing Path", "C:\\Lib");
  Set("Known Packages", "C:\\Gone.bpl", "Gone");
  auto d7 = Open();
  std::vector<DoctorFinding> findings = CheckInstallation(*d7);
  ASSERT_EQ(findings.size(), 5u) << describe(findings);
  EXPECT_TRUE(FixInstallation(*d7, findings));
  // Entries 1, 3 and the empty 4 survive in their own spelling; the empty one accounts for the
  // semicolon at the end.
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path"), "$(DELPHI)\\Lib;C:\\Keep;");
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library", "Browsing Path"), "C:\\Lib");
  for (const DoctorFinding& f : findings) EXPECT_EQ(f.fixed, f.check != DoctorCheck::kMissingPackage) << f.message;
  // The package is the user's to remove; nothing else is left to fix.
  EXPECT_EQ(RegReadStringDef(machine.GetRegistry(), HKCU, key + "\\Known Packages", "C:\\Gone.bpl", ""), "Gone");
  EXPECT_EQ(CheckInstallation(*Open()).size(), 1u);
}

TEST_F(DelphiDoctor, AValueChangedSinceTheCheckIsLeftAlone) {
  Set("Library", "Search Path", "C:\\Gone;C:\\Lib");
  auto d7 = Open();
  std::vector<DoctorFinding> findings = CheckInstallation(*d7);
  Set("Library", "Search Path", "C:\\Lib;C:\\Gone");
  EXPECT_FALSE(FixInstallation(*d7, findings));
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path"), "C:\\Lib;C:\\Gone");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].notFixed, "the value changed since it was checked");
}

// RAD Studio 10.2 with Delphi for Win32: its search path in the registry and in EnvOptions.proj.
class BdsDoctor : public ::testing::Test {
 protected:
  // Seeds both stores before it opens the installation. `envOptionsPath` goes into the XML as it
  // is, so it must not hold characters such as & or <. Of the folders in the paths only C:\Lib is
  // created here.
  void Release(const std::string& registryPath, const std::string& envOptionsPath) {
    machine.MakeFolder("C:\\Lib");
    machine.RegisterBDS(19, {"Delphi.Win32"},
                        "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                        "  <PropertyGroup Condition=\"'$(Platform)'=='Win32'\">\r\n"
                        "    <DelphiLibraryPath>" + envOptionsPath + "</DelphiLibraryPath>\r\n"
                        "  </PropertyGroup>\r\n</Project>\r\n");
    RegWriteString(machine.GetRegistry(), HKCU, BdsMachine::Key(19) + "\\Library\\Win32", "Search Path", registryPath);
    ide = std::make_unique<TQelBDSInstallation>(BdsMachine::Key(19), 0, machine.GetPlatform());
  }
  // Reads the registry's copy only. GetRawLibrarySearchPath answers from EnvOptions.proj for this
  // release, so a test needs both to see the two stores.
  std::string Registry() {
    return RegReadString(machine.GetRegistry(), HKCU, BdsMachine::Key(19) + "\\Library\\Win32", "Search Path");
  }
  // Runs a new check at each call and keeps one kind, for tests whose paths can bring other
  // findings too.
  std::vector<DoctorFinding> Findings(DoctorCheck check) {
    std::vector<DoctorFinding> found;
    for (const DoctorFinding& f : CheckInstallation(*ide))
      if (f.check == check) found.push_back(f);
    return found;
  }
  // Declared before `ide`, hence destroyed after it: the installation works on this machine's
  // platform.
  BdsMachine machine;
  std::unique_ptr<TQelBDSInstallation> ide;
};

TEST_F(BdsDoctor, TheStoresInStepAreNoFinding) {
  Release("$(BDS)\\lib;C:\\Lib", "$(BDS)\\lib;C:\\Lib");
  // Without this folder $(BDS)\lib would be reported as dead. It can come after Release because
  // folders are looked up when the check runs.
  machine.MakeFolder(BdsMachine::Root(19) + "\\lib");
  EXPECT_EQ(describe(CheckInstallation(*ide)), "");
}

TEST_F(BdsDoctor, StoresOutOfStepAreSyncedOnlyAsChosen) {
  Release("C:\\Lib;C:\\Old", "C:\\Lib");
  std::vector<DoctorFinding> findings = Findings(DoctorCheck::kOutOfStep);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].setting, "Win32 search");
  EXPECT_NE(findings[0].message.find("\"C:\\Lib;C:\\Old\""), std::string::npos) << findings[0].message;
  // With the default options neither store wins, so nothing is written and the result is false.
  EXPECT_FALSE(FixInstallation(*ide, findings));
  EXPECT_EQ(Registry(), "C:\\Lib;C:\\Old");

  // C:\Old does not exist, yet it is kept: the list holds the out-of-step finding alone, and
  // entries are removed only for findings of their own.
  EXPECT_TRUE(FixInstallation(*ide, findings, {DoctorSyncFrom::kRegistry}));
  EXPECT_EQ(ide->GetRawLibrarySearchPath(kWin32), "C:\\Lib;C:\\Old");
  // Puts the stores out of step again, to be settled the other way: C:\Other must give way to the
  // value that the first sync left in EnvOptions.proj.
  RegWriteString(machine.GetRegistry(), HKCU, BdsMachine::Key(19) + "\\Library\\Win32", "Search Path", "C:\\Other");
  findings = Findings(DoctorCheck::kOutOfStep);
  EXPECT_TRUE(FixInstallation(*ide, findings, {DoctorSyncFrom::kEnvOptions}));
  EXPECT_EQ(Registry(), "C:\\Lib;C:\\Old");
  EXPECT_TRUE(Findings(DoctorCheck::kOutOfStep).empty());
}

TEST_F(BdsDoctor, ADeadFolderOfStoresOutOfStepWaitsForTheSync) {
  Release("C:\\Lib", "C:\\Lib;C:\\Gone");
  std::vector<DoctorFinding> findings = CheckInstallation(*ide);
  ASSERT_EQ(findings.size(), 2u) << describe(findings);
  EXPECT_FALSE(FixInstallation(*ide, findings));
  EXPECT_EQ(ide->GetRawLibrarySearchPath(kWin32), "C:\\Lib;C:\\Gone");
  EXPECT_EQ(Registry(), "C:\\Lib");
  // The dead folder's removal waits, and says for what.
  for (const DoctorFinding& f : findings)
    EXPECT_EQ(StrHasPrefix(f.notFixed, "the registry and EnvOptions.proj differ for this path"),
              f.check == DoctorCheck::kDeadFolder) << f.message << ": " << f.notFixed;
}

TEST_F(BdsDoctor, MSBuildPropertiesAreDefinedVariables) {
  Release("$(Platform)\\x;$(BDSLIB)\\y;$(NOWHERE)\\z", "$(Platform)\\x;$(BDSLIB)\\y;$(NOWHERE)\\z");
  std::string environment = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
                            "<PropertyGroup><BDSLIB>C:\\Lib</BDSLIB></PropertyGroup></Project>";
  // BDSLIB is defined only in this file beside EnvOptions.proj, and Platform is a property MSBuild
  // itself works with. That leaves NOWHERE as the one undefined name of the three.
  machine.WriteFile(ExtractFilePath(machine.EnvOptions(19)) + "environment.proj", environment);
  const std::vector<DoctorFinding> findings = Findings(DoctorCheck::kUndefinedVariable);
  ASSERT_EQ(findings.size(), 1u) << describe(findings);
  EXPECT_NE(findings[0].message.find("$(NOWHERE)"), std::string::npos);
}

TEST_F(BdsDoctor, AValueTheReleaseCannotWriteIsNotFixed) {
  machine.RegisterBDS(4, {"Delphi.Win32", "BCB"});
  RegWriteString(machine.GetRegistry(), HKCU, BdsMachine::Key(4) + "\\CppPaths", "IncludePath", "C:\\Gone");
  TQelBDSInstallation release4(BdsMachine::Key(4), 0, machine.GetPlatform());
  std::vector<DoctorFinding> findings = CheckInstallation(release4);
  ASSERT_EQ(findings.size(), 1u) << describe(findings);
  EXPECT_EQ(findings[0].setting, "Win32 cpp-include");
  EXPECT_FALSE(FixInstallation(release4, findings));
  EXPECT_FALSE(findings[0].fixed);
  EXPECT_EQ(findings[0].notFixed, "this release keeps no such value to write");
}

// Works on a real, empty folder of the host and not on a made-up machine; a prefix without a
// running server gives no value.
TEST(WinePrefixDoctor, NoServerNoFinding) {
  testing::TempFolder prefix;
  EXPECT_FALSE(CheckWinePrefix(HostPathText(prefix.Path())).has_value());
}

// A Debian host whose Wine has its 64-bit loader only: the finding is an error whose fix
// installs the 32-bit one; with that loader there, or no Wine at all, there is none.
TEST(WinePrefixDoctor, AMissing32BitLoaderIsAnErrorWithItsInstallCommand) {
  testing::TempFolder root;
  for (const char* file : {"usr/bin/wine", "usr/lib/wine/wine64", "etc/debian_version"}) {
    std::filesystem::create_directories((root.Path() / file).parent_path());
    testing::WriteBytes((root.Path() / file).string(), "");
  }
  const WineHost host{root.Path(), "/usr/bin"};
  const std::optional<DoctorFinding> finding = CheckWine32BitLoader(host);
  ASSERT_TRUE(finding.has_value());
  EXPECT_EQ(finding->severity, DoctorSeverity::kError);
  EXPECT_STREQ(DoctorCheckName(finding->check), "wine-32-bit-missing");
  EXPECT_NE(finding->message.find("no 32-bit loader"), std::string::npos) << finding->message;
  EXPECT_EQ(finding->fix, "dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386");

  testing::WriteBytes((root.Path() / "usr/lib/wine/wine").string(), "");
  EXPECT_FALSE(CheckWine32BitLoader(host).has_value());
  EXPECT_FALSE(CheckWine32BitLoader(WineHost{root.Path(), "/opt/none"}).has_value());
}

// The sample machine's compilers run through Wine: a host without one is an error; one with
// Wine, or without a PATH to look at (Windows), is not.
TEST(WinePrefixDoctor, TheSampleMachineWithoutWineIsAnError) {
  testing::TempFolder root;
  const std::optional<DoctorFinding> finding = CheckWineForSampleMachine(WineHost{root.Path(), "/usr/bin"});
  ASSERT_TRUE(finding.has_value());
  EXPECT_EQ(finding->severity, DoctorSeverity::kError);
  EXPECT_STREQ(DoctorCheckName(finding->check), "wine-missing");
  EXPECT_NE(finding->message.find("run through Wine"), std::string::npos) << finding->message;
  EXPECT_FALSE(CheckWineForSampleMachine(WineHost{root.Path(), ""}).has_value());
  std::filesystem::create_directories(root.Path() / "usr/bin");
  testing::WriteBytes((root.Path() / "usr/bin/wine").string(), "");
  EXPECT_FALSE(CheckWineForSampleMachine(WineHost{root.Path(), "/usr/bin"}).has_value());
}

}  // namespace
}  // namespace qel
