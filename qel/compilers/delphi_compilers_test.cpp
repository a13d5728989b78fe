#include "qel/compilers/delphi_compilers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::OutputLines;
using testing::ToolMachine;

constexpr const char* kPackage = "C:\\src\\Pkg.dpk";
// The quotes belong to the expected text, because the path holds a blank.
constexpr const char* kCompiler = "\"C:\\Program Files\\Borland\\Bin\\dcc32.exe\"";

// The defaults describe an installation that reads .dof files; a test changes just the fields it
// is about.
struct CompilerSetup {
  float version = 15;
  TQelCompilerSettingsFormat format = TQelCompilerSettingsFormat::csfDOF;
  bool noConfig = false;
  bool platform = false;
  bool longPathBug = false;
  std::string library = "C:\\D7\\Lib";
  std::string debugLibrary = "C:\\D7\\Lib\\Debug";
};

class DelphiCompilerTest : public ::testing::Test {
 protected:
  DelphiCompilerTest() {
    machine.InstallStandIn("dcc32.exe");
    machine.InstallStandIn("dcc64.exe");
    machine.WriteFile(kPackage, "package Pkg;\r\nend.\r\n");
  }
  template <class Compiler = TQelDCC32>
  Compiler Dcc(const CompilerSetup& setup = {}) {
    return Compiler(ToolMachine::kBin, setup.longPathBug, setup.version, setup.format, setup.noConfig, setup.platform,
                    "C:\\D7\\Projects\\Bpl", setup.library, setup.debugLibrary, "",
                    setup.longPathBug ? machine.layered : machine.GetPlatform());
  }
  // The lines the stand-in wrote, its command line first.
  static std::vector<std::string> Run(TQelDCC32& dcc, const std::function<bool()>& compile, bool expected = true) {
    // The callback fills this list while the compile runs, so the lines stand in the order they
    // were written.
    std::vector<std::string> lines;
    dcc.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
    // A fatal assertion needs a void function, so the result is checked with EXPECT and the lines
    // are returned even after a mismatch.
    EXPECT_EQ(compile(), expected);
    return lines;
  }
  // Whole lines are compared; a line that merely contains the text does not count.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string Read(const std::string& path) { return machine.machine->GetFileSystem().ReadFile(path); }
  ToolMachine machine;
};

TEST_F(DelphiCompilerTest, APackageWithoutOptionFileGetsTheDefaultsAndItsOutputFolders) {
  TQelDCC32 dcc = Dcc();
  const std::string callersFolder = machine.machine->GetFileSystem().GetCurrentFolder();
  // The first folder is passed with a trailing backslash and the second without; in the command
  // neither -LE nor -LN ends in one.
  const auto lines = Run(dcc, [&] { return dcc.MakePackage(kPackage, "C:\\out\\bpl\\", "C:\\out\\dcp", "-$D-"); });
  ASSERT_FALSE(lines.empty());
  // The order is the installation's defaults, the package's own -U list, the output folders and
  // last the caller's extra options. The debug library folder is absent because default options
  // leave it out unless asked for.
  EXPECT_EQ(lines[0], std::string(kCompiler) +
                          " \"C:\\src\\Pkg.dpk\" -U\"C:\\D7\\Lib\" -U\"C:\\out\\dcp;C:\\D7\\Projects\\Bpl\""
                          " -LN\"C:\\out\\dcp\" -LE\"C:\\out\\bpl\" -$D-");
  EXPECT_TRUE(Has(lines, "[-UC:\\out\\dcp;C:\\D7\\Projects\\Bpl]"));
  // The compiler ran in the package's folder, and the caller's folder is back.
  EXPECT_TRUE(Has(lines, "file: Pkg.dpk"));
  EXPECT_EQ(machine.machine->GetFileSystem().GetCurrentFolder(), callersFolder);
}

