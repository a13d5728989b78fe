// The parameter classes of the ArraySets family: array sets.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterArraySetsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
