/*
 * Gives access to an object's properties by name, through tables that describe each class and link
 * to the table of its parent. A read or write finds the TPropertyInfo first and then goes through
 * its Get or Set. Values travel as a variant of bool, 64-bit integer or string. The functions in
 * `detail` convert between these forms, including enumeration names, sets written as text and
 * comma-separated lists.
 */
#include "qel/core/properties.h"

#include <algorithm>
#include <cstdint>

#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"

namespace qel {

// The parent table is kept as a plain pointer and not freed here: it must outlive this one, and is
// null at the top of the chain.
TPropertyTable::TPropertyTable(std::string className, const TPropertyTable* parent,
                               std::vector<TPropertyInfo> properties)
    : className_(std::move(className)), parent_(parent), properties_(std::move(properties)) {}

// Searches the class's own table before its ancestors, so a property declared again hides the
// inherited one. The pointer leads into the table and is valid only as long as that table; null
// means no such property.
const TPropertyInfo* TPropertyTable::Find(std::string_view name) const {
  for (const TPropertyTable* table = this; table; table = table->parent_)
    for (const TPropertyInfo& info : table->properties_)
      if (SameText(info.Name, name)) return &info;
  return nullptr;
}

// Ancestors' properties come first, because the parent's list is built before the own entries are
// added. A name declared in both tables appears twice.
std::vector<const TPropertyInfo*> TPropertyTable::GetPropList() const {
  std::vector<const TPropertyInfo*> list = parent_ ? parent_->GetPropList() : std::vector<const TPropertyInfo*>{};
  for (const TPropertyInfo& info : properties_) list.push_back(&info);
  return list;
}

std::vector<const TPropertyInfo*> GetStringPropList(const TPropertyTable& table) {
  std::vector<const TPropertyInfo*> list;
  for (const TPropertyInfo* info : table.GetPropList())
    if (info->Kind == TPropertyKind::tkString) list.push_back(info);
  return list;
}

namespace {

const TPropertyInfo& findProperty(const TPersistent& object, std::string_view name) {
  const TPropertyInfo* info = object.GetPropertyTable().Find(name);
  if (!info) throw EPropertyError(Format(SUnknownProperty, {name}));
  return *info;
}

}  // namespace

bool IsPublishedProp(const TPersistent& object, std::string_view name) {
  return object.GetPropertyTable().Find(name) != nullptr;
}

// Enumerations and sets are stored as integers but returned as text. An ordinal without a name
// stays a number, so with three names 2 gives the third name and 7 gives 7.
TPropertyValue GetPropValue(const TPersistent& object, std::string_view name) {
  const TPropertyInfo& info = findProperty(object, name);
  TPropertyValue value = info.Get(object);
  if (info.Kind == TPropertyKind::tkEnumeration) {
    const std::int64_t ordinal = std::get<std::int64_t>(value);
    if (ordinal >= 0 && ordinal < static_cast<std::int64_t>(info.EnumNames.size())) return info.EnumNames[ordinal];
  }
  if (info.Kind == TPropertyKind::tkSet) return detail::setToString(std::get<std::int64_t>(value), info.EnumNames);
  return value;
}

std::string GetStrProp(const TPersistent& object, std::string_view name) {
  return detail::toString(GetPropValue(object, name));
}

std::int64_t GetOrdProp(const TPersistent& object, std::string_view name) {
  const TPropertyInfo& info = findProperty(object, name);
  // Reads the raw value, not GetPropValue, which would turn an enumeration into its name and leave
  // no number to convert.
  return detail::toInteger(info.Get(object));
}

bool GetBoolProp(const TPersistent& object, std::string_view name) {
  return detail::toBoolean(GetPropValue(object, name));
}

void SetPropValue(TPersistent& object, std::string_view name, const TPropertyValue& value) {
  const TPropertyInfo& info = findProperty(object, name);
  // Tested before Set is called; the message uses the name as declared, not as the caller spelled
  // it.
  if (info.IsReadOnly()) throw EPropertyError(Format(SReadOnlyProperty, {info.Name}));
  info.Set(object, value);
}

namespace detail {

std::int64_t toInteger(const TPropertyValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (auto* i = std::get_if<std::int64_t>(&value)) return *i;
  return StrToInt64(std::get<std::string>(value));
}

std::int32_t toInt32(const TPropertyValue& value) {
  const std::int64_t wide = toInteger(value);
  // The range is tested on the 64-bit value, before the cast: 2147483648 raises an error and does
  // not become a negative number.
  if (wide < INT32_MIN || wide > INT32_MAX) throw EConvertError(Format(SInvalidInteger, {toString(value)}));
  return static_cast<std::int32_t>(wide);
}

bool toBoolean(const TPropertyValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return *b;
  if (auto* i = std::get_if<std::int64_t>(&value)) return *i != 0;
  return StrToBoolean(std::get<std::string>(value));
}

std::string toString(const TPropertyValue& value) {
  if (auto* b = std::get_if<bool>(&value)) return BoolToStr(*b, true);
  if (auto* i = std::get_if<std::int64_t>(&value)) return IntToStr(*i);
  return std::get<std::string>(value);
}

// Text is compared with the names first and read as a number only if none fits, so "2" also
// selects the third name. With three names, 0 to 2 pass and 3 raises ERangeError.
std::int64_t toOrdinal(const TPropertyValue& value, const std::vector<std::string>& names) {
  if (auto* text = std::get_if<std::string>(&value)) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (SameText(names[i], *text)) return static_cast<std::int64_t>(i);
  }
  const std::int64_t ordinal = toInteger(value);
  if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(names.size())) throw ERangeError(SRangeError);
  return ordinal;
}

