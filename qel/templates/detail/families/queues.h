// The parameter classes of the Queues family: queues.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelQueueIntParams : public FamilyInterfaceParams<TQelQueueIntParams, TQelClassInterfaceParams,
                                                        TAllTypeAttributeID::taQueueClassName> {
 public:
  static constexpr const char* kClassName = "TQelQueueIntParams";
  static const TPropertyTable& Properties();
};

class TQelQueueImpParams : public FamilyClassImplementationParams<TQelQueueImpParams, TQelClassImplementationParams,
                                                                  TAllTypeAttributeID::taQueueClassName> {
 public:
  static constexpr const char* kClassName = "TQelQueueImpParams";
  static constexpr const char* kConstructorParameters = "Size + 1";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
};

void RegisterQueuesTemplates(TQelContainerRegistry& registry);

}  // namespace qel
