// The parameter classes of the HashMaps family: hash maps: entry and bucket types, map class.
#pragma once

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/map_params.h"

namespace qel {

// The entry, entry-array and bucket type declarations.
class TQelHashMapTypeIntParams : public WithPublishedProperties<TQelHashMapTypeIntParams, TQelMapInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TQelHashMapTypeIntParams";
  static const TPropertyTable& Properties();
  TAllTypeAttributeIDs AliasAttributeIDs() const override;
};

class TQelHashMapTypeImpParams : public WithPublishedProperties<TQelHashMapTypeImpParams, TQelMapImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelHashMapTypeImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

// The class declaration: a Hash function of its own unless the class inherits the key
// type's, and KeysEqual and ValuesEqual.
class TQelHashMapIntParams : public WithPublishedProperties<TQelHashMapIntParams, TQelMapClassInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TQelHashMapIntParams";
  static const TPropertyTable& Properties();
  TAllTypeAttributeIDs AliasAttributeIDs() const override;
  std::string GetComparisonSectionAdditional() const override;
};

// The class implementation: the map footer with the Hash, KeysEqual and ValuesEqual
// functions.
class TQelHashMapImpParams : public WithPublishedProperties<TQelHashMapImpParams, TQelMapClassImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelHashMapImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
  std::string GetMacroFooter() const override;
  std::string GetSelfClassName() const override;
  std::string GetConstructorParameters() const override { return "FCapacity"; }
};

void RegisterHashMapsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
