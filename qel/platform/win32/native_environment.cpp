// The environment, user interface language and special folders of Windows.
#include <windows.h>
#include <shlobj.h>

#include "qel/platform/native.h"
#include "qel/platform/win32/wide.h"

namespace qel {

namespace {

class Win32Environment final : public Environment {
 public:
  TEnvironmentVariables GetVariables() override {
    TEnvironmentVariables variables;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block) return variables;
    // The block is a run of zero-terminated strings closed by an empty one, so each step passes
    // the text and its terminator.
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
      const std::string text = FromWide(entry);
      const std::size_t equals = text.find('=', 1);  // names like "=C:" start with "="
      // The search starts at 1, so "PATH=C:\a=b" splits at 4 and the value keeps its later "=". An
      // entry such as "=C:=C:\dir" is left out by the second test.
      if (equals != std::string::npos && text[0] != '=')
        variables.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
    // The entries point into the block, so it is freed only after the loop has converted them all.
    FreeEnvironmentStringsW(block);
    return variables;
  }

  std::string GetUILanguageAbbreviation() override {
    wchar_t name[16] = {};
    const LCID locale = MAKELCID(GetThreadUILanguage(), SORT_DEFAULT);
    // Zero means the call failed, and the caller then gets an empty string.
    if (GetLocaleInfoW(locale, LOCALE_SABBREVLANGNAME, name, 16) == 0) return std::string();
    return FromWide(name);
  }
};

class Win32ShellFolders final : public ShellFolders {
 public:
  std::string GetSpecialFolderLocation(TSpecialFolder folder) override {
    wchar_t path[MAX_PATH] = {};
    // The enumerator is passed on as the number of the folder, so the values of TSpecialFolder
    // must be the CSIDL numbers of the shell.
    if (FAILED(SHGetFolderPathW(nullptr, static_cast<int>(folder), nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
    return FromWide(path);
  }
};

}  // namespace

std::unique_ptr<Environment> CreateNativeEnvironment() { return std::make_unique<Win32Environment>(); }
std::unique_ptr<ShellFolders> CreateNativeShellFolders() { return std::make_unique<Win32ShellFolders>(); }

std::function<void()> NativeBeep() {
  return [] { MessageBeep(MB_OK); };
}

}  // namespace qel
