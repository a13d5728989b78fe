#include "qel/templates/families/hash_maps.h"

namespace qel {

void RegisterHashMapsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
