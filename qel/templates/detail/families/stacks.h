// The stack family's parameter classes.
#pragma once

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"

namespace qel {

class TQelStackIntParams : public WithPublishedProperties<TQelStackIntParams, TQelClassInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TQelStackIntParams";
  static const TPropertyTable& Properties();
  TAllTypeAttributeIDs AliasAttributeIDs() const override;
};

class TQelStackImpParams : public WithPublishedProperties<TQelStackImpParams, TQelClassImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelStackImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
  std::string GetConstructorParameters() const override { return "FSize"; }
  std::string GetSelfClassName() const override;
};

void RegisterStacksTemplates(TQelContainerRegistry& registry);

}  // namespace qel