TEST_F(DelphiCompilerTest, DefaultsFollowTheInstallation) {
  CompilerSetup setup;
  setup.noConfig = true;
  // The same folder as the library, but in other letter case and with a trailing backslash, so a
  // plain string comparison would keep both.
  setup.debugLibrary = "c:\\d7\\LIB\\";
  TQelDCC32 dcc = Dcc(setup);
  dcc.SetDefaultOptions(true);
  // A debug folder equal to the library folder is one entry.
  EXPECT_EQ(dcc.GetOptions().ToVector(), (std::vector<std::string>{"--no-config", "-U\"c:\\d7\\LIB\""}));
  TQelDCC32 cpp(ToolMachine::kBin, false, 15, TQelCompilerSettingsFormat::csfDOF, false, false, "", "C:\\Lib", "",
                "C:\\Obj", machine.GetPlatform());
  // With an object folder given, that folder becomes a second -U and -LUrtl is added. The
  // fixture's compilers pass none and get neither.
  EXPECT_EQ(cpp.GetOptions().ToVector(), (std::vector<std::string>{"-U\"C:\\Lib\"", "-U\"C:\\Obj\"", "-LUrtl"}));
  TQelDCCIL dotNet(ToolMachine::kBin, false, 19, TQelCompilerSettingsFormat::csfBDSProj, true, false, "", "C:\\Lib", "",
                   "C:\\Obj", machine.GetPlatform());
  // The .NET compiler gets the same kind of arguments, yet takes over only the library folder: no
  // --no-config, no object folder and no -LUrtl.
  EXPECT_EQ(dotNet.GetOptions().ToVector(), std::vector<std::string>{"-U\"C:\\Lib\""});
}

struct PrefixCase {
  float version;
  const char* option;
  const char* text;  // as the command line holds it; empty when left out
};

TEST_F(DelphiCompilerTest, PathOptionsAreSplitAfterTheirPrefix) {
  // Where the prefix ends depends on the compiler version. Version 23 reads -NUC:\dcu as -N with
  // the path UC:\dcu, while version 24 knows -NU and quotes only C:\dcu; -NS is known from 23 on.
  // Prefixes match in either letter case and keep their spelling. An option that takes no path,
  // such as -LUrtl, passes unchanged, and a path option with an empty list disappears, but an
  // empty entry inside a list stays.
  const PrefixCase kCases[] = {
      {23, "-NUC:\\dcu", "-N\"UC:\\dcu\""},  {24, "-NUC:\\dcu", "-NU\"C:\\dcu\""}, {23, "-nxC:\\x", "-n\"xC:\\x\""},
      {24, "-nxC:\\x", "-nx\"C:\\x\""},      {22, "-NSSystem", "-N\"SSystem\""}, {23, "-NSSystem", "-NS\"System\""},
      {15, "-N0C:\\x", "-N0\"C:\\x\""},       {15, "-nbC:\\x", "-nb\"C:\\x\""},   {15, "-NC:\\x", "-N\"C:\\x\""},
      {15, "-LEC:\\bpl", "-LE\"C:\\bpl\""},  {15, "-lnC:\\d", "-ln\"C:\\d\""},   {15, "-LUrtl", "-LUrtl"},
      {15, "-E\"C:\\a b\"", "-E\"C:\\a b\""}, {15, "-oC:\\o", "-o\"C:\\o\""},     {15, "-U\"\"", ""},
      {15, "-I", ""},                       {15, "--no-config", "--no-config"}, {15, "-$D-", "-$D-"},
      {15, "-", "-"},                       {15, "-R\"a;;b\"", "-R\"a;;b\""},
      // A folder ending the list keeps its backslash apart from the closing quote.
      {15, "-E\"C:\\out\\\"", "-E\"C:\\out\\\\\""},
  };
  for (const PrefixCase& c : kCases) {
    CompilerSetup setup;
    setup.version = c.version;
    TQelDCC32 dcc = Dcc(setup);
    // The defaults go first, so that the option under test is the only one and its text is at
    // index 0.
    dcc.GetOptions().Clear();
    dcc.GetOptions().Add(c.option);
    const std::vector<std::string> texts = dcc.CommandLineOptions();
    // An option that is left out gives no text at all, which is compared as an empty string.
    EXPECT_EQ(texts.empty() ? std::string() : texts[0], c.text) << c.version << " " << c.option;
  }
}

