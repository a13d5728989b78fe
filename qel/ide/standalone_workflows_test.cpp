// The package lists and the build, install and uninstall workflows of an installation,
// run against stand-alone Delphi 7 and C++Builder 6 with stand-in tools.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/ide/installations.h"
#include "qel/ide/packages.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

constexpr const char* kD7Bin = "C:\\Program Files\\Borland\\Delphi7\\bin\\";
constexpr const char* kBcb6Bin = "C:\\Program Files\\Borland\\CBuilder6\\bin\\";
constexpr const char* kDpk = "C:\\src\\mylib.dpk";
constexpr const char* kBpl = "C:\\out\\mylib.bpl";
// A detailed map of one unit, enough for the debug-data conversion.
constexpr const char* kMap =
    "\r\n Start         Length     Name                   Class\r\n"
    " 0001:00000000 00000100H .text                   CODE\r\n\r\n\r\n"
    "Detailed map of segments\r\n\r\n"
    " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=mylib    ACBP=A9\r\n\r\n";

// Opens the workflows' own steps to the tests and records which registrations are called.
template <class Base>
class Probe : public Base {
 public:
  using Base::Base;
  using TQelBorRADToolInstallation::ProcessMapFile;
  std::vector<std::string> registered;
  bool RegisterPackage(const std::string& BinaryFileName, const std::string& Description) override {
    registered.push_back(BinaryFileName);
    return Base::RegisterPackage(BinaryFileName, Description);
  }
  using Base::RegisterPackage;
};

// The lines of the log that are the workflow's own (not a tool's command line or output).
std::vector<std::string> ownLines(const std::vector<std::string>& log) {
  std::vector<std::string> own;
  for (const std::string& line : log)
    if (line.rfind("\"", 0) != 0 && line.rfind("file: ", 0) != 0 && line.rfind("[", 0) != 0 && line.rfind("rsp: ", 0) != 0)
      own.push_back(line);
  return own;
}

std::vector<std::string> toolArguments(const std::vector<std::string>& log) {
  std::vector<std::string> arguments;
  for (const std::string& line : log)
    if (line.rfind("[", 0) == 0) arguments.push_back(line);
  return arguments;
}

template <class Installation>
struct Ide : testing::ToolMachine {
  std::vector<std::string> log;
  std::unique_ptr<Probe<Installation>> ide;

  void open(const std::string& key) {
    ide = std::make_unique<Probe<Installation>>(key, 0, GetPlatform());
    ide->SetOutputCallback([this](const std::string& line) { log.push_back(line); });
  }
  std::vector<std::string> section(const std::string& name) {
    TStringList lines;
    ide->GetConfigData().ReadSectionValues(name, lines);
    std::vector<std::string> result;
    for (int i = 0; i < lines.GetCount(); ++i) result.push_back(lines.Get(i));
    return result;
  }
  std::string raised(const std::function<void()>& action) {
    try {
      action();
    } catch (const EQelBorRADException& e) {
      return e.what();
    }
    return "nothing raised";
  }
};

struct D7 : Ide<TQelDelphiInstallation> {
  explicit D7(int exitCode = 0, bool withDcc = true) {
    const std::string key = RegisterDelphi("7.0");
    if (withDcc) InstallStandIn("dcc32.exe", exitCode, kD7Bin);
    open(key);
  }
  void writePackage(const std::string& directives = "{$DESCRIPTION 'Tool''s'}\r\n") {
    WriteFile(kDpk, "package mylib;\r\n" + directives + "requires rtl;\r\nend.\r\n");
  }
};

struct Bcb6 : Ide<TQelBCBInstallation> {
  static constexpr const char* kBpk = "C:\\src\\mylib.bpk";
  explicit Bcb6(bool withConverter = false, int exitCode = 0, bool withMake = true) {
    const std::string key = RegisterBCB("6.0");
    InstallStandIn("bcc32.exe", exitCode, kBcb6Bin);
    if (withMake) InstallStandIn("make.exe", exitCode, kBcb6Bin);
    if (withConverter) InstallStandIn("bpr2mak.exe", exitCode, kBcb6Bin);
    open(key);
  }
  void writePackage(const std::string& flags = "-D&quot;My lib&quot; -aa", bool withProject = true) {
    WriteFile(kBpk, std::string("<?xml version='1.0' encoding='utf-8' ?>\r\n<PROJECT>\r\n  <MACROS>\r\n") +
                        (withProject ? "    <PROJECT value=\"mylib.bpl\"/>\r\n" : "") + "    <LFLAGS value=\"" + flags +
                        "\"/>\r\n  </MACROS>\r\n</PROJECT>\r\n");
  }
};

// ---- the package lists ----

