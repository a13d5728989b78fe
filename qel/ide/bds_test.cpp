/*
 * Checks what an installation says about itself and what it does around the IDE: its
 * personalities, names, variables, project folders, packages and .NET builds. Each test registers
 * releases on a BdsMachine, adds the compilers or registry values it needs, and only then builds
 * the installation. Where the machine's own services won't do, a Platform is put together by hand
 * with one or two of them replaced, as for the interface language and the running programs.
 * Methods that report progress do so through an output callback, whose lines the tests collect and
 * compare in order.
 */
#include "qel/ide/bds.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/ide/packages.h"
#include "qel/platform/forwarding.h"
#include "tests/support/bds_fixtures.h"

namespace qel {
namespace {

using testing::BdsMachine;
using testing::HKCU;
using testing::HKLM;
using P = TQelBorPersonality;

// Two sources are combined. Release 4 has only dcc32.exe put in its bin folder, yet C++Builder is
// listed because the registry names it. Release 19 registers only Delphi.Win32 and gains the
// 64-bit and OSX personalities from the compilers found.
TEST(BdsInstallation, PersonalitiesComeFromTheRegistryAndTheCompilers) {
  BdsMachine machine;
  machine.RegisterBDS(4, {"Delphi.Win32", "BCB"});
  machine.InstallStandIn("dcc32.exe", 0, BdsMachine::Root(4) + "\\bin\\");
  TQelBDSInstallation bds4(BdsMachine::Key(4), 0, machine.GetPlatform());
  EXPECT_EQ(bds4.GetPersonalities(), (TQelBorPersonalities{P::bpDelphi32, P::bpBCBuilder32}));
  EXPECT_EQ(bds4.GetName(), "Borland Developer Studio 2006");

  machine.RegisterBDS(19, {"Delphi.Win32"});
  for (const char* exe : {"dcc32.exe", "dcc64.exe", "dccosx.exe"}) machine.InstallStandIn(exe, 0, BdsMachine::Root(19) + "\\bin\\");
  TQelBDSInstallation bds19(BdsMachine::Key(19), 0, machine.GetPlatform());
  EXPECT_EQ(bds19.GetPersonalities(), (TQelBorPersonalities{P::bpDelphi32, P::bpDelphi64, P::bpDelphiOSX32}));
  EXPECT_EQ(bds19.GetName(), "RAD Studio 10.2");
  EXPECT_EQ(bds19.GetIDEVersionNumberStr(), "d25");
  EXPECT_TRUE(bds19.GetValid());
  EXPECT_EQ(bds19.GetLibFolderName(TQelBDSPlatform::bpOSX32), "C:\\RAD\\19.0\\lib\\OSX32\\release\\");
  EXPECT_EQ(bds19.GetDCC64().GetExeName(), "dcc64.exe");
  EXPECT_THROW(bds19.GetBCC64(), EQelBorRADException);  // "bcc64.exe not found"
}

// The personality list only points at its elements and doesn't own them, so a copy of a case must
// not be kept longer than the table it came from.
struct NameCase {
  int release;
  std::initializer_list<const char*> personalities;
  const char* name;
};

// For release 5 the personalities choose among three names, while release 9 is RAD Studio even
// with Delphi alone. A number outside the table still gives a name, with the number between
// asterisks, and doesn't throw.
TEST(BdsInstallation, NamesFollowTheReleaseTable) {
  const NameCase kCases[] = {
      {5, {"Delphi.Win32"}, "Delphi 2007"},
      {5, {"BCB"}, "C++Builder 2007"},
      {5, {"Delphi.Win32", "BCB"}, "RAD Studio 2007"},
      {9, {"Delphi.Win32"}, "RAD Studio XE2"},
      {2, {"Delphi8"}, "Delphi 8"},
      // No release carries 13, nor 24 to 36; after 19 come 10.3 to 12 and 13 as 37.
      {13, {"Delphi.Win32"}, "Borland Developer Studio ***13***"},
      {20, {"Delphi.Win32"}, "RAD Studio 10.3"},
      {23, {"Delphi.Win32"}, "RAD Studio 12"},
      {24, {"Delphi.Win32"}, "Borland Developer Studio ***24***"},
      {37, {"Delphi.Win32"}, "RAD Studio 13"},
  };
  // Each case has a machine of its own, so no release registered by an earlier case can affect the
  // answer.
  for (const NameCase& c : kCases) {
    BdsMachine machine;
    machine.RegisterBDS(c.release, c.personalities);
    TQelBDSInstallation bds(BdsMachine::Key(c.release), 0, machine.GetPlatform());
    EXPECT_EQ(bds.GetName(), c.name) << c.release;
  }
  // Release 0 gives the bare product name, without the asterisks that other numbers outside the
  // table get.
  EXPECT_EQ(TQelBDSInstallation::RadToolName(0), "Borland Developer Studio");
  // The later releases are known by their package version.
  for (const auto& [release, code, dcc] : {std::tuple{20, "d26", 33.0f}, std::tuple{22, "d28", 35.0f}, std::tuple{37, "d37", 37.0f}}) {
    BdsMachine machine;
    machine.RegisterBDS(release, {"Delphi.Win32"});
    TQelBDSInstallation bds(BdsMachine::Key(release), 0, machine.GetPlatform());
    // The package code and the compiler version are counted separately: release 20 has d26 and
    // compiler 33, and only for 37 do all three numbers agree.
    EXPECT_EQ(bds.GetIDEVersionNumberStr(), code) << release;
    EXPECT_FLOAT_EQ(bds.GetDCCVersion(), dcc) << release;
    EXPECT_TRUE(bds.GetValid()) << release;
  }
}

// One line of a script, the variable to look for afterwards, and the value it should then have.
struct SetCase {
  const char* line;
  const char* name;
  const char* value;  // nullptr: not present
};

// A null value and an empty one mean different things in this table: "set X=" must leave an entry
// with no text, while "set NOEQUALS" must leave no entry.
TEST(BdsInstallation, SetLinesOfTheVariablesScript) {
  const SetCase kCases[] = {
      {"@SET Path=%BDS%\\bin;%PATH%", "Path", "C:\\RAD\\bin;C:\\Windows"},
      {"  set FrameworkDir=C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319", "FrameworkDir",
       "C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319"},
      {"set X=", "X", ""},                       // present, empty
      {"set BDS=", "BDS", ""},                   // an earlier value is emptied, not kept
      {"se Y=1", "Y", "1"},                      // the start of "set" is enough
      {"sets Z=1", "Z", nullptr},
      {"echo off", "echo", nullptr},
      {"set NOEQUALS", "NOEQUALS", nullptr},
      {"set =1", "", nullptr},
      {"set W=%UNKNOWN%x%", "W", "x"},           // an unknown reference is empty; a last % runs to the end
      {"set V=50%", "V", "50"},
  };
  for (const SetCase& c : kCases) {
    // Every case starts from the same two variables, so a count of 2 later means that nothing was
    // added.
    TStringList variables;
    variables.Add("BDS=C:\\RAD");
    variables.Add("PATH=C:\\Windows");
    // In the first case %BDS% gives C:\RAD and %PATH% the old C:\Windows, so references are
    // expanded before the variable is replaced. Path and PATH are one variable, as names are
    // compared without case.
    TQelBDSInstallation::InterpretSetVariable(c.line, variables);
    const int index = variables.IndexOfName(c.name);
    if (!c.value) {
      EXPECT_TRUE(index < 0 || std::string(c.name) == "BDS") << c.line;
      // The count also catches a line stored under some other name than the one looked up.
      EXPECT_EQ(variables.GetCount(), 2) << c.line;
    } else {
      // Stops the test here when the variable is missing, as the next line would otherwise ask for
      // the value at a negative index.
      ASSERT_GE(index, 0) << c.line;
      EXPECT_EQ(variables.GetValueFromIndex(index), c.value) << c.line;
    }
  }
}

TEST(BdsInstallationCorpus, EveryRsVarsScriptIsRead) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  int read = 0;
  for (const std::string& file : testing::CorpusFiles("rsvars")) {
    // Starts empty, unlike in the table test above, so BDS and FrameworkDir can only come from the
    // script itself.
    TStringList variables;
    // The lines go in one by one in file order, because a line may refer to variables that earlier
    // lines have set.
    for (const std::string& line : SplitLines(DecodeText(ReadFileBytes(file))).lines)
      TQelBDSInstallation::InterpretSetVariable(line, variables);
    EXPECT_FALSE(variables.GetValue("BDS").empty()) << file;
    EXPECT_FALSE(variables.GetValue("FrameworkDir").empty()) << file;
    // PATH=%FrameworkDir%;%FrameworkSDKDir%;...: the references are expanded, the empty one too.
    EXPECT_TRUE(StrHasPrefix(variables.GetValue("PATH"), variables.GetValue("FrameworkDir") + ";;")) << file;
    EXPECT_GE(variables.IndexOfName("FrameworkSDKDir"), 0) << file;  // set, and empty
    ++read;
  }
  // Fails if the corpus lacks a script; without the count, an empty folder would pass.
  EXPECT_EQ(read, 4);
}

// Module resources that give each file the string blocks listed for it, and a fixed user
// interface language.
class Translations final : public ModuleResources, public Environment {
 public:
  // The inner environment is kept by reference and must outlive this object. It still supplies the
  // variables; only the language is replaced.
  Translations(Environment& inner, std::string language) : inner_(inner), language_(std::move(language)) {}
  std::map<std::string, std::vector<std::string>> blocks;  // file (upper case) -> block 2's strings

