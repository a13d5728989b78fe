#include "qel/templates/detail/families/hash_sets.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelHashSetTypeIntParams::Properties() {
  using C = TQelHashSetTypeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("BucketTypeName", A::taHashSetBucketTypeName, true),
      AttributeProperty(A::taDynArrayTypeName),
  });
  return table;
}

const TPropertyTable& TQelHashSetIntParams::Properties() {
  using C = TQelHashSetIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taHashSetClassName, true),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty("BucketTypeName", A::taHashSetBucketTypeName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taHashConverterInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taArrayInterfaceName),
      AttributeProperty(A::taSetInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("CollectionFlags", &C::GetCollectionFlags, &C::SetCollectionFlags),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
  });
  return table;
}

const TPropertyTable& TQelHashSetItrIntParams::Properties() {
  using C = TQelHashSetItrIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taHashSetIteratorClassName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taHashSetClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelHashSetImpParams::Properties() {
  using C = TQelHashSetImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taHashSetClassName),
      AttributeProperty("BucketTypeName", A::taHashSetBucketTypeName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("ItrClassName", A::taHashSetIteratorClassName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taMoveArrayProcedureName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taReleaserFunctionName),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  });
  return table;
}

const TPropertyTable& TQelHashSetItrImpParams::Properties() {
  using C = TQelHashSetItrImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taHashSetIteratorClassName),
      AttributeProperty(A::taHashSetClassName),
      AttributeProperty("BucketTypeName", A::taHashSetBucketTypeName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

void RegisterHashSetsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELHASHSETTYPEINT", ClassOf<TQelHashSetTypeIntParams>());
  registry.RegisterContainerParams("QELHASHSETINT", ClassOf<TQelHashSetIntParams>());
  registry.RegisterContainerParams("QELHASHSETITRINT", ClassOf<TQelHashSetItrIntParams>());
  registry.RegisterContainerParams("QELHASHSETIMP", ClassOf<TQelHashSetImpParams>(), ClassOf<TQelHashSetIntParams>());
  registry.RegisterContainerParams("QELHASHSETITRIMP", ClassOf<TQelHashSetItrImpParams>(),
                                   ClassOf<TQelHashSetItrIntParams>());
}

}  // namespace qel
