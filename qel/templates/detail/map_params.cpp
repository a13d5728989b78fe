#include "qel/templates/detail/map_params.h"

#include "qel/core/format.h"
#include "qel/templates/detail/element_params.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

std::string keyName(const TQelContainerMapInfo& map) { return map.GetKeyAttribute(A::kaKeyTypeName); }
std::string valueName(const TQelContainerMapInfo& map) { return map.GetValueAttribute(A::vaValueTypeName); }
bool ownsItems(const TQelContainerTypeInfo& type) { return !type.GetTypeAttribute(A::taOwnershipParameterName).empty(); }

// "  function FreeKey(var Key: Integer): Integer;" and the like, for a side that is no TObject.
std::string releaserDeclaration(const std::string& side, const std::string& typeName) {
  return Format("  function Free%s(var %s: %s): %s;\r\n", {side, side, typeName, typeName});
}

// The members of IQelKeyOwner or IQelValueOwner ("Key"/"Keys" or "Value"/"Values").
std::string ownerMembers(const std::string& side, const std::string& sides) {
  return Format(
      "  { IQel%sOwner }\r\n  function Free%s(var %s: TObject): TObject;\r\n  function GetOwns%s: Boolean;\r\n"
      "  property Owns%s: Boolean read FOwns%s;",
      {side, side, side, sides, sides, sides});
}

// FreeKey or FreeValue of class `className`: an owned object is freed, any other item is
// returned and reset to the default value.
std::string releaserFunction(const std::string& className, const std::string& side, const std::string& sides,
                             const std::string& typeName, const std::string& defaultValue, bool owned) {
  const std::string body =
      owned ? Format(
                  "  if FOwns%s then\r\n  begin\r\n    Result := %s;\r\n    FreeAndNil(%s);\r\n  end\r\n  else\r\n"
                  "  begin\r\n    Result := %s;\r\n    %s := %s;\r\n  end;\r\n",
                  {sides, defaultValue, side, side, side, defaultValue})
            : Format("  Result := %s;\r\n  %s := %s;\r\n", {side, side, defaultValue});
  return Format("\r\nfunction %s.Free%s(var %s: %s): %s;\r\nbegin\r\n%send;\r\n", {className, side, side, typeName, typeName, body});
}

std::string ownsFunction(const std::string& className, const std::string& sides) {
  return Format("\r\nfunction %s.GetOwns%s: Boolean;\r\nbegin\r\n  Result := FOwns%s;\r\nend;\r\n", {className, sides, sides});
}

std::string createCollection(const std::string& className, const TQelContainerTypeInfo& type) {
  return Format("%s.Create(FSize%s)", {className, ownsItems(type) ? ", False" : ""});
}

std::string comparisonFunction(const std::string& className, const std::string& functionName, const std::string& constKeyword,
                               const std::string& typeName, const std::string& resultType, const std::string& comparer) {
  return Format("\r\nfunction %s.%s(%sA, B: %s): %s;\r\nbegin\r\n  Result := %s(A, B);\r\nend;\r\n",
                {className, functionName, constKeyword, typeName, resultType, comparer});
}

// A side whose container class the map class descends from uses the inherited comparer.
std::string sideComparer(const TQelContainerMapInfo& map, const std::string& sideBaseContainerClassName,
                         const std::string& ownComparer, const std::string& inheritedComparer) {
  return map.GetMapAttribute(A::maMapAncestorClassName) != sideBaseContainerClassName ? ownComparer : inheritedComparer;
}

}  // namespace

TQelContainerMapInfo& TQelMapInterfaceParams::GetMapInfo() const {
  if (!FMapInfo) throw EQelContainerException("No map is selected for " + GetPropertyTable().GetClassName());
  return *FMapInfo;
}

std::string TQelMapInterfaceParams::GetKeyOwnershipDeclaration() const {
  const std::string declaration = GetMapInfo().GetKeyOwnershipDeclaration();
  return declaration.empty() ? "" : "; " + declaration;
}

std::string TQelMapInterfaceParams::GetValueOwnershipDeclaration() const {
  const std::string declaration = GetMapInfo().GetValueOwnershipDeclaration();
  return declaration.empty() ? "" : "; " + declaration;
}

