/*
 * Keeps INI text in memory as a list of sections, each holding its raw lines beside the key and
 * value parsed from them, so that a save puts untouched lines back as they were read. Loading and
 * SetText fill the list through parse; reads find a section, then a key, by a linear search in
 * which the first match wins. Writes alter the list first and then call Changed, the hook through
 * which a subclass can save at once. Entry 0 has no header, so searches for named sections start
 * at 1.
 */
#include "qel/core/inifile.h"

#include <filesystem>

#include "qel/core/convert.h"
#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/text.h"

namespace qel {

// An empty name skips the disk and gives an empty store, which SetText can then fill.
TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::error_code error;
  // Only a missing file is an empty one: a folder or a FIFO is refused by the read.
  if (!fileName_.empty() && std::filesystem::exists(HostPath(fileName_), error)) {
    format_ = LoadTextFile(fileName_);
    parse(JoinLines(format_));
  } else {
    parse("");
  }
}

void TMemIniFile::parse(std::string_view text) {
  sections_.clear();
  sections_.push_back(Section{});
  const TTextLines lines = SplitLines(text);
  for (const std::string& raw : lines.lines) {
    const std::string trimmed = Trim(raw);
    // The size test comes first because front() and back() are undefined on an empty string. "[
    // Compiler ]" gets the name "Compiler", while its header keeps the line as written.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      sections_.push_back(Section{Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2)), raw, {}});
      continue;
    }
    Line line{raw, {}, {}};
    const std::size_t equals = trimmed.find('=');
    // An equals sign in first place makes no key, so "=x" is kept as raw text alone. The first
    // equals sign splits the line: "a=b=c" has the value "b=c".
    if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#' && equals != std::string::npos && equals > 0) {
      line.ident = Trim(std::string_view(trimmed).substr(0, equals));
      line.value = Trim(std::string_view(trimmed).substr(equals + 1));
    }
    // Lines that are no key are stored too, or saving would drop comments and blank lines.
    sections_.back().lines.push_back(std::move(line));
  }
}

// The new text brings its own line break but says nothing of an encoding, so the file's encoding
// is carried over. Changed is not called, so even a TIniFile leaves the disk alone here.
void TMemIniFile::SetText(std::string_view text) {
  const TTextEncoding encoding = format_.encoding;
  format_ = SplitLines(text);
  format_.encoding = encoding;
  parse(text);
}

std::string TMemIniFile::GetText() const {
  TTextLines out = format_;
  out.lines.clear();
  for (const Section& section : sections_) {
    // The leading entry has an empty header and must not add a line of its own; a parsed header
    // has at least its two brackets.
    if (!section.header.empty()) out.lines.push_back(section.header);
    for (const Line& line : section.lines) out.lines.push_back(line.raw);
  }
  if (out.lines.empty()) return std::string();
  // format_.lines still holds the lines as loaded and is not updated by writes, so this asks
  // whether the store began with any text.
  if (format_.lines.empty()) out.finalLineBreak = true;  // a new file ends its last line
  return JoinLines(out);
}

// SplitLines sees just the text, so the line break and encoding of the loaded file are set again
// before writing.
void TMemIniFile::UpdateFile() {
  TTextLines out = SplitLines(GetText());
  out.lineBreak = format_.lineBreak;
  out.encoding = format_.encoding;
  WriteFileAtomic(fileName_, EncodeText(JoinLines(out), out.encoding));
}

// Starting at 1 keeps an empty name from matching the lines before the first header; it can match
// a "[]" section. The pointer is valid until a section is added or erased.
const TMemIniFile::Section* TMemIniFile::findSection(std::string_view name) const {
  for (std::size_t i = 1; i < sections_.size(); ++i)
    if (AnsiSameText(sections_[i].name, name)) return &sections_[i];
  return nullptr;
}

TMemIniFile::Section* TMemIniFile::findSection(std::string_view name) {
  return const_cast<Section*>(static_cast<const TMemIniFile*>(this)->findSection(name));
}