TEST(StandAlonePackageLists, ListsAreSortedWithoutRegardToCaseAndSubstituteVariables) {
  D7 m;
  TRegistryIniFile& config = m.ide->GetConfigData();
  config.WriteString("Known Packages", "c:\\b.bpl", "B");
  config.WriteString("Known Packages", "$(DELPHI)\\Bin\\dclstd70.bpl", "Standard");
  config.WriteString("Known Packages", "C:\\A.bpl", "A");
  config.WriteString("Experts", "Zeta", "$(DELPHI)\\z.dll");
  config.WriteString("Experts", "alpha", "C:\\a.dll");
  config.WriteString("Known IDE Packages", "C:\\ide.bpl", "not read by Delphi 7");
  TQelBorRADToolIdePackages& packages = m.ide->GetIdePackages();
  ASSERT_EQ(packages.GetCount(), 3);
  EXPECT_EQ(packages.GetPackageFileNames(0), "C:\\Program Files\\Borland\\Delphi7\\Bin\\dclstd70.bpl");
  EXPECT_EQ(packages.GetPackageFileNames(1), "C:\\A.bpl");
  EXPECT_EQ(packages.GetPackageFileNames(2), "c:\\b.bpl");
  EXPECT_EQ(packages.GetPackageDescriptions(1), "A");
  ASSERT_EQ(packages.GetExpertCount(), 2);
  EXPECT_EQ(packages.GetExpertDescriptions(0), "alpha");
  EXPECT_EQ(packages.GetExpertFileNames(1), "C:\\Program Files\\Borland\\Delphi7\\z.dll");
  EXPECT_EQ(packages.GetIDECount(), 0);
  EXPECT_TRUE(packages.RemoveExpert("c:\\program files\\borland\\delphi7\\Z.DLL"));
  EXPECT_EQ(m.section("Experts"), std::vector<std::string>{"alpha=C:\\a.dll"});
}

TEST(StandAlonePackageLists, IndexesOutsideTheListsRaiseListErrors) {
  D7 m;
  m.ide->GetConfigData().WriteString("Known Packages", "C:\\A.bpl", "A");
  TQelBorRADToolIdePackages& packages = m.ide->GetIdePackages();
  const std::vector<std::function<void()>> reads = {
      [&] { packages.GetPackageFileNames(1); },    [&] { packages.GetPackageDescriptions(-1); },
      [&] { packages.GetPackageDisabled(1); },     [&] { packages.GetIDEPackageFileNames(0); },
      [&] { packages.GetIDEPackageDescriptions(0); }, [&] { packages.GetExpertDescriptions(0); },
      [&] { packages.GetExpertFileNames(0); }};
  for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_THROW(reads[i](), EListError) << i;
}

TEST(StandAlonePackageLists, DisabledFlagComparesStoredNamesAsText) {
  D7 m;
  TRegistryIniFile& config = m.ide->GetConfigData();
  config.WriteString("Known Packages", "C:\\Lib\\one.bpl", "One");
  config.WriteString("Known Packages", "C:\\Program Files\\Borland\\Delphi7\\two.bpl", "Two");
  config.WriteString("Disabled Packages", "c:\\lib\\ONE.bpl", "One");
  config.WriteString("Disabled Packages", "$(DELPHI)\\two.bpl", "Two");
  TQelBorRADToolIdePackages& packages = m.ide->GetIdePackages();
  EXPECT_TRUE(packages.GetPackageDisabled(0));
  EXPECT_FALSE(packages.GetPackageDisabled(1));

  // Adding the second under its expanded name removes the disabled entry with the variable.
  packages.AddPackage("C:\\Program Files\\Borland\\Delphi7\\two.bpl", "Two again");
  EXPECT_EQ(m.section("Disabled Packages"), std::vector<std::string>{"c:\\lib\\ONE.bpl=One"});
  // Removing the first removes its disabled entry, written in another case.
  EXPECT_TRUE(packages.RemovePackage("C:\\LIB\\one.bpl"));
  EXPECT_TRUE(m.section("Disabled Packages").empty());
  EXPECT_EQ(m.section("Known Packages"),
            std::vector<std::string>{"C:\\Program Files\\Borland\\Delphi7\\two.bpl=Two again"});
}

TEST(StandAlonePackageLists, RemoveTakesOnlyTheFirstOfTwoSpellingsInSortedOrder) {
  D7 m;
  TRegistryIniFile& config = m.ide->GetConfigData();
  config.WriteString("Known Packages", "C:\\Program Files\\Borland\\Delphi7\\x.bpl", "expanded");
  config.WriteString("Known Packages", "$(DELPHI)\\x.bpl", "variable");
  EXPECT_TRUE(m.ide->GetIdePackages().RemovePackage("c:\\program files\\borland\\delphi7\\X.BPL"));
  EXPECT_EQ(m.section("Known Packages"),
            std::vector<std::string>{"C:\\Program Files\\Borland\\Delphi7\\x.bpl=expanded"});
}

TEST(StandAlonePackageLists, RegistrationsLogTheirLinesAndWriteTheSections) {
  D7 m;
  EXPECT_TRUE(m.ide->RegisterPackage("C:\\out\\first.bpl", ""));
  m.writePackage();
  EXPECT_TRUE(m.ide->RegisterPackage(kDpk, "C:\\out", "Mine"));
  EXPECT_EQ(m.ide->registered, (std::vector<std::string>{"C:\\out\\first.bpl", "C:\\out\\mylib.bpl"}));
  EXPECT_TRUE(m.ide->UnregisterPackage("C:\\OUT\\MYLIB.BPL"));
  m.log.erase(m.log.begin() + 2, m.log.end());
  EXPECT_TRUE(m.ide->RegisterExpert("C:\\out\\a.dll", "Same"));
  EXPECT_TRUE(m.ide->RegisterExpert("C:\\out\\b.dll", "Same"));
  EXPECT_TRUE(m.ide->RegisterIDEPackage("C:\\out\\design.bpl", "Design"));
  EXPECT_FALSE(m.ide->UnregisterPackage("C:\\out\\none.bpl"));
  EXPECT_FALSE(m.ide->UnregisterExpert("C:\\out\\a.dll"));
  EXPECT_TRUE(m.ide->UnregisterIDEPackage("C:\\OUT\\design.bpl"));
  EXPECT_EQ(m.log, (std::vector<std::string>{
                       "Registering package C:\\out\\first.bpl", "Registration ok",
                       "Registering expert C:\\out\\a.dll", "Registration ok",
                       "Registering expert C:\\out\\b.dll", "Registration ok",
                       "Registering ide package C:\\out\\design.bpl", "Registration ok",
                       "Removing from registry package C:\\out\\none.bpl", "Unregistration failed",
                       "Removing from registry expert C:\\out\\a.dll", "Unregistration failed",
                       "Removing from registry ide package C:\\OUT\\design.bpl", "Unregistration ok"}));
  EXPECT_EQ(m.section("Known Packages"), std::vector<std::string>{"C:\\out\\first.bpl=first"});
  EXPECT_EQ(m.section("Experts"), std::vector<std::string>{"Same=C:\\out\\b.dll"});
  EXPECT_EQ(m.ide->GetIdePackages().GetIDECount(), 0);
}

