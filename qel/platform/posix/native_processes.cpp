// Programs of a Windows machine run from another system: the command line is split by the
// Windows rules and never reaches a shell; the program is found through the file system's
// drives; a Windows executable runs through "wine" in the machine's prefix, anything else
// directly.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"

extern char** environ;

namespace qel {

namespace {

bool isWindowsExecutable(const std::string& hostPath) {
  std::ifstream in(HostPath(hostPath), std::ios::binary);
  char magic[2] = {};
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

bool isExecutableFile(const std::string& hostPath) {
  std::error_code error;
  return std::filesystem::is_regular_file(HostPath(hostPath), error) && ::access(hostPath.c_str(), X_OK) == 0;
}

std::optional<std::string> searchHostPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view folders(path);
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = std::string(folders.substr(start, end - start)) + "/" + name;
    if (end > start && isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

class Pipe {
 public:
  Pipe() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    else ::fcntl(fds_[0], F_SETFD, FD_CLOEXEC);
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  bool Ok() const { return fds_[0] >= 0; }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void closeRead() {
    if (fds_[0] >= 0) ::close(fds_[0]);
    fds_[0] = -1;
  }
  void closeWrite() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

// Programs through the file system's drives; Windows programs through Wine.
class HostProcesses final : public Processes {
 public:
  // `winePrefix` is the prefix Windows programs run in; empty for Wine's default.
  HostProcesses(FileSystem& fileSystem, std::string winePrefix);

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override;
  std::optional<std::vector<std::string>> RunningProcessesList() override;
  std::optional<std::uint32_t> ProcessIdOf(std::string_view executable) override;

 private:
  std::optional<std::vector<TRunningProcess>> runningProcesses() const;
  // Whether a Wine program of process `pid` runs in this machine's prefix.
  bool inOwnPrefix(const std::string& pid) const;
  std::optional<std::string> findProgram(const std::string& program) const;
  static bool isExecutableCandidate(const std::string& hostPath);

  FileSystem& fileSystem_;
  std::string winePrefix_;
};

}  // namespace

HostProcesses::HostProcesses(FileSystem& fileSystem, std::string winePrefix)
    : fileSystem_(fileSystem), winePrefix_(std::move(winePrefix)) {}

// The host file of the program a command line names: a path through the file system's
// drives (with ".exe" added when the name has no extension), a bare name in the current
// folder or on the host's PATH.
std::optional<std::string> HostProcesses::findProgram(const std::string& program) const {
  const bool hasFolder = program.find_first_of("\\/:") != std::string::npos;
  std::vector<std::string> names{program};
  if (ExtractFileExt(program).empty()) names.push_back(program + ".exe");
  for (const std::string& name : names) {
    if (auto host = fileSystem_.HostPathOf(name); host && isExecutableCandidate(*host)) return host;
    if (!hasFolder)
      if (auto host = searchHostPath(name)) return host;
  }
  return std::nullopt;
}

bool HostProcesses::isExecutableCandidate(const std::string& hostPath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(HostPath(hostPath), error)) return false;
  return isWindowsExecutable(hostPath) || ::access(hostPath.c_str(), X_OK) == 0;
}

bool HostProcesses::ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) {
  options.ExitCode = 0;
  options.Output.clear();
  std::vector<std::string> args = SplitWindowsCommandLine(options.CommandLine);
  if (args.empty()) return false;
  const std::optional<std::string> program = findProgram(args[0]);
  if (!program) return false;

  std::vector<std::string> argv;
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  if (isWindowsExecutable(*program)) {
    const std::optional<std::string> wine = searchHostPath("wine");
    if (!wine) return false;
    argv = {*wine, *program};
    if (!winePrefix_.empty()) {
      std::erase_if(environment, [](const std::string& v) { return StrHasPrefix(v, "WINEPREFIX="); });
      environment.push_back("WINEPREFIX=" + winePrefix_);
    }
  } else {
    argv = {*program};
  }
  argv.insert(argv.end(), args.begin() + 1, args.end());

  const std::string folder = options.CurrentFolder.empty() ? fileSystem_.GetCurrentFolder() : options.CurrentFolder;
  const std::optional<std::string> hostFolder = fileSystem_.HostPathOf(folder);

  Pipe output;
  if (!output.Ok()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.Write(), 1);
  posix_spawn_file_actions_adddup2(&actions, output.Write(), 2);
  if (hostFolder) posix_spawn_file_actions_addchdir_np(&actions, hostFolder->c_str());

  std::vector<char*> argPointers, envPointers;
  for (std::string& arg : argv) argPointers.push_back(arg.data());
  argPointers.push_back(nullptr);
  for (std::string& variable : environment) envPointers.push_back(variable.data());
  envPointers.push_back(nullptr);

  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  output.closeWrite();
  if (spawned != 0) return false;

  // The run ends when the program ends, not when the pipe closes: programs it starts
  // (Wine's services, for one) inherit the pipe and may hold it open long after it.
  LineSplitter lines(options.OutputLineCallback);
  const auto deliver = [&](const char* data, std::size_t size) {
    if (options.OutputLineCallback)
      lines.Feed(std::string_view(data, size));
    else
      options.Output.append(data, size);
  };
  ::fcntl(output.Read(), F_SETFL, ::fcntl(output.Read(), F_GETFL) | O_NONBLOCK);
  int status = 0;
  bool exited = false;
  char buffer[8192];
  while (true) {
    pollfd ready{output.Read(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, exited ? 0 : 50);
    bool closed = false;
    if (polled > 0) {
      while (true) {
        const ssize_t count = ::read(output.Read(), buffer, sizeof buffer);
        if (count > 0) {
          deliver(buffer, static_cast<std::size_t>(count));
          continue;
        }
        if (count < 0 && errno == EINTR) continue;
        closed = count == 0;  // every writer is gone
        break;
      }
    }
    if (!exited) exited = ::waitpid(pid, &status, WNOHANG) == pid;
    if (closed || (exited && polled == 0)) break;
  }
  if (!exited)
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  lines.Finish();
  options.Output = OutputToUtf8(options.Output);

  if (WIFEXITED(status))
    options.ExitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    options.ExitCode = 128 + static_cast<std::uint32_t>(WTERMSIG(status));
  return true;
}

bool HostProcesses::inOwnPrefix(const std::string& pid) const {
  if (winePrefix_.empty()) return true;
  std::ifstream environ("/proc/" + pid + "/environ", std::ios::binary);
  std::string prefix;
  for (std::string variable; std::getline(environ, variable, '\0');)
    if (variable.starts_with("WINEPREFIX=")) prefix = variable.substr(11);
  if (prefix.empty()) {
    const char* home = std::getenv("HOME");
    prefix = std::string(home ? home : "") + "/.wine";
  }
  std::error_code error;
  return std::filesystem::equivalent(HostPath(prefix), HostPath(winePrefix_), error);
}

std::optional<std::vector<TRunningProcess>> HostProcesses::runningProcesses() const {
  DIR* proc = ::opendir("/proc");
  if (!proc) return std::nullopt;
  std::vector<TRunningProcess> running;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string pid = entry->d_name;
    if (!StrIsDigit(pid)) continue;
    const auto id = static_cast<std::uint32_t>(std::strtoul(pid.c_str(), nullptr, 10));
    // A program running under Wine shows its Windows path as its first argument; the
    // machine's own are those of its prefix.
    std::ifstream cmdline("/proc/" + pid + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    if (first.size() > 2 && first[1] == ':' && CharIsDriveLetter(static_cast<unsigned char>(first[0]))) {
      if (inOwnPrefix(pid)) running.push_back({first, id});
      continue;
    }
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/" + pid + "/exe", error);
    if (error) continue;
    running.push_back({fileSystem_.WindowsPathOf(exe).value_or(HostPathText(exe)), id});
  }
  ::closedir(proc);
  return running;
}

std::optional<std::vector<std::string>> HostProcesses::RunningProcessesList() { return RunningProcessPaths(runningProcesses()); }

std::optional<std::uint32_t> HostProcesses::ProcessIdOf(std::string_view executable) {
  const auto running = runningProcesses();
  return running ? ProcessIdIn(*running, executable) : std::nullopt;
}

std::unique_ptr<Processes> CreateNativeProcesses(FileSystem& fileSystem) {
  return std::make_unique<HostProcesses>(fileSystem, std::string());
}

std::unique_ptr<Processes> CreateMappedProcesses(FileSystem& fileSystem, const std::string& winePrefix) {
  return std::make_unique<HostProcesses>(fileSystem, winePrefix);
}

}  // namespace qel
