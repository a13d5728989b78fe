// The parameter classes of the ArrayLists family: array lists and their iterators.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelArrayListIntParams : public FamilyInterfaceParams<TQelArrayListIntParams, TQelCollectionInterfaceParams,
                                                            TAllTypeAttributeID::taArrayListClassName> {
 public:
  static constexpr const char* kClassName = "TQelArrayListIntParams";
  static const TPropertyTable& Properties();
};

class TQelArrayListItrIntParams : public FamilyInterfaceParams<TQelArrayListItrIntParams, TQelContainerInterfaceParams,
                                                               TAllTypeAttributeID::taArrayIteratorClassName> {
 public:
  static constexpr const char* kClassName = "TQelArrayListItrIntParams";
  static const TPropertyTable& Properties();
};

class TQelArrayListImpParams
    : public FamilyClassImplementationParams<TQelArrayListImpParams, TQelCollectionImplementationParams,
                                             TAllTypeAttributeID::taArrayListClassName> {
 public:
  static constexpr const char* kClassName = "TQelArrayListImpParams";
  static constexpr const char* kConstructorParameters = "FSize";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
};

class TQelArrayListItrImpParams
    : public WithPublishedProperties<TQelArrayListItrImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelArrayListItrImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

void RegisterArrayListsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
