// MSBuild evaluation: the largest corpus project with six configurations beside pugixml's
// load of the same bytes (a floor: reading the file once), and generated
// projects of 10,000 properties and 1,000 items at 1x and 4x their size. The ratio of
// the 4x project to the 1x one shows that evaluation time grows linearly (about 4).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include <unistd.h>

#include "qel/core/fileio.h"
#include "qel/msbuild/parser.h"
#include "qel/platform/platform.h"

namespace {

// An empty folder of its own for drive C:, so that the files the project names are looked
// for there and not in a shared folder (a busy /tmp holds thousands of entries).
class BenchFolder {
 public:
  BenchFolder() : path_(std::filesystem::temp_directory_path() / ("qel-msbuild-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_ / "Project");
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Text() const { return qel::HostPathText(path_); }

 private:
  std::filesystem::path path_;
};

std::unique_ptr<qel::Machine> machine() {
  static const BenchFolder folder;
  auto m = qel::CreateMemoryMachine({{'C', folder.Text()}});
  m->AddClrVersion("v4.0.30319", "C:\\Framework");
  return m;
}

void evaluate(qel::Machine& m, qel::TQelSimpleXML* xml, const std::string& platform, const std::string& config) {
  qel::TQelMsBuildParser parser("C:\\Project\\Project.dproj", xml, false, m);
  parser.Init();
  parser.GetProperties().GetGlobalProperties().SetValue("Platform", platform);
  parser.GetProperties().GetGlobalProperties().SetValue("Config", config);
  parser.SetOnImport([](qel::TQelMsBuildParser&, std::string& name, qel::TQelSimpleXML*&, bool&) { name.clear(); });
  parser.Parse();
  benchmark::DoNotOptimize(parser.GetPropertyValue("DCC_Define"));
}

std::string generated(int scale) {
  std::ostringstream out;
  out << "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n<PropertyGroup>\n";
  // Each property after the first refers to the one at half its index, which is already defined:
  // Prop7 becomes "value 7;value 3;value 1;value 0;". Chains thus grow with the logarithm of the
  // index, 14 steps from Prop9999 down to Prop0; a reference to the previous property would make
  // the text grow quadratically. Prop0 names itself while still unset, which MSBuild expands to
  // nothing.
  for (int i = 0; i < 10000 * scale; ++i)
    out << "  <Prop" << i << " Condition=\"'$(Config)'=='Debug'\">value " << i << ";$(Prop" << (i / 2) << ")</Prop" << i << ">\n";
  out << "</PropertyGroup>\n<ItemGroup>\n";
  for (int i = 0; i < 1000 * scale; ++i) out << "  <DCCReference Include=\"Unit" << i << ".pas\"/>\n";
  out << "</ItemGroup>\n</Project>\n";
  return out.str();
}

// The bytes of the largest corpus project; empty without the corpus.
const std::string& largestCorpusProject() {
  static const std::string bytes = [] {
    const std::string file = std::string(QEL_CORPUS_DIR) + "/dproj/HemulGM_ChatGPT_ChatGPT.dproj";
    std::error_code error;
    return std::filesystem::exists(file, error) ? qel::ReadFileBytes(file) : std::string();
  }();
  return bytes;
}

void BM_MsBuild_LargestCorpusProject(benchmark::State& state) {
  if (largestCorpusProject().empty()) return state.SkipWithError("no corpus");
  auto m = machine();
  qel::TQelSimpleXML xml;
  qel::TQelMsBuildParser::SetUpDocument(xml);
  // Loaded once, outside the loop, while the peer loads in each iteration.
  xml.LoadFromBytes(largestCorpusProject());
  // One iteration is six evaluations, three platforms by two configurations, so the ratio sets six
  // evaluations against a single load.
  for (auto _ : state)
    for (const char* platform : {"Win32", "Win64", "Android64"})
      for (const char* config : {"Debug", "Release"}) evaluate(*m, &xml, platform, config);
}
void BM_MsBuild_LargestCorpusProject_Peer_PugixmlLoad(benchmark::State& state) {
  const std::string& bytes = largestCorpusProject();
  if (bytes.empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size(), pugi::parse_full));
  }
}
BENCHMARK(BM_MsBuild_LargestCorpusProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsBuild_LargestCorpusProject_Peer_PugixmlLoad)->Unit(benchmark::kMillisecond);

void generatedProject(benchmark::State& state, int scale) {
  auto m = machine();
  qel::TQelSimpleXML xml;
  qel::TQelMsBuildParser::SetUpDocument(xml);
  xml.LoadFromString(generated(scale));
  // Debug satisfies the condition on every generated property; with Release they would all stay
  // unset, and the loop would measure little but failed conditions.
  for (auto _ : state) evaluate(*m, &xml, "Win32", "Debug");
}

void BM_MsBuild_Generated4x(benchmark::State& state) { generatedProject(state, 4); }
void BM_MsBuild_Generated4x_Peer_Generated1x(benchmark::State& state) { generatedProject(state, 1); }
BENCHMARK(BM_MsBuild_Generated4x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsBuild_Generated4x_Peer_Generated1x)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
