// The run-time library's INI-file interface laid over the registry: opened on a key under
// a root key (made by the first write to it); a section is a subkey of that key (a section name
// with backslashes names a deeper key, an empty one the key itself) and an ident is a
// value of that subkey.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qel/core/strings.h"
#include "qel/platform/registry.h"

namespace qel {

class TRegistryIniFile {
 public:
  TRegistryIniFile(Registry& registry, TRootKey root, std::string key);

  // The key path the view was opened on.
  const std::string& GetFileName() const { return key_; }
  TRootKey GetRootKey() const { return root_; }
  Registry& GetRegistry() const { return registry_; }

  // The default when the subkey or the value is missing; numbers read as their text.
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  // A DWORD value, or a string holding an integer; the default otherwise.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue) const;
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);  // a DWORD value
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  void WriteBool(std::string_view section, std::string_view ident, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  void ReadSections(TStrings& sections) const;  // the subkeys of the key
  void ReadSection(std::string_view section, TStrings& idents) const;  // the value names
  void ReadSectionValues(std::string_view section, TStrings& lines) const;  // name=value lines
  void DeleteKey(std::string_view section, std::string_view ident);
  void EraseSection(std::string_view section);

 private:
  std::string sectionKey(std::string_view section) const;

  Registry& registry_;
  TRootKey root_;
  std::string key_;
};

}  // namespace qel
