#include "qel/templates/families/trees.h"

namespace qel {

void RegisterTreesTemplates(TQelContainerRegistry&) {}

}  // namespace qel
