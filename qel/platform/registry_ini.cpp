/*
 * Turns section and ident calls into registry calls: the opened key and the section make a key
 * path, which goes with the root and the ident to the registry operations. Nothing is cached, so a
 * read sees what the store holds at that moment. The registry is held by reference and must
 * outlive this object. No method here calls Flush, so with a file-backed store that is left to the
 * caller.
 */
#include "qel/platform/registry_ini.h"

#include "qel/core/convert.h"
#include "qel/core/text.h"

namespace qel {

TRegistryIniFile::TRegistryIniFile(Registry& registry, TRootKey root, std::string key)
    : registry_(registry), root_(root), key_(std::move(key)) {
  // The key is made by the first write to it, not by opening it: reading the settings of
  // an installation changes nothing.
}

std::string TRegistryIniFile::sectionKey(std::string_view section) const {
  // With no section the key goes out exactly as it was opened, even with a leading backslash;
  // otherwise "\Software\X" and "Library" give "Software\X\Library".
  if (section.empty()) return key_;
  return NormalizeKeyPath(key_ + "\\" + std::string(section));
}

std::string TRegistryIniFile::ReadString(std::string_view section, std::string_view ident,
                                         std::string_view defaultValue) const {
  return RegReadStringDef(registry_, root_, sectionKey(section), ident, defaultValue);
}

void TRegistryIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  RegWriteString(registry_, root_, sectionKey(section), ident, value);
}

std::int32_t TRegistryIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                           std::int32_t defaultValue) const {
  return RegReadIntegerDef(registry_, root_, sectionKey(section), ident, defaultValue);
}

void TRegistryIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  RegWriteInteger(registry_, root_, sectionKey(section), ident, value);
}

bool TRegistryIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  // The default travels as 1 or 0 through ReadInteger, so any nonzero number reads as true, and
  // text that is not an integer gives the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegistryIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteInteger(section, ident, value ? 1 : 0);
}

bool TRegistryIniFile::SectionExists(std::string_view section) const {
  return registry_.KeyExists(root_, sectionKey(section));
}

bool TRegistryIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return registry_.ReadValue(root_, sectionKey(section), ident).has_value();
}

void TRegistryIniFile::ReadSections(TStrings& sections) const { RegGetKeyNames(registry_, root_, key_, sections); }

void TRegistryIniFile::ReadSection(std::string_view section, TStrings& idents) const {
  RegGetValueNames(registry_, root_, sectionKey(section), idents);
}

void TRegistryIniFile::ReadSectionValues(std::string_view section, TStrings& lines) const {
  RegGetValueNamesAndValues(registry_, root_, sectionKey(section), lines);
}

// Removes a single value, not a registry key; a missing one is ignored.
void TRegistryIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  registry_.DeleteValue(root_, sectionKey(section), ident);
}

void TRegistryIniFile::EraseSection(std::string_view section) {
  // An empty section stands for the opened key itself, so without this test the call would delete
  // all the settings below it.
  if (!section.empty()) registry_.DeleteKeyTree(root_, sectionKey(section));
}

}  // namespace qel
