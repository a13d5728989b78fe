#include "qel/templates/detail/families/linked_lists.h"

#include "qel/core/format.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelLinkedListTypeIntParams::Properties() {
  using C = TQelLinkedListTypeIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("ItemClassName", A::taLinkedListItemClassName, true),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelLinkedListIntParams::Properties() {
  using C = TQelLinkedListIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("ItemClassName", A::taLinkedListItemClassName),
      AttributeProperty("SelfClassName", A::taLinkedListClassName, true),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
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

const TPropertyTable& TQelLinkedListItrIntParams::Properties() {
  using C = TQelLinkedListItrIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taLinkedListIteratorClassName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ListClassName", A::taLinkedListClassName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty("ItemClassName", A::taLinkedListItemClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelLinkedListImpParams::Properties() {
  using C = TQelLinkedListImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taLinkedListClassName),
      AttributeProperty("ItemClassName", A::taLinkedListItemClassName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ItrClassName", A::taLinkedListIteratorClassName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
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

std::string TQelLinkedListItrImpParams::GetReleaserCall() const {
  if (!FReleaserCall.empty()) return FReleaserCall;
  const TQelContainerTypeInfo& type = GetTypeInfo();
  if (!type.GetKnownType()) return "";
  if (type.GetTObjectType()) return "(FownList as IQelObjectOwner).FreeObject(FCursor.Value);";
  return Format("FCursor.Value := %s;", {type.GetTypeAttribute(A::taDefaultValue)});
}

void TQelLinkedListItrImpParams::ResetDefault(bool Value) {
  FReleaserCall.clear();
  if (!Value) FReleaserCall = GetReleaserCall();
}

const TPropertyTable& TQelLinkedListItrImpParams::Properties() {
  using C = TQelLinkedListItrImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taLinkedListIteratorClassName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty("ListClassName", A::taLinkedListClassName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty("ItemClassName", A::taLinkedListItemClassName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
      ComputedProperty<C>("ReleaserCall", &C::GetReleaserCall, &C::SetReleaserCall),
  });
  return table;
}

void RegisterLinkedListsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELLINKEDLISTTYPESINT", ClassOf<TQelLinkedListTypeIntParams>());
  registry.RegisterContainerParams("QELLINKEDLISTINT", ClassOf<TQelLinkedListIntParams>());
  registry.RegisterContainerParams("QELLINKEDLISTITRINT", ClassOf<TQelLinkedListItrIntParams>());
  registry.RegisterContainerParams("QELLINKEDLISTIMP", ClassOf<TQelLinkedListImpParams>(),
                                   ClassOf<TQelLinkedListIntParams>());
  registry.RegisterContainerParams("QELLINKEDLISTITRIMP", ClassOf<TQelLinkedListItrImpParams>(),
                                   ClassOf<TQelLinkedListItrIntParams>());
}

}  // namespace qel
