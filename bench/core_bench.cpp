// Core services against their peers: Format against snprintf, the format-preserving XML
// document against pugixml alone (load and save of a large project file), and the
// case-insensitive string hash map against std::unordered_map with exact keys.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>

#include "qel/containers/hashmap.h"
#include "qel/core/format.h"
#include "qel/core/xml.h"

namespace {

void BM_Format(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qel::Format("%s: %5d items, %.2f%% done", {"Compiling", 42, 12.5}));
}
BENCHMARK(BM_Format);

void BM_Format_Peer_snprintf(benchmark::State& state) {
  char buffer[128];
  for (auto _ : state) {
    // The result is "Compiling:    42 items, 12.50% done": 42 is padded to five columns and 12.5
    // gets two decimals. That is 35 characters, so the 128-byte buffer holds it without
    // truncation.
    std::snprintf(buffer, sizeof buffer, "%s: %5d items, %.2f%% done", "Compiling", 42, 12.5);
    benchmark::DoNotOptimize(std::string(buffer));
  }
}
BENCHMARK(BM_Format_Peer_snprintf);

// A project file the size of a large FMX project's deployment section.
const std::string& largeProject() {
  static const std::string text = [] {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n";
    // Each round writes six lines, so the text has 12,000 lines of entries between its two opening
    // lines and the closing tag.
    for (int i = 0; i < 2000; ++i)
      out << "    <DeployFile LocalName=\"Win32\\Debug\\File" << i << ".dll\" Configuration=\"Debug\" Class=\"File\">\r\n"
          << "        <Platform Name=\"Win32\">\r\n            <RemoteName>File" << i
          << ".dll</RemoteName>\r\n            <Overwrite>true</Overwrite>\r\n        </Platform>\r\n    </DeployFile>\r\n";
    out << "</Project>\r\n";
    return out.str();
  }();
  return text;
}

void BM_XmlLoadSave(benchmark::State& state) {
  for (auto _ : state) {
    qel::TQelSimpleXML xml;
    xml.LoadFromString(largeProject());
    benchmark::DoNotOptimize(xml.SaveToString());
  }
  // Only the input size counts as processed; the saved text is not added, here or in the peer, so
  // the two rates compare.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(largeProject().size()));
}
BENCHMARK(BM_XmlLoadSave);

void BM_XmlLoadSave_Peer_pugixml(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document document;
    // load_buffer parses a private copy, so the shared text stays intact for the next iteration.
    // parse_full also keeps the XML declaration, which the default flags drop.
    document.load_buffer(largeProject().data(), largeProject().size(), pugi::parse_full);
    std::ostringstream out;
    document.save(out);
    benchmark::DoNotOptimize(out.str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(largeProject().size()));
}
BENCHMARK(BM_XmlLoadSave_Peer_pugixml);

void BM_StringHashMap(benchmark::State& state) {
  qel::TStringHashMap map(qel::CaseInsensitiveTraits(), 127);
  for (int i = 0; i < 1000; ++i) map.Add("Symbol" + std::to_string(i), nullptr);
  int i = 0;
  void* data;
  // The counter wraps, so round 1000 asks for SYMBOL0 again and each lookup names a key that was
  // added, in another case. Building the key is part of the measured time, as in the peer.
  for (auto _ : state) benchmark::DoNotOptimize(map.Find("SYMBOL" + std::to_string(i++ % 1000), data));
}
BENCHMARK(BM_StringHashMap);

void BM_StringHashMap_Peer_unordered_map(benchmark::State& state) {
  std::unordered_map<std::string, void*> map;
  for (int i = 0; i < 1000; ++i) map.emplace("Symbol" + std::to_string(i), nullptr);
  int i = 0;
  // The spelling matches the inserted keys exactly, since this map's default comparison would miss
  // SYMBOL0.
  for (auto _ : state) benchmark::DoNotOptimize(map.find("Symbol" + std::to_string(i++ % 1000)));
}
BENCHMARK(BM_StringHashMap_Peer_unordered_map);

}  // namespace

BENCHMARK_MAIN();
