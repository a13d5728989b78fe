// The parameter classes of the HashMaps family: hash maps: entry and bucket types, map class.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterHashMapsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
