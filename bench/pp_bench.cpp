// The directive preprocessor over the RTL of the newest fpc-source (when installed): the sources that
// preprocess to their end, concatenated to 1 MB and that taken four times (4 MB). Over 4 MB,
// with no options and with defines, includes and macros on, each beside a plain copy of the
// same bytes; and all on over 4 MB beside 1 MB, a ratio of about 4 when the work grows
// linearly. And a macro of N and of 4N parameters, defined with a body naming each and
// called with the values by name: about 4 when it grows linearly too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/platform/file_system.h"
#include "qel/platform/native.h"
#include "qel/preprocessor/parser.h"
#include "fpc_source.h"

namespace {

namespace fs = std::filesystem;
using O = qel::TPppOption;

const qel::TPppOptions kAllOn{O::poProcessDefines, O::poProcessIncludes, O::poProcessMacros};
constexpr std::size_t kTextSize = 1 << 20;

fs::path Rtl() {
  static const fs::path rtl = [] {
    std::error_code error;
    const fs::path source = qel::bench::newestFpcSource();
    return !source.empty() && fs::is_directory(source / "rtl", error) ? source / "rtl" : fs::path();
  }();
  return rtl;
}

qel::FileSystem& Files() {
  static const std::unique_ptr<qel::FileSystem> files = qel::CreateNativeFileSystem();
  return *files;
}

// The output, or nothing when the text fails or ends early (at a stray ELSE or ENDIF).
std::optional<std::string> Preprocess(const std::string& text, qel::TPppOptions options) {
  qel::TPppState state(Files());
  state.SetOptions(options);
  for (const char* symbol : {"FPC", "CPU64", "CPUX86_64", "LINUX", "UNIX"}) state.Define(symbol);
  const fs::path rtl = Rtl();
  for (const char* folder : {"inc", "unix", "linux", "x86_64", "objpas"}) state.AddToSearchPath((rtl / folder).string());
  qel::TNoxParser parser(text, state);
  try {
    std::string out = parser.Parse();
    if (parser.GetLexer().CurrTok() == qel::TNoxToken::ptEof) return out;
  } catch (const qel::EQelError&) {
  }
  return std::nullopt;
}

// The RTL sources that go through to their end with every option on, one after the other.
const std::string& RtlText() {
  static const std::string text = [] {
    std::string all;
    if (Rtl().empty()) return all;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Rtl())) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".pp" || extension == ".inc")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string source = qel::DecodeText(qel::ReadFileBytes(file.string())) + "\n";
      if (all.size() + source.size() > kTextSize || !Preprocess(source, kAllOn)) continue;
      all += source;
      if (all.size() >= kTextSize) break;
    }
    if (!Preprocess(all, kAllOn)) all.clear();  // reported as a skip
    return all;
  }();
  return text;
}

const std::string& RtlText4x() {
  static const std::string text = RtlText() + RtlText() + RtlText() + RtlText();
  return text;
}

void Run(benchmark::State& state, const std::string& text, qel::TPppOptions options) {
  if (text.empty()) {
    state.SkipWithError("fpc-source is not installed, or its text does not go through");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Preprocess(text, options));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void Copy(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::string copy(text.size(), '\0');
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// A macro of `count` parameters P00000, P00001, ... (names of one length, so that 4N
// parameters are 4 times the text): its definition, whose body names each, and a call that
// gives every value by name.
std::string MacroText(int count) {
  std::string names, body, values;
  for (int i = 0; i < count; ++i) {
    const std::string digits = std::to_string(i);
    const std::string name = "P" + std::string(5 - digits.size(), '0') + digits;
    names += (i ? ", " : "") + name;
    body += name + " ";
    values += (i ? "," : "") + name + "=" + std::to_string(i);
  }
  return "{$NOXDEFINEMACRO M(" + names + ") " + body + "}\n{$NOXEXPANDMACRO M(" + values + ")}\n";
}

constexpr int kMacroParams = 5000;

void Macro(benchmark::State& state, int count) {
  const std::string text = MacroText(count);
  for (auto _ : state) {
    qel::TPppState pppState(Files());
    pppState.SetOptions({O::poProcessMacros});
    qel::TNoxParser parser(text, pppState);
    benchmark::DoNotOptimize(parser.Parse());
  }
}

void BM_Pp_NoOptions(benchmark::State& state) { Run(state, RtlText4x(), {}); }
void BM_Pp_NoOptions_Peer_Copy(benchmark::State& state) { Copy(state, RtlText4x()); }
void BM_Pp_AllOn(benchmark::State& state) { Run(state, RtlText4x(), kAllOn); }
void BM_Pp_AllOn_Peer_Copy(benchmark::State& state) { Copy(state, RtlText4x()); }
void BM_Pp_AllOn4x(benchmark::State& state) { Run(state, RtlText4x(), kAllOn); }
void BM_Pp_AllOn4x_Peer_AllOn1x(benchmark::State& state) { Run(state, RtlText(), kAllOn); }
void BM_Pp_MacroParams4x(benchmark::State& state) { Macro(state, 4 * kMacroParams); }
void BM_Pp_MacroParams4x_Peer_MacroParams1x(benchmark::State& state) { Macro(state, kMacroParams); }
BENCHMARK(BM_Pp_NoOptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_NoOptions_Peer_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_AllOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_AllOn_Peer_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_AllOn4x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_AllOn4x_Peer_AllOn1x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_MacroParams4x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pp_MacroParams4x_Peer_MacroParams1x)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
