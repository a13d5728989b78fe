#include "qel/platform/wine_loader.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

namespace {

bool isFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A folder of the PATH value, taken below the host's root.
fs::path underRoot(const fs::path& root, const std::string& folder) { return root / fs::path(folder).relative_path(); }

}  // namespace

// A Windows program has no host Wine of its own to look at: its PATH is Windows' own.
WineHost CurrentWineHost() {
#ifdef _WIN32
  return WineHost{"/", ""};
#else
  const char* path = std::getenv("PATH");
  return WineHost{"/", path ? path : ""};
#endif
}

std::optional<fs::path> FindHostProgram(const WineHost& host, std::string_view name) {
  std::size_t begin = 0;
  while (begin <= host.searchPath.size()) {
    const std::size_t end = std::min(host.searchPath.find(':', begin), host.searchPath.size());
    const std::string folder = host.searchPath.substr(begin, end - begin);
    begin = end + 1;
    if (folder.empty()) continue;
    const fs::path candidate = underRoot(host.root, folder) / name;
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> FindHostWine(const WineHost& host) {
  const std::optional<fs::path> candidate = FindHostProgram(host, "wine");
  if (!candidate) return std::nullopt;
  std::error_code error;
  const fs::path resolved = fs::canonical(*candidate, error);
  return error ? *candidate : resolved;
}

bool Wine32BitSupport(const fs::path& wine) {
  const fs::path prefix = wine.parent_path().parent_path();
  const fs::path debianLoaders = prefix / "lib" / "wine";
  if (isFile(debianLoaders / "wine64")) return isFile(debianLoaders / "wine");
  for (const char* libFolder : {"lib/wine", "lib32/wine", "lib/i386-linux-gnu/wine"})
    if (isFile(prefix / libFolder / "i386-windows" / "ntdll.dll")) return true;
  return false;
}

std::string Wine32BitInstallCommand(const WineHost& host) {
  if (isFile(host.root / "etc" / "debian_version"))
    return "dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386";
  return "install the distribution's 32-bit Wine (its wine32 or i686 package, or a Wine built with WoW64 support)";
}

}  // namespace qel
