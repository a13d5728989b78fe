#include "qel/platform/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/platform/detail/mapped_file_system.h"
#include "qel/platform/native.h"
#include "qel/platform/platform.h"
#include "qel/resources/platform.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

TEST(WindowsCommandLine, SplitsByTheWindowsRules) {
  struct Case { const char* line; std::vector<std::string> args; };
  const Case kCases[] = {
      {"dcc32.exe -B pkg.dpk", {"dcc32.exe", "-B", "pkg.dpk"}},
      {"\"C:\\Program Files\\Delphi\\dcc32.exe\" \"a b\"", {"C:\\Program Files\\Delphi\\dcc32.exe", "a b"}},
      {"p a\\\\\\\"b c", {"p", "a\\\"b", "c"}},         // 3 backslashes + quote: one backslash, a literal quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},              // 2 backslashes + quote: one backslash, quote opens
      {"p C:\\dir\\ \"C:\\dir\\\\\"", {"p", "C:\\dir\\", "C:\\dir\\"}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},                  // "" inside quotes
      {"p \"\" x", {"p", "", "x"}},
      {"  p\t a  ", {"p", "a"}},
      {"\"C:\\a\\\" b", {"C:\\a\\", "b"}},              // the program name takes no escapes
      {"p -U\"C:\\Lib;D:\\x\"", {"p", "-UC:\\Lib;D:\\x"}},
      {"", {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(SplitWindowsCommandLine(c.line), c.args) << c.line;
  for (const char* arg : {"plain", "two words", "quote\"inside", "trailing\\", "both\\\" ", ""}) {
    const auto args = SplitWindowsCommandLine("p " + QuoteWindowsArgument(arg));
    ASSERT_EQ(args.size(), 2u) << arg;
    EXPECT_EQ(args[1], arg);
  }
}

TEST(LineSplitter, EveryLineBreakStyleAndTheLastLine) {
  std::vector<std::string> lines;
  LineSplitter splitter([&](const std::string& line) { lines.push_back(line); });
  for (const char* chunk : {"a\r", "\nb\n\nc", "\rd\r\n", "e\r", "\r\nf\r\rg", "\r\r"}) splitter.Feed(chunk);
  splitter.Finish();
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c", "d", "e", "f", "", "g", ""}));
}

// A Windows child writes CR LF in text mode; the test compares lines.
std::string withoutCR(std::string text) {
  std::erase(text, '\r');
  return text;
}

class ChildProcess : public ::testing::Test {
 protected:
  ChildProcess() : machine(HostIsWindows() ? CreateNativeMachine() : CreateMemoryMachine({{'Z', "/"}})) {}
  static bool HostIsWindows() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
  }
  std::string child() const { return QuoteWindowsArgument(QEL_TEST_CHILD); }
  std::unique_ptr<Machine> machine;
};

TEST_F(ChildProcess, ArgumentsArriveAsTheWindowsRulesSay) {
  TQelExecuteCmdProcessOptions options(child() + " args \"two words\" a\\\\\\\"b \"C:\\dir\\\\\" -U\"C:\\Lib;D:\\x\" ;$(BDS)`id`");
  ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(options));
  EXPECT_EQ(options.ExitCode, 0u);
  // Text that a shell would act on (";", "$(...)", backquotes) arrives as text.
  EXPECT_EQ(withoutCR(options.Output), "[two words]\n[a\\\"b]\n[C:\\dir\\]\n[-UC:\\Lib;D:\\x]\n[;$(BDS)`id`]\n");
}

TEST_F(ChildProcess, EveryLineInOrderThroughTheCallback) {
  std::vector<std::string> lines;
  TQelExecuteCmdProcessOptions options(child() + " lines 5000");
  options.OutputLineCallback = [&](const std::string& line) { lines.push_back(line); };
  ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(options));
  ASSERT_EQ(lines.size(), 5000u);
  EXPECT_EQ(lines.front(), "line 1");
  EXPECT_EQ(lines.back(), "line 5000");  // the last line has no line break
  EXPECT_TRUE(options.Output.empty());

  lines.clear();
  TQelExecuteCmdProcessOptions mixed(child() + " mixed");
  mixed.OutputLineCallback = [&](const std::string& line) { lines.push_back(line); };
  ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(mixed));
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(lines[i - 1], (i % 2 ? "out " : "err ") + std::to_string(i));
}

