#include "qel/templates/detail/families/queues.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelQueueIntParams::Properties() {
  using C = TQelQueueIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taQueueClassName, true),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taQueueInterfaceName),
      ComputedProperty<C>("AncestorClassName", &C::GetAncestorClassName, &C::SetAncestorClassName),
      AttributeProperty(A::taDynArrayTypeName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelQueueImpParams::Properties() {
  using C = TQelQueueImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taQueueClassName),
      ComputedProperty<C>("OwnershipDeclaration", &C::GetOwnershipDeclaration),
      AttributeProperty(A::taOwnershipParameterName),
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

void RegisterQueuesTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELQUEUEINT", ClassOf<TQelQueueIntParams>());
  registry.RegisterContainerParams("QELQUEUEIMP", ClassOf<TQelQueueImpParams>(), ClassOf<TQelQueueIntParams>());
}

}  // namespace qel
