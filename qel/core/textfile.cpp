/*
 * Turns the bytes of text files into UTF-8 lines and back, keeping what is needed to write a file
 * in the form it was read. Loading detects the encoding, drops the byte-order mark, decodes and
 * then splits; saving joins, encodes, puts the mark back and writes. DecodeText and EncodeText
 * deal with the mark, while the functions ending in As handle only the bytes after it. TTextLines
 * carries the encoding, the line break and the final-break flag from load to save.
 */
#include "qel/core/textfile.h"

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/core/utf16.h"

namespace qel {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves undefined map to the
// C1 control of the same value, as Windows does, so that every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The text with every malformed sequence replaced by U+FFFD: a file that announces UTF-8
// with its byte-order mark is read as UTF-8, as Windows reads it.
std::string validUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) {
    const DecodedChar decoded = DecodeUtf8(bytes, pos);
    // The length matters as much as the code: a genuine U+FFFD has length 3 and is copied. "a\xFF"
    // followed by "b" becomes 61 EF BF BD 62.
    if (decoded.code == kReplacementChar && decoded.length == 1)
      AppendUtf8(out, kReplacementChar);
    else
      out.append(bytes.substr(pos, decoded.length));
    pos += decoded.length;
  }
  return out;
}

// substr cuts at the end of the text, so bytes shorter than the prefix simply compare unequal.
bool hasPrefix(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    // char may be signed, and a negative value would pass the test below and never reach the
    // table.
    const auto b = static_cast<unsigned char>(c);
    // From 0xA0 on, byte and code point have the same value. Byte 0x80 takes table entry 0,
    // U+20AC, and becomes E2 82 AC; byte 0xE9 becomes C3 A9.
    if (b < 0x80)
      out += c;
    else
      AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

// Characters without a Windows-1252 byte become '?', so this direction can lose text. A malformed
// sequence decodes as U+FFFD and gives one '?' for each byte consumed that way.
std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = DecodeUtf8(text, pos);
    pos += decoded.length;
    const char32_t code = decoded.code;
    // 0x80 to 0x9F is left to the table: U+0081 is in it and keeps its value, U+0080 is not and
    // becomes '?'.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
      continue;
    }
    // For U+2019 the match is at index 18, which gives byte 0x92.
    char mapped = '?';
    for (int i = 0; i < 32; ++i)
      if (kCp1252High[i] == code) mapped = static_cast<char>(0x80 + i);
    out += mapped;
  }
  return out;
}

// The marks must be tested first: the UTF-8 mark is itself valid UTF-8, and without its own test
// the text would keep it. Empty and pure ASCII input counts as teUtf8. Windows-1252 comes last
// because it accepts any bytes.
TTextEncoding DetectTextEncoding(std::string_view bytes) {
  if (hasPrefix(bytes, "\xEF\xBB\xBF")) return TTextEncoding::teUtf8Bom;
  if (hasPrefix(bytes, "\xFF\xFE")) return TTextEncoding::teUtf16LE;
  if (hasPrefix(bytes, "\xFE\xFF")) return TTextEncoding::teUtf16BE;
  return IsValidUtf8(bytes) ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252;
}

std::string DecodeText(std::string_view bytes, TTextEncoding* detected) {
  const TTextEncoding encoding = DetectTextEncoding(bytes);
  if (detected) *detected = encoding;
  if (encoding == TTextEncoding::teUtf8) return std::string(bytes);  // valid, as detected
  return DecodeTextAs(bytes.substr(ByteOrderMarkLength(encoding)), encoding);
}

std::string EncodeText(std::string_view text, TTextEncoding encoding) {
  std::string_view mark;
  if (encoding == TTextEncoding::teUtf8Bom) mark = "\xEF\xBB\xBF";
  if (encoding == TTextEncoding::teUtf16LE) mark = "\xFF\xFE";
  if (encoding == TTextEncoding::teUtf16BE) mark = "\xFE\xFF";
  return std::string(mark) + EncodeTextAs(text, encoding);
}

// Expects bytes without a byte-order mark; one left in UTF-8 input stays in the result as U+FEFF.
std::string DecodeTextAs(std::string_view bytes, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::teUtf16LE: return Utf16ToUtf8(bytes, Utf16ByteOrder::LittleEndian);
    case TTextEncoding::teUtf16BE: return Utf16ToUtf8(bytes, Utf16ByteOrder::BigEndian);
    case TTextEncoding::teWindows1252: return Windows1252ToUtf8(bytes);
    case TTextEncoding::teUtf8:
    case TTextEncoding::teUtf8Bom: break;
  }
  return validUtf8(bytes);
}

std::string EncodeTextAs(std::string_view text, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::teUtf16LE: return Utf8ToUtf16(text, Utf16ByteOrder::LittleEndian);
    case TTextEncoding::teUtf16BE: return Utf8ToUtf16(text, Utf16ByteOrder::BigEndian);
    case TTextEncoding::teWindows1252: return Utf8ToWindows1252(text);
    case TTextEncoding::teUtf8:
    case TTextEncoding::teUtf8Bom: break;
  }
  return std::string(text);
}

std::size_t ByteOrderMarkLength(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::teUtf8Bom: return 3;
    case TTextEncoding::teUtf16LE:
    case TTextEncoding::teUtf16BE: return 2;
    case TTextEncoding::teUtf8:
    case TTextEncoding::teWindows1252: break;
  }
  return 0;
}

// "a\r\nb" gives the lines "a" and "b", the break "\r\n" and no final break; "a\n" gives one line
// and a final break. Empty text gives no lines and leaves lineBreak as constructed.
TTextLines SplitLines(std::string_view text) {
  TTextLines result;
  bool lineBreakSeen = false;
  std::size_t start = 0;
  result.finalLineBreak = false;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c != '\r' && c != '\n') continue;
    // "\r\n" counts as one break, a lone '\r' or '\n' as one each, so "\n\r" ends two lines.
    const std::size_t breakLength = (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    if (!lineBreakSeen) {
      result.lineBreak = std::string(text.substr(pos, breakLength));
      lineBreakSeen = true;
    }
    result.lines.emplace_back(text.substr(start, pos - start));
    // Stops on the last byte of the break, since the loop adds one more.
    pos += breakLength - 1;
    start = pos + 1;
  }
  if (start < text.size())
    result.lines.emplace_back(text.substr(start));
  else
    result.finalLineBreak = !result.lines.empty();
  return result;
}

// Writes the one stored break everywhere. A text that mixes breaks therefore comes back with the
// first kind it contained.
std::string JoinLines(const TTextLines& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.lines.size(); ++i) {
    out += lines.lines[i];
    if (i + 1 < lines.lines.size() || lines.finalLineBreak) out += lines.lineBreak;
  }
  return out;
}

TTextLines LoadTextFile(const std::string& fileName) {
  TTextEncoding encoding;
  const std::string text = DecodeText(ReadFileBytes(fileName), &encoding);
  TTextLines lines = SplitLines(text);
  // Has to follow SplitLines, which returns a new object and knows nothing of the encoding.
  lines.encoding = encoding;
  return lines;
}

// Uses the encoding stored in the lines, so a character added to a Windows-1252 file that the code
// page lacks is written as '?'.
void SaveTextFile(const std::string& fileName, const TTextLines& lines) {
  WriteFileAtomic(fileName, EncodeText(JoinLines(lines), lines.encoding));
}

}  // namespace qel
