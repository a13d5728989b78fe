/*
 * Checks the registry layer from the bottom up: root key names and paths, the bytes of typed
 * values, the core operations, the depth limit, and last the INI view. The tests that need a store
 * each make their own MemoryRegistry, so they touch no real registry and share no state. Within a
 * test the order of steps matters, since later checks rely on the keys and values written or
 * deleted before them.
 */
#include "qel/platform/registry.h"

#include <gtest/gtest.h>

#include "qel/core/text.h"
#include "qel/platform/registry_ini.h"
#include "qel/platform/registry_tree.h"

namespace qel {
namespace {

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

TEST(Registry, RootKeysByNameAndValue) {
  EXPECT_EQ(RootKeyName(HKCU), "HKEY_CURRENT_USER");
  EXPECT_EQ(RootKeyName(HKLM), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(static_cast<std::uint32_t>(HKLM), 0x80000002u);
  EXPECT_EQ(RootKeyValue("hkey_local_machine"), HKLM);
  EXPECT_EQ(RootKeyValue("HKCU"), HKCU);
  EXPECT_THROW(RootKeyValue("HKEY_NOWHERE"), EQelRegistryError);
  // Once the literal is unescaped, two backslashes follow HKLM and one ends the path; the split
  // must drop the extra ones.
  const auto [root, key] = SplitRegistryPath("HKLM\\\\Software\\Borland\\");
  EXPECT_EQ(root, HKLM);
  EXPECT_EQ(key, "Software\\Borland");
}

TEST(Registry, ValuesKeepTheirWindowsBytes) {
  const TRegValue text = TRegValue::String("D\xC3\xA9lphi");
  // Six characters and the terminating null make seven 16-bit units, 14 bytes. The length is given
  // because the text has null bytes inside, where a plain literal would be cut off.
  EXPECT_EQ(text.data, std::string("D\0\xE9\0l\0p\0h\0i\0\0\0", 14));
  EXPECT_EQ(text.AsString(), "D\xC3\xA9lphi");
  EXPECT_EQ(TRegValue::String("\xF0\x9F\x98\x80").AsString(), "\xF0\x9F\x98\x80");  // a surrogate pair
  const TRegValue multi = TRegValue::MultiString({"a", "bc"});
  // Each item ends with its own null unit and one more ends the list: 2 + 1 + 1 units for the
  // items' characters and nulls around "a", then "bc" and its null, closing at 12 bytes in all.
  EXPECT_EQ(multi.data, std::string("a\0\0\0b\0c\0\0\0\0\0", 12));
  EXPECT_EQ(multi.AsMultiString(), (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(multi.ToText(), "a\nbc");
  EXPECT_EQ(TRegValue::Dword(0x12345678).data, "\x78\x56\x34\x12");
  EXPECT_EQ(TRegValue::Dword(7).ToText(), "7");
  EXPECT_EQ(TRegValue::Qword(0x1122334455667788ULL).AsQword(), 0x1122334455667788ULL);
  // Binary data turns into two uppercase digits a byte, with no separator.
  EXPECT_EQ(TRegValue::Binary("\x01\xAB").ToText(), "01AB");
}

TEST(Registry, CoreOperationsOverAStore) {
  MemoryRegistry registry;
  // One path has a leading backslash and the others have none, yet they must reach the same tree.
  // 7.0 is written before 6.0 so that the sorted listing below differs from the order of creation.
  RegWriteString(registry, HKLM, "\\Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\Delphi7\\");
  RegWriteString(registry, HKLM, "Software\\Borland\\Delphi\\6.0", "RootDir", "C:\\Delphi6\\");
  RegWriteInteger(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "Count", 3);
  RegCreateKey(registry, HKLM, "Software\\Borland\\Delphi\\7.0\\Personalities");
  // This key was never written itself; it exists as a parent of the version keys.
  EXPECT_TRUE(RegKeyExists(registry, HKLM, "software\\BORLAND\\delphi"));
  EXPECT_FALSE(RegKeyExists(registry, HKCU, "Software\\Borland"));

  TStringList names;
  EXPECT_TRUE(RegGetKeyNames(registry, HKLM, "Software\\Borland\\Delphi", names));
  EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"6.0", "7.0"}));  // sorted, as Windows lists them
  // The list still holds the two names from the call before, so the count of 0 shows that a failed
  // call empties it.
  EXPECT_FALSE(RegGetKeyNames(registry, HKLM, "Software\\Missing", names));
  EXPECT_EQ(names.GetCount(), 0);
  EXPECT_TRUE(RegGetValueNamesAndValues(registry, HKLM, "Software\\Borland\\Delphi\\7.0", names));
  // Values come in the order they were written, not sorted: RootDir stays ahead of Count.
  EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"RootDir=C:\\Delphi7\\", "Count=3"}));

  EXPECT_EQ(RegReadString(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "rootdir"), "C:\\Delphi7\\");
  EXPECT_THROW(RegReadString(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "Missing"), EQelRegistryError);
  std::string value = "unchanged";
  EXPECT_FALSE(RegReadStringEx(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "Missing", value));
  EXPECT_EQ(value, "unchanged");
  EXPECT_EQ(RegReadIntegerDef(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "Count", 0), 3);
  // RootDir exists but holds a path, not an integer, so the default is returned as if it were
  // absent.
  EXPECT_EQ(RegReadIntegerDef(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "RootDir", -1), -1);

  EXPECT_TRUE(RegDeleteEntry(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "Count"));
  EXPECT_FALSE(RegDeleteEntry(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "Count"));
  EXPECT_TRUE(RegDeleteKeyTree(registry, HKLM, "Software\\Borland\\Delphi\\7.0"));
  // The subkey goes with its parent, while the sibling 6.0 must survive.
  EXPECT_FALSE(RegKeyExists(registry, HKLM, "Software\\Borland\\Delphi\\7.0\\Personalities"));
  EXPECT_TRUE(RegKeyExists(registry, HKLM, "Software\\Borland\\Delphi\\6.0"));
  EXPECT_FALSE(RegDeleteKeyTree(registry, HKLM, "Software\\Borland\\Delphi\\7.0"));
}

