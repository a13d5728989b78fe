// Programs of a Windows machine run from another system: the command line is split by the
// Windows rules and never reaches a shell; the program is found through the file system's
// drives; a Windows executable runs through "wine" in the machine's prefix, anything else
// directly.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/detail/mapped_file_system.h"
#include "qel/platform/native.h"
#include "qel/platform/posix/wine_processes.h"
#include "qel/resources/platform.h"

extern char** environ;

namespace qel {

namespace {

// Plain system calls rather than streams: a short program's run is dominated by what
// happens around it.
bool isRegularFile(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Why a host file that is there is no program to run; nullptr when it is not there.
const char* whyNoProgram(const std::string& hostPath) {
  struct stat info;
  if (::stat(hostPath.c_str(), &info) != 0) return nullptr;
  return S_ISDIR(info.st_mode) ? RsEProgramIsFolder : RsEProgramNotExecutable;
}

bool isWindowsExecutable(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[2] = {};
  const bool windows = ::read(fd, magic, 2) == 2 && magic[0] == 'M' && magic[1] == 'Z';
  ::close(fd);
  return windows;
}

bool isExecutableFile(const std::string& hostPath) {
  return isRegularFile(hostPath) && ::access(hostPath.c_str(), X_OK) == 0;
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
  // Both ends close on exec, made so at once: a program another thread starts meanwhile
  // must not inherit them (the child gets the write end as its output by dup2, which
  // clears the flag on the copy).
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) == 0) return;
    error_ = errno;
    fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  bool Ok() const { return fds_[0] >= 0; }
  int Error() const { return error_; }  // the errno of a pipe that could not be made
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
  int error_ = 0;
};

// The environment a program gets: the host's own, or a copy with variables set.
class ChildEnvironment {
 public:
  char** Get() { return pointers_.empty() ? environ : pointers_.data(); }
  void Set(const std::string& name, const std::string& value) {
    if (variables_.empty())
      for (char** variable = environ; *variable; ++variable) variables_.emplace_back(*variable);
    std::erase_if(variables_, [&](const std::string& v) { return StrHasPrefix(v, name + "="); });
    variables_.push_back(name + "=" + value);
    pointers_.clear();
    for (std::string& variable : variables_) pointers_.push_back(variable.data());
    pointers_.push_back(nullptr);
  }

 private:
  std::vector<std::string> variables_;
  std::vector<char*> pointers_;
};

// Starts the program with standard input from /dev/null and standard output and error on
// `outputFd`; std::nullopt when it cannot be started, with the system's error in `error`.
std::optional<pid_t> spawnProgram(std::vector<std::string>& argv, char** environment,
                                  const std::optional<std::string>& hostFolder, int outputFd, int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
  if (hostFolder) posix_spawn_file_actions_addchdir_np(&actions, hostFolder->c_str());

  std::vector<char*> argPointers;
  for (std::string& arg : argv) argPointers.push_back(arg.data());
  argPointers.push_back(nullptr);

  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argPointers.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  error = spawned;
  if (spawned != 0) return std::nullopt;
  return pid;
}

// A process descriptor of the child, readable once it has ended; -1 where the system has
// none (before Linux 5.3, other systems, a sandbox that forbids the call).
int openProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// How a run learns that its program has ended. With a process descriptor one poll waits
// for output and for the end alike, so the end wakes the run at once. Without one, the
// child is looked at again after a delay that starts at a millisecond and doubles while
// nothing happens, up to 50 ms; output starts it short again. No signal handler is
// installed: SIGCHLD belongs to the program that uses the library.
class ChildExitWatch {
 public:
  explicit ChildExitWatch(pid_t pid) : pid_(pid), descriptor_(openProcessDescriptor(pid)) {}
  ~ChildExitWatch() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  ChildExitWatch(const ChildExitWatch&) = delete;
  ChildExitWatch& operator=(const ChildExitWatch&) = delete;

  int Descriptor() const { return descriptor_; }
  // How long a poll may wait before the child must be looked at: forever with a descriptor.
  int PollTimeout() const { return descriptor_ >= 0 ? -1 : delay_; }
  // After a poll: true once the child has ended, its wait status then in `status`.
  bool Ended(bool descriptorReady, bool outputArrived, int& status) {
    if (descriptor_ >= 0) return descriptorReady && reap(WNOHANG, status);
    delay_ = outputArrived ? kShortestDelay : std::min(delay_ * 2, kLongestDelay);
    return reap(WNOHANG, status);
  }
  void WaitForEnd(int& status) { reap(0, status); }