std::string TQelMapInterfaceParams::GetAttribute(TAllTypeAttributeID id) const {
  if (Ord(id) >= kFirstMapAttribute) return GetMapAttribute(id);
  if (Ord(id) >= kFirstValueAttribute) return GetValueAttribute(id);
  return GetKeyAttribute(id);
}

void TQelMapInterfaceParams::SetAttribute(TAllTypeAttributeID id, const std::string& value) {
  if (Ord(id) >= kFirstMapAttribute) SetMapAttribute(id, value);
  else if (Ord(id) >= kFirstValueAttribute) SetValueAttribute(id, value);
  else SetKeyAttribute(id, value);
}

bool TQelMapInterfaceParams::IsAttributeStored(TAllTypeAttributeID id) const {
  return Ord(id) >= kFirstMapAttribute && IsMapAttributeStored(id);
}

// ---- the class declaration ----

std::string TQelMapClassInterfaceParams::GetInterfaceAdditional() const {
  if (!FInterfaceAdditional.empty()) return FInterfaceAdditional;
  const TQelContainerTypeInfo& key = GetMapInfo().GetKeyTypeInfo();
  const TQelContainerTypeInfo& value = GetMapInfo().GetValueTypeInfo();
  std::string result = key.GetStringType() || value.GetStringType() ? " IQelStrBaseContainer," : "";
  const std::string keyInterface = key.GetTypeAttribute(A::taContainerInterfaceName);
  const std::string valueInterface = value.GetTypeAttribute(A::taContainerInterfaceName);
  if (!keyInterface.empty()) result += " " + keyInterface + ",";
  if (key.GetTypeName() != value.GetTypeName() && !valueInterface.empty()) result += " " + valueInterface + ",";
  if (key.GetTObjectType()) result += " IQelKeyOwner,";
  if (value.GetTObjectType()) result += " IQelValueOwner,";
  return result;
}

std::string TQelMapClassInterfaceParams::GetSectionAdditional() const {
  if (!FSectionAdditional.empty()) return FSectionAdditional;
  const TQelContainerMapInfo& map = GetMapInfo();
  if (!map.GetKnownMap()) return "";
  const bool keyObjects = map.GetKeyTypeInfo().GetTObjectType();
  const bool valueObjects = map.GetValueTypeInfo().GetTObjectType();
  std::string section = "\r\nprotected\r\n  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n";
  if (!keyObjects) section += releaserDeclaration("Key", keyName(map));
  if (!valueObjects) section += releaserDeclaration("Value", valueName(map));
  section += GetComparisonSectionAdditional();
  if (!keyObjects && !valueObjects) return section;
  // The ownership fields go first, in a private section; the owner members last, public.
  if (valueObjects) section = "  FOwnsValues: Boolean;" + section;
  if (keyObjects) section = "  FOwnsKeys: Boolean;\r\n" + section;
  section = "\r\nprivate\r\n" + section + "\r\npublic\r\n";
  if (keyObjects) section += ownerMembers("Key", "Keys");
  if (keyObjects && valueObjects) section += "\r\n";
  if (valueObjects) section += ownerMembers("Value", "Values");
  return section;
}

// ---- the class implementation ----

std::string TQelMapClassImplementationParams::GetMacroFooter() const {
  if (!FMacroFooter.empty()) return FMacroFooter;
  const TQelContainerMapInfo& map = GetMapInfo();
  if (!map.GetKnownMap()) return "";
  const TQelContainerTypeInfo& key = map.GetKeyTypeInfo();
  const TQelContainerTypeInfo& value = map.GetValueTypeInfo();
  const int owningSides = int(ownsItems(key)) + int(ownsItems(value));
  const std::string ownership = owningSides == 2 ? "False, False" : owningSides == 1 ? "False" : "";
  const std::string className = GetSelfClassName();
  std::string footer = CreateEmptyContainerFunction(className, GetConstructorParameters(), ownership);
  footer += releaserFunction(className, "Key", "Keys", keyName(map), map.GetKeyAttribute(A::kaKeyDefaultValue), key.GetTObjectType());
  footer += releaserFunction(className, "Value", "Values", valueName(map), map.GetValueAttribute(A::vaValueDefaultValue),
                             value.GetTObjectType());
  if (key.GetTObjectType()) footer += ownsFunction(className, "Keys");
  if (value.GetTObjectType()) footer += ownsFunction(className, "Values");
  return footer;
}

