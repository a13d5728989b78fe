// The process seam: running a command line with its output delivered line by line, and
// the list of running processes. A command line is never handed to a shell: on Windows it
// goes to CreateProcess as given; elsewhere it is split by the Windows rules, the
// executable is found through the file system's drives, and a Windows program runs through
// Wine in the machine's prefix.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// One line of text for the caller: the output callback of installations and tools.
using TTextHandler = std::function<void(const std::string& line)>;

struct TQelExecuteCmdProcessOptions {
  explicit TQelExecuteCmdProcessOptions(std::string commandLine = {}) : CommandLine(std::move(commandLine)) {}

  std::string CommandLine;
  // Receives every line of output (standard output and standard error, in the order the
  // program writes them) while the program runs; when empty, the output is captured.
  TTextHandler OutputLineCallback;
  // The folder the program starts in; the file system's current folder when empty.
  std::string CurrentFolder;
  // The files the program is to write, where the caller knows them (a compiler's outputs):
  // a layer that journals changes writes down their state before the program runs.
  std::vector<std::string> ExpectedOutputs;

  // Results.
  std::string Output;          // the captured output, when there is no callback
  std::uint32_t ExitCode = 0;  // the program's exit code
  // Why the program could not be started, when ExecuteCmdProcess is false ("no Wine found
  // to run Windows programs", "C:\Bin\dcc32.exe is not there"); empty otherwise.
  std::string StartError;
  // The signal that ended the program (POSIX; its ExitCode is then 128 plus it); 0 otherwise.
  int Signal = 0;
  // True when a preview showed the command line instead of running it (a dry run).
  bool ShownOnly = false;

  // What a run starts from: no output, exit code 0, no start error.
  void ClearResults() {
    Output.clear();
    ExitCode = 0;
    StartError.clear();
    Signal = 0;
    ShownOnly = false;
  }
};

struct TRunningProcess {
  std::string path;       // the executable, as RunningProcessesList gives it
  std::uint32_t pid = 0;  // 0 where the system does not tell
};

// The executables of running processes and their ids (for a backend that lists both).
std::optional<std::uint32_t> ProcessIdIn(const std::vector<TRunningProcess>& running, std::string_view executable);

class Processes {
 public:
  virtual ~Processes() = default;
  // Runs the command line and waits until the program ends. False when it could not be
  // started (no such program, not executable), with the reason in the options' StartError;
  // the exit code is in the options. A layer that forwards the run passes the same options on.
  virtual bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) = 0;
  // The executables of the running processes, with their full paths (Windows paths for
  // the programs of the machine); std::nullopt when the list cannot be obtained.
  virtual std::optional<std::vector<std::string>> RunningProcessesList() = 0;
  // The id of a running process of that executable (compared without regard to case), to
  // name it; std::nullopt where there is none or the system does not tell.
  virtual std::optional<std::uint32_t> ProcessIdOf(std::string_view executable);
};

// The paths of running processes (for a backend that lists them with their ids).
std::optional<std::vector<std::string>> RunningProcessPaths(const std::optional<std::vector<TRunningProcess>>& running);

// The arguments of a command line by the rules of CommandLineToArgvW: the program name
// ends at the first blank (or is quoted, without escapes); in the arguments, blanks
// separate, quotes group, 2n backslashes before a quote stand for n and the quote groups,
// 2n+1 stand for n and a literal quote, other backslashes are literal, and "" inside
// quotes is a literal quote.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);
// Quotes one argument so that SplitWindowsCommandLine gives it back.
std::string QuoteWindowsArgument(std::string_view argument);

// Splits program output into lines: at LF, CR LF (also CR CR LF) and CR; a last line
// without line break is a line too. Feed it chunks as they arrive; Finish flushes the last line.
class LineSplitter {
 public:
  explicit LineSplitter(TTextHandler handler) : handler_(std::move(handler)) {}
  void Feed(std::string_view chunk);
  void Finish();

 private:
  void emit();
  void flushCRs();
  TTextHandler handler_;
  std::string pending_;
  int pendingCRs_ = 0;
};

// Program output as UTF-8: valid UTF-8 stays, anything else is read as Windows-1252.
std::string OutputToUtf8(std::string_view bytes);

}  // namespace qel
