// What the family classes share: an interface class with its alias set, and the
// implementation class of a generated container class, named by one attribute and calling
// its constructor with fixed parameters.
#pragma once

#include <string>

#include "qel/templates/detail/element_params.h"

namespace qel {

// An interface class whose expansion on an alias type declares aliases for `Aliases`.
template <class Self, class Base, TAllTypeAttributeID... Aliases>
class FamilyInterfaceParams : public WithPublishedProperties<Self, Base> {
 public:
  using WithPublishedProperties<Self, Base>::WithPublishedProperties;
  TAllTypeAttributeIDs AliasAttributeIDs() const override { return TAllTypeAttributeIDs{Aliases...}; }
};

// The implementation of the class named by attribute `SelfClassAttribute`, whose
// CreateEmptyContainer calls its constructor with Self::kConstructorParameters.
template <class Self, class Base, TAllTypeAttributeID SelfClassAttribute>
class FamilyClassImplementationParams : public WithPublishedProperties<Self, Base> {
 public:
  using WithPublishedProperties<Self, Base>::WithPublishedProperties;
  std::string GetConstructorParameters() const override { return Self::kConstructorParameters; }
  std::string GetSelfClassName() const override { return this->GetTypeInfo().GetTypeAttribute(SelfClassAttribute); }
};

}  // namespace qel
