#include "qel/templates/map_params.h"

namespace qel {

TQelContainerMapInfo& TQelMapInterfaceParams::GetMapInfo() const {
  // The pointer starts as null and is not owned, so the caller of SetMapInfo must keep the map
  // alive while these parameters use it.
  if (!FMapInfo) throw EQelContainerException("No map is selected for " + GetPropertyTable().GetClassName());
  return *FMapInfo;
}

std::string TQelMapInterfaceParams::GetKeyOwnershipDeclaration() const {
  const std::string declaration = GetMapInfo().GetKeyOwnershipDeclaration();
  // The separator is added only to a non-empty declaration, so a side without one leaves no stray
  // "; " in the parameter list.
  return declaration.empty() ? "" : "; " + declaration;
}

std::string TQelMapInterfaceParams::GetValueOwnershipDeclaration() const {
  const std::string declaration = GetMapInfo().GetValueOwnershipDeclaration();
  return declaration.empty() ? "" : "; " + declaration;
}

std::string TQelMapInterfaceParams::GetAttribute(TAllTypeAttributeID id) const {
  // The ranges ascend, so the highest bound has to be tested first. Id 115 is below the map range
  // starting at 120 but not below the value range starting at 111, and goes to the value
  // attributes; whatever is lower falls through to the key.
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
  // Key and value ids give false before the map is touched, so for them no map needs to be
  // selected.
  return Ord(id) >= kFirstMapAttribute && IsMapAttributeStored(id);
}

TQelMapInterfaceParams& TQelMapImplementationParams::mapInterface() const {
  // Casting the pointer yields null for an object of another class, which lets the failure surface
  // as EInvalidCast rather than std::bad_cast.
  if (auto* params = dynamic_cast<TQelMapInterfaceParams*>(&GetInterfaceParams())) return *params;
  throw EInvalidCast("Invalid class typecast");
}

}  // namespace qel