  // Names are put in upper case before the lookup, so the keys of blocks must be upper case too or
  // they are never found. A file without an entry gives null, as if it had no module to open.
  std::unique_ptr<ResourceModule> OpenModule(std::string_view fileName) override {
    auto found = blocks.find(UpperCase(fileName));
    if (found == blocks.end()) return nullptr;
    class Module final : public ResourceModule {
     public:
      explicit Module(std::vector<std::string> strings) : strings_(std::move(strings)) {}
      // A Windows string table is stored in blocks of 16, and block 2 holds the ids 16 to 31. The
      // first string listed for a file therefore has id 16, the second 17.
      std::vector<int> GetStringBlockIds() override { return {2}; }
      std::vector<std::string> LoadStringBlock(int id) override {
        std::vector<std::string> block = id == 2 ? strings_ : std::vector<std::string>{};
        // Filled up to the full 16 entries: four listed strings are followed by twelve empty ones,
        // and a block with another id is empty throughout.
        block.resize(16);
        return block;
      }
      std::optional<TFileVersion> GetFileVersion() override { return std::nullopt; }

     private:
      std::vector<std::string> strings_;
    };
    // The module gets its own copy of the strings, so it stays valid when blocks is changed later.
    return std::make_unique<Module>(found->second);
  }
  TEnvironmentVariables GetVariables() override { return inner_.GetVariables(); }
  std::string GetUILanguageAbbreviation() override { return language_; }

