#include "qel/platform/wine_registry.h"

namespace qel {

// A Windows program reads a Wine prefix's files only as files; no wineserver of that
// prefix can be seen from here, nor its lock taken, nor its programs.
bool WineRegistry::ServerRunning(const std::string&) { return false; }

std::vector<TRunningProcess> WineRegistry::ProgramsUsing(const std::string&) { return {}; }

void WineRegistry::RequireNoOtherPrograms(const std::string&) {}

WineServerLock::WineServerLock(const std::string&) {}

WineServerLock::~WineServerLock() = default;

WineServerPause::WineServerPause(const std::string& prefixDir) : prefixDir_(prefixDir) {}

WineServerPause::~WineServerPause() = default;

}  // namespace qel
