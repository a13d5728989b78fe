// Map files and debug data: reading the largest corpus map against a peer that only walks
// the same bytes line by line and splits them into tokens, the least any reader does; and
// a lookup by binary search against a linear scan of the procedures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "qel/core/debug_data.h"
#include "qel/core/fileio.h"

namespace {

// The largest map of the corpus; empty without the corpus.
const std::string& largestMap() {
  static const std::string text = [] {
    std::error_code error;
    std::filesystem::path largest;
    std::uintmax_t largestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QEL_CORPUS_DIR) + "/map", error))
      if (entry.is_regular_file() && entry.file_size() > largestSize) {
        largest = entry.path();
        largestSize = entry.file_size();
      }
    return largest.empty() ? std::string() : qel::ReadFileBytes(largest.string());
  }();
  return text;
}

const qel::TDebugData& largestData() {
  static const qel::TDebugData data = qel::TDebugData::FromMap(qel::TMapFile::Parse(largestMap()));
  return data;
}

void BM_MapFileRead(benchmark::State& state) {
  if (largestMap().empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) benchmark::DoNotOptimize(qel::TMapFile::Parse(largestMap()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(largestMap().size()));
}
BENCHMARK(BM_MapFileRead);

void BM_MapFileRead_Peer_LineScan(benchmark::State& state) {
  if (largestMap().empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) {
    std::size_t tokens = 0;
    std::string_view text = largestMap();
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      bool inToken = false;
      for (char c : text.substr(0, end)) {
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        tokens += !blank && !inToken;
        inToken = !blank;
      }
      text.remove_prefix(std::min(end + 1, text.size()));
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(largestMap().size()));
}
BENCHMARK(BM_MapFileRead_Peer_LineScan);

void BM_DebugDataEncodeDecode(benchmark::State& state) {
  if (largestMap().empty()) return state.SkipWithError("no corpus");
  for (auto _ : state) benchmark::DoNotOptimize(qel::TDebugData::Decode(largestData().Encode()));
}
BENCHMARK(BM_DebugDataEncodeDecode);

// Offsets spread over the code segment, the same for both lookups.
std::uint32_t probeOffset(std::size_t i) {
  const auto& procedures = largestData().GetProcedures();
  return procedures[(i * 7919) % procedures.size()].offset + 3;
}

void BM_DebugDataLookup(benchmark::State& state) {
  if (largestMap().empty()) return state.SkipWithError("no corpus");
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(largestData().Lookup(probeOffset(i++)));
}
BENCHMARK(BM_DebugDataLookup);

void BM_DebugDataLookup_Peer_LinearScan(benchmark::State& state) {
  if (largestMap().empty()) return state.SkipWithError("no corpus");
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint32_t offset = probeOffset(i++);
    const qel::TDebugProcedure* nearest = nullptr;
    for (const auto& procedure : largestData().GetProcedures())
      if (procedure.offset <= offset) nearest = &procedure;
    benchmark::DoNotOptimize(nearest);
  }
}
BENCHMARK(BM_DebugDataLookup_Peer_LinearScan);

}  // namespace

BENCHMARK_MAIN();