 private:
  static constexpr int kShortestDelay = 1;
  static constexpr int kLongestDelay = 50;

  bool reap(int flags, int& status) {
    while (true) {
      const pid_t reaped = ::waitpid(pid_, &status, flags);
      if (reaped == pid_) return true;
      if (reaped == 0) return false;
      if (errno == EINTR) continue;
      // ECHILD: the host ignores SIGCHLD, so the system has reaped the child; its status is lost.
      status = 0;
      return true;
    }
  }

  pid_t pid_;
  int descriptor_;
  int delay_ = kShortestDelay;
};

using OutputSink = std::function<void(std::string_view chunk)>;

// What a pipe holds at most: a program that has ended left no more than this in it.
std::size_t pipeCapacity(int fd) {
#ifdef F_GETPIPE_SZ
  const int size = ::fcntl(fd, F_GETPIPE_SZ);
  if (size > 0) return static_cast<std::size_t>(size);
#else
  (void)fd;
#endif
  return 65536;
}

enum class PipeState { Open, Closed };

constexpr std::size_t kReadSize = 65536;

// Reads what the non-blocking pipe holds, up to `limit` bytes, so that a writer faster
// than the reader cannot keep the run from looking at its child.
PipeState readAvailable(int fd, std::vector<char>& buffer, std::size_t limit, const OutputSink& deliver) {
  while (limit > 0) {
    const ssize_t count = ::read(fd, buffer.data(), std::min(limit, buffer.size()));
    if (count > 0) {
      deliver(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
      limit -= static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return count == 0 ? PipeState::Closed : PipeState::Open;  // 0: every writer is gone
  }
  return PipeState::Open;
}

// Delivers the output until the program ends and returns its wait status. The run ends
// when the program ends, not when the pipe closes: programs it starts (Wine's services,
// for one) inherit the pipe and may hold it open long after it, or keep writing. So once
// the program has ended, what is left in the pipe is read, one pipe's capacity at most,
// which is everything the program wrote.
int collectOutputUntilEnd(pid_t pid, int outputFd, const OutputSink& deliver) {
  ::fcntl(outputFd, F_SETFL, ::fcntl(outputFd, F_GETFL) | O_NONBLOCK);
  const std::size_t capacity = pipeCapacity(outputFd);
  std::vector<char> buffer(kReadSize);
  ChildExitWatch watch(pid);
  int status = 0;
  while (true) {
    pollfd ready[2] = {{outputFd, POLLIN, 0}, {watch.Descriptor(), POLLIN, 0}};
    const int polled = ::poll(ready, 2, watch.PollTimeout());
    if (polled < 0) continue;  // EINTR, or a transient lack of memory
    const bool outputArrived = ready[0].revents != 0;
    if (outputArrived && readAvailable(outputFd, buffer, capacity, deliver) == PipeState::Closed) break;
    if (!watch.Ended(ready[1].revents != 0, outputArrived, status)) continue;
    readAvailable(outputFd, buffer, pipeCapacity(outputFd), deliver);
    return status;
  }
  watch.WaitForEnd(status);
  return status;
}

// The exit code of a wait status; a program ended by a signal gives 128 plus the signal, as
// a shell reports it.
std::uint32_t exitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128 + static_cast<std::uint32_t>(WTERMSIG(status));
  return 0;
}

// Which programs under Wine a machine counts among its running processes: every one (the
// host's own machine), those of its Wine prefix, or those whose executable is a file of its
// drives (a machine whose drives are host folders, which no prefix holds).
enum class OwnWinePrograms { All, OfPrefix, InDrives };

// The host file that the Windows path of a program in `prefix` stands for, through the
// prefix's drives.
std::optional<std::string> hostPathInPrefix(const std::string& prefix, std::string_view windowsPath) {
  return MappedFileSystem(ReadWineDrives(prefix)).HostPathOf(windowsPath);
}

// Programs through the file system's drives; Windows programs through Wine.
class HostProcesses final : public Processes {
 public:
  // `winePrefix` is the prefix Windows programs run in; empty for Wine's default.
  HostProcesses(FileSystem& fileSystem, std::string winePrefix, OwnWinePrograms ownWinePrograms);

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override;
  std::optional<std::vector<std::string>> RunningProcessesList() override;
  std::optional<std::uint32_t> ProcessIdOf(std::string_view executable) override;

 private:
  std::optional<std::vector<TRunningProcess>> runningProcesses() const;
  // The path of this machine's program that process `pid` runs under Wine as `windowsPath`;
  // std::nullopt when it is another machine's.
  std::optional<std::string> ownWineProgram(const std::string& pid, const std::string& windowsPath) const;
  std::optional<std::string> findProgram(const std::string& program, std::string& whyNot) const;
  // The program and its arguments as the host runs them, with the environment it gets;
  // false, with the reason in `whyNot`, when there is no program to run.
  bool hostCommand(const std::vector<std::string>& args, std::vector<std::string>& argv, ChildEnvironment& environment,
                   std::string& whyNot) const;
  static bool isExecutableCandidate(const std::string& hostPath);

  FileSystem& fileSystem_;
  std::string winePrefix_;
  // Wine starts a program through a server that ends 3 s after its last one; a program
  // started just as it ends fails ("ShellExecuteEx failed: Internal error"). The prefix's
  // server is started once with a longer delay, so that the programs of one command (a
  // suite's compiles side by side, one after another) all find it up.
  mutable std::once_flag serverHeld_;
  static void keepServerUp(ChildEnvironment& environment);
  OwnWinePrograms ownWinePrograms_;
};

}  // namespace

HostProcesses::HostProcesses(FileSystem& fileSystem, std::string winePrefix, OwnWinePrograms ownWinePrograms)
    : fileSystem_(fileSystem), winePrefix_(std::move(winePrefix)), ownWinePrograms_(ownWinePrograms) {}

// The host file of the program a command line names: a path through the file system's
// drives (with ".exe" added when the name has no extension), a bare name in the current
// folder or on the host's PATH. When there is none, `whyNot` says why: not there, or a
// file of that name that is a folder or not executable.
std::optional<std::string> HostProcesses::findProgram(const std::string& program, std::string& whyNot) const {
  const bool hasFolder = program.find_first_of("\\/:") != std::string::npos;
  std::vector<std::string> names{program};
  if (ExtractFileExt(program).empty()) names.push_back(program + ".exe");
  whyNot = Format(hasFolder ? RsEProgramNotThere : RsEProgramNotFound, {program});
  for (const std::string& name : names) {
    if (auto host = fileSystem_.HostPathOf(name)) {
      if (isExecutableCandidate(*host)) return host;
      if (const char* why = whyNoProgram(*host)) whyNot = Format(why, {name});
    }
    if (!hasFolder)
      if (auto host = searchHostPath(name)) return host;
  }
  return std::nullopt;
}

bool HostProcesses::hostCommand(const std::vector<std::string>& args, std::vector<std::string>& argv,
                                ChildEnvironment& environment, std::string& whyNot) const {
  if (args.empty()) {
    whyNot = RsEProgramNotNamed;
    return false;
  }
  const std::optional<std::string> program = findProgram(args[0], whyNot);
  if (!program) return false;
  if (isWindowsExecutable(*program)) {
    const std::optional<std::string> wine = searchHostPath("wine");
    if (!wine) {
      whyNot = RsEProgramNoWine;
      return false;
    }
    argv = {*wine, *program};
    if (!winePrefix_.empty()) environment.Set("WINEPREFIX", winePrefix_);
    std::call_once(serverHeld_, [&] { keepServerUp(environment); });
    // Wine's own fixme lines would mix into the program's output, unless the user asks for them.
    if (!std::getenv("WINEDEBUG")) environment.Set("WINEDEBUG", "-all");
  } else {
    argv = {*program};
  }
  argv.insert(argv.end(), args.begin() + 1, args.end());
  return true;
}

// "wineserver -p30" returns once the server is up; with one running already it ends at once.
void HostProcesses::keepServerUp(ChildEnvironment& environment) {
  const std::optional<std::string> server = searchHostPath("wineserver");
  if (!server) return;
  std::vector<std::string> argv{*server, "-p30"};
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);  // the server keeps its output open
  if (nowhere < 0) return;
  int error = 0;
  const std::optional<pid_t> pid = spawnProgram(argv, environment.Get(), std::nullopt, nowhere, error);
  ::close(nowhere);
  if (!pid) return;
  int status;
  while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool HostProcesses::isExecutableCandidate(const std::string& hostPath) {
  if (!isRegularFile(hostPath)) return false;
  return isWindowsExecutable(hostPath) || ::access(hostPath.c_str(), X_OK) == 0;
}

bool HostProcesses::ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) {
  options.ClearResults();
  const auto notStarted = [&](std::string reason) {
    options.StartError = std::move(reason);
    return false;
  };
  std::vector<std::string> argv;
  ChildEnvironment environment;
  std::string whyNot;
  if (!hostCommand(SplitWindowsCommandLine(options.CommandLine), argv, environment, whyNot)) return notStarted(whyNot);

  const std::string folder = options.CurrentFolder.empty() ? fileSystem_.GetCurrentFolder() : options.CurrentFolder;
  const std::optional<std::string> hostFolder = fileSystem_.HostPathOf(folder);
  if (hostFolder && !isFolder(*hostFolder)) return notStarted(Format(RsEProgramNoFolder, {folder}));

  Pipe output;
  if (!output.Ok()) return notStarted(Format(RsEProgramNoPipe, {std::strerror(output.Error())}));
  int spawnError = 0;
  const std::optional<pid_t> pid = spawnProgram(argv, environment.Get(), hostFolder, output.Write(), spawnError);
  output.closeWrite();
  if (!pid) return notStarted(Format(RsEProgramNotStarted, {argv[0], std::strerror(spawnError)}));

  LineSplitter lines(options.OutputLineCallback);
  const int status = collectOutputUntilEnd(*pid, output.Read(), [&](std::string_view chunk) {
    if (options.OutputLineCallback)
      lines.Feed(chunk);
    else
      options.Output.append(chunk);
  });
  lines.Finish();
  options.Output = OutputToUtf8(options.Output);
  options.ExitCode = exitCodeOf(status);
  options.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return true;
}

