#include "qel/templates/detail/families/container_intf.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

std::string TQelContainerIntfAncestorParams::GetAncestorName() const {
  if (!FAncestorName.empty()) return FAncestorName;
  const std::string containerInterface = GetTypeInfo().GetTypeAttribute(A::taContainerInterfaceName);
  return !containerInterface.empty() ? containerInterface : "IQelBaseContainer";
}

std::string TQelContainerIntfFlatAncestorParams::GetAncestorName() const {
  if (IsAncestorNameStored()) return TQelContainerIntfAncestorParams::GetAncestorName();
  const std::string flatInterface = GetTypeInfo().GetTypeAttribute(A::taFlatContainerInterfaceName);
  return !flatInterface.empty() ? flatInterface : TQelContainerIntfAncestorParams::GetAncestorName();
}

const TPropertyTable& TQelIterProcedureParams::Properties() {
  using C = TQelIterProcedureParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taIterateProcedureTypeName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelApplyFunctionParams::Properties() {
  using C = TQelApplyFunctionParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taApplyFunctionTypeName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelCompareFunctionParams::Properties() {
  using C = TQelCompareFunctionParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCompareFunctionTypeName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelEqualityCompareFunctionParams::Properties() {
  using C = TQelEqualityCompareFunctionParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taEqualityCompareFunctionTypeName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelHashFunctionParams::Properties() {
  using C = TQelHashFunctionParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taHashConvertFunctionTypeName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelSortFunctionParams::Properties() {
  using C = TQelSortFunctionParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taSortProcedureTypeName, true),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelEqualityComparerParams::Properties() {
  using C = TQelEqualityComparerParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taEqualityComparerInterfaceName, true),
      AttributeProperty("GUID", A::taEqualityComparerInterfaceGUID, true),
      AttributeProperty(A::taEqualityCompareFunctionTypeName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelComparerParams::Properties() {
  using C = TQelComparerParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taComparerInterfaceName, true),
      AttributeProperty("GUID", A::taComparerInterfaceGUID, true),
      AttributeProperty(A::taCompareFunctionTypeName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelHashConverterParams::Properties() {
  using C = TQelHashConverterParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taHashConverterInterfaceName, true),
      AttributeProperty("GUID", A::taHashConverterInterfaceGUID, true),
      AttributeProperty(A::taHashConvertFunctionTypeName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelReleaseEventParams::Properties() {
  using C = TQelReleaseEventParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("EventTypeName", A::taReleaseEventTypeName, true),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

std::string TQelOwnerParams::GetAncestorName() const {
  return IsAncestorNameStored() ? TQelContainerIntfAncestorParams::GetAncestorName() : "IInterface";
}

std::string TQelOwnerParams::GetOwnerAdditional() const {
  if (!FOwnerAdditional.empty()) return FOwnerAdditional;
  if (!GetTypeInfo().GetTObjectType()) return "";
  return "\r\n  function GetOwnsObjects: Boolean;\r\n  property OwnsObjects: Boolean read GetOwnsObjects;";
}

const TPropertyTable& TQelOwnerParams::Properties() {
  using C = TQelOwnerParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taOwnershipInterfaceName, true),
      ComputedProperty<C>("AncestorName", &C::GetAncestorName, &C::SetAncestorName),
      AttributeProperty("GUID", A::taOwnershipInterfaceGUID, true),
      AttributeProperty(A::taReleaserFunctionName),
      AttributeProperty(A::taReleaseEventName, true),
      AttributeProperty(A::taReleaseEventTypeName),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      ComputedProperty<C>("OwnerAdditional", &C::GetOwnerAdditional, &C::SetOwnerAdditional),
  });
  return table;
}

std::string TQelIteratorParams::GetAncestorName() const {
  return IsAncestorNameStored() ? TQelContainerIntfAncestorParams::GetAncestorName() : "IQelAbstractIterator";
}

const TPropertyTable& TQelIteratorParams::Properties() {
  using C = TQelIteratorParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taIteratorInterfaceName, true),
      ComputedProperty<C>("AncestorName", &C::GetAncestorName, &C::SetAncestorName),
      AttributeProperty("GUID", A::taIteratorInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelTreeIteratorParams::Properties() {
  using C = TQelTreeIteratorParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taTreeIteratorInterfaceName, true),
      AttributeProperty("AncestorName", A::taIteratorInterfaceName),
      AttributeProperty("GUID", A::taTreeIteratorInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelBinaryTreeIteratorParams::Properties() {
  using C = TQelBinaryTreeIteratorParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taBinaryTreeIteratorInterfaceName, true),
      AttributeProperty("AncestorName", A::taTreeIteratorInterfaceName),
      AttributeProperty("GUID", A::taBinaryTreeIteratorInterfaceGUID, true),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelCollectionParams::Properties() {
  using C = TQelCollectionParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taCollectionInterfaceName, true),
      ComputedProperty<C>("AncestorName", &C::GetAncestorName, &C::SetAncestorName),
      AttributeProperty("GUID", A::taCollectionInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty("ItrName", A::taIteratorInterfaceName),
  });
  return table;
}

const TPropertyTable& TQelListParams::Properties() {
  using C = TQelListParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taListInterfaceName, true),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty("AncestorName", A::taCollectionInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("GUID", A::taListInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
      AttributeProperty(A::taArrayPropertyName),
  });
  return table;
}

const TPropertyTable& TQelArrayParams::Properties() {
  using C = TQelArrayParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taArrayInterfaceName, true),
      AttributeProperty("AncestorName", A::taListInterfaceName),
      AttributeProperty("GUID", A::taArrayInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
      AttributeProperty(A::taArrayPropertyName),
  });
  return table;
}

const TPropertyTable& TQelSetParams::Properties() {
  using C = TQelSetParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taSetInterfaceName, true),
      AttributeProperty(A::taSetInterfaceName),
      AttributeProperty("AncestorName", A::taCollectionInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("GUID", A::taSetInterfaceGUID, true),
  });
  return table;
}

const TPropertyTable& TQelTreeParams::Properties() {
  using C = TQelTreeParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taTreeInterfaceName, true),
      AttributeProperty("AncestorName", A::taCollectionInterfaceName),
      AttributeProperty("GUID", A::taTreeInterfaceGUID, true),
      AttributeProperty("ItrName", A::taTreeIteratorInterfaceName),
  });
  return table;
}

