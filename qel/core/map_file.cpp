/*
 * Parses a linker's map text in one pass, line by line, into the lists of a TMapFile. A small
 * state machine drives it: a header line selects the section, and the following rows go to the
 * reader for that section. Row readers take blank-separated tokens off the front of a string view,
 * so the text is not copied until a name is stored. A malformed row in a known section throws with
 * its line number, while rows of unknown sections are passed over.
 */
#include "qel/core/map_file.h"

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/debug_data.h"

namespace qel {

namespace {

// None is the state before the first header and Skipped the one after a known section ends or an
// unknown one starts; rows are ignored in both.
enum class TMapSection { None, Segments, UnitSegments, PublicsByName, PublicsByValue, LineNumbers, Skipped };

constexpr std::string_view kLineNumbersFor = "Line numbers for ";

// The carriage return counts as blank so that lines of CRLF text, split at the line feed, lose it
// when trimmed.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimView(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next blank-separated token of `rest`, which then starts after it; empty at the end.
std::string_view nextToken(std::string_view& rest) {
  // For " 0001:00000000 000528C0H" the token is "0001:00000000" and the rest " 000528C0H". The
  // rest begins right behind the token, blank included, and readUnitSegment relies on that.
  rest = trimView(rest);
  std::size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  const std::string_view token = rest.substr(0, end);
  rest.remove_prefix(end);
  return token;
}

// The value of a hexadecimal digit, or -1. Kept here, inline, as the digits of addresses
// are most of what a map holds.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A hexadecimal number of at most 32 bits; false for anything else.
bool hexValue(std::string_view digits, std::uint32_t& value) {
  // Eight digits are exactly 32 bits, so the shifts below can't push a digit out.
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Takes "0001:00000000" apart at the colon. A segment above 0xFFFF is refused, as the cast would
// cut 10000 to 0. The address may be half filled on failure, so use it only after true.
bool addressValue(std::string_view token, TMapAddress& address) {
  const std::size_t colon = token.find(':');
  if (colon == std::string_view::npos) return false;
  std::uint32_t segment = 0;
  if (!hexValue(token.substr(0, colon), segment) || segment > 0xFFFF) return false;
  address.segment = static_cast<std::uint16_t>(segment);
  return hexValue(token.substr(colon + 1), address.offset);
}

bool decimalValue(std::string_view digits, std::uint32_t& value) {
  // Nine digits reach 999999999, which fits 32 bits; ten could overflow.
  if (digits.empty() || digits.size() > 9) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// One pass over the lines. A section starts at its header; its rows follow (after blank
// lines), and the first blank line after a row ends it, so that text of sections we do not
// know is skipped however it is indented.
class TMapFileReader {
 public:
  // Good for one call per reader, since the map is moved out at the end and the line count is not
  // reset.
  TMapFile Read(std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      readLine(text.substr(0, end));
      // The last line may lack a line feed; then everything left is consumed, which ends the loop.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    // Thrown without a line number, as no single line is at fault.
    if (!sawSegmentTable_) throw EQelMapFileError(SMapNoSegmentTable);
    return std::move(map_);
  }

 private:
  TMapFile map_;
  int lineNumber_ = 0;
  TMapSection section_ = TMapSection::None;
  bool inRows_ = false;
  bool sawSegmentTable_ = false;

  [[noreturn]] void fail(const std::string& message) const {
    throw EQelMapFileError(Format(SMapFileLine, {lineNumber_, message}));
  }

  void readLine(std::string_view line) {
    ++lineNumber_;
    const std::string_view content = trimView(line);
    if (content.empty()) {
      // Blank lines between a header and its first row must not close the section, hence the test
      // of inRows_.
      if (inRows_) enterSection(TMapSection::Skipped);
      return;
    }
    // Headers are tried before rows, so a new section is recognised even without a blank line
    // before it. The untrimmed line goes along because its indentation matters.
    if (readHeader(line, content)) return;
    if (section_ == TMapSection::None || section_ == TMapSection::Skipped) return;
    inRows_ = true;
    readRow(content);
  }

  void enterSection(TMapSection section) {
    section_ = section;
    inRows_ = false;
  }

  bool readHeader(std::string_view line, std::string_view content) {
    if (content.starts_with("Start") && content.find("Length") != std::string_view::npos) {
      sawSegmentTable_ = true;
      enterSection(TMapSection::Segments);
    } else if (content == "Detailed map of segments") {
      enterSection(TMapSection::UnitSegments);
    } else if (content.starts_with("Address") && endsWith(content, "Publics by Name")) {
      enterSection(TMapSection::PublicsByName);
    } else if (content.starts_with("Address") && endsWith(content, "Publics by Value")) {
      enterSection(TMapSection::PublicsByValue);
    } else if (content.starts_with(kLineNumbersFor)) {
      // Adds the block before the section is entered; readLineEntries appends to the last block
      // and needs one to exist.
      readLineBlockHeader(content.substr(kLineNumbersFor.size()));
      enterSection(TMapSection::LineNumbers);
    } else if (!isBlank(line.front())) {
      enterSection(TMapSection::Skipped);  // a section of its own: bound resources, entry point
    } else {
      return false;
    }
    return true;
  }

  void readRow(std::string_view row) {
    switch (section_) {
      case TMapSection::Segments: return readSegment(row);
      case TMapSection::UnitSegments: return readUnitSegment(row);
      case TMapSection::PublicsByName: return readPublic(row, map_.FPublicsByName);
      case TMapSection::PublicsByValue: return readPublic(row, map_.FPublicsByValue);
      case TMapSection::LineNumbers: return readLineEntries(row);
      case TMapSection::None:
      case TMapSection::Skipped: return;
    }
  }

  std::string_view requiredToken(std::string_view& rest) {
    const std::string_view token = nextToken(rest);
    if (token.empty()) fail(SMapTruncatedLine);
    return token;
  }

  TMapAddress address(std::string_view& rest) {
    const std::string_view token = requiredToken(rest);
    TMapAddress result;
    if (!addressValue(token, result)) fail(Format(SMapBadAddress, {std::string(token)}));
    return result;
  }

  // A length as the segment table writes it ("000528C0H") or the detailed map ("00005087").
  std::uint32_t length(std::string_view& rest) {
    const std::string_view token = requiredToken(rest);
    std::string_view digits = token;
    // H is not a hexadecimal digit, so removing it can't lose a part of the number.
    if (digits.ends_with('H') || digits.ends_with('h')) digits.remove_suffix(1);
    std::uint32_t result = 0;
    if (!hexValue(digits, result)) fail(Format(SMapBadHexNumber, {std::string(token)}));
    return result;
  }

  void readSegment(std::string_view rest) {
    TMapSegment segment;
    segment.start = address(rest);
    segment.length = length(rest);
    segment.name = requiredToken(rest);
    // The class is whatever remains of the row and may be empty; the columns before it are
    // required.
    segment.className = trimView(rest);
    map_.FSegments.push_back(std::move(segment));
  }

  // "C=CODE S=.text G=(none) M=System ACBP=A9"; a module name may hold blanks (an object
  // file's path), so it runs up to the attribute that follows it.
  void readUnitSegment(std::string_view rest) {
    TMapUnitSegment unit;
    unit.start = address(rest);
    unit.length = length(rest);
    bool sawModule = false;
    // Fields may come in any order, and those with other prefixes, such as ACBP=, are ignored.
    for (std::string_view field = nextToken(rest); !field.empty(); field = nextToken(rest)) {
      if (field.starts_with("M=")) {
        // Both searches give npos when nothing is found, and the min with rest.size() then lets
        // the name run to the end of the row.
        const std::size_t after = std::min(rest.find(" ACBP="), rest.find(" ALIGN="));
        // Stretches the token into the text behind it, which works because both views lie next to
        // each other in one buffer. For "M=My Unit ACBP=A9" the token is "M=My", the attribute is
        // found 5 characters into the rest, and 4 - 2 + 5 = 7 characters give "My Unit".
        unit.unitName = trimView(std::string_view(field.data() + 2, field.size() - 2 + std::min(after, rest.size())));
        rest.remove_prefix(std::min(after, rest.size()));
        sawModule = true;
      } else if (field.starts_with("C=")) {
        unit.className = field.substr(2);
      } else if (field.starts_with("S=")) {
        unit.segmentName = field.substr(2);
      } else if (field.starts_with("G=")) {
        unit.groupName = field.substr(2);
      }
    }
    // The module is the one field that must be present; the others stay empty when absent.
    if (!sawModule) fail(Format(SMapMissingField, {"M="}));
    map_.FUnitSegments.push_back(std::move(unit));
  }

  void readPublic(std::string_view rest, std::vector<TMapPublic>& publics) {
    TMapPublic entry;
    entry.address = address(rest);
    // The name is the whole remainder, so blanks inside it are kept.
    const std::string_view name = trimView(rest);
    if (name.empty()) fail(SMapTruncatedLine);
    entry.name = name;
    publics.push_back(std::move(entry));
  }

  // "UNIT(FILE) segment .text"; the file name may hold blanks and parentheses.
  void readLineBlockHeader(std::string_view rest) {
    TMapLineBlock block;
    // Searched from the end, since the file name may itself contain " segment "; the 9 below is
    // the length of that text.
    const std::size_t segmentAt = rest.rfind(" segment ");
    if (segmentAt != std::string_view::npos) {
      block.segmentName = trimView(rest.substr(segmentAt + 9));
      rest = rest.substr(0, segmentAt);
    }
    // The first opening and the final closing parenthesis enclose the file name, so "A(C:\x
    // (1)\a.pas)" gives "C:\x (1)\a.pas". Without such a pair the whole text is the unit name.
    const std::size_t open = rest.find('(');
    if (open != std::string_view::npos && rest.ends_with(')')) {
      block.fileName = rest.substr(open + 1, rest.size() - open - 2);
      rest = rest.substr(0, open);
    }
    block.unitName = trimView(rest);
    map_.FLineBlocks.push_back(std::move(block));
  }

  void readLineEntries(std::string_view rest) {
    std::vector<TMapLine>& lines = map_.FLineBlocks.back().lines;
    // A row holds pairs of line number and address. A number without its address leaves an empty
    // token, which addressValue refuses, so the row fails with the number alone in the message.
    for (std::string_view number = nextToken(rest); !number.empty(); number = nextToken(rest)) {
      const std::string_view where = nextToken(rest);
      TMapLine entry;
      if (!decimalValue(number, entry.line) || !addressValue(where, entry.address))
        fail(Format(SMapBadLineEntry, {std::string(number) + (where.empty() ? "" : " ") + std::string(where)}));
      lines.push_back(entry);
    }
  }
};

TMapFile TMapFile::Parse(std::string_view text) { return TMapFileReader().Read(text); }

std::uint16_t TMapFile::GetCodeSegment() const {
  for (const TMapSegment& segment : FSegments)
    if (SameText(segment.className, "CODE")) return segment.start.segment;
  return 1;
}

}  // namespace qel
