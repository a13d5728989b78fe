#include "qel/templates/detail/families/vectors.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelVectorIntParams::Properties() {
  using C = TQelVectorIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taVectorClassName, true),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taArrayInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("CollectionFlags", &C::GetCollectionFlags, &C::SetCollectionFlags),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty("DynArrayType", A::taDynArrayTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelVectorItrIntParams::Properties() {
  using C = TQelVectorItrIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taVectorIteratorClassName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ListClassName", A::taVectorClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelVectorImpParams::Properties() {
  using C = TQelVectorImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taVectorClassName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ItrClassName", A::taVectorIteratorClassName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
      AttributeProperty(A::taMoveArrayProcedureName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
      AttributeProperty(A::taReleaserFunctionName),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  });
  return table;
}

const TPropertyTable& TQelVectorItrImpParams::Properties() {
  using C = TQelVectorItrImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taVectorIteratorClassName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ListClassName", A::taVectorClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

void RegisterVectorsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELVECTORINT", ClassOf<TQelVectorIntParams>());
  registry.RegisterContainerParams("QELVECTORITRINT", ClassOf<TQelVectorItrIntParams>());
  registry.RegisterContainerParams("QELVECTORIMP", ClassOf<TQelVectorImpParams>(), ClassOf<TQelVectorIntParams>());
  registry.RegisterContainerParams("QELVECTORITRIMP", ClassOf<TQelVectorItrImpParams>(),
                                   ClassOf<TQelVectorItrIntParams>());
}

}  // namespace qel