// ---- tools and dispatch ----

TEST(StandAloneWorkflows, ToolsMissingRaiseWithTheirExecutableNames) {
  D7 m(0, false);
  EXPECT_EQ(m.raised([&] { m.ide->GetDCC32(); }), "dcc32.exe not found");
  EXPECT_EQ(m.raised([&] { m.ide->GetBCC32(); }), "bcc32.exe not found");
  EXPECT_EQ(m.raised([&] { m.ide->GetBpr2Mak(); }), "bpr2mak.exe not found");
  EXPECT_EQ(m.raised([&] { m.ide->GetMake(); }), "make.exe not found");
}

TEST(StandAloneWorkflows, UnknownExtensionsRaiseTheMessageOfTheOperation) {
  D7 m;
  const std::string pas = "C:\\src\\unit1.pas";
  struct Row {
    std::function<void()> call;
    const char* message;
  };
  const std::vector<Row> rows = {
      {[&] { m.ide->CompilePackage(pas, "C:\\out", ""); }, ".pas not a known package extension"},
      {[&] { m.ide->CompilePackage("C:\\src\\p.dpr", "C:\\out", ""); }, ".dpr not a known package extension"},
      {[&] { m.ide->CompileProject("C:\\src\\p.dpk", "C:\\out", ""); }, ".dpk not a known project extension"},
      {[&] { m.ide->UninstallPackage(pas, "C:\\out", ""); }, ".pas not a known package extension"},
      {[&] { m.ide->InstallIDEPackage(pas, "C:\\out", ""); }, ".pas not a known IDE package extension"},
      {[&] { m.ide->UninstallIDEPackage(pas, "C:\\out", ""); }, ".pas not a known IDE package extension"},
      {[&] { m.ide->InstallExpert("C:\\src\\e.bpk", "C:\\out", ""); }, ".bpk not a known project extension"},
      {[&] { m.ide->UninstallExpert(pas, "C:\\out"); }, ".pas not a known project extension"},
      {[&] { static_cast<TQelBorRADToolInstallation&>(*m.ide).InstallPackage(pas, "C:\\out", ""); },
       ".pas not a known package extension"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(m.raised(rows[i].call), rows[i].message) << i;
  EXPECT_TRUE(m.log.empty());
}

TEST(StandAloneWorkflows, KindChecksRaiseAfterTheFirstLine) {
  D7 m;
  EXPECT_EQ(m.raised([&] { m.ide->CompileDelphiPackage("C:\\src\\p.bpk", "C:\\out", ""); }),
            "C:\\src\\p.bpk not a Delphi package source file");
  EXPECT_EQ(m.raised([&] { m.ide->CompileDelphiProject("C:\\src\\p.dpk", "C:\\out", ""); }),
            "C:\\src\\p.dpk not a Delphi project source file");
  EXPECT_EQ(m.raised([&] { m.ide->CompileBCBPackage("C:\\src\\p.dpk", "C:\\out", ""); }),
            "C:\\src\\p.dpk not a C++Builder package source file");
  EXPECT_EQ(m.raised([&] { m.ide->CompileBCBProject("C:\\src\\p.bpk", "C:\\out", ""); }),
            "C:\\src\\p.bpk not a C++Builder project source file");
  EXPECT_EQ(m.log, (std::vector<std::string>{"Compiling package C:\\src\\p.bpk", "Compiling project C:\\src\\p.dpk",
                                             "Compiling package C:\\src\\p.dpk", "Compiling project C:\\src\\p.bpk"}));
}

// ---- Delphi installs ----

TEST(StandAloneWorkflows, DelphiInstallLogsTheStepsAndRegistersTheLiteralsText) {
  D7 m;
  m.writePackage();
  m.WriteFile("C:\\out\\mylib.map", kMap);
  m.ide->SetMapCreate(true);
  m.ide->SetTdbgCreate(true);
  EXPECT_TRUE(m.ide->InstallPackage("C:\\src\\MYLIB.DPK", "C:\\out", "C:\\dcp"));
  EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Installing package C:\\src\\MYLIB.DPK",
                                                        "Compiling package C:\\src\\MYLIB.DPK",
                                                        "Creating TAVU Debug informations for C:\\out\\MYLIB.bpl",
                                                        "TDBG successfully generated", "Compilation success",
                                                        "Registering package C:\\out\\MYLIB.bpl", "Registration ok",
                                                        "Installation of package finished"}));
  // The compiler ran between the first two lines, the map switch its own argument.
  ASSERT_GE(m.log.size(), 3u);
  EXPECT_EQ(m.log[2].rfind("\"C:\\Program Files\\Borland\\Delphi7\\bin\\dcc32.exe\"", 0), 0u);
  EXPECT_EQ(toolArguments(m.log).back(), "[-GD]");
  EXPECT_EQ(m.section("Known Packages"), std::vector<std::string>{"C:\\out\\MYLIB.bpl=Tool's"});
  EXPECT_EQ(m.ide->registered, std::vector<std::string>{"C:\\out\\MYLIB.bpl"});
  EXPECT_TRUE(m.Exists("C:\\out\\mylib.tdbg"));
}

