/*
 * Each installation test seeds an IdeMachine with registry values and files, builds an
 * installation or the discovery list on that machine's platform, then checks what the getters
 * derive from them. Registry data and tool files are written before the object that is to read
 * them. A few folder and package files appear afterwards, to show that those lookups go to disk at
 * the time of the call. Discovery runs inside the constructor of TQelBorRADToolInstallations, so
 * note hooks and the BDS factory have to be in place before it.
 */
#include "qel/ide/installations.h"

#include <gtest/gtest.h>

#include "qel/ide/ideconfig.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::HKLM;
using testing::IdeMachine;

// The tables are indexed by enum ordinal, so inserting or reordering an enumerator without its
// table entry shifts every later name. Wrapping one side in std::string makes the check compare
// text, not pointers.
TEST(Vocabulary, TablesFollowTheOrdinals) {
  EXPECT_EQ(CommandLineToolExeNames[static_cast<int>(TCommandLineTool::clProj2Mak)], std::string("bpr2mak.exe"));
  EXPECT_EQ(QelBorPersonalityDescription[static_cast<int>(TQelBorPersonality::bpDelphiOSX32)], std::string("32 bit Delphi for OSX"));
  EXPECT_EQ(QelBorDesignerFormExtension[static_cast<int>(TQelBorDesigner::bdCLX)], std::string(".xfm"));
  EXPECT_EQ(PersonalityName(TQelBorPersonality::bpBCBuilder64), "bpBCBuilder64");
  // The irregular rows of the release table.
  EXPECT_EQ(BDSReleaseInfo(2).PackageVersionNumber, 7);
  // Release 2 is a row where the package number (7) and the IDE package number (8) differ, so
  // neither can be derived from the other.
  EXPECT_EQ(BDSReleaseInfo(2).IDEPackageVersionNumber, 8);
  EXPECT_EQ(BDSReleaseInfo(5).PackageVersionNumber, 10);
  EXPECT_EQ(BDSReleaseInfo(7).IDEPackageVersionNumber, 14);
  // Release 13 still has a row: the lookup answers with zero and an empty name and does not fail,
  // so callers have to test for that.
  EXPECT_EQ(BDSReleaseInfo(13).IDEPackageVersionNumber, 0);
  EXPECT_EQ(std::string(BDSReleaseInfo(13).ProductName), "");
  EXPECT_EQ(std::string(BDSReleaseInfo(19).CoreIdeNumber), "250");
  EXPECT_FLOAT_EQ(BDSReleaseInfo(5).DCCVersion, 18.5f);
}

TEST(Installation, ReadsItsIdentityFromTheRegistry) {
  IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0", "Enterprise");
  // The pack number is taken from the value's name; the data plays no part, as the later test that
  // stores "x" shows.
  RegWriteString(ide.GetRegistry(), HKLM, key, "Update #1", "1");
  RegWriteString(ide.GetRegistry(), HKCU, key + "\\Globals", "Edition", "CSS");  // the per-user Globals win
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  EXPECT_TRUE(d7.GetValid());
  // The root argument was passed as 0, and the object then reports HKCU as its root.
  EXPECT_EQ(d7.GetRootKey(), HKCU);
  EXPECT_EQ(d7.GetRootDir(), "C:\\Program Files\\Borland\\Delphi7");
  EXPECT_EQ(d7.GetBinFolderName(), "C:\\Program Files\\Borland\\Delphi7\\bin\\");
  EXPECT_EQ(d7.GetIDEVersionNumber(), 7);
  EXPECT_EQ(d7.GetIDEVersionNumberStr(), "d7");
  EXPECT_EQ(d7.GetPackageVersionNumberStr(), "70");
  EXPECT_FLOAT_EQ(d7.GetDCCVersion(), 15.0f);
  EXPECT_EQ(d7.GetEdition(), TQelBorRADToolEdition::deCSS);
  // The display text depends on edition code and version together: CSS reads "Enterprise" here but
  // "Client/Server" for version 4.
  EXPECT_EQ(d7.GetEditionAsText(), "Enterprise");
  EXPECT_EQ(d7.GetName(), "Delphi 7");
  EXPECT_EQ(d7.GetInstalledUpdatePack(), 1);
  EXPECT_EQ(d7.GetDescription(), "Delphi 7 Enterprise Update Pack #1");
  // A latest pack of 0 means none is known for this version, so no update is needed whatever is
  // installed.
  EXPECT_EQ(d7.GetLatestUpdatePack(), 0);
  EXPECT_FALSE(d7.GetUpdateNeeded());
  // The help prefix is not uniform across versions: "d7" here, but "delphi5" for Delphi 5 and
  // "bcb6" for C++Builder 6. The index file name is built on it.
  EXPECT_EQ(d7.GetOpenHelp().GetHelpPrefix(), "d7");
  EXPECT_EQ(d7.GetOpenHelp().GetIndexFileName(), "C:\\Program Files\\Borland\\Delphi7\\Help\\d7.ohi");
  EXPECT_EQ(d7.GetPersonalities(), TQelBorPersonalities{TQelBorPersonality::bpDelphi32});
  EXPECT_EQ(d7.GetCompilerSettingsFormat(), TQelCompilerSettingsFormat::csfDOF);
  EXPECT_TRUE(d7.GetSupportsLibSuffix());
  EXPECT_TRUE(d7.GetLongPathBug());
  EXPECT_FALSE(d7.GetSupportsPlatform());
  EXPECT_TRUE(ide.GetRegistry().KeyExists(HKCU, key));  // the configuration key is created
}

