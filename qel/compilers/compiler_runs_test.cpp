// A run of the tool wrapper and of the Delphi compilers, seen from outside them: the
// command line they build, the option files they read, the ".cfg" file and the current
// folder on every way out, the output and the events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "qel/compilers/cpp_tools.h"
#include "qel/compilers/delphi_compilers.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::OutputLines;
using testing::ToolMachine;
using Format_ = TQelCompilerSettingsFormat;

std::vector<std::string> entries(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.Get(i));
  return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct DccSetup {
  bool longPathBug = false;
  float version = 18.0f;
  Format_ format = Format_::csfDOF;
  bool noConfig = false;
  bool supportsPlatform = false;
  std::string dcp = "C:\\dcp";
  std::string lib = "C:\\lib";
  std::string debugLib = "C:\\lib\\debug";
  std::string cpp = "";
};

class CompilerRuns : public ::testing::Test {
 protected:
  template <class Tool = TQelDCC32>
  std::unique_ptr<Tool> makeDcc(const DccSetup& s = {}, Platform* platform = nullptr) {
    return std::make_unique<Tool>(ToolMachine::kBin, s.longPathBug, s.version, s.format, s.noConfig, s.supportsPlatform,
                                  s.dcp, s.lib, s.debugLib, s.cpp, platform ? *platform : m.GetPlatform());
  }
  // The lines a tool gives a callback: the full command first, then the tool's lines.
  std::vector<std::string>& capture(TQelBorlandCommandLineTool& tool) {
    tool.SetOutputCallback([this](const std::string& line) { lines.push_back(line); });
    return lines;
  }
  void addDotNet() {
    RegWriteString(m.GetRegistry(), testing::HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot",
                   "C:\\windows");
    m.WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319\\MSBuild.exe");
  }
  FileSystem& files() { return m.GetPlatform().GetFileSystem(); }

  ToolMachine m;
  std::vector<std::string> lines;
  const std::string exe = "\"C:\\Program Files\\Borland\\Bin\\dcc32.exe\"";
};

// ---- the tool base ----