TEST(StandAloneWorkflows, RunOnlyPackageIsNotCompiled) {
  D7 m;
  m.writePackage("{$RUNONLY}\r\n");
  EXPECT_EQ(m.raised([&] { m.ide->InstallPackage(kDpk, "C:\\out", "C:\\dcp"); }),
            "A run-only package cannot be installed");
  EXPECT_EQ(m.raised([&] { m.ide->InstallIDEPackage(kDpk, "C:\\out", "C:\\dcp"); }),
            "A run-only package cannot be installed");
  EXPECT_EQ(m.log, (std::vector<std::string>{"Installing package C:\\src\\mylib.dpk",
                                             "Installing ide package C:\\src\\mylib.dpk"}));
}

TEST(StandAloneWorkflows, FailedCompileSkipsRegistration) {
  D7 m(1);
  m.writePackage();
  EXPECT_FALSE(m.ide->InstallIDEPackage(kDpk, "C:\\out", "C:\\dcp"));
  EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Installing ide package C:\\src\\mylib.dpk",
                                                        "Compiling package C:\\src\\mylib.dpk",
                                                        "Compilation failure: dcc32.exe exited with status 1",
                                                        "Installation of ide package finished"}));
  EXPECT_TRUE(m.section("Known Packages").empty());
}

TEST(StandAloneWorkflows, DebugDataSteps) {
  struct Row {
    bool tdbgCreate, tdbgInsert, mapDelete, withMap;
    bool result;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {false, true, true, false, true, {}},
      {true, true, true, false, false,
       {"Inserting TAVU Debug informations in C:\\out\\mylib.bpl", "Bug unit: ; MAP size: 0; Debug size: 0",
        "Cannot generate TDBG informations"}},
      {true, false, false, false, false,
       {"Creating TAVU Debug informations for C:\\out\\mylib.bpl", "Cannot generate TDBG informations"}},
      {true, false, true, true, true,
       {"Creating TAVU Debug informations for C:\\out\\mylib.bpl", "TDBG successfully generated",
        "Deleting file C:\\out\\mylib.map", "File deletion success"}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    D7 m;
    m.WriteFile(kBpl);
    if (rows[i].withMap) m.WriteFile("C:\\out\\mylib.map", kMap);
    m.ide->SetTdbgCreate(rows[i].tdbgCreate);
    m.ide->SetTdbgInsert(rows[i].tdbgInsert);
    m.ide->SetMapDelete(rows[i].mapDelete);
    EXPECT_EQ(m.ide->ProcessMapFile(kBpl), rows[i].result) << i;
    EXPECT_EQ(m.log, rows[i].lines) << i;
    if (rows[i].withMap) {
      EXPECT_FALSE(m.Exists("C:\\out\\mylib.map")) << i;
    }
  }
}

TEST(StandAloneWorkflows, InsertedDebugDataReportsTheSizes) {
  D7 m;
  m.WriteFile(kBpl, "MZ");
  m.WriteFile("C:\\out\\mylib.map", kMap);
  m.ide->SetTdbgCreate(true);
  m.ide->SetTdbgInsert(true);
  m.ide->SetMapDelete(true);
  EXPECT_TRUE(m.ide->ProcessMapFile(kBpl));
  ASSERT_EQ(m.log.size(), 5u);
  EXPECT_EQ(m.log[0], "Inserting TAVU Debug informations in C:\\out\\mylib.bpl");
  EXPECT_EQ(m.log[1].rfind("Bug unit: ; MAP size: " + std::to_string(std::string(kMap).size()) + "; Debug size: ", 0), 0u)
      << m.log[1];
  EXPECT_EQ(std::vector<std::string>(m.log.begin() + 2, m.log.end()),
            (std::vector<std::string>{"TDBG successfully generated", "Deleting file C:\\out\\mylib.map",
                                      "File deletion success"}));
  EXPECT_FALSE(m.Exists("C:\\out\\mylib.tdbg"));
}

TEST(StandAloneWorkflows, CallersCompilerBuildsPackagesOnlyAndGetsNoCallback) {
  D7 m(1);  // the installation's own compiler fails
  const std::string callersBin = "C:\\Tools\\bin\\";
  m.InstallStandIn("dcc32.exe", 0, callersBin);
  TQelDCC32 callers(callersBin, false, 15, TQelCompilerSettingsFormat::csfDOF, false, false, "", "", "", "",
                    m.GetPlatform());
  m.ide->SetDCC(&callers);
  m.ide->SetOutputCallback([&](const std::string& line) { m.log.push_back(line); });
  m.writePackage();
  m.WriteFile("C:\\src\\app.dpr", "program app;\r\nbegin\r\nend.\r\n");
  EXPECT_TRUE(m.ide->CompileDelphiPackage(kDpk, "C:\\out", "C:\\dcp"));
  EXPECT_FALSE(m.ide->CompileDelphiProject("C:\\src\\app.dpr", "C:\\out", "C:\\dcp"));
  EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Compiling package C:\\src\\mylib.dpk", "Compilation success",
                                                        "Compiling project C:\\src\\app.dpr",
                                                        "Compilation failure: dcc32.exe exited with status 1"}));
  // Only the installation's own compiler hands its lines to the callback.
  EXPECT_EQ(m.log[2], "Compiling project C:\\src\\app.dpr");
}

