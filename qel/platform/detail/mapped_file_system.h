// The file system of a Windows machine seen from another system: drive letters map to
// host folders, names are found without regard to letter case, and a path beginning with
// "/" is a host path used as it is.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "qel/platform/file_system.h"

namespace qel {

class MappedFileSystem : public FileSystem {
 public:
  // The current folder starts as the host's, in the Windows form of the drive that holds it.
  explicit MappedFileSystem(TDriveTable drives);

  bool FileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  bool FileDelete(std::string_view path) override;
  bool FileMove(std::string_view from, std::string_view to, bool replace) override;
  bool FileCopy(std::string_view from, std::string_view to, bool replace) override;
  bool ForceDirectories(std::string_view path) override;
  bool DirectoryRemove(std::string_view path) override;
  std::string ReadFile(std::string_view path) override;
  void WriteFile(std::string_view path, std::string_view bytes) override;
  std::optional<TFileTime> GetFileCreation(std::string_view path) override;
  std::optional<TFileTime> GetFileLastAccess(std::string_view path) override;
  std::optional<TFileTime> GetFileLastWrite(std::string_view path) override;
  bool SetFileLastWrite(std::string_view path, TFileTime time) override;
  std::optional<std::uint32_t> FileGetAttr(std::string_view path) override;
  bool FileSetAttr(std::string_view path, std::uint32_t attributes) override;
  std::optional<std::uint32_t> FileGetMode(std::string_view path) override;
  bool FileSetMode(std::string_view path, std::uint32_t mode) override;
  std::vector<TFolderEntry> ListFolder(std::string_view path, std::string_view pattern) override;
  std::string GetCurrentFolder() override { return current_; }
  bool SetCurrentFolder(std::string_view path) override;
  std::string PathGetShortName(std::string_view path) override { return ExpandFileName(path); }
  std::string ExpandFileName(std::string_view path) override;
  std::optional<std::string> HostPathOf(std::string_view path) override;
  // The drive whose folder holds the host path (the deepest one).
  std::optional<std::string> WindowsPathOf(const std::filesystem::path& hostPath) const override;

  const TDriveTable& GetDrives() const { return drives_; }

 private:
  std::optional<std::filesystem::path> resolve(std::string_view path) const;

  TDriveTable drives_;
  std::string current_;
};

// The creation and last-access times of a host file (host-specific).
std::optional<TFileTime> HostCreationTime(const std::filesystem::path& path);
std::optional<TFileTime> HostLastAccessTime(const std::filesystem::path& path);
// The permission bits of a host file, and giving them (host-specific: std::nullopt and
// false where the host keeps none).
std::optional<std::uint32_t> HostFileMode(const std::filesystem::path& path);
bool SetHostFileMode(const std::filesystem::path& path, std::uint32_t mode);

}  // namespace qel