// The current folder during the compile is the package's, C:\Program Files\Src. From there the
// library is one level up, ..\Lib, and the Bpl folder is two up and down again,
// ..\..\D7\Projects\Bpl. The package's own path stays absolute.
TEST_F(DelphiCompilerTest, WithTheLongPathFaultPathsAreRelativeToTheCurrentFolder) {
  CompilerSetup setup;
  setup.longPathBug = true;
  setup.library = "C:\\Program Files\\Lib";
  machine.WriteFile("C:\\Program Files\\Src\\Pkg.dpk", "package Pkg;");
  machine.MakeFolder("C:\\Program Files\\Lib");
  TQelDCC32 dcc = Dcc(setup);
  const auto lines = Run(dcc, [&] { return dcc.MakePackage("C:\\Program Files\\Src\\Pkg.dpk", "C:\\Program Files\\Src\\Out", "", ""); });
  ASSERT_FALSE(lines.empty());
  // An option whose list is empty (-LN without a folder) is left out.
  EXPECT_EQ(lines[0], std::string(kCompiler) + " \"C:\\Program Files\\Src\\Pkg.dpk\" -U\"..\\Lib\" -U\"..\\..\\D7\\Projects\\Bpl\" -LE\"Out\" ");
}

// Option files beside the package; the compile shows which were read.
class OptionFileTest : public DelphiCompilerTest {
 protected:
  // A new compiler for each call keeps options read from one version of a file out of the next
  // command.
  std::string CommandFor(const CompilerSetup& setup) {
    TQelDCC32 dcc = Dcc(setup);
    const auto lines = Run(dcc, [&] { return dcc.MakePackage(kPackage, "C:\\bpl", "C:\\dcp", ""); });
    return lines.empty() ? std::string() : lines[0];
  }
  // Cuts off the compiler, the package and the library option, leaving what the option file and
  // the output folders add. This head fits setups with the default library and no --no-config; a
  // command that starts otherwise comes back whole, so a failed comparison shows all of it.
  static std::string Options(const std::string& command) {
    const std::string head = std::string(kCompiler) + " \"C:\\src\\Pkg.dpk\" -U\"C:\\D7\\Lib\" ";
    return command.substr(0, head.size()) == head ? command.substr(head.size()) : command;
  }
};

// PackageNoLink=1 is fixed while UsePackages is filled in by the test, so a value of 0 shows which
// of the two decides.
constexpr const char* kDof =
    "[Compiler]\r\nPackageNoLink=1\r\n[Linker]\r\nMapFile=0\r\n[Directories]\r\nUnitOutputDir=..\\dcu\r\n"
    "SearchPath=..\\common;..\\lib\r\nPackages=vcl;rtl\r\nConditionals=FOO;BAR\r\nUsePackages=%s\r\n";

TEST_F(OptionFileTest, DofFilesGiveTheirDirectoriesAndTheRunTimePackagesTheUserChose) {
  machine.WriteFile("C:\\src\\Pkg.dof", Format(kDof, {"1"}));
  const std::string withPackages = Options(CommandFor({}));
  // One search path feeds three options: -I, -R and the end of -U, behind the dcp and Bpl folders.
  // Version 15 takes the unit output folder as -N, and the defines stand unquoted.
  EXPECT_EQ(withPackages,
            "-N\"..\\dcu\" -I\"..\\common;..\\lib\" -R\"..\\common;..\\lib\" -DFOO;BAR"
            " -U\"C:\\dcp;C:\\D7\\Projects\\Bpl;..\\common;..\\lib\" -LU\"vcl;rtl\" -LN\"C:\\dcp\" -LE\"C:\\bpl\" ");
  machine.WriteFile("C:\\src\\Pkg.dof", Format(kDof, {"0"}));
  EXPECT_EQ(Options(CommandFor({})).find("-LU"), std::string::npos);
  // A file without the switch under [Directories] keeps the older rule.
  machine.WriteFile("C:\\src\\Pkg.dof", "[Compiler]\r\nPackageNoLink=1\r\n[Linker]\r\nPackages=x;y\r\n");
  // Here PackageNoLink=1 and the list under [Linker] give -LU, as the file has no [Directories]
  // section.
  EXPECT_EQ(Options(CommandFor({})), "-U\"C:\\dcp;C:\\D7\\Projects\\Bpl\" -LU\"x;y\" -LN\"C:\\dcp\" -LE\"C:\\bpl\" ");
}

