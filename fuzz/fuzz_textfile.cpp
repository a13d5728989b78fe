// Text decoding: any bytes decode to valid UTF-8, and text split into lines joins back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/text.h"
#include "qel/core/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(bytes, &encoding);
  if (!qel::IsValidUtf8(text)) std::abort();
  qel::TTextLines lines = qel::SplitLines(text);
  const std::string joined = qel::JoinLines(lines);
  if (qel::SplitLines(joined).lines != lines.lines) std::abort();
  qel::EncodeText(text, encoding);
  return 0;
}
