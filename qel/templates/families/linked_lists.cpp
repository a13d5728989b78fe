#include "qel/templates/families/linked_lists.h"

namespace qel {

void RegisterLinkedListsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