// Lines without a key are passed over, so an empty ident finds no comment or blank line.
const TMemIniFile::Line* TMemIniFile::findLine(const Section& section, std::string_view ident) {
  for (const Line& line : section.lines)
    if (!line.ident.empty() && AnsiSameText(line.ident, ident)) return &line;
  return nullptr;
}

// A key that is present with an empty value returns the empty string, not the default.
std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view defaultValue) const {
  const Section* found = findSection(section);
  const Line* line = found ? findLine(*found, ident) : nullptr;
  return line ? line->value : std::string(defaultValue);
}

// A missing key reads as empty text and takes the same path as text that is no integer: "7.0"
// yields the default.
std::int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                      std::int32_t defaultValue) const {
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  const std::string value = ReadString(section, ident, "");
  try {
    return value.empty() ? defaultValue : StrToBoolean(value);
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

// A changed line is rebuilt as ident=value: the old spelling of the key stays, but blanks around
// the equals sign go. The raw line takes the value as given, while the parsed value is trimmed, so
// it reads the same before and after a reload.
void TMemIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  Section* target = findSection(section);
  if (!target) {
    // A new section is set off from the one before it by a blank line, as the IDEs write them.
    Section& last = sections_.back();
    // No blank line is added when the last section has no lines or already ends in a blank one, so
    // the first section of a new file starts at the top.
    if (!last.lines.empty() && !Trim(last.lines.back().raw).empty()) last.lines.push_back(Line{});
    std::string header(1, '[');
    header.append(section).append(1, ']');
    sections_.push_back(Section{std::string(section), std::move(header), {}});
    // Taken after push_back, which may move the sections and leave older references, such as last,
    // dangling.
    target = &sections_.back();
  }
  if (const Line* existing = findLine(*target, ident)) {
    Line& line = const_cast<Line&>(*existing);
    line.raw = line.ident;
    line.raw.append(1, '=').append(value);
    line.value = Trim(value);
  } else {
    // Steps back over closing blank lines: for "A=8", "PackageNoLink = 1 ", "" it goes from 3 to
    // 2, and the new key lands before the blank line.
    std::size_t insertAt = target->lines.size();
    while (insertAt > 0 && Trim(target->lines[insertAt - 1].raw).empty()) --insertAt;
    std::string raw(ident);
    raw.append(1, '=').append(value);
    target->lines.insert(target->lines.begin() + insertAt, Line{std::move(raw), std::string(ident), Trim(value)});
  }
  // Must come last, since an override may save the list as it stands now.
  Changed();
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view section) const { return findSection(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  const Section* found = findSection(section);
  return found && findLine(*found, ident);
}

void TMemIniFile::ReadSections(TStrings& sections) const {
  sections.Clear();
  for (std::size_t i = 1; i < sections_.size(); ++i) sections.Add(sections_[i].name);
}

void TMemIniFile::ReadSection(std::string_view section, TStrings& idents) const {
  idents.Clear();
  if (const Section* found = findSection(section))
    for (const Line& line : found->lines)
      if (!line.ident.empty()) idents.Add(line.ident);
}

// Lines are rebuilt from the parsed parts, so "PackageNoLink = 1 " is listed as "PackageNoLink=1".
// Repeated keys are all listed.
void TMemIniFile::ReadSectionValues(std::string_view section, TStrings& lines) const {
  lines.Clear();
  if (const Section* found = findSection(section))
    for (const Line& line : found->lines)
      if (!line.ident.empty()) lines.Add(line.ident + "=" + line.value);
}

// Takes the header and the lines up to the next header. A comment above the header belongs to the
// section before and stays. Just the first of equal sections goes, so a later one becomes the one
// read; if none matches, Changed is not called.
void TMemIniFile::EraseSection(std::string_view section) {
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (AnsiSameText(sections_[i].name, section)) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      Changed();
      return;
    }
  }
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Section* found = findSection(section);
  if (!found) return;
  for (auto it = found->lines.begin(); it != found->lines.end(); ++it) {
    if (!it->ident.empty() && AnsiSameText(it->ident, ident)) {
      // Ends the iterator's validity, hence the return below. With a repeated key, the second one
      // is now found.
      found->lines.erase(it);
      Changed();
      return;
    }
  }
}

}  // namespace qel
