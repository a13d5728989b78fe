// .reg files: any bytes either parse or raise the registry error; what parses applies to a
// memory registry and exports, and the export read back exports as the same text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qel/core/textfile.h"
#include "qel/platform/reg_file.h"

namespace {

// Every key of the registry, in the file's format.
std::string exportAll(qel::MemoryRegistry& registry, qel::TRegFileFormat format) {
  std::vector<std::pair<qel::TRootKey, std::string>> keys;
  for (qel::TRootKey root : registry.Roots())
    for (const std::string& name : registry.GetKeyNames(root, "")) keys.emplace_back(root, name);
  return qel::ExportRegFile(registry, keys, format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qel::TRegFile file;
  try {
    file = qel::ParseRegFile(bytes, "fuzz.reg");
  } catch (const qel::EQelRegistryError&) {
    return 0;
  }
  qel::MemoryRegistry registry;
  qel::ApplyRegFile(file, registry);
  const std::string first = exportAll(registry, file.format);
  // An ANSI export whose bytes happen to be valid UTF-8 reads back as UTF-8, as a file of
  // an editor would: left out of the comparison.
  if (file.format == qel::TRegFileFormat::rfRegedit4 && qel::DetectTextEncoding(first) != qel::TTextEncoding::teWindows1252 &&
      !std::all_of(first.begin(), first.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return 0;
  qel::MemoryRegistry again;
  qel::ApplyRegFile(qel::ParseRegFile(first, "export.reg"), again);
  if (exportAll(again, file.format) != first) std::abort();
  return 0;
}