TEST_F(OptionFileTest, TheFirstOptionFileThatFitsTheIdeCounts) {
  const std::string dproj =
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"><PropertyGroup>"
      "<DCC_Define>FROM_DPROJ</DCC_Define></PropertyGroup><ProjectExtensions>"
      "<Borland.Personality>%s</Borland.Personality></ProjectExtensions></Project>";
  machine.WriteFile("C:\\src\\Pkg.dproj", Format(dproj, {"Delphi.Personality.12"}));
  machine.WriteFile("C:\\src\\Pkg.bdsproj",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<BorlandProject><PersonalityInfo><Option>"
                    "<Option Name=\"Personality\">Delphi.Personality</Option></Option></PersonalityInfo>"
                    "<Delphi.Personality><Directories><Directories Name=\"Conditionals\">FROM_BDSPROJ</Directories>"
                    "<Directories Name=\"UsePackages\"></Directories><Directories Name=\"packages\">vcl</Directories>"
                    "</Directories></Delphi.Personality></BorlandProject>");
  // A stand-alone IDE writes no .dproj: the .bdsproj beside it is read.
  EXPECT_NE(CommandFor({}).find(" -DFROM_BDSPROJ "), std::string::npos);
  CompilerSetup msbuild;
  msbuild.version = 20;
  msbuild.format = TQelCompilerSettingsFormat::csfMsBuild;
  machine.WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v2.0.50727\\MSBuild.exe");
  RegWriteString(machine.GetRegistry(), testing::HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot",
                 "C:\\windows");
  EXPECT_NE(CommandFor(msbuild).find(" -DFROM_DPROJ "), std::string::npos);
  // A C++ project's .dproj gives nothing, and nothing else is read.
  machine.WriteFile("C:\\src\\Pkg.dproj", Format(dproj, {"CPlusPlusBuilder.Personality.12"}));
  std::vector<std::string> notes;
  machine.GetPlatform().SetNoteHook([&notes](const std::string& note) { notes.push_back(note); });
  EXPECT_EQ(Options(CommandFor(msbuild)), "-U\"C:\\dcp;C:\\D7\\Projects\\Bpl\" -LN\"C:\\dcp\" -LE\"C:\\bpl\" ");
  // Skipped, and said so to a caller that listens.
  EXPECT_EQ(notes, std::vector<std::string>{"skipped the options of C:\\src\\Pkg.dproj: its Borland.Personality is not "
                                            "Delphi's (CPlusPlusBuilder.Personality.12)"});
}

