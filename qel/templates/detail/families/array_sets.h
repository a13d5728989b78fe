// The parameter classes of the ArraySets family: array sets.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelArraySetIntParams : public FamilyInterfaceParams<TQelArraySetIntParams, TQelCollectionInterfaceParams,
                                                           TAllTypeAttributeID::taArraySetClassName> {
 public:
  static constexpr const char* kClassName = "TQelArraySetIntParams";
  static const TPropertyTable& Properties();
};

class TQelArraySetImpParams
    : public FamilyClassImplementationParams<TQelArraySetImpParams, TQelCollectionImplementationParams,
                                             TAllTypeAttributeID::taArraySetClassName> {
 public:
  static constexpr const char* kClassName = "TQelArraySetImpParams";
  static constexpr const char* kConstructorParameters = "Size";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
};

void RegisterArraySetsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
