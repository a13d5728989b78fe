// The Help 2 registration services exist only on Windows: elsewhere they are absent.
#include "qel/platform/help2.h"

namespace qel {

std::unique_ptr<Help2Services> CreateNativeHelp2Services() { return std::make_unique<AbsentHelp2Services>(); }

}  // namespace qel
