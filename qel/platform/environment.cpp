/*
 * Expands %NAME% references, maps POSIX locale names to Windows language abbreviations, and
 * rebuilds a Windows machine's variables and special folders from its registry.
 * RegistryEnvironment gathers the variables layer by layer in one list, where later layers
 * override earlier ones, and expands them only when the list is complete. Registry reads go
 * through readText and addValues; a text that cannot be read counts as empty, and a few callers
 * put a default in its place. The interface language comes from the host's locale variables, not
 * from the registry.
 */
#include "qel/platform/environment.h"

#include <cstdlib>

#include "qel/core/paths.h"
#include "qel/core/text.h"

namespace qel {

namespace {

constexpr int kMaxExpansionDepth = 8;

// Makes one pass from left to right and does not rescan the text it inserts; `changed` tells the
// caller whether another pass could find more. It is only ever set here, so the caller has to
// reset it.
std::string expandOnce(std::string_view value, const TStrings& variables, bool& changed) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t pos = 0; pos < value.size();) {
    const std::size_t open = value.find('%', pos);
    const std::size_t close = open == std::string_view::npos ? open : value.find('%', open + 1);
    // Without a closing "%" no reference can follow, so the rest is copied as it is.
    if (close == std::string_view::npos) {
      out.append(value.substr(pos));
      break;
    }
    out.append(value.substr(pos, open - pos));
    const std::string_view name = value.substr(open + 1, close - open - 1);
    const int index = name.empty() ? -1 : variables.IndexOfName(name);
    if (index >= 0) {
      out += variables.GetValueFromIndex(index);
      changed = true;
      pos = close + 1;
    } else {
      // In "50%%TEMP%" the first pair encloses an empty name, so one "%" is copied and the scan
      // resumes at the second, which then opens %TEMP%.
      out += '%';  // not a reference: the second "%" may open the next one
      pos = open + 1;
    }
  }
  return out;
}

}  // namespace

std::string ExpandEnvironmentVarCustom(std::string_view value, const TStrings& variables) {
  std::string text(value);
  // Each pass expands what the one before inserted and the loop ends early when nothing changed.
  // With A=x%A%, the text "%A%" gains one x per pass and stops after eight with "%A%" still at its
  // end.
  for (int depth = 0; depth < kMaxExpansionDepth; ++depth) {
    bool changed = false;
    text = expandOnce(text, variables, changed);
    if (!changed) break;
  }
  return text;
}

void GetEnvironmentVars(Environment& environment, TStrings& list, bool expand) {
  list.Clear();
  for (const auto& [name, value] : environment.GetVariables()) list.Add(name + "=" + value);
  if (!expand) return;
  // Values are looked up in an unexpanded copy while the list is rewritten, so the result does not
  // depend on the order of the variables.
  TStringList raw;
  raw.Assign(list);
  for (int i = 0; i < list.GetCount(); ++i) {
    const std::string value = list.GetValueFromIndex(i);
    if (value.find('%') != std::string::npos) list.Put(i, list.GetName(i) + "=" + ExpandEnvironmentVarCustom(value, raw));
  }
}

std::string GetSpecialFolderLocation(ShellFolders& folders, TSpecialFolder folder) {
  return folders.GetSpecialFolderLocation(folder);
}
std::string GetAppdataFolder(ShellFolders& folders) { return folders.GetSpecialFolderLocation(TSpecialFolder::sfAppData); }
std::string GetPersonalFolder(ShellFolders& folders) { return folders.GetSpecialFolderLocation(TSpecialFolder::sfPersonal); }
std::string GetCommonDocumentsFolder(ShellFolders& folders) {
  return folders.GetSpecialFolderLocation(TSpecialFolder::sfCommonDocuments);
}

std::string LanguageAbbreviationOfLocale(std::string_view locale) {
  struct Language {
    const char* code;
    const char* territory;  // empty: any
    const char* abbreviation;
  };
  // The first match wins, so entries with a territory must stand before the general entry of their
  // language; otherwise "de_CH" would give DEU instead of DES.
  static constexpr Language kLanguages[] = {
      {"en", "GB", "ENG"}, {"en", "", "ENU"}, {"de", "AT", "DEA"}, {"de", "CH", "DES"}, {"de", "", "DEU"},
      {"fr", "CA", "FRC"}, {"fr", "BE", "FRB"}, {"fr", "CH", "FRS"}, {"fr", "", "FRA"}, {"ja", "", "JPN"},
      {"es", "MX", "ESM"}, {"es", "", "ESP"}, {"it", "", "ITA"}, {"pt", "BR", "PTB"}, {"pt", "", "PTG"},
      {"ru", "", "RUS"}, {"zh", "TW", "CHT"}, {"zh", "HK", "ZHH"}, {"zh", "", "CHS"}, {"ko", "", "KOR"},
      {"pl", "", "PLK"}, {"nl", "BE", "NLB"}, {"nl", "", "NLD"}, {"sv", "", "SVE"}, {"cs", "", "CSY"},
      {"hu", "", "HUN"}, {"da", "", "DAN"}, {"fi", "", "FIN"}, {"nb", "", "NOR"}, {"no", "", "NOR"},
      {"tr", "", "TRK"}, {"el", "", "ELL"}, {"uk", "", "UKR"}, {"sk", "", "SKY"}, {"ro", "", "ROM"},
  };
  // Cuts off the encoding and modifier: "de_AT.UTF-8" becomes "de_AT", which splits into "de" and
  // "AT" and gives DEA. A name without either is kept whole.
  const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = base.find('_');
  const std::string language = LowerCase(base.substr(0, underscore));
  const std::string territory = underscore == std::string_view::npos ? std::string() : UpperCase(base.substr(underscore + 1));
  for (const Language& entry : kLanguages)
    if (language == entry.code && (!*entry.territory || territory == entry.territory)) return entry.abbreviation;
  return "ENU";
}

