// Replacing a file on Windows: a temporary file created exclusively in the target's
// folder, written and flushed, then put in the target's place by ReplaceFileW, which
// keeps the target's attributes and security (MoveFileExW for a new file, or where the
// file system cannot replace); removed on every other way out.
#include <windows.h>

#include <string>

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

std::string errorText(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return SFNoSpace;
  return "Windows error " + std::to_string(error);
}

class TemporaryFile {
 public:
  TemporaryFile(const std::filesystem::path& target, const std::string& fileName) : fileName_(fileName) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
      path_ = TemporaryNameBeside(target);
      handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle_ == INVALID_HANDLE_VALUE) throw EFileError(Format(SFCreateError, {fileName_, errorText(GetLastError())}));
  }
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!renamed_) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr)) fail();
      bytes.remove_prefix(written);
    }
  }
  // Flushed and closed before the replace, so that a full disk shows here, not later.
  void Close() {
    if (!FlushFileBuffers(handle_)) fail();
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) fail();
  }
  void Replace(const std::filesystem::path& target, bool exists) {
    const bool replaced = exists && ReplaceFileW(target.c_str(), path_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                                 nullptr, nullptr);
    if (!replaced && !MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) fail();
    renamed_ = true;
  }

 private:
  [[noreturn]] void fail() const { throw EFileError(Format(SFWriteError, {fileName_, errorText(GetLastError())})); }

  std::string fileName_;
  std::filesystem::path path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool renamed_ = false;
};

}  // namespace

void ReplaceHostFile(const std::filesystem::path& target, const std::string& fileName, std::string_view bytes) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) throw EFileError(Format(SFReadOnly, {fileName}));
  TemporaryFile temporary(target, fileName);
  temporary.Write(bytes);
  temporary.Close();
  temporary.Replace(target, exists);
}

}  // namespace qel
