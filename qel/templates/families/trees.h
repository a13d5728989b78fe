// The parameter classes of the Trees family: trees.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

// Adds all six tree macros to the registry given by the caller.
void RegisterTreesTemplates(TQelContainerRegistry& registry);

}  // namespace qel
