#include "qel/uses/uses.h"

#include <algorithm>
#include <functional>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"
#include "qel/resources/uses.h"

namespace qel {

namespace {

// ---- the scanner ----

constexpr std::size_t npos = std::string_view::npos;

// Where a search for each comment closer has failed: no closer follows there, so a search
// from there on fails too and is not made again. The goal's seek skips blanks at every
// word, and without this a source full of unclosed openers would take quadratic time.
struct MissingClosers {
  std::size_t brace = npos, star = npos, lineBreak = npos;
};

template <typename Search>
std::size_t findCloser(std::size_t from, std::size_t& missingFrom, Search search) {
  if (from >= missingFrom) return npos;
  const std::size_t found = search(from);
  if (found == npos) missingFrom = from;
  return found;
}

// A "//" comment ends with the first line break of any form, so that sources whose lines
// end with a line feed alone (as on Linux and in many repositories) read as well as CR LF ones.
std::size_t lineCommentEnd(std::string_view text, std::size_t lineBreak) {
  if (lineBreak == npos) return npos;
  return (text[lineBreak] == '\r' && lineBreak + 1 < text.size() && text[lineBreak + 1] == '\n') ? lineBreak + 2
                                                                                              : lineBreak + 1;
}

// The end of the comment at `pos`, or npos when none starts there or it has no closer.
std::size_t commentEnd(std::string_view text, std::size_t pos, MissingClosers& missing) {
  if (text.substr(pos, 1) == "{") {
    const std::size_t close = findCloser(pos + 1, missing.brace, [&](std::size_t from) { return text.find('}', from); });
    return close == npos ? npos : close + 1;
  }
  if (text.substr(pos, 2) == "(*") {
    // From the opener itself: "(*)" is complete.
    const std::size_t close = findCloser(pos, missing.star, [&](std::size_t from) { return text.find("*)", from); });
    return close == npos ? npos : close + 2;
  }
  if (text.substr(pos, 2) != "//") return npos;
  return lineCommentEnd(text, findCloser(pos + 2, missing.lineBreak,
                                         [&](std::size_t from) { return text.find_first_of("\r\n", from); }));
}

bool isBlankCode(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Skips white space and comments; a comment without its closer is not skipped. White
// space is ASCII, so it is skipped byte by byte without decoding.
std::size_t skipBlanks(std::string_view text, std::size_t pos, MissingClosers& missing) {
  while (true) {
    const std::size_t start = pos;
    while (pos < text.size() && isBlankCode(text[pos])) ++pos;
    const std::size_t end = commentEnd(text, pos, missing);
    if (end != npos) pos = end;
    if (pos == start) return pos;
  }
}

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  MissingClosers missing;
  return skipBlanks(text, pos, missing);
}

bool keywordAt(std::string_view text, std::size_t pos, std::string_view keyword) {
  return pos <= text.size() && text.size() - pos >= keyword.size() && SameText(text.substr(pos, keyword.size()), keyword);
}

bool isAsciiNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// The end of a unit name, dots included; npos when none starts at `pos`.
std::size_t unitNameEnd(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return npos;
  const DecodedChar first = DecodeUtf8(text, pos);
  if (!(StrCharTypes(first.code) & ctAlpha) && first.code != '_') return npos;
  pos += first.length;
  // ASCII names, nearly all of them, need no decoding; the first other character does.
  while (pos < text.size() && isAsciiNameChar(text[pos])) ++pos;
  if (pos == text.size() || static_cast<unsigned char>(text[pos]) < 0x80) return pos;
  return StrSkipChars(text, pos, [](char32_t c) { return CharIsValidIdentifierLetter(c) || c == '.'; });
}

[[noreturn]] void invalidUses() { throw EUsesListError(RsEInvalidUses); }
[[noreturn]] void indexError(int index) { throw EUsesListError(Format(SListIndexError, {index})); }

// After a name and the blanks after it: the end of an "in 'file'" suffix, with the blanks
// after it (`pos` itself when there is none), or npos for a malformed one; `fileName`
// receives the file between the quotes.
std::size_t fileSuffixEnd(std::string_view text, std::size_t pos, std::string_view* fileName = nullptr) {
  if (!keywordAt(text, pos, "in")) return pos;
  pos = skipBlanks(text, pos + 2);
  if (text.substr(pos, 1) != "'") return npos;
  const std::size_t close = text.find('\'', pos + 1);
  if (close == npos) return npos;
  if (fileName) *fileName = text.substr(pos + 1, close - pos - 1);
  return skipBlanks(text, close + 1);
}

std::size_t skipFileSuffix(std::string_view text, std::size_t pos) {
  pos = fileSuffixEnd(text, pos);
  if (pos == npos) invalidUses();
  return pos;
}

struct Entry {
  int index;
  std::size_t nameBegin, nameEnd;
  std::size_t separator;  // position of "," or ";", npos at the end of the text or a missing comma
};

// Walks the entries from `pos` (just after "uses"); `visit` returns false to stop. With
// `tolerant`, a name standing where a separator should be starts the next entry. Returns
// the position after the closing ";", or the end of the text.
std::size_t walk(std::string_view text, std::size_t pos, bool tolerant, const std::function<bool(const Entry&)>& visit) {
  int index = 0;
  while (pos < text.size()) {
    pos = skipBlanks(text, pos);
    const std::size_t nameEnd = unitNameEnd(text, pos);
    if (nameEnd == npos) invalidUses();
    Entry entry{index, pos, nameEnd, npos};
    pos = skipFileSuffix(text, skipBlanks(text, nameEnd));
    if (pos < text.size() && (text[pos] == ',' || text[pos] == ';')) {
      entry.separator = pos;
      if (!visit(entry)) return pos;
      if (text[pos++] == ';') return pos;
    } else if (pos < text.size()) {
      if (!tolerant || unitNameEnd(text, pos) == npos) invalidUses();
      if (!visit(entry)) return pos;
    } else {
      visit(entry);
    }
    ++index;
  }
  return pos;
}

}  // namespace

// ---- TUsesList ----

TUsesList::TUsesList(std::string_view text) {
  if (!keywordAt(text, 0, "uses")) return;
  const std::size_t end = walk(text, 4, true, [](const Entry&) { return true; });
  FText = std::string(text.substr(0, end));
}

// A text of white space and comments is an empty list, as a clause whose only entry was
// removed leaves one.
bool TUsesList::isEmpty() const { return skipBlanks(FText, 0) >= FText.size(); }

std::size_t TUsesList::firstEntry() const {
  const std::size_t pos = skipBlanks(FText, 0);
  if (!keywordAt(FText, pos, "uses")) invalidUses();
  return pos + 4;
}

int TUsesList::GetCount() const {
  if (isEmpty()) return 0;
  int count = 0;
  walk(FText, firstEntry(), true, [&](const Entry&) {
    ++count;
    return true;
  });
  return count;
}

std::vector<std::string> TUsesList::unitNames() const {
  std::vector<std::string> names;
  if (isEmpty()) return names;
  walk(FText, firstEntry(), true, [&](const Entry& entry) {
    names.push_back(FText.substr(entry.nameBegin, entry.nameEnd - entry.nameBegin));
    return true;
  });
  return names;
}

std::string TUsesList::GetItems(int index) const {
  if (index < 0 || index >= GetCount()) indexError(index);
  std::string name;
  walk(FText, firstEntry(), true, [&](const Entry& entry) {
    if (entry.index != index) return true;
    name = FText.substr(entry.nameBegin, entry.nameEnd - entry.nameBegin);
    return false;
  });
  return name;
}

int TUsesList::IndexOf(std::string_view unitName) const {
  if (isEmpty()) return -1;
  if (!keywordAt(FText, 0, "uses")) invalidUses();
  int found = -1;
  walk(FText, 4, false, [&](const Entry& entry) {
    if (AnsiCompareText(std::string_view(FText).substr(entry.nameBegin, entry.nameEnd - entry.nameBegin), unitName) != 0)
      return true;
    found = entry.index;
    return false;
  });
  return found;
}

namespace {

// Inserts `inserted` and reads the new name back; on failure the inserted text goes again,
// which leaves the text as it was without a copy of a long clause.
int insertAndReadBack(TUsesList& list, std::string& text, std::size_t at, const std::string& inserted,
                      std::string_view unitName) {
  text.insert(at, inserted);
  try {
    const int index = list.IndexOf(unitName);
    if (index < 0) invalidUses();
    return index;
  } catch (const EUsesListError&) {
    text.erase(at, inserted.size());
    invalidUses();
  }
}

}  // namespace

int TUsesList::Add(std::string_view unitName) {
  if (IndexOf(unitName) != -1) throw EUsesListError(Format(RsEDuplicateUnit, {unitName}));
  if (isEmpty()) {
    // The white space an emptied clause left stays, after the new clause, which must
    // begin the text as every clause does.
    const std::string clause = "uses" + FLineBreak + "  " + std::string(unitName) + ";" + FLineBreak + FLineBreak;
    return insertAndReadBack(*this, FText, 0, clause, unitName);
  }
  std::size_t semicolon = npos;
  walk(FText, 4, false, [&](const Entry& entry) {
    if (entry.separator != npos && FText[entry.separator] == ';') semicolon = entry.separator;
    return true;
  });
  if (semicolon == npos) return -1;
  return insertAndReadBack(*this, FText, semicolon, ", " + std::string(unitName), unitName);
}

void TUsesList::Insert(int index, std::string_view unitName) {
  if (index < 0 || index >= GetCount()) indexError(index);
  if (IndexOf(unitName) != -1) throw EUsesListError(Format(RsEDuplicateUnit, {unitName}));
  std::size_t at = npos;
  walk(FText, 4, false, [&](const Entry& entry) {
    if (entry.index < index) {
      if (entry.separator == npos || FText[entry.separator] != ',') invalidUses();
      return true;
    }
    at = entry.nameBegin;
    return false;
  });
  if (at == npos) invalidUses();
  insertAndReadBack(*this, FText, at, std::string(unitName) + ", ", unitName);
}

void TUsesList::Remove(int index) {
  const int count = GetCount();
  if (index < 0 || index >= count) indexError(index);
  if (!keywordAt(FText, 0, "uses")) invalidUses();
  // A failed removal leaves the text as it was before the call.
  const std::string before = FText;
  try {
    std::size_t start = 4;
    if (count == 1) {
      FText.erase(0, 4);
      start = 0;
    }
    std::size_t pos = start;
    for (int i = 0; i < index; ++i) {
      pos = skipBlanks(FText, pos);
      const std::size_t nameEnd = unitNameEnd(FText, pos);
      if (nameEnd == npos) invalidUses();
      pos = skipFileSuffix(FText, skipBlanks(FText, nameEnd));
      if (pos >= FText.size() || (FText[pos] != ',' && FText[pos] != ';')) invalidUses();
      if (i == index - 1 && index == count - 1) FText[pos] = ';';
      ++pos;
    }
    const std::size_t nameBegin = skipBlanks(FText, pos);
    const std::size_t nameEnd = unitNameEnd(FText, nameBegin);
    if (nameEnd == npos) invalidUses();
    FText.erase(nameBegin, nameEnd - nameBegin);
    std::size_t after = skipBlanks(FText, nameBegin);
    if (keywordAt(FText, after, "in")) {
      after = skipFileSuffix(FText, after);
      FText.erase(nameBegin, after - nameBegin);
      after = nameBegin;
    }
    if (after >= FText.size() || (FText[after] != ',' && FText[after] != ';')) invalidUses();
    FText.erase(after, 1);
    const std::size_t blanksEnd = StrSkipChars(FText, after, CharIsWhiteSpace);
    FText.erase(after, blanksEnd - after);
  } catch (const EUsesListError&) {
    FText = before;
    throw;
  }
}

// ---- goals ----

namespace {

// "keyword name;" from `pos` (past any blanks), moving past the ";".
std::size_t readHeader(std::string_view text, std::size_t pos, std::string_view keyword, const char* error) {
  if (!keywordAt(text, pos, keyword)) throw EUsesListError(error);
  pos = skipBlanks(text, pos + keyword.size());
  const std::size_t nameEnd = unitNameEnd(text, pos);
  if (nameEnd == npos) throw EUsesListError(error);
  pos = skipBlanks(text, nameEnd);
  if (text.substr(pos, 1) != ";") throw EUsesListError(error);
  return pos + 1;
}

// Seek K: word by word (runs of characters that are no blank) until K starts here.
std::size_t seek(std::string_view text, std::size_t pos, std::string_view keyword) {
  MissingClosers missing;
  while (pos < text.size() && !keywordAt(text, pos, keyword)) {
    while (pos < text.size() && !isBlankCode(text[pos])) ++pos;
    pos = skipBlanks(text, pos, missing);
  }
  return pos;
}

}  // namespace

TProgramGoal::TProgramGoal(std::string_view text) : TProgramGoal(text, "program", RsEInvalidProgram) {}

TProgramGoal::TProgramGoal(std::string_view text, std::string_view keyword, const char* error) {
  std::size_t pos = skipBlanks(text, readHeader(text, skipBlanks(text, 0), keyword, error));
  FTextBeforeUses = std::string(text.substr(0, pos));
  FUsesList = std::make_unique<TUsesList>(keywordAt(text, pos, "uses") ? text.substr(pos) : std::string_view());
  FTextAfterUses = std::string(text.substr(pos + FUsesList->GetText().size()));
}

TLibraryGoal::TLibraryGoal(std::string_view text) : TProgramGoal(text, "library", RsEInvalidLibrary) {}

TUnitGoal::TUnitGoal(std::string_view text) {
  std::size_t pos = seek(text, skipBlanks(text, 0), "unit");
  pos = readHeader(text, pos, "unit", RsEInvalidUnit);
  pos = seek(text, pos, "interface");
  if (!keywordAt(text, pos, "interface")) throw EUsesListError(RsEInvalidUnit);
  pos = skipBlanks(text, pos + 9);
  FTextBeforeIntf = std::string(text.substr(0, pos));
  FUsesIntf = std::make_unique<TUsesList>(keywordAt(text, pos, "uses") ? text.substr(pos) : std::string_view());
  const std::size_t interfaceRest = pos + FUsesIntf->GetText().size();
  pos = seek(text, interfaceRest, "implementation");
  if (!keywordAt(text, pos, "implementation")) throw EUsesListError(RsEInvalidUnit);
  pos = skipBlanks(text, pos + 14);
  FTextAfterIntf = std::string(text.substr(interfaceRest, pos - interfaceRest));
  FUsesImpl = std::make_unique<TUsesList>(keywordAt(text, pos, "uses") ? text.substr(pos) : std::string_view());
  FTextAfterImpl = std::string(text.substr(pos + FUsesImpl->GetText().size()));
}

std::unique_ptr<TCustomGoal> CreateGoal(std::string_view text) {
  const std::size_t pos = skipBlanks(text, 0);
  if (keywordAt(text, pos, "program")) return std::make_unique<TProgramGoal>(text);
  if (keywordAt(text, pos, "library")) return std::make_unique<TLibraryGoal>(text);
  if (keywordAt(text, pos, "unit")) return std::make_unique<TUnitGoal>(text);
  return nullptr;
}

// ---- package clauses ----

namespace {

// Whether the word stands at `pos` as a whole word, not as the start of a longer name.
bool wordAt(std::string_view text, std::size_t pos, std::string_view word) {
  if (!keywordAt(text, pos, word)) return false;
  const std::size_t after = pos + word.size();
  if (after == text.size()) return true;
  const unsigned char next = static_cast<unsigned char>(text[after]);
  return next < 0x80 && (next == '.' || !isAsciiNameChar(static_cast<char>(next)));
}

// The line (from 1) of a position, counting CR LF, LF and CR each as one line break.
int lineOf(std::string_view text, std::size_t pos) {
  int line = 1;
  const std::size_t end = std::min(pos, text.size());
  for (std::size_t i = 0; i < end; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  return line;
}

[[noreturn]] void packageError(std::string_view text, std::size_t pos, const char* error) {
  throw EUsesListError(Format(RsEAtLine, {error, lineOf(text, pos)}));
}

// The names of a requires or contains clause, from just after its keyword through its
// ";"; with `withFiles`, a name may carry an "in 'file'" suffix. Returns the position
// after the ";".
std::size_t readPackageClause(std::string_view text, std::size_t pos, bool withFiles, const char* error,
                              const std::function<void(std::string_view, std::string_view)>& visit) {
  while (true) {
    pos = skipBlanks(text, pos);
    const std::size_t nameEnd = unitNameEnd(text, pos);
    if (nameEnd == npos) packageError(text, pos, error);
    const std::string_view name = text.substr(pos, nameEnd - pos);
    std::string_view fileName;
    pos = skipBlanks(text, nameEnd);
    if (withFiles) {
      const std::size_t suffixEnd = fileSuffixEnd(text, pos, &fileName);
      if (suffixEnd == npos) packageError(text, pos, error);
      pos = suffixEnd;
    }
    visit(name, fileName);
    if (pos >= text.size() || (text[pos] != ',' && text[pos] != ';')) packageError(text, pos, error);
    if (text[pos++] == ';') return pos;
  }
}

}  // namespace

PackageClauses readPackageClauses(std::string_view text) {
  PackageClauses clauses;
  std::size_t pos = skipBlanks(text, 0);
  if (!wordAt(text, pos, "package")) packageError(text, pos, RsEInvalidPackage);
  pos = skipBlanks(text, pos + 7);
  const std::size_t nameEnd = unitNameEnd(text, pos);
  if (nameEnd == npos) packageError(text, pos, RsEInvalidPackage);
  clauses.packageName = std::string(text.substr(pos, nameEnd - pos));
  pos = skipBlanks(text, nameEnd);
  if (text.substr(pos, 1) != ";") packageError(text, pos, RsEInvalidPackage);
  pos = skipBlanks(text, pos + 1);
  if (wordAt(text, pos, "requires")) {
    pos = readPackageClause(text, pos + 8, false, RsEInvalidRequires, [&](std::string_view name, std::string_view) {
      clauses.requiredPackages.emplace_back(name);
    });
    pos = skipBlanks(text, pos);
  }
  if (wordAt(text, pos, "contains")) {
    pos = readPackageClause(text, pos + 8, true, RsEInvalidContains, [&](std::string_view name, std::string_view file) {
      clauses.containedUnits.push_back({std::string(name), std::string(file)});
    });
    pos = skipBlanks(text, pos);
  }
  if (!wordAt(text, pos, "end")) packageError(text, pos, RsEInvalidPackage);
  return clauses;
}

}  // namespace qel