TEST_F(ChildProcess, ExitCodesAndMissingPrograms) {
  TQelExecuteCmdProcessOptions failing(child() + " exit 3");
  ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(failing));
  EXPECT_EQ(failing.ExitCode, 3u);
  TQelExecuteCmdProcessOptions missing("\"Z:\\no\\such\\program.exe\" -B");
  EXPECT_FALSE(machine->GetProcesses().ExecuteCmdProcess(missing));
  // A name that a shell would run as a command names no file here.
  TQelExecuteCmdProcessOptions injected("\"" + std::string(QEL_TEST_CHILD) + ";echo\" args");
  EXPECT_FALSE(machine->GetProcesses().ExecuteCmdProcess(injected));
}

TEST_F(ChildProcess, AProgramThatCannotStartSaysWhyUntilTheNextRun) {
  TQelExecuteCmdProcessOptions options("\"Z:\\no\\such\\program.exe\" -B");
  EXPECT_FALSE(machine->GetProcesses().ExecuteCmdProcess(options));
  EXPECT_NE(options.StartError.find("Z:\\no\\such\\program.exe"), std::string::npos) << options.StartError;
  options.CommandLine = child() + " exit 0";
  ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(options));
  EXPECT_EQ(options.StartError, "");
}

#ifndef _WIN32
TEST(ProgramsThatCannotStart, EachReasonIsGiven) {
  testing::TempFolder folder;
  namespace fs = std::filesystem;
  const auto file = [&](const std::string& name, const std::string& bytes, fs::perms permissions) {
    testing::WriteBytes(folder.File(name), bytes);
    fs::permissions(folder.Path() / name, permissions);
    return folder.File(name);
  };
  const std::string text = file("notes.txt", "text", fs::perms::owner_read | fs::perms::owner_write);
  const std::string noProgram = file("garbage", "neither a script nor a program", fs::perms::owner_all);
  const std::string windowsProgram = file("tool.exe", "MZ", fs::perms::owner_read | fs::perms::owner_write);
  const std::string subFolder = folder.File("sub");
  fs::create_directory(HostPath(subFolder));
  const testing::ScopedVariable path("PATH", subFolder);  // an empty folder: no wine on it

  struct Case { std::string commandLine; std::string startFolder; std::string reason; };
  const Case kCases[] = {
      {"  ", "", "the command line names no program"},
      {"\"Z:\\no\\such\\program.exe\" -B", "", "Z:\\no\\such\\program.exe is not there"},
      {"qel-no-such-program", "", "qel-no-such-program is neither in the current folder nor on PATH"},
      {QuoteWindowsArgument(subFolder), "", subFolder + " is a folder, not a program"},
      {QuoteWindowsArgument(text), "", text + " is not executable"},
      {QuoteWindowsArgument(noProgram), "", noProgram + ": " + std::strerror(ENOEXEC)},
      {QuoteWindowsArgument(windowsProgram) + " -B", "", RsEProgramNoWine},
      {QuoteWindowsArgument(QEL_TEST_CHILD), "/no/such/folder", "the folder to start in, /no/such/folder, is not there"},
  };
  auto machine = CreateMemoryMachine({{'Z', "/"}});
  for (const Case& c : kCases) {
    TQelExecuteCmdProcessOptions options(c.commandLine);
    options.CurrentFolder = c.startFolder;
    EXPECT_FALSE(machine->GetProcesses().ExecuteCmdProcess(options)) << c.commandLine;
    EXPECT_EQ(options.StartError, c.reason) << c.commandLine;
  }
}

// A machine whose drives are host folders runs a Windows program through the first "wine" on
// PATH in the prefix it was given (none: Wine's default), with Wine's debug lines off unless
// the user set WINEDEBUG.
TEST(WindowsProgramsThroughWine, RunInTheGivenPrefixWithoutWinesDebugLines) {
  testing::TempFolder folder;
  namespace fs = std::filesystem;
  fs::create_directory(folder.Path() / "bin");
  testing::WriteBytes(folder.File("bin/wine"), "#!/bin/sh\necho \"${WINEPREFIX-unset} $WINEDEBUG ${1##*/} $2\"\n");
  fs::permissions(folder.Path() / "bin" / "wine", fs::perms::owner_all);
  testing::WriteBytes(folder.File("tool.exe"), "MZ");
  const testing::ScopedVariable path("PATH", folder.File("bin"));
  const testing::ScopedVariable noPrefix("WINEPREFIX", "");
  ::unsetenv("WINEPREFIX");

  struct Case { std::string runPrefix; const char* debug; std::string output; };
  const Case kCases[] = {
      {"/the/prefix", nullptr, "/the/prefix -all tool.exe -B\n"},
      {"/the/prefix", "+relay", "/the/prefix +relay tool.exe -B\n"},
      {"", nullptr, "unset -all tool.exe -B\n"},
  };
  MappedFileSystem files({{'Z', "/"}});
  for (const Case& c : kCases) {
    const testing::ScopedVariable debug("WINEDEBUG", c.debug ? c.debug : "");
    if (!c.debug) ::unsetenv("WINEDEBUG");
    auto processes = CreateDriveProcesses(files, c.runPrefix);
    TQelExecuteCmdProcessOptions options(QuoteWindowsArgument(folder.File("tool.exe")) + " -B");
    ASSERT_TRUE(processes->ExecuteCmdProcess(options)) << options.StartError;
    EXPECT_EQ(options.Output, c.output) << c.runPrefix;
  }
}
#endif

