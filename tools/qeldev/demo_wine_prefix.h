// The Wine prefix the sample machine's compilers (Windows programs) run in on a host that
// is not Windows: one small prefix per copy of the sample machine, whose drive C: is the
// copy's drive_c, over a "Wine system" shared by all copies of the user.
#pragma once

#include <filesystem>
#include <string>

namespace qeldev {

// The shared Wine system: $QELDEV_WINE_SYSTEM, else wine-system in `cacheFolder` (the
// folder that holds the sample machine's copy).
std::filesystem::path DemoWineSystem(const std::filesystem::path& cacheFolder);

// COPY/wineprefix, made when it is not there yet (and the Wine system before it, once, with
// a progress line on stderr), under locks and atomically, so that parallel first uses are
// safe. Empty on Windows, where the compilers run natively, and where the host has no Wine
// (running a compiler then says that Wine is missing). Raises CommandError when Wine fails
// to make the system.
std::string DemoWinePrefix(const std::filesystem::path& copy, const std::filesystem::path& wineSystem);

}  // namespace qeldev