void TQelMapClassImplementationParams::ResetDefault(bool Value) {
  TQelMapImplementationParams::ResetDefault(Value);
  FCreateKeySet.clear();
  FCreateValueCollection.clear();
  FMacroFooter.clear();
  FOwnershipAssignments.clear();
  if (Value) return;
  FCreateKeySet = GetCreateKeySet();
  FCreateValueCollection = GetCreateValueCollection();
  FMacroFooter = GetMacroFooter();
  FOwnershipAssignments = GetOwnershipAssignment();
}

std::string TQelMapClassImplementationParams::GetOwnershipAssignment() const {
  if (!FOwnershipAssignments.empty()) return FOwnershipAssignments;
  std::string result;
  if (GetMapInfo().GetKeyTypeInfo().GetTObjectType()) result = "\r\n  FOwnsKeys := AOwnsKeys;";
  if (GetMapInfo().GetValueTypeInfo().GetTObjectType()) result += "\r\n  FOwnsValues := AOwnsValues;";
  return result;
}

std::string TQelMapClassImplementationParams::GetCreateKeySet() const {
  if (!FCreateKeySet.empty()) return FCreateKeySet;
  return createCollection(GetMapInfo().GetKeyAttribute(A::kaKeyArraySetClassName), GetMapInfo().GetKeyTypeInfo());
}

std::string TQelMapClassImplementationParams::GetCreateKeyCollection() const {
  if (!FCreateKeyCollection.empty()) return FCreateKeyCollection;
  return createCollection(GetMapInfo().GetKeyAttribute(A::kaKeyArrayListClassName), GetMapInfo().GetKeyTypeInfo());
}

std::string TQelMapClassImplementationParams::GetCreateValueCollection() const {
  if (!FCreateValueCollection.empty()) return FCreateValueCollection;
  return createCollection(GetMapInfo().GetValueAttribute(A::vaValueArrayListClassName), GetMapInfo().GetValueTypeInfo());
}

// ---- what the map families share ----

std::vector<TPropertyInfo> JoinedProperties(std::initializer_list<std::vector<TPropertyInfo>> parts) {
  std::vector<TPropertyInfo> joined;
  for (const std::vector<TPropertyInfo>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}


std::string MapComparisonDeclarations(const TQelContainerMapInfo& map, const TQelMapComparison& comparison) {
  return Format("  function %s(%sA, B: %s): %s;\r\n  function %s(%sA, B: %s): %s;",
                {comparison.KeyFunction, map.GetKeyAttribute(A::kaKeyConstKeyword), keyName(map), comparison.ResultType,
                 comparison.ValueFunction, map.GetValueAttribute(A::vaValueConstKeyword), valueName(map),
                 comparison.ResultType});
}

std::string MapComparisonFunctions(const TQelContainerMapInfo& map, const std::string& className,
                                   const TQelMapComparison& comparison) {
  const std::string keyComparer = sideComparer(map, map.GetKeyAttribute(A::kaKeyBaseContainerClassName),
                                               map.GetKeyAttribute(comparison.KeyComparer), comparison.InheritedComparer);
  const std::string valueComparer = sideComparer(map, map.GetValueAttribute(A::vaValueBaseContainerClassName),
                                                 map.GetValueAttribute(comparison.ValueComparer), comparison.InheritedComparer);
  return comparisonFunction(className, comparison.KeyFunction, map.GetKeyAttribute(A::kaKeyConstKeyword), keyName(map),
                            comparison.ResultType, keyComparer) +
         comparisonFunction(className, comparison.ValueFunction, map.GetValueAttribute(A::vaValueConstKeyword),
                            valueName(map), comparison.ResultType, valueComparer);
}

TQelMapInterfaceParams& TQelMapImplementationParams::mapInterface() const {
  if (auto* params = dynamic_cast<TQelMapInterfaceParams*>(&GetInterfaceParams())) return *params;
  throw EInvalidCast("Invalid class typecast");
}

}  // namespace qel
