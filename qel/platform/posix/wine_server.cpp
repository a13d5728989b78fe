#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qel/platform/wine_registry.h"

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

bool lockHeld(const std::string& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR);
  if (fd < 0) return false;
  struct flock lock = wholeFileLock();
  const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace

bool WineRegistry::ServerRunning(const std::string& prefixDir) {
  for (const std::string& file : serverLockFiles(prefixDir))
    if (lockHeld(file)) return true;
  return false;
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
