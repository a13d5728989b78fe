// The parameter classes of the Trees family: trees.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelTreeTypeIntParams : public FamilyInterfaceParams<TQelTreeTypeIntParams, TQelContainerInterfaceParams,
                                                           TAllTypeAttributeID::taTreeNodeClassName> {
 public:
  static constexpr const char* kClassName = "TQelTreeTypeIntParams";
  static const TPropertyTable& Properties();
};

class TQelTreeTypeImpParams : public WithPublishedProperties<TQelTreeTypeImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelTreeTypeImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelTreeIntParams : public FamilyInterfaceParams<TQelTreeIntParams, TQelCollectionInterfaceParams,
                                                       TAllTypeAttributeID::taTreeClassName> {
 public:
  static constexpr const char* kClassName = "TQelTreeIntParams";
  static const TPropertyTable& Properties();
  // The type's ownership declaration without the "; " before it: the tree's constructor has no
  // other parameter.
  std::string GetOwnershipDeclaration() const override { return GetTypeInfo().GetOwnershipDeclaration(); }
};

class TQelTreeItrIntParams
    : public FamilyInterfaceParams<
          TQelTreeItrIntParams, TQelContainerInterfaceParams, TAllTypeAttributeID::taTreeBaseIteratorClassName,
          TAllTypeAttributeID::taTreePreOrderIteratorClassName, TAllTypeAttributeID::taTreePostOrderIteratorClassName> {
 public:
  static constexpr const char* kClassName = "TQelTreeItrIntParams";
  static const TPropertyTable& Properties();
};

class TQelTreeImpParams : public FamilyClassImplementationParams<TQelTreeImpParams, TQelCollectionImplementationParams,
                                                                 TAllTypeAttributeID::taTreeClassName> {
 public:
  static constexpr const char* kClassName = "TQelTreeImpParams";
  static constexpr const char* kConstructorParameters = "";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
  // The type's ownership declaration without the "; " before it: the tree's constructor has no
  // other parameter.
  std::string GetOwnershipDeclaration() const override { return GetTypeInfo().GetOwnershipDeclaration(); }
};

class TQelTreeItrImpParams : public WithPublishedProperties<TQelTreeItrImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelTreeItrImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

void RegisterTreesTemplates(TQelContainerRegistry& registry);

}  // namespace qel
