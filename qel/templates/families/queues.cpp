#include "qel/templates/families/queues.h"

namespace qel {

void RegisterQueuesTemplates(TQelContainerRegistry&) {}

}  // namespace qel
