// Opening a Wine prefix's registry against reading its files' bytes: the scan for key
// headers and the index of keys should cost little more than the read itself. A hive of
// about 32 MB in Wine's layout (packages, library paths and component settings of many
// IDE releases) is written to a temporary prefix once; reading a few keys and changing one
// are measured beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/platform/wine_registry.h"

namespace {

constexpr qel::TRootKey HKCU = qel::TRootKey::rkCurrentUser;

std::string generatedHive(std::size_t size) {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n";
  for (int key = 0; text.size() < size; ++key) {
    const std::string n = std::to_string(key);
    text += "[Software\\\\Embarcadero\\\\BDS\\\\" + std::to_string(key % 40) + ".0\\\\Components" + n + "] 1700000000\n";
    text += "#time=1d9a2b3c4d5e6f7\n";
    for (int value = 0; value < 8; ++value)
      text += "\"$(BDSBIN)\\\\pkg" + n + "_" + std::to_string(value) + ".bpl\"=\"Component package " + n + "\"\n";
    text += "\"Flags\"=dword:0000000" + std::to_string(key % 10) + "\n";
    text += "\"Data\"=hex:" + qel::StrRepeat("00,", 29) + "\\\n  ff\n\n";
  }
  return text;
}

struct Prefix {
  Prefix() : path(std::filesystem::temp_directory_path() / ("qel-registry-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
    const std::string hive = generatedHive(32u << 20);
    size = hive.size();
    qel::WriteFileAtomic(userReg(), hive);
  }
  ~Prefix() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string dir() const { return qel::HostPathText(path); }
  std::string userReg() const { return qel::HostPathText(path / "user.reg"); }
  std::filesystem::path path;
  std::size_t size = 0;
};

const Prefix& prefix() {
  static const Prefix instance;
  return instance;
}

void BM_WineHiveOpen(benchmark::State& state) {
  for (auto _ : state) {
    qel::WineRegistry registry(prefix().dir());
    benchmark::DoNotOptimize(registry.KeyExists(HKCU, "Software\\Embarcadero\\BDS\\23.0"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(prefix().size));
}
BENCHMARK(BM_WineHiveOpen)->Unit(benchmark::kMillisecond);

void BM_WineHiveOpen_Peer_ReadBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qel::ReadFileBytes(prefix().userReg()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(prefix().size));
}
BENCHMARK(BM_WineHiveOpen_Peer_ReadBytes)->Unit(benchmark::kMillisecond);

// What a command does: open, list the subkeys of a release, read the values of one key.
void BM_WineHiveLookups(benchmark::State& state) {
  for (auto _ : state) {
    qel::WineRegistry registry(prefix().dir());
    for (const std::string& name : registry.GetKeyNames(HKCU, "Software\\Embarcadero\\BDS\\23.0"))
      if (name == "Components1223") benchmark::DoNotOptimize(registry.GetValueNames(HKCU, "Software\\Embarcadero\\BDS\\23.0\\" + name));
  }
}
BENCHMARK(BM_WineHiveLookups)->Unit(benchmark::kMillisecond);

void BM_WineHiveLookups_Peer_ReadBytes(benchmark::State& state) { BM_WineHiveOpen_Peer_ReadBytes(state); }
BENCHMARK(BM_WineHiveLookups_Peer_ReadBytes)->Unit(benchmark::kMillisecond);

// One changed value written back: the file is copied around the changed key.
void BM_WineHiveChange(benchmark::State& state) {
  qel::WineRegistry registry(prefix().dir());
  std::uint32_t flags = 0;
  for (auto _ : state) {
    registry.WriteValue(HKCU, "Software\\Embarcadero\\BDS\\3.0\\Components1203", "Flags", qel::TRegValue::Dword(++flags % 10));
    registry.Flush();
  }
}
BENCHMARK(BM_WineHiveChange)->Unit(benchmark::kMillisecond);

void BM_WineHiveChange_Peer_WriteBytes(benchmark::State& state) {
  const std::string bytes = qel::ReadFileBytes(prefix().userReg());
  for (auto _ : state) qel::WriteFileAtomic(prefix().userReg(), bytes);
}
BENCHMARK(BM_WineHiveChange_Peer_WriteBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
