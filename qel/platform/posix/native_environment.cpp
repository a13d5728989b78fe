// The environment and user interface language of the host process; a host without a
// Windows machine has none of the Windows special folders and no system sound.
#include <cstdlib>

#include "qel/platform/native.h"

extern char** environ;

namespace qel {

namespace {

class HostEnvironment final : public Environment {
 public:
  TEnvironmentVariables GetVariables() override {
    TEnvironmentVariables variables;
    for (char** variable = environ; *variable; ++variable) {
      const std::string_view text(*variable);
      const std::size_t equals = text.find('=');
      if (equals != std::string_view::npos && equals > 0)
        variables.emplace_back(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return variables;
  }
  std::string GetUILanguageAbbreviation() override {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
      if (const char* value = std::getenv(name); value && *value) return LanguageAbbreviationOfLocale(value);
    return "ENU";
  }
};

// A host without a Windows machine has none of the Windows special folders.
class HostShellFolders final : public ShellFolders {
 public:
  std::string GetSpecialFolderLocation(TSpecialFolder) override { return std::string(); }
};

}  // namespace


std::unique_ptr<Environment> CreateNativeEnvironment() { return std::make_unique<HostEnvironment>(); }
std::unique_ptr<ShellFolders> CreateNativeShellFolders() { return std::make_unique<HostShellFolders>(); }
std::function<void()> NativeBeep() { return {}; }

}  // namespace qel