TEST_F(DelphiCompilerTest, TheCfgFileIsAsideDuringTheCompileAndBackOnEveryPathOut) {
  machine.WriteFile("C:\\src\\Pkg.cfg", "-$D+");
  const std::string callersFolder = machine.machine->GetFileSystem().GetCurrentFolder();
  TQelDCC32 dcc = Dcc();
  auto lines = Run(dcc, [&] { return dcc.MakePackage(kPackage, "C:\\bpl", "C:\\dcp", ""); });
  EXPECT_TRUE(Has(lines, "file: Pkg.~cfg"));
  EXPECT_FALSE(Has(lines, "file: Pkg.cfg"));
  EXPECT_EQ(Read("C:\\src\\Pkg.cfg"), "-$D+");
  EXPECT_FALSE(machine.Exists("C:\\src\\Pkg.~cfg"));

  // A compiler that cannot start, and a .dproj that cannot be read.
  TQelDCC64 missing(std::string("C:\\nowhere\\"), false, 20, TQelCompilerSettingsFormat::csfMsBuild, false, true, "", "", "",
                    "", machine.GetPlatform());
  // No .dproj exists yet, so this call gets as far as starting the compiler, fails there and
  // returns false.
  EXPECT_FALSE(missing.MakePackage(kPackage, "C:\\bpl", "C:\\dcp", ""));
  EXPECT_EQ(Read("C:\\src\\Pkg.cfg"), "-$D+");
  machine.WriteFile("C:\\src\\Pkg.dproj", "<Project><PropertyGroup>");
  // The unclosed XML makes reading the options throw instead. The .cfg file and the current folder
  // must be restored on this way out too.
  EXPECT_THROW(missing.MakePackage(kPackage, "C:\\bpl", "C:\\dcp", ""), EQelError);
  EXPECT_EQ(Read("C:\\src\\Pkg.cfg"), "-$D+");
  EXPECT_FALSE(machine.Exists("C:\\src\\Pkg.~cfg"));
  EXPECT_EQ(machine.machine->GetFileSystem().GetCurrentFolder(), callersFolder);

  // A run killed while the file was aside left it there: it is the user's, and comes back.
  machine.machine->GetFileSystem().FileMove("C:\\src\\Pkg.cfg", "C:\\src\\Pkg.~cfg", false);
  // The broken .dproj is still there, but this compiler's format is csfDOF, so it is not read.
  lines = Run(dcc, [&] { return dcc.MakePackage(kPackage, "C:\\bpl", "C:\\dcp", ""); });
  EXPECT_TRUE(Has(lines, "file: Pkg.~cfg"));
  EXPECT_EQ(Read("C:\\src\\Pkg.cfg"), "-$D+");
  EXPECT_FALSE(machine.Exists("C:\\src\\Pkg.~cfg"));
}

TEST_F(DelphiCompilerTest, ALongLibraryPathGoesThroughAResponseFileInTheOutputFolder) {
  CompilerSetup setup;
  setup.library = std::string(40000, 'L');
  machine.MakeFolder("C:\\bpl");
  TQelDCC32 dcc = Dcc(setup);
  const auto lines =
      Run(dcc, [&] { return dcc.MakePackage(kPackage, "C:\\bpl", "C:\\dcp", std::vector<std::string>{"-U\"C:\\x\"", "-GD"}); });
  ASSERT_FALSE(lines.empty());
  const std::string head = std::string(kCompiler) + " \"C:\\src\\Pkg.dpk\" @\"C:\\bpl\\qeldev-";
  EXPECT_EQ(lines[0].substr(0, head.size()), head);
  const std::string responseFile = lines[0].substr(head.size() - 16, lines[0].size() - head.size() + 15);
  EXPECT_TRUE(Has(lines, "rsp: -U\"" + setup.library + "\""));
  // Extra options given apart stay apart: the map-file switch is a switch of its own.
  EXPECT_TRUE(Has(lines, "rsp: -U\"C:\\x\""));
  EXPECT_TRUE(Has(lines, "rsp: -GD"));
  // The response file is gone: only the package the compile made is left.
  const auto left = machine.machine->GetFileSystem().ListFolder("C:\\bpl");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "Pkg.bpl");
}

TEST_F(DelphiCompilerTest, TheNewestClrVersionComesFromTheCompilersHelpText) {
  // Each call makes a new object, so the help text set just before it is the one read.
  auto dotNet = [&] {
    return TQelDCCIL(ToolMachine::kBin, false, 19, TQelCompilerSettingsFormat::csfBDSProj, false, false, "", "", "", "",
                     machine.layered);
  };
  // The switch is found in any letter case, its value ends at the blank, and the first line that
  // has it wins: the later x is ignored.
  machine.resources.strings = {"", "  -$<letter>", "  --CLRVersion:v2.0.50727 Use the given CLR", "  --clrversion:x"};
  EXPECT_EQ(dotNet().GetMaxCLRVersion(), "v2.0.50727");
  // An equals sign separates the value as well as a colon does, and the x before the blank stays
  // part of it.
  machine.resources.strings = {"  --clrversion=v1.1.4322x other"};
  EXPECT_EQ(dotNet().GetMaxCLRVersion(), "v1.1.4322x");
  // Without a version in the help text the answer is the fixed v1.1.4322.
  machine.resources.strings = {"  --clr"};
  EXPECT_EQ(dotNet().GetMaxCLRVersion(), "v1.1.4322");
}

}  // namespace
}  // namespace qel
