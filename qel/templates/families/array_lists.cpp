#include "qel/templates/families/array_lists.h"

namespace qel {

void RegisterArrayListsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
