// A host other than Windows has no registry of its own: machines there are Wine prefixes,
// .reg files or memory.
#include "qel/platform/native.h"
#include "qel/resources/platform.h"

namespace qel {

bool HasNativeRegistry() { return false; }

std::unique_ptr<Registry> CreateNativeRegistry() { throw EQelPlatformUnavailable(RsENoMachine); }

}  // namespace qel
