#include "qel/templates/families/vectors.h"

namespace qel {

void RegisterVectorsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
