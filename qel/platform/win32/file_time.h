// FILETIME (100-nanosecond ticks since 1601) to the system clock and back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qel/platform/file_system.h"

namespace qel {

// FILETIME counts from 1601 and the system clock from 1970, so the two conversions below subtract
// and add this same number.
inline constexpr std::uint64_t kFileTimeEpochOffset = 116444736000000000ULL;  // 1601 to 1970 in ticks

inline TFileTime FromFileTime(const FILETIME& time) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // A time before 1970 makes the unsigned difference wrap, and the signed cast turns it back into
  // a negative count: one tick before the epoch gives -100 ns.
  const auto sinceEpoch = std::chrono::nanoseconds(static_cast<std::int64_t>(ticks - kFileTimeEpochOffset) * 100);
  return TFileTime(std::chrono::duration_cast<TFileTime::duration>(sinceEpoch));
}

inline FILETIME ToFileTime(TFileTime time) {
  // The inverse sum: one second after 1970 is 10000000 ticks plus the offset, and any part below
  // 100 ns is dropped.
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() / 100) + kFileTimeEpochOffset;
  FILETIME out;
  out.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  out.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return out;
}

}  // namespace qel
