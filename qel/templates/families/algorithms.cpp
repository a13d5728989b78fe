#include "qel/templates/families/algorithms.h"

namespace qel {

void RegisterAlgorithmsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
