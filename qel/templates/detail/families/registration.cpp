// Every family's registrations, in the order the families register: the type declaration
// class first (its attributes only), then the families in alphabetical order.
#include "qel/templates/detail/families/algorithms.h"
#include "qel/templates/detail/families/array_lists.h"
#include "qel/templates/detail/families/array_sets.h"
#include "qel/templates/detail/families/binary_trees.h"
#include "qel/templates/detail/families/container_intf.h"
#include "qel/templates/detail/families/hash_maps.h"
#include "qel/templates/detail/families/hash_sets.h"
#include "qel/templates/detail/families/linked_lists.h"
#include "qel/templates/detail/families/one_dimensional.h"
#include "qel/templates/detail/families/queues.h"
#include "qel/templates/detail/families/sorted_maps.h"
#include "qel/templates/detail/families/stacks.h"
#include "qel/templates/detail/families/trees.h"
#include "qel/templates/detail/families/vectors.h"

namespace qel {

void RegisterContainerFamilies(TQelContainerRegistry& registry) {
  RegisterContainer1DTemplates(registry);
  RegisterAlgorithmsTemplates(registry);
  RegisterArrayListsTemplates(registry);
  RegisterArraySetsTemplates(registry);
  RegisterBinaryTreesTemplates(registry);
  RegisterContainerIntfTemplates(registry);
  RegisterHashMapsTemplates(registry);
  RegisterHashSetsTemplates(registry);
  RegisterLinkedListsTemplates(registry);
  RegisterQueuesTemplates(registry);
  RegisterSortedMapsTemplates(registry);
  RegisterStacksTemplates(registry);
  RegisterTreesTemplates(registry);
  RegisterVectorsTemplates(registry);
}

}  // namespace qel
