#include "qel/templates/detail/families/trees.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelTreeTypeIntParams::Properties() {
  using C = TQelTreeTypeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("NodeTypeName", A::taTreeNodeClassName, true),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelTreeTypeImpParams::Properties() {
  using C = TQelTreeTypeImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("NodeTypeName", A::taTreeNodeClassName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelTreeIntParams::Properties() {
  using C = TQelTreeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("NodeTypeName", A::taTreeNodeClassName),
      AttributeProperty("SelfClassName", A::taTreeClassName, true),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taTreeInterfaceName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("TreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      ComputedProperty<C>("CollectionFlags", &C::GetCollectionFlags, &C::SetCollectionFlags),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
  });
  return table;
}

const TPropertyTable& TQelTreeItrIntParams::Properties() {
  using C = TQelTreeItrIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("BaseItrClassName", A::taTreeBaseIteratorClassName, true),
      AttributeProperty("PreOrderItrClassName", A::taTreePreOrderIteratorClassName, true),
      AttributeProperty("PostOrderItrClassName", A::taTreePostOrderIteratorClassName, true),
      AttributeProperty("NodeTypeName", A::taTreeNodeClassName),
      AttributeProperty(A::taTreeClassName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("TreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelTreeImpParams::Properties() {
  using C = TQelTreeImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taTreeClassName),
      AttributeProperty("NodeTypeName", A::taTreeNodeClassName),
      AttributeProperty("PreOrderItrClassName", A::taTreePreOrderIteratorClassName),
      AttributeProperty("PostOrderItrClassName", A::taTreePostOrderIteratorClassName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("TreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taReleaserFunctionName),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  });
  return table;
}

const TPropertyTable& TQelTreeItrImpParams::Properties() {
  using C = TQelTreeItrImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("BaseItrClassName", A::taTreeBaseIteratorClassName),
      AttributeProperty("PreOrderItrClassName", A::taTreePreOrderIteratorClassName),
      AttributeProperty("PostOrderItrClassName", A::taTreePostOrderIteratorClassName),
      AttributeProperty("NodeTypeName", A::taTreeNodeClassName),
      AttributeProperty(A::taTreeClassName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("TreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
      AttributeProperty(A::taReleaserFunctionName),
  });
  return table;
}

void RegisterTreesTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELTREETYPESINT", ClassOf<TQelTreeTypeIntParams>());
  registry.RegisterContainerParams("QELTREETYPESIMP", ClassOf<TQelTreeTypeImpParams>(),
                                   ClassOf<TQelTreeTypeIntParams>());
  registry.RegisterContainerParams("QELTREEINT", ClassOf<TQelTreeIntParams>());
  registry.RegisterContainerParams("QELTREEITRINT", ClassOf<TQelTreeItrIntParams>());
  registry.RegisterContainerParams("QELTREEIMP", ClassOf<TQelTreeImpParams>(), ClassOf<TQelTreeIntParams>());
  registry.RegisterContainerParams("QELTREEITRIMP", ClassOf<TQelTreeItrImpParams>(), ClassOf<TQelTreeItrIntParams>());
}

}  // namespace qel
