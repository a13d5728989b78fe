#include "qel/platform/wine_registry.h"

namespace qel {

// A Windows program reads a Wine prefix's files only as files; no wineserver of that
// prefix can be seen from here, nor its lock taken.
bool WineRegistry::ServerRunning(const std::string&) { return false; }

WineServerLock::WineServerLock(const std::string&) {}

WineServerLock::~WineServerLock() = default;

}  // namespace qel