TEST(StandAloneWorkflows, DelphiUninstallDeletesItsFilesInOrder) {
  D7 m;
  m.writePackage("{$LIBSUFFIX '70'}\r\n");
  for (const char* file : {"C:\\out\\mylib70.bpl", "C:\\dcp\\mylib.dcp", "C:\\out\\mylib70.tdbg"}) m.WriteFile(file);
  m.ide->RegisterPackage("C:\\out\\mylib70.bpl", "Mine");
  m.log.clear();
  EXPECT_TRUE(m.ide->UninstallPackage(kDpk, "C:\\out", "C:\\dcp"));
  EXPECT_EQ(m.log, (std::vector<std::string>{
                       "Uninstalling package C:\\src\\mylib.dpk", "Removing from registry package C:\\out\\mylib70.bpl",
                       "Unregistration ok", "Deleting file C:\\out\\mylib70.bpl", "File deletion success",
                       "Deleting file C:\\dcp\\mylib.dcp", "File deletion success",  // no map was made: none is deleted
                       "Deleting file C:\\out\\mylib70.tdbg", "File deletion success",
                       "Uninstallation of package finished"}));
  EXPECT_TRUE(m.section("Known Packages").empty());
}

TEST(StandAloneWorkflows, UninstallOfAnUnregisteredPackageDeletesNothing) {
  D7 m;
  m.writePackage();
  m.WriteFile(kBpl);
  EXPECT_FALSE(m.ide->UninstallIDEPackage(kDpk, "C:\\out", "C:\\dcp"));
  EXPECT_EQ(m.log, (std::vector<std::string>{"Uninstalling ide package C:\\src\\mylib.dpk",
                                             "Removing from registry ide package C:\\out\\mylib.bpl",
                                             "Unregistration failed", "Uninstallation of ide package finished"}));
  EXPECT_TRUE(m.Exists(kBpl));
}

TEST(StandAloneWorkflows, RunOnlyUninstallDeletesWithoutUnregistering) {
  D7 m;
  m.writePackage("{$RUNONLY}\r\n");
  m.WriteFile(kBpl);
  EXPECT_TRUE(m.ide->UninstallPackage(kDpk, "C:\\out", "C:\\dcp"));
  EXPECT_EQ(m.log, (std::vector<std::string>{
                       "Uninstalling package C:\\src\\mylib.dpk", "Deleting file C:\\out\\mylib.bpl",
                       "File deletion success",  // the DCP and the map are not there: nothing is tried
                       "Uninstallation of package finished"}));
}

TEST(StandAloneWorkflows, DelphiExpertInstallAndUninstall) {
  D7 m;
  m.WriteFile("C:\\src\\MyExpert.dpr", "library MyExpert;\r\nbegin\r\nend.\r\n");
  m.WriteFile("C:\\out\\MyExpert.map", kMap);
  m.ide->SetTdbgCreate(true);
  EXPECT_TRUE(m.ide->InstallExpert("C:\\src\\MyExpert.dpr", "C:\\out", "C:\\dcp"));
  EXPECT_EQ(m.section("Experts"), std::vector<std::string>{"MyExpert=C:\\out\\MyExpert.dll"});
  ASSERT_TRUE(m.Exists("C:\\out\\MyExpert.tdbg"));
  m.WriteFile("C:\\out\\MyExpert.dll");
  m.log.clear();
  EXPECT_TRUE(m.ide->UninstallExpert("C:\\src\\MyExpert.dpr", "C:\\out"));
  // The binary is deleted first (whether the debug data beside it goes too is left open).
  ASSERT_GE(m.log.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(m.log.begin(), m.log.begin() + 5),
            (std::vector<std::string>{"Uninstalling expert C:\\src\\MyExpert.dpr",
                                      "Removing from registry expert C:\\out\\MyExpert.dll", "Unregistration ok",
                                      "Deleting file C:\\out\\MyExpert.dll", "File deletion success"}));
  EXPECT_EQ(m.log.back(), "Uninstallation of expert finished");
  EXPECT_TRUE(m.section("Experts").empty());
}

// ---- C++Builder ----

