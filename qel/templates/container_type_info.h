// The answers to attribute queries: TQelContainerTypeInfo for one element type and
// TQelContainerMapInfo for a key type, a value type and the map made of them. A value comes
// from what was set by hand, else from the known row, else from the default format filled
// with the type names.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qel/core/object.h"
#include "qel/templates/known_maps.h"

namespace qel {

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TQelContainerTypeInfo : public TObject {
 public:
  // The name keeps its spelling; a known name makes the type known.
  std::string GetTypeName() const { return FCustomTypeAttributes[0]; }
  void SetTypeName(const std::string& Value);
  // Known: a known row and nothing set by hand but the name. Writing true drops what was set
  // by hand; false makes the type a customisable copy (of its row, or of the defaults) with
  // fresh interface identifiers. Either way OnKnownTypeChange follows.
  bool GetKnownType() const;
  void SetKnownType(bool Value);
  PKnownTypeAttributes GetKnownTypeAttributes() const { return FKnownTypeAttributes; }
  // Whether the type is known and named exactly (letter case counts) as one of its class.
  bool GetFloatType() const;
  bool GetStringType() const;
  bool GetTObjectType() const;
  // "AOwnsObjects: Boolean" for a type with an ownership parameter; empty otherwise.
  std::string GetOwnershipDeclaration() const;
  const TNotifyEvent& GetOnKnownTypeChange() const { return FOnKnownTypeChange; }
  void SetOnKnownTypeChange(TNotifyEvent Value) { FOnKnownTypeChange = std::move(Value); }

  // Attributes 0 to 96; others raise the range-check error. Writing index 0 renames the type
  // without looking it up.
  std::string GetTypeAttribute(TTypeAttributeID Index) const;
  void SetTypeAttribute(TTypeAttributeID Index, const std::string& Value);
  std::string GetCustomTypeAttribute(TTypeAttributeID Index) const;

 private:
  TTypeAttributes FCustomTypeAttributes;
  PKnownTypeAttributes FKnownTypeAttributes = nullptr;
  TNotifyEvent FOnKnownTypeChange;
};

class TQelContainerMapInfo : public TObject {
 public:
  TQelContainerMapInfo();
  ~TQelContainerMapInfo() override;
  TQelContainerMapInfo(const TQelContainerMapInfo&) = delete;
  TQelContainerMapInfo& operator=(const TQelContainerMapInfo&) = delete;

  // Known: a known row, both types known and no map attribute set by hand. Writing true drops
  // the map attributes set by hand; false stores the row's (or the defaults') values by hand,
  // with fresh interface identifiers.
  bool GetKnownMap() const;
  void SetKnownMap(bool Value);
  PKnownMapAttributes GetKnownMapAttributes() const { return FKnownMapAttributes; }
  TQelContainerTypeInfo& GetKeyTypeInfo() const { return *FKeyTypeInfo; }
  TQelContainerTypeInfo& GetValueTypeInfo() const { return *FValueTypeInfo; }
  // "AOwnsKeys: Boolean" / "AOwnsValues: Boolean" when that side has an ownership parameter.
  std::string GetKeyOwnershipDeclaration() const;
  std::string GetValueOwnershipDeclaration() const;

  // Map attributes 120 to 132, key attributes 97 to 110, value attributes 111 to 119; others
  // raise the range-check error. Writing the key or value type name looks the type up.
  std::string GetMapAttribute(TMapAttributeID Index) const;
  void SetMapAttribute(TMapAttributeID Index, const std::string& Value);
  std::string GetCustomMapAttribute(TMapAttributeID Index) const;
  std::string GetKeyAttribute(TKeyAttributeID Index) const;
  void SetKeyAttribute(TKeyAttributeID Index, const std::string& Value);
  std::string GetValueAttribute(TValueAttributeID Index) const;
  void SetValueAttribute(TValueAttributeID Index, const std::string& Value);
  bool IsMapAttributeStored(TMapAttributeID Index) const;

 private:
  // Once both types are known (again), the map is the known pair of their names, if any.
  void TypeKnownTypeChange(TObject* Sender);
  std::string defaultMapAttribute(int offset) const;

  TMapAttributes FCustomMapAttributes;
  PKnownMapAttributes FKnownMapAttributes = nullptr;
  std::unique_ptr<TQelContainerTypeInfo> FValueTypeInfo;
  std::unique_ptr<TQelContainerTypeInfo> FKeyTypeInfo;
};

}  // namespace qel
