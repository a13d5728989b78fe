#include "qel/compilers/tool.h"

#include <gtest/gtest.h>

#include "qel/compilers/cpp_tools.h"
#include "tests/support/test_support.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::OutputLines;
using testing::ToolMachine;

class ToolTest : public ::testing::Test {
 protected:
  ToolTest() {
    machine.MakeFolder("C:\\work");
    machine.machine->GetFileSystem().SetCurrentFolder("C:\\work");
  }
  TQelBCC32 Bcc(bool longPathBug = false) {
    return TQelBCC32(ToolMachine::kBin, longPathBug, TQelCompilerSettingsFormat::csfDOF,
                     longPathBug ? machine.layered : machine.GetPlatform());
  }
  ToolMachine machine;
};

// Why a run failed, by how the program ended.
TEST(ExitFailure, NamesTheSignalTheCrashCodeOrTheStatus) {
  const struct {
    std::uint32_t exitCode;
    int signal;
    const char* reason;
  } kCases[] = {
      {0, 0, ""},
      {1, 0, "dcc32.exe exited with status 1"},
      {137, 9, "dcc32.exe was ended by signal 9"},
      {0xC0000005u, 0, "dcc32.exe crashed (0xC0000005)"},
  };
  for (const auto& c : kCases) {
    TQelExecuteCmdProcessOptions finished;
    finished.ExitCode = c.exitCode;
    finished.Signal = c.signal;
    EXPECT_EQ(ExitFailure("dcc32.exe", finished), c.reason);
  }
}

// A failed run keeps its reason until the next run, which clears it when it succeeds.
TEST_F(ToolTest, TheLastFailureIsTheLastRunsReason) {
  machine.InstallStandIn("bcc32.exe", 3);
  TQelBCC32 bcc = Bcc();
  EXPECT_FALSE(bcc.Execute("x.cpp"));
  EXPECT_EQ(bcc.GetLastFailure(), "bcc32.exe exited with status 3");
  EXPECT_EQ(bcc.GetLastCommandLine(), "\"C:\\Program Files\\Borland\\Bin\\bcc32.exe\" x.cpp");
  EXPECT_FALSE(bcc.GetLastRunShownOnly());
  machine.InstallStandIn("bcc32.exe", 0);
  EXPECT_TRUE(bcc.Execute("x.cpp"));
  EXPECT_EQ(bcc.GetLastFailure(), "");
}

TEST_F(ToolTest, PathOptionsAreQuotedOnceWithoutTrailingSeparator) {
  TQelBCC32 bcc = Bcc();
  bcc.AddPathOption("U", "C:\\lib\\");
  // Differs from the stored -U path only in case and the trailing separator, so it adds nothing.
  // The same folder under -I below is kept, because the option letter differs.
  bcc.AddPathOption("U", "c:\\LIB");
  bcc.AddPathOption("I", "C:\\lib");
  EXPECT_EQ(bcc.GetOptions().ToVector(), (std::vector<std::string>{"-U\"C:\\lib\"", "-I\"C:\\lib\""}));

  // With the long-path fault every item gets its short name; an empty item stays empty.
  TQelBCC32 old = Bcc(true);
  old.AddPathOption("I", "C:\\Program Files\\A;;C:\\Program Files\\B\\");
  EXPECT_EQ(old.GetOptions().Get(0), "-I\"C:\\PROGRA~1\\A;;C:\\PROGRA~1\\B\"");
}

TEST_F(ToolTest, TheCallbackSeesTheCommandFirstThenEveryLine) {
  machine.InstallStandIn("bcc32.exe");
  TQelBCC32 bcc = Bcc();
  std::vector<std::string> lines;
  bcc.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(bcc.Execute("-c \"two words\" unit.cpp"));
  const std::string command = "\"C:\\Program Files\\Borland\\Bin\\bcc32.exe\" -c \"two words\" unit.cpp";
  EXPECT_EQ(lines, (std::vector<std::string>{command, "[-c]", "[two words]", "[unit.cpp]"}));
  try {
    (void)bcc.GetOutput();
    FAIL() << "the output is not kept while a callback is assigned";
  } catch (const EQelCommandLineToolError& e) {
    EXPECT_STREQ(e.what(), "bcc32.exe: Output invalid, when OutputCallback assigned.");
  }
}

TEST_F(ToolTest, WithoutCallbackTheOutputOfRunsAccumulates) {
  machine.InstallStandIn("make.exe");
  TQelBorlandMake make(ToolMachine::kBin, false, TQelCompilerSettingsFormat::csfDOF, machine.GetPlatform());
  std::vector<std::string> events;
  make.SetOnBeforeExecute([&](TQelBorlandCommandLineTool&) { events.push_back("before"); });
  make.SetOnAfterExecute([&](TQelBorlandCommandLineTool&) { events.push_back("after"); });
  ASSERT_TRUE(make.Execute("-f one.mak"));
  ASSERT_TRUE(make.Execute("two"));
  // The command line itself is not part of the kept output: the first run leaves two lines and the
  // second appends one.
  EXPECT_EQ(OutputLines(make.GetOutput()), (std::vector<std::string>{"[-f]", "[one.mak]", "[two]"}));
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after", "before", "after"}));
}