TEST_F(CompilerRuns, AddPathOptionDropsOneSeparatorAndIgnoresCase) {
  TQelBorlandMake make(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  make.AddPathOption("U", "C:\\lib\\");
  make.AddPathOption("U", "c:\\LIB");
  make.AddPathOption("NU", "C:\\lib");
  make.AddPathOption("I", "C:\\100%s\\%d");
  EXPECT_EQ(entries(make.GetOptions()),
            (std::vector<std::string>{"-U\"C:\\lib\"", "-NU\"C:\\lib\"", "-I\"C:\\100%s\\%d\""}));
}

TEST_F(CompilerRuns, LongPathBugShortensEveryItemAndKeepsEmptyOnes) {
  TQelBorlandMake make(ToolMachine::kBin, true, Format_::csfDOF, m.layered);
  make.AddPathOption("I", "C:\\Program Files\\a;;C:\\Program Files\\b\\");
  EXPECT_EQ(entries(make.GetOptions()), (std::vector<std::string>{"-I\"C:\\PROGRA~1\\a;;C:\\PROGRA~1\\b\""}));
}

TEST_F(CompilerRuns, BaseExeNameIsAbstract) {
  TQelBorlandCommandLineTool tool(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  EXPECT_THROW(tool.GetExeName(), EAbstractError);
}

// The command starts with the executable, quoted only when its path has a blank.
TEST_F(CompilerRuns, FileNameQuotedOnlyWithABlank) {
  for (const auto& [folder, command] : {std::pair<std::string, std::string>{"C:\\bin\\", "C:\\bin\\make.exe -f x"},
                                        {"C:\\a b\\", "\"C:\\a b\\make.exe\" -f x"}}) {
    TQelBorlandMake make(folder, false, Format_::csfDOF, m.GetPlatform());
    lines.clear();
    capture(make);
    EXPECT_FALSE(make.Execute("-f x"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], command);
  }
}

// A quote inside the binary folder is doubled in the quoted file name.
TEST_F(CompilerRuns, FileNameDoublesQuotesInside) {
  TQelBorlandMake make("C:\\odd \"name\"\\", false, Format_::csfDOF, m.GetPlatform());
  capture(make);
  make.Execute("-f x");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "\"C:\\odd \"\"name\"\"\\make.exe\" -f x");
}

TEST_F(CompilerRuns, CallbackGetsCommandFirstEventsAroundAndOutputCannotBeRead) {
  m.InstallStandIn("bcc32.exe");
  m.InstallStandIn("dcc32.exe");
  TQelBCC32 bcc(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  auto dcc = makeDcc();
  dcc->GetOptions().Clear();
  dcc->GetOptions().Add("-B");
  struct Row {
    TQelBorlandCommandLineTool* tool;
    std::string command;
    std::string exeName;
  };
  for (const Row& row : {Row{&bcc, "\"C:\\Program Files\\Borland\\Bin\\bcc32.exe\" -c x.cpp", "bcc32.exe"},
                         Row{dcc.get(), exe + " -c x.cpp -B", "dcc32.exe"}}) {
    std::vector<std::string> log;
    row.tool->SetOnBeforeExecute([&](TQelBorlandCommandLineTool& sender) {
      EXPECT_EQ(&sender, row.tool);
      log.push_back("before");
    });
    row.tool->SetOnAfterExecute([&](TQelBorlandCommandLineTool&) { log.push_back("after"); });
    row.tool->SetOutputCallback([&](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(row.tool->Execute("-c x.cpp"));
    ASSERT_GE(log.size(), 4u) << row.exeName;
    EXPECT_EQ(log[0], "before");
    EXPECT_EQ(log[1], row.command);
    EXPECT_TRUE(contains(log, "[x.cpp]"));
    EXPECT_EQ(log.back(), "after");
    try {
      (void)row.tool->GetOutput();
      ADD_FAILURE() << "Output read with a callback assigned";
    } catch (const EQelCommandLineToolError& error) {
      EXPECT_TRUE(StrHasPrefix(error.what(), row.exeName + ": ")) << error.what();
    }
  }
}

TEST_F(CompilerRuns, CppToolOutputAccumulatesDelphiOutputStartsAfresh) {
  m.InstallStandIn("bcc32.exe");
  m.InstallStandIn("dcc32.exe");
  TQelBCC32 bcc(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  auto dcc = makeDcc();
  std::string seenBefore;
  dcc->SetOnBeforeExecute([&](TQelBorlandCommandLineTool& sender) { seenBefore = sender.GetOutput(); });
  for (TQelBorlandCommandLineTool* tool : {static_cast<TQelBorlandCommandLineTool*>(&bcc), static_cast<TQelBorlandCommandLineTool*>(dcc.get())}) {
    EXPECT_TRUE(tool->Execute("first"));
    EXPECT_TRUE(tool->Execute("second"));
  }
  const auto cpp = OutputLines(bcc.GetOutput());
  const auto first = std::find(cpp.begin(), cpp.end(), "[first]");
  EXPECT_TRUE(first != cpp.end() && std::find(first, cpp.end(), "[second]") != cpp.end());
  const auto delphi = OutputLines(dcc->GetOutput());
  EXPECT_FALSE(contains(delphi, "[first]"));
  EXPECT_TRUE(contains(delphi, "[second]"));
  // OnBeforeExecute runs before the output is cleared.
  EXPECT_TRUE(contains(OutputLines(seenBefore), "[first]"));
}

// Assigning or removing the callback neither clears nor flushes the collected output;
// text that is not UTF-8 in the arguments does not break the run.
TEST_F(CompilerRuns, CallbackChangesKeepTheOutput) {
  m.InstallStandIn("make.exe");
  TQelBorlandMake make(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  EXPECT_TRUE(make.Execute("kept"));
  capture(make);
  EXPECT_TRUE(make.Execute("\xFF\xFE odd"));
  make.SetOutputCallback(nullptr);
  const auto output = OutputLines(make.GetOutput());
  EXPECT_TRUE(contains(output, "[kept]"));
  EXPECT_FALSE(contains(output, "[odd]"));
  EXPECT_TRUE(contains(lines, "[odd]"));
}

TEST_F(CompilerRuns, FailedRunsReturnFalseAndKeepTheOptions) {
  TQelBorlandMake missing(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  missing.GetOptions().Add("-x");
  EXPECT_FALSE(missing.Execute("all"));
  EXPECT_EQ(entries(missing.GetOptions()), std::vector<std::string>{"-x"});
  m.InstallStandIn("make.exe", 3);
  TQelBorlandMake failing(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
  EXPECT_FALSE(failing.Execute("all"));
  capture(failing);
  EXPECT_FALSE(failing.Execute("all"));
}

// The limit counts UTF-16 code units of the whole command: up to 32,766 it runs as is.
TEST_F(CompilerRuns, ResponseFileOnlyPastTheLimitInUtf16Units) {
  m.InstallStandIn("make.exe");
  RegWriteString(m.GetRegistry(), testing::HKCU, "Environment", "TEMP", "C:\\temp");
  m.MakeFolder("C:\\temp");
  const std::size_t fileNameLength = std::string("\"C:\\Program Files\\Borland\\Bin\\make.exe\"").size();
  struct Row {
    std::string unit;
    std::size_t unitsPerChar;
    std::size_t total;
    bool responseFile;
  };
  for (const Row& row : {Row{"a", 1, kMaxCommandLineLength, false}, Row{"a", 1, kMaxCommandLineLength + 1, true},
                         Row{"\xC3\xA4", 1, kMaxCommandLineLength, false},
                         Row{"\xF0\x9F\x98\x80", 2, kMaxCommandLineLength, false},
                         Row{"\xF0\x9F\x98\x80", 2, kMaxCommandLineLength + 2, true}}) {
#ifdef _WIN32
    // The test machine's drive C: is a folder of the host, so Windows is handed the stand-in
    // by its longer host path and measures that: a command just at the limit is too long there.
    if (!row.responseFile) continue;
#endif
    TQelBorlandMake make(ToolMachine::kBin, false, Format_::csfDOF, m.GetPlatform());
    const std::size_t count = (row.total - fileNameLength - 1) / row.unitsPerChar;
    const std::string argument = StrRepeat(row.unit, count);
    ASSERT_TRUE(make.Execute(argument));
    const auto output = OutputLines(make.GetOutput());
    EXPECT_EQ(contains(output, "[" + argument + "]"), !row.responseFile) << row.total;
    EXPECT_EQ(contains(output, "rsp: " + argument), row.responseFile) << row.total;
    EXPECT_TRUE(files().ListFolder("C:\\temp").empty());
  }
}

// ---- the Delphi compilers: the command line ----

TEST_F(CompilerRuns, PackageWithoutOptionFile) {
  m.InstallStandIn("dcc32.exe");
  m.WriteFile("C:\\src\\Pkg.dpk", "package Pkg;");
  files().SetCurrentFolder("C:\\");
  auto dcc = makeDcc({.noConfig = true});
  capture(*dcc);
  EXPECT_TRUE(dcc->MakePackage("C:\\src\\Pkg.dpk", "C:\\bpl", "C:\\out\\dcp", "-B"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], exe + " \"C:\\src\\Pkg.dpk\" --no-config -U\"C:\\lib\" -U\"C:\\out\\dcp;C:\\dcp\" -LN\"C:\\out\\dcp\" "
                            "-LE\"C:\\bpl\" -B");
  EXPECT_TRUE(contains(lines, "file: Pkg.dpk"));
  EXPECT_EQ(files().GetCurrentFolder(), "C:\\");
}

TEST_F(CompilerRuns, DefaultOptions) {
  struct Row {
    DccSetup setup;
    bool debug;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {{.noConfig = true}, false, {"--no-config", "-U\"C:\\lib\""}},
      {{.debugLib = "c:\\LIB\\"}, true, {"-U\"c:\\LIB\""}},
      {{}, true, {"-U\"C:\\lib\\debug\"", "-U\"C:\\lib\""}},
      {{.cpp = "C:\\obj"}, false, {"-U\"C:\\lib\"", "-U\"C:\\obj\"", "-LUrtl"}},
  };
  for (const Row& row : rows) {
    auto dcc = makeDcc(row.setup);
    dcc->SetDefaultOptions(row.debug);
    EXPECT_EQ(entries(dcc->GetOptions()), row.expected);
  }
  auto il = makeDcc<TQelDCCIL>({.noConfig = true, .cpp = "C:\\obj"});
  EXPECT_EQ(entries(il->GetOptions()), std::vector<std::string>{"-U\"C:\\lib\""});
}

TEST_F(CompilerRuns, PathOptionPrefixesByVersionAndCase) {
  struct Row {
    float version;
    std::string option;
    std::string text;
  };
  // Prefixes beyond those of the table in delphi_compilers_test.cpp.
  const std::vector<Row> rows = {
      {23.9f, "-NXC:\\x", "-N\"XC:\\x\""}, {24, "-NXC:\\x", "-NX\"C:\\x\""}, {18, "-NHC:\\h", "-NH\"C:\\h\""},
      {18, "-NOC:\\o", "-NO\"C:\\o\""},   {18, "-NZx", "-N\"Zx\""},           {18, "-L", "-L"},
      {18, "-DDEBUG;X", "-DDEBUG;X"},
  };
  for (const Row& row : rows) {
    auto dcc = makeDcc({.version = row.version});
    dcc->GetOptions().Clear();
    dcc->GetOptions().Add(row.option);
    EXPECT_EQ(dcc->CommandLineOptions(), std::vector<std::string>{row.text}) << row.version << " " << row.option;
  }
}

TEST_F(CompilerRuns, LongPathBugWritesPathsRelativeToTheCurrentFolder) {
  m.InstallStandIn("dcc32.exe");
  m.WriteFile("C:\\Program Files\\Proj\\Pkg.dpk", "package Pkg;");
  auto dcc = makeDcc({.longPathBug = true, .dcp = "C:\\Program Files\\Dcp", .lib = "C:\\Program Files\\Lib"}, &m.layered);
  capture(*dcc);
  EXPECT_TRUE(dcc->MakePackage("C:\\Program Files\\Proj\\Pkg.dpk", "C:\\Program Files\\Bpl", "C:\\Program Files\\Dcp",
                               std::vector<std::string>{"-B"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], exe + " \"C:\\Program Files\\Proj\\Pkg.dpk\" -U\"..\\Lib\" -U\"..\\Dcp\" -LN\"..\\Dcp\" -LE\"..\\Bpl\" -B");
}

// ---- the option files ----

const std::string kLongOption = "-D" + std::string(100, 'X');

const char* const kDof =
    "[Compiler]\r\nPackageNoLink=1\r\n[Linker]\r\nPackages=rtl;vcl\r\n[Directories]\r\nUnitOutputDir=C:\\dcu\r\n"
    "SearchPath=C:\\sp\r\nConditionals=DOF\r\n";

const char* const kBdsproj =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<BorlandProject>\r\n<PersonalityInfo>\r\n<Option>\r\n"
    "<Option Name=\"ProjectType\">VCL</Option>\r\n<option Name=\"personality\">Delphi.Personality</option>\r\n"
    "</Option>\r\n</PersonalityInfo>\r\n<Delphi.Personality>\r\n<Directories>\r\n"
    "<Directories Name=\"OutputDir\">C:\\exe</Directories>\r\n<Directories Name=\"UnitOutputDir\">C:\\dcu</Directories>\r\n"
    "<directories Name=\"searchpath\">C:\\sp</directories>\r\n<Directories Name=\"Packages\">rtl;vcl</Directories>\r\n"
    "<Directories Name=\"Conditionals\">BDS</Directories>\r\n<Directories Name=\"UsePackages\">True</Directories>\r\n"
    "</Directories>\r\n</Delphi.Personality>\r\n</BorlandProject>\r\n";

std::string dproj(const std::string& personality) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n<PropertyGroup>\r\n"
         "<DCC_DcuOutput>C:\\dcu</DCC_DcuOutput>\r\n<DCC_UnitSearchPath>C:\\sp</DCC_UnitSearchPath>\r\n"
         "<DCC_Define>ANY</DCC_Define>\r\n<DCC_UsePackage>rtl;vcl</DCC_UsePackage>\r\n"
         "<DCC_Namespace>System;Vcl</DCC_Namespace>\r\n</PropertyGroup>\r\n"
         "<PropertyGroup Condition=\"'$(Platform)'=='Win64'\">\r\n<DCC_Define>WIN64</DCC_Define>\r\n</PropertyGroup>\r\n"
         "<ProjectExtensions>\r\n<Borland.Personality>" +
         personality + "</Borland.Personality>\r\n</ProjectExtensions>\r\n</Project>\r\n";
}

TEST_F(CompilerRuns, ProjectOptionsInOrder) {
  m.InstallStandIn("dcc32.exe");
  m.InstallStandIn("dcc64.exe");
  addDotNet();
  struct Row {
    std::string name;
    float version;
    Format_ format;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> projectOptions;  // between the defaults and -LN
    bool supportsPlatform = true;
  };
  const std::string onlyDcp = "-U\"C:\\out\\dcp;C:\\dcp\"";
  const std::string noPersonality = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
                                    "<PropertyGroup><DCC_Define>X</DCC_Define></PropertyGroup></Project>";
  const std::string u = "-U\"C:\\out\\dcp;C:\\dcp;C:\\sp\"";
  const std::vector<Row> rows = {
      {"dof", 18, Format_::csfDOF, {{".dof", kDof}},
       {"-N\"C:\\dcu\"", "-I\"C:\\sp\"", "-R\"C:\\sp\"", "-DDOF", u, "-LU\"rtl;vcl\""}},
      {"bdsproj beside an ignored dproj", 24, Format_::csfDOF, {{".dproj", dproj("Delphi.Personality.12")}, {".bdsproj", kBdsproj}},
       {"-NU\"C:\\dcu\"", "-I\"C:\\sp\"", "-R\"C:\\sp\"", "-DBDS", u, "-LU\"rtl;vcl\""}},
      {"dproj for Win64", 25, Format_::csfMsBuild, {{".dproj", dproj("Delphi.Personality.12")}, {".dof", kDof}},
       {"-NU\"C:\\dcu\"", "-I\"C:\\sp\"", "-R\"C:\\sp\"", "-DWIN64", u, "-LU\"rtl;vcl\"", "-nsSystem;Vcl"}},
      {"dproj for .NET", 25, Format_::csfMsBuild, {{".dproj", dproj("deLPHIdotNET.Personality")}},
       {"-NU\"C:\\dcu\"", "-I\"C:\\sp\"", "-R\"C:\\sp\"", "-DWIN64", u, "-LU\"rtl;vcl\"", "-nsSystem;Vcl"}},
      {"C++ dproj stops the search", 25, Format_::csfMsBuild, {{".dproj", dproj("CPlusPlusBuilder.Personality.12")}, {".dof", kDof}},
       {onlyDcp}},
      {"dproj without a platform", 25, Format_::csfMsBuild, {{".dproj", dproj("Delphi.Personality.12")}},
       {"-NU\"C:\\dcu\"", "-I\"C:\\sp\"", "-R\"C:\\sp\"", "-DANY", u, "-LU\"rtl;vcl\"", "-nsSystem;Vcl"}, false},
      {"dproj without personality stops the search", 25, Format_::csfMsBuild, {{".dproj", noPersonality}, {".dof", kDof}},
       {onlyDcp}},
      {"bdsproj without personality stops the search", 18, Format_::csfDOF,
       {{".bdsproj", "<BorlandProject><PersonalityInfo/></BorlandProject>"}, {".dof", kDof}}, {onlyDcp}},
      {"dof search path with an empty item", 18, Format_::csfDOF, {{".dof", "[Directories]\r\nSearchPath=C:\\a;;C:\\b\r\n"}},
       {"-I\"C:\\a;;C:\\b\"", "-R\"C:\\a;;C:\\b\"", "-U\"C:\\out\\dcp;C:\\dcp;C:\\a;C:\\b\""}},
      {"dof switch and list under Directories", 18, Format_::csfDOF,
       {{".dof", "[Compiler]\r\nPackageNoLink=1\r\n[Directories]\r\nUsePackages=0\r\nPackages=rtl\r\n"}}, {onlyDcp}},
      {"dof list under Directories", 18, Format_::csfDOF,
       {{".dof", "[Directories]\r\nUsePackages=1\r\nPackages=rtl\r\n"}}, {onlyDcp, "-LU\"rtl\""}},
  };
  for (const Row& row : rows) {
    const std::string folder = "C:\\p" + std::to_string(&row - rows.data()) + "\\";
    m.WriteFile(folder + "Pkg.dpk", "package Pkg;");
    for (const auto& [extension, text] : row.files) m.WriteFile(folder + "Pkg" + extension, text);
    auto dcc = makeDcc<TQelDCC64>({.version = row.version, .format = row.format, .supportsPlatform = row.supportsPlatform});
    EXPECT_TRUE(dcc->MakePackage(folder + "Pkg.dpk", "C:\\bpl", "C:\\out\\dcp", std::vector<std::string>{"-B"})) << row.name;
    std::vector<std::string> expected{"-U\"C:\\lib\""};
    expected.insert(expected.end(), row.projectOptions.begin(), row.projectOptions.end());
    expected.insert(expected.end(), {"-LN\"C:\\out\\dcp\"", "-LE\"C:\\bpl\"", "-B"});
    EXPECT_EQ(entries(dcc->GetOptions()), expected) << row.name;
  }
}

TEST_F(CompilerRuns, EnvironmentVariablesOfTheGetterReplaceTheMachineOnes) {
  m.InstallStandIn("dcc32.exe");
  addDotNet();
  RegWriteString(m.GetRegistry(), testing::HKCU, "Environment", "QELROOT", "C:\\machine");
  m.WriteFile("C:\\src\\Pkg.dpk", "package Pkg;");
  m.WriteFile("C:\\src\\Pkg.dproj",
              "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"><PropertyGroup>"
              "<DCC_UnitSearchPath>$(QELROOT)\\src;$(ONLYMACHINE)</DCC_UnitSearchPath></PropertyGroup>"
              "<ProjectExtensions><Borland.Personality>Delphi.Personality.12</Borland.Personality></ProjectExtensions>"
              "</Project>");
  RegWriteString(m.GetRegistry(), testing::HKCU, "Environment", "ONLYMACHINE", "C:\\only");
  TStringList variables;
  variables.Add("QELROOT=C:\\given");
  auto dcc = makeDcc({.format = Format_::csfMsBuild});
  dcc->SetOnEnvironmentVariables([&]() -> const TStrings& { return variables; });
  EXPECT_TRUE(dcc->MakePackage("C:\\src\\Pkg.dpk", "C:\\bpl", "C:\\dcp", ""));
  EXPECT_TRUE(contains(entries(dcc->GetOptions()), "-I\"C:\\given\\src;\"")) << StringsToStr(dcc->GetOptions(), " ");
}

TEST_F(CompilerRuns, SameCompiledPackageFolderListedOnce) {
  m.InstallStandIn("dcc32.exe");
  m.WriteFile("C:\\src\\Pkg.dpk", "package Pkg;");
  auto dcc = makeDcc({.dcp = "C:\\DCP\\"});
  EXPECT_TRUE(dcc->MakePackage("C:\\src\\Pkg.dpk", "C:\\bpl", "c:\\dcp", std::vector<std::string>{}));
  EXPECT_TRUE(contains(entries(dcc->GetOptions()), "-U\"c:\\dcp\""));
}

TEST_F(CompilerRuns, DccilProjectKeepsItsCfgAndHasNoCompiledPackagePath) {
  m.InstallStandIn("dccil.exe");
  m.WriteFile("C:\\src\\App.dpr", "program App;");
  m.WriteFile("C:\\src\\App.cfg", "-B");
  auto il = makeDcc<TQelDCCIL>({.noConfig = true, .dcp = ""});
  capture(*il);
  EXPECT_TRUE(il->MakeProject("C:\\src\\App.dpr", "C:\\exe", "-Q"));
  EXPECT_EQ(entries(il->GetOptions()), (std::vector<std::string>{"-U\"C:\\lib\"", "-U\"\"", "-E\"C:\\exe\"", "-Q"}));
  EXPECT_TRUE(contains(lines, "file: App.cfg"));
}

// ---- the .cfg file and the current folder on every way out ----

TEST_F(CompilerRuns, CfgAsideDuringCompileAndBackOnEveryWayOut) {
  struct Row {
    std::string name;
    int exitCode;  // -1: no compiler
    Format_ format;
    std::string optionFile;
    std::string optionText;
    bool dotNet;
    bool raises;
    std::string raiseOn = "";  // "before": OnBeforeExecute raises; else the callback on a line with this start
  };
  const std::vector<Row> rows = {
      {"success", 0, Format_::csfDOF, "", "", false, false},
      {"exit code", 2, Format_::csfDOF, "", "", false, false},
      {"no compiler", -1, Format_::csfDOF, "", "", false, false},
      {"dproj without MSBuild", 0, Format_::csfMsBuild, ".dproj", dproj("Delphi.Personality.12"), false, true},
      {"malformed dproj", 0, Format_::csfMsBuild, ".dproj", "<Project><PropertyGroup>", true, true},
      {"malformed bdsproj", 0, Format_::csfDOF, ".bdsproj", "<BorlandProject><Persona", false, true},
      {"binary dof", 0, Format_::csfDOF, ".dof", std::string("\xFF\xFE\0\0[\x01=\n\r\n", 10), false, false},
      {"bdsproj switch no Boolean", 0, Format_::csfDOF, ".bdsproj",
       "<BorlandProject><PersonalityInfo><Option><Option Name=\"Personality\">P</Option></Option></PersonalityInfo>"
       "<P><Directories><Directories Name=\"UsePackages\">maybe</Directories></Directories></P></BorlandProject>",
       false, true},
      {"event raises", 0, Format_::csfDOF, "", "", false, true, "before"},
      {"callback raises while the compiler runs", 0, Format_::csfDOF, "", "", false, true, "file:"},
  };
  for (const Row& row : rows) {
    ToolMachine machine;
    if (row.exitCode >= 0) machine.InstallStandIn("dcc32.exe", row.exitCode);
    if (row.dotNet) {
      RegWriteString(machine.GetRegistry(), testing::HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot",
                     "C:\\windows");
      machine.WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319\\MSBuild.exe");
    }
    machine.WriteFile("C:\\src\\Pkg.dpk", "package Pkg;");
    machine.WriteFile("C:\\src\\Pkg.cfg", "-$D+");
    if (!row.optionFile.empty()) machine.WriteFile("C:\\src\\Pkg" + row.optionFile, row.optionText);
    machine.MakeFolder("C:\\elsewhere");
    FileSystem& fs = machine.GetPlatform().GetFileSystem();
    fs.SetCurrentFolder("C:\\elsewhere");
    TQelDCC32 dcc(ToolMachine::kBin, false, 18, row.format, false, false, "C:\\dcp", "C:\\lib", "C:\\dbg", "",
                  machine.GetPlatform());
    std::vector<std::string> seen;
    dcc.SetOutputCallback([&](const std::string& line) {
      if (!row.raiseOn.empty() && StrHasPrefix(line, row.raiseOn)) throw EQelError("stop");
      seen.push_back(line);
    });
    if (row.raiseOn == "before") dcc.SetOnBeforeExecute([](TQelBorlandCommandLineTool&) { throw EQelError("stop"); });
    bool result = false;
    bool raised = false;
    try {
      result = dcc.MakePackage("C:\\src\\Pkg.dpk", "C:\\bpl", "C:\\dcp", "");
    } catch (const std::exception&) {
      raised = true;
    }
    // what the compiler showed and why the run failed, for a failure seen only on some machines
    const std::string shown = row.name + ": " + dcc.GetLastFailure() + "\n" + JoinLines({.lines = seen, .lineBreak = "\n"});
    EXPECT_EQ(raised, row.raises) << shown;
    EXPECT_EQ(result, row.exitCode == 0 && !row.raises) << shown;
    if (row.exitCode >= 0 && !row.raises) {
      EXPECT_TRUE(contains(seen, "file: Pkg.~cfg")) << shown;
      EXPECT_FALSE(contains(seen, "file: Pkg.cfg")) << row.name;
    }
    EXPECT_EQ(fs.ReadFile("C:\\src\\Pkg.cfg"), "-$D+") << row.name;
    EXPECT_FALSE(fs.FileExists("C:\\src\\Pkg.~cfg")) << row.name;
    EXPECT_EQ(fs.GetCurrentFolder(), "C:\\elsewhere") << row.name;
  }
}

TEST_F(CompilerRuns, CfgLeftAsideEarlierIsPutBackFirst) {
  m.InstallStandIn("dcc32.exe");
  m.WriteFile("C:\\src\\App.dpr", "program App;");
  m.WriteFile("C:\\src\\App.~cfg", "-$O-");
  auto dcc = makeDcc();
  capture(*dcc);
  EXPECT_TRUE(dcc->MakeProject("C:\\src\\App.dpr", "C:\\exe", "C:\\dcp", ""));
  EXPECT_TRUE(contains(lines, "file: App.~cfg"));
  EXPECT_FALSE(contains(lines, "file: App.cfg"));
  EXPECT_EQ(files().ReadFile("C:\\src\\App.cfg"), "-$O-");
  EXPECT_FALSE(files().FileExists("C:\\src\\App.~cfg"));
}

// ---- response files of the Delphi compilers ----

// Compiles a package whose options pass the Windows limit, with TEMP set to `temp`; the
// lines the callback got, or nothing when the compile raised.
struct LongCompile {
  bool raised = false;
  bool result = false;
  std::vector<std::string> lines;
  std::vector<std::string> leftOver;  // files left in C:\bpl, C:\temp and C:\src
};

LongCompile compileLongPackage(bool outputFolderExists, int exitCode, const std::string& temp = "C:\\temp") {
  ToolMachine machine;
  machine.InstallStandIn("dcc32.exe", exitCode);
  RegWriteString(machine.GetRegistry(), testing::HKCU, "Environment", "TEMP", temp);
  machine.MakeFolder("C:\\temp");
  if (outputFolderExists) machine.MakeFolder("C:\\bpl");
  machine.WriteFile("C:\\src\\Pkg.dpk", "package Pkg;");
  TQelDCC32 dcc(ToolMachine::kBin, false, 18, Format_::csfDOF, false, false, "C:\\dcp", "C:\\lib", "C:\\dbg", "",
                machine.GetPlatform());
  LongCompile run;
  dcc.SetOutputCallback([&](const std::string& line) { run.lines.push_back(line); });
  try {
    run.result = dcc.MakePackage("C:\\src\\Pkg.dpk", "C:\\bpl", "C:\\dcp", std::vector<std::string>(400, kLongOption));
  } catch (const std::exception&) {
    run.raised = true;
  }
  FileSystem& fs = machine.GetPlatform().GetFileSystem();
  for (const std::string folder : {"C:\\temp", "C:\\bpl", "C:\\src"})
    if (fs.DirectoryExists(folder))
      for (const TFolderEntry& entry : fs.ListFolder(folder))
        if (!SameText(entry.name, "Pkg.dpk") && !SameText(entry.name, "Pkg.bpl"))  // the compile's own output
          run.leftOver.push_back(folder + "\\" + entry.name);
  return run;
}

void expectResponseFileIn(const LongCompile& run, const std::string& folder, const std::string& exe) {
  EXPECT_FALSE(run.raised);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_TRUE(StrHasPrefix(run.lines[0], exe + " \"C:\\src\\Pkg.dpk\" @\"" + folder + "qeldev-")) << run.lines[0];
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "rsp: " + kLongOption), 400);
  EXPECT_TRUE(contains(run.lines, "rsp: -LE\"C:\\bpl\""));
  EXPECT_TRUE(run.leftOver.empty()) << run.leftOver.front();
}

// Options past the Windows limit go into a response file in the output folder; the
// project file stays on the command line; the file goes away also when the compile fails.
TEST_F(CompilerRuns, DelphiResponseFileInTheOutputFolder) {
  for (int exitCode : {0, 1}) {
    const LongCompile run = compileLongPackage(true, exitCode);
    EXPECT_EQ(run.result, exitCode == 0);
    expectResponseFileIn(run, "C:\\bpl\\", exe);
  }
}

// An output folder that does not exist (yet) is no place for the response file: TEMP is,
// and when that does not exist either, the current (the project's) folder.
TEST_F(CompilerRuns, DelphiResponseFileInTempWithoutOutputFolder) {
  for (const auto& [temp, folder] : {std::pair<std::string, std::string>{"C:\\temp", "C:\\temp\\"}, {"C:\\nowhere", "C:\\src\\"}}) {
    const LongCompile run = compileLongPackage(false, 0, temp);
    EXPECT_TRUE(run.result) << temp;
    expectResponseFileIn(run, folder, exe);
  }
}

// ---- the .NET compiler's CLR version ----

TEST_F(CompilerRuns, MaxClrVersionFromHelpText) {
  struct Row {
    std::vector<std::string> strings;
    std::string version;
  };
  const std::vector<Row> rows = {
      {{"Usage", "  --clrversion:v2.0.50727 Compile for this CLR", "  --clrversion:v9"}, "v2.0.50727"},
      {{"  --CLRVERSION=v1.0.3705 the version"}, "v1.0.3705"},
      {{"  --clrversion:a=b c"}, "a=b"},
      {{" --clrversion:v2.0 one blank only"}, "v1.1.4322"},
      {{"  --clrversion: v2.0"}, "v1.1.4322"},
      {{}, "v1.1.4322"},
  };
  // The host's own resource reader on a missing compiler and on one that is no PE file.
  EXPECT_EQ(makeDcc<TQelDCCIL>()->GetMaxCLRVersion(), "v1.1.4322");
  m.InstallStandIn("dccil.exe");
  EXPECT_EQ(makeDcc<TQelDCCIL>()->GetMaxCLRVersion(), "v1.1.4322");
  for (const Row& row : rows) {
    m.resources.strings = row.strings;
    auto il = makeDcc<TQelDCCIL>({}, &m.layered);
    EXPECT_EQ(il->GetMaxCLRVersion(), row.version);
    m.resources.strings = {"  --clrversion:v7.7"};
    EXPECT_EQ(il->GetMaxCLRVersion(), row.version);
  }
}

}  // namespace
}  // namespace qel
