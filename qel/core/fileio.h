// Whole-file reading, safe rewriting and advisory locking on the host file system. File
// names are UTF-8 host paths; the Windows-path view of the IDEs' machines lives in the
// platform layer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qel {

std::filesystem::path HostPath(std::string_view utf8Path);
std::string HostPathText(const std::filesystem::path& path);  // back to UTF-8

// Raises EFileError when the file cannot be read, and at once, without opening it, when
// it is a folder, a FIFO or a device.
std::string ReadFileBytes(const std::string& fileName);
// Writes the bytes to a new temporary file beside `fileName`, then renames it over the
// original, so that a failed write (a full disk included) leaves the original as it was
// and no temporary file behind. A symbolic link is followed: the file it points to is
// replaced and the link stays. The new file keeps the original's permissions (and, where
// the host allows, its owner). A read-only file, a folder and anything but a regular file
// are refused. Raises EFileError.
void WriteFileAtomic(const std::string& fileName, std::string_view bytes);

// The file a chain of symbolic links ends at (the path itself when it is no link).
// Raises EFileError for a loop.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// An exclusive advisory lock on a file for as long as the object lives, for a whole
// read-modify-write between processes. It is held on a hidden lock file beside the
// target (".NAME.lock"), which stays stable while the target itself is replaced by
// WriteFileAtomic, and which is removed when the lock is given up. Waits while another
// process holds it. Where no lock file can be created (a folder the process may not
// write) no lock is taken: nothing can be rewritten there either.
class FileLock {
 public:
  explicit FileLock(const std::string& fileName);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Whether the lock is held (false where no lock file could be created).
  bool Held() const;
  // The lock file of a file.
  static std::filesystem::path LockFileOf(const std::filesystem::path& target);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// ---- host-specific parts of the above ----

// Replaces the regular file `target` (a link already followed) with `bytes` through a
// temporary file created exclusively beside it; `fileName` names it in messages.
void ReplaceHostFile(const std::filesystem::path& target, const std::string& fileName, std::string_view bytes);
// A name for a temporary file beside `target` that no user file is likely to have.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target);

}  // namespace qel