TEST(StandAloneWorkflows, BcbCompilesWithAnExistingMakefileAndRestoreTheFolder) {
  Bcb6 m;
  m.writePackage();
  m.WriteFile("C:\\src\\mylib.mak", "all:\r\n");
  m.ide->SetMapCreate(true);
  FileSystem& files = m.GetPlatform().GetFileSystem();
  const std::string before = files.GetCurrentFolder();
  EXPECT_TRUE(m.ide->CompilePackage(Bcb6::kBpk, "C:\\out", ""));
  EXPECT_TRUE(m.ide->CompilePackage(Bcb6::kBpk, "C:\\out", ""));
  EXPECT_EQ(files.GetCurrentFolder(), before);
  EXPECT_EQ(toolArguments(m.log), (std::vector<std::string>{"[-l+]", "[-DMAPFLAGS=-s]", "[-fC:\\src\\mylib.mak]", "[-l+]",
                                                            "[-DMAPFLAGS=-s]", "[-DMAPFLAGS=-s]",
                                                            "[-fC:\\src\\mylib.mak]"}));
  EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Compiling package C:\\src\\mylib.bpk", "Compilation success",
                                                        "Compiling package C:\\src\\mylib.bpk", "Compilation success"}));
}

TEST(StandAloneWorkflows, BcbCompileWithoutMakefileOrBinaryName) {
  Bcb6 m;
  m.writePackage("-aa", false);
  FileSystem& files = m.GetPlatform().GetFileSystem();
  const std::string before = files.GetCurrentFolder();
  EXPECT_FALSE(m.ide->CompileBCBPackage(Bcb6::kBpk, "C:\\out", ""));
  EXPECT_EQ(m.log, (std::vector<std::string>{"Compiling package C:\\src\\mylib.bpk", "Compilation failure"}));
  // Make runs, then the binary name cannot be found: the exception passes, the folder is back.
  m.WriteFile("C:\\src\\mylib.mak", "all:\r\n");
  m.log.clear();
  EXPECT_THROW(m.ide->CompileBCBPackage(Bcb6::kBpk, "C:\\out", ""), EQelCompilerUtilsException);
  EXPECT_EQ(files.GetCurrentFolder(), before);
  EXPECT_EQ(ownLines(m.log), std::vector<std::string>{"Compiling package C:\\src\\mylib.bpk"});
}

// Without a makefile to build (none there, or the converter failed) make is not needed:
// the compile fails, whether or not the installation has make.
TEST(StandAloneWorkflows, BcbCompileWithNothingToBuildFailsWithoutMake) {
  struct Row {
    bool withConverter, withMake;
  };
  for (const Row row : {Row{false, true}, Row{true, true}, Row{false, false}, Row{true, false}}) {
    Bcb6 m(row.withConverter, 1, row.withMake);
    m.writePackage();
    bool result = true;
    EXPECT_EQ(m.raised([&] { result = m.ide->CompileBCBPackage(Bcb6::kBpk, "C:\\out", ""); }), "nothing raised")
        << row.withConverter << row.withMake;
    EXPECT_FALSE(result);
    // A converter that fails is named with its status; a makefile that is not there has no tool to name.
    const std::string failure = row.withConverter ? "Compilation failure: bpr2mak.exe exited with status 1" : "Compilation failure";
    EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Compiling package C:\\src\\mylib.bpk", failure}))
        << row.withConverter << row.withMake;
    for (const std::string& line : m.log) EXPECT_EQ(line.find("make.exe"), std::string::npos) << line;
  }
}

TEST(StandAloneWorkflows, BcbUninstallDeletesFiveFilesInOrder) {
  Bcb6 m;
  m.writePackage();
  for (const char* file : {"C:\\out\\mylib.bpl", "C:\\dcp\\mylib.bpi", "C:\\dcp\\mylib.lib", "C:\\out\\mylib.map",
                           "C:\\out\\mylib.tds"})
    m.WriteFile(file);
  m.ide->RegisterPackage("C:\\out\\mylib.bpl", "Mine");
  m.log.clear();
  EXPECT_TRUE(m.ide->UninstallPackage(Bcb6::kBpk, "C:\\out", "C:\\dcp"));
  std::vector<std::string> expected = {"Uninstalling package C:\\src\\mylib.bpk",
                                       "Removing from registry package C:\\out\\mylib.bpl", "Unregistration ok"};
  for (const char* file : {"C:\\out\\mylib.bpl", "C:\\dcp\\mylib.bpi", "C:\\dcp\\mylib.lib", "C:\\out\\mylib.map",
                           "C:\\out\\mylib.tds"}) {
    expected.push_back(std::string("Deleting file ") + file);
    expected.push_back("File deletion success");
  }
  expected.push_back("Uninstallation of package finished");
  EXPECT_EQ(m.log, expected);
}

TEST(StandAloneWorkflows, BcbInstallRegistersTheProjectFilesDescription) {
  Bcb6 m(true);
  m.writePackage("-D&quot;My lib&quot; -aa");
  EXPECT_TRUE(m.ide->InstallPackage(Bcb6::kBpk, "C:\\out", "C:\\dcp"));
  EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Installing package C:\\src\\mylib.bpk",
                                                        "Compiling package C:\\src\\mylib.bpk", "Compilation success",
                                                        "Registering package C:\\out\\mylib.bpl", "Registration ok",
                                                        "Installation of package finished"}));
  EXPECT_EQ(m.section("Known Packages"), std::vector<std::string>{"C:\\out\\mylib.bpl=My lib"});
  EXPECT_EQ(toolArguments(m.log).front(), "[mylib.bpk]");
}

