// The Delphi compiler wrapper assembling the options of the largest corpus project for
// one platform, beside one evaluation of the same file by the MSBuild parser (load,
// evaluate, read the option properties): the wrapper should add little beyond the
// evaluation it needs.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "qel/compilers/delphi_compilers.h"
#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/msbuild/parser.h"
#include "qel/platform/platform.h"

namespace {

const std::string kCorpusProject = std::string(QEL_CORPUS_DIR) + "/dproj/HemulGM_ChatGPT_ChatGPT.dproj";

// The corpus project as Project.dproj beside a Project.dpr in a temporary folder; empty
// without the corpus.
const std::string& projectSource() {
  static const std::string source = [] {
    std::error_code error;
    if (!std::filesystem::exists(kCorpusProject, error)) return std::string();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qel-compilers-bench";
    std::filesystem::create_directories(folder);
    qel::WriteFileAtomic((folder / "Project.dproj").string(), qel::ReadFileBytes(kCorpusProject));
    qel::WriteFileAtomic((folder / "Project.dpr").string(), "program Project;\r\nbegin\r\nend.\r\n");
    return "Z:" + (folder / "Project.dpr").string();
  }();
  return source;
}

std::unique_ptr<qel::Machine> machine() {
  auto m = qel::CreateMemoryMachine({{'Z', "/"}});
  m->AddClrVersion("v4.0.30319", "Z:\\tmp");
  return m;
}

// The wrapper's own assembly, without running a compiler.
class AssemblingCompiler : public qel::TQelDCC32 {
 public:
  explicit AssemblingCompiler(qel::Platform& platform)
      : TQelDCC32("Z:\\bin\\", false, 36, qel::TQelCompilerSettingsFormat::csfMsBuild, true, true, "Z:\\dcp",
                  "Z:\\lib\\win32\\release", "Z:\\lib\\win32\\debug", "", platform) {}
  std::vector<std::string> Assemble(const std::string& project) {
    GetOptions().Clear();
    SetDefaultOptions(false);
    AddProjectOptions(project, "Z:\\out\\dcp");
    return CommandLineOptions();
  }
};

void BM_Compilers_AssembleLargestCorpusProject(benchmark::State& state) {
  if (projectSource().empty()) return state.SkipWithError("no corpus");
  auto m = machine();
  AssemblingCompiler compiler(*m);
  for (auto _ : state) benchmark::DoNotOptimize(compiler.Assemble(projectSource()));
}

void BM_Compilers_AssembleLargestCorpusProject_Peer_Evaluation(benchmark::State& state) {
  if (projectSource().empty()) return state.SkipWithError("no corpus");
  auto m = machine();
  const std::string dproj = qel::ChangeFileExt(projectSource(), ".dproj");
  for (auto _ : state) {
    qel::TQelMsBuildParser parser(dproj, {}, *m);
    parser.Init();
    parser.GetProperties().GetGlobalProperties().SetValue("Platform", "Win32");
    parser.Parse();
    for (const char* name : {"DCC_DcuOutput", "DCC_UnitSearchPath", "DCC_Define", "DCC_UsePackage", "DCC_Namespace"})
      benchmark::DoNotOptimize(parser.GetPropertyValue(name));
  }
}
BENCHMARK(BM_Compilers_AssembleLargestCorpusProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compilers_AssembleLargestCorpusProject_Peer_Evaluation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
