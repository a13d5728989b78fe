#include "qel/platform/reg_file.h"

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

// One to `maxDigits` hexadecimal digits and nothing else.
bool isHexNumber(std::string_view text, std::size_t maxDigits) {
  return text.size() <= maxDigits && StrIsSubset(text, CharIsHexDigit);
}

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

class RegFileParser {
 public:
  RegFileParser(std::vector<std::string> lines, std::string_view fileName) : fileName_(fileName), lines_(std::move(lines)) {}

  TRegFile Parse() {
    TRegFile file;
    std::size_t index = 0;
    while (index < lines_.size() && Trim(lines_[index]).empty()) ++index;
    const std::string header = index < lines_.size() ? Trim(lines_[index]) : std::string();
    if (header == kHeader5)
      file.format = TRegFileFormat::rfRegedit5;
    else if (header == kHeader4)
      file.format = TRegFileFormat::rfRegedit4;
    else
      throw EQelRegistryError(Format(RsERegNotRegFile, {fileName_}));
    format_ = file.format;
    for (++index; index < lines_.size(); ++index) {
      line_ = static_cast<int>(index) + 1;
      const std::string trimmed = Trim(lines_[index]);
      if (trimmed.empty() || trimmed[0] == ';') continue;
      if (trimmed[0] == '[') {
        file.keys.push_back(parseKey(trimmed));
        file.keys.back().line = index;
        continue;
      }
      if (file.keys.empty() || file.keys.back().deleteKey) fail("a value outside of a key");
      const std::size_t first = index;
      std::string logical = trimmed;
      // Hex data continues on the next line after a trailing backslash.
      while (!logical.empty() && logical.back() == '\\' && isHexValue(logical) && index + 1 < lines_.size())
        logical.pop_back(), logical += Trim(lines_[++index]);
      file.keys.back().values.push_back(parseValue(logical));
      file.keys.back().values.back().line = first;
      file.keys.back().values.back().lineCount = index + 1 - first;
    }
    return file;
  }

 private:
  [[noreturn]] void fail(std::string_view message) const {
    throw EQelRegistryError(Format(RsERegFileSyntax, {fileName_, line_, message}));
  }

  static bool isHexValue(std::string_view line) {
    const std::size_t equals = line.find("=hex");
    return equals != std::string_view::npos;
  }

  TRegFileKey parseKey(const std::string& line) {
    const std::size_t close = line.rfind(']');
    if (close == std::string::npos) fail("a key without its closing \"]\"");
    std::string_view name = std::string_view(line).substr(1, close - 1);
    TRegFileKey key;
    if (!name.empty() && name[0] == '-') {
      key.deleteKey = true;
      name.remove_prefix(1);
    }
    if (KeyPathDepth(name) > kMaxKeyDepth + 1) fail(Format(RsERegKeyTooDeep, {kMaxKeyDepth}));  // with its root
    try {
      auto [root, path] = SplitRegistryPath(name);
      key.root = root;
      key.path = std::move(path);
    } catch (const EQelRegistryError& e) {
      fail(e.what());
    }
    return key;
  }

