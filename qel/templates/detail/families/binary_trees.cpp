#include "qel/templates/detail/families/binary_trees.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

// The comparer parameter of a known type's constructor ("ACompare: TIntegerCompare").
std::string comparerDeclaration(const TQelContainerTypeInfo& type) {
  return type.GetKnownType() ? "ACompare: " + type.GetTypeAttribute(A::taCompareFunctionTypeName) : "";
}

}  // namespace

const TPropertyTable& TQelBinaryTreeTypeIntParams::Properties() {
  using C = TQelBinaryTreeTypeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("NodeTypeName", A::taBinaryTreeNodeTypeName, true),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

std::string TQelBinaryTreeIntParams::GetConstructorDeclarations() const {
  return !FConstructorDeclarations.empty() ? FConstructorDeclarations : comparerDeclaration(GetTypeInfo());
}

void TQelBinaryTreeIntParams::ResetDefault(bool Value) {
  FConstructorDeclarations.clear();
  if (!Value) FConstructorDeclarations = GetConstructorDeclarations();
}

const TPropertyTable& TQelBinaryTreeIntParams::Properties() {
  using C = TQelBinaryTreeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("NodeTypeName", A::taBinaryTreeNodeTypeName),
      AttributeProperty("SelfClassName", A::taBinaryTreeClassName, true),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taCompareFunctionTypeName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taComparerInterfaceName),
      AttributeProperty(A::taTreeInterfaceName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("TreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("ConstructorDeclarations", &C::GetConstructorDeclarations, &C::SetConstructorDeclarations),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      ComputedProperty<C>("CollectionFlags", &C::GetCollectionFlags, &C::SetCollectionFlags),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelBinaryTreeItrIntParams::Properties() {
  using C = TQelBinaryTreeItrIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("BaseItrClassName", A::taBinaryTreeBaseIteratorClassName, true),
      AttributeProperty("PreOrderItrClassName", A::taBinaryTreePreOrderIteratorClassName, true),
      AttributeProperty("InOrderItrClassName", A::taBinaryTreeInOrderIteratorClassName, true),
      AttributeProperty("PostOrderItrClassName", A::taBinaryTreePostOrderIteratorClassName, true),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("StdTreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      AttributeProperty("BinTreeItrInterfaceName", A::taBinaryTreeIteratorInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty("NodeTypeName", A::taBinaryTreeNodeTypeName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

std::string TQelBinaryTreeImpParams::GetConstructorDeclarations() const {
  return !FConstructorDeclarations.empty() ? FConstructorDeclarations : comparerDeclaration(GetTypeInfo());
}

std::string TQelBinaryTreeImpParams::GetConstructorAssignments() const {
  if (!FConstructorAssignments.empty()) return FConstructorAssignments;
  return GetTypeInfo().GetKnownType() ? "\r\n  SetCompare(ACompare);" : "";
}

void TQelBinaryTreeImpParams::ResetDefault(bool Value) {
  FamilyClassImplementationParams::ResetDefault(Value);
  FConstructorAssignments.clear();
  FConstructorDeclarations.clear();
  if (Value) return;
  FConstructorAssignments = GetConstructorAssignments();
  FConstructorDeclarations = GetConstructorDeclarations();
}

const TPropertyTable& TQelBinaryTreeImpParams::Properties() {
  using C = TQelBinaryTreeImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taBinaryTreeClassName),
      AttributeProperty("NodeTypeName", A::taBinaryTreeNodeTypeName),
      AttributeProperty("PreOrderItrClassName", A::taBinaryTreePreOrderIteratorClassName),
      AttributeProperty("InOrderItrClassName", A::taBinaryTreeInOrderIteratorClassName),
      AttributeProperty("PostOrderItrClassName", A::taBinaryTreePostOrderIteratorClassName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("TreeItrInterfaceName", A::taTreeIteratorInterfaceName),
      ComputedProperty<C>("ConstructorDeclarations", &C::GetConstructorDeclarations, &C::SetConstructorDeclarations),
      ComputedProperty<C>("ConstructorAssignments", &C::GetConstructorAssignments, &C::SetConstructorAssignments),
      AttributeProperty(A::taCompareFunctionTypeName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taReleaserFunctionName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  });
  return table;
}

const TPropertyTable& TQelBinaryTreeItrImpParams::Properties() {
  using C = TQelBinaryTreeItrImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("BaseItrClassName", A::taBinaryTreeBaseIteratorClassName),
      AttributeProperty("PreOrderItrClassName", A::taBinaryTreePreOrderIteratorClassName),
      AttributeProperty("InOrderItrClassName", A::taBinaryTreeInOrderIteratorClassName),
      AttributeProperty("PostOrderItrClassName", A::taBinaryTreePostOrderIteratorClassName),
      AttributeProperty("StdItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty("NodeTypeName", A::taBinaryTreeNodeTypeName),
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

void RegisterBinaryTreesTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELBINARYTREETYPESINT", ClassOf<TQelBinaryTreeTypeIntParams>());
  registry.RegisterContainerParams("QELBINARYTREEINT", ClassOf<TQelBinaryTreeIntParams>());
  registry.RegisterContainerParams("QELBINARYTREEITRINT", ClassOf<TQelBinaryTreeItrIntParams>());
  registry.RegisterContainerParams("QELBINARYTREEIMP", ClassOf<TQelBinaryTreeImpParams>(),
                                   ClassOf<TQelBinaryTreeIntParams>());
  registry.RegisterContainerParams("QELBINARYTREEITRIMP", ClassOf<TQelBinaryTreeItrImpParams>(),
                                   ClassOf<TQelBinaryTreeItrIntParams>());
}

}  // namespace qel
