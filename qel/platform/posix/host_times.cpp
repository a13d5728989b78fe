#include <fcntl.h>
#include <sys/stat.h>

#include "qel/core/fileio.h"
#include "qel/platform/detail/mapped_file_system.h"

namespace qel {

namespace {

// Adds both parts before converting: 1 s and 500,000,000 ns give 1.5 s. A coarser TFileTime drops
// the remainder.
TFileTime fromTimespec(long long seconds, long long nanoseconds) {
  return TFileTime(std::chrono::duration_cast<TFileTime::duration>(std::chrono::seconds(seconds) +
                                                                   std::chrono::nanoseconds(nanoseconds)));
}

}  // namespace

// The birth time where the file system records one, else the last status change.
std::optional<TFileTime> HostCreationTime(const std::filesystem::path& path) {
  struct statx info;
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &info) != 0) return std::nullopt;
  // A successful call does not promise a birth time; the returned mask tells whether it was filled
  // in.
  if (info.stx_mask & STATX_BTIME) return fromTimespec(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
  return fromTimespec(info.stx_ctime.tv_sec, info.stx_ctime.tv_nsec);
}

std::optional<TFileTime> HostLastAccessTime(const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return fromTimespec(info.st_atim.tv_sec, info.st_atim.tv_nsec);
}

std::optional<std::uint32_t> HostFileMode(const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mode & 07777;
}

bool SetHostFileMode(const std::filesystem::path& path, std::uint32_t mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

}  // namespace qel