TEST(Installation, VersionsEditionsAndUpdatePacks) {
  IdeMachine ide;
  struct Case {
    std::string version, edition;
    int number;
    const char* code;
    float dcc;
    const char* editionText;
  };
  // The rows pair one edition code with different versions, since STD reads "Standard" for 5 but
  // "Personal" for 6. Version 7.5 gives number 0, which still forms the code "d0" and comes with
  // compiler version 8. "Enterprise Studio" is already display text and comes through unchanged.
  const Case kCases[] = {
      {"5.0", "CSS", 5, "d5", 13, "Enterprise"},  {"4.0", "CSS", 4, "d4", 12, "Client/Server"},
      {"6.0", "PRO", 6, "d6", 14, "Professional"}, {"5.0", "STD", 5, "d5", 13, "Standard"},
      {"6.0", "STD", 6, "d6", 14, "Personal"},     {"7.5", "ARC", 0, "d0", 8, "Architect"},
      {"6.0", "Enterprise Studio", 6, "d6", 14, "Enterprise Studio"},
  };
  for (const Case& c : kCases) {
    // A new machine for each row keeps one row's keys from leaking into the next, as versions 5.0
    // and 6.0 appear more than once.
    IdeMachine machine;
    TQelDelphiInstallation installation(machine.RegisterDelphi(c.version, c.edition), 0, machine.GetPlatform());
    EXPECT_EQ(installation.GetIDEVersionNumber(), c.number) << c.version;
    EXPECT_EQ(installation.GetIDEVersionNumberStr(), c.code) << c.version;
    EXPECT_FLOAT_EQ(installation.GetDCCVersion(), c.dcc) << c.version;
    EXPECT_EQ(installation.GetEditionAsText(), c.editionText) << c.version << " " << c.edition;
  }
  IdeMachine machine;
  const std::string key = machine.RegisterDelphi("6.0", "PRO");
  RegWriteString(machine.GetRegistry(), HKLM, key, "Update #2", "x");
  RegWriteString(machine.GetRegistry(), HKLM, key, "Update #10", "x");  // counts 1, its ninth character
  TQelDelphiInstallation d6(key, 0, machine.GetPlatform());
  // The result stays 2 with both values present; "Update #10" turns it into neither 10 nor 1.
  EXPECT_EQ(d6.GetInstalledUpdatePack(), 2);
  EXPECT_EQ(d6.GetDescription(), "Delphi 6 Professional Update Pack #2");
  EXPECT_FALSE(d6.GetUpdateNeeded());
  TQelDelphiInstallation fresh(machine.RegisterDelphi("5.0", "PRO"), 0, machine.GetPlatform());
  EXPECT_EQ(fresh.GetDescription(), "Delphi 5 Professional");
  EXPECT_EQ(fresh.GetOpenHelp().GetHelpPrefix(), "delphi5");
  // With no "Update #" value the description has no pack suffix, yet the update check still
  // reports that one is needed.
  EXPECT_TRUE(fresh.GetUpdateNeeded());
  TQelBCBInstallation c6(machine.RegisterBCB("6.0", "PRO"), 0, machine.GetPlatform());
  EXPECT_EQ(c6.GetIDEVersionNumberStr(), "c6");
  EXPECT_EQ(c6.GetLatestUpdatePack(), 4);
  EXPECT_EQ(c6.GetOpenHelp().GetHelpPrefix(), "bcb6");
}

