// Format strings: any text formats or raises EConvertError.
#include <cstdint>
#include <string>

#include "qel/core/errors.h"
#include "qel/core/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string format(reinterpret_cast<const char*>(data), size);
  try {
    qel::Format(format, {42, "text", 3.25, std::int64_t{-7}, nullptr, 'c', 1e300, -0.0});
  } catch (const qel::EConvertError&) {
  }
  return 0;
}
