// The parameter classes of the HashSets family: hash sets.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterHashSetsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