TEST(Installation, PersonalitiesToolsAndPlatformChecks) {
  IdeMachine ide;
  const std::string key = ide.RegisterBCB("6.0");
  // Tool files must exist before the constructor call below. The upper-case name also shows that
  // the match ignores case.
  ide.WriteFile("C:\\Program Files\\Borland\\CBuilder6\\Bin\\DCC32.EXE");
  ide.WriteFile("C:\\Program Files\\Borland\\CBuilder6\\Bin\\make.exe");
  TQelBCBInstallation c6(key, 0, ide.GetPlatform());
  EXPECT_EQ(c6.GetCommandLineTools(), (TCommandLineTools{TCommandLineTool::clDcc32, TCommandLineTool::clMake}));
  EXPECT_EQ(c6.GetPersonalities(), (TQelBorPersonalities{TQelBorPersonality::bpDelphi32, TQelBorPersonality::bpBCBuilder32}));
  EXPECT_EQ(c6.GetVclIncludeDir(TQelBDSPlatform::bpWin32), "");
  // The same object answered with an empty string a line earlier, so the folder is looked up on
  // every call and the result must not be cached.
  ide.MakeFolder("C:\\Program Files\\Borland\\CBuilder6\\Include\\Vcl");
  EXPECT_EQ(c6.GetVclIncludeDir(TQelBDSPlatform::bpWin32), "C:\\Program Files\\Borland\\CBuilder6\\Include\\Vcl\\");

  TQelDelphiInstallation d7(ide.RegisterDelphi("7.0"), 0, ide.GetPlatform());
  // An unsupported platform or a missing personality raises an exception, while a folder that
  // merely does not apply, like the Obj folder below, comes back as an empty string.
  EXPECT_THROW(d7.GetLibFolderName(TQelBDSPlatform::bpWin64), EQelBorRADException);
  EXPECT_THROW(d7.GetVclIncludeDir(TQelBDSPlatform::bpWin32), EQelBorRADException);  // no C++ personality
  EXPECT_EQ(d7.GetLibFolderName(TQelBDSPlatform::bpWin32), "C:\\Program Files\\Borland\\Delphi7\\lib\\");
  EXPECT_EQ(d7.GetLibDebugFolderName(TQelBDSPlatform::bpWin32), "C:\\Program Files\\Borland\\Delphi7\\lib\\debug\\");
  EXPECT_EQ(d7.GetObjFolderName(TQelBDSPlatform::bpWin32), "");
  EXPECT_FALSE(d7.SupportsVCL());
  // These files are added after construction and are still seen, so package support is also tested
  // at call time.
  ide.WriteFile("C:\\Program Files\\Borland\\Delphi7\\Lib\\VCL.DCP");
  ide.WriteFile("C:\\Program Files\\Borland\\Delphi7\\Lib\\visualclx.dcp");
  EXPECT_TRUE(d7.SupportsVCL());
  EXPECT_TRUE(d7.SupportsVisualCLX());
}

