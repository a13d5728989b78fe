// INI text files with the semantics of the run-time library's INI file classes: sections
// and keys compare without regard to case, the order of sections, keys, comments and blank
// lines is kept, keys and values are trimmed of blanks on reading, and the first of two
// equal sections or keys is the one read and written. A key that is written but absent is
// appended to its section (before the blank lines that end it); a missing section is
// appended to the file.
//
// TMemIniFile holds the changes until UpdateFile; TIniFile writes the file after every
// change, as the run-time library's TIniFile does. Saving keeps the file's encoding and
// line break and replaces it only once the new content is completely written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/strings.h"
#include "qel/core/textfile.h"

namespace qel {

class TMemIniFile {
 public:
  // Reads the file when it exists; a missing file is an empty one.
  explicit TMemIniFile(std::string fileName);
  virtual ~TMemIniFile() = default;

  const std::string& GetFileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view ident, std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);  // "1" or "0"

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  void ReadSections(TStrings& sections) const;
  void ReadSection(std::string_view section, TStrings& idents) const;
  void ReadSectionValues(std::string_view section, TStrings& lines) const;  // ident=value lines
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);

  // The content as text, and its replacement (without touching the file).
  std::string GetText() const;
  void SetText(std::string_view text);

  // Writes the file.
  void UpdateFile();

 protected:
  virtual void Changed() {}

 private:
  struct Line {
    std::string raw;    // the line as it stands in the file
    std::string ident;  // empty for comments, blank lines and lines without "="
    std::string value;
  };
  struct Section {
    std::string name;  // empty for the lines before the first section header
    std::string header;
    std::vector<Line> lines;
  };

  const Section* findSection(std::string_view name) const;
  Section* findSection(std::string_view name);
  static const Line* findLine(const Section& section, std::string_view ident);
  void parse(std::string_view text);

  std::string fileName_;
  std::vector<Section> sections_;  // sections_[0] holds the lines before the first header
  TTextLines format_;              // encoding and line break of the file
};

class TIniFile : public TMemIniFile {
 public:
  using TMemIniFile::TMemIniFile;

 protected:
  void Changed() override { UpdateFile(); }
};

}  // namespace qel