TEST(Registry, KeysAreAtMost512LevelsDeep) {
  MemoryRegistry registry;
  // One "a" and kMaxKeyDepth - 1 repeats of "\a" make a path exactly at the limit, which must
  // still work; the next level down must raise.
  const std::string deepest = "a" + StrRepeat("\\a", kMaxKeyDepth - 1);
  RegWriteString(registry, HKCU, deepest, "v", "x");
  EXPECT_EQ(RegReadString(registry, HKCU, deepest, "v"), "x");
  EXPECT_THROW(RegCreateKey(registry, HKCU, deepest + "\\b"), EQelRegistryError);
  // A path far beyond the limit has to end in the same error, not in exhausted memory or stack.
  EXPECT_THROW(RegWriteString(registry, HKCU, StrRepeat("a\\", 200000), "v", "x"), EQelRegistryError);
  EXPECT_FALSE(RegKeyExists(registry, HKCU, deepest + "\\b"));
}

TEST(RegistryIniFile, SectionsAreSubkeysAndIdentsAreValues) {
  MemoryRegistry registry;
  TRegistryIniFile ini(registry, HKCU, "\\Software\\Borland\\Delphi\\7.0");
  // Opening reads only: the key is made by the first write to it.
  EXPECT_FALSE(registry.KeyExists(HKCU, "Software\\Borland\\Delphi\\7.0"));
  EXPECT_EQ(ini.ReadString("Library", "Search Path", "none"), "none");
  EXPECT_FALSE(registry.KeyExists(HKCU, "Software\\Borland\\Delphi\\7.0"));
  // The path comes back as it was given, with its leading backslash.
  EXPECT_EQ(ini.GetFileName(), "\\Software\\Borland\\Delphi\\7.0");
  ini.WriteString("Library", "Search Path", "$(DELPHI)\\Lib");
  ini.WriteString("Palette\\Hidden", "Standard", "TFrame");  // a deeper key
  ini.WriteInteger("Debugging", "Level", 2);
  ini.WriteBool("Debugging", "Integrated", true);
  EXPECT_EQ(ini.ReadString("library", "SEARCH PATH", ""), "$(DELPHI)\\Lib");
  EXPECT_EQ(ini.ReadString("Library", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("NoSection", "x", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Palette\\Hidden", "Standard", ""), "TFrame");
  EXPECT_TRUE(registry.KeyExists(HKCU, "Software\\Borland\\Delphi\\7.0\\Palette\\Hidden"));
  EXPECT_EQ(ini.ReadInteger("Debugging", "Level", 0), 2);
  // The level was written as a DWORD, and reading it as a string gives its decimal text.
  EXPECT_EQ(ini.ReadString("Debugging", "Level", ""), "2");
  EXPECT_TRUE(ini.ReadBool("Debugging", "Integrated", false));
  // Palette was never written directly; it came into being as the parent of Palette\Hidden.
  EXPECT_TRUE(ini.SectionExists("Palette"));
  EXPECT_FALSE(ini.SectionExists("Environment Variables"));
  TStringList lines;
  ini.ReadSection("Debugging", lines);
  EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"Level", "Integrated"}));
  // The list is reused without clearing, so each read has to replace what it held.
  ini.ReadSectionValues("Debugging", lines);
  EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"Level=2", "Integrated=1"}));
  ini.ReadSections(lines);
  // Only direct subkeys are listed, so Hidden is missing, and they are sorted although Library was
  // made first.
  EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"Debugging", "Library", "Palette"}));
  ini.DeleteKey("Debugging", "Level");
  EXPECT_FALSE(ini.ValueExists("Debugging", "Level"));
  ini.EraseSection("Palette");
  EXPECT_FALSE(ini.SectionExists("Palette\\Hidden"));
}

}  // namespace
}  // namespace qel