 private:
  Environment& inner_;
  std::string language_;
};

TEST(BdsInstallation, ProjectsFoldersHaveTheUsersLanguage) {
  BdsMachine machine;
  machine.RegisterBDS(19, {"Delphi.Win32"});
  Machine& host = *machine.machine;
  Translations german(host.GetEnvironment(), "DEU");
  // The same object is passed twice, once as the environment that gives the language and once as
  // the module resources that give the words.
  Platform platform(host.GetRegistry(), host.GetFileSystem(), host.GetProcesses(), german, host.GetShellFolders(), german,
                    host.GetHelp2Services());
  const std::string module = "C:\\RAD\\19.0\\BIN\\COREIDE250";
  // The English and German lists match by position: "Projects" and "Projekte" are both the second
  // string, and the release 4 names both the fourth. A word moved in one list has to be moved in
  // the other.
  german.blocks[module + ".BPL"] = {"", "Projects", "RAD Studio", "Borland Studio Projects"};
  german.blocks[module + ".DE"] = {"", "Projekte", "RAD Studio", "Borland Studio-Projekte"};
  // Without a translation for the language the words stay English.
  EXPECT_EQ(TQelBDSInstallation::GetDefaultProjectsDirectory("C:\\RAD\\19.0", 19, platform),
            "C:\\Users\\me\\Documents\\RAD Studio\\Projects");
  // The German strings were in blocks during the first call as well, and the answer was still
  // English. It changes only once the translated file exists in the machine's file system.
  machine.WriteFile("C:\\RAD\\19.0\\bin\\coreide250.DE");  // no .DEU: the two-letter one is taken
  EXPECT_EQ(TQelBDSInstallation::GetDefaultProjectsDirectory("C:\\RAD\\19.0", 19, platform),
            "C:\\Users\\me\\Documents\\RAD Studio\\Projekte");
  // Release 4 has one folder directly under the documents, with no product folder above it. No
  // strings are listed for its modules, so the name stays English.
  EXPECT_EQ(TQelBDSInstallation::GetDefaultProjectsDirectory("C:\\RAD\\4.0", 4, platform),
            "C:\\Users\\me\\Documents\\Borland Studio Projects");
  // A release outside the table reads no module.
  EXPECT_EQ(TQelBDSInstallation::GetDefaultProjectsDirectory("C:\\RAD\\19.0", 21, platform),
            "C:\\Users\\me\\Documents\\RAD Studio\\Projects");
  // The shared folder comes from rsvars.bat.
  EXPECT_EQ(TQelBDSInstallation::GetCommonProjectsDirectory(BdsMachine::Root(19), 19, platform),
            "C:\\Users\\Public\\Documents\\RAD Studio\\19.0");
}

TEST(BdsInstallation, EnvironmentVariablesTakeTheScriptAndOverrideIt) {
  BdsMachine machine;
  const std::string key = machine.RegisterBDS(19, {"Delphi.Win32"});
  // Written before the variables are first asked for, because the list is built once and then
  // kept.
  RegWriteString(machine.GetRegistry(), HKCU, key + "\\Environment Variables", "BDSCOMMONDIR", "C:\\Mine");
  RegWriteString(machine.GetRegistry(), HKCU, key + "\\Environment Variables", "MYLIB", "$(BDS)\\MyLib");
  TQelBDSInstallation bds(key, 0, machine.GetPlatform());
  TStrings& variables = bds.GetEnvironmentVariables();
  EXPECT_EQ(variables.GetValue("BDS"), "C:\\RAD\\19.0");
  EXPECT_EQ(variables.GetValue("BDSCOMMONDIR"), "C:\\Mine");  // the installation's own wins over the script
  // Substitution works from these same variables, with the reference written as $(BDS) and not as
  // %BDS%.
  EXPECT_EQ(bds.SubstitutePath("$(BDS)\\lib"), "C:\\RAD\\19.0\\lib");
  EXPECT_EQ(&bds.GetEnvironmentVariables(), &variables);  // built once
  // The two the IDE sets for itself, which its options file's paths begin with.
  EXPECT_EQ(variables.GetValue("BDSLIB"), "C:\\RAD\\19.0\\lib");
  EXPECT_EQ(variables.GetValue("BDSUSERDIR"), "C:\\Users\\me\\Documents\\Embarcadero\\Studio\\19.0");
  // The existing object keeps the list it has built, so the new value is checked on a second
  // installation. It then wins over the BDSLIB that would otherwise be derived from the root
  // folder.
  RegWriteString(machine.GetRegistry(), HKCU, key + "\\Environment Variables", "BDSLIB", "D:\\Lib");
  EXPECT_EQ(TQelBDSInstallation(key, 0, machine.GetPlatform()).GetEnvironmentVariables().GetValue("BDSLIB"), "D:\\Lib");
}

TEST(BdsInstallation, RegisteringCleansThePackageCache) {
  BdsMachine machine;
  const std::string key = machine.RegisterBDS(19, {"Delphi.Win32"});
  // The cache entry has a subkey of its own, so cleaning must remove a whole tree and not just a
  // single key.
  RegWriteString(machine.GetRegistry(), HKCU, key + "\\Package Cache\\Tools250.bpl\\Units", "Tools", "x");
  TQelBDSInstallation bds(key, 0, machine.GetPlatform());
  std::vector<std::string> lines;
  bds.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(bds.RegisterPackage("C:\\Bpl\\Tools250.bpl", "Tools"));
  // The order matters as well as the text: the old cache entry is cleaned before the package is
  // registered. The cache goes by file name, so "C:\Bpl\" is missing from the first line but not
  // from the third.
  EXPECT_EQ(lines, (std::vector<std::string>{"Cleaning package cache for Tools250.bpl", "Cleaning ok",
                                             "Registering package C:\\Bpl\\Tools250.bpl", "Registration ok"}));
  EXPECT_FALSE(machine.GetRegistry().KeyExists(HKCU, key + "\\Package Cache\\Tools250.bpl"));
  // A BDS registers design packages where BDS reads them.
  EXPECT_TRUE(bds.RegisterIDEPackage("C:\\Bpl\\Design250.bpl", "Design"));
  // Two packages have been registered by now, but the count of IDE packages includes only the one
  // added through RegisterIDEPackage.
  EXPECT_EQ(bds.GetIdePackages().GetIDECount(), 1);

  // Release 2 has no package cache.
  machine.RegisterBDS(2, {"Delphi8"});
  TQelBDSInstallation bds2(BdsMachine::Key(2), 0, machine.GetPlatform());
  lines.clear();
  bds2.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  // Having nothing to clean counts as success, and no line is sent to the callback.
  EXPECT_TRUE(bds2.CleanPackageCache("C:\\Bpl\\X.bpl"));
  EXPECT_TRUE(lines.empty());
}

TEST(BdsInstallation, DualPackagesAndDotNetBuilds) {
  BdsMachine machine;
  machine.RegisterBDS(4, {"Delphi.Win32"});
  TQelBDSInstallation delphiOnly(BdsMachine::Key(4), 0, machine.GetPlatform());
  // Written as try and catch and not as EXPECT_THROW because the message is checked too: it has to
  // name the installation. FAIL is reached only if nothing was thrown.
  try {
    delphiOnly.SetDualPackageInstallation(true);
    FAIL();
  } catch (const EQelBorRADException& e) {
    EXPECT_STREQ(e.what(), "This installation of Borland Developer Studio 2006 doesn't support dual packages");
  }
  // The refused call must leave the setting off.
  EXPECT_FALSE(delphiOnly.GetDualPackageInstallation());

  machine.RegisterBDS(2, {"Delphi8"});
  machine.InstallStandIn("dccil.exe", 0, BdsMachine::Root(2) + "\\bin\\");
  machine.WriteFile("C:\\src\\App.dpr", "program App;");
  TQelBDSInstallation bds2(BdsMachine::Key(2), 0, machine.GetPlatform());
  std::vector<std::string> lines;
  bds2.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  // Release 2 can't build for Win64 and says so with an exception, not with a false result.
  EXPECT_THROW(bds2.CompileDelphiDotNetProject("C:\\src\\App.dpr", "C:\\Out", TQelBDSPlatform::bpWin64, ""), EQelBorRADException);
  // Drops whatever the refused call may have sent, so the first line checked below belongs to the
  // second build.
  lines.clear();
  EXPECT_TRUE(bds2.CompileDelphiDotNetProject("C:\\src\\App.dpr", "C:\\Out", TQelBDSPlatform::bpWin32, "-X"));
  // An assertion, because the checks after it read the first, second and last line and need them
  // to exist.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "Compiling project C:\\src\\App.dpr");
  // Release 2 names no platform: "--platform:" is followed by a blank.
  EXPECT_NE(lines[1].find(" -X --platform: "), std::string::npos) << lines[1];
  EXPECT_EQ(lines.back(), "Compilation success");
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// The processes of a machine on which the given programs run.
class RunningPrograms final : public ForwardingProcesses {
 public:
  RunningPrograms(Processes& inner, std::vector<std::string> running) : ForwardingProcesses(inner), running_(std::move(running)) {}
  // Gives the fixed list in place of the real one. Calls other than this are left to the base
  // class, which gets the inner processes.
  std::optional<std::vector<std::string>> RunningProcessesList() override { return running_; }

 private:
  std::vector<std::string> running_;
};

// One installation object serves both IDEs, and SetPackagesFor64BitIde chooses whose list the
// package calls work on. The setting stays until it is changed, so callers have to choose before
// they register or read.
TEST(BdsInstallation, The64BitIdeHasItsOwnPackageLists) {
  BdsMachine machine;
  const std::string key = machine.RegisterBDS(37, {"Delphi.Win32"});
  machine.WriteFile(BdsMachine::Root(37) + "\\bin64\\bds.exe");
  TQelBDSInstallation bds(key, 0, machine.GetPlatform());
  EXPECT_EQ(bds.GetIde64ExeFileName(), "C:\\RAD\\37.0\\bin64\\bds.exe");
  bds.SetPackagesFor64BitIde(true);
  EXPECT_TRUE(bds.RegisterPackage("C:\\Bpl\\Win64\\Design370.bpl", "Design"));
  EXPECT_EQ(RegReadStringDef(machine.GetRegistry(), HKCU, key + "\\Known Packages x64", "C:\\Bpl\\Win64\\Design370.bpl", ""),
            "Design");
  // The key of the 32-bit IDE must not even be created, which is stricter than checking that it
  // has no values.
  EXPECT_FALSE(machine.GetRegistry().KeyExists(HKCU, key + "\\Known Packages"));
  bds.SetPackagesFor64BitIde(false);
  EXPECT_EQ(bds.GetIdePackages().GetCount(), 0);  // the 32-bit IDE's list is another

  // Either IDE running counts.
  Machine& host = *machine.machine;
  // Spelled in a different case from the installation's own C:\RAD\37.0\bin64\bds.exe, so the
  // match must ignore case.
  RunningPrograms running(host.GetProcesses(), {"c:\\rad\\37.0\\BIN64\\bds.exe"});
  Platform platform(host.GetRegistry(), host.GetFileSystem(), running, host.GetEnvironment(), host.GetShellFolders(),
                    host.GetModuleResources(), host.GetHelp2Services());
  EXPECT_TRUE(TQelBDSInstallation(key, 0, platform).AnyInstanceRunning());
  machine.RegisterBDS(23, {"Delphi.Win32"});
  // Release 23 has no bds.exe written to a bin64 folder, and the answer is then an empty name, not
  // a path to a file that doesn't exist.
  EXPECT_EQ(TQelBDSInstallation(BdsMachine::Key(23), 0, machine.GetPlatform()).GetIde64ExeFileName(), "");
}

}  // namespace
}  // namespace qel
