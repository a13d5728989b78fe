// The parameter classes of the BinaryTrees family: binary trees: node type, tree class, iterator classes.
#pragma once

#include "qel/templates/container_registry.h"

namespace qel {

void RegisterBinaryTreesTemplates(TQelContainerRegistry& registry);

}  // namespace qel
