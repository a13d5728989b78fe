// The parameter classes of the LinkedLists family: linked lists.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelLinkedListTypeIntParams
    : public FamilyInterfaceParams<TQelLinkedListTypeIntParams, TQelContainerInterfaceParams,
                                   TAllTypeAttributeID::taLinkedListItemClassName> {
 public:
  static constexpr const char* kClassName = "TQelLinkedListTypeIntParams";
  static const TPropertyTable& Properties();
};

class TQelLinkedListIntParams : public FamilyInterfaceParams<TQelLinkedListIntParams, TQelCollectionInterfaceParams,
                                                             TAllTypeAttributeID::taLinkedListClassName> {
 public:
  static constexpr const char* kClassName = "TQelLinkedListIntParams";
  static const TPropertyTable& Properties();
};

class TQelLinkedListItrIntParams
    : public FamilyInterfaceParams<TQelLinkedListItrIntParams, TQelContainerInterfaceParams,
                                   TAllTypeAttributeID::taLinkedListIteratorClassName> {
 public:
  static constexpr const char* kClassName = "TQelLinkedListItrIntParams";
  static const TPropertyTable& Properties();
};

class TQelLinkedListImpParams
    : public FamilyClassImplementationParams<TQelLinkedListImpParams, TQelCollectionImplementationParams,
                                             TAllTypeAttributeID::taLinkedListClassName> {
 public:
  static constexpr const char* kClassName = "TQelLinkedListImpParams";
  static constexpr const char* kConstructorParameters = "nil";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
};

class TQelLinkedListItrImpParams
    : public WithPublishedProperties<TQelLinkedListItrImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelLinkedListItrImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
  // The field, else the statement that releases the item under the cursor.
  std::string GetReleaserCall() const;
  void SetReleaserCall(const std::string& Value) { FReleaserCall = Value; }
  void ResetDefault(bool Value) override;

 private:
  std::string FReleaserCall;
};

void RegisterLinkedListsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