// ---- from a registry ----

namespace {

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;
constexpr std::string_view kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::string_view kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// The outcome of the read is ignored: the value starts out empty, and callers test for that.
std::string readText(Registry& registry, TRootKey root, std::string_view key, std::string_view name) {
  std::string value;
  RegReadStringEx(registry, root, key, name, value);
  return value;
}

void addValues(Registry& registry, TRootKey root, std::string_view key, TStringList& list) {
  // Takes string values only and skips a key's default value, whose empty name cannot name a
  // variable.
  for (const std::string& name : registry.GetValueNames(root, key))
    if (auto value = registry.ReadValue(root, key, name); value && value->IsString() && !name.empty())
      list.SetValue(name, value->AsString().empty() ? std::string() : value->AsString());
}

// The language the user works in: the host's, as Wine takes it.
std::string hostLanguage() {
  // Follows the POSIX precedence of these variables. An empty one counts as unset, but "C" is an
  // answer and gives "ENU" without a look at the next.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LanguageAbbreviationOfLocale(value);
  return "ENU";
}

}  // namespace

TEnvironmentVariables RegistryEnvironment::GetVariables() {
  TStringList list;
  const std::string systemRoot = readText(registry_, HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot");
  list.SetValue("SystemRoot", systemRoot.empty() ? "C:\\windows" : systemRoot);
  // The first two characters are the drive, "C:" for "C:\windows".
  list.SetValue("SystemDrive", list.GetValue("SystemRoot").substr(0, 2));
  addValues(registry_, HKLM, "System\\CurrentControlSet\\Control\\Session Manager\\Environment", list);
  list.SetValue("ProgramFiles", readText(registry_, HKLM, kCurrentVersion, "ProgramFilesDir"));
  list.SetValue("ProgramFiles(x86)", readText(registry_, HKLM, kCurrentVersion, "ProgramFilesDir (x86)"));
  list.SetValue("CommonProgramFiles", readText(registry_, HKLM, kCurrentVersion, "CommonFilesDir"));
  list.SetValue("CommonProgramFiles(x86)", readText(registry_, HKLM, kCurrentVersion, "CommonFilesDir (x86)"));
  const std::string programData = readText(registry_, HKLM, kShellFolders, "Common AppData");
  list.SetValue("ProgramData", programData);
  list.SetValue("ALLUSERSPROFILE", programData);
  // The public folder is the parent of the common documents: "C:\Users\Public\Documents" gives
  // "C:\Users\Public".
  list.SetValue("PUBLIC", ExtractFileDir(readText(registry_, HKLM, kShellFolders, "Common Documents")));
  addValues(registry_, HKCU, "Volatile Environment", list);
  // Both parts can come from the volatile values just added, so this has to follow them. With
  // neither present, USERPROFILE keeps whatever it had.
  const std::string home = list.GetValue("HOMEDRIVE") + list.GetValue("HOMEPATH");
  if (!home.empty()) list.SetValue("USERPROFILE", home);
  // Only a fallback: a value from an earlier layer is kept.
  if (list.GetValue("APPDATA").empty()) list.SetValue("APPDATA", readText(registry_, HKCU, kShellFolders, "AppData"));
  // The user's own variables come last, so they take precedence over the system's and over the
  // folders set above.
  addValues(registry_, HKCU, "Environment", list);
  // Expansion reads from this copy of the finished list, so a system variable may refer to one
  // that only the user's layer defines.
  TStringList raw;
  raw.Assign(list);
  TEnvironmentVariables variables;
  for (int i = 0; i < list.GetCount(); ++i)
    variables.emplace_back(list.GetName(i), ExpandEnvironmentVarCustom(list.GetValueFromIndex(i), raw));
  return variables;
}

std::string RegistryEnvironment::GetUILanguageAbbreviation() { return hostLanguage(); }

std::string RegistryShellFolders::GetSpecialFolderLocation(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::sfPersonal: return readText(registry_, HKCU, kShellFolders, "Personal");
    case TSpecialFolder::sfAppData: return readText(registry_, HKCU, kShellFolders, "AppData");
    case TSpecialFolder::sfLocalAppData: return readText(registry_, HKCU, kShellFolders, "Local AppData");
    case TSpecialFolder::sfCommonAppData: return readText(registry_, HKLM, kShellFolders, "Common AppData");
    case TSpecialFolder::sfCommonDocuments: return readText(registry_, HKLM, kShellFolders, "Common Documents");
    case TSpecialFolder::sfProgramFiles: return readText(registry_, HKLM, kCurrentVersion, "ProgramFilesDir");
    case TSpecialFolder::sfProgramFilesX86: return readText(registry_, HKLM, kCurrentVersion, "ProgramFilesDir (x86)");
    case TSpecialFolder::sfProgramFilesCommon: return readText(registry_, HKLM, kCurrentVersion, "CommonFilesDir");
    case TSpecialFolder::sfWindows:
    // The system folder is derived from the Windows folder, so both share the default that
    // GetVariables also uses. The other folders have none and come back empty when the registry
    // lacks them.
    case TSpecialFolder::sfSystem: {
      std::string root = readText(registry_, HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot");
      if (root.empty()) root = "C:\\windows";
      return folder == TSpecialFolder::sfSystem ? root + "\\system32" : root;
    }
  }
  return std::string();
}

}  // namespace qel
