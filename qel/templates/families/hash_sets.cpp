#include "qel/templates/families/hash_sets.h"

namespace qel {

void RegisterHashSetsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
