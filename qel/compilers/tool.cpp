#include "qel/compilers/tool.h"

#include <utility>

#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/core/utf16.h"
#include "qel/resources/compilers.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

// Counts UTF-16 code units, two bytes each, because the limit is in those and not in UTF-8 bytes:
// "é" is two bytes in UTF-8 but one unit here.
std::size_t windowsLength(std::string_view text) { return Utf8ToUtf16(text, Utf16ByteOrder::LittleEndian).size() / 2; }

}  // namespace

TQelBorlandCommandLineTool::TQelBorlandCommandLineTool(std::string ABinDirectory, bool ALongPathBug,
                                                       TQelCompilerSettingsFormat ACompilerSettingsFormat, Platform& platform)
    : FBinDirectory(std::move(ABinDirectory)),
      FCompilerSettingsFormat(ACompilerSettingsFormat),
      FLongPathBug(ALongPathBug),
      FPlatform(platform) {}

std::string TQelBorlandCommandLineTool::GetExeName() const {
  throw EAbstractError(Format(SAbstractError, {"TQelBorlandCommandLineTool.GetExeName"}));
}

std::string TQelBorlandCommandLineTool::GetFileName() const {
  // No separator is added, so the folder has to end with its own.
  std::string fileName = FBinDirectory + GetExeName();
  if (fileName.find(' ') == std::string::npos) return fileName;
  StrReplace(fileName, "\"", "\"\"", {TReplaceFlag::rfReplaceAll});
  return StrDoubleQuote(fileName);
}

std::string TQelBorlandCommandLineTool::GetOutput() const {
  CheckOutputValid();
  return FOutput;
}

void TQelBorlandCommandLineTool::CheckOutputValid() const {
  // While a callback is set, runs add nothing to FOutput, so its text would not belong to them.
  if (FOutputCallback) throw EQelCommandLineToolError(Format(RsECmdLineToolOutputInvalid, {GetExeName()}));
}

void TQelBorlandCommandLineTool::AddPathOption(std::string_view option, std::string_view path) {
  std::string paths = PathRemoveSeparator(path);
  if (FLongPathBug) {
    TStringList items;
    StrToStrings(paths, ";", items, true);
    // An empty item stays empty: its short form would be whatever the current folder is.
    for (int i = 0; i < items.GetCount(); ++i)
      if (!items.Get(i).empty()) items.Put(i, FPlatform.GetFileSystem().PathGetShortName(items.Get(i)));
    paths = StringsToStr(items, ";", true);
  }
  // Option "U" with path "C:\My Lib\" becomes -U"C:\My Lib"; an entry already in the list is not
  // added twice.
  const std::string entry = Format("-%s\"%s\"", {std::string(option), paths});
  if (FOptions.IndexOf(entry) < 0) FOptions.Add(entry);
}

bool TQelBorlandCommandLineTool::Execute(const std::string& commandLine) {
  callEvent(FOnBeforeExecute);
  const bool result = InternalExecute(commandLine);
  // Also called after a failed run, but not when InternalExecute throws.
  callEvent(FOnAfterExecute);
  return result;
}

bool TQelBorlandCommandLineTool::InternalExecute(const std::string& commandLine) { return runTool(commandLine, {}); }

bool TQelBorlandCommandLineTool::runTool(const std::string& arguments, const std::vector<std::string>& options) {
  std::string command = Format("%s %s", {GetFileName(), arguments});
  for (const std::string& option : options) command += " " + option;
  // A line of exactly 32,766 units still runs directly; one more unit takes the response file.
  if (windowsLength(command) <= kMaxCommandLineLength) return runCommand(command);
  if (options.empty()) return runThroughResponseFile("", arguments);
  std::string responseText;
  for (const std::string& option : options) responseText += option + "\r\n";
  return runThroughResponseFile(arguments, responseText);
}

// The output folder when it is there, else the machine's temporary folder, else the current
// folder (the project's, for the Delphi compilers).
std::string TQelBorlandCommandLineTool::responseFileFolder() const {
  FileSystem& files = FPlatform.GetFileSystem();
  if (!FResponseFileFolder.empty() && files.DirectoryExists(FResponseFileFolder)) return FResponseFileFolder;
  // The first usable match in the environment's own order wins; TEMP has no precedence over TMP.
  for (const auto& [name, value] : FPlatform.GetEnvironment().GetVariables())
    if ((SameText(name, "TEMP") || SameText(name, "TMP")) && !value.empty() && files.DirectoryExists(value)) return value;
  return files.GetCurrentFolder();
}

bool TQelBorlandCommandLineTool::runThroughResponseFile(const std::string& arguments, const std::string& responseText) {
  FileSystem& files = FPlatform.GetFileSystem();
  // A fresh identifier in the name: two runs at once never share a file, and no file of
  // the user's is overwritten.
  const std::string guid = FPlatform.CreateGuid();
  const std::string responseFile =
      PathAddSeparator(responseFileFolder()) + "qeldev-" + guid.substr(1, guid.size() - 2) + ".rsp";
  try {
    files.WriteFile(responseFile, responseText);
  } catch (const EFileError& e) {
    // A long operation reports what stopped it and returns false, as for a tool that
    // cannot be started.
    FLastExitCode.reset();
    reportLine(e.what());
    return false;
  }
  ScopeExit removeResponseFile([&] { files.FileDelete(responseFile); });
  std::string command = GetFileName();
  if (!arguments.empty()) command += " " + arguments;
  return runCommand(command + " @" + StrDoubleQuote(responseFile));
}

bool TQelBorlandCommandLineTool::runCommand(const std::string& command) {
  TQelExecuteCmdProcessOptions options(command);
  options.ExpectedOutputs = std::exchange(FExpectedOutputs, {});
  FLastExitCode.reset();
  if (FOutputCallback) {
    options.OutputLineCallback = FOutputCallback;
    FOutputCallback(command);
  }
  const bool started = FPlatform.GetProcesses().ExecuteCmdProcess(options);
  if (started) FLastExitCode = options.ExitCode;
  if (!FOutputCallback) FOutput += options.Output;
  FLastCommandLine = command;
  FLastRunShownOnly = started && options.ShownOnly;
  FLastFailure = started ? ExitFailure(GetExeName(), options) : Format(RsECmdLineToolNotStarted, {GetExeName(), options.StartError});
  if (!started) reportLine(FLastFailure);
  return started && options.ExitCode == 0;
}

std::string ExitFailure(const std::string& exeName, const TQelExecuteCmdProcessOptions& finished) {
  if (finished.Signal != 0) return Format(RsECmdLineToolSignaled, {exeName, finished.Signal});
  // Windows ends a crashed program with its exception code (0xC0000005 and the like).
  if (finished.ExitCode >= 0xC0000000u)
    return Format(RsECmdLineToolCrashed, {exeName, Format("0x%.8X", {static_cast<std::int64_t>(finished.ExitCode)})});
  if (finished.ExitCode != 0) return Format(RsECmdLineToolExited, {exeName, static_cast<std::int64_t>(finished.ExitCode)});
  return {};
}

void TQelBorlandCommandLineTool::reportLine(const std::string& line) {
  if (FOutputCallback) FOutputCallback(line);
  else FOutput += line + "\r\n";
}

}  // namespace qel
