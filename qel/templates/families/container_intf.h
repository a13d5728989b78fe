// The parameter classes of the ContainerIntf family: the interface, procedure and function type declarations shared by all families.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterContainerIntfTemplates(TQelContainerRegistry& registry);

}  // namespace qel
