#include "qel/templates/detail/macro_params.h"

namespace qel {

std::string TQelMacroParams::GetAttribute(TAllTypeAttributeID id) const {
  throw EPropertyError(GetPropertyTable().GetClassName() + " has no attribute " + AttributeIdentifierName(id));
}

void TQelMacroParams::SetAttribute(TAllTypeAttributeID id, const std::string&) { GetAttribute(id); }

bool TQelMacroParams::IsAttributeStored(TAllTypeAttributeID) const { return false; }

const TPropertyTable& TQelMacroParams::GetPropertyTable() const {
  static const TPropertyTable table("TQelMacroParams", nullptr, {});
  return table;
}

TPropertyInfo AttributeProperty(std::string name, TAllTypeAttributeID id, bool handled) {
  TPropertyInfo info = ReadOnlyAttributeProperty(std::move(name), id);
  info.Set = [id](TObject& object, const TPropertyValue& value) {
    detail::as<TQelMacroParams>(object).SetAttribute(id, detail::toString(value));
  };
  info.Handled = handled;
  return info;
}

TPropertyInfo AttributeProperty(TAllTypeAttributeID id, bool handled) {
  return AttributeProperty(AttributeIdentifierName(id).substr(2), id, handled);
}

TPropertyInfo ReadOnlyAttributeProperty(std::string name, TAllTypeAttributeID id) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkString;
  info.Get = [id](const TObject& object) { return TPropertyValue(detail::as<TQelMacroParams>(object).GetAttribute(id)); };
  info.Index = Ord(id);
  return info;
}

}  // namespace qel
