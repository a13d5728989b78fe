// The stack family: the class declaration (QELSTACKINT) and implementation (QELSTACKIMP).
#include "qel/templates/detail/families/stacks.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

TAllTypeAttributeIDs TQelStackIntParams::AliasAttributeIDs() const { return {A::taStackClassName}; }

const TPropertyTable& TQelStackIntParams::Properties() {
  using C = TQelStackIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taStackClassName, true),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taStackInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty(A::taDynArrayTypeName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

std::string TQelStackImpParams::GetSelfClassName() const { return GetTypeInfo().GetTypeAttribute(A::taStackClassName); }

const TPropertyTable& TQelStackImpParams::Properties() {
  using C = TQelStackImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taStackClassName),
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

void RegisterStacksTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELSTACKINT", ClassOf<TQelStackIntParams>());
  registry.RegisterContainerParams("QELSTACKIMP", ClassOf<TQelStackImpParams>(), ClassOf<TQelStackIntParams>());
}

}  // namespace qel
