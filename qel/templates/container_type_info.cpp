#include "qel/templates/container_type_info.h"

#include <iterator>

#include "qel/core/format.h"
#include "qel/core/guid.h"
#include "qel/core/text.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

// A default format filled with the names; a format without "%s" is its own text.
std::string formatted(const char* format, std::initializer_list<std::string> names) {
  // Attributes without a default have an empty format and skip the formatting altogether.
  if (!*format) return "";
  std::vector<FormatArg> args(names.begin(), names.end());
  return Format(format, args);
}

bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (name == candidate) return true;
  return false;
}

}  // namespace

// ---- one element type ----

void TQelContainerTypeInfo::SetTypeName(const std::string& Value) {
  // Slot 0 holds the name itself. The loops over custom values start at 1 so that they neither
  // erase it nor count it as an override.
  FCustomTypeAttributes[0] = Value;
  FKnownTypeAttributes = IsKnownType(Value);
  // A known name drops the overrides and notifies the listener. An unknown one keeps the overrides
  // and sends no notification.
  if (FKnownTypeAttributes) SetKnownType(true);
}

bool TQelContainerTypeInfo::GetKnownType() const {
  if (!FKnownTypeAttributes) return false;
  for (int i = 1; i < std::ssize(FCustomTypeAttributes); ++i)
    if (!FCustomTypeAttributes[i].empty()) return false;
  return true;
}

void TQelContainerTypeInfo::SetKnownType(bool Value) {
  for (int i = 1; i < std::ssize(FCustomTypeAttributes); ++i) {
    if (Value) FCustomTypeAttributes[i].clear();
    else if (TypeAttributeInfos[i].IsGUID) FCustomTypeAttributes[i] = CreateGUIDString();
    else if (FKnownTypeAttributes) FCustomTypeAttributes[i] = (*FKnownTypeAttributes)[i];
    else FCustomTypeAttributes[i] = formatted(TypeAttributeInfos[i].DefaultValue, {GetTypeName()});
  }
  if (FOnKnownTypeChange) FOnKnownTypeChange(this);
}

// The test depends on GetKnownType, so a "Double" with any overridden attribute no longer counts
// as a float type. The string and TObject tests below follow the same rule.
bool TQelContainerTypeInfo::GetFloatType() const {
  return GetKnownType() && oneOf(GetTypeName(), {"Single", "Double", "Extended", "Float"});
}
bool TQelContainerTypeInfo::GetStringType() const {
  return GetKnownType() && oneOf(GetTypeName(), {"AnsiString", "WideString", "UnicodeString", "string"});
}
bool TQelContainerTypeInfo::GetTObjectType() const { return GetKnownType() && GetTypeName() == "TObject"; }

// The parameter name "AOwnsObjects" gives "AOwnsObjects: Boolean"; a type without such a parameter
// gives an empty text. No separator is added here.
std::string TQelContainerTypeInfo::GetOwnershipDeclaration() const {
  const std::string parameter = GetTypeAttribute(A::taOwnershipParameterName);
  return parameter.empty() ? "" : parameter + ": Boolean";
}

std::string TQelContainerTypeInfo::GetTypeAttribute(TTypeAttributeID Index) const {
  CheckAttributeRange(Index, 0, kTypeAttributeCount);
  const std::string& custom = FCustomTypeAttributes[Ord(Index)];
  // Empty means "not overridden", so a custom value cannot blank out a text that the row supplies.
  if (!custom.empty()) return custom;
  if (FKnownTypeAttributes) return (*FKnownTypeAttributes)[Ord(Index)];
  return formatted(TypeAttributeInfos[Ord(Index)].DefaultValue, {GetTypeName()});
}

// Only stores the text: no row is looked up and no listener is called. An empty value removes the
// override.
void TQelContainerTypeInfo::SetTypeAttribute(TTypeAttributeID Index, const std::string& Value) {
  CheckAttributeRange(Index, 0, kTypeAttributeCount);
  FCustomTypeAttributes[Ord(Index)] = Value;
}

std::string TQelContainerTypeInfo::GetCustomTypeAttribute(TTypeAttributeID Index) const {
  CheckAttributeRange(Index, 0, kTypeAttributeCount);
  return FCustomTypeAttributes[Ord(Index)];
}

// ---- a map ----

TQelContainerMapInfo::TQelContainerMapInfo()
    : FValueTypeInfo(std::make_unique<TQelContainerTypeInfo>()), FKeyTypeInfo(std::make_unique<TQelContainerTypeInfo>()) {
  // The callback keeps a pointer to this map, and both type objects hold a copy of it, which is
  // valid only while the map stays at its address.
  const auto changed = [this](TObject* sender) { TypeKnownTypeChange(sender); };
  FValueTypeInfo->SetOnKnownTypeChange(changed);
  FKeyTypeInfo->SetOnKnownTypeChange(changed);
}

TQelContainerMapInfo::~TQelContainerMapInfo() = default;

// Four things must hold: a row for the pair, a known key type, a known value type and no
// overridden map attribute.
bool TQelContainerMapInfo::GetKnownMap() const {
  if (!FKnownMapAttributes || !FKeyTypeInfo->GetKnownType() || !FValueTypeInfo->GetKnownType()) return false;
  for (const std::string& custom : FCustomMapAttributes)
    if (!custom.empty()) return false;
  return true;
}

