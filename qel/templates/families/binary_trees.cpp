#include "qel/templates/families/binary_trees.h"

namespace qel {

void RegisterBinaryTreesTemplates(TQelContainerRegistry&) {}

}  // namespace qel
