#include "qel/platform/detail/mapped_file_system.h"

#include <fstream>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/resources/platform.h"

namespace fs = std::filesystem;

namespace qel {

namespace {

TFileTime toSystemTime(fs::file_time_type time) {
  return std::chrono::time_point_cast<TFileTime::duration>(std::chrono::file_clock::to_sys(time));
}

fs::file_time_type toFileTime(TFileTime time) {
  return std::chrono::time_point_cast<fs::file_time_type::duration>(std::chrono::file_clock::from_sys(time));
}

// The entry of `folder` named like `name` without regard to case; the exact name first.
fs::path findEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  const fs::path exact = folder / HostPath(name);
  if (fs::exists(fs::symlink_status(exact, error))) return exact;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (AnsiSameText(HostPathText(entry.path().filename()), name)) return entry.path();
  return exact;  // not there: the name as given, for creating it
}

}  // namespace

MappedFileSystem::MappedFileSystem(TDriveTable drives) : drives_(std::move(drives)) {
  std::error_code error;
  const fs::path host = fs::current_path(error);
  current_ = WindowsPathOf(host).value_or(HostPathText(host));
}

std::optional<std::string> MappedFileSystem::WindowsPathOf(const fs::path& hostPath) const {
  std::optional<std::string> best;
  std::size_t bestLength = 0;
  const std::string host = HostPathText(hostPath.lexically_normal());
  for (const auto& [letter, root] : drives_) {
    const std::string rootText = HostPathText(HostPath(root).lexically_normal());
    const std::string prefix = rootText.ends_with('/') ? rootText : rootText + "/";
    if (host != rootText && !StrHasPrefix(host, prefix)) continue;
    if (best && rootText.size() <= bestLength) continue;
    const std::string rest = host.size() > prefix.size() ? host.substr(prefix.size()) : std::string();
    best = std::string(1, letter) + ":\\" + StrReplaceChar(rest, '/', '\\');
    bestLength = rootText.size();
  }
  return best;
}

std::string MappedFileSystem::ExpandFileName(std::string_view path) {
  std::string full(path);
  if (full.empty()) return current_;
  if (full[0] == '/') return HostPathText(HostPath(StrReplaceChar(full, '\\', '/')).lexically_normal());
  if (PathIsUNC(full)) return PathCanonicalize(full);
  const bool hasDrive = full.size() >= 2 && CharIsDriveLetter(static_cast<unsigned char>(full[0])) && full[1] == ':';
  if (hasDrive && (full.size() == 2 || !IsPathDelimiter(full[2]))) {
    // "C:name" is relative to the current folder when that is on the same drive.
    const std::string base = SameText(current_.substr(0, 2), full.substr(0, 2)) ? current_ : full.substr(0, 2) + "\\";
    full = PathAddSeparator(base) + full.substr(2);
  } else if (!hasDrive && IsPathDelimiter(full[0])) {
    full = current_.substr(0, 2) + full;  // rooted on the current drive
  } else if (!hasDrive) {
    if (!current_.empty() && current_[0] == '/') return ExpandFileName(current_ + "/" + full);
    full = PathAddSeparator(current_) + full;
  }
  return PathCanonicalize(full);
}

std::optional<fs::path> MappedFileSystem::resolve(std::string_view path) const {
  const std::string full = const_cast<MappedFileSystem*>(this)->ExpandFileName(path);
  if (!full.empty() && full[0] == '/') return HostPath(full);
  if (full.size() < 2 || full[1] != ':') return std::nullopt;
  const auto drive = drives_.find(AsciiUpper(full[0]));
  if (drive == drives_.end()) return std::nullopt;
  fs::path host = HostPath(drive->second);
  std::size_t start = 3;
  while (start < full.size()) {
    const std::size_t end = std::min(full.find('\\', start), full.size());
    if (end > start) host = findEntry(host, full.substr(start, end - start));
    start = end + 1;
  }
  return host;
}

std::optional<std::string> MappedFileSystem::HostPathOf(std::string_view path) {
  const auto host = resolve(path);
  if (!host) return std::nullopt;
  return HostPathText(*host);
}

bool MappedFileSystem::FileExists(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  return host && fs::is_regular_file(*host, error);
}

bool MappedFileSystem::DirectoryExists(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  return host && fs::is_directory(*host, error);
}

bool MappedFileSystem::FileDelete(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  return host && fs::is_regular_file(*host, error) && fs::remove(*host, error);
}

bool MappedFileSystem::FileMove(std::string_view from, std::string_view to, bool replace) {
  const auto source = resolve(from), target = resolve(to);
  std::error_code error;
  if (!source || !target || !fs::exists(*source, error)) return false;
  if (!replace && fs::exists(*target, error)) return false;
  fs::rename(*source, *target, error);
  return !error;
}

