// The parameter classes of the Algorithms family: generic algorithms over iterators, lists and arrays.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

// Registers into the registry the caller supplies, so separate registries can each be filled by a
// call of their own.
void RegisterAlgorithmsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
