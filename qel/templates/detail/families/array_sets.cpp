#include "qel/templates/detail/families/array_sets.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelArraySetIntParams::Properties() {
  using C = TQelArraySetIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taArraySetClassName, true),
      AttributeProperty("AncestorClassName", A::taArrayListClassName),
      AttributeProperty("BaseContainerInterfaceName", A::taContainerInterfaceName),
      AttributeProperty(A::taFlatContainerInterfaceName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty(A::taEqualityComparerInterfaceName),
      AttributeProperty(A::taComparerInterfaceName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taArrayInterfaceName),
      AttributeProperty(A::taSetInterfaceName),
      ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
      ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional),
      ComputedProperty<C>("CollectionFlags", &C::GetCollectionFlags, &C::SetCollectionFlags),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelArraySetImpParams::Properties() {
  using C = TQelArraySetImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty("SelfClassName", A::taArraySetClassName),
      AttributeProperty(A::taCollectionInterfaceName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taDefaultValue),
      AttributeProperty(A::taGetterFunctionName),
      ComputedProperty<C>("MacroFooter", &C::GetMacroFooter, &C::SetMacroFooter),
  });
  return table;
}

void RegisterArraySetsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("QELARRAYSETINT", ClassOf<TQelArraySetIntParams>());
  registry.RegisterContainerParams("QELARRAYSETIMP", ClassOf<TQelArraySetImpParams>(),
                                   ClassOf<TQelArraySetIntParams>());
}

}  // namespace qel
