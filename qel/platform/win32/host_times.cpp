#include <windows.h>

#include "qel/platform/detail/mapped_file_system.h"
#include "qel/platform/win32/file_time.h"

namespace qel {

namespace {

std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributeData(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return data;
}

}  // namespace

std::optional<TFileTime> HostCreationTime(const std::filesystem::path& path) {
  const auto data = attributeData(path);
  if (!data) return std::nullopt;
  return FromFileTime(data->ftCreationTime);
}

std::optional<TFileTime> HostLastAccessTime(const std::filesystem::path& path) {
  const auto data = attributeData(path);
  if (!data) return std::nullopt;
  return FromFileTime(data->ftLastAccessTime);
}

// Windows keeps no permission bits: its read-only attribute is FileGetAttr's.
std::optional<std::uint32_t> HostFileMode(const std::filesystem::path& path) {
  (void)path;
  return std::nullopt;
}

bool SetHostFileMode(const std::filesystem::path& path, std::uint32_t mode) {
  (void)path;
  (void)mode;
  return false;
}

}  // namespace qel
