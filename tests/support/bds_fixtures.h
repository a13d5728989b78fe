// A machine with BDS and RAD Studio installations as their installers leave them: the
// version key with its personalities, the IDE, rsvars.bat, the user's shell folders and
// the environment options file in the application-data folder.
#pragma once

#include <string>

#include "qel/core/format.h"
#include "tests/support/tool_fixtures.h"

namespace qel::testing {

class BdsMachine : public ToolMachine {
 public:
  static constexpr const char* kAppData = "C:\\Users\\me\\AppData\\Roaming";
  static constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

  BdsMachine() {
    RegWriteString(GetRegistry(), HKCU, kShellFolders, "AppData", kAppData);
    RegWriteString(GetRegistry(), HKCU, kShellFolders, "Personal", "C:\\Users\\me\\Documents");
    RegWriteString(GetRegistry(), HKLM, kShellFolders, "Common Documents", "C:\\Users\\Public\\Documents");
    // The .NET framework the IDEs install, where the MSBuild evaluation of their options file looks.
    RegWriteString(GetRegistry(), HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot", "C:\\windows");
    WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319\\MSBuild.exe");
  }

  static std::string Vendor(int n) { return n >= 8 ? "Embarcadero" : n >= 6 ? "CodeGear" : "Borland"; }
  static std::string Root(int n) { return Format("C:\\RAD\\%d.0", {n}); }
  static std::string Key(int n) { return Format("\\SOFTWARE\\%s\\BDS\\%d.0", {Vendor(n), n}); }
  std::string EnvOptions(int n) const {
    return Format("%s\\%s\\BDS\\%d.0\\EnvOptions.proj", {kAppData, n >= 8 ? "Embarcadero" : n >= 6 ? "CodeGear" : "Borland", n});
  }

  // Release n with the given personalities ("Delphi.Win32", "BCB") and, from release 5 on,
  // its rsvars.bat and an environment options file with `envOptions` as its content.
  std::string RegisterBDS(int n, std::initializer_list<const char*> personalities,
                          const std::string& envOptions = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"/>") {
    const std::string key = Key(n);
    RegWriteString(GetRegistry(), HKLM, key, "RootDir", Root(n) + "\\");
    RegWriteString(GetRegistry(), HKLM, key, "App", Root(n) + "\\bin\\bds.exe");
    for (const char* personality : personalities) {
      RegWriteString(GetRegistry(), HKLM, key + "\\Personalities", personality, "Personality");
      RegWriteString(GetRegistry(), HKCU, key + "\\Personalities", personality, "Personality");
    }
    WriteFile(Root(n) + "\\bin\\bds.exe");
    if (n >= 5) {
      WriteFile(Root(n) + "\\bin\\rsvars.bat",
                Format("@SET BDS=%s\r\n@SET BDSCOMMONDIR=C:\\Users\\Public\\Documents\\RAD Studio\\%d.0\r\n"
                       "@SET PATH=%%BDS%%\\bin;%%PATH%%\r\n",
                       {Root(n), n}));
      WriteFile(EnvOptions(n), envOptions);
    }
    return key;
  }
};

}  // namespace qel::testing
