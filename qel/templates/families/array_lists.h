// The parameter classes of the ArrayLists family: array lists and their iterators.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

// Takes the registry by reference, so the caller's own registry is the one filled.
void RegisterArrayListsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
