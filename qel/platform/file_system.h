// The file-system seam on Windows paths. Both "\" and "/" separate folders; names are
// found without regard to letter case, as on Windows. Backends: the Win32 file API, and on
// other systems a table that maps drive letters to host folders (a Wine prefix's
// "dosdevices", or given), in which a path beginning with "/" is a host path used as it is.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/textfile.h"

namespace qel {

using TFileTime = std::chrono::system_clock::time_point;

// File attributes with their Windows values.
enum : std::uint32_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSystem = 0x04,
  faDirectory = 0x10,
  faArchive = 0x20,
  faNormal = 0x80,
};

struct TFolderEntry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool FileExists(std::string_view path) = 0;       // a file, not a folder
  virtual bool DirectoryExists(std::string_view path) = 0;
  virtual bool FileDelete(std::string_view path) = 0;
  // Renames or moves a file; with `replace` an existing target is replaced.
  virtual bool FileMove(std::string_view from, std::string_view to, bool replace) = 0;
  virtual bool FileCopy(std::string_view from, std::string_view to, bool replace) = 0;
  // Creates the folder and its missing parents; true when it exists afterwards.
  virtual bool ForceDirectories(std::string_view path) = 0;
  virtual bool DirectoryRemove(std::string_view path) = 0;  // an empty folder

  // Raise EFileError when the file cannot be read or written. Writing goes through a
  // temporary file that replaces the original only once complete.
  virtual std::string ReadFile(std::string_view path) = 0;
  virtual void WriteFile(std::string_view path, std::string_view bytes) = 0;

  virtual std::optional<TFileTime> GetFileCreation(std::string_view path) = 0;
  virtual std::optional<TFileTime> GetFileLastAccess(std::string_view path) = 0;
  virtual std::optional<TFileTime> GetFileLastWrite(std::string_view path) = 0;
  virtual bool SetFileLastWrite(std::string_view path, TFileTime time) = 0;
  // The attribute flags above; std::nullopt when the path does not exist.
  virtual std::optional<std::uint32_t> FileGetAttr(std::string_view path) = 0;
  virtual bool FileSetAttr(std::string_view path, std::uint32_t attributes) = 0;
  // A file's permission bits (07777) where the system keeps them; std::nullopt where it
  // keeps none (Windows), or the path does not exist.
  virtual std::optional<std::uint32_t> FileGetMode(std::string_view path) {
    (void)path;
    return std::nullopt;
  }
  // Gives a file those bits; false where the system keeps none, or they cannot be given.
  virtual bool FileSetMode(std::string_view path, std::uint32_t mode) {
    (void)path;
    (void)mode;
    return false;
  }

  // The entries of a folder whose names match a wildcard ("*", "?"; case ignored).
  virtual std::vector<TFolderEntry> ListFolder(std::string_view path, std::string_view pattern = "*") = 0;

  // The current folder, which relative paths start from.
  virtual std::string GetCurrentFolder() = 0;
  virtual bool SetCurrentFolder(std::string_view path) = 0;
  // The 8.3 form of an existing path where the system has one, else the path in full.
  virtual std::string PathGetShortName(std::string_view path) = 0;
  // The absolute form of a path (relative to the current folder), without "." and "..".
  virtual std::string ExpandFileName(std::string_view path) = 0;
  // The host path a Windows path stands for, for the few places that hand paths to the
  // host (running a program); std::nullopt when it is on no known drive.
  virtual std::optional<std::string> HostPathOf(std::string_view path) = 0;
  // The other way: the Windows path that stands for a host path (naming a running program);
  // std::nullopt where no drive holds it, and on a file system without a host side.
  virtual std::optional<std::string> WindowsPathOf(const std::filesystem::path& hostPath) const {
    (void)hostPath;
    return std::nullopt;
  }

  // ---- built on the operations above ----

  TTextLines LoadTextFile(std::string_view path);
  void SaveTextFile(std::string_view path, const TTextLines& lines);
  // The name a backup of the file gets: the extension prefixed with "~" ("Pkg.cfg" becomes
  // "Pkg.~cfg"), as the IDEs name their backups.
  static std::string GetBackupFileName(std::string_view fileName);
  // Copies (or with `move`, moves) the file to its backup name, replacing an older backup.
  bool FileBackup(std::string_view fileName, bool move = false);
};

// Whether a name matches a Windows wildcard pattern, without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The drive table of a mapped file system: drive letter (upper case) to host folder.
using TDriveTable = std::map<char, std::string>;
// The drives of a Wine prefix, from its "dosdevices" folder.
TDriveTable ReadWineDrives(const std::string& prefixDir);

}  // namespace qel