TEST_F(ChildProcess, MuchOutputArrivesCompleteAfterTheProgramEnds) {
  // Far more than a pipe holds, so most of it is still on its way when the program ends.
  const int count = 50000;
  for (const bool throughCallback : {false, true}) {
    std::vector<std::string> lines;
    const auto keep = [&](const std::string& line) { lines.push_back(line); };
    TQelExecuteCmdProcessOptions options(child() + " lines " + std::to_string(count));
    if (throughCallback) options.OutputLineCallback = keep;
    ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(options));
    EXPECT_EQ(options.ExitCode, 0u);
    if (!throughCallback) {
      LineSplitter captured(keep);
      captured.Feed(options.Output);
      captured.Finish();
    }
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count)) << throughCallback;
    for (int i = 0; i < count; ++i)
      if (lines[i] != "line " + std::to_string(i + 1)) FAIL() << "line " << i + 1 << ": " << lines[i];
  }
}

TEST_F(ChildProcess, ExitStatusesAsAShellReportsThem) {
  struct Case { std::string commandLine; std::uint32_t exitCode; };
  std::vector<Case> cases = {{child() + " exit 0", 0}, {child() + " exit 1", 1}, {child() + " exit 255", 255}};
#ifndef _WIN32
  // A program ended by a signal gives 128 plus the signal.
  for (const int signal : {SIGHUP, SIGKILL, SIGTERM})
    cases.push_back({"/bin/sh -c \"kill -" + std::to_string(signal) + " $$\"", 128u + signal});
#endif
  for (const Case& c : cases) {
    TQelExecuteCmdProcessOptions options(c.commandLine);
    ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(options)) << c.commandLine;
    EXPECT_EQ(options.ExitCode, c.exitCode) << c.commandLine;
  }
}

#ifndef _WIN32  // needs a POSIX shell: not built for Windows rather than skipped there
TEST_F(ChildProcess, AProgramLeftWritingAfterTheEndDoesNotKeepTheRun) {
  // The grandchild writes without end and dies of the closed pipe once the run is over.
  bool sawOwnLine = false;
  TQelExecuteCmdProcessOptions options("/bin/sh -c \"yes flood & seq 100000; echo own\"");
  options.OutputLineCallback = [&](const std::string& line) { sawOwnLine = sawOwnLine || line == "own"; };
  ASSERT_TRUE(machine->GetProcesses().ExecuteCmdProcess(options));
  EXPECT_EQ(options.ExitCode, 0u);
  EXPECT_TRUE(sawOwnLine);
}
#endif

