// The parameter classes of the SortedMaps family: sorted maps: entry types, map class.
#pragma once

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/map_params.h"

namespace qel {

// The entry and entry-array type declarations.
class TQelSortedMapTypeIntParams : public WithPublishedProperties<TQelSortedMapTypeIntParams, TQelMapInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TQelSortedMapTypeIntParams";
  static const TPropertyTable& Properties();
  TAllTypeAttributeIDs AliasAttributeIDs() const override;
};

// The class declaration, with KeysCompare and ValuesCompare.
class TQelSortedMapIntParams : public WithPublishedProperties<TQelSortedMapIntParams, TQelMapClassInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TQelSortedMapIntParams";
  static const TPropertyTable& Properties();
  TAllTypeAttributeIDs AliasAttributeIDs() const override;
  std::string GetComparisonSectionAdditional() const override;
};

// The class implementation: the map footer with the KeysCompare and ValuesCompare functions.
class TQelSortedMapImpParams : public WithPublishedProperties<TQelSortedMapImpParams, TQelMapClassImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelSortedMapImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
  std::string GetMacroFooter() const override;
  std::string GetSelfClassName() const override;
  std::string GetConstructorParameters() const override { return "FSize"; }
};

void RegisterSortedMapsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
