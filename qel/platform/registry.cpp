/*
 * Translates between registry paths, typed values and the raw bytes a registry stores, and offers
 * simple read and write helpers on top. A write helper builds a TRegValue, which encodes text as
 * null-terminated UTF-16LE and numbers lowest byte first, and hands it to the Registry it was
 * given. A read takes the stored value back and turns it into text or a number according to its
 * type. Nothing here keeps state, so the helpers work with any Registry implementation.
 */
#include "qel/platform/registry.h"

#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/utf16.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

struct RootName {
  TRootKey root;
  const char* name;
  const char* abbreviation;
};

// Searched in both directions: the full name is used for output, and either name is accepted as
// input. A root added here is known to both lookups.
constexpr RootName kRootNames[] = {
    {TRootKey::rkClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {TRootKey::rkCurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {TRootKey::rkLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {TRootKey::rkUsers, "HKEY_USERS", "HKU"},
};

}  // namespace

std::string RootKeyName(TRootKey root) {
  for (const RootName& entry : kRootNames)
    if (entry.root == root) return entry.name;
  // A root outside the table still gets a printable name for messages, but RootKeyValue does not
  // read that form back.
  return Format("$%x", {static_cast<std::uint32_t>(root)});
}

TRootKey RootKeyValue(std::string_view name) {
  for (const RootName& entry : kRootNames)
    if (SameText(name, entry.name) || SameText(name, entry.abbreviation)) return entry.root;
  throw EQelRegistryError(Format(RsERegUnknownRootKey, {name}));
}

// "HKCU\Software\\X\" gives the current user root and "Software\X", and "HKCU" alone gives an
// empty key. A path that starts with a backslash has an empty root name, so it throws.
std::pair<TRootKey, std::string> SplitRegistryPath(std::string_view fullPath) {
  const std::size_t separator = fullPath.find('\\');
  const std::string_view rootName = fullPath.substr(0, separator);
  // Without this test npos + 1 would wrap round to 0 and the root name would be taken as the key.
  const std::string_view key = separator == std::string_view::npos ? std::string_view() : fullPath.substr(separator + 1);
  return {RootKeyValue(rootName), NormalizeKeyPath(key)};
}

std::string NormalizeKeyPath(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    // Drops a backslash that would come first or follow another one: "\\A\\B\" becomes "A\B\". At
    // most one can then be left at the end, so removing a single one below is enough.
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// ---- values ----

std::string Utf8ToUtf16LE(std::string_view text) { return Utf8ToUtf16(text, Utf16ByteOrder::LittleEndian); }

std::string Utf16LEToUtf8(std::string_view bytes) { return Utf16ToUtf8(bytes, Utf16ByteOrder::LittleEndian); }

bool TRegValue::IsString() const {
  return GetType() == TRegValueType::rvString || GetType() == TRegValueType::rvExpandString;
}

// "ab" is stored as 61 00 62 00 00 00, and empty text as the two terminator bytes alone.
TRegValue TRegValue::String(std::string_view text, TRegValueType type) {
  return {static_cast<std::uint32_t>(type), Utf8ToUtf16LE(text) + std::string(2, '\0')};
}

// Each item has its own terminator and one more ends the list: "a" and "b" take ten bytes. An
// empty item looks like that end, so AsMultiString stops at it.
TRegValue TRegValue::MultiString(const std::vector<std::string>& items) {
  std::string data;
  for (const std::string& item : items) data += Utf8ToUtf16LE(item) + std::string(2, '\0');
  data += std::string(2, '\0');
  return {static_cast<std::uint32_t>(TRegValueType::rvMultiString), data};
}

TRegValue TRegValue::Dword(std::uint32_t value) {
  std::string data(4, '\0');
  // Shifting fixes the byte order whatever the machine's own is: 10 is stored as 0A 00 00 00.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return {static_cast<std::uint32_t>(TRegValueType::rvDword), data};
}

TRegValue TRegValue::Qword(std::uint64_t value) {
  std::string data(8, '\0');
  for (int i = 0; i < 8; ++i) data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return {static_cast<std::uint32_t>(TRegValueType::rvQword), data};
}

TRegValue TRegValue::Binary(std::string bytes, std::uint32_t type) { return {type, std::move(bytes)}; }

std::string TRegValue::AsString() const {
  std::string text = Utf16LEToUtf8(data);
  // The stored terminator (and any padding nulls) is not part of the text.
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::vector<std::string> TRegValue::AsMultiString() const {
  std::vector<std::string> items;
  const std::string text = Utf16LEToUtf8(data);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    // The last item counts even when the data ends without its terminator.
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    if (stop == start) break;  // the empty string that ends the list
    items.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return items;
}

// Missing bytes count as zero and those after the fourth are ignored. The bytes 00 00 00 0A are 10
// when the type is big-endian and 0x0A000000 otherwise.
std::uint32_t TRegValue::AsDword() const {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && i < data.size(); ++i) {
    // Goes through unsigned char because a signed FF would widen to FFFFFFFF and set all the
    // higher bits.
    const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
    value |= GetType() == TRegValueType::rvDwordBigEndian ? byte << (8 * (3 - i)) : byte << (8 * i);
  }
  return value;
}

std::uint64_t TRegValue::AsQword() const {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8 && i < data.size(); ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  return value;
}

std::string TRegValue::ToText() const {
  switch (GetType()) {
    case TRegValueType::rvString:
    case TRegValueType::rvExpandString:
    case TRegValueType::rvLink:
      return AsString();
    case TRegValueType::rvDword:
    case TRegValueType::rvDwordBigEndian:
      // Dwords are shown unsigned: FFFFFFFF gives "4294967295" here but -1 from RegReadIntegerDef.
      return std::to_string(AsDword());
    case TRegValueType::rvQword:
      return std::to_string(AsQword());
    case TRegValueType::rvMultiString: {
      std::string text;
      // Items are never empty, so the text is empty only before the first one and the line breaks
      // fall between items.
      for (const std::string& item : AsMultiString()) text += (text.empty() ? "" : "\n") + item;
      return text;
    }
    default: {
      std::string text;
      AppendHexBytes(text, data);
      return text;
    }
  }
}

// ---- the core library's operations ----

bool RegKeyExists(Registry& registry, TRootKey root, std::string_view key) { return registry.KeyExists(root, key); }

namespace {

bool fillList(bool exists, const std::vector<std::string>& names, TStrings& list) {
  // Cleared even when the key is missing, so the caller never sees names from an earlier call.
  list.Clear();
  for (const std::string& name : names) list.Add(name);
  return exists;
}

}  // namespace

bool RegGetKeyNames(Registry& registry, TRootKey root, std::string_view key, TStrings& list) {
  // Asked separately because an empty list alone would not tell a missing key from one without
  // subkeys.
  const bool exists = registry.KeyExists(root, key);
  return fillList(exists, exists ? registry.GetKeyNames(root, key) : std::vector<std::string>{}, list);
}

bool RegGetValueNames(Registry& registry, TRootKey root, std::string_view key, TStrings& list) {
  const bool exists = registry.KeyExists(root, key);
  return fillList(exists, exists ? registry.GetValueNames(root, key) : std::vector<std::string>{}, list);
}

bool RegGetValueNamesAndValues(Registry& registry, TRootKey root, std::string_view key, TStrings& list) {
  list.Clear();
  if (!registry.KeyExists(root, key)) return false;
  for (const std::string& name : registry.GetValueNames(root, key)) {
    const std::optional<TRegValue> value = registry.ReadValue(root, key, name);
    // The default value has an empty name, so its entry starts with "=". A value that cannot be
    // found after being listed gives "name=".
    list.Add(name + "=" + (value ? value->ToText() : std::string()));
  }
  return true;
}

// On failure the caller's string is left as it was. Registry errors count as a failed read, while
// exceptions of other kinds pass through.
bool RegReadStringEx(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                     std::string& value) {
  try {
    const std::optional<TRegValue> stored = registry.ReadValue(root, key, name);
    if (!stored) return false;
    value = stored->ToText();
    return true;
  } catch (const EQelError&) {
    return false;
  }
}

std::string RegReadString(Registry& registry, TRootKey root, std::string_view key, std::string_view name) {
  const std::optional<TRegValue> stored = registry.ReadValue(root, key, name);
  if (!stored) throw EQelRegistryError(Format(RsERegReadFailed, {RootKeyName(root), NormalizeKeyPath(key), name}));
  return stored->ToText();
}

std::string RegReadStringDef(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                             std::string_view defaultValue) {
  std::string value;
  // A stored empty string is returned as it is; the default stands in only for a failed read.
  return RegReadStringEx(registry, root, key, name, value) ? value : std::string(defaultValue);
}

void RegWriteString(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                    std::string_view value) {
  registry.WriteValue(root, key, name, TRegValue::String(value));
}

void RegWriteExpandString(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                          std::string_view value) {
  registry.WriteValue(root, key, name, TRegValue::String(value, TRegValueType::rvExpandString));
}

// Numeric text is accepted as well as dwords, and other types give the default. Unlike
// RegReadStringDef, an error raised by the read itself reaches the caller.
std::int32_t RegReadIntegerDef(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                               std::int32_t defaultValue) {
  const std::optional<TRegValue> stored = registry.ReadValue(root, key, name);
  if (!stored) return defaultValue;
  if (stored->GetType() == TRegValueType::rvDword || stored->GetType() == TRegValueType::rvDwordBigEndian)
    return static_cast<std::int32_t>(stored->AsDword());
  if (stored->IsString()) return StrToIntDef(stored->AsString(), defaultValue);
  return defaultValue;
}

void RegWriteInteger(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                     std::int32_t value) {
  // A negative number keeps its bits, so -1 is stored as FF FF FF FF and RegReadIntegerDef casts
  // it back to -1.
  registry.WriteValue(root, key, name, TRegValue::Dword(static_cast<std::uint32_t>(value)));
}

bool RegDeleteEntry(Registry& registry, TRootKey root, std::string_view key, std::string_view name) {
  return registry.DeleteValue(root, key, name);
}

bool RegDeleteKeyTree(Registry& registry, TRootKey root, std::string_view key) {
  return registry.DeleteKeyTree(root, key);
}

void RegCreateKey(Registry& registry, TRootKey root, std::string_view key) { registry.CreateKey(root, key); }

}  // namespace qel
