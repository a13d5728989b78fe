// Text decoding: any bytes decode to valid UTF-8, and text split into lines joins back.
// The text encoded again in the encoding it was read in decodes to the same text and
// encoding; so it does in each encoding with a byte-order mark, which holds any text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/text.h"
#include "qel/core/textfile.h"

namespace {

void requireDecodesBack(const std::string& text, qel::TTextEncoding encoding) {
  qel::TTextEncoding detected;
  if (qel::DecodeText(qel::EncodeText(text, encoding), &detected) != text || detected != encoding) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(bytes, &encoding);
  if (!qel::IsValidUtf8(text)) std::abort();
  qel::TTextLines lines = qel::SplitLines(text);
  const std::string joined = qel::JoinLines(lines);
  if (qel::SplitLines(joined).lines != lines.lines) std::abort();
  requireDecodesBack(text, encoding);
  for (qel::TTextEncoding marked :
       {qel::TTextEncoding::teUtf8Bom, qel::TTextEncoding::teUtf16LE, qel::TTextEncoding::teUtf16BE})
    requireDecodesBack(text, marked);
  return 0;
}
