#include "qel/templates/families/sorted_maps.h"

namespace qel {

void RegisterSortedMapsTemplates(TQelContainerRegistry&) {}

}  // namespace qel
