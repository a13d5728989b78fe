#include "qel/templates/detail/families/algorithms.h"

#include "qel/core/errors.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

}  // namespace

const TPropertyTable& TQelMoveArrayIntParams::Properties() {
  using C = TQelMoveArrayIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      ComputedProperty<C>("Overload", &C::GetOverload, &C::SetOverload),
      AttributeProperty(A::taMoveArrayProcedureName, true),
      AttributeProperty(A::taDynArrayTypeName),
  });
  return table;
}

const TPropertyTable& TQelIterateIntParams::Properties() {
  using C = TQelIterateIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      ComputedProperty<C>("Overload", &C::GetOverload, &C::SetOverload),
      AttributeProperty(A::taIterateProcedureName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taIterateProcedureTypeName),
  });
  return table;
}

const TPropertyTable& TQelApplyIntParams::Properties() {
  using C = TQelApplyIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      ComputedProperty<C>("Overload", &C::GetOverload, &C::SetOverload),
      AttributeProperty(A::taApplyProcedureName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taApplyFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelSimpleCompareIntParams::Properties() {
  using C = TQelSimpleCompareIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taSimpleCompareFunctionName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelSimpleEqualityCompareIntParams::Properties() {
  using C = TQelSimpleEqualityCompareIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taSimpleEqualityCompareFunctionName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelSimpleHashConvertIntParams::Properties() {
  using C = TQelSimpleHashConvertIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taSimpleHashConvertFunctionName, true),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelFindIntParams::Properties() {
  using C = TQelFindIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taFindFunctionName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelFindEqIntParams::Properties() {
  using C = TQelFindEqIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taFindFunctionName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taEqualityCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelCountObjectIntParams::Properties() {
  using C = TQelCountObjectIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCountObjectFunctionName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelCountObjectEqIntParams::Properties() {
  using C = TQelCountObjectEqIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCountObjectFunctionName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taEqualityCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelCopyIntParams::Properties() {
  using C = TQelCopyIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCopyProcedureName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
  });
  return table;
}

const TPropertyTable& TQelGenerateIntParams::Properties() {
  using C = TQelGenerateIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taGenerateProcedureName, true),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelFillIntParams::Properties() {
  using C = TQelFillIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taFillProcedureName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelReverseIntParams::Properties() {
  using C = TQelReverseIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taReverseProcedureName, true),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
  });
  return table;
}

const TPropertyTable& TQelSortIntParams::Properties() {
  using C = TQelSortIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taSortProcedureName, true),
      AttributeProperty(A::taListInterfaceName),
      ComputedProperty<C>("Left", &C::GetLeft, &C::SetLeft),
      ComputedProperty<C>("Right", &C::GetRight, &C::SetRight),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelQuickSortIntParams::Properties() {
  using C = TQelQuickSortIntParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taQuickSortProcedureName, true),
      AttributeProperty(A::taListInterfaceName),
      ComputedProperty<C>("Left", &C::GetLeft, &C::SetLeft),
      ComputedProperty<C>("Right", &C::GetRight, &C::SetRight),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelMoveArrayImpParams::Properties() {
  using C = TQelMoveArrayImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taMoveArrayProcedureName),
      AttributeProperty(A::taDynArrayTypeName),
      AttributeProperty(A::taDefaultValue),
  });
  return table;
}

const TPropertyTable& TQelIterateImpParams::Properties() {
  using C = TQelIterateImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taIterateProcedureName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taIterateProcedureTypeName),
  });
  return table;
}

const TPropertyTable& TQelApplyImpParams::Properties() {
  using C = TQelApplyImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taApplyProcedureName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taApplyFunctionTypeName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelFindImpParams::Properties() {
  using C = TQelFindImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taFindFunctionName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelFindEqImpParams::Properties() {
  using C = TQelFindEqImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taFindFunctionName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taEqualityCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelCountObjectImpParams::Properties() {
  using C = TQelCountObjectImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCountObjectFunctionName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelCountObjectEqImpParams::Properties() {
  using C = TQelCountObjectEqImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCountObjectFunctionName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taEqualityCompareFunctionTypeName),
  });
  return table;
}

const TPropertyTable& TQelCopyImpParams::Properties() {
  using C = TQelCopyImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taCopyProcedureName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelGenerateImpParams::Properties() {
  using C = TQelGenerateImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taGenerateProcedureName),
      AttributeProperty(A::taListInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
  });
  return table;
}

