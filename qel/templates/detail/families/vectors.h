// The parameter classes of the Vectors family: vectors.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelVectorIntParams : public FamilyInterfaceParams<TQelVectorIntParams, TQelCollectionInterfaceParams,
                                                         TAllTypeAttributeID::taVectorClassName> {
 public:
  static constexpr const char* kClassName = "TQelVectorIntParams";
  static const TPropertyTable& Properties();
};

class TQelVectorItrIntParams : public FamilyInterfaceParams<TQelVectorItrIntParams, TQelContainerInterfaceParams,
                                                            TAllTypeAttributeID::taVectorIteratorClassName> {
 public:
  static constexpr const char* kClassName = "TQelVectorItrIntParams";
  static const TPropertyTable& Properties();
};

class TQelVectorImpParams
    : public FamilyClassImplementationParams<TQelVectorImpParams, TQelCollectionImplementationParams,
                                             TAllTypeAttributeID::taVectorClassName> {
 public:
  static constexpr const char* kClassName = "TQelVectorImpParams";
  static constexpr const char* kConstructorParameters = "FSize";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
};

class TQelVectorItrImpParams
    : public WithPublishedProperties<TQelVectorItrImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelVectorItrImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

void RegisterVectorsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
