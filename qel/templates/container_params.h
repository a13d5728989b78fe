// The parameter object of the container templates: the current element type and map, chosen
// by the published index properties (a template loops over them), and the expansion of the
// registered container macros, which fills empty arguments from the macro's parameter
// object, declares aliases for an alias type, adds a header and a footer, sets the type's
// symbols and wraps the text in the type's compiler condition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qel/templates/container_type_info.h"
#include "qel/templates/template_params.h"

namespace qel {

class TQelInterfaceParams;

class TQelContainerParams : public TQelTemplateParams {
 public:
  TQelContainerParams();
  explicit TQelContainerParams(FileSystem& fileSystem);
  ~TQelContainerParams() override;

  const TPropertyTable& GetPropertyTable() const override;
  std::string ExpandMacro(const std::string& AName, const TDynStringArray& ParamValues) override;

  // The text between "{$IFDEF C}" and "{$ENDIF C}" lines for a type with condition C.
  std::string ProcessConditional(const std::string& Text, const TQelContainerTypeInfo& TypeInfo) const;
  // Defines Prefix + each ";"-separated item of Defines, undefines those of Undefs.
  void ProcessDefines(const std::string& Prefix, const std::string& Defines, const std::string& Undefs);

  TQelContainerTypeInfo& GetTypeInfo() { return *FTypeInfo; }
  TQelContainerMapInfo& GetMapInfo() { return *FMapInfo; }

  // Writing an index within the table selects that row (known); any other value an empty,
  // unknown type or map.
  std::int32_t GetAllTypeCount() const { return kKnownAllTypeCount; }
  std::int32_t GetHelpAllTypeCount() const { return kKnownAllTypeCount - 1; }
  std::int32_t GetTrueTypeCount() const { return kKnownTrueTypeCount; }
  std::int32_t GetHelpTrueTypeCount() const { return kKnownTrueTypeCount - 1; }
  std::int32_t GetAllMapCount() const { return kKnownAllMapCount; }
  std::int32_t GetHelpAllMapCount() const { return kKnownAllMapCount - 1; }
  std::int32_t GetTrueMapCount() const { return kKnownTrueMapCount; }
  std::int32_t GetHelpTrueMapCount() const { return kKnownTrueMapCount - 1; }
  std::int32_t GetAllTypeIndex() const { return FAllTypeIndex; }
  void SetAllTypeIndex(std::int32_t Value);
  std::int32_t GetTrueTypeIndex() const { return FTrueTypeIndex; }
  void SetTrueTypeIndex(std::int32_t Value);
  std::int32_t GetAllMapIndex() const { return FAllMapIndex; }
  void SetAllMapIndex(std::int32_t Value);
  std::int32_t GetTrueMapIndex() const { return FTrueMapIndex; }
  void SetTrueMapIndex(std::int32_t Value);

 private:
  void selectType(PKnownTypeAttributes row);
  void selectMap(PKnownMapAttributes row);
  std::string aliasDeclarations(const TQelInterfaceParams& params, TAllTypeAttributeIDs aliases);
  std::string typeAliases(TAllTypeAttributeIDs aliases);
  std::string mapAliases(TAllTypeAttributeIDs aliases);
  std::string symbolsAndConditions(const TQelInterfaceParams& params, const std::string& text);

  std::unique_ptr<TQelContainerTypeInfo> FTypeInfo;
  std::int32_t FAllTypeIndex = 0;
  std::int32_t FTrueTypeIndex = 0;
  std::unique_ptr<TQelContainerMapInfo> FMapInfo;
  std::int32_t FAllMapIndex = 0;
  std::int32_t FTrueMapIndex = 0;
};

}  // namespace qel
