// Format strings: any text formats or raises EConvertError; a text with every "%" doubled
// formats to the text itself, whatever the arguments.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "qel/core/errors.h"
#include "qel/core/format.h"

namespace {

std::string withPercentsDoubled(const std::string& text) {
  std::string doubled;
  doubled.reserve(text.size() * 2);
  for (char c : text) {
    doubled += c;
    if (c == '%') doubled += c;
  }
  return doubled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string format(reinterpret_cast<const char*>(data), size);
  try {
    qel::Format(format, {42, "text", 3.25, std::int64_t{-7}, nullptr, 'c', 1e300, -0.0});
  } catch (const qel::EConvertError&) {
  }
  const std::string literal = withPercentsDoubled(format);
  if (qel::Format(literal, std::span<const qel::FormatArg>()) != format || qel::Format(literal, {42, "text"}) != format) std::abort();
  return 0;
}
