// The Windows file system through the Win32 API.
#include <windows.h>

#include <filesystem>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/platform/win32/file_time.h"
#include "qel/platform/win32/wide.h"

namespace qel {

namespace {

class Win32FileSystem final : public FileSystem {
 public:
  bool FileExists(std::string_view path) override {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    // INVALID_FILE_ATTRIBUTES is what the call returns for a path it cannot read, so a missing
    // file and an inaccessible one both give false.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool DirectoryExists(std::string_view path) override {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    // The failure value has all its bits set, the directory bit too, so without the first test a
    // missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool FileDelete(std::string_view path) override { return DeleteFileW(ToWide(path).c_str()) != 0; }
  bool FileMove(std::string_view from, std::string_view to, bool replace) override {
    // With MOVEFILE_COPY_ALLOWED a file can go to another volume, where the system copies it and
    // deletes the source. Without the replace flag an existing target makes the move fail.
    const DWORD flags = MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), flags) != 0;
  }
  bool FileCopy(std::string_view from, std::string_view to, bool replace) override {
    // The last argument of CopyFileW means "fail if the target exists", the opposite of replace,
    // hence the negation.
    return CopyFileW(ToWide(from).c_str(), ToWide(to).c_str(), !replace) != 0;
  }
  bool ForceDirectories(std::string_view path) override {
    std::error_code error;
    // The overload with an error code does not throw for file system errors. The code itself is
    // not looked at: the result is whether the folder exists afterwards, so a folder that was
    // already there counts as success.
    std::filesystem::create_directories(HostPath(ExpandFileName(path)), error);
    return DirectoryExists(path);
  }
  // RemoveDirectoryW removes only an empty folder, so a folder with content stays and the result
  // is false.
  bool DirectoryRemove(std::string_view path) override { return RemoveDirectoryW(ToWide(path).c_str()) != 0; }
  std::string ReadFile(std::string_view path) override { return ReadFileBytes(std::string(path)); }
  void WriteFile(std::string_view path, std::string_view bytes) override { WriteFileAtomic(std::string(path), bytes); }

  std::optional<TFileTime> GetFileCreation(std::string_view path) override { return time(path, &WIN32_FILE_ATTRIBUTE_DATA::ftCreationTime); }
  std::optional<TFileTime> GetFileLastAccess(std::string_view path) override { return time(path, &WIN32_FILE_ATTRIBUTE_DATA::ftLastAccessTime); }
  std::optional<TFileTime> GetFileLastWrite(std::string_view path) override { return time(path, &WIN32_FILE_ATTRIBUTE_DATA::ftLastWriteTime); }
  bool SetFileLastWrite(std::string_view path, TFileTime when) override {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so the time of a folder
    // can be set too. Only the right to write attributes is asked for, not access to the content.
    const HANDLE file = CreateFileW(ToWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME fileTime = ToFileTime(when);
    // The null pointers leave the creation and last access times as they are.
    const bool done = SetFileTime(file, nullptr, nullptr, &fileTime) != 0;
    CloseHandle(file);
    return done;
  }
  std::optional<std::uint32_t> FileGetAttr(std::string_view path) override {
    const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return attributes;  // the flags carry the Windows values
  }
  bool FileSetAttr(std::string_view path, std::uint32_t attributes) override {
    return SetFileAttributesW(ToWide(path).c_str(), attributes) != 0;
  }
  std::vector<TFolderEntry> ListFolder(std::string_view path, std::string_view pattern) override {
    std::vector<TFolderEntry> entries;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(ToWide(PathAddSeparator(path) + std::string(pattern)).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    // FindFirstFileW has already filled in the first entry, so the body runs before FindNextFileW
    // is asked for another.
    do {
      const std::string name = FromWide(data.cFileName);
      if (name == "." || name == "..") continue;
      const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. Without the
      // widening cast the shift by 32 would be undefined. Folders are listed with size 0.
      entries.push_back(TFolderEntry{name, folder, folder ? 0 : (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // The order in which entries are found depends on the file system, so they are sorted by name
    // to give callers a stable list.
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return AnsiCompareText(a.name, b.name) < 0; });
    return entries;
  }
  std::string GetCurrentFolder() override {
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    // When the buffer is too small the call returns the size it needs with the terminator,
    // otherwise the length without it. A folder of 300 characters returns 301 first, the buffer
    // grows to that, and the second call returns 300.
    if (length > buffer.size()) {
      buffer.resize(length);
      length = GetCurrentDirectoryW(length, buffer.data());
    }
    return FromWide(std::wstring_view(buffer.data(), length));
  }
  // The current folder belongs to the whole process, so a change here also moves the base against
  // which ExpandFileName resolves relative paths.
  bool SetCurrentFolder(std::string_view path) override { return SetCurrentDirectoryW(ToWide(path).c_str()) != 0; }
  std::string PathGetShortName(std::string_view path) override {
    const std::wstring wide = ToWide(path);
    // Called without a buffer, this returns the size including the terminator, and the second call
    // returns the length without it: 12 and then 11 for "C:\PROGRA~1". A path with no short name
    // to be had, such as a missing file, comes back as given.
    const DWORD length = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (length == 0) return std::string(path);
    std::wstring buffer(length, L'\0');
    const DWORD written = GetShortPathNameW(wide.c_str(), buffer.data(), length);
    return written == 0 ? std::string(path) : FromWide(std::wstring_view(buffer.data(), written));
  }
  std::string ExpandFileName(std::string_view path) override {
    const std::wstring wide = ToWide(path);
    // GetFullPathNameW works on the text and the current folder only, so the path need not exist.
    // The size is asked for first, as in PathGetShortName.
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::string(path);
    std::wstring buffer(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, buffer.data(), nullptr);
    return FromWide(std::wstring_view(buffer.data(), written));
  }
  std::optional<std::string> HostPathOf(std::string_view path) override { return ExpandFileName(path); }
  // The host is Windows: its paths are the Windows paths.
  std::optional<std::string> WindowsPathOf(const std::filesystem::path& hostPath) const override {
    return HostPathText(hostPath);
  }

 private:
  // The member pointer picks which of the three times to return, so the getters above share one
  // query and one failure path.
  static std::optional<TFileTime> time(std::string_view path, FILETIME WIN32_FILE_ATTRIBUTE_DATA::*which) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ToWide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return FromFileTime(data.*which);
  }
};

}  // namespace

std::unique_ptr<FileSystem> CreateNativeFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace qel
