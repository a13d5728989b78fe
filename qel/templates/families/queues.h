// The parameter classes of the Queues family: queues.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterQueuesTemplates(TQelContainerRegistry& registry);

}  // namespace qel