// Bit i stands for names[i]: mask 5 with the names A, B, C gives "A,C", without brackets. Bits
// that have no name are left out. The limit of 64 keeps the shift within the width of the mask.
std::string setToString(std::int64_t mask, const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < 64; ++i) {
    if (!(static_cast<std::uint64_t>(mask) & (std::uint64_t{1} << i))) continue;
    if (!text.empty()) text += ',';
    text += names[i];
  }
  return text;
}

namespace {

std::uint64_t memberBit(std::string_view word, const std::vector<std::string>& names, const std::string& property) {
  for (std::size_t i = 0; i < names.size() && i < 64; ++i)
    if (SameText(names[i], word)) return std::uint64_t{1} << i;
  throw EConvertError(Format(SInvalidPropertyValue, {word, property}));
}

}  // namespace

// Accepts "A,C" as well as "[A, C]"; with the names A, B, C both give 1 | 4 = 5. A value that is
// not text is taken as the finished mask, without a check against the names.
std::int64_t toSetMask(const TPropertyValue& value, const std::vector<std::string>& names,
                       const std::string& property) {
  const std::string* text = std::get_if<std::string>(&value);
  if (!text) return toInteger(value);
  std::string members = Trim(*text);
  if (members.size() >= 2 && members.front() == '[' && members.back() == ']')
    members = members.substr(1, members.size() - 2);
  std::uint64_t mask = 0;
  std::size_t start = 0;
  while (start <= members.size()) {
    std::size_t comma = members.find(',', start);
    if (comma == std::string::npos) comma = members.size();
    const std::string word = Trim(std::string_view(members).substr(start, comma - start));
    // An empty word is an error only when a comma follows it, as in "A,,C". At the end it is
    // allowed, so "" and "[]" give the empty set.
    if (!word.empty()) mask |= memberBit(word, names, property);
    else if (comma < members.size()) throw EConvertError(Format(SInvalidPropertyValue, {*text, property}));
    start = comma + 1;
  }
  return static_cast<std::int64_t>(mask);
}

namespace {

// The item starting at `pos` (blanks before it skipped); `pos` ends on its comma or the end.
std::string commaTextItem(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  std::string item;
  if (pos < text.size() && text[pos] == '"') {
    // Inside quotes commas and blanks belong to the item, and a doubled quote stands for one quote
    // character.
    for (++pos; pos < text.size(); ++pos) {
      if (text[pos] != '"') item += text[pos];
      else if (pos + 1 < text.size() && text[pos + 1] == '"') item += text[++pos];
      else break;
    }
    // When the closing quote is missing, this moves `pos` one past the end of the text; the
    // std::min calls below bring it back into range for substr.
    ++pos;  // the closing quote
  }
  const std::size_t comma = std::min(text.find(',', pos), text.size());
  // Text between the closing quote and the comma is added to the item, so "a"b reads as ab. Blanks
  // inside an unquoted item stay; only those at its end are trimmed.
  item += TrimRight(text.substr(std::min(pos, comma), comma - std::min(pos, comma)));
  pos = comma;
  return item;
}

}  // namespace

void setCommaText(TStrings& list, std::string_view text) {
  list.Clear();
  // Blank text means no items at all; a list of one empty string has to be written as a pair of
  // quotes.
  if (Trim(text).empty()) return;
  // Each item leaves `pos` on its comma, and the increment steps over it. The bound includes
  // size(), so "a," gives "a" and an empty second item, while "a" ends after one.
  for (std::size_t pos = 0; pos <= text.size(); ++pos) list.Add(commaTextItem(text, pos));
}

}  // namespace detail

}  // namespace qel