const TPropertyTable& TQelFillImpParams::Properties() {
  using C = TQelFillImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taFillProcedureName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taConstKeyword),
      AttributeProperty(A::taParameterName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

const TPropertyTable& TQelReverseImpParams::Properties() {
  using C = TQelReverseImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taReverseProcedureName),
      AttributeProperty("ItrInterfaceName", A::taIteratorInterfaceName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

TQelQuickSortIntParams& TQelQuickSortImpParams::quickSortInterface() const {
  if (auto* params = dynamic_cast<TQelQuickSortIntParams*>(&GetInterfaceParams())) return *params;
  throw EInvalidCast("Invalid class typecast");
}

const TPropertyTable& TQelQuickSortImpParams::Properties() {
  using C = TQelQuickSortImpParams;
  static const TPropertyTable table = MacroPropertyTable<C>({
      AttributeProperty(A::taQuickSortProcedureName),
      AttributeProperty(A::taListInterfaceName),
      ComputedProperty<C>("Left", &C::GetLeft, &C::SetLeft),
      ComputedProperty<C>("Right", &C::GetRight, &C::SetRight),
      AttributeProperty(A::taCompareFunctionTypeName),
      AttributeProperty(A::taTypeName),
      AttributeProperty(A::taGetterFunctionName),
      AttributeProperty(A::taSetterProcedureName),
  });
  return table;
}

void RegisterAlgorithmsTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("MOVEARRAYINT", ClassOf<TQelMoveArrayIntParams>());
  registry.RegisterContainerParams("ITERATEINT", ClassOf<TQelIterateIntParams>());
  registry.RegisterContainerParams("APPLYINT", ClassOf<TQelApplyIntParams>());
  registry.RegisterContainerParams("SIMPLECOMPAREINT", ClassOf<TQelSimpleCompareIntParams>());
  registry.RegisterContainerParams("SIMPLEEQUALITYCOMPAREINT", ClassOf<TQelSimpleEqualityCompareIntParams>());
  registry.RegisterContainerParams("SIMPLEHASHCONVERTINT", ClassOf<TQelSimpleHashConvertIntParams>());
  registry.RegisterContainerParams("FINDINT", ClassOf<TQelFindIntParams>());
  registry.RegisterContainerParams("FINDEQINT", ClassOf<TQelFindEqIntParams>());
  registry.RegisterContainerParams("COUNTOBJECTINT", ClassOf<TQelCountObjectIntParams>());
  registry.RegisterContainerParams("COUNTOBJECTEQINT", ClassOf<TQelCountObjectEqIntParams>());
  registry.RegisterContainerParams("COPYINT", ClassOf<TQelCopyIntParams>());
  registry.RegisterContainerParams("GENERATEINT", ClassOf<TQelGenerateIntParams>());
  registry.RegisterContainerParams("FILLINT", ClassOf<TQelFillIntParams>());
  registry.RegisterContainerParams("REVERSEINT", ClassOf<TQelReverseIntParams>());
  registry.RegisterContainerParams("SORTINT", ClassOf<TQelSortIntParams>());
  registry.RegisterContainerParams("QUICKSORTINT", ClassOf<TQelQuickSortIntParams>());
  registry.RegisterContainerParams("MOVEARRAYIMP", ClassOf<TQelMoveArrayImpParams>(),
                                   ClassOf<TQelMoveArrayIntParams>());
  registry.RegisterContainerParams("ITERATEIMP", ClassOf<TQelIterateImpParams>(), ClassOf<TQelIterateIntParams>());
  registry.RegisterContainerParams("APPLYIMP", ClassOf<TQelApplyImpParams>(), ClassOf<TQelApplyIntParams>());
  registry.RegisterContainerParams("FINDIMP", ClassOf<TQelFindImpParams>(), ClassOf<TQelFindIntParams>());
  registry.RegisterContainerParams("FINDEQIMP", ClassOf<TQelFindEqImpParams>(), ClassOf<TQelFindEqIntParams>());
  registry.RegisterContainerParams("COUNTOBJECTIMP", ClassOf<TQelCountObjectImpParams>(),
                                   ClassOf<TQelCountObjectIntParams>());
  registry.RegisterContainerParams("COUNTOBJECTEQIMP", ClassOf<TQelCountObjectEqImpParams>(),
                                   ClassOf<TQelCountObjectEqIntParams>());
  registry.RegisterContainerParams("COPYIMP", ClassOf<TQelCopyImpParams>(), ClassOf<TQelCopyIntParams>());
  registry.RegisterContainerParams("GENERATEIMP", ClassOf<TQelGenerateImpParams>(), ClassOf<TQelGenerateIntParams>());
  registry.RegisterContainerParams("FILLIMP", ClassOf<TQelFillImpParams>(), ClassOf<TQelFillIntParams>());
  registry.RegisterContainerParams("REVERSEIMP", ClassOf<TQelReverseImpParams>(), ClassOf<TQelReverseIntParams>());
  registry.RegisterContainerParams("QUICKSORTIMP", ClassOf<TQelQuickSortImpParams>(),
                                   ClassOf<TQelQuickSortIntParams>());
}

}  // namespace qel
