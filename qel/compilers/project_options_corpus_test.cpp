// The option files of the shared corpus, read as the Delphi compilers read them, and the
// command lines they give for each platform. The IDE's own target files are not on the
// test machine; the projects import them only where they exist.
#include <gtest/gtest.h>

#include "qel/compilers/delphi_compilers.h"
#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "tests/support/tool_fixtures.h"

namespace qel {
namespace {

using testing::ToolMachine;

class CorpusCompiler : public ::testing::Test {
 protected:
  CorpusCompiler() {
    machine.InstallStandIn("dcc32.exe");
    machine.InstallStandIn("dcc64.exe");
    machine.WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319\\MSBuild.exe");
    RegWriteString(machine.GetRegistry(), testing::HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot",
                   "C:\\windows");
    environment.SetValue("BDS", "C:\\BDS");
    // RAD Studio 2007 puts its targets into the framework's folder, where its projects
    // import them without a condition.
    machine.WriteFile("C:\\windows\\Microsoft.NET\\Framework\\v4.0.30319\\Borland.Delphi.Targets",
                      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"/>");
  }
  template <class Compiler>
  std::unique_ptr<TQelDCC32> Dcc(const std::string& library,
                                 TQelCompilerSettingsFormat format = TQelCompilerSettingsFormat::csfMsBuild) {
    auto dcc = std::make_unique<Compiler>(ToolMachine::kBin, false, 32, format, true, true, "C:\\Studio\\Dcp", library,
                                          "", "", machine.GetPlatform());
    dcc->SetOnEnvironmentVariables([this]() -> const TStrings& { return environment; });
    return dcc;
  }
  // A corpus file copied beside a package of the given name, under its own extension.
  std::string CopyBeside(const std::string& corpusFile, const std::string& package) {
    machine.WriteFile(ChangeFileExt(package, ExtractFileExt(corpusFile)), ReadFileBytes(corpusFile));
    return package;
  }
  std::string CommandLine(TQelDCC32& dcc, const std::string& package) {
    std::string command;
    dcc.SetOutputCallback([&](const std::string& line) {
      if (command.empty()) command = line;
    });
    EXPECT_TRUE(dcc.MakePackage(package, "C:\\bpl", "C:\\dcp", ""));
    return command;
  }
  ToolMachine machine;
  TStringList environment;
};

TEST_F(CorpusCompiler, EveryOptionFileIsRead) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  int read = 0;
  // The companion file one project imports, under the name it imports it by, and the
  // third-party tasks that one imports in turn.
  machine.WriteFile("C:\\p\\zip.proj",
                    ReadFileBytes(testing::CorpusDir() + "/dproj/MarcoDelphiBooks_Delphi2007Handbook_zip.proj"));
  machine.WriteFile("C:\\p\\MSBuildCommunityTasks\\MSBuild.Community.Tasks.Targets",
                    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"/>");
  for (const char* folder : {"dproj", "bdsproj", "dof"}) {
    for (const std::string& file : testing::CorpusFiles(folder)) {
      if (!SameText(ExtractFileExt(file), "." + std::string(folder))) continue;
      const std::string package = CopyBeside(file, "C:\\p\\" + PathExtractFileNameNoExt(file) + ".dpk");
      for (const auto& dcc : {Dcc<TQelDCC32>("C:\\Lib"), Dcc<TQelDCC64>("C:\\Lib")}) {
        TProjectOptions options;
        try {
          const bool found = std::string(folder) == "dproj"  ? dcc->AddDProjOptions(package, options)
                             : std::string(folder) == "dof" ? dcc->AddDOFOptions(package, options)
                                                             : dcc->AddBDSProjOptions(package, options);
          EXPECT_TRUE(found) << file;
        } catch (const EQelError& e) {
          ADD_FAILURE() << file << " " << dcc->GetPlatform() << ": " << e.what();
        }
      }
      ++read;
    }
  }
  EXPECT_GE(read, 28);
}

TEST_F(CorpusCompiler, APackageIsBuiltWithWhatItsDprojSaysForThePlatform) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  const std::string corpus = testing::CorpusDir();
  const std::string package = CopyBeside(corpus + "/dpk/lynxnake_TurboPower-Abbrevia_D10.2_Abbrevia.dpk", "C:\\pkgs\\Abbrevia.dpk");
  CopyBeside(corpus + "/dproj/lynxnake_TurboPower-Abbrevia_D10.2_Abbrevia.dproj", package);
  machine.WriteFile("C:\\pkgs\\Abbrevia.cfg", "-$D+");

  // Written out from the file: the Debug configuration, the platform's unit output and
  // search folder, its defines and its unit scopes (Base_Win32 and Base_Win64 prepend
  // theirs to the ones of Base), then the output folders.
  const std::string scopes = "Data.Win;Datasnap.Win;Web.Win;Soap.Win;Xml.Win;Bde;System;Xml;Data;Datasnap;Web;Soap;System.Win;Winapi;";
  for (const char* platform : {"Win32", "Win64"}) {
    const std::string units = std::string(".\\") + platform + "\\Debug";
    const std::string library = std::string("C:\\BDS\\lib\\") + platform + "\\release";
    const auto dcc = std::string(platform) == "Win32" ? Dcc<TQelDCC32>(library) : Dcc<TQelDCC64>(library);
    const std::string exe = std::string(platform) == "Win32" ? "dcc32.exe" : "dcc64.exe";
    EXPECT_EQ(CommandLine(*dcc, package),
              "\"C:\\Program Files\\Borland\\Bin\\" + exe + "\" \"C:\\pkgs\\Abbrevia.dpk\" --no-config -U\"" + library +
                  "\" -NU\"" + units + "\" -I\"" + units + ";\" -R\"" + units + ";\" -DDEBUG; -U\"C:\\dcp;C:\\Studio\\Dcp;" +
                  units + "\" -ns\"" + scopes + "\" -LN\"C:\\dcp\" -LE\"C:\\bpl\" ");
    EXPECT_EQ(machine.machine->GetFileSystem().ReadFile("C:\\pkgs\\Abbrevia.cfg"), "-$D+");
  }
}

TEST_F(CorpusCompiler, RunTimePackagesFollowThePlatform) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  const std::string package =
      CopyBeside(testing::CorpusDir() + "/dproj/HemulGM_ChatGPT_gpt_function_cmd.dproj", "C:\\lib\\gpt_function_cmd.dpr");
  machine.WriteFile(package, "library gpt_function_cmd;\r\nend.\r\n");
  TProjectOptions options;
  ASSERT_TRUE(Dcc<TQelDCC32>("C:\\Lib")->AddDProjOptions(package, options));
  // Base_Win32 replaces the list of Base with its own.
  EXPECT_TRUE(options.UsePackages);
  EXPECT_TRUE(StrHasPrefix(options.DynamicPackages, "vclwinx;DataSnapServer;fmx;emshosting;vclie;")) << options.DynamicPackages;
  EXPECT_EQ(options.Conditionals, "DEBUG;");
  EXPECT_EQ(options.UnitOutputDir, ".\\Win32\\Debug");
  // An IDE that writes no .dproj does not read one.
  TProjectOptions none;
  EXPECT_FALSE(Dcc<TQelDCC32>("C:\\Lib", TQelCompilerSettingsFormat::csfBDSProj)->AddDProjOptions(package, none));
}

}  // namespace
}  // namespace qel
