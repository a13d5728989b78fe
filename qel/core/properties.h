// Published properties: a per-class table of named properties (Boolean, integer, string,
// enumeration, set, string list), each with a getter and, unless read-only, a setter, and
// for the template parameter classes an attribute index and a handled flag. Values are read
// and written by name, with strings as the common carrier: an enumeration reads as the name
// of its value, a set as its members' names separated by commas, a string list as its comma
// text, and a string written to an integer, Boolean, enumeration or set property is converted.
// Names compare without regard to case; a class's table chains to its base class's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/object.h"
#include "qel/core/set.h"
#include "qel/core/strings.h"

namespace qel {

enum class TPropertyKind { tkBoolean, tkInteger, tkString, tkEnumeration, tkSet, tkStringList };

using TPropertyValue = std::variant<bool, std::int64_t, std::string>;

struct TPropertyInfo {
  std::string Name;
  TPropertyKind Kind = TPropertyKind::tkString;
  std::function<TPropertyValue(const TObject&)> Get;
  std::function<void(TObject&, const TPropertyValue&)> Set;  // empty for a read-only property
  std::vector<std::string> EnumNames;  // the value names of an enumeration (or of a set's members)
  int Index = -1;                      // the attribute index, -1 for none
  bool Handled = false;                // whether the class itself handles the attribute

  bool IsReadOnly() const { return !Set; }
};

class TPropertyTable {
 public:
  TPropertyTable(std::string className, const TPropertyTable* parent, std::vector<TPropertyInfo> properties);

  const std::string& GetClassName() const { return className_; }
  const TPropertyTable* GetParent() const { return parent_; }
  // Own properties first, then the base class's; nullptr when absent.
  const TPropertyInfo* Find(std::string_view name) const;
  // Every property, the base class's first, in declaration order.
  std::vector<const TPropertyInfo*> GetPropList() const;

 private:
  std::string className_;
  const TPropertyTable* parent_;
  std::vector<TPropertyInfo> properties_;
};

// A class with published properties.
class TPersistent : public TObject {
 public:
  virtual const TPropertyTable& GetPropertyTable() const = 0;
};

std::vector<const TPropertyInfo*> GetStringPropList(const TPropertyTable& table);
bool IsPublishedProp(const TPersistent& object, std::string_view name);
// Raise EPropertyError for an unknown property (and, writing, a read-only one);
// conversions raise EConvertError.
TPropertyValue GetPropValue(const TPersistent& object, std::string_view name);
std::string GetStrProp(const TPersistent& object, std::string_view name);
std::int64_t GetOrdProp(const TPersistent& object, std::string_view name);
bool GetBoolProp(const TPersistent& object, std::string_view name);
void SetPropValue(TPersistent& object, std::string_view name, const TPropertyValue& value);

// ---- building tables from member functions ----

namespace detail {

template <class C>
const C& as(const TObject& object) {
  if (auto* typed = dynamic_cast<const C*>(&object)) return *typed;
  throw EInvalidCast("Invalid class typecast");
}
template <class C>
C& as(TObject& object) {
  if (auto* typed = dynamic_cast<C*>(&object)) return *typed;
  throw EInvalidCast("Invalid class typecast");
}
std::int64_t toInteger(const TPropertyValue& value);
// An Integer property's value: EConvertError beyond 32 bits, rather than cut to fit.
std::int32_t toInt32(const TPropertyValue& value);
bool toBoolean(const TPropertyValue& value);
std::string toString(const TPropertyValue& value);
std::int64_t toOrdinal(const TPropertyValue& value, const std::vector<std::string>& names);
// The members' names separated by commas, in ordinal order.
std::string setToString(std::int64_t mask, const std::vector<std::string>& names);
// From an integer mask, or from member names separated by commas, blanks and brackets
// allowed around them; EConvertError naming the property for any other word.
std::int64_t toSetMask(const TPropertyValue& value, const std::vector<std::string>& names, const std::string& property);
// The lines of a comma text: items separated by commas, an item in double quotes may hold
// commas and doubled quotes; an empty text is no line.
void setCommaText(TStrings& list, std::string_view text);

}  // namespace detail

template <class C, class Getter, class Setter = std::nullptr_t>
TPropertyInfo BooleanProperty(std::string name, Getter get, Setter set = nullptr) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkBoolean;
  info.Get = [get](const TObject& o) { return TPropertyValue(static_cast<bool>((detail::as<C>(o).*get)())); };
  if constexpr (!std::is_null_pointer_v<Setter>)
    info.Set = [set](TObject& o, const TPropertyValue& v) { (detail::as<C>(o).*set)(detail::toBoolean(v)); };
  return info;
}

