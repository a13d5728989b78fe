#include "qel/platform/reg_file.h"

#include <filesystem>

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

class RegFileParser {
 public:
  RegFileParser(std::string_view bytes, std::string_view fileName) : fileName_(fileName) {
    TTextEncoding encoding;
    text_ = DecodeText(bytes, &encoding);
    lines_ = SplitLines(text_).lines;
  }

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
        continue;
      }
      if (file.keys.empty() || file.keys.back().deleteKey) fail("a value outside of a key");
      std::string logical = trimmed;
      // Hex data continues on the next line after a trailing backslash.
      while (!logical.empty() && logical.back() == '\\' && isHexValue(logical) && index + 1 < lines_.size())
        logical.pop_back(), logical += Trim(lines_[++index]);
      file.keys.back().values.push_back(parseValue(logical));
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
  std::string text_;
  std::vector<std::string> lines_;
  TRegFileFormat format_ = TRegFileFormat::rfRegedit5;
  int line_ = 0;
};

// ---- writing ----

std::string escapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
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

class RegFileWriter {
 public:
  RegFileWriter(Registry& registry, TRegFileFormat format) : registry_(registry), format_(format) {
    out_ = std::string(format == TRegFileFormat::rfRegedit5 ? kHeader5 : kHeader4) + "\r\n\r\n";
  }

  void Key(TRootKey root, const std::string& path) {
    out_ += "[" + RootKeyName(root) + (path.empty() ? "" : "\\" + path) + "]\r\n";
    for (const std::string& name : registry_.GetValueNames(root, path))
      if (auto value = registry_.ReadValue(root, path, name)) Value(name, *value);
    out_ += "\r\n";
    for (const std::string& child : registry_.GetKeyNames(root, path))
      Key(root, path.empty() ? child : path + "\\" + child);
  }

  std::string Finish() {
    if (format_ == TRegFileFormat::rfRegedit5) return EncodeText(out_, TTextEncoding::teUtf16LE);
    return EncodeText(out_, TTextEncoding::teWindows1252);
  }

 private:
  void Value(const std::string& name, const TRegValue& value) {
    const std::string prefix = name.empty() ? "@=" : "\"" + escapeText(name) + "\"=";
    const bool v4 = format_ == TRegFileFormat::rfRegedit4;
    switch (value.GetType()) {
      case TRegValueType::rvString: {
        // Only a string that reads back as the same bytes is written as text.
        const std::string text = value.AsString();
        if (TRegValue::String(text) == value && isPlainText(text)) {
          out_ += prefix + "\"" + escapeText(text) + "\"\r\n";
          return;
        }
        break;
      }
      case TRegValueType::rvDword:
        if (value.data.size() == 4) {
          out_ += prefix + "dword:" + lowerHex(value.AsDword(), 8) + "\r\n";
          return;
        }
        break;
      default:
        break;
    }
    std::string bytes = value.data;
    if (v4 && (value.GetType() == TRegValueType::rvExpandString || value.GetType() == TRegValueType::rvMultiString))
      bytes = ansiBytes(value);
    const std::string kind = value.GetType() == TRegValueType::rvBinary ? "hex:" : "hex(" + lowerHex(value.type, 1) + "):";
    Hex(prefix + kind, bytes);
  }

  static std::string ansiBytes(const TRegValue& value) {
    std::string text = Utf16LEToUtf8(value.data);
    return Utf8ToWindows1252(text);
  }

  // regedit's layout: lines of at most 80 characters, continued with "\" and two blanks.
  // The value's name counts by its characters, as the file holds them.
  void Hex(const std::string& prefix, const std::string& bytes) {
    std::string line = prefix;
    std::size_t column = Utf8Length(prefix);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::string token;
      AppendHexBytes(token, static_cast<std::uint8_t>(bytes[i]), HexLetters::Lower);
      if (i + 1 < bytes.size()) token += ',';
      if (column + token.size() > 79 && i + 1 < bytes.size()) {
        out_ += line + "\\\r\n";
        line = "  ";
        column = line.size();
      }
      line += token;
      column += token.size();
    }
    out_ += line + "\r\n";
  }

  Registry& registry_;
  TRegFileFormat format_;
  std::string out_;
};

}  // namespace

TRegFile ParseRegFile(std::string_view bytes, std::string_view fileName) {
  return RegFileParser(bytes, fileName).Parse();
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
  ApplyRegFile(ParseRegFile(ReadFileBytes(fileName_), fileName_), *this);
  changed_ = false;
}

void RegFileRegistry::Flush() {
  if (!changed_) return;
  std::vector<std::pair<TRootKey, std::string>> keys;
  for (TRootKey root : Roots())
    for (const std::string& name : GetKeyNames(root, "")) keys.emplace_back(root, name);
  WriteFileAtomic(fileName_, ExportRegFile(*this, keys));
  changed_ = false;
}

}  // namespace qel
