// The parameter classes of the HashSets family: hash sets.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelHashSetTypeIntParams : public FamilyInterfaceParams<TQelHashSetTypeIntParams, TQelContainerInterfaceParams,
                                                              TAllTypeAttributeID::taHashSetBucketTypeName> {
 public:
  static constexpr const char* kClassName = "TQelHashSetTypeIntParams";
  static const TPropertyTable& Properties();
};

class TQelHashSetIntParams : public FamilyInterfaceParams<TQelHashSetIntParams, TQelCollectionInterfaceParams,
                                                          TAllTypeAttributeID::taHashSetClassName> {
 public:
  static constexpr const char* kClassName = "TQelHashSetIntParams";
  static const TPropertyTable& Properties();
};

class TQelHashSetItrIntParams : public FamilyInterfaceParams<TQelHashSetItrIntParams, TQelClassInterfaceParams,
                                                             TAllTypeAttributeID::taHashSetIteratorClassName> {
 public:
  static constexpr const char* kClassName = "TQelHashSetItrIntParams";
  static const TPropertyTable& Properties();
};

class TQelHashSetImpParams
    : public FamilyClassImplementationParams<TQelHashSetImpParams, TQelCollectionImplementationParams,
                                             TAllTypeAttributeID::taHashSetClassName> {
 public:
  static constexpr const char* kClassName = "TQelHashSetImpParams";
  static constexpr const char* kConstructorParameters = "Size";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
};

class TQelHashSetItrImpParams
    : public WithPublishedProperties<TQelHashSetItrImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelHashSetItrImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

void RegisterHashSetsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