TEST_F(ChildProcess, TheRunEndsWithTheProgramNotWithItsPipe) {
  // Programs started by the tool (Wine's services, for one) inherit its output; the run
  // must not wait for them, or it would never end.
  // The orphan writes only once released, after the run, however slow the machine is.
  testing::TempFolder folder;
  const std::string release = folder.File("release");
  TQelExecuteCmdProcessOptions options(child() + " orphan " + QuoteWindowsArgument(release));
  const bool started = machine->GetProcesses().ExecuteCmdProcess(options);
  WriteFileAtomic(release, "");
  ASSERT_TRUE(started);
  EXPECT_EQ(withoutCR(options.Output), "early\n");
  // The orphan removes the file when it has seen it; it does not outlive the test by long.
  std::error_code error;
  for (int i = 0; i < 600 && std::filesystem::exists(HostPath(release), error); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(ChildProcess, RunningProcessesIncludeThisOne) {
  const auto running = machine->GetProcesses().RunningProcessesList();
  ASSERT_TRUE(running.has_value());
  EXPECT_FALSE(running->empty());
}

#ifndef _WIN32
// A process that shows `name` as its first argument, as a program under Wine shows its
// Windows path, with `prefix` as its WINEPREFIX; ended when it goes.
class WineStyleProcess {
 public:
  WineStyleProcess(const std::string& name, const std::filesystem::path& prefix)
      : name_(name), prefix_("WINEPREFIX=" + HostPathText(prefix)) {
    char* argv[] = {name_.data(), const_cast<char*>("30"), nullptr};
    char* envp[] = {prefix_.data(), nullptr};
    if (posix_spawn(&pid_, "/bin/sleep", nullptr, nullptr, argv, envp) != 0) pid_ = 0;
  }
  ~WineStyleProcess() {
    if (pid_ == 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  WineStyleProcess(const WineStyleProcess&) = delete;
  WineStyleProcess& operator=(const WineStyleProcess&) = delete;

  std::uint32_t Pid() const { return static_cast<std::uint32_t>(pid_); }
  // Whether the host lists it under its name yet (bounded: a second at most).
  bool Listed() const {
    MappedFileSystem host({{'Z', "/"}});
    auto all = CreateNativeProcesses(host);
    for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(10)))
      if (all->ProcessIdOf(name_) == Pid()) return true;
    return false;
  }

 private:
  std::string name_;
  std::string prefix_;
  pid_t pid_ = 0;
};

// A Windows program under Wine shows its Windows path as its name; it is one of a machine's
// programs when it runs in that machine's prefix, and then its id can be had.
TEST(RunningProcesses, AWineProgramCountsInItsOwnPrefixOnly) {
  testing::TempFolder own, other;
  const std::string name = "C:\\Apps\\Ide.exe";
  WineStyleProcess program(name, own.Path());
  ASSERT_TRUE(program.Listed());
  MappedFileSystem mapped({});
  FileSystem* files = &mapped;
  auto inOwn = CreateMappedProcesses(*files, HostPathText(own.Path()));
  auto inOther = CreateMappedProcesses(*files, HostPathText(other.Path()));
  EXPECT_EQ(inOwn->ProcessIdOf("c:\\apps\\IDE.EXE"), program.Pid());
  const auto listed = inOther->RunningProcessesList();
  EXPECT_TRUE(listed && std::find(listed->begin(), listed->end(), name) == listed->end());
  EXPECT_FALSE(inOther->ProcessIdOf(name));
}

// A machine whose drives are host folders (a .reg file's, the sample machine) has of the
// programs under Wine those whose executable is a file of its drives, named by its own
// drive letters; a program of the same Windows path in another prefix is not its own.
TEST(RunningProcesses, AWineProgramCountsOnAMachineWhoseDrivesHoldIt) {
  struct Case {
    const char* shown;        // the Windows path the program shows
    const char* prefixDrive;  // the prefix's drive of that letter: "drive" (the machine's C:) or "other"
    std::optional<std::string> listed;
  };
  const Case kCases[] = {
      {"C:\\Apps\\Ide.exe", "drive", "C:\\Apps\\Ide.exe"},
      {"D:\\Apps\\Ide.exe", "drive", "C:\\Apps\\Ide.exe"},
      {"C:\\Apps\\Ide.exe", "other", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.shown) + " in a prefix whose drive is " + c.prefixDrive);
    testing::TempFolder root;
    for (const char* folder : {"drive/Apps", "other/Apps", "prefix/dosdevices"})
      std::filesystem::create_directories(root.Path() / folder);
    const std::string letter(1, AsciiLower(c.shown[0]));
    std::filesystem::create_directory_symlink(std::filesystem::path("..") / ".." / c.prefixDrive,
                                              root.Path() / "prefix" / "dosdevices" / (letter + ":"));
    WineStyleProcess program(c.shown, root.Path() / "prefix");
    ASSERT_TRUE(program.Listed());
    MappedFileSystem mapped({{'C', root.File("drive")}, {'Z', "/"}});
    auto machine = CreateMappedProcesses(mapped, std::string());
    const auto running = machine->RunningProcessesList();
    ASSERT_TRUE(running.has_value());
    const bool listedAsShown = std::find(running->begin(), running->end(), c.shown) != running->end();
    if (c.listed) {
      EXPECT_EQ(machine->ProcessIdOf(*c.listed), program.Pid());
      EXPECT_EQ(listedAsShown, *c.listed == c.shown);
    } else {
      EXPECT_FALSE(listedAsShown);
      EXPECT_FALSE(machine->ProcessIdOf(c.shown));
    }
  }
}
#endif

}  // namespace
}  // namespace qel
