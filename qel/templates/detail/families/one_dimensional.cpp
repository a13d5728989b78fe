#include "qel/templates/detail/families/one_dimensional.h"

namespace qel {

const TPropertyTable& TQelTypeParams::Properties() {
  using A = TAllTypeAttributeID;
  static const TPropertyTable table = [] {
    std::vector<TPropertyInfo> properties;
    for (A id : {A::taTypeName, A::taCondition, A::taDefines, A::taUndefs, A::taAlias, A::taAliasCondition, A::taDefaultValue,
                 A::taConstKeyword, A::taOwnershipParameterName, A::taReleaserFunctionName, A::taGetterFunctionName,
                 A::taSetterProcedureName, A::taParameterName, A::taDynArrayTypeName, A::taArrayPropertyName,
                 A::taBaseContainerClassName, A::taBaseCollectionClassName, A::taContainerInterfaceName,
                 A::taContainerInterfaceGUID, A::taFlatContainerInterfaceName, A::taFlatContainerInterfaceGUID})
      properties.push_back(AttributeProperty(id, true));
    return MacroPropertyTable<TQelTypeParams>(std::move(properties));
  }();
  return table;
}

void RegisterContainer1DTemplates(TQelContainerRegistry& registry) {
  registry.RegisterContainerParams("", ClassOf<TQelTypeParams>());
}

}  // namespace qel
