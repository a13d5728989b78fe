// The parameter classes of the SortedMaps family: sorted maps.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterSortedMapsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
