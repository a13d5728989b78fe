#include "qel/templates/detail/families/array_lists.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelArrayListIntParams::Properties() {
  using C = TQelArrayListIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taArrayListClassName, true),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taArrayInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("DynArrayType", A::taDynArrayTypeName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("CollectionFlags", &C::GetCollectionFlags, &C::SetCollectionFlags),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelArrayListItrIntParams::Properties() {
  using C = TQelArrayListItrIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taArrayIteratorClassName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ListClassName", A::taArrayListClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelArrayListImpParams::Properties() {
  using C = TQelArrayListImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taArrayListClassName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ItrClassName", A::taArrayIteratorClassName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taMoveArrayProcedureName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
      AttributeProperty(A::taReleaserFunctionName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  });
  return table;
}

const TPropertyTable& TQelArrayListItrImpParams::Properties() {
  using C = TQelArrayListItrImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taArrayIteratorClassName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ListClassName", A::taArrayListClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

void RegisterArrayListsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELARRAYLISTINT", ClassOf<TQelArrayListIntParams>());
  registry.RegisterContainerParams("QELARRAYLISTITRINT", ClassOf<TQelArrayListItrIntParams>());
  registry.RegisterContainerParams("QELARRAYLISTIMP", ClassOf<TQelArrayListImpParams>(),
                                   ClassOf<TQelArrayListIntParams>());
  registry.RegisterContainerParams("QELARRAYLISTITRIMP", ClassOf<TQelArrayListItrImpParams>(),
                                   ClassOf<TQelArrayListItrIntParams>());
}

}  // namespace qel
