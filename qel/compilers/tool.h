// The wrapper of an IDE's command-line tool: the folder that holds it, an option list, a
// run as a child process through the platform (never through a shell; on Linux a Windows
// program runs through Wine in the machine's prefix), and the tool's output passed line by
// line to a callback or collected for the caller to read afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/compilers/compiler_vocabulary.h"
#include "qel/core/strings.h"
#include "qel/platform/command_line_tool.h"
#include "qel/platform/platform.h"

namespace qel {

class TQelBorlandCommandLineTool;

// Why a program that ran failed: the signal that ended it, its crash code or its non-zero
// exit status, after its name; empty for exit status 0.
std::string ExitFailure(const std::string& exeName, const TQelExecuteCmdProcessOptions& finished);
using TQelBorlandCommandLineToolEvent = std::function<void(TQelBorlandCommandLineTool& sender)>;

// Windows takes at most 32,767 UTF-16 code units of command line, its terminating null
// included; a longer one goes through a response file.
inline constexpr std::size_t kMaxCommandLineLength = 32766;

class TQelBorlandCommandLineTool : public IQelCommandLineTool {
 public:
  TQelBorlandCommandLineTool(std::string ABinDirectory, bool ALongPathBug,
                             TQelCompilerSettingsFormat ACompilerSettingsFormat, Platform& platform);
  ~TQelBorlandCommandLineTool() override = default;
  TQelBorlandCommandLineTool(const TQelBorlandCommandLineTool&) = delete;
  TQelBorlandCommandLineTool& operator=(const TQelBorlandCommandLineTool&) = delete;

  // ---- IQelCommandLineTool ----
  // Every concrete tool names its executable; the base raises EAbstractError.
  std::string GetExeName() const override;
  TStrings& GetOptions() override { return FOptions; }
  const TStrings& GetOptions() const { return FOptions; }
  std::string GetOutput() const override;
  TTextHandler GetOutputCallback() const override { return FOutputCallback; }
  void AddPathOption(std::string_view option, std::string_view path) override;
  // Runs the tool with the arguments as given (the option list is not added).
  bool Execute(const std::string& commandLine) override;
  void SetOutputCallback(TTextHandler callback) override { FOutputCallback = std::move(callback); }

  const std::string& GetBinDirectory() const { return FBinDirectory; }
  TQelCompilerSettingsFormat GetCompilerSettingsFormat() const { return FCompilerSettingsFormat; }
  bool GetLongPathBug() const { return FLongPathBug; }
  const TQelBorlandCommandLineToolEvent& GetOnAfterExecute() const { return FOnAfterExecute; }
  void SetOnAfterExecute(TQelBorlandCommandLineToolEvent event) { FOnAfterExecute = std::move(event); }
  const TQelBorlandCommandLineToolEvent& GetOnBeforeExecute() const { return FOnBeforeExecute; }
  void SetOnBeforeExecute(TQelBorlandCommandLineToolEvent event) { FOnBeforeExecute = std::move(event); }
  Platform& platformServices() const { return FPlatform; }

  // The exit code of the last run; std::nullopt when it could not be started (or before
  // the first run).
  std::optional<std::uint32_t> GetLastExitCode() const { return FLastExitCode; }
  // Why the last run failed, as a line can end ("dcc32.exe exited with status 1", "dcc32.exe
  // was ended by signal 11", "cannot run dcc32.exe: ..."); empty after a run that succeeded.
  const std::string& GetLastFailure() const { return FLastFailure; }
  // The command line of the last run, and whether a preview (a dry run) only showed it.
  const std::string& GetLastCommandLine() const { return FLastCommandLine; }
  bool GetLastRunShownOnly() const { return FLastRunShownOnly; }

  // Where a response file goes when a command line is too long for Windows; the
  // machine's temporary folder when empty (the Delphi compilers set their output folder).
  const std::string& GetResponseFileFolder() const { return FResponseFileFolder; }
  void SetResponseFileFolder(std::string folder) { FResponseFileFolder = std::move(folder); }
  // The files the next run is to write, handed to the process layer with the command
  // (a journal writes down their state before the run).
  void SetExpectedOutputs(std::vector<std::string> outputs) { FExpectedOutputs = std::move(outputs); }

 protected:
  // The executable with its folder, double-quoted when it contains a blank.
  std::string GetFileName() const;
  // Runs the file name, a blank and the arguments.
  bool InternalExecute(const std::string& commandLine);
  // Runs the file name, a blank, the arguments and each option after a blank. When that
  // passes the Windows limit, the options (or, when there are none, the arguments) go
  // into a response file instead, one per line, passed as @"FILE" and deleted afterwards
  // on every path out.
  bool runTool(const std::string& arguments, const std::vector<std::string>& options);
  void CheckOutputValid() const;
  void clearOutput() { FOutput.clear(); }
  // Marks the last run failed for `reason` (a compile whose outputs are missing).
  void setLastFailure(std::string reason) { FLastFailure = std::move(reason); }
  void callEvent(const TQelBorlandCommandLineToolEvent& event) {
    if (event) event(*this);
  }

 private:
  std::string responseFileFolder() const;
  bool runCommand(const std::string& command);
  bool runThroughResponseFile(const std::string& arguments, const std::string& responseText);
  // A line of our own among the tool's output: to the callback, else into the output.
  void reportLine(const std::string& line);

  std::string FBinDirectory;
  TQelCompilerSettingsFormat FCompilerSettingsFormat;
  bool FLongPathBug;
  TStringList FOptions;
  TTextHandler FOutputCallback;
  std::string FOutput;
  TQelBorlandCommandLineToolEvent FOnAfterExecute;
  TQelBorlandCommandLineToolEvent FOnBeforeExecute;
  std::string FResponseFileFolder;
  std::optional<std::uint32_t> FLastExitCode;
  std::string FLastFailure;
  std::vector<std::string> FExpectedOutputs;
  std::string FLastCommandLine;
  bool FLastRunShownOnly = false;
  Platform& FPlatform;
};

}  // namespace qel
