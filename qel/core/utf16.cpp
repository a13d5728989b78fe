/*
 * Converts between UTF-8 and UTF-16 bytes one code point at a time. Both directions work on code
 * units as numbers and leave the byte order to unitAt and appendUnit, so the surrogate arithmetic
 * is written once for either order.
 */
#include "qel/core/utf16.h"

#include "qel/core/text.h"

namespace qel {

namespace {

constexpr char32_t kHighSurrogate = 0xD800, kLowSurrogate = 0xDC00, kLastSurrogate = 0xDFFF;

// Reads two bytes, so pos + 1 must lie inside bytes; the casts to unsigned char keep bytes from
// 0x80 up from turning negative.
char32_t unitAt(std::string_view bytes, std::size_t pos, Utf16ByteOrder order) {
  const char32_t first = static_cast<unsigned char>(bytes[pos]);
  const char32_t second = static_cast<unsigned char>(bytes[pos + 1]);
  return order == Utf16ByteOrder::BigEndian ? (first << 8 | second) : (second << 8 | first);
}

void appendUnit(std::string& out, char32_t unit, Utf16ByteOrder order) {
  const char high = static_cast<char>((unit >> 8) & 0xFF), low = static_cast<char>(unit & 0xFF);
  out += order == Utf16ByteOrder::BigEndian ? high : low;
  out += order == Utf16ByteOrder::BigEndian ? low : high;
}

bool isHighSurrogate(char32_t unit) { return unit >= kHighSurrogate && unit < kLowSurrogate; }
bool isLowSurrogate(char32_t unit) { return unit >= kLowSurrogate && unit <= kLastSurrogate; }

}  // namespace

std::string Utf8ToUtf16(std::string_view text, Utf16ByteOrder order) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = DecodeUtf8(text, pos);
    pos += decoded.length;
    if (decoded.code < 0x10000) {
      appendUnit(out, decoded.code, order);
      continue;
    }
    // U+1F600 gives offset 0xF600: the upper ten bits, 0x3D, make D83D and the lower ten, 0x200,
    // make DE00.
    const char32_t offset = decoded.code - 0x10000;
    appendUnit(out, kHighSurrogate + (offset >> 10), order);
    appendUnit(out, kLowSurrogate + (offset & 0x3FF), order);
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, Utf16ByteOrder order) {
  std::string out;
  out.reserve(bytes.size());
  // Written as pos + 1 < size, the test leaves out an odd last byte and cannot wrap around on
  // empty input.
  for (std::size_t pos = 0; pos + 1 < bytes.size(); pos += 2) {
    char32_t code = unitAt(bytes, pos, order);
    if (isHighSurrogate(code) && pos + 3 < bytes.size()) {
      const char32_t low = unitAt(bytes, pos + 2, order);
      if (isLowSurrogate(low)) {
        code = 0x10000 + ((code - kHighSurrogate) << 10) + (low - kLowSurrogate);
        // Skips the low half only when it was used; otherwise the next round reads that unit on
        // its own.
        pos += 2;
      }
    }
    AppendUtf8(out, code);  // an unpaired surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace qel