TEST(StandAloneWorkflows, BcbExpertTakesTheProjectFilesDescription) {
  Bcb6 m(true);
  m.WriteFile("C:\\src\\myexp.bpr", "<PROJECT>\r\n<MACROS>\r\n<PROJECT value=\"myexp.dll\"/>\r\n"
                                    "<LFLAGS value=\"-D&quot;My expert&quot; -aa\"/>\r\n</MACROS>\r\n</PROJECT>\r\n");
  EXPECT_TRUE(m.ide->InstallExpert("C:\\src\\myexp.bpr", "C:\\out", ""));
  EXPECT_EQ(m.section("Experts"), std::vector<std::string>{"My expert=C:\\out\\myexp.dll"});
  EXPECT_EQ(ownLines(m.log), (std::vector<std::string>{"Installing expert C:\\src\\myexp.bpr",
                                                        "Compiling project C:\\src\\myexp.bpr", "Compilation success",
                                                        "Registering expert C:\\out\\myexp.dll", "Registration ok",
                                                        "Installation of expert finished"}));
}

TEST(StandAloneWorkflows, BcbMakeRunsInTheSourceFolderWithTheQuotedMakefile) {
  Bcb6 m;
  m.WriteFile("C:\\src\\app.bpr", "<PROJECT>\r\n<MACROS>\r\n<PROJECT value=\"app.exe\"/>\r\n</MACROS>\r\n</PROJECT>\r\n");
  m.WriteFile("C:\\src\\app.mak", "all:\r\n");
  EXPECT_TRUE(m.ide->CompileProject("C:\\src\\APP.BPR", "C:\\out", ""));
  ASSERT_GE(m.log.size(), 4u);
  EXPECT_EQ(m.log[1], "\"C:\\Program Files\\Borland\\CBuilder6\\bin\\make.exe\" -l+ -f\"C:\\src\\APP.mak\"");
  EXPECT_EQ(m.log[2], "file: app.bpr");
  EXPECT_EQ(m.log[3], "file: app.mak");
}

TEST(StandAloneWorkflows, DelphiCompilerTakesTheInstallationsPathsAndVariables) {
  D7 m;
  TQelDCC32& dcc = m.ide->GetDCC32();
  constexpr TQelBDSPlatform win32 = TQelBDSPlatform::bpWin32;
  EXPECT_EQ(dcc.GetDCPSearchPath(), m.ide->GetDCPOutputPath(win32));
  EXPECT_EQ(dcc.GetLibrarySearchPath(), m.ide->GetLibFolderName(win32));
  EXPECT_EQ(dcc.GetLibraryDebugSearchPath(), m.ide->GetLibDebugFolderName(win32));
  EXPECT_EQ(dcc.GetCppSearchPath(), m.ide->GetObjFolderName(win32));
  EXPECT_FLOAT_EQ(dcc.GetDCCVersion(), 15.0f);
  ASSERT_TRUE(dcc.GetOnEnvironmentVariables());
  EXPECT_EQ(dcc.GetOnEnvironmentVariables()().GetValue("DELPHI"), "C:\\Program Files\\Borland\\Delphi7");
}

TEST(StandAloneWorkflows, ExtraOptionsAndTheMapSwitchAreEntriesOfTheirOwn) {
  D7 m;
  m.writePackage();
  m.WriteFile("C:\\src\\app.dpr", "program app;\r\nbegin\r\nend.\r\n");
  m.ide->SetMapCreate(true);
  EXPECT_TRUE(m.ide->CompileDelphiPackage(kDpk, "C:\\out", "C:\\dcp", "-U\"C:\\extra\""));
  std::vector<std::string> arguments = toolArguments(m.log);
  EXPECT_EQ(std::vector<std::string>(arguments.end() - 2, arguments.end()),
            (std::vector<std::string>{"[-U..\\extra]", "[-GD]"}));
  m.log.clear();
  EXPECT_TRUE(m.ide->CompileDelphiProject("C:\\src\\app.dpr", "C:\\out", "C:\\dcp", "-$D-"));
  arguments = toolArguments(m.log);
  EXPECT_EQ(std::vector<std::string>(arguments.end() - 2, arguments.end()),
            (std::vector<std::string>{"[-GD]", "[-$D-]"}));
}

TEST(StandAloneWorkflows, RunOnlyUninstallRemovesAnEntryNamingItsBinary) {
  D7 m;
  m.writePackage("{$RUNONLY}\r\n");
  m.ide->GetConfigData().WriteString("Known Packages", "$(DELPHI)\\..\\..\\..\\out\\mylib.bpl", "by hand");
  m.ide->GetConfigData().WriteString("Known Packages", "C:\\out\\mylib.bpl", "by hand");
  m.WriteFile(kBpl);
  EXPECT_TRUE(m.ide->UninstallIDEPackage(kDpk, "C:\\out", "C:\\dcp"));
  EXPECT_EQ(std::vector<std::string>(m.log.begin(), m.log.begin() + 4),
            (std::vector<std::string>{"Uninstalling ide package C:\\src\\mylib.dpk",
                                      "Removing from registry package C:\\out\\mylib.bpl", "Unregistration ok",
                                      "Deleting file C:\\out\\mylib.bpl"}));
  EXPECT_EQ(m.section("Known Packages").size(), 1u);
}

