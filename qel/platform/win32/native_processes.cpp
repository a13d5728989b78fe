// Processes on Windows: CreateProcess with the command line as given and one pipe for
// standard output and standard error, started in the file system's current folder; the
// running processes through a Toolhelp snapshot. Over a file system with a drive table
// (tests, the sample machine), the program and the folder are found through its drives, and
// the running processes are those whose executable is on them.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/platform/file_system.h"
#include "qel/platform/native.h"
#include "qel/platform/win32/error_text.h"
#include "qel/platform/win32/wide.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE* Out() { return &handle_; }
  HANDLE Get() const { return handle_; }
  void Close() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

// The length of the program name at the start of a command line, as CreateProcess reads it:
// up to the closing quote when it is quoted, else up to the first blank.
std::size_t programNameLength(std::string_view commandLine) {
  if (!commandLine.empty() && commandLine[0] == '"') {
    const std::size_t close = commandLine.find('"', 1);
    return close == std::string_view::npos ? commandLine.size() : close + 1;
  }
  return std::min(commandLine.find_first_of(" \t"), commandLine.size());
}

// The program a command line names, without its quotes.
std::string programName(std::string_view commandLine) { return StrTrimQuotes(commandLine.substr(0, programNameLength(commandLine))); }

class Win32Processes final : public Processes {
 public:
  Win32Processes(FileSystem& fileSystem, bool mapProgram) : fileSystem_(fileSystem), mapProgram_(mapProgram) {}

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override {
    options.ClearResults();
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd, writeEnd;
    if (!CreatePipe(readEnd.Out(), writeEnd.Out(), &security, 0)) {
      const DWORD error = GetLastError();
      return notStarted(options, Format(RsEProgramNoPipe, {Win32ErrorText(error)}));
    }
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION process{};
    std::wstring commandLine = ToWide(hostCommandLine(options.CommandLine));
    const std::string currentFolder = options.CurrentFolder.empty() ? fileSystem_.GetCurrentFolder() : options.CurrentFolder;
    const std::wstring folder = ToWide(fileSystem_.HostPathOf(currentFolder).value_or(currentFolder));
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      const DWORD error = GetLastError();
      return notStarted(options, Format(RsEProgramNotStarted, {programName(options.CommandLine), Win32ErrorText(error)}));
    }
    Handle processHandle(process.hProcess), threadHandle(process.hThread);
    writeEnd.Close();  // the child holds the only write end now, so reading ends with it

    // The run ends when the program ends, not when the pipe closes: programs it starts
    // inherit the pipe and may hold it open long after it.
    LineSplitter lines(options.OutputLineCallback);
    char buffer[8192];
    bool exited = false;
    while (true) {
      DWORD available = 0;
      if (!PeekNamedPipe(readEnd.Get(), nullptr, 0, nullptr, &available, nullptr)) break;  // every writer is gone
      if (available > 0) {
        DWORD count = 0;
        if (!ReadFile(readEnd.Get(), buffer, std::min<DWORD>(available, sizeof buffer), &count, nullptr) || count == 0) break;
        if (options.OutputLineCallback)
          lines.Feed(std::string_view(buffer, count));
        else
          options.Output.append(buffer, count);
        continue;
      }
      if (exited) break;
      exited = WaitForSingleObject(processHandle.Get(), 50) == WAIT_OBJECT_0;
    }
    lines.Finish();
    options.Output = OutputToUtf8(options.Output);
    WaitForSingleObject(processHandle.Get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.Get(), &exitCode);
    options.ExitCode = exitCode;
    return true;
  }

  static bool notStarted(TQelExecuteCmdProcessOptions& options, std::string reason) {
    options.StartError = std::move(reason);
    return false;
  }

  // The command line with the program as the host names it.
  std::string hostCommandLine(const std::string& commandLine) const {
    if (!mapProgram_) return commandLine;
    const std::size_t length = programNameLength(commandLine);
    const std::string program = programName(commandLine);
    if (program.find_first_of("\\/:") == std::string::npos) return commandLine;
    const std::optional<std::string> host = fileSystem_.HostPathOf(program);
    return host ? QuoteWindowsArgument(*host) + commandLine.substr(length) : commandLine;
  }

  std::optional<std::vector<TRunningProcess>> runningProcesses() const {
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.Get() == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<TRunningProcess> running;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
      Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
      if (!process.Get()) continue;
      wchar_t path[MAX_PATH * 4];
      DWORD length = static_cast<DWORD>(std::size(path));
      if (!QueryFullProcessImageNameW(process.Get(), 0, path, &length)) continue;
      if (auto own = ownProgram(FromWide(std::wstring_view(path, length)))) running.push_back({std::move(*own), entry.th32ProcessID});
    }
    return running;
  }

  // The path of a running executable as this machine names it: the native machine's are all
  // its own; a machine whose drives are host folders has those of its drives only, by their
  // paths on its drives.
  std::optional<std::string> ownProgram(std::string hostPath) const {
    if (!mapProgram_) return hostPath;
    return fileSystem_.WindowsPathOf(HostPath(hostPath));
  }

  std::optional<std::vector<std::string>> RunningProcessesList() override { return RunningProcessPaths(runningProcesses()); }

  std::optional<std::uint32_t> ProcessIdOf(std::string_view executable) override {
    const auto running = runningProcesses();
    return running ? ProcessIdIn(*running, executable) : std::nullopt;
  }

 private:
  FileSystem& fileSystem_;
  bool mapProgram_;
};

}  // namespace

std::unique_ptr<Processes> CreateNativeProcesses(FileSystem& fileSystem) {
  return std::make_unique<Win32Processes>(fileSystem, false);
}

std::unique_ptr<Processes> CreateMappedProcesses(FileSystem& fileSystem, const std::string&) {
  return std::make_unique<Win32Processes>(fileSystem, true);
}

std::unique_ptr<Processes> CreateDriveProcesses(FileSystem& fileSystem, const std::string&) {
  return std::make_unique<Win32Processes>(fileSystem, true);
}

}  // namespace qel