TEST(Installation, EnvironmentVariablesAndSubstitution) {
  IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0");
  // DELPHIX is not a defined variable, though it begins with the defined name DELPHI. The
  // reference has to stay as written: names match whole, not by prefix.
  RegWriteString(ide.GetRegistry(), HKCU, key + "\\Environment Variables", "LIBS", "%DELPHIX%\\x");
  RegWriteString(ide.GetRegistry(), HKCU, key + "\\Environment Variables", "MYLIB", "C:\\mylib\\");
  RegWriteString(ide.GetRegistry(), HKCU, key + "\\Environment Variables", "GONE", "");
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  TStrings& variables = d7.GetEnvironmentVariables();
  EXPECT_EQ(variables.GetValue("DELPHI"), "C:\\Program Files\\Borland\\Delphi7");
  EXPECT_EQ(variables.GetValue("MYLIB"), "C:\\mylib\\");
  EXPECT_EQ(variables.GetValue("LIBS"), "%DELPHIX%\\x");
  EXPECT_EQ(variables.IndexOfName("GONE"), -1);  // an empty result removes the name
  // Names match without regard to case. MYLIB ends in a backslash, so expansion first gives
  // C:\mylib\\source and the doubled separator is then collapsed.
  EXPECT_EQ(d7.SubstitutePath("$(DELPHI)\\Lib;$(mylib)\\source"), "C:\\Program Files\\Borland\\Delphi7\\Lib;C:\\mylib\\source");
  // The pair after "a" becomes one backslash. Of the three after "b", the first two become one and
  // the third is kept, which leaves two.
  EXPECT_EQ(d7.SubstitutePath("C:\\a\\\\b\\\\\\c"), "C:\\a\\b\\\\c");  // one pass over the pairs
  // The leading pair of a network path has to survive the collapsing, or the path would no longer
  // name a server.
  EXPECT_EQ(d7.SubstitutePath("\\\\server\\share\\lib"), "\\\\server\\share\\lib");
  EXPECT_EQ(d7.GetDefaultProjectsDir(), "C:\\Program Files\\Borland\\Delphi7\\Projects");
  RegWriteString(ide.GetRegistry(), HKCU, key, "DefaultProjectsDirectory", "C:\\Work");
  // A second object is built so the check does not depend on what the first one has already read.
  TQelDelphiInstallation again(key, 0, ide.GetPlatform());
  EXPECT_EQ(again.GetCommonProjectsDir(), "C:\\Work");
}

TEST(Installations, DiscoveryKeepsValidVersionsInOrder) {
  IdeMachine ide;
  // C++Builder is registered first but is listed second: the list goes by product family, not by
  // order of registration.
  ide.RegisterBCB("6.0");
  ide.RegisterDelphi("7.0");
  ide.RegisterDelphi("6.0", "PRO", false);  // no executable: dropped
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\Delphi\\Globals", "x", "y");  // not a version
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\Delphi\\7.0 Beta", "x", "y");
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\Delphi\\5.0", "Version", "PRO");  // no root folder
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Embarcadero\\BDS\\19.0\\Personalities", "Delphi.Win32", "");
  TQelBorRADToolInstallations installations(ide.GetPlatform());
  ASSERT_EQ(installations.GetCount(), 2);
  EXPECT_EQ(installations[0].GetName(), "Delphi 7");
  EXPECT_EQ(installations[1].GetName(), "C++Builder 6");
  // Index 2 equals the count, the first position past the end.
  EXPECT_THROW(installations[2], EListError);
  // The lookups return pointers to the list's own objects, so those pointers must not outlive the
  // list.
  EXPECT_EQ(installations.GetDelphiInstallationFromVersion(7), &installations[0]);
  EXPECT_EQ(installations.GetBCBInstallationFromVersion(6), &installations[1]);
  EXPECT_FALSE(installations.GetDelphiVersionInstalled(6));
  EXPECT_FALSE(installations.GetBDSVersionInstalled(19));  // the BDS class comes later
  std::string text = "unchanged";
  // The text is overwritten only because a pack is needed. Delphi 7 has no known pack and is
  // passed over, so the message names C++Builder 6.
  EXPECT_TRUE(installations.AnyUpdatePackNeeded(text));
  EXPECT_EQ(text, "You should install latest Update Pack #4 for C++Builder 6");
  int calls = 0;
  // The callback returns false on its first call (1 < 1), which stops the walk after one of two
  // items and makes Iterate return false.
  EXPECT_FALSE(installations.Iterate([&](TQelBorRADToolInstallation&) { return ++calls < 1; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(installations.AnyInstanceRunning());
}

TEST(Installations, DiscoverySaysWhyItSkippedAKey) {
  IdeMachine ide;
  ide.RegisterDelphi("7.0");
  ide.RegisterDelphi("6.0", "PRO", false);
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\Delphi\\Globals", "x", "y");
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\Delphi\\5.0", "Version", "PRO");
  // This key has a root folder but no App value. The Delphi 5.0 key above lacks both and is
  // reported for RootDir, so RootDir is checked first.
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\C++Builder\\6.0", "RootDir", "C:\\CBuilder6\\");
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Embarcadero\\BDS\\19.0\\Personalities", "Delphi.NET", "");
  std::vector<std::string> notes;
  // The hook holds a reference to notes, which is destroyed before ide. It is therefore cleared as
  // soon as discovery has finished.
  ide.GetPlatform().SetNoteHook([&](const std::string& note) { notes.push_back(note); });
  TQelBorRADToolInstallations installations(ide.GetPlatform());
  ide.GetPlatform().SetNoteHook(nullptr);
  EXPECT_EQ(installations.GetCount(), 1);
  const std::string skipped = "skipped HKEY_LOCAL_MACHINE\\SOFTWARE\\";
  // Notes come grouped by family and sorted by key name, although 6.0 was written before 5.0. The
  // accepted 7.0 key leaves no note.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       skipped + "Borland\\Delphi\\5.0: no RootDir value",
                       skipped + "Borland\\Delphi\\6.0: the executable C:\\Program Files\\Borland\\Delphi6\\Bin\\delphi32.exe is missing",
                       skipped + "Borland\\Delphi\\Globals: not a version key",
                       skipped + "Borland\\C++Builder\\6.0: no App value",
                       skipped + "Embarcadero\\BDS\\19.0: no Delphi or C++Builder personality",
                   }));
}

