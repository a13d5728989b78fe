// INI text: any text parses, reads and writes without failing, and unchanged text comes
// back as it was (up to its line breaks).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/inifile.h"
#include "qel/core/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qel::TMemIniFile ini("");
  ini.SetText(text);
  const qel::TTextLines original = qel::SplitLines(text);
  if (qel::SplitLines(ini.GetText()).lines != original.lines) std::abort();
  qel::TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.GetCount(); ++i) {
    qel::TStringList values;
    ini.ReadSectionValues(sections[i], values);
    ini.WriteString(sections[i], "Key", "Value");
  }
  return 0;
}
