#include <gtest/gtest.h>

#include <algorithm>

#include "qel/ide/installations.h"
#include "qel/ide/packages.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::ToolMachine;

// The expected command lines further down spell these folders out again, so a change here has to
// be made there too.
constexpr const char* kD7Bin = "C:\\Program Files\\Borland\\Delphi7\\bin\\";
constexpr const char* kC6Bin = "C:\\Program Files\\Borland\\CBuilder6\\bin\\";

// A detailed map as the Delphi linker writes one, for a package of one unit.
constexpr const char* kMap =
    "\r\n Start         Length     Name                   Class\r\n"
    " 0001:00000000 00000100H .text                   CODE\r\n"
    " 0002:00000000 00000010H .data                   DATA\r\n\r\n\r\n"
    "Detailed map of segments\r\n\r\n"
    " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=Tools    ACBP=A9\r\n\r\n\r\n"
    "  Address         Publics by Name\r\n\r\n 0001:00000010       Tools.Register\r\n\r\n\r\n"
    "  Address         Publics by Value\r\n\r\n 0001:00000010       Tools.Register\r\n\r\n\r\n"
    "Line numbers for Tools(Tools.pas) segment .text\r\n\r\n"
    "    10 0001:00000010    11 0001:00000014\r\n\r\n";

// Stand-in tools in the binary folders of a Delphi 7 and a C++Builder 6; the installation
// objects are made after them, as they look for their tools when created.
class WorkflowTest : public ::testing::Test {
 protected:
  WorkflowTest() {
    d7Key = machine.RegisterDelphi("7.0");
    c6Key = machine.RegisterBCB("6.0");
    machine.WriteFile("C:\\src\\Tools.dpk", "package Tools;\r\n{$DESCRIPTION 'Tool''s components'}\r\nend.\r\n");
    machine.WriteFile("C:\\src\\RunOnly.dpk", "package RunOnly;\r\n{$RUNONLY}\r\nend.\r\n");
  }
  void InstallCompiler(int exitCode = 0) { machine.InstallStandIn("dcc32.exe", exitCode, kD7Bin); }
  // The one marker file beside the stand-in compiler ("nooutputs", "crash", "prints"), or none.
  void Marker(const char* marker) {
    for (const char* each : {"nooutputs", "crash", "prints"}) machine.machine->GetFileSystem().FileDelete(kD7Bin + std::string(each));
    if (marker) machine.WriteFile(kD7Bin + std::string(marker), "Success");
  }
  std::unique_ptr<TQelDelphiInstallation> D7() {
    auto d7 = std::make_unique<TQelDelphiInstallation>(d7Key, 0, machine.GetPlatform());
    d7->SetOutputCallback([this](const std::string& line) { lines.push_back(line); });
    return d7;
  }
  std::unique_ptr<TQelBCBInstallation> C6() {
    auto c6 = std::make_unique<TQelBCBInstallation>(c6Key, 0, machine.GetPlatform());
    c6->SetOutputCallback([this](const std::string& line) { lines.push_back(line); });
    return c6;
  }
  // The lines of the log that are the workflow's, without the tools' own.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const std::string& line : lines)
      if (!StrHasPrefix(line, {"\"", "file: ", "[", "rsp: "})) steps.push_back(line);
    return steps;
  }
  std::string Known(const std::string& name) {
    return RegReadString(machine.GetRegistry(), HKCU, d7Key + "\\Known Packages", name);
  }
  ToolMachine machine;
  std::string d7Key, c6Key;
  std::vector<std::string> lines;
};

