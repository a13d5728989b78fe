#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/posix/wine_processes.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/platform.h"

extern char** environ;

namespace qel {

namespace {

// The wineserver of a prefix keeps an fcntl lock on the "lock" file of its server folder
// "server-<device>-<inode>" (of the prefix folder, in hexadecimal) for as long as it runs.
// The folder stays after the server ends, and the next server of the prefix uses it again.
std::vector<std::string> serverLockFiles(const std::string& prefixDir) {
  struct stat info;
  if (::stat(prefixDir.c_str(), &info) != 0) return {};
  char serverName[64];
  std::snprintf(serverName, sizeof serverName, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  const char* tmp = std::getenv("TMPDIR");
  std::vector<std::string> roots{"/tmp"};
  if (tmp && *tmp && std::string(tmp) != "/tmp") roots.insert(roots.begin(), tmp);
  // Wine's own folder, and the private temporary folders that Debian's Wine uses.
  std::vector<std::string> files;
  for (const std::string& root : roots) {
    for (const std::string& pattern : {root + "/.wine-" + std::to_string(::getuid()) + "/" + serverName + "/lock",
                                       root + "/wine-*/" + serverName + "/lock"}) {
      glob_t matches;
      if (::glob(pattern.c_str(), 0, nullptr, &matches) == 0)
        files.insert(files.end(), matches.gl_pathv, matches.gl_pathv + matches.gl_pathc);
      ::globfree(&matches);
    }
  }
  return files;
}

struct flock wholeFileLock() {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;
}

// The process that holds the lock, the server; 0 when none does.
pid_t lockHolder(const std::string& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR);
  if (fd < 0) return 0;
  struct flock lock = wholeFileLock();
  const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held ? lock.l_pid : 0;
}

pid_t holderOf(const std::vector<std::string>& lockFiles) {
  for (const std::string& file : lockFiles)
    if (const pid_t holder = lockHolder(file)) return holder;
  return 0;
}

std::vector<std::string> commandLineOf(pid_t pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> args;
  for (std::string arg; std::getline(cmdline, arg, '\0');) args.push_back(arg);
  return args;
}

bool ownProcess(const std::string& pid) {
  struct stat info;
  return ::stat(("/proc/" + pid).c_str(), &info) == 0 && info.st_uid == ::getuid();
}

// Wine's own background programs: they run while the server does and end with it.
bool isWineBackgroundProgram(const std::string& windowsPath) {
  static const char* const kPrograms[] = {"services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe",
                                          "svchost.exe", "rpcss.exe", "winemenubuilder.exe", "conhost.exe",
                                          "wineboot.exe"};
  const std::string path = AnsiLowerCase(windowsPath);
  const std::string folder = ExtractFilePath(path);
  if (folder != "c:\\windows\\system32\\" && folder != "c:\\windows\\syswow64\\") return false;
  const std::string name = ExtractFileName(path);
  for (const char* program : kPrograms)
    if (name == program) return true;
  return false;
}

std::string describe(const std::vector<TRunningProcess>& programs) {
  std::vector<std::string> named;
  for (const TRunningProcess& program : programs)
    named.push_back(program.path + " (process " + std::to_string(program.pid) + ")");
  std::string text;
  for (std::size_t i = 0; i < named.size(); ++i) text += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  return text;
}

// A server started with "-p" and no delay stays until it is ended; one with a delay, or
// without, ends by itself once its programs have.
bool keptRunning(const std::vector<std::string>& commandLine) {
  for (std::size_t i = 1; i < commandLine.size(); ++i)
    if (commandLine[i] == "-p" || commandLine[i] == "--persistent") return true;
  return false;
}

// The server is run again in the prefix; it puts itself in the background, and the
// program started here ends once the server is ready.
void startServer(const std::string& prefixDir, std::vector<std::string> commandLine) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable)
    if (!StrHasPrefix(*variable, "WINEPREFIX=")) variables.emplace_back(*variable);
  variables.push_back("WINEPREFIX=" + prefixDir);
  std::vector<char*> argv, envp;
  for (std::string& arg : commandLine) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return;
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool WineRegistry::ServerRunning(const std::string& prefixDir) { return holderOf(serverLockFiles(prefixDir)) != 0; }

namespace {

// Every program of the prefix running under Wine.
std::vector<TRunningProcess> programsOfPrefix(const std::string& prefixDir) {
  std::vector<TRunningProcess> programs;
  DIR* proc = ::opendir("/proc");
  if (!proc) return programs;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string pid = entry->d_name;
    if (!StrIsDigit(pid) || !ownProcess(pid)) continue;
    const std::optional<std::string> program = WineProgramOfProcess(pid);
    if (!program) continue;
    std::error_code error;
    if (!std::filesystem::equivalent(HostPath(WinePrefixOfProcess(pid)), HostPath(prefixDir), error)) continue;
    programs.push_back({*program, static_cast<std::uint32_t>(std::strtoul(pid.c_str(), nullptr, 10))});
  }
  ::closedir(proc);
  return programs;
}

// The programs among them that are not Wine's own background ones.
std::vector<TRunningProcess> usersAmong(std::vector<TRunningProcess> programs) {
  std::erase_if(programs, [](const TRunningProcess& program) { return isWineBackgroundProgram(program.path); });
  return programs;
}

void refuseWhenUsed(const std::string& prefixDir, const std::vector<TRunningProcess>& programs) {
  const std::vector<TRunningProcess> users = usersAmong(programs);
  if (!users.empty()) throw EQelRegistryBusy(Format(RsEWinePrefixInUse, {prefixDir, describe(users)}));
}

}  // namespace

