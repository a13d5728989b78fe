// Reading C++Builder files whose entries never close: every line opens a project and a
// linker entry and none holds ">", so each entry reaches to the end of the file. The
// searches only go forward, so the 4x/1x ratio stays near 4 (about 5 on a loaded development
// machine, where the larger file no longer fits the cache); a rescan per entry would be 16.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "qel/compilers/project_sources.h"
#include "qel/core/fileio.h"

namespace {

// The file, written once per size into the temporary folder.
std::string unclosedEntries(int scale) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qel-bench-unclosed-" + std::to_string(scale) + ".bpk");
  std::string text;
  for (int i = 0; i < 5000 * scale; ++i) text += "<PROJECT value=x <LFLAGS -D -Gpd\r\n";
  qel::WriteFileAtomic(path.string(), text);
  return path.string();
}

void readPackage(benchmark::State& state, int scale) {
  static const std::unique_ptr<qel::Machine> host = qel::CreateNativeMachine();
  const std::string fileName = unclosedEntries(scale);
  for (auto _ : state) {
    bool runOnly = false;
    std::string binary, description;
    qel::GetBPKFileInfo(fileName, runOnly, &binary, &description, *host);
    benchmark::DoNotOptimize(binary);
  }
  std::filesystem::remove(fileName);
}

void BM_ProjectSources_Unclosed4x(benchmark::State& state) { readPackage(state, 4); }
void BM_ProjectSources_Unclosed4x_Peer_Unclosed1x(benchmark::State& state) { readPackage(state, 1); }
BENCHMARK(BM_ProjectSources_Unclosed4x);
BENCHMARK(BM_ProjectSources_Unclosed4x_Peer_Unclosed1x);

}  // namespace