TEST_F(ToolTest, AFailedOrMissingToolIsFalseAndKeepsTheOptions) {
  TQelBpr2Mak converter(ToolMachine::kBin, false, TQelCompilerSettingsFormat::csfDOF, machine.GetPlatform());
  converter.GetOptions().Add("-oProject.mak");
  EXPECT_FALSE(converter.Execute("Project.bpr"));  // not installed
  machine.InstallStandIn("bpr2mak.exe", 2);
  EXPECT_FALSE(converter.Execute("Project.bpr"));
  EXPECT_EQ(converter.GetOptions().ToVector(), std::vector<std::string>{"-oProject.mak"});
  EXPECT_EQ(TQelBCC64::PlatformName(), "Win64");
  EXPECT_THROW((void)TQelBorlandCommandLineTool("C:\\", false, TQelCompilerSettingsFormat::csfDOF, machine.GetPlatform())
                             .GetExeName(),
               EAbstractError);
}

TEST_F(ToolTest, AToolThatCannotStartSaysWhyInItsOutput) {
  TQelBpr2Mak converter(ToolMachine::kBin, false, TQelCompilerSettingsFormat::csfDOF, machine.GetPlatform());
  EXPECT_FALSE(converter.Execute("Project.bpr"));  // not installed
  EXPECT_FALSE(converter.GetLastExitCode());
  const std::vector<std::string> output = OutputLines(converter.GetOutput());
  ASSERT_EQ(output.size(), 1u);
  EXPECT_TRUE(StrHasPrefix(output[0], "cannot run bpr2mak.exe: C:\\Program Files\\Borland\\Bin\\bpr2mak.exe")) << output[0];
#ifndef _WIN32
  EXPECT_EQ(output[0], "cannot run bpr2mak.exe: C:\\Program Files\\Borland\\Bin\\bpr2mak.exe is not there");

  // A Windows program on a machine without Wine: the callback gets the command, then why.
  machine.WriteFile(std::string(ToolMachine::kBin) + "bcc32.exe", "MZ");
  testing::TempFolder noWine;
  const testing::ScopedVariable path("PATH", HostPathText(noWine.Path()));
  TQelBCC32 bcc = Bcc();
  std::vector<std::string> lines;
  bcc.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(bcc.Execute("unit.cpp"));
  EXPECT_EQ(lines, (std::vector<std::string>{"\"C:\\Program Files\\Borland\\Bin\\bcc32.exe\" unit.cpp",
                                             "cannot run bcc32.exe: no Wine found to run Windows programs such as the compilers, the sample machine's too (install wine)"}));
#endif
}

TEST_F(ToolTest, ACommandLineTooLongForWindowsGoesThroughAResponseFile) {
  machine.InstallStandIn("bcc32.exe");
  machine.MakeFolder("C:\\temp");
  RegWriteString(machine.GetRegistry(), testing::HKCU, "Environment", "TEMP", "C:\\temp");
  TQelBCC32 bcc = Bcc();
  // Comes to 3 + 40000 + 10 = 40013 characters, beyond the 32767 that Windows accepts for a
  // command line.
  const std::string includes = "-I\"" + std::string(40000, 'x') + "\" unit.cpp";
  std::vector<std::string> lines;
  bcc.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(bcc.Execute(includes));
  ASSERT_EQ(lines.size(), 3u);
  // The machine's temporary folder holds it while the tool runs, and not afterwards.
  const std::string prefix = "\"C:\\Program Files\\Borland\\Bin\\bcc32.exe\" @\"";
  ASSERT_EQ(lines[0].substr(0, prefix.size()), prefix);
  // Takes what lies between the quote that ends the prefix and the closing quote, which the final
  // - 1 drops.
  const std::string responseFile = lines[0].substr(prefix.size(), lines[0].size() - prefix.size() - 1);
  EXPECT_TRUE(StrHasPrefix(responseFile, "C:\\temp\\qeldev-")) << responseFile;
  EXPECT_EQ(lines[1], "[@" + responseFile + "]");
  EXPECT_EQ(lines[2], "rsp: " + includes);
  EXPECT_FALSE(machine.Exists(responseFile));

  // A response file that cannot be written stops the run as a tool that cannot start does.
  class FullDisk final : public ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    void WriteFile(std::string_view path, std::string_view) override {
      throw EFileError("No space left on the device for " + std::string(path));
    }
  } fullDisk(machine.machine->GetFileSystem());
  Machine& host = *machine.machine;
  // Takes its other services from the test machine, so the failing write is what sets this run
  // apart from the one above.
  Platform full(host.GetRegistry(), fullDisk, host.GetProcesses(), host.GetEnvironment(), host.GetShellFolders(),
                host.GetModuleResources(), host.GetHelp2Services());
  TQelBCC32 stopped(ToolMachine::kBin, false, TQelCompilerSettingsFormat::csfDOF, full);
  // Both callbacks append to the same vector, so the lines of the first run must go before the
  // count is checked.
  lines.clear();
  stopped.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(stopped.Execute(includes));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("qeldev-"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace qel