TEST_F(WorkflowTest, ASuccessfulInstallLogsEachStepAndRegistersThePackage) {
  InstallCompiler();
  // The debug data step looks for the map beside the .bpl and under the same base name, so it has
  // to be in the output folder before the install starts.
  machine.WriteFile("C:\\Out\\Bpl\\Tools.map", kMap);  // as the compiler writes it with -GD
  auto d7 = D7();
  d7->SetMapCreate(true);
  // Creating without inserting puts the debug data into a file of its own, Tools.tdbg, which is
  // checked at the end.
  d7->SetTdbgCreate(true);
  ASSERT_TRUE(d7->InstallPackage("C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  // The whole list is compared, so the order counts too: debug data is made before the compile is
  // reported as successful, and registration follows that.
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "Installing package C:\\src\\Tools.dpk",
                         "Compiling package C:\\src\\Tools.dpk",
                         "Creating TAVU Debug informations for C:\\Out\\Bpl\\Tools.bpl",
                         "TDBG successfully generated",
                         "Compilation success",
                         "Registering package C:\\Out\\Bpl\\Tools.bpl",
                         "Registration ok",
                         "Installation of package finished",
                     }));
  // The compiler's lines come between the first two, its command line first; the map
  // switch is an option of its own.
  ASSERT_GT(lines.size(), 3u);
  EXPECT_TRUE(StrHasPrefix(lines[2], "\"C:\\Program Files\\Borland\\Delphi7\\bin\\dcc32.exe\" \"C:\\src\\Tools.dpk\""));
  // The output folder is passed relative to the source's folder: seen from C:\src, C:\Out\Bpl
  // becomes ..\Out\Bpl. The two blanks before -GD are part of the match.
  EXPECT_NE(lines[2].find(" -LE\"..\\Out\\Bpl\"  -GD"), std::string::npos) << lines[2];
  // The IDE lists the description's text, not the Pascal literal.
  EXPECT_EQ(Known("C:\\Out\\Bpl\\Tools.bpl"), "Tool's components");
  EXPECT_TRUE(machine.Exists("C:\\Out\\Bpl\\Tools.tdbg"));
}

TEST_F(WorkflowTest, AFailingCompileRegistersNothing) {
  InstallCompiler(1);
  auto d7 = D7();
  EXPECT_FALSE(d7->InstallPackage("C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Installing package C:\\src\\Tools.dpk", "Compiling package C:\\src\\Tools.dpk",
                                               "Compilation failure: dcc32.exe exited with status 1",
                                               "Installation of package finished"}));
  EXPECT_EQ(d7->GetIdePackages().GetCount(), 0);
}

