// Text files as lines: the encoding is detected on reading (a UTF-8, UTF-16LE or UTF-16BE
// byte-order mark; otherwise UTF-8 when the bytes are valid UTF-8, else Windows-1252) and
// the text is held as UTF-8; writing puts the same encoding, mark and line break back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qel {

enum class TTextEncoding { teUtf8, teUtf8Bom, teUtf16LE, teUtf16BE, teWindows1252 };

TTextEncoding DetectTextEncoding(std::string_view bytes);
// The bytes as UTF-8 text, without byte-order mark; `detected` receives the encoding.
std::string DecodeText(std::string_view bytes, TTextEncoding* detected = nullptr);
// UTF-8 text in the given encoding, with the byte-order mark it carries. A character that
// Windows-1252 cannot hold is written as '?'.
std::string EncodeText(std::string_view text, TTextEncoding encoding);

// The same for a piece of a file whose encoding is known, without byte-order mark (a line
// of it, say): UTF-8 with malformed sequences as U+FFFD, and back.
std::string DecodeTextAs(std::string_view bytes, TTextEncoding encoding);
std::string EncodeTextAs(std::string_view text, TTextEncoding encoding);
// The length of the byte-order mark that begins a file in the encoding (0 for none).
std::size_t ByteOrderMarkLength(TTextEncoding encoding);

std::string Windows1252ToUtf8(std::string_view bytes);
std::string Utf8ToWindows1252(std::string_view text);

// A text as lines with the line break it uses (the first one found: "\r\n", "\n" or "\r";
// "\r\n" when it has none) and whether its last line ends with one.
struct TTextLines {
  std::vector<std::string> lines;
  std::string lineBreak = "\r\n";
  bool finalLineBreak = true;
  TTextEncoding encoding = TTextEncoding::teUtf8;
};

TTextLines SplitLines(std::string_view text);
std::string JoinLines(const TTextLines& lines);

TTextLines LoadTextFile(const std::string& fileName);
// Writes through a temporary file that replaces the original only when complete.
void SaveTextFile(const std::string& fileName, const TTextLines& lines);

}  // namespace qel
