// The type declaration class: the handler of the leading attributes of an element type,
// registered without a macro name.
#pragma once

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"

namespace qel {

class TQelTypeParams : public WithPublishedProperties<TQelTypeParams, TQelContainerInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TQelTypeParams";
  static const TPropertyTable& Properties();
};

void RegisterContainer1DTemplates(TQelContainerRegistry& registry);

}  // namespace qel