  // A quoted text starting at `pos` (at the quote), with \\ and \" escapes; moves past it.
  std::string quoted(std::string_view line, std::size_t& pos) const {
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
      const char c = line[pos];
      if (c == '"') {
        ++pos;
        return out;
      }
      if (c == '\\' && pos + 1 < line.size()) {
        const char next = line[++pos];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == '0' ? '\0' : next;
        continue;
      }
      out += c;
    }
    fail("a text without its closing quote");
  }

  std::string hexBytes(std::string_view data) const {
    std::string bytes;
    std::size_t pos = 0;
    while (pos < data.size()) {
      while (pos < data.size() && (data[pos] == ' ' || data[pos] == '\t')) ++pos;
      if (pos >= data.size()) break;
      std::size_t end = data.find(',', pos);
      if (end == std::string_view::npos) end = data.size();
      const std::string token = Trim(data.substr(pos, end - pos));
      if (!isHexNumber(token, 2))
        fail(Format("\"%s\" is no hexadecimal byte", {token}));
      bytes += static_cast<char>(std::stoi(token, nullptr, 16));
      pos = end + 1;
    }
    return bytes;
  }

  // In REGEDIT4 files the text of hex(2) and hex(7) values is in the ANSI code page.
  std::string ansiToUtf16(const std::string& bytes) const {
    return Utf8ToUtf16LE(Windows1252ToUtf8(bytes.substr(0, bytes.find_last_not_of('\0') + 1))) + std::string(2, '\0');
  }

  TRegFileValue parseValue(const std::string& line) {
    TRegFileValue entry;
    std::size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      entry.name = quoted(line, pos);
    } else {
      fail("a line that is neither a key nor a value");
    }
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || line[pos] != '=') fail("a value without \"=\"");
    ++pos;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::string_view data = std::string_view(line).substr(pos);
    if (data == "-") return entry;  // delete the value
    if (!data.empty() && data[0] == '"') {
      std::size_t textPos = 0;
      const std::string text = quoted(data, textPos);
      entry.value = TRegValue::String(text);
      return entry;
    }
    if (StrIHasPrefix(data, "dword:")) {
      const std::string digits = Trim(data.substr(6));
      if (!isHexNumber(digits, 8))
        fail(Format("\"%s\" is no dword", {digits}));
      entry.value = TRegValue::Dword(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
      return entry;
    }
    if (StrIHasPrefix(data, "hex")) {
      std::size_t colon = data.find(':');
      if (colon == std::string_view::npos) fail("hex data without \":\"");
      std::uint32_t type = static_cast<std::uint32_t>(TRegValueType::rvBinary);
      const std::string_view kind = data.substr(3, colon - 3);
      if (!kind.empty()) {
        if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') fail("a malformed hex(type)");
        const std::string number(kind.substr(1, kind.size() - 2));
        if (!isHexNumber(number, 8))
          fail(Format("\"%s\" is no value type", {number}));
        type = static_cast<std::uint32_t>(std::stoul(number, nullptr, 16));
      }
      std::string bytes = hexBytes(data.substr(colon + 1));
      if (format_ == TRegFileFormat::rfRegedit4 &&
          (type == static_cast<std::uint32_t>(TRegValueType::rvExpandString) ||
           type == static_cast<std::uint32_t>(TRegValueType::rvMultiString)))
        bytes = ansiToUtf16(bytes);
      entry.value = TRegValue::Binary(std::move(bytes), type);
      return entry;
    }
    fail(Format("unknown value data \"%s\"", {data}));
  }

  std::string fileName_;
  std::vector<std::string> lines_;
  TRegFileFormat format_ = TRegFileFormat::rfRegedit5;
  int line_ = 0;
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
      : bytes_(bytes), raw_(splitRawLines(bytes)), file_(file), registry_(registry), edits_(raw_.lines.size()) {}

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

  void removeBlock(std::size_t index) {
    const std::size_t end = index + 1 < file_.keys.size() ? file_.keys[index + 1].line : edits_.size();
    for (std::size_t line = file_.keys[index].line; line < end; ++line)
      if (!StrHasPrefix(Trim(raw_.lines[line].text), ";")) edits_[line].remove = true;
    // A last block without a blank line of its own was set apart by the blank lines before
    // it when it was added (see assemble): they go with it, so that adding a key and taking
    // it away again gives back the file as it was.
    const bool last = end == edits_.size();
    if (!last || end == file_.keys[index].line || Trim(raw_.lines[end - 1].text).empty()) return;
    for (std::size_t line = file_.keys[index].line; line > 0 && Trim(raw_.lines[line - 1].text).empty(); --line)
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
    for (const std::string& block : newBlocks) {
      if (!lastBlank) append(raw_.lineBreak);
      append(block);
    }
    return out;
  }

  std::string_view bytes_;
  RawText raw_;
  const TRegFile& file_;
  MemoryRegistry& registry_;
  std::vector<LineEdit> edits_;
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

// The file as parsed when it reads back as exactly the registry's content.
std::optional<TRegFile> readBackAs(std::string_view bytes, std::string_view fileName, MemoryRegistry& registry) {
  try {
    TRegFile file = ParseRegFile(bytes, fileName);
    MemoryRegistry check;
    ApplyRegFile(file, check);
    if (sameContent(check, registry)) return file;
  } catch (const EQelRegistryError&) {
  }
  return std::nullopt;
}

}  // namespace

TRegFile ParseRegFile(std::string_view bytes, std::string_view fileName) {
  return RegFileParser(lineTexts(splitRawLines(bytes)), fileName).Parse();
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
  file_ = ParseRegFile(bytes_, fileName_);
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
    written = ParseRegFile(out, fileName_);
  }
  WriteFileAtomic(fileName_, out);
  bytes_ = std::move(out);
  file_ = std::move(*written);
  exists_ = true;
  changed_ = false;
}

}  // namespace qel
