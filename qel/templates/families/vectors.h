// The parameter classes of the Vectors family: vectors.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterVectorsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