std::vector<TRunningProcess> WineRegistry::ProgramsUsing(const std::string& prefixDir) {
  return usersAmong(programsOfPrefix(prefixDir));
}

void WineRegistry::RequireNoOtherPrograms(const std::string& prefixDir) {
  if (ServerRunning(prefixDir)) refuseWhenUsed(prefixDir, programsOfPrefix(prefixDir));
}

// Wine's background programs are ended as the server ends its programs when told to
// ("wineserver -k"), at once; then SIGTERM to the holder of the lock makes the server write
// the registry and end. (SIGINT, what "wineserver -k" sends, does both too, but waits half
// a second or more before it writes.)
// The lock files and the programs are looked up once: a busy /tmp holds thousands of
// Wine's folders, and the lock is looked at every few milliseconds until the server ends.
WineServerPause::WineServerPause(const std::string& prefixDir) : prefixDir_(prefixDir) {
  const std::vector<std::string> locks = serverLockFiles(prefixDir);
  const pid_t server = holderOf(locks);
  if (server == 0) return;
  const std::vector<TRunningProcess> programs = programsOfPrefix(prefixDir);
  refuseWhenUsed(prefixDir, programs);
  const std::vector<std::string> commandLine = commandLineOf(server);
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/" + std::to_string(server) + "/exe", error);
  for (const TRunningProcess& background : programs) ::kill(static_cast<pid_t>(background.pid), SIGKILL);
  if (::kill(server, SIGTERM) != 0 && errno != ESRCH)
    throw EQelRegistryBusy(Format(RsEWineServerRunning, {prefixDir, prefixDir}));
  constexpr int kSeconds = 10;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
  while (holderOf(locks) != 0) {
    if (std::chrono::steady_clock::now() > deadline)
      throw EQelRegistryBusy(Format(RsEWineServerNotEnded, {prefixDir, kSeconds, prefixDir}));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Started again in the background, whatever else its command line said (-f, -d).
  if (keptRunning(commandLine) && !error) restart_ = {HostPathText(program), "-p"};
}

WineServerPause::~WineServerPause() {
  if (!restart_.empty()) startServer(prefixDir_, std::move(restart_));
}

// ---- what /proc tells of Wine's programs ----

std::string ProcessVariable(const std::string& pid, std::string_view name) {
  std::ifstream environ("/proc/" + pid + "/environ", std::ios::binary);
  const std::string assignment = std::string(name) + "=";
  std::string value;
  for (std::string variable; std::getline(environ, variable, '\0');)
    if (variable.starts_with(assignment)) value = variable.substr(assignment.size());
  return value;
}

std::string WinePrefixOfProcess(const std::string& pid) {
  std::string prefix = ProcessVariable(pid, "WINEPREFIX");
  if (!prefix.empty()) return prefix;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.wine";
}

std::optional<std::string> WineProgramOfProcess(const std::string& pid) {
  std::ifstream cmdline("/proc/" + pid + "/cmdline", std::ios::binary);
  std::string first;
  std::getline(cmdline, first, '\0');
  if (first.size() > 2 && first[1] == ':' && CharIsDriveLetter(static_cast<unsigned char>(first[0]))) return first;
  return std::nullopt;
}

// A wineserver that finds the lock taken ends at once, and the Wine program that started
// it tries again for some seconds: holding the lock for a write makes the start wait.
WineServerLock::WineServerLock(const std::string& prefixDir) {
  for (const std::string& file : serverLockFiles(prefixDir)) {
    const int fd = ::open(file.c_str(), O_RDWR);
    if (fd < 0) continue;
    struct flock lock = wholeFileLock();
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
      ::close(fd);
      acquired_ = false;
      continue;
    }
    handles_.push_back(fd);
  }
}

WineServerLock::~WineServerLock() {
  for (int fd : handles_) ::close(fd);  // closing the file releases its lock
}

}  // namespace qel
