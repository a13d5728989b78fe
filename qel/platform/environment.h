// The environment and shell-folder seams: the variables the machine's programs get, the
// language of the user interface, and the special folders (application data, documents,
// program files). On Windows they come from the system; for a Wine prefix (or any other
// registry of a Windows machine) from that machine's registry, as Windows builds them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qel/core/strings.h"
#include "qel/platform/registry.h"

namespace qel {

using TEnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

class Environment {
 public:
  virtual ~Environment() = default;
  virtual TEnvironmentVariables GetVariables() = 0;
  // The three-letter abbreviation of the user interface language ("ENU", "DEU", "FRA").
  virtual std::string GetUILanguageAbbreviation() = 0;
};

// The special folders with their CSIDL values.
enum class TSpecialFolder : int {
  sfPersonal = 0x05,
  sfAppData = 0x1A,
  sfLocalAppData = 0x1C,
  sfCommonAppData = 0x23,
  sfWindows = 0x24,
  sfSystem = 0x25,
  sfProgramFiles = 0x26,
  sfProgramFilesX86 = 0x2A,
  sfProgramFilesCommon = 0x2B,
  sfCommonDocuments = 0x2E,
};

class ShellFolders {
 public:
  virtual ~ShellFolders() = default;
  // The folder without trailing backslash; empty when the machine has none.
  virtual std::string GetSpecialFolderLocation(TSpecialFolder folder) = 0;
};

// ---- the core library's operations ----

// name=value lines of the environment; with `expand`, %NAME% references left in values
// are replaced by the variables' values.
void GetEnvironmentVars(Environment& environment, TStrings& list, bool expand = true);
// Replaces the %NAME% references in `value` by the values of `variables` (name=value
// lines, names without regard to case); unknown references stay. Nested references are
// expanded up to a fixed depth, so a variable that refers to itself cannot loop.
std::string ExpandEnvironmentVarCustom(std::string_view value, const TStrings& variables);
std::string GetAppdataFolder(ShellFolders& folders);
std::string GetPersonalFolder(ShellFolders& folders);
std::string GetCommonDocumentsFolder(ShellFolders& folders);
std::string GetSpecialFolderLocation(ShellFolders& folders, TSpecialFolder folder);

// The three-letter Windows abbreviation of a POSIX locale name ("de_DE.UTF-8" gives
// "DEU"); "ENU" for "C", "POSIX" and languages without a known abbreviation.
std::string LanguageAbbreviationOfLocale(std::string_view locale);

// The environment of a Windows machine built from its registry, as Windows builds it at
// logon: the system variables, the user's volatile and own variables, the folders, with
// the expandable values expanded. `registry64` must see HKEY_LOCAL_MACHINE in its 64-bit
// view (a Wine prefix's native layout).
class RegistryEnvironment final : public Environment {
 public:
  explicit RegistryEnvironment(Registry& registry64) : registry_(registry64) {}
  TEnvironmentVariables GetVariables() override;
  std::string GetUILanguageAbbreviation() override;

 private:
  Registry& registry_;
};

// The special folders of a Windows machine from its registry ("Shell Folders" and the
// program files values), for a Wine prefix or a registry export.
class RegistryShellFolders final : public ShellFolders {
 public:
  explicit RegistryShellFolders(Registry& registry64) : registry_(registry64) {}
  std::string GetSpecialFolderLocation(TSpecialFolder folder) override;

 private:
  Registry& registry_;
};

}  // namespace qel
