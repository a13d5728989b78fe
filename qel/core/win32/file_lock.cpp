// The advisory lock on Windows: the lock file opened with no sharing at all, so that while
// one process has it open every other open fails, and deleted when its handle closes (also
// when the process ends without closing it). A process that finds it taken tries again.
#include <windows.h>

#include "qel/core/fileio.h"

namespace qel {

struct FileLock::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {

constexpr DWORD kRetryMilliseconds = 10;
// A file being deleted refuses opens with "access denied" for a moment; longer than this,
// it is a folder the process may not write.
constexpr int kAccessDeniedRetries = 500;

}  // namespace

FileLock::FileLock(const std::string& fileName) {
  const std::filesystem::path path = LockFileOf(FollowLinks(HostPath(fileName)));
  int accessDenied = 0;
  for (;;) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = std::make_unique<Handle>(Handle{file});
      return;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && ++accessDenied > kAccessDeniedRetries) return;
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return;
    Sleep(kRetryMilliseconds);
  }
}

FileLock::~FileLock() {
  if (handle_) CloseHandle(handle_->file);
}

bool FileLock::Held() const { return handle_ != nullptr; }

}  // namespace qel
