// INI text: any text parses, reads and writes without failing, and unchanged text comes
// back as it was (up to its line breaks). A value written under a section and ident taken
// from the input reads back, before and after the text is parsed again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qel/core/inifile.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The next line of the input, without line breaks, and trimmed: values and names are read
// trimmed, and a line break would end the line they are stored in.
std::string nextPiece(std::string_view& input) {
  const std::size_t end = std::min(input.find('\n'), input.size());
  std::string piece;
  for (char c : input.substr(0, end))
    if (c != '\r') piece += c;
  input.remove_prefix(std::min(end + 1, input.size()));
  return qel::Trim(piece);
}

// An ident as a key line can hold one: without "=", and not starting as a comment or a
// section header does.
std::string identOf(std::string piece) {
  std::erase(piece, '=');
  piece = qel::Trim(piece);
  while (!piece.empty() && std::string_view("[;#").find(piece.front()) != std::string_view::npos)
    piece = qel::Trim(std::string_view(piece).substr(1));
  return piece.empty() ? std::string("Key") : piece;
}

void writeReadsBack(qel::TMemIniFile& ini, std::string_view input) {
  const std::string section = nextPiece(input);
  const std::string ident = identOf(nextPiece(input));
  const std::string value = nextPiece(input);
  ini.WriteString(section, ident, value);
  require(ini.ReadString(section, ident, "\x01") == value);
  qel::TMemIniFile reread("");
  reread.SetText(ini.GetText());
  require(reread.ReadString(section, ident, "\x01") == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qel::TMemIniFile ini("");
  ini.SetText(text);
  const qel::TTextLines original = qel::SplitLines(text);
  require(qel::SplitLines(ini.GetText()).lines == original.lines);
  writeReadsBack(ini, text);
  qel::TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.GetCount(); ++i) {
    qel::TStringList values;
    ini.ReadSectionValues(sections[i], values);
    ini.WriteString(sections[i], "Key", "Value");
  }
  return 0;
}
