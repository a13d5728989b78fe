// Whether the host's Wine runs 32-bit Windows programs, as the IDEs' compilers (dcc32.exe,
// bcc32.exe, make.exe) are: the 32-bit loader of Debian's split packages, or the 32-bit
// ntdll.dll that any other build of Wine loads first for such a program (in WoW64 too).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// The host as far as finding Wine goes: its root folder ("/", or a test's folder standing in
// for it) and the PATH value searched for "wine" (":" between folders, which are taken
// below the root).
struct WineHost {
  std::filesystem::path root = "/";
  std::string searchPath;
};

// The host this process runs on: "/" and $PATH; on Windows no PATH (no Wine to look at).
WineHost CurrentWineHost();

// The first file NAME on the host's PATH (as found there); std::nullopt when there is none.
std::optional<std::filesystem::path> FindHostProgram(const WineHost& host, std::string_view name);

// The first "wine" on the host's PATH, links followed; std::nullopt when there is none.
std::optional<std::filesystem::path> FindHostWine(const WineHost& host);

// Whether the Wine whose program is `wine` (in PREFIX/bin) runs 32-bit programs. With
// Debian's split packages (PREFIX/lib/wine/wine64 there) it does when the 32-bit loader
// PREFIX/lib/wine/wine is, which is what Debian's wine script runs; any other build does when
// its i386-windows/ntdll.dll is there (PREFIX/lib/wine, lib32/wine or lib/i386-linux-gnu/wine).
bool Wine32BitSupport(const std::filesystem::path& wine);

// The command that installs the 32-bit Wine: Debian's (the host has /etc/debian_version),
// else the generic advice for other distributions.
std::string Wine32BitInstallCommand(const WineHost& host);

}  // namespace qel
