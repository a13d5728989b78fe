// The advisory lock on POSIX: flock(2) on the lock file. The holder removes the lock file
// before it lets go, so a process that was waiting may hold a lock on a file that is gone;
// it checks, once it holds the lock, that the name still leads to the file it locked, and
// starts again if not.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qel/core/fileio.h"

namespace qel {

struct FileLock::Handle {
  std::filesystem::path path;
  int fd = -1;
};

namespace {

bool sameFile(int fd, const std::filesystem::path& path) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

int lockExclusively(int fd) {
  int result;
  do result = ::flock(fd, LOCK_EX);
  while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

FileLock::FileLock(const std::string& fileName) {
  const std::filesystem::path path = LockFileOf(FollowLinks(HostPath(fileName)));
  for (;;) {
    // Read-only: flock needs no more, and a lock file of another user serves as well.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return;  // a folder the process may not write: no lock, and no rewrite either
    if (lockExclusively(fd) != 0) {
      ::close(fd);
      return;  // a file system without locks
    }
    if (sameFile(fd, path)) {
      handle_ = std::make_unique<Handle>(Handle{path, fd});
      return;
    }
    ::close(fd);
  }
}

FileLock::~FileLock() {
  if (!handle_) return;
  ::unlink(handle_->path.c_str());  // while still held: see above
  ::close(handle_->fd);
}

bool FileLock::Held() const { return handle_ != nullptr; }

}  // namespace qel
