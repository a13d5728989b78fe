// Splitting sources into goals: the largest unit of the newest fpc-source (when installed)
// beside a walk over its bytes that counts line breaks, and a generated unit at 1x and 4x
// its size; the 4x/1x ratio shows linear scanning (about 4).
// Listing, adding to and removing from a clause of 1,000 and 4,000 entries: each operation
// walks the clause once, so the 4k/1k ratio stays near 4 (at most 4.4). A unit full of
// unclosed comment openers at 1x and 4x, also about 4; a package whose contains clause has
// 1,000 and 4,000 entries, also about 4.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/uses/uses.h"
#include "fpc_source.h"

namespace {

std::string generatedUnit(int scale) {
  std::ostringstream out;
  out << "unit Generated;\n\ninterface\n\nuses SysUtils, Classes, Types;\n\n";
  for (int i = 0; i < 20000 * scale; ++i) out << "procedure Proc" << i << "(A: Integer); { a comment } // another\n";
  out << "\nimplementation\n\nuses Math;\n\n";
  for (int i = 0; i < 20000 * scale; ++i) out << "procedure Proc" << i << "(A: Integer); begin end;\n";
  out << "\nend.\n";
  return out.str();
}

void split(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto goal = qel::CreateGoal(text);
    benchmark::DoNotOptimize(goal);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Openers without closers between the words that the unit's keywords are sought in: a
// search for a closer that failed is not made again, or this would be quadratic.
std::string unclosedComments(int scale) {
  std::string text = "unit Unclosed;\n";
  for (int i = 0; i < 5000 * scale; ++i) text += "(* { // ";
  return text;
}

void splitInvalid(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    try {
      qel::CreateGoal(text);
    } catch (const qel::EUsesListError&) {
    }
  }
}

void BM_Uses_Unclosed4x(benchmark::State& state) { splitInvalid(state, unclosedComments(4)); }
void BM_Uses_Unclosed4x_Peer_Unclosed1x(benchmark::State& state) { splitInvalid(state, unclosedComments(1)); }
BENCHMARK(BM_Uses_Unclosed4x);
BENCHMARK(BM_Uses_Unclosed4x_Peer_Unclosed1x);

void BM_Uses_Generated4x(benchmark::State& state) { split(state, generatedUnit(4)); }
void BM_Uses_Generated4x_Peer_Generated1x(benchmark::State& state) { split(state, generatedUnit(1)); }
BENCHMARK(BM_Uses_Generated4x);
BENCHMARK(BM_Uses_Generated4x_Peer_Generated1x);

std::string generatedClause(int entries) {
  std::ostringstream out;
  out << "uses\r\n  ";
  // Names of one width, so that each costs the same at any size.
  for (int i = 0; i < entries; ++i) {
    const std::string number = std::to_string(100000 + i);
    out << (i ? ",\r\n  " : "") << "Project.Unit" << number << " in 'src\\Unit" << number << ".pas'";
  }
  out << ";";
  return out.str();
}

// Each run reads the clause afresh, as the command does with the file's text.
template <typename Operation>
void onClause(benchmark::State& state, int entries, Operation operation) {
  const std::string text = generatedClause(entries);
  for (auto _ : state) {
    qel::TUsesList list(text);
    operation(list);
    benchmark::DoNotOptimize(list);
  }
}

void listUnits(qel::TUsesList& list) { benchmark::DoNotOptimize(list.unitNames()); }
void addUnit(qel::TUsesList& list) { benchmark::DoNotOptimize(list.Add("Added")); }
void removeLast(qel::TUsesList& list) { list.Remove(list.GetCount() - 1); }

void BM_Uses_List4k(benchmark::State& state) { onClause(state, 4000, listUnits); }
void BM_Uses_List4k_Peer_List1k(benchmark::State& state) { onClause(state, 1000, listUnits); }
void BM_Uses_Add4k(benchmark::State& state) { onClause(state, 4000, addUnit); }
void BM_Uses_Add4k_Peer_Add1k(benchmark::State& state) { onClause(state, 1000, addUnit); }
void BM_Uses_Remove4k(benchmark::State& state) { onClause(state, 4000, removeLast); }
void BM_Uses_Remove4k_Peer_Remove1k(benchmark::State& state) { onClause(state, 1000, removeLast); }
BENCHMARK(BM_Uses_List4k);
BENCHMARK(BM_Uses_List4k_Peer_List1k);
BENCHMARK(BM_Uses_Add4k);
BENCHMARK(BM_Uses_Add4k_Peer_Add1k);
BENCHMARK(BM_Uses_Remove4k);
BENCHMARK(BM_Uses_Remove4k_Peer_Remove1k);

// A package whose contains clause is the generated clause's entries.
void readPackage(benchmark::State& state, int entries) {
  const std::string text = "package Generated;\r\nrequires rtl;\r\ncontains" + generatedClause(entries).substr(4) + "\r\nend.";
  for (auto _ : state) benchmark::DoNotOptimize(qel::readPackageClauses(text));
}

void BM_Uses_Package4k(benchmark::State& state) { readPackage(state, 4000); }
void BM_Uses_Package4k_Peer_Package1k(benchmark::State& state) { readPackage(state, 1000); }
BENCHMARK(BM_Uses_Package4k);
BENCHMARK(BM_Uses_Package4k_Peer_Package1k);

// The largest unit of the newest fpc-source's RTL that splits into a goal; empty without one.
const std::string& largestFpcUnit() {
  static const std::string largest = [] {
    std::string found;
    std::error_code error;
    const std::filesystem::path source = qel::bench::newestFpcSource();
    if (source.empty() || !std::filesystem::is_directory(source / "rtl", error)) return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "rtl")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".pp") continue;
      std::string text = qel::DecodeText(qel::ReadFileBytes(entry.path().string()));
      if (text.size() <= found.size()) continue;
      try {
        if (dynamic_cast<qel::TUnitGoal*>(qel::CreateGoal(text).get())) found = std::move(text);
      } catch (const qel::EUsesListError&) {
      }
    }
    return found;
  }();
  return largest;
}

// The baseline of a split: one walk over the same bytes, counting line breaks.
void countLineBreaks(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::size_t count = 0;
    for (const char* at = text.data(); (at = static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at)));
         ++at)
      ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_Uses_LargestFpcUnit(benchmark::State& state) {
  if (largestFpcUnit().empty()) return state.SkipWithError("fpc-source is not installed");
  split(state, largestFpcUnit());
}
void BM_Uses_LargestFpcUnit_Peer_LineScan(benchmark::State& state) {
  if (largestFpcUnit().empty()) return state.SkipWithError("fpc-source is not installed");
  countLineBreaks(state, largestFpcUnit());
}
BENCHMARK(BM_Uses_LargestFpcUnit);
BENCHMARK(BM_Uses_LargestFpcUnit_Peer_LineScan);

}  // namespace

BENCHMARK_MAIN();
