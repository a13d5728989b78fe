#include "qel/templates/families/container_intf.h"

namespace qel {

void RegisterContainerIntfTemplates(TQelContainerRegistry&) {}

}  // namespace qel
