// The hash-map family: the entry and bucket types (QELHASHMAPTYPESINT, QELHASHMAPTYPESIMP)
// and the map class (QELHASHMAPINT, QELHASHMAPIMP).
#include "qel/templates/detail/families/hash_maps.h"

#include "qel/core/format.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

constexpr TQelMapComparison kHashComparison{"KeysEqual", "ValuesEqual", "Boolean", A::kaKeySimpleEqualityCompareFunctionName,
                                            A::vaValueSimpleEqualityCompareFunctionName, "ItemsEqual"};

// A map class that descends from the key type's container class inherits its Hash.
bool declaresHash(const TQelContainerMapInfo& map) {
  return map.GetMapAttribute(A::maMapAncestorClassName) != map.GetKeyAttribute(A::kaKeyBaseContainerClassName);
}

}  // namespace

TAllTypeAttributeIDs TQelHashMapTypeIntParams::AliasAttributeIDs() const {
  return {A::maHashMapEntryTypeName, A::maHashMapBucketTypeName};
}

const TPropertyTable& TQelHashMapTypeIntParams::Properties() {
  using C = TQelHashMapTypeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("EntryTypeName", A::maHashMapEntryTypeName, true),
      AttributeProperty("EntryArrayTypeName", A::maHashMapEntryArrayTypeName, true),
      AttributeProperty("BucketTypeName", A::maHashMapBucketTypeName, true),
      AttributeProperty(A::kaKeyTypeName),
      AttributeProperty(A::vaValueTypeName),
  });
  return table;
}

const TPropertyTable& TQelHashMapTypeImpParams::Properties() {
  using C = TQelHashMapTypeImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("EntryArrayTypeName", A::maHashMapEntryArrayTypeName),
      AttributeProperty("BucketTypeName", A::maHashMapBucketTypeName),
      AttributeProperty("KeyDefault", A::kaKeyDefaultValue),
      AttributeProperty("ValueDefault", A::vaValueDefaultValue),
  });
  return table;
}

TAllTypeAttributeIDs TQelHashMapIntParams::AliasAttributeIDs() const { return {A::maHashMapClassName}; }

std::string TQelHashMapIntParams::GetComparisonSectionAdditional() const {
  const TQelContainerMapInfo& map = GetMapInfo();
  std::string result;
  if (declaresHash(map)) {
    result = Format("  function Hash(%s%s: %s): Integer;", {map.GetKeyAttribute(A::kaKeyConstKeyword),
                                                            map.GetKeyAttribute(A::kaKeyParameterName),
                                                            map.GetKeyAttribute(A::kaKeyTypeName)});
    // Below TQelAbstractContainerBase there is a Hash of another type to hide.
    result += map.GetMapAttribute(A::maMapAncestorClassName) != "TQelAbstractContainerBase" ? " reintroduce;\r\n" : "\r\n";
  }
  return result + MapComparisonDeclarations(map, kHashComparison);
}

const TPropertyTable& TQelHashMapIntParams::Properties() {
  using C = TQelHashMapIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>(JoinedProperties({{
      AttributeProperty("BucketTypeName", A::maHashMapBucketTypeName),
      AttributeProperty("SelfClassName", A::maHashMapClassName, true),
      AttributeProperty("AncestorName", A::maMapAncestorClassName),
      AttributeProperty(A::maMapInterfaceName),
      AttributeProperty(A::kaKeySetInterfaceName),
      AttributeProperty(A::kaKeyCollectionInterfaceName),
      AttributeProperty(A::vaValueCollectionInterfaceName),
  }, MapClassDeclarationProperties<C>()}));
  return table;
}

std::string TQelHashMapImpParams::GetSelfClassName() const { return GetMapInfo().GetMapAttribute(A::maHashMapClassName); }

std::string TQelHashMapImpParams::GetMacroFooter() const {
  std::string footer = TQelMapClassImplementationParams::GetMacroFooter();
  const TQelContainerMapInfo& map = GetMapInfo();
  if (IsMacroFooterWritten() || !map.GetKnownMap()) return footer;
  const std::string className = map.GetMapAttribute(A::maHashMapClassName);
  if (declaresHash(map)) {
    const std::string parameter = map.GetKeyAttribute(A::kaKeyParameterName);
    footer += Format("\r\nfunction %s.Hash(%s%s: %s): Integer;\r\nbegin\r\n  Result := %s(%s);\r\nend;\r\n",
                     {className, map.GetKeyAttribute(A::kaKeyConstKeyword), parameter, map.GetKeyAttribute(A::kaKeyTypeName),
                      map.GetKeyAttribute(A::kaKeySimpleHashConvertFunctionName), parameter});
  }
  return footer + MapComparisonFunctions(map, className, kHashComparison);
}

const TPropertyTable& TQelHashMapImpParams::Properties() {
  using C = TQelHashMapImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>(JoinedProperties({{
      AttributeProperty("SelfClassName", A::maHashMapClassName),
      AttributeProperty("AncestorClassName", A::maMapAncestorClassName),
      AttributeProperty("BucketTypeName", A::maHashMapBucketTypeName),
      AttributeProperty(A::maMapInterfaceName),
      AttributeProperty(A::kaKeySetInterfaceName),
      AttributeProperty(A::kaKeyCollectionInterfaceName),
      AttributeProperty(A::kaKeyArraySetClassName),
      AttributeProperty("KeyItrInterfaceName", A::kaKeyIteratorInterfaceName),
      AttributeProperty(A::vaValueCollectionInterfaceName),
      AttributeProperty(A::vaValueArrayListClassName),
  }, MapOwnershipDeclarationProperties<C>(), {
      ComputedProperty<C>("OwnershipAssignments", &C::GetOwnershipAssignment, &C::SetOwnershipAssignment),
      AttributeProperty(A::kaKeyConstKeyword),
      AttributeProperty(A::kaKeyParameterName),
      AttributeProperty(A::kaKeyTypeName),
      AttributeProperty("KeyDefault", A::kaKeyDefaultValue),
      AttributeProperty(A::kaKeySimpleEqualityCompareFunctionName),
      AttributeProperty(A::kaKeySimpleHashConvertFunctionName),
      AttributeProperty("KeyBaseContainer", A::kaKeyBaseContainerClassName),
      AttributeProperty(A::vaValueConstKeyword),
      AttributeProperty(A::vaValueTypeName),
      AttributeProperty("ValueDefault", A::vaValueDefaultValue),
      AttributeProperty(A::vaValueSimpleEqualityCompareFunctionName),
      AttributeProperty(A::vaValueBaseContainerClassName),
      ComputedProperty<C>("CreateKeySet", &C::GetCreateKeySet, &C::SetCreateKeySet),
      ComputedProperty<C>("CreateKeyCollection", &C::GetCreateKeyCollection, &C::SetCreateKeyCollection),
      ComputedProperty<C>("CreateValueCollection", &C::GetCreateValueCollection, &C::SetCreateValueCollection),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  }}));
  return table;
}

void RegisterHashMapsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELHASHMAPTYPESINT", ClassOf<TQelHashMapTypeIntParams>());
  registry.RegisterContainerParams("QELHASHMAPTYPESIMP", ClassOf<TQelHashMapTypeImpParams>(), ClassOf<TQelHashMapTypeIntParams>());
  registry.RegisterContainerParams("QELHASHMAPINT", ClassOf<TQelHashMapIntParams>());
  registry.RegisterContainerParams("QELHASHMAPIMP", ClassOf<TQelHashMapImpParams>(), ClassOf<TQelHashMapIntParams>());
}

}  // namespace qel
