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
bool lockHeld(const std::string& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR);
  if (fd < 0) return false;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace

bool WineRegistry::ServerRunning(const std::string& prefixDir) {
  struct stat info;
  if (::stat(prefixDir.c_str(), &info) != 0) return false;
  char serverName[64];
  std::snprintf(serverName, sizeof serverName, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  const char* tmp = std::getenv("TMPDIR");
  std::vector<std::string> roots{"/tmp"};
  if (tmp && *tmp && std::string(tmp) != "/tmp") roots.insert(roots.begin(), tmp);
  // Wine's own folder, and the private temporary folders that Debian's Wine uses.
  std::vector<std::string> patterns;
  for (const std::string& root : roots) {
    patterns.push_back(root + "/.wine-" + std::to_string(::getuid()) + "/" + serverName + "/lock");
    patterns.push_back(root + "/wine-*/" + serverName + "/lock");
  }
  for (const std::string& pattern : patterns) {
    glob_t matches;
    if (::glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
      bool running = false;
      for (std::size_t i = 0; i < matches.gl_pathc && !running; ++i) running = lockHeld(matches.gl_pathv[i]);
      ::globfree(&matches);
      if (running) return true;
    }
  }
  return false;
}

}  // namespace qel
