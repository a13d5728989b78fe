// Map files and debug data: any text either reads as a map or raises the map error, and
// the debug data built from it decodes to itself and answers lookups alike; any bytes,
// taken as debug data as they are and sealed with a valid checksum (so that the checks
// behind it are reached), decode or raise the debug-data error, and what decodes encodes
// back to itself. Appending data to the bytes finds that data again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qel/core/debug_data.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void lookUpAround(const qel::TDebugData& data, const qel::TDebugData& other) {
  for (const qel::TDebugRange& range : data.GetRanges())
    for (std::uint32_t offset : {range.start, range.start + range.length / 2, range.start + range.length})
      require(data.Lookup(offset) == other.Lookup(offset));
}

void readAsMap(std::string_view text) {
  qel::TDebugData data;
  try {
    data = qel::TDebugData::FromMap(qel::TMapFile::Parse(text));
  } catch (const qel::EQelMapFileError&) {
    return;
  }
  const std::string bytes = data.Encode();
  const qel::TDebugData decoded = qel::TDebugData::Decode(bytes);
  require(decoded == data);
  lookUpAround(data, decoded);
  require(qel::FindDebugData(qel::AppendDebugData(text, bytes)) == std::optional<std::string_view>(bytes));
}

void decodeAsData(std::string_view bytes) {
  try {
    const qel::TDebugData data = qel::TDebugData::Decode(bytes);
    require(qel::TDebugData::Decode(data.Encode()) == data);
    lookUpAround(data, data);
  } catch (const qel::EQelDebugDataError&) {
  }
}

std::string sealed(std::string_view body) {
  std::string bytes = std::string("QDBG\x01", 5);
  bytes.append(body);
  const std::uint32_t checksum = qel::Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((checksum >> (8 * i)) & 0xFF));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  readAsMap(input);
  decodeAsData(input);
  decodeAsData(sealed(input));
  qel::StripDebugData(input);
  if (const auto found = qel::FindDebugData(input)) decodeAsData(*found);
  return 0;
}
