#include "qel/templates/families/array_sets.h"

namespace qel {

void RegisterArraySetsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