bool MappedFileSystem::FileCopy(std::string_view from, std::string_view to, bool replace) {
  const auto source = resolve(from), target = resolve(to);
  std::error_code error;
  if (!source || !target) return false;
  fs::copy_file(*source, *target, replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, error);
  // Some hosts' libraries refuse to copy over an existing file even when told to: the
  // target goes first then (never when it is the source itself).
  std::error_code probe;
  if (error && replace && fs::is_regular_file(*source, probe) && fs::is_regular_file(*target, probe) &&
      !fs::equivalent(*source, *target, probe) && !probe && fs::remove(*target, probe))
    fs::copy_file(*source, *target, error = {});
  return !error;
}

bool MappedFileSystem::ForceDirectories(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  if (!host) return false;
  fs::create_directories(*host, error);
  return fs::is_directory(*host, error);
}

bool MappedFileSystem::DirectoryRemove(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  return host && fs::is_directory(*host, error) && fs::remove(*host, error);
}

std::string MappedFileSystem::ReadFile(std::string_view path) {
  const auto host = resolve(path);
  if (!host) throw EFileError(Format(RsEFileNotMapped, {path}));
  return ReadFileBytes(HostPathText(*host));
}

void MappedFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
  const auto host = resolve(path);
  if (!host) throw EFileError(Format(RsEFileNotMapped, {path}));
  WriteFileAtomic(HostPathText(*host), bytes);
}

std::optional<TFileTime> MappedFileSystem::GetFileCreation(std::string_view path) {
  const auto host = resolve(path);
  return host ? HostCreationTime(*host) : std::nullopt;
}

std::optional<TFileTime> MappedFileSystem::GetFileLastAccess(std::string_view path) {
  const auto host = resolve(path);
  return host ? HostLastAccessTime(*host) : std::nullopt;
}

std::optional<TFileTime> MappedFileSystem::GetFileLastWrite(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  if (!host) return std::nullopt;
  const auto time = fs::last_write_time(*host, error);
  if (error) return std::nullopt;
  return toSystemTime(time);
}

bool MappedFileSystem::SetFileLastWrite(std::string_view path, TFileTime time) {
  const auto host = resolve(path);
  std::error_code error;
  if (!host) return false;
  fs::last_write_time(*host, toFileTime(time), error);
  return !error;
}

std::optional<std::uint32_t> MappedFileSystem::FileGetAttr(std::string_view path) {
  const auto host = resolve(path);
  std::error_code error;
  if (!host) return std::nullopt;
  const fs::file_status status = fs::status(*host, error);
  if (error || !fs::exists(status)) return std::nullopt;
  // A file nobody may write is read-only; every file counts as changed since its backup.
  std::uint32_t attributes = fs::is_directory(status) ? faDirectory : faArchive;
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) attributes |= faReadOnly;
  if (HostPathText(host->filename()).starts_with('.')) attributes |= faHidden;
  return attributes;
}

bool MappedFileSystem::FileSetAttr(std::string_view path, std::uint32_t attributes) {
  const auto host = resolve(path);
  std::error_code error;
  if (!host || !fs::exists(*host, error)) return false;
  constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write;
  fs::permissions(*host, writable, (attributes & faReadOnly) ? fs::perm_options::remove : fs::perm_options::add, error);
  return !error;
}

std::optional<std::uint32_t> MappedFileSystem::FileGetMode(std::string_view path) {
  const auto host = resolve(path);
  return host ? HostFileMode(*host) : std::nullopt;
}

bool MappedFileSystem::FileSetMode(std::string_view path, std::uint32_t mode) {
  const auto host = resolve(path);
  return host && SetHostFileMode(*host, mode);
}

std::vector<TFolderEntry> MappedFileSystem::ListFolder(std::string_view path, std::string_view pattern) {
  std::vector<TFolderEntry> entries;
  const auto host = resolve(path);
  std::error_code error;
  if (!host) return entries;
  for (const auto& entry : fs::directory_iterator(*host, error)) {
    const std::string name = HostPathText(entry.path().filename());
    if (!MatchesWildcard(name, pattern)) continue;
    std::error_code sizeError;
    const bool folder = entry.is_directory(sizeError);
    entries.push_back(TFolderEntry{name, folder, folder ? 0 : static_cast<std::uint64_t>(entry.file_size(sizeError))});
  }
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return AnsiCompareText(a.name, b.name) < 0; });
  return entries;
}

bool MappedFileSystem::SetCurrentFolder(std::string_view path) {
  const std::string full = ExpandFileName(path);
  if (!DirectoryExists(full)) return false;
  current_ = full;
  return true;
}

}  // namespace qel
