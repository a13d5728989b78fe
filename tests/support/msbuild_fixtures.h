// A machine for the MSBuild tests: drive C: in a temporary folder and a .NET framework
// folder with MSBuild.exe, so that the reserved properties can be computed.
#pragma once

#include <memory>
#include <string>

#include "qel/msbuild/parser.h"
#include "tests/support/ide_fixtures.h"

namespace qel::testing {

class MsBuildMachine : public IdeMachine {
 public:
  MsBuildMachine() {
    RegWriteString(GetRegistry(), HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot", "C:\\windows");
    WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319\\MSBuild.exe");
  }

  // A parser over a project text written to `fileName`, initialised and parsed.
  std::unique_ptr<TQelMsBuildParser> Parse(const std::string& text, const std::string& fileName = "C:\\p\\Project.dproj",
                                           const std::string& platform = "", const std::string& config = "") {
    WriteFile(fileName, text);
    auto parser = std::make_unique<TQelMsBuildParser>(fileName, std::vector<std::string>{}, GetPlatform());
    parser->Init();
    if (!platform.empty()) parser->GetProperties().GetGlobalProperties().SetValue("Platform", platform);
    if (!config.empty()) parser->GetProperties().GetGlobalProperties().SetValue("Config", config);
    parser->Parse();
    return parser;
  }
};

inline std::string Project(const std::string& body) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n" + body + "\r\n</Project>\r\n";
}

}  // namespace qel::testing