// A compile fails, and nothing is registered, unless the compiler exits 0 having written the
// files its command line names; the last line says why.
TEST_F(WorkflowTest, ACompileThatMakesNoOutputsFailsAndSaysWhy) {
  const std::string bpl = "C:\\Out\\Bpl\\Tools.bpl";
  const struct {
    const char* name;
    int exitCode;
    const char* marker;  // the stand-in's marker file beside it
    bool staleBinary;    // a BPL of an earlier run is there
    std::string failure;
  } kCases[] = {
      {"exits 0, writes nothing", 0, "nooutputs", false, bpl + " was not made"},
      {"a BPL from an earlier run", 0, "nooutputs", true, bpl + " was not made"},
#ifdef _WIN32
      {"crashes", 0, "crash", false, "dcc32.exe crashed (0xC0000005)"},
#else
      {"crashes", 0, "crash", false, "dcc32.exe was ended by signal 9"},
#endif
      {"prints Success, exits 1", 1, "prints", false, "dcc32.exe exited with status 1"},
  };
  for (const auto& c : kCases) {
    InstallCompiler(c.exitCode);
    Marker(c.marker);
    if (c.staleBinary) {
      machine.WriteFile(bpl);
      machine.machine->GetFileSystem().SetFileLastWrite(bpl, TFileTime{} + std::chrono::hours(24 * 365 * 30));
    }
    lines.clear();
    auto d7 = D7();
    EXPECT_FALSE(d7->InstallPackage("C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp")) << c.name;
    const std::vector<std::string> steps = Steps();
    ASSERT_GE(steps.size(), 2u) << c.name;
    EXPECT_EQ(steps[steps.size() - 2], "Compilation failure: " + c.failure) << c.name;
    EXPECT_EQ(d7->GetIdePackages().GetCount(), 0) << c.name;
    EXPECT_TRUE(machine.GetRegistry().GetValueNames(HKCU, d7Key + "\\Known Packages").empty()) << c.name;
    machine.machine->GetFileSystem().FileDelete(bpl);
  }
  // Without a marker the stand-in writes what a compiler writes, and the same install succeeds.
  InstallCompiler();
  Marker(nullptr);
  EXPECT_TRUE(D7()->InstallPackage("C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  EXPECT_TRUE(machine.Exists("C:\\Out\\Dcp\\Tools.dcp"));
}

// A project's EXE in the -E folder is checked the same way.
TEST_F(WorkflowTest, AProjectWhoseExeIsNotMadeFails) {
  InstallCompiler();
  machine.WriteFile("C:\\src\\App.dpr", "program App;\r\nbegin\r\nend.\r\n");
  auto d7 = D7();
  EXPECT_TRUE(d7->CompileDelphiProject("C:\\src\\App.dpr", "C:\\Out\\Exe", ""));
  EXPECT_TRUE(machine.Exists("C:\\Out\\Exe\\App.exe"));
  machine.machine->GetFileSystem().FileDelete("C:\\Out\\Exe\\App.exe");
  Marker("nooutputs");
  lines.clear();
  EXPECT_FALSE(d7->CompileDelphiProject("C:\\src\\App.dpr", "C:\\Out\\Exe", ""));
  EXPECT_EQ(Steps().back(), "Compilation failure: C:\\Out\\Exe\\App.exe was not made");
}

TEST_F(WorkflowTest, WrongSourcesAndRunOnlyPackagesRaise) {
  InstallCompiler();
  auto d7 = D7();
  EXPECT_TRUE(d7->CompilePackage("C:\\src\\Tools.DPK", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  const struct {
    std::function<void()> run;
    const char* message;
  } kCases[] = {
      {[&] { d7->CompilePackage("C:\\src\\Tools.pas", "C:\\B", "C:\\D"); }, ".pas not a known package extension"},
      {[&] { d7->InstallIDEPackage("C:\\src\\Tools.bpl", "C:\\B", "C:\\D"); }, ".bpl not a known IDE package extension"},
      {[&] { d7->UninstallExpert("C:\\src\\Tool.exe", "C:\\B"); }, ".exe not a known project extension"},
      {[&] { static_cast<TQelBorRADToolInstallation&>(*d7).InstallPackage("C:\\src\\RunOnly.dpk", "C:\\B", "C:\\D"); },
       "A run-only package cannot be installed"},
  };
  for (const auto& c : kCases) {
    lines.clear();
    try {
      c.run();
      ADD_FAILURE() << c.message;
    } catch (const EQelBorRADException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The run-only package got its first line and nothing was compiled.
  EXPECT_EQ(lines, std::vector<std::string>{"Installing package C:\\src\\RunOnly.dpk"});
  const auto c6 = C6();
  EXPECT_THROW(c6->GetDCC32(), EQelBorRADException);  // "dcc32.exe not found": no stand-in there
}

// The protected steps, for the tests.
class StepsD7 : public TQelDelphiInstallation {
 public:
  using TQelDelphiInstallation::TQelDelphiInstallation;
  using TQelDelphiInstallation::ProcessMapFile;
};

TEST_F(WorkflowTest, DebugDataStepsReportWhatTheyDid) {
  // ProcessMapFile is protected in the base class, so this test can't use D7() and sets the
  // callback itself.
  StepsD7 d7(d7Key, 0, machine.GetPlatform());
  d7.SetOutputCallback([this](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(d7.ProcessMapFile("C:\\Out\\Tools.bpl"));  // not asked for: nothing to say
  EXPECT_TRUE(lines.empty());

  // With both options on, the log speaks of inserting and not of creating.
  d7.SetTdbgCreate(true);
  d7.SetTdbgInsert(true);
  EXPECT_FALSE(d7.ProcessMapFile("C:\\Out\\Tools.bpl"));  // no map file
  // The unit is empty and both sizes are 0 because there was no map to read.
  EXPECT_EQ(lines, (std::vector<std::string>{"Inserting TAVU Debug informations in C:\\Out\\Tools.bpl",
                                             "Bug unit: ; MAP size: 0; Debug size: 0", "Cannot generate TDBG informations"}));

  lines.clear();
  // Creating is still on from above, so this run writes a separate file instead of inserting.
  d7.SetTdbgInsert(false);
  d7.SetMapDelete(true);
  machine.WriteFile("C:\\Out\\Tools.map", kMap);
  EXPECT_TRUE(d7.ProcessMapFile("C:\\Out\\Tools.bpl"));
  // The map is the source of the debug data, so its deletion comes after the data has been
  // generated.
  EXPECT_EQ(lines, (std::vector<std::string>{"Creating TAVU Debug informations for C:\\Out\\Tools.bpl",
                                             "TDBG successfully generated", "Deleting file C:\\Out\\Tools.map",
                                             "File deletion success"}));
  EXPECT_FALSE(machine.Exists("C:\\Out\\Tools.map"));
}

TEST_F(WorkflowTest, UninstallDeletesWhatTheInstallMade) {
  // No compiler is installed in this test; uninstalling gets by without one.
  auto d7 = D7();
  d7->RegisterPackage("C:\\Out\\Bpl\\Tools.bpl", "Tools");
  for (const char* file : {"C:\\Out\\Bpl\\Tools.bpl", "C:\\Out\\Dcp\\Tools.dcp", "C:\\Out\\Bpl\\Tools.map",
                           "C:\\Out\\Bpl\\Other.bpl"})
    machine.WriteFile(file);
  // Drops whatever the registration above logged, so that Steps() starts with the uninstall.
  lines.clear();
  EXPECT_TRUE(d7->UninstallPackage("C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  // The file names follow from the source's name: Tools.dpk gives Tools.bpl and Tools.map in the
  // first folder and Tools.dcp in the second. The registry entry goes before the files.
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "Uninstalling package C:\\src\\Tools.dpk", "Removing from registry package C:\\Out\\Bpl\\Tools.bpl",
                         "Unregistration ok", "Deleting file C:\\Out\\Bpl\\Tools.bpl", "File deletion success",
                         "Deleting file C:\\Out\\Dcp\\Tools.dcp", "File deletion success",
                         "Deleting file C:\\Out\\Bpl\\Tools.map", "File deletion success",
                         "Uninstallation of package finished"}));
  // A neighbour in the same folder stays, as files are picked by package name and not by folder.
  EXPECT_TRUE(machine.Exists("C:\\Out\\Bpl\\Other.bpl"));

  // Not registered: nothing is deleted.
  machine.WriteFile("C:\\Out\\Bpl\\Tools.bpl");
  EXPECT_FALSE(d7->UninstallPackage("C:\\src\\Tools.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  EXPECT_TRUE(machine.Exists("C:\\Out\\Bpl\\Tools.bpl"));

  // A run-only package is not installed, but an entry made by hand goes with its file.
  d7->RegisterPackage("C:\\Out\\Bpl\\RunOnly.bpl", "");
  machine.WriteFile("C:\\Out\\Bpl\\RunOnly.bpl");
  EXPECT_TRUE(d7->UninstallPackage("C:\\src\\RunOnly.dpk", "C:\\Out\\Bpl", "C:\\Out\\Dcp"));
  EXPECT_FALSE(d7->GetIdePackages().HasPackage("C:\\Out\\Bpl\\RunOnly.bpl"));
  EXPECT_FALSE(machine.Exists("C:\\Out\\Bpl\\RunOnly.bpl"));
}

TEST_F(WorkflowTest, CppBuilderBuildsRunMakeOnTheMakefile) {
  machine.InstallStandIn("make.exe", 0, kC6Bin);
  machine.WriteFile("C:\\src\\App.bpr", "<PROJECT value=\"App.exe\"/>");
  machine.WriteFile("C:\\src\\App.mak", "all:");
  auto c6 = C6();
  c6->SetMapCreate(true);
  // Without the converter the makefile beside the project is used.
  EXPECT_TRUE(c6->CompileProject("C:\\src\\App.bpr", "C:\\Out", ""));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Compiling project C:\\src\\App.bpr", "Compilation success"}));
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[1], "\"C:\\Program Files\\Borland\\CBuilder6\\bin\\make.exe\" -l+ -DMAPFLAGS=-s -f\"C:\\src\\App.mak\"");
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "file: App.mak") != lines.end());  // run in the project's folder

  // Package files of C++Builder: five of them, in this order.
  RegWriteString(machine.GetRegistry(), HKCU, c6Key + "\\Known Packages", "C:\\Out\\Pkg.bpl", "Pkg");
  machine.WriteFile("C:\\src\\Pkg.bpk", "<PROJECT value=\"Pkg.bpl\"/>");
  for (const char* file : {"C:\\Out\\Pkg.bpl", "C:\\Lib\\Pkg.bpi", "C:\\Lib\\Pkg.lib", "C:\\Out\\Pkg.map", "C:\\Out\\Pkg.tds"})
    machine.WriteFile(file);
  lines.clear();
  EXPECT_TRUE(c6->UninstallPackage("C:\\src\\Pkg.bpk", "C:\\Out", "C:\\Lib"));
  std::vector<std::string> deleted;
  for (const std::string& line : lines)
    if (StrHasPrefix(line, "Deleting file ")) deleted.push_back(line.substr(14));
  EXPECT_EQ(deleted, (std::vector<std::string>{"C:\\Out\\Pkg.bpl", "C:\\Lib\\Pkg.bpi", "C:\\Lib\\Pkg.lib",
                                               "C:\\Out\\Pkg.map", "C:\\Out\\Pkg.tds"}));
}

TEST_F(WorkflowTest, ACallersCompilerBuildsPackagesOnly) {
  InstallCompiler();
  machine.WriteFile("C:\\src\\App.dpr", "program App;\r\nbegin\r\nend.\r\n");
  auto d7 = D7();
  TQelDCC32 callers(ToolMachine::kBin, false, 15, TQelCompilerSettingsFormat::csfDOF, false, false, "", "", "", "",
                    machine.GetPlatform());
  machine.InstallStandIn("dcc32.exe");
  std::vector<std::string> callersLines;
  callers.SetOutputCallback([&](const std::string& line) { callersLines.push_back(line); });
  d7->SetDCC(&callers);
  EXPECT_TRUE(d7->CompilePackage("C:\\src\\Tools.dpk", "C:\\Out", "C:\\Out"));
  // The package's output arrives at the caller's own callback rather than in the fixture's list.
  ASSERT_FALSE(callersLines.empty());
  EXPECT_TRUE(StrHasPrefix(callersLines[0], "\"C:\\Program Files\\Borland\\Bin\\dcc32.exe\""));
  lines.clear();
  EXPECT_TRUE(d7->CompileProject("C:\\src\\App.dpr", "C:\\Out", ""));
  ASSERT_GT(lines.size(), 1u);
  // The project is built by the installation's own compiler although SetDCC is still in effect.
  EXPECT_TRUE(StrHasPrefix(lines[1], "\"C:\\Program Files\\Borland\\Delphi7\\bin\\dcc32.exe\""));
}

}  // namespace
}  // namespace qel
