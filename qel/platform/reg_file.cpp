#include "qel/platform/reg_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

// A file's lines as its bytes hold them: where each starts and ends (after its line
// break), and its text without the break. Lines end at LF, CR LF or a lone CR.
struct RawLine {
  std::size_t start;
  std::size_t end;
  bool hasBreak;
  std::string text;
};

struct RawText {
  TTextEncoding encoding;
  std::size_t markLength = 0;
  std::vector<RawLine> lines;
  std::string lineBreak = "\r\n";  // the first one found
};

RawText splitRawLines(std::string_view bytes) {
  RawText raw;
  raw.encoding = DetectTextEncoding(bytes);
  raw.markLength = ByteOrderMarkLength(raw.encoding);
  const bool wide = raw.encoding == TTextEncoding::teUtf16LE || raw.encoding == TTextEncoding::teUtf16BE;
  const std::size_t unit = wide ? 2 : 1;
  const auto unitAt = [&](std::size_t pos) -> unsigned {
    if (!wide) return static_cast<unsigned char>(bytes[pos]);
    const unsigned low = static_cast<unsigned char>(bytes[pos]), high = static_cast<unsigned char>(bytes[pos + 1]);
    return raw.encoding == TTextEncoding::teUtf16LE ? low | high << 8 : high | low << 8;
  };
  bool breakSeen = false;
  std::size_t start = raw.markLength;
  std::size_t pos = start;
  while (pos + unit <= bytes.size()) {
    const unsigned c = unitAt(pos);
    if (c != '\n' && c != '\r') {
      pos += unit;
      continue;
    }
    std::size_t end = pos + unit;
    if (c == '\r' && end + unit <= bytes.size() && unitAt(end) == '\n') end += unit;
    if (!breakSeen) raw.lineBreak = end - pos > unit ? "\r\n" : c == '\r' ? "\r" : "\n";
    breakSeen = true;
    raw.lines.push_back(RawLine{start, end, true, DecodeTextAs(bytes.substr(start, pos - start), raw.encoding)});
    start = pos = end;
  }
  if (start < bytes.size())
    raw.lines.push_back(RawLine{start, bytes.size(), false, DecodeTextAs(bytes.substr(start), raw.encoding)});
  return raw;
}

std::vector<std::string> lineTexts(const RawText& raw) {
  std::vector<std::string> texts;
  texts.reserve(raw.lines.size());
  for (const RawLine& line : raw.lines) texts.push_back(line.text);
  return texts;
}

// A malformed line: the reader skips it (or, reading strictly, refuses the file).
struct MalformedLine {
  std::string message;
};

[[noreturn]] void malformed(std::string message) { throw MalformedLine{std::move(message)}; }