TEST(Installations, AnEmptyMachine) {
  IdeMachine ide;
  TQelBorRADToolInstallations installations(ide.GetPlatform());
  EXPECT_EQ(installations.GetCount(), 0);
  int calls = 0;
  // With nothing to visit, Iterate returns true, the same as a walk that was never stopped. The
  // counter proves the callback did not run.
  EXPECT_TRUE(installations.Iterate([&](TQelBorRADToolInstallation&) { return ++calls > 0; }));
  EXPECT_EQ(calls, 0);
  std::string text;
  EXPECT_FALSE(installations.AnyUpdatePackNeeded(text));
  EXPECT_FALSE(installations.AnyInstanceRunning());
}

TEST(Installations, TheBDSClassPlugsIntoDiscovery) {
  IdeMachine ide;
  const std::string key = "\\SOFTWARE\\Embarcadero\\BDS\\19.0";
  RegWriteString(ide.GetRegistry(), HKLM, key + "\\Personalities", "delphi.win32", "");  // case ignored
  RegWriteString(ide.GetRegistry(), HKLM, "\\SOFTWARE\\Borland\\BDS\\4.0\\Personalities", "Delphi.NET", "");
  int created = 0;
  // The factory is global: put back on every way out of the test, failures included.
  struct FactoryReset {
    // The member initializer saves the current factory when reset is constructed, so reset must be
    // declared before the assignment below.
    TQelBorRADToolInstallationClass saved = TQelBorRADToolInstallations::BDSInstallationClass();
    ~FactoryReset() { TQelBorRADToolInstallations::BDSInstallationClass() = saved; }
  } reset;
  // The lambda captures locals of this test by reference and would dangle if it stayed in the
  // global factory. Both captured variables are declared before reset, so they are still alive
  // when the old factory is restored.
  TQelBorRADToolInstallations::BDSInstallationClass() = [&](const std::string& location, std::uint32_t root, Platform& platform) {
    ++created;
    EXPECT_EQ(location, key);
    // The explicit conversion makes the lambda return a pointer to the base class, the type the
    // list owns.
    return std::unique_ptr<TQelBorRADToolInstallation>(std::make_unique<TQelDelphiInstallation>(location, root, platform));
  };
  TQelBorRADToolInstallations installations(ide.GetPlatform());
  EXPECT_EQ(created, 1);               // only the version with an accepted personality
  EXPECT_EQ(installations.GetCount(), 0);  // no root folder: not valid, destroyed
}

}  // namespace
}  // namespace qel