template <class C, class Getter, class Setter = std::nullptr_t>
TPropertyInfo IntegerProperty(std::string name, Getter get, Setter set = nullptr) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkInteger;
  info.Get = [get](const TObject& o) { return TPropertyValue(static_cast<std::int64_t>((detail::as<C>(o).*get)())); };
  if constexpr (!std::is_null_pointer_v<Setter>)
    info.Set = [set](TObject& o, const TPropertyValue& v) {
      (detail::as<C>(o).*set)(detail::toInt32(v));
    };
  return info;
}

template <class C, class Getter, class Setter = std::nullptr_t>
TPropertyInfo StringProperty(std::string name, Getter get, Setter set = nullptr, int index = -1, bool handled = false) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkString;
  info.Get = [get](const TObject& o) { return TPropertyValue(std::string((detail::as<C>(o).*get)())); };
  if constexpr (!std::is_null_pointer_v<Setter>)
    info.Set = [set](TObject& o, const TPropertyValue& v) { (detail::as<C>(o).*set)(detail::toString(v)); };
  info.Index = index;
  info.Handled = handled;
  return info;
}

template <class C, class E, class Getter, class Setter = std::nullptr_t>
TPropertyInfo EnumerationProperty(std::string name, std::vector<std::string> valueNames, Getter get,
                                  Setter set = nullptr) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkEnumeration;
  info.EnumNames = std::move(valueNames);
  info.Get = [get](const TObject& o) {
    return TPropertyValue(static_cast<std::int64_t>((detail::as<C>(o).*get)()));
  };
  if constexpr (!std::is_null_pointer_v<Setter>)
    info.Set = [set, names = info.EnumNames](TObject& o, const TPropertyValue& v) {
      (detail::as<C>(o).*set)(static_cast<E>(detail::toOrdinal(v, names)));
    };
  return info;
}

// A set property over E (ordinals below 64): the getter returns and the setter takes a Set<E>.
template <class C, class E, class Getter, class Setter = std::nullptr_t>
TPropertyInfo SetProperty(std::string name, std::vector<std::string> memberNames, Getter get, Setter set = nullptr) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkSet;
  info.EnumNames = std::move(memberNames);
  info.Get = [get](const TObject& o) {
    return TPropertyValue(static_cast<std::int64_t>((detail::as<C>(o).*get)().ToMask()));
  };
  if constexpr (!std::is_null_pointer_v<Setter>)
    info.Set = [set, names = info.EnumNames, property = info.Name](TObject& o, const TPropertyValue& v) {
      (detail::as<C>(o).*set)(Set<E>::FromMask(static_cast<unsigned long long>(detail::toSetMask(v, names, property))));
    };
  return info;
}

// A string-list property: the getter returns the list, the setter takes the lines to copy.
template <class C, class Getter, class Setter = std::nullptr_t>
TPropertyInfo StringListProperty(std::string name, Getter get, Setter set = nullptr) {
  TPropertyInfo info;
  info.Name = std::move(name);
  info.Kind = TPropertyKind::tkStringList;
  info.Get = [get](const TObject& o) { return TPropertyValue((detail::as<C>(o).*get)().GetCommaText()); };
  if constexpr (!std::is_null_pointer_v<Setter>)
    info.Set = [set](TObject& o, const TPropertyValue& v) {
      TStringList lines;
      detail::setCommaText(lines, detail::toString(v));
      (detail::as<C>(o).*set)(lines);
    };
  return info;
}

}  // namespace qel