void TQelContainerMapInfo::SetKnownMap(bool Value) {
  for (int i = 0; i < std::ssize(FCustomMapAttributes); ++i) {
    if (Value) FCustomMapAttributes[i].clear();
    else if (MapAttributeInfos[i].IsGUID) FCustomMapAttributes[i] = CreateGUIDString();
    else if (FKnownMapAttributes) FCustomMapAttributes[i] = FKnownMapAttributes->MapAttributes[i];
    else FCustomMapAttributes[i] = defaultMapAttribute(i);
  }
}

std::string TQelContainerMapInfo::defaultMapAttribute(int offset) const {
  // The key name fills the first placeholder and the value name the second, so the formats depend
  // on this order.
  return formatted(MapAttributeInfos[offset].DefaultValue, {FKeyTypeInfo->GetTypeName(), FValueTypeInfo->GetTypeName()});
}

void TQelContainerMapInfo::TypeKnownTypeChange(TObject*) {
  // When the first of the two names is set, the other type is still unknown and the map stays as
  // it was. Setting the second one gets past this test.
  if (!FKeyTypeInfo->GetKnownType() || !FValueTypeInfo->GetKnownType()) return;
  // The pair may have no row even though both types are known. The pointer is then null and the
  // attributes fall back to the default formats.
  FKnownMapAttributes = IsKnownMap(FKeyTypeInfo->GetTypeName(), FValueTypeInfo->GetTypeName());
  SetKnownMap(true);
}

// Uses a fixed name in place of the type's own parameter name: with TObject as both key and value,
// the two declarations would otherwise both be called AOwnsObjects.
std::string TQelContainerMapInfo::GetKeyOwnershipDeclaration() const {
  return FKeyTypeInfo->GetTypeAttribute(A::taOwnershipParameterName).empty() ? "" : "AOwnsKeys: Boolean";
}

std::string TQelContainerMapInfo::GetValueOwnershipDeclaration() const {
  return FValueTypeInfo->GetTypeAttribute(A::taOwnershipParameterName).empty() ? "" : "AOwnsValues: Boolean";
}

std::string TQelContainerMapInfo::GetMapAttribute(TMapAttributeID Index) const {
  CheckAttributeRange(Index, kFirstMapAttribute, kMapAttributeCount);
  // Attribute numbers run through type, key, value and map attributes together, while the arrays
  // here start at zero; the first map attribute becomes offset 0.
  const int offset = Ord(Index) - kFirstMapAttribute;
  if (!FCustomMapAttributes[offset].empty()) return FCustomMapAttributes[offset];
  if (FKnownMapAttributes) return FKnownMapAttributes->MapAttributes[offset];
  return defaultMapAttribute(offset);
}

void TQelContainerMapInfo::SetMapAttribute(TMapAttributeID Index, const std::string& Value) {
  CheckAttributeRange(Index, kFirstMapAttribute, kMapAttributeCount);
  FCustomMapAttributes[Ord(Index) - kFirstMapAttribute] = Value;
}

// Returns the override alone, empty when the effective value comes from the row or a default.
// IsMapAttributeStored relies on that difference.
std::string TQelContainerMapInfo::GetCustomMapAttribute(TMapAttributeID Index) const {
  CheckAttributeRange(Index, kFirstMapAttribute, kMapAttributeCount);
  return FCustomMapAttributes[Ord(Index) - kFirstMapAttribute];
}

bool TQelContainerMapInfo::IsMapAttributeStored(TMapAttributeID Index) const { return !GetCustomMapAttribute(Index).empty(); }

std::string TQelContainerMapInfo::GetKeyAttribute(TKeyAttributeID Index) const {
  CheckAttributeRange(Index, kFirstKeyAttribute, kKeyAttributeCount);
  // The name is answered directly; any other key attribute is translated by table to the matching
  // type attribute.
  if (Index == A::kaKeyTypeName) return FKeyTypeInfo->GetTypeName();
  return FKeyTypeInfo->GetTypeAttribute(KeyAttributeInfos[Ord(Index) - kFirstKeyAttribute]);
}

void TQelContainerMapInfo::SetKeyAttribute(TKeyAttributeID Index, const std::string& Value) {
  CheckAttributeRange(Index, kFirstKeyAttribute, kKeyAttributeCount);
  // The name has to go through SetTypeName, which looks up the row and may trigger the map's own
  // lookup. SetTypeAttribute would do neither.
  if (Index == A::kaKeyTypeName) FKeyTypeInfo->SetTypeName(Value);
  else FKeyTypeInfo->SetTypeAttribute(KeyAttributeInfos[Ord(Index) - kFirstKeyAttribute], Value);
}

std::string TQelContainerMapInfo::GetValueAttribute(TValueAttributeID Index) const {
  CheckAttributeRange(Index, kFirstValueAttribute, kValueAttributeCount);
  if (Index == A::vaValueTypeName) return FValueTypeInfo->GetTypeName();
  return FValueTypeInfo->GetTypeAttribute(ValueAttributeInfos[Ord(Index) - kFirstValueAttribute]);
}

void TQelContainerMapInfo::SetValueAttribute(TValueAttributeID Index, const std::string& Value) {
  CheckAttributeRange(Index, kFirstValueAttribute, kValueAttributeCount);
  // If both types are known after this, the callback has already cleared the map's overrides by
  // the time the call returns. Other value attributes leave the map's overrides alone, though they
  // make GetKnownMap false unless empty.
  if (Index == A::vaValueTypeName) FValueTypeInfo->SetTypeName(Value);
  else FValueTypeInfo->SetTypeAttribute(ValueAttributeInfos[Ord(Index) - kFirstValueAttribute], Value);
}

}  // namespace qel
