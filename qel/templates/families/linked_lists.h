// The parameter classes of the LinkedLists family: linked lists.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterLinkedListsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