std::optional<std::string> HostProcesses::ownWineProgram(const std::string& pid, const std::string& windowsPath) const {
  switch (ownWinePrograms_) {
    case OwnWinePrograms::All:
      return windowsPath;
    case OwnWinePrograms::OfPrefix: {
      std::error_code error;
      if (std::filesystem::equivalent(HostPath(WinePrefixOfProcess(pid)), HostPath(winePrefix_), error)) return windowsPath;
      return std::nullopt;
    }
    case OwnWinePrograms::InDrives: {
      const std::optional<std::string> host = hostPathInPrefix(WinePrefixOfProcess(pid), windowsPath);
      return host ? fileSystem_.WindowsPathOf(HostPath(*host)) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<TRunningProcess>> HostProcesses::runningProcesses() const {
  DIR* proc = ::opendir("/proc");
  if (!proc) return std::nullopt;
  std::vector<TRunningProcess> running;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string pid = entry->d_name;
    if (!StrIsDigit(pid)) continue;
    const auto id = static_cast<std::uint32_t>(std::strtoul(pid.c_str(), nullptr, 10));
    if (const std::optional<std::string> wineProgram = WineProgramOfProcess(pid)) {
      if (auto path = ownWineProgram(pid, *wineProgram)) running.push_back({std::move(*path), id});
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
  return std::make_unique<HostProcesses>(fileSystem, std::string(), OwnWinePrograms::All);
}

std::unique_ptr<Processes> CreateMappedProcesses(FileSystem& fileSystem, const std::string& winePrefix) {
  if (winePrefix.empty()) return CreateDriveProcesses(fileSystem, winePrefix);
  return std::make_unique<HostProcesses>(fileSystem, winePrefix, OwnWinePrograms::OfPrefix);
}

std::unique_ptr<Processes> CreateDriveProcesses(FileSystem& fileSystem, const std::string& runPrefix) {
  return std::make_unique<HostProcesses>(fileSystem, runPrefix, OwnWinePrograms::InDrives);
}

}  // namespace qel
