// Replacing a file on POSIX: a temporary file created exclusively in the target's folder
// (so that the rename stays on one file system), written and synced, given the target's
// owner and mode, then renamed over it; removed on every other way out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

std::string errorText(int error) { return error == ENOSPC || error == EDQUOT ? SFNoSpace : std::strerror(error); }

class TemporaryFile {
 public:
  TemporaryFile(const std::filesystem::path& target, const std::string& fileName, mode_t mode) : fileName_(fileName) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
      path_ = TemporaryNameBeside(target);
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) throw EFileError(Format(SFCreateError, {fileName_, errorText(errno)}));
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) fail();
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  // The original's owner where the process may give it (ownership needs privileges), then
  // its mode: after chown, which may clear the set-id bits.
  void TakeOwnerAndMode(const struct stat& original) {
    if (::fchown(fd_, original.st_uid, original.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), original.st_gid);
    if (::fchmod(fd_, original.st_mode & 07777) != 0) fail();
  }
  // Synced and closed before the rename, so that a full disk shows here, not later.
  void Close() {
    if (::fsync(fd_) != 0 && errno != EINVAL) fail();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail();
  }
  void RenameOver(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) fail();
    renamed_ = true;
  }

 private:
  [[noreturn]] void fail() const { throw EFileError(Format(SFWriteError, {fileName_, errorText(errno)})); }

  std::string fileName_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool renamed_ = false;
};

// The rename itself on disk; a folder that cannot be synced only loses durability.
void syncFolder(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

void ReplaceHostFile(const std::filesystem::path& target, const std::string& fileName, std::string_view bytes) {
  struct stat original;
  const bool exists = ::stat(target.c_str(), &original) == 0;
  // Root may write anything: the owner's write bit is what says the file is read-only.
  if (exists && !(original.st_mode & S_IWUSR)) throw EFileError(Format(SFReadOnly, {fileName}));
  TemporaryFile temporary(target, fileName, exists ? S_IRUSR | S_IWUSR : 0666);
  temporary.Write(bytes);
  if (exists) temporary.TakeOwnerAndMode(original);
  temporary.Close();
  temporary.RenameOver(target);
  syncFolder(target);
}

}  // namespace qel
