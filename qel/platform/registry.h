// The registry seam: a store of keys and typed values under the root keys, with one
// interface and several backends (the Win32 registry, a Wine prefix's registry files, a
// .reg file, memory). Key paths use backslashes; a leading backslash is allowed, as the
// IDEs write them; names of keys and values compare without regard to case.
//
// Beside the interface stand the core library's registry operations (RegKeyExists,
// RegReadString, ...), written once over any backend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/strings.h"

namespace qel {

QEL_DECLARE_ERROR(EQelRegistryError, EQelError);
// The Wine prefix is in use by a running wineserver; writing now would be lost.
QEL_DECLARE_ERROR(EQelRegistryBusy, EQelRegistryError);

// The root keys with their Windows values.
enum class TRootKey : std::uint32_t {
  rkClassesRoot = 0x80000000,
  rkCurrentUser = 0x80000001,
  rkLocalMachine = 0x80000002,
  rkUsers = 0x80000003,
};

// "HKEY_CURRENT_USER" and so on.
std::string RootKeyName(TRootKey root);
// The root key of a name: "HKEY_LOCAL_MACHINE" or "HKLM" (either case); raises
// EQelRegistryError for any other text.
TRootKey RootKeyValue(std::string_view name);
// Splits "HKEY_CURRENT_USER\Software\X" (or "HKCU\...") into the root and the key path.
std::pair<TRootKey, std::string> SplitRegistryPath(std::string_view fullPath);

// The value types with their Windows numbers.
enum class TRegValueType : std::uint32_t {
  rvNone = 0,
  rvString = 1,
  rvExpandString = 2,
  rvBinary = 3,
  rvDword = 4,
  rvDwordBigEndian = 5,
  rvLink = 6,
  rvMultiString = 7,
  rvResourceList = 8,
  rvFullResourceDescriptor = 9,
  rvResourceRequirementsList = 10,
  rvQword = 11,
};

// A value as Windows stores it: its type and its bytes (strings as UTF-16LE with their
// terminating null, numbers little-endian). Types the registry does not know are kept as
// their number with their bytes.
struct TRegValue {
  std::uint32_t type = 0;
  std::string data;

  TRegValueType GetType() const { return static_cast<TRegValueType>(type); }
  bool IsString() const;  // string or expandable string

  static TRegValue String(std::string_view text, TRegValueType type = TRegValueType::rvString);
  static TRegValue MultiString(const std::vector<std::string>& items);
  static TRegValue Dword(std::uint32_t value);
  static TRegValue Qword(std::uint64_t value);
  static TRegValue Binary(std::string bytes, std::uint32_t type = 3);

  // The text of a string, expandable string or link (UTF-8, without the terminating null).
  std::string AsString() const;
  std::vector<std::string> AsMultiString() const;
  std::uint32_t AsDword() const;  // the first four bytes, little-endian (big-endian for rvDwordBigEndian)
  std::uint64_t AsQword() const;
  // The value as text: strings as they are, numbers in decimal, multi-strings joined by
  // line feeds, other data as hexadecimal bytes.
  std::string ToText() const;

  bool operator==(const TRegValue&) const = default;
};

// UTF-8 to UTF-16LE bytes and back, as the registry stores text (the codec of qel/core/utf16.h).
std::string Utf8ToUtf16LE(std::string_view text);
std::string Utf16LEToUtf8(std::string_view bytes);

class Registry {
 public:
  virtual ~Registry() = default;

  virtual bool KeyExists(TRootKey root, std::string_view key) = 0;
  // Subkey names, sorted without regard to case as Windows returns them; empty when the
  // key does not exist.
  virtual std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) = 0;
  // Value names in the order the store keeps them ("" is the default value).
  virtual std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) = 0;
  virtual std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) = 0;
  // Creates the key (and its parents) when missing. Raises EQelRegistryError.
  virtual void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) = 0;
  virtual bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) = 0;
  virtual void CreateKey(TRootKey root, std::string_view key) = 0;
  // Deletes the key with everything below it; false when it did not exist.
  virtual bool DeleteKeyTree(TRootKey root, std::string_view key) = 0;
  // Writes pending changes to the store's files (file-backed stores); a no-op elsewhere.
  virtual void Flush() {}
};

// A key path without leading, trailing or doubled backslashes.
std::string NormalizeKeyPath(std::string_view key);

// ---- the core library's registry operations ----

bool RegKeyExists(Registry& registry, TRootKey root, std::string_view key);
bool RegGetKeyNames(Registry& registry, TRootKey root, std::string_view key, TStrings& list);
bool RegGetValueNames(Registry& registry, TRootKey root, std::string_view key, TStrings& list);
// name=value lines (ToText of each value); false when the key does not exist.
bool RegGetValueNamesAndValues(Registry& registry, TRootKey root, std::string_view key, TStrings& list);
// The text of a string value (a number reads as its decimal text); raises EQelRegistryError
// when the value is absent.
std::string RegReadString(Registry& registry, TRootKey root, std::string_view key, std::string_view name);
std::string RegReadStringDef(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                             std::string_view defaultValue);
// False when absent; never raises.
bool RegReadStringEx(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                     std::string& value);
void RegWriteString(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                    std::string_view value);
void RegWriteExpandString(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                          std::string_view value);
// A DWORD value, or a string holding an integer; `defaultValue` otherwise.
std::int32_t RegReadIntegerDef(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                               std::int32_t defaultValue);
void RegWriteInteger(Registry& registry, TRootKey root, std::string_view key, std::string_view name,
                     std::int32_t value);
bool RegDeleteEntry(Registry& registry, TRootKey root, std::string_view key, std::string_view name);
bool RegDeleteKeyTree(Registry& registry, TRootKey root, std::string_view key);
void RegCreateKey(Registry& registry, TRootKey root, std::string_view key);

}  // namespace qel
