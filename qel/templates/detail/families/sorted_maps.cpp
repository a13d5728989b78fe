// The sorted-map family: the entry types (QELSORTEDMAPTYPESINT) and the map class
// (QELSORTEDMAPINT, QELSORTEDMAPIMP).
#include "qel/templates/detail/families/sorted_maps.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

constexpr TQelMapComparison kSortedComparison{"KeysCompare", "ValuesCompare", "Integer", A::kaKeySimpleCompareFunctionName,
                                              A::vaValueSimpleCompareFunctionName, "ItemsCompare"};

}  // namespace

TAllTypeAttributeIDs TQelSortedMapTypeIntParams::AliasAttributeIDs() const { return {A::maSortedMapEntryTypeName}; }

const TPropertyTable& TQelSortedMapTypeIntParams::Properties() {
  using C = TQelSortedMapTypeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("EntryTypeName", A::maSortedMapEntryTypeName, true),
      AttributeProperty("EntryArrayTypeName", A::maSortedMapEntryArrayTypeName, true),
      AttributeProperty(A::kaKeyTypeName),
      AttributeProperty(A::vaValueTypeName),
  });
  return table;
}

TAllTypeAttributeIDs TQelSortedMapIntParams::AliasAttributeIDs() const { return {A::maSortedMapClassName}; }

std::string TQelSortedMapIntParams::GetComparisonSectionAdditional() const {
  return MapComparisonDeclarations(GetMapInfo(), kSortedComparison);
}

const TPropertyTable& TQelSortedMapIntParams::Properties() {
  using C = TQelSortedMapIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>(JoinedProperties({{
      AttributeProperty("EntryTypeName", A::maSortedMapEntryTypeName),
      AttributeProperty("EntryArrayTypeName", A::maSortedMapEntryArrayTypeName),
      AttributeProperty("SelfClassName", A::maSortedMapClassName, true),
      AttributeProperty("AncestorName", A::maMapAncestorClassName),
      AttributeProperty("StdMapInterfaceName", A::maMapInterfaceName),
      AttributeProperty(A::maSortedMapInterfaceName),
      AttributeProperty(A::kaKeySetInterfaceName),
      AttributeProperty(A::vaValueCollectionInterfaceName),
  }, MapClassDeclarationProperties<C>()}));
  return table;
}

std::string TQelSortedMapImpParams::GetSelfClassName() const { return GetMapInfo().GetMapAttribute(A::maSortedMapClassName); }

std::string TQelSortedMapImpParams::GetMacroFooter() const {
  const std::string footer = TQelMapClassImplementationParams::GetMacroFooter();
  const TQelContainerMapInfo& map = GetMapInfo();
  if (IsMacroFooterWritten() || !map.GetKnownMap()) return footer;
  return footer + MapComparisonFunctions(map, map.GetMapAttribute(A::maSortedMapClassName), kSortedComparison);
}

const TPropertyTable& TQelSortedMapImpParams::Properties() {
  using C = TQelSortedMapImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>(JoinedProperties({{
      AttributeProperty("EntryTypeName", A::maSortedMapEntryTypeName),
      AttributeProperty("EntryArrayTypeName", A::maSortedMapEntryArrayTypeName),
      AttributeProperty("SelfClassName", A::maSortedMapClassName),
      AttributeProperty("AncestorClassName", A::maMapAncestorClassName),
      AttributeProperty("StdMapInterfaceName", A::maMapInterfaceName),
      AttributeProperty(A::maSortedMapInterfaceName),
      AttributeProperty(A::kaKeySetInterfaceName),
      AttributeProperty("KeyItrInterfaceName", A::kaKeyIteratorInterfaceName),
      AttributeProperty(A::vaValueCollectionInterfaceName),
  }, MapOwnershipDeclarationProperties<C>(), {
      ComputedProperty<C>("OwnershipAssignments", &C::GetOwnershipAssignment, &C::SetOwnershipAssignment),
      AttributeProperty(A::kaKeyConstKeyword),
      AttributeProperty(A::kaKeyTypeName),
      AttributeProperty("KeyDefault", A::kaKeyDefaultValue),
      AttributeProperty(A::kaKeySimpleCompareFunctionName),
      AttributeProperty("KeyBaseContainer", A::kaKeyBaseContainerClassName),
      AttributeProperty(A::vaValueConstKeyword),
      AttributeProperty(A::vaValueTypeName),
      AttributeProperty("ValueDefault", A::vaValueDefaultValue),
      AttributeProperty(A::vaValueSimpleCompareFunctionName),
      AttributeProperty(A::vaValueBaseContainerClassName),
      ComputedProperty<C>("CreateKeySet", &C::GetCreateKeySet, &C::SetCreateKeySet),
      ComputedProperty<C>("CreateValueCollection", &C::GetCreateValueCollection, &C::SetCreateValueCollection),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  }}));
  return table;
}

void RegisterSortedMapsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELSORTEDMAPTYPESINT", ClassOf<TQelSortedMapTypeIntParams>());
  registry.RegisterContainerParams("QELSORTEDMAPINT", ClassOf<TQelSortedMapIntParams>());
  registry.RegisterContainerParams("QELSORTEDMAPIMP", ClassOf<TQelSortedMapImpParams>(), ClassOf<TQelSortedMapIntParams>());
}

}  // namespace qel
