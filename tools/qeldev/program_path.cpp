#include "tools/qeldev/program_path.h"

#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace qeldev {

#ifdef _WIN32
std::filesystem::path RunningProgramPath() {
  // Grown until the name fits: GetModuleFileNameW truncates without saying how much is needed.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) return {};
    if (length < size) return std::filesystem::path(std::wstring(buffer.data(), length));
  }
  return {};
}
#else
std::filesystem::path RunningProgramPath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}
#endif

}  // namespace qeldev
