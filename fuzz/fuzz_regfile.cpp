// .reg files: any bytes either parse or raise the registry error, and reading strictly
// refuses exactly the files in which reading as Windows does skips something; what parses
// applies to a memory registry and exports, and the export read back exports as the same
// text; the file as the registry (version 5.00), changed and written in place, reads back
// as it was changed.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qel/core/fileio.h"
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

// Read back and exported again.
std::string roundTrip(const std::string& exported, qel::TRegFileFormat format) {
  qel::MemoryRegistry registry;
  qel::ApplyRegFile(qel::ParseRegFile(exported, "export.reg"), registry);
  return exportAll(registry, format);
}

// An ANSI export whose bytes happen to be valid UTF-8 reads back as UTF-8, as a file of
// an editor would.
bool readsAsUtf8(const std::string& exported) {
  return qel::DetectTextEncoding(exported) != qel::TTextEncoding::teWindows1252 &&
         !std::all_of(exported.begin(), exported.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The file as the registry takes one changed value and one deleted key, and reads back
// as the registry was. Version 5.00 files in Unicode only: REGEDIT4 loses what ANSI cannot
// hold, and an 8-bit file that an edit leaves valid UTF-8 reads back as UTF-8.
void editInPlace(std::string_view bytes) {
  static const std::string fileName =
      qel::HostPathText(std::filesystem::temp_directory_path() / ("qel-fuzz-regfile-" + std::to_string(::getpid()) + ".reg"));
  qel::WriteFileAtomic(fileName, bytes);
  std::string expected;
  {
    qel::RegFileRegistry registry(fileName);
    for (qel::TRootKey root : registry.Roots()) {
      const std::vector<std::string> keys = registry.GetKeyNames(root, "");
      registry.WriteValue(root, keys.empty() ? "QelFuzz" : keys.front(), "QelFuzz", qel::TRegValue::Dword(7));
      if (keys.size() > 1) registry.DeleteKeyTree(root, keys.back());
    }
    expected = exportAll(registry, qel::TRegFileFormat::rfRegedit5);
    registry.Flush();
  }
  qel::RegFileRegistry reloaded(fileName);
  if (exportAll(reloaded, qel::TRegFileFormat::rfRegedit5) != expected) std::abort();
  std::remove(fileName.c_str());
}

// Reading strictly fails exactly where reading as Windows does skips something.
void compareStrictReading(std::string_view bytes, const qel::TRegFile& file) {
  bool refused = false;
  try {
    qel::ParseRegFile(bytes, "fuzz.reg", qel::TRegFileReading::rrStrict);
  } catch (const qel::EQelRegistryError&) {
    refused = true;
  }
  if (refused != (file.ignored || !file.skipped.empty())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qel::TRegFile file;
  try {
    file = qel::ParseRegFile(bytes, "fuzz.reg", qel::TRegFileReading::rrSkipMalformed);
  } catch (const qel::EQelRegistryError&) {
    return 0;
  }
  compareStrictReading(bytes, file);
  qel::MemoryRegistry registry;
  qel::ApplyRegFile(file, registry);
  std::string exported = exportAll(registry, file.format);
  // REGEDIT4 holds names in the ANSI code page: what it cannot hold is lost once, in the
  // first export, and may change the order of keys. An expandable or multi-string without
  // its terminator gets one, once, when it is read back, as Windows reads it.
  if (file.format == qel::TRegFileFormat::rfRegedit4 && readsAsUtf8(exported)) return 0;
  exported = roundTrip(exported, file.format);
  if (file.format == qel::TRegFileFormat::rfRegedit4 && readsAsUtf8(exported)) return 0;
  if (roundTrip(exported, file.format) != exported) std::abort();
  if (file.format == qel::TRegFileFormat::rfRegedit5 && !file.ignored &&
      qel::DetectTextEncoding(bytes) != qel::TTextEncoding::teWindows1252)
    editInPlace(bytes);
  return 0;
}