const TPropertyTable& TQelMapParams::Properties() {
  using C = TQelMapParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::maMapInterfaceName, true),
      AttributeProperty("AncestorName", A::maMapInterfaceAncestorName, true),
      AttributeProperty("GUID", A::maMapInterfaceGUID, true),
      AttributeProperty("ConstKeyword", A::kaKeyConstKeyword),
      AttributeProperty("TypeName", A::kaKeyTypeName),
      AttributeProperty("SetName", A::kaKeySetInterfaceName),
      AttributeProperty("CollectionName", A::vaValueCollectionInterfaceName),
      AttributeProperty(A::kaKeyConstKeyword),
      AttributeProperty(A::kaKeyTypeName),
      AttributeProperty("KeySetName", A::kaKeySetInterfaceName),
      AttributeProperty(A::vaValueConstKeyword),
      AttributeProperty(A::vaValueTypeName),
      AttributeProperty("ValueCollectionName", A::vaValueCollectionInterfaceName),
  });
  return table;
}

const TPropertyTable& TQelQueueParams::Properties() {
  using C = TQelQueueParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taQueueInterfaceName, true),
      ComputedProperty<C>("AncestorName", &C::GetAncestorName, &C::SetAncestorName),
      AttributeProperty("GUID", A::taQueueInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelSortedMapParams::Properties() {
  using C = TQelSortedMapParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::maSortedMapInterfaceName, true),
      AttributeProperty("AncestorName", A::maMapInterfaceName),
      AttributeProperty("GUID", A::maSortedMapInterfaceGUID, true),
      AttributeProperty(A::kaKeyConstKeyword),
      AttributeProperty(A::kaKeyTypeName),
  });
  return table;
}

const TPropertyTable& TQelSortedSetParams::Properties() {
  using C = TQelSortedSetParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taSortedSetInterfaceName, true),
      AttributeProperty("AncestorName", A::taSetInterfaceName),
      AttributeProperty("GUID", A::taSortedSetInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelStackParams::Properties() {
  using C = TQelStackParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("InterfaceName", A::taStackInterfaceName, true),
      ComputedProperty<C>("AncestorName", &C::GetAncestorName, &C::SetAncestorName),
      AttributeProperty("GUID", A::taStackInterfaceGUID, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

void RegisterContainerIntfTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("ITERPROCEDURE", ClassOf<TQelIterProcedureParams>());
  registry.RegisterContainerParams("APPLYFUNCTION", ClassOf<TQelApplyFunctionParams>());
  registry.RegisterContainerParams("COMPAREFUNCTION", ClassOf<TQelCompareFunctionParams>());
  registry.RegisterContainerParams("EQUALITYCOMPAREFUNCTION", ClassOf<TQelEqualityCompareFunctionParams>());
  registry.RegisterContainerParams("HASHFUNCTION", ClassOf<TQelHashFunctionParams>());
  registry.RegisterContainerParams("SORTPROC", ClassOf<TQelSortFunctionParams>());
  registry.RegisterContainerParams("EQUALITYCOMPARER", ClassOf<TQelEqualityComparerParams>());
  registry.RegisterContainerParams("COMPARER", ClassOf<TQelComparerParams>());
  registry.RegisterContainerParams("HASHCONVERTER", ClassOf<TQelHashConverterParams>());
  registry.RegisterContainerParams("RELEASEEVENT", ClassOf<TQelReleaseEventParams>());
  registry.RegisterContainerParams("OWNER", ClassOf<TQelOwnerParams>());
  registry.RegisterContainerParams("ITERATOR", ClassOf<TQelIteratorParams>());
  registry.RegisterContainerParams("TREEITERATOR", ClassOf<TQelTreeIteratorParams>());
  registry.RegisterContainerParams("BINTREEITERATOR", ClassOf<TQelBinaryTreeIteratorParams>());
  registry.RegisterContainerParams("COLLECTION", ClassOf<TQelCollectionParams>());
  registry.RegisterContainerParams("LIST", ClassOf<TQelListParams>());
  registry.RegisterContainerParams("ARRAY", ClassOf<TQelArrayParams>());
  registry.RegisterContainerParams("SET", ClassOf<TQelSetParams>());
  registry.RegisterContainerParams("TREE", ClassOf<TQelTreeParams>());
  registry.RegisterContainerParams("MAP", ClassOf<TQelMapParams>());
  registry.RegisterContainerParams("QUEUE", ClassOf<TQelQueueParams>());
  registry.RegisterContainerParams("SORTEDMAP", ClassOf<TQelSortedMapParams>());
  registry.RegisterContainerParams("SORTEDSET", ClassOf<TQelSortedSetParams>());
  registry.RegisterContainerParams("STACK", ClassOf<TQelStackParams>());
}

}  // namespace qel