TEST(StandAlonePackageLists, DisablePackageFlagsTheStoredName) {
  D7 m;
  m.ide->GetConfigData().WriteString("Known Packages", "$(DELPHI)\\x.bpl", "X");
  TQelBorRADToolIdePackages& packages = m.ide->GetIdePackages();
  EXPECT_FALSE(packages.DisablePackage("C:\\none.bpl"));
  EXPECT_TRUE(packages.DisablePackage("c:\\program files\\borland\\delphi7\\X.bpl"));
  EXPECT_EQ(m.section("Disabled Packages"), std::vector<std::string>{"$(DELPHI)\\x.bpl=X"});
  EXPECT_TRUE(packages.GetPackageDisabled(0));
  EXPECT_TRUE(packages.RemoveDisabled("C:\\Program Files\\Borland\\Delphi7\\x.bpl"));
  EXPECT_FALSE(packages.GetPackageDisabled(0));
  EXPECT_FALSE(packages.RemoveDisabled("C:\\Program Files\\Borland\\Delphi7\\x.bpl"));
}

// An installation of the BDS kind, for the lists only BDS reads.
class Bds final : public TQelBorRADToolInstallation {
 public:
  Bds(const std::string& key, Platform& platform)
      : TQelBorRADToolInstallation(TQelBorRADToolKind::brBorlandDevStudio, key, 0, platform) {}
  TQelBorRADToolKind RadToolKind() const override { return TQelBorRADToolKind::brBorlandDevStudio; }
};

TEST(StandAlonePackageLists, BdsKeepsIdePackagesInTheirOwnSection) {
  testing::IdeMachine ide;
  const std::string key = ide.Register("\\SOFTWARE\\Borland\\BDS", "4.0", "C:\\BDS\\4.0", "bds.exe", "Enterprise");
  Bds bds(key, ide.GetPlatform());
  bds.GetConfigData().WriteString("Environment Variables", "MYROOT", "C:\\BDS\\4.0");
  bds.GetConfigData().WriteString("Known IDE Packages", "$(MYROOT)\\Bin\\b.bpl", "B");
  bds.GetConfigData().WriteString("Known IDE Packages", "C:\\a.bpl", "A");
  TQelBorRADToolIdePackages& packages = bds.GetIdePackages();
  ASSERT_EQ(packages.GetIDECount(), 2);
  EXPECT_EQ(packages.GetIDEPackageFileNames(0), "C:\\BDS\\4.0\\Bin\\b.bpl");
  EXPECT_EQ(packages.GetIDEPackageDescriptions(1), "A");
  EXPECT_TRUE(packages.AddIDEPackage("C:\\c.bpl", "C"));
  EXPECT_EQ(packages.GetIDEPackageDescriptions(2), "C");
  EXPECT_EQ(packages.GetCount(), 0);
  EXPECT_TRUE(packages.RemoveIDEPackage("C:\\bds\\4.0\\bin\\B.BPL"));
  TStringList lines;
  bds.GetConfigData().ReadSectionValues("Known IDE Packages", lines);
  EXPECT_EQ(lines.GetText(), "C:\\a.bpl=A\r\nC:\\c.bpl=C\r\n");
}

// ---- running instances ----

class ListedProcesses final : public ForwardingProcesses {
 public:
  using ForwardingProcesses::ForwardingProcesses;
  std::optional<std::vector<std::string>> list;
  std::optional<std::vector<std::string>> RunningProcessesList() override { return list; }
};

TEST(StandAloneWorkflows, AnyInstanceRunningComparesWithoutCase) {
  testing::IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0");
  ListedProcesses processes(ide.machine->GetProcesses());
  Platform platform(ide.GetRegistry(), ide.machine->GetFileSystem(), processes, ide.machine->GetEnvironment(),
                    ide.machine->GetShellFolders(), ide.machine->GetModuleResources(), ide.machine->GetHelp2Services());
  TQelDelphiInstallation d7(key, 0, platform);
  EXPECT_FALSE(d7.AnyInstanceRunning());
  processes.list = std::vector<std::string>{"C:\\Windows\\explorer.exe"};
  EXPECT_FALSE(d7.AnyInstanceRunning());
  processes.list->push_back("c:\\program files\\borland\\delphi7\\BIN\\DELPHI32.EXE");
  EXPECT_TRUE(d7.AnyInstanceRunning());
}

// A process shows the path it was started by: with "/", "..", or an 8.3 name (a file
// system whose short name of "Program Files" is "PROGRA~1").
TEST(StandAloneWorkflows, AnInstanceIsSeenUnderEverySpellingOfItsPath) {
  testing::IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0");
  ListedProcesses processes(ide.machine->GetProcesses());
  testing::ShortNameFileSystem shortNames(ide.machine->GetFileSystem());
  Platform platform(ide.GetRegistry(), shortNames, processes, ide.machine->GetEnvironment(), ide.machine->GetShellFolders(),
                    ide.machine->GetModuleResources(), ide.machine->GetHelp2Services());
  TQelDelphiInstallation d7(key, 0, platform);
  const std::pair<const char*, bool> cases[] = {
      {"C:/Program Files/Borland/Delphi7/Bin/delphi32.exe", true},
      {"C:\\Program Files\\Borland\\Delphi7\\Lib\\..\\Bin\\.\\delphi32.exe", true},
      {"C:\\PROGRA~1\\Borland\\Delphi7\\Bin\\delphi32.exe", true},
      {"C:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.exe.old", false},
      {"D:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.exe", false},
      {"C:\\PROGRA~2\\Borland\\Delphi7\\Bin\\delphi32.exe", false},
  };
  for (const auto& [shown, seen] : cases) {
    processes.list = std::vector<std::string>{shown};
    EXPECT_EQ(d7.AnyInstanceRunning(), seen) << shown;
  }
}

}  // namespace
}  // namespace qel
