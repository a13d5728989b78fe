/*
 * Checks three things: expanding percent references from a name=value list, turning a host locale
 * into a three-letter language abbreviation, and deriving an environment and the special folders
 * from a registry. The last runs on an in-memory registry filled by one function, so the expected
 * paths don't depend on the machine. That registry feeds both RegistryEnvironment, whose variables
 * GetEnvironmentVars puts into a list, and RegistryShellFolders, which answers the folder queries.
 */
#include "qel/platform/environment.h"

#include <gtest/gtest.h>

#include "qel/platform/registry_tree.h"

namespace qel {
namespace {

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

TEST(Environment, ExpandsPercentReferencesAgainstAList) {
  TStringList variables;
  variables.SetText("BDS=C:\\RAD\\23.0\nbdsbin=%BDS%\\bin\nLoop=%Loop%x\nEmpty=\n");
  struct Case { const char* in; const char* out; };
  // Text that forms no known reference has to come back unchanged, stray percent signs included.
  // In "50%%BDS%" the first sign stays literal and the second opens %BDS%; taking "%%" as a unit
  // would lose the reference.
  const Case kCases[] = {
      {"%BDS%\\lib", "C:\\RAD\\23.0\\lib"},
      {"%bds%;%BDSBIN%", "C:\\RAD\\23.0;C:\\RAD\\23.0\\bin"},  // names without regard to case, nested
      {"100% sure %UNKNOWN% 5%", "100% sure %UNKNOWN% 5%"},
      {"50%%BDS%", "50%C:\\RAD\\23.0"},
      {"%%", "%%"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(ExpandEnvironmentVarCustom(c.in, variables), c.out) << c.in;
  // A variable that names itself stops after a few rounds instead of looping.
  EXPECT_EQ(ExpandEnvironmentVarCustom("%Loop%", variables).substr(0, 6), "%Loop%");
}

TEST(Environment, LanguageAbbreviations) {
  struct Case { const char* locale; const char* abbreviation; };
  // The territory counts as well as the language (de_DE and de_AT differ), while an encoding after
  // "." or a modifier after "@" does not. "C", "POSIX" and unknown locales fall back to ENU.
  const Case kCases[] = {{"de_DE.UTF-8", "DEU"}, {"de_AT", "DEA"}, {"fr_FR@euro", "FRA"}, {"ja_JP.eucJP", "JPN"},
                         {"pt_BR.UTF-8", "PTB"}, {"en_US.UTF-8", "ENU"}, {"C", "ENU"}, {"POSIX", "ENU"},
                         {"xx_YY", "ENU"}};
  for (const Case& c : kCases) EXPECT_EQ(LanguageAbbreviationOfLocale(c.locale), c.abbreviation) << c.locale;
}

// The keys a Wine prefix (and Windows) keeps the environment and the folders in.
MemoryRegistry wineLikeRegistry() {
  MemoryRegistry registry;
  const std::string env = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
  // SystemRoot is stored nowhere in this registry, so RegistryEnvironment has to supply it before
  // these values can be expanded.
  registry.WriteValue(HKLM, env, "PATH", TRegValue::String("%SystemRoot%\\system32;%SystemRoot%", TRegValueType::rvExpandString));
  registry.WriteValue(HKLM, env, "TEMP", TRegValue::String("%SystemRoot%\\temp", TRegValueType::rvExpandString));
  registry.WriteValue(HKLM, env, "NUMBER_OF_PROCESSORS", TRegValue::Dword(4));  // not text: left out
  const std::string version = "Software\\Microsoft\\Windows\\CurrentVersion";
  RegWriteString(registry, HKLM, version, "ProgramFilesDir", "C:\\Program Files");
  RegWriteString(registry, HKLM, version, "ProgramFilesDir (x86)", "C:\\Program Files (x86)");
  const std::string shell = version + "\\Explorer\\Shell Folders";
  RegWriteString(registry, HKLM, shell, "Common AppData", "C:\\ProgramData");
  RegWriteString(registry, HKLM, shell, "Common Documents", "C:\\users\\Public\\Documents");
  RegWriteString(registry, HKCU, shell, "AppData", "C:\\users\\me\\AppData\\Roaming");
  RegWriteString(registry, HKCU, shell, "Personal", "C:\\users\\me\\Documents");
  RegWriteString(registry, HKCU, "Volatile Environment", "HOMEDRIVE", "C:");
  RegWriteString(registry, HKCU, "Volatile Environment", "HOMEPATH", "\\users\\me");
  RegWriteString(registry, HKCU, "Environment", "TEMP", "%USERPROFILE%\\Temp");
  return registry;
}

TEST(Environment, BuiltFromTheRegistryAsWindowsBuildsIt) {
  MemoryRegistry registry = wineLikeRegistry();
  RegistryEnvironment environment(registry);
  TStringList list;
  GetEnvironmentVars(environment, list);
  EXPECT_EQ(list.GetValue("SystemRoot"), "C:\\windows");
  EXPECT_EQ(list.GetValue("Path"), "C:\\windows\\system32;C:\\windows");
  EXPECT_EQ(list.GetValue("TEMP"), "C:\\users\\me\\Temp");  // the user's value wins
  EXPECT_EQ(list.GetValue("USERPROFILE"), "C:\\users\\me");
  EXPECT_EQ(list.GetValue("APPDATA"), "C:\\users\\me\\AppData\\Roaming");
  EXPECT_EQ(list.GetValue("ProgramFiles(x86)"), "C:\\Program Files (x86)");
  EXPECT_EQ(list.GetValue("ALLUSERSPROFILE"), "C:\\ProgramData");
  // Expected to be the parent of the "Common Documents" folder, as no value holds it directly.
  EXPECT_EQ(list.GetValue("PUBLIC"), "C:\\users\\Public");
  EXPECT_EQ(list.IndexOfName("NUMBER_OF_PROCESSORS"), -1);

  RegistryShellFolders folders(registry);
  EXPECT_EQ(GetAppdataFolder(folders), "C:\\users\\me\\AppData\\Roaming");
  EXPECT_EQ(GetPersonalFolder(folders), "C:\\users\\me\\Documents");
  EXPECT_EQ(GetCommonDocumentsFolder(folders), "C:\\users\\Public\\Documents");
  EXPECT_EQ(GetSpecialFolderLocation(folders, TSpecialFolder::sfProgramFilesX86), "C:\\Program Files (x86)");
  // Pins the number, which equals the Windows shell's CSIDL_PROGRAM_FILESX86 (0x2A), so that
  // reordering the enum cannot shift it unnoticed.
  EXPECT_EQ(static_cast<int>(TSpecialFolder::sfProgramFilesX86), 42);
  EXPECT_EQ(GetSpecialFolderLocation(folders, TSpecialFolder::sfSystem), "C:\\windows\\system32");
  // The fixture has no local application data value, and a folder that is not registered gives an
  // empty string, not an error.
  EXPECT_EQ(GetSpecialFolderLocation(folders, TSpecialFolder::sfLocalAppData), "");
}

}  // namespace
}  // namespace qel
