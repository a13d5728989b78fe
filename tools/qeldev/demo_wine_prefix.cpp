#include "tools/qeldev/demo_wine_prefix.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/platform/wine_loader.h"
#include "tools/qeldev/command.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace qeldev {

namespace fs = std::filesystem;

fs::path DemoWineSystem(const fs::path& cacheFolder) {
  if (const char* system = std::getenv("QELDEV_WINE_SYSTEM"); system && *system) return qel::HostPath(system);
  return cacheFolder / "wine-system";
}

#ifdef _WIN32

std::string DemoWinePrefix(const fs::path&, const fs::path&) { return {}; }

#else

namespace {

// The files of a Wine prefix that a copy's prefix takes from the system: its registry, and
// the time stamp that keeps Wine from updating the prefix on its first run.
const char* const kPrefixFiles[] = {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"};

bool complete(const fs::path& prefix) {
  std::error_code error;
  for (const char* file : kPrefixFiles)
    if (!fs::is_regular_file(prefix / file, error)) return false;
  return true;
}

// Runs a Wine tool in `prefix`, quietly (no fixme lines, no offer to install Mono or Gecko);
// whether it ended with status 0.
bool runInPrefix(const std::string& program, const std::vector<std::string>& arguments, const fs::path& prefix) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view text(*variable);
    if (!text.starts_with("WINEPREFIX=") && !text.starts_with("WINEDEBUG=") && !text.starts_with("WINEDLLOVERRIDES="))
      environment.emplace_back(text);
  }
  environment.push_back("WINEPREFIX=" + qel::HostPathText(prefix));
  environment.push_back("WINEDEBUG=-all");
  environment.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argPointers, envPointers;
  for (std::string& arg : argv) argPointers.push_back(arg.data());
  for (std::string& variable : environment) envPointers.push_back(variable.data());
  argPointers.push_back(nullptr);
  envPointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void replaceFolder(const fs::path& partial, const fs::path& target, const std::string& what) {
  std::error_code error;
  fs::remove_all(target, error);
  fs::rename(partial, target, error);
  if (error) throw CommandError(kEnvironment, "cannot make " + what + ": " + error.message());
}

// A Wine prefix made by wineboot, in a folder of its own first; wineserver has written its
// registry once it has ended.
void makeWineSystem(const fs::path& system, const std::string& wineboot, const std::string& wineserver) {
  std::cerr << "qeldev: making the Wine system for the sample machine's compilers in " << qel::HostPathText(system)
            << " (once; it takes some seconds)" << std::endl;
  const fs::path partial = qel::HostPath(qel::HostPathText(system) + ".partial");
  std::error_code error;
  fs::remove_all(partial, error);
  fs::create_directories(partial, error);
  const bool booted = runInPrefix(wineboot, {"-i"}, partial);
  runInPrefix(wineserver, {"-w"}, partial);
  if (!booted || !complete(partial))
    throw CommandError(kEnvironment, "Wine could not make the sample machine's Wine system in " + qel::HostPathText(partial));
  replaceFolder(partial, system, "the sample machine's Wine system");
}

void ensureWineSystem(const fs::path& system, const std::string& wineboot, const std::string& wineserver) {
  if (complete(system)) return;
  std::error_code error;
  fs::create_directories(system.parent_path(), error);
  qel::FileLock lock(qel::HostPathText(system));
  if (!complete(system)) makeWineSystem(system, wineboot, wineserver);
}

void link(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::remove(link, error);
  fs::create_directory_symlink(target, link, error);
  if (error) throw CommandError(kEnvironment, "cannot link " + qel::HostPathText(link) + ": " + error.message());
}

// The copy's prefix: the system's registry files, drive C: the copy's drive_c (a relative
// link, so that the copy may move), Z: the host's root; the Windows folders of the copy's
// drive link to the system's.
void makeCopyPrefix(const fs::path& copy, const fs::path& system) {
  const fs::path prefix = copy / "wineprefix";
  const fs::path partial = copy / "wineprefix.partial";
  std::error_code error;
  fs::remove_all(partial, error);
  fs::create_directories(partial / "dosdevices", error);
  for (const char* file : kPrefixFiles) fs::copy_file(system / file, partial / file, error);
  if (error) throw CommandError(kEnvironment, "cannot make the sample machine's Wine prefix: " + error.message());
  link("../../drive_c", partial / "dosdevices" / "c:");
  link("/", partial / "dosdevices" / "z:");
  const fs::path windows = copy / "drive_c" / "windows";
  fs::create_directories(windows, error);
  for (const char* folder : {"system32", "syswow64"}) link(system / "drive_c" / "windows" / folder, windows / folder);
  replaceFolder(partial, prefix, "the sample machine's Wine prefix");
}

}  // namespace

std::string DemoWinePrefix(const fs::path& copy, const fs::path& wineSystem) {
  const fs::path prefix = copy / "wineprefix";
  // The copy's Windows folders lead into the system: one removed since is made again.
  const fs::path system = fs::absolute(wineSystem);
  if (complete(prefix) && complete(system)) return qel::HostPathText(prefix);
  const qel::WineHost host = qel::CurrentWineHost();
  const std::optional<fs::path> wineboot = qel::FindHostProgram(host, "wineboot");
  const std::optional<fs::path> wineserver = qel::FindHostProgram(host, "wineserver");
  if (!wineboot || !wineserver) return {};
  ensureWineSystem(system, wineboot->string(), wineserver->string());
  qel::FileLock lock(qel::HostPathText(prefix));
  if (!complete(prefix)) makeCopyPrefix(copy, system);
  return qel::HostPathText(prefix);
}

#endif

}  // namespace qeldev