// A position in one line's text, moved over it as the reader takes its parts.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  std::string_view Rest() const { return text_.substr(pos_); }
  void Advance(std::size_t count = 1) { pos_ = std::min(text_.size(), pos_ + count); }
  bool Take(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }
  // Windows takes blanks and tabs as white space in a .reg line.
  void SkipBlanks() {
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::string_view TakeHexDigits() {
    const std::size_t start = pos_;
    while (!AtEnd() && CharIsHexDigit(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Nothing but blanks, or a ";" comment, up to the end of the line.
  bool AtEndOfData() {
    SkipBlanks();
    return AtEnd() || Peek() == ';';
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// One to `maxDigits` hexadecimal digits, as a number; the cursor moves past them.
std::uint32_t takeHexNumber(LineCursor& cursor, std::size_t maxDigits, std::string_view what) {
  const std::string_view rest = cursor.Rest();
  const std::string_view digits = cursor.TakeHexDigits();
  if (digits.empty() || digits.size() > maxDigits)
    malformed(Format("\"%s\" is no %s", {rest.substr(0, rest.find_first_of(",;) \t", 1)), what}));
  return static_cast<std::uint32_t>(std::stoul(std::string(digits), nullptr, 16));
}

void expectEndOfData(LineCursor& cursor) {
  if (!cursor.AtEndOfData()) malformed(Format("text after the value: \"%s\"", {cursor.Rest()}));
}

// The character that "\\" and `next` stand for.
char escaped(char next, bool lineBreakEscapes) {
  if (next == '\\' || next == '"') return next;
  if (lineBreakEscapes && next == 'n') return '\n';
  if (lineBreakEscapes && next == 'r') return '\r';
  if (lineBreakEscapes && next == '0') return '\0';
  malformed(Format("an escape other than \\\\ and \\\": \"\\%s\"", {std::string(1, next)}));
}

// A quoted text, the cursor at its opening quote. Windows knows two escapes, \\ and \";
// `lineBreakEscapes` adds \n, \r and \0, which our export writes for names that hold them.
std::string quoted(LineCursor& cursor, bool lineBreakEscapes) {
  std::string out;
  cursor.Advance();
  for (;;) {
    if (cursor.AtEnd()) malformed("a text without its closing quote");
    const char c = cursor.Peek();
    cursor.Advance();
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (cursor.AtEnd()) malformed("a text without its closing quote");
    const char next = cursor.Peek();
    cursor.Advance();
    out += escaped(next, lineBreakEscapes);
  }
}

constexpr bool isTextType(std::uint32_t type) {
  return type == static_cast<std::uint32_t>(TRegValueType::rvExpandString) ||
         type == static_cast<std::uint32_t>(TRegValueType::rvMultiString);
}

// Expandable and multi-strings as Windows stores them: REGEDIT4 gives their text in the ANSI
// code page; a text that does not end with its terminator gets one; no bytes stay none.
std::string textTypeData(std::string bytes, TRegFileFormat format) {
  if (bytes.empty()) return bytes;
  if (format == TRegFileFormat::rfRegedit4) {
    if (bytes.back() != '\0') bytes += '\0';
    return Utf8ToUtf16LE(Windows1252ToUtf8(bytes));
  }
  const bool terminated = bytes.size() % 2 == 0 && bytes.compare(bytes.size() - 2, 2, std::string(2, '\0')) == 0;
  if (!terminated) bytes.append(bytes.size() % 2 == 0 ? 2 : 1, '\0');
  return bytes;
}

class RegFileParser {
 public:
  RegFileParser(std::vector<std::string> lines, std::string_view fileName, TRegFileReading reading)
      : fileName_(fileName), lines_(std::move(lines)), reading_(reading) {}

  TRegFile Parse() {
    readHeader();
    if (file_.ignored) return std::move(file_);
    for (index_ = 1; index_ < lines_.size(); ++index_) {
      const std::size_t first = index_;
      try {
        readLine();
      } catch (const MalformedLine& e) {
        skip(first, e.message);
      }
    }
    return std::move(file_);
  }

 private:
  // The first line, blanks and tabs before it aside: any other "REGEDIT..." header makes
  // Windows import nothing, and anything else is no registry file.
  void readHeader() {
    const std::string header = lines_.empty() ? std::string() : TrimRight(leftTrimmed(lines_[0]));
    if (header == kHeader5) {
      file_.format = TRegFileFormat::rfRegedit5;
    } else if (header == kHeader4) {
      file_.format = TRegFileFormat::rfRegedit4;
    } else if (StrHasPrefix(header, "REGEDIT") && reading_ == TRegFileReading::rrSkipMalformed) {
      file_.ignored = true;
    } else {
      throw EQelRegistryError(Format(RsERegNotRegFile, {fileName_}));
    }
  }

  static std::string_view leftTrimmed(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : line.substr(start);
  }

  void skip(std::size_t first, const std::string& message) {
    if (reading_ == TRegFileReading::rrStrict)
      throw EQelRegistryError(Format(RsERegFileSyntax, {fileName_, static_cast<int>(index_) + 1, message}));
    file_.skipped.push_back(TRegFileSkipped{first, index_ + 1 - first, message});
  }

  void readLine() {
    const std::string_view text = leftTrimmed(lines_[index_]);
    if (text.empty() || text[0] == ';' || text[0] == '#') return;
    if (text[0] == '[') return readKey(text);
    if (!inKey_) malformed(file_.keys.empty() || !file_.keys.back().deleteKey ? "a value outside of a key"
                                                                               : "a value of a key being deleted");
    readValue(text);
  }

  void readKey(std::string_view text) {
    inKey_ = false;
    const std::size_t close = text.rfind(']');
    if (close == std::string_view::npos) malformed("a key without its closing \"]\"");
    std::string_view name = text.substr(1, close - 1);
    TRegFileKey key;
    key.line = index_;
    if (!name.empty() && name[0] == '-') {
      key.deleteKey = true;
      name.remove_prefix(1);
    }
    // Deeper than Windows keeps keys: an error either way, as in a Wine hive, so that no walk
    // over the tree goes that deep.
    if (KeyPathDepth(name) > kMaxKeyDepth + 1)  // with its root
      throw EQelRegistryError(Format(RsERegFileSyntax, {fileName_, static_cast<int>(index_) + 1,
                                                        Format(RsERegKeyTooDeep, {kMaxKeyDepth})}));
    try {
      auto [root, path] = SplitRegistryPath(name);
      key.root = root;
      key.path = std::move(path);
    } catch (const EQelRegistryError& e) {
      malformed(e.what());
    }
    inKey_ = !key.deleteKey;
    file_.keys.push_back(std::move(key));
  }

  void readValue(std::string_view text) {
    LineCursor cursor(text);
    TRegFileValue entry;
    entry.line = index_;
    if (cursor.Peek() == '"') entry.name = quoted(cursor, true);
    else if (!cursor.Take('@')) malformed("a line that is neither a key nor a value");
    cursor.SkipBlanks();
    if (!cursor.Take('=')) malformed("a value without \"=\"");
    cursor.SkipBlanks();
    entry.value = readData(cursor);
    entry.lineCount = index_ + 1 - entry.line;
    file_.keys.back().values.push_back(std::move(entry));
  }

  // The data after "=": none for "-", which deletes the value.
  std::optional<TRegValue> readData(LineCursor& cursor) {
    if (cursor.Take('-')) {
      expectEndOfData(cursor);
      return std::nullopt;
    }
    if (cursor.Peek() == '"') {
      const std::string text = quoted(cursor, false);
      expectEndOfData(cursor);
      return TRegValue::String(text);
    }
    if (StrIHasPrefix(cursor.Rest(), "dword:")) {
      cursor.Advance(6);
      cursor.SkipBlanks();
      const std::uint32_t number = takeHexNumber(cursor, 8, "dword");
      expectEndOfData(cursor);
      return TRegValue::Dword(number);
    }
    if (StrIHasPrefix(cursor.Rest(), "hex")) {
      cursor.Advance(3);
      const std::uint32_t type = hexType(cursor);
      std::string bytes = hexData(cursor);
      if (isTextType(type)) bytes = textTypeData(std::move(bytes), file_.format);
      return TRegValue::Binary(std::move(bytes), type);
    }
    malformed(Format("unknown value data \"%s\"", {cursor.Rest()}));
  }

  // "hex:" or "hex(TYPE):", the cursor after "hex".
  static std::uint32_t hexType(LineCursor& cursor) {
    std::uint32_t type = static_cast<std::uint32_t>(TRegValueType::rvBinary);
    if (cursor.Take('(')) {
      type = takeHexNumber(cursor, 8, "value type");
      if (!cursor.Take(')')) malformed("a malformed hex(type)");
    }
    if (!cursor.Take(':')) malformed("hex data without \":\"");
    return type;
  }

  // Bytes separated by commas; a "\" after the colon or after a comma continues them on the
  // next line, and blank and ";" comment lines in between are passed by, as Windows does. A
  // continuation at the end of the file ends the data there.
  std::string hexData(LineCursor& cursor) {
    std::string bytes;
    bool continues = hexLine(cursor, bytes, true);
    while (continues && index_ + 1 < lines_.size()) {
      LineCursor next(lines_[++index_]);
      if (next.AtEndOfData()) continue;
      continues = hexLine(next, bytes, false);
    }
    return bytes;
  }

  // One line's part of hex data; true when it continues on the next line.
  static bool hexLine(LineCursor& cursor, std::string& bytes, bool afterColon) {
    bool afterSeparator = afterColon;
    for (;;) {
      if (cursor.AtEndOfData()) return false;
      if (cursor.Take('\\')) {
        if (!afterSeparator) malformed("a continuation \"\\\" that does not follow a comma");
        if (!cursor.AtEndOfData()) malformed(Format("text after the continuation \"\\\": \"%s\"", {cursor.Rest()}));
        return true;
      }
      bytes += static_cast<char>(takeHexNumber(cursor, 2, "hexadecimal byte"));
      if (cursor.AtEndOfData()) return false;
      if (!cursor.Take(',')) malformed(Format("\"%s\" after a hexadecimal byte", {cursor.Rest()}));
      afterSeparator = true;
    }
  }

  std::string fileName_;
  std::vector<std::string> lines_;
  TRegFileReading reading_;
  TRegFile file_;
  std::size_t index_ = 0;
  bool inKey_ = false;  // values may follow: the last key line was read, and deletes nothing
};

// ---- writing ----

// The escapes that the reader takes: line breaks and NUL, which a value's name may hold,
// could not stand in the line as they are.
std::string escapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

// regedit writes hexadecimal digits in lower case.
std::string lowerHex(std::uint64_t value, int digits) { return LowerCase(Format("%.*x", {digits, value})); }

bool isPlainText(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// REGEDIT4 holds text in the ANSI code page; other text is written as its bytes.
bool fitsFormat(const std::string& text, TRegFileFormat format) {
  return format == TRegFileFormat::rfRegedit5 || Windows1252ToUtf8(Utf8ToWindows1252(text)) == text;
}

std::string ansiBytes(const TRegValue& value) { return Utf8ToWindows1252(Utf16LEToUtf8(value.data)); }

// regedit's layout: lines of at most 80 characters, continued with "\" and two blanks.
// The value's name counts by its characters, as the file holds them.
std::string hexLines(const std::string& prefix, const std::string& bytes, const std::string& lineBreak) {
  std::string out;
  std::string line = prefix;
  std::size_t column = Utf8Length(prefix);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string token;
    AppendHexBytes(token, static_cast<std::uint8_t>(bytes[i]), HexLetters::Lower);
    if (i + 1 < bytes.size()) token += ',';
    if (column + token.size() > 79 && i + 1 < bytes.size()) {
      out += line + "\\" + lineBreak;
      line = "  ";
      column = line.size();
    }
    line += token;
    column += token.size();
  }
  return out + line + lineBreak;
}

// One value as regedit writes it, each line ended by `lineBreak`.
std::string formatValue(const std::string& name, const TRegValue& value, TRegFileFormat format,
                        const std::string& lineBreak) {
  const std::string prefix = name.empty() ? "@=" : "\"" + escapeText(name) + "\"=";
  switch (value.GetType()) {
    case TRegValueType::rvString: {
      // Only a string that reads back as the same bytes is written as text.
      const std::string text = value.AsString();
      if (TRegValue::String(text) == value && isPlainText(text) && fitsFormat(text, format))
        return prefix + "\"" + escapeText(text) + "\"" + lineBreak;
      break;
    }
    case TRegValueType::rvDword:
      if (value.data.size() == 4) return prefix + "dword:" + lowerHex(value.AsDword(), 8) + lineBreak;
      break;
    default:
      break;
  }
  const bool ansiText = format == TRegFileFormat::rfRegedit4 && (value.GetType() == TRegValueType::rvExpandString ||
                                                                   value.GetType() == TRegValueType::rvMultiString);
  const std::string kind = value.GetType() == TRegValueType::rvBinary ? "hex:" : "hex(" + lowerHex(value.type, 1) + "):";
  return hexLines(prefix + kind, ansiText ? ansiBytes(value) : value.data, lineBreak);
}

std::string formatKeyHeader(TRootKey root, const std::string& path, const std::string& lineBreak) {
  return "[" + RootKeyName(root) + (path.empty() ? "" : "\\" + path) + "]" + lineBreak;
}

std::string fileHeader(TRegFileFormat format) { return std::string(format == TRegFileFormat::rfRegedit5 ? kHeader5 : kHeader4); }

class RegFileWriter {
 public:
  RegFileWriter(Registry& registry, TRegFileFormat format) : registry_(registry), format_(format) {
    out_ = fileHeader(format) + "\r\n\r\n";
  }

  void Key(TRootKey root, const std::string& path) {
    out_ += formatKeyHeader(root, path, "\r\n");
    for (const std::string& name : registry_.GetValueNames(root, path))
      if (auto value = registry_.ReadValue(root, path, name)) out_ += formatValue(name, *value, format_, "\r\n");
    out_ += "\r\n";
    for (const std::string& child : registry_.GetKeyNames(root, path))
      Key(root, path.empty() ? child : path + "\\" + child);
  }

  std::string Finish() {
    if (format_ == TRegFileFormat::rfRegedit5) return EncodeText(out_, TTextEncoding::teUtf16LE);
    return EncodeText(out_, TTextEncoding::teWindows1252);
  }

 private:
  Registry& registry_;
  TRegFileFormat format_;
  std::string out_;
};

// Rewrites a .reg file for the registry's present content: a changed value is replaced on
// its own lines, values and keys that are gone are removed with their lines (comments
// stay), new values go after the last value of their key and new keys at the end, in the
// file's format, encoding and line breaks. Every other byte stays as it was.
class RegFileEditor {
 public:
  RegFileEditor(std::string_view bytes, const TRegFile& file, MemoryRegistry& registry)
      : bytes_(bytes), raw_(splitRawLines(bytes)), file_(file), registry_(registry), edits_(raw_.lines.size()),
        skippedLines_(raw_.lines.size()) {
    for (const TRegFileSkipped& skipped : file_.skipped)
      std::fill_n(skippedLines_.begin() + skipped.line, skipped.lineCount, true);
  }

  std::string Edit() {
    indexEntries();
    for (std::size_t i = 0; i < file_.keys.size(); ++i)
      if (!file_.keys[i].deleteKey) editBlock(i);
    addNewValues();
    return assemble(newKeys());
  }

 private:
  struct LineEdit {
    bool remove = false;
    std::optional<std::string> replacement;
    std::string after;  // new lines that follow it
  };

  static std::string keyId(TRootKey root, std::string_view path) {
    return std::to_string(static_cast<int>(root)) + "\\" + FoldCase(NormalizeKeyPath(path));
  }
  static std::string valueId(const std::string& key, std::string_view name) { return key + "\n" + FoldCase(name); }

  // The last block of each key, and the last line that sets each value: the one that counts.
  void indexEntries() {
    for (std::size_t i = 0; i < file_.keys.size(); ++i) {
      const TRegFileKey& key = file_.keys[i];
      if (key.deleteKey) continue;
      const std::string id = keyId(key.root, key.path);
      lastBlock_[id] = i;
      for (const TRegFileValue& entry : key.values) lastEntry_[valueId(id, entry.name)] = &entry;
    }
  }

  void editBlock(std::size_t index) {
    const TRegFileKey& key = file_.keys[index];
    RegistryKeyNode* node = registry_.Tree(key.root).Find(key.path);
    if (!node) return removeBlock(index);
    const std::string id = keyId(key.root, key.path);
    for (const TRegFileValue& entry : key.values) {
      const RegistryValueNode* current = node->FindValue(entry.name);
      if (!current) {
        if (entry.value) removeLines(entry.line, entry.lineCount);
        continue;
      }
      if (lastEntry_[valueId(id, entry.name)] == &entry && entry.value != current->value) replace(entry, current->value);
    }
  }

  // A key's lines but its comments and the lines the reader skipped, which stay as they are.
  void removeBlock(std::size_t index) {
    const std::size_t end = index + 1 < file_.keys.size() ? file_.keys[index + 1].line : edits_.size();
    for (std::size_t line = file_.keys[index].line; line < end; ++line)
      if (!skippedLines_[line] && !StrHasPrefix(Trim(raw_.lines[line].text), {";", "#"})) edits_[line].remove = true;
    // A last block without a blank line of its own was set apart by the blank lines before
    // it when it was added (see assemble): they go with it, so that adding a key and taking
    // it away again gives back the file as it was. Blocks before it that go too (taken in
    // file order) were added the same way: so do the blank lines before them.
    const bool last = end == edits_.size();
    if (!last || end == file_.keys[index].line || Trim(raw_.lines[end - 1].text).empty()) return;
    for (std::size_t line = file_.keys[index].line;
         line > 0 && (edits_[line - 1].remove || Trim(raw_.lines[line - 1].text).empty()); --line)
      edits_[line - 1].remove = true;
  }

  void removeLines(std::size_t first, std::size_t count) {
    for (std::size_t line = first; line < first + count; ++line) edits_[line].remove = true;
  }

  void replace(const TRegFileValue& entry, const TRegValue& value) {
    std::string text = formatValue(entry.name, value, file_.format, raw_.lineBreak);
    if (!raw_.lines[entry.line + entry.lineCount - 1].hasBreak) text.resize(text.size() - raw_.lineBreak.size());
    edits_[entry.line].replacement = std::move(text);
    removeLines(entry.line + 1, entry.lineCount - 1);
  }

  void addNewValues() {
    for (const auto& [id, index] : lastBlock_) {
      const TRegFileKey& key = file_.keys[index];
      RegistryKeyNode* node = registry_.Tree(key.root).Find(key.path);
      if (!node) continue;
      const std::size_t last =
          key.values.empty() ? key.line : key.values.back().line + key.values.back().lineCount - 1;
      for (const RegistryValueNode& value : node->GetValues())
        if (!lastEntry_.contains(valueId(id, value.name)))
          edits_[last].after += formatValue(value.name, value.value, file_.format, raw_.lineBreak);
    }
  }

  // Keys without a block in the file, parents first; like regedit, keys that only hold
  // subkeys are implied by their paths.
  std::vector<std::string> newKeys() {
    std::vector<std::string> blocks;
    for (TRootKey root : registry_.Roots()) {
      std::vector<RegistryKeyNode*> pending{&registry_.Tree(root).Root()};
      while (!pending.empty()) {
        RegistryKeyNode* node = pending.back();
        pending.pop_back();
        for (auto child = node->GetChildren().rbegin(); child != node->GetChildren().rend(); ++child)
          pending.push_back(child->get());
        if (!node->GetParent() || (node->GetValues().empty() && !node->GetChildren().empty())) continue;
        const std::string path = node->GetPath();
        if (lastBlock_.contains(keyId(root, path))) continue;
        std::string block = formatKeyHeader(root, path, raw_.lineBreak);
        for (const RegistryValueNode& value : node->GetValues())
          block += formatValue(value.name, value.value, file_.format, raw_.lineBreak);
        blocks.push_back(std::move(block));
      }
    }
    return blocks;
  }

  std::string assemble(const std::vector<std::string>& newBlocks) const {
    std::string out(bytes_.substr(0, raw_.markLength));
    bool atLineStart = true;
    bool lastBlank = true;
    const auto append = [&](const std::string& text) {
      if (!atLineStart) out += EncodeTextAs(raw_.lineBreak, raw_.encoding);
      out += EncodeTextAs(text, raw_.encoding);
      atLineStart = true;
      lastBlank = false;
    };
    for (std::size_t i = 0; i < edits_.size(); ++i) {
      const RawLine& line = raw_.lines[i];
      const LineEdit& edit = edits_[i];
      if (edit.replacement) {
        out += EncodeTextAs(*edit.replacement, raw_.encoding);
        atLineStart = !edit.replacement->empty() && edit.replacement->back() == raw_.lineBreak.back();
        lastBlank = false;
      } else if (!edit.remove) {
        out.append(bytes_.substr(line.start, line.end - line.start));
        atLineStart = line.hasBreak;
        lastBlank = Trim(line.text).empty();
      }
      if (!edit.after.empty()) append(edit.after);
    }
    // In a file whose last block ends with a blank line, as regedit writes them, each new
    // block gets one too, so that taking it away again leaves the blank lines before it.
    const bool blankAfterBlocks = lastBlank && !raw_.lines.empty();
    for (const std::string& block : newBlocks) {
      if (!lastBlank) append(raw_.lineBreak);
      append(block);
      if (blankAfterBlocks) {
        append(raw_.lineBreak);
        lastBlank = true;
      }
    }
    return out;
  }

  std::string_view bytes_;
  RawText raw_;
  const TRegFile& file_;
  MemoryRegistry& registry_;
  std::vector<LineEdit> edits_;
  std::vector<bool> skippedLines_;
  std::unordered_map<std::string, std::size_t> lastBlock_;
  std::unordered_map<std::string, const TRegFileValue*> lastEntry_;
};

// Whether two registries hold the same keys and values, walked without recursion.
bool sameContent(MemoryRegistry& a, MemoryRegistry& b) {
  if (a.Roots() != b.Roots()) return false;
  std::vector<std::pair<RegistryKeyNode*, RegistryKeyNode*>> pending;
  for (TRootKey root : a.Roots()) pending.emplace_back(&a.Tree(root).Root(), &b.Tree(root).Root());
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->GetValues().size() != y->GetValues().size() || x->GetChildren().size() != y->GetChildren().size())
      return false;
    for (const RegistryValueNode& value : x->GetValues()) {
      const RegistryValueNode* other = y->FindValue(value.name);
      if (!other || other->value != value.value) return false;
    }
    for (const auto& child : x->GetChildren()) {
      RegistryKeyNode* other = y->FindChild(child->GetName());
      if (!other) return false;
      pending.emplace_back(child.get(), other);
    }
  }
  return true;
}

// A .reg file that holds a registry: read as Windows imports it, malformed lines passed by
// (and kept when it is rewritten); but a header that makes Windows import nothing is an
// error, since keys written below it would never be read.
TRegFile readRegistryFile(std::string_view bytes, std::string_view fileName) {
  TRegFile file = ParseRegFile(bytes, fileName, TRegFileReading::rrSkipMalformed);
  if (file.ignored) throw EQelRegistryError(Format(RsERegNotRegFile, {fileName}));
  return file;
}

// The file as parsed when it reads back as exactly the registry's content.
std::optional<TRegFile> readBackAs(std::string_view bytes, std::string_view fileName, MemoryRegistry& registry) {
  try {
    TRegFile file = readRegistryFile(bytes, fileName);
    MemoryRegistry check;
    ApplyRegFile(file, check);
    if (sameContent(check, registry)) return file;
  } catch (const EQelRegistryError&) {
  }
  return std::nullopt;
}

}  // namespace

TRegFile ParseRegFile(std::string_view bytes, std::string_view fileName, TRegFileReading reading) {
  return RegFileParser(lineTexts(splitRawLines(bytes)), fileName, reading).Parse();
}

std::string RegFileSkippedText(const TRegFileSkipped& skipped, std::string_view fileName) {
  // The line where the reader found the fault: the last of those it skipped for it.
  return Format(RsERegFileSyntax, {fileName, static_cast<int>(skipped.line + skipped.lineCount), skipped.message});
}

std::vector<std::string> RegFileSkippedLines(const std::string& fileName) {
  std::vector<std::string> texts;
  for (const TRegFileSkipped& skipped : readRegistryFile(ReadFileBytes(fileName), fileName).skipped)
    texts.push_back(RegFileSkippedText(skipped, fileName));
  return texts;
}

void ApplyRegFile(const TRegFile& file, Registry& registry) {
  for (const TRegFileKey& key : file.keys) {
    if (key.deleteKey) {
      registry.DeleteKeyTree(key.root, key.path);
      continue;
    }
    registry.CreateKey(key.root, key.path);
    for (const TRegFileValue& entry : key.values) {
      if (entry.value)
        registry.WriteValue(key.root, key.path, entry.name, *entry.value);
      else
        registry.DeleteValue(key.root, key.path, entry.name);
    }
  }
}

void ImportRegFile(const std::string& fileName, Registry& registry) {
  ApplyRegFile(ParseRegFile(ReadFileBytes(fileName), fileName), registry);
}

std::string ExportRegFile(Registry& registry, const std::vector<std::pair<TRootKey, std::string>>& keys,
                          TRegFileFormat format) {
  RegFileWriter writer(registry, format);
  for (const auto& [root, path] : keys) {
    const std::string normal = NormalizeKeyPath(path);
    if (registry.KeyExists(root, normal)) writer.Key(root, normal);
  }
  return writer.Finish();
}

void ExportRegFileTo(const std::string& fileName, Registry& registry,
                     const std::vector<std::pair<TRootKey, std::string>>& keys, TRegFileFormat format) {
  WriteFileAtomic(fileName, ExportRegFile(registry, keys, format));
}

RegFileRegistry::RegFileRegistry(std::string fileName) : fileName_(std::move(fileName)) {
  std::error_code error;
  if (!std::filesystem::exists(HostPath(fileName_), error)) return;
  bytes_ = ReadFileBytes(fileName_);
  file_ = readRegistryFile(bytes_, fileName_);
  ApplyRegFile(file_, *this);
  exists_ = true;
  changed_ = false;
}

std::string RegFileRegistry::exportAll() {
  std::vector<std::pair<TRootKey, std::string>> keys;
  for (TRootKey root : Roots())
    for (const std::string& name : GetKeyNames(root, "")) keys.emplace_back(root, name);
  if (!exists_) return ExportRegFile(*this, keys);
  const std::string exported = ExportRegFile(*this, keys, file_.format);
  const std::string text =
      file_.format == TRegFileFormat::rfRegedit4 ? Windows1252ToUtf8(exported) : DecodeText(exported);
  return EncodeText(text, DetectTextEncoding(bytes_));
}

// The file edited in place; should the edit not read back as the registry (a value set
// again after its key was deleted further down, say), the whole registry in the file's
// format and encoding.
void RegFileRegistry::Flush() {
  if (!changed_) return;
  std::string out = exists_ ? RegFileEditor(bytes_, file_, *this).Edit() : std::string();
  std::optional<TRegFile> written = exists_ ? readBackAs(out, fileName_, *this) : std::nullopt;
  if (!written) {
    out = exportAll();
    written = readRegistryFile(out, fileName_);
  }
  WriteFileAtomic(fileName_, out);
  bytes_ = std::move(out);
  file_ = std::move(*written);
  exists_ = true;
  changed_ = false;
}

}  // namespace qel
