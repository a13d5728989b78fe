#include "qel/platform/wine_registry.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/platform/detail/wine_hive_index.h"
#include "qel/platform/registry_tree.h"
#include "qel/resources/platform.h"

namespace qel {

// ---- escapes ----

namespace {

void putUnit(std::string& out, unsigned unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

// The content of a quoted string (without the quotes), in UTF-16LE bytes. Wine writes the
// escapes of C and "\x" with up to four hexadecimal digits for one UTF-16 unit.
std::string WineUnescape(std::string_view text, bool& ok) {
  ok = true;
  std::string units;
  units.reserve(text.size() * 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (c != '\\') {
      const DecodedChar decoded = DecodeUtf8(text, pos);
      units += Utf8ToUtf16LE(text.substr(pos, decoded.length));
      pos += decoded.length;
      continue;
    }
    if (++pos >= text.size()) {
      ok = false;
      break;
    }
    const char e = text[pos++];
    switch (e) {
      case 'a': putUnit(units, '\a'); break;
      case 'b': putUnit(units, '\b'); break;
      case 'e': putUnit(units, 0x1B); break;
      case 'f': putUnit(units, '\f'); break;
      case 'n': putUnit(units, '\n'); break;
      case 'r': putUnit(units, '\r'); break;
      case 't': putUnit(units, '\t'); break;
      case 'v': putUnit(units, '\v'); break;
      case 'x': {
        unsigned unit = 0;
        int digits = 0;
        while (digits < 4 && pos < text.size() && CharIsHexDigit(text[pos])) unit = unit * 16 + HexDigitValue(text[pos++]), ++digits;
        if (digits == 0) ok = false;
        putUnit(units, unit);
        break;
      }
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        unsigned unit = e - '0';
        for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits)
          unit = unit * 8 + (text[pos++] - '0');
        putUnit(units, unit);
        break;
      }
      default:
        putUnit(units, static_cast<unsigned char>(e));  // \\ \" and any other character itself
    }
  }
  return units;
}

std::string WineEscape(std::string_view utf16le, std::string_view alsoEscaped) {
  std::string out;
  const std::size_t count = utf16le.size() / 2;
  const auto unitAt = [&](std::size_t i) -> unsigned {
    return static_cast<unsigned char>(utf16le[2 * i]) | static_cast<unsigned char>(utf16le[2 * i + 1]) << 8;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned unit = unitAt(i);
    switch (unit) {
      case '\\': out += "\\\\"; continue;
      case '"': out += "\\\""; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    // "\0" unless an octal digit follows and would be read as part of it.
    if (unit == 0 && !(i + 1 < count && unitAt(i + 1) >= '0' && unitAt(i + 1) <= '7')) {
      out += "\\0";
      continue;
    }
    if (unit >= 0x20 && unit < 0x7F) {
      if (alsoEscaped.find(static_cast<char>(unit)) != std::string_view::npos) out += '\\';
      out += static_cast<char>(unit);
      continue;
    }
    // The short form, unless a hexadecimal digit follows and would be read as part of it.
    const bool digitFollows = i + 1 < count && CharIsHexDigit(unitAt(i + 1));
    out += LowerCase(Format(digitFollows ? "\\x%.4x" : "\\x%x", {unit}));
  }
  return out;
}

// ---- a key's content, decoded from its blocks on first use ----

namespace {

constexpr std::string_view kSoftware = "Software";
constexpr std::string_view kWow = "Wow6432Node";

struct WineKeyValue {
  std::string name;
  TRegValue value;
  std::string_view source;  // the lines the value was read from; empty once changed or when new
};

// What a key holds: its values in the order the file gives them (a name given again
// replaces the earlier value in its place), its header with the metadata lines after it,
// and the blank and comment lines after its values.
struct WineKeyContent {
  std::vector<WineKeyValue> values;
  std::unordered_map<std::string, std::size_t> positions;  // by folded name
  std::string source;
  std::string trailer;
  bool modified = false;

  WineKeyValue* Find(std::string_view name) {
    const auto it = positions.find(FoldCase(name));
    return it == positions.end() ? nullptr : &values[it->second];
  }
  void Load(std::string name, TRegValue value, std::string_view text) {
    std::string folded = FoldCase(name);
    const auto it = positions.find(folded);
    if (it != positions.end()) {
      values[it->second] = WineKeyValue{std::move(name), std::move(value), text};
      return;
    }
    positions.emplace(std::move(folded), values.size());
    values.push_back(WineKeyValue{std::move(name), std::move(value), text});
  }
  void Set(std::string_view name, const TRegValue& value) {
    modified = true;
    if (WineKeyValue* existing = Find(name)) {
      existing->value = value;
      existing->source = {};
      return;
    }
    positions.emplace(FoldCase(name), values.size());
    values.push_back(WineKeyValue{std::string(name), value, {}});
  }
  bool Erase(std::string_view name) {
    const auto it = positions.find(FoldCase(name));
    if (it == positions.end()) return false;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(it->second));
    positions.clear();
    for (std::size_t i = 0; i < values.size(); ++i) positions.emplace(FoldCase(values[i].name), i);
    modified = true;
    return true;
  }
};

// Reads the lines of a key's blocks into its content, as Wine writes them.
class WineKeyReader {
 public:
  WineKeyReader(const WineHiveIndex& index, const std::string& fileName, WineKeyContent& content)
      : index_(index), text_(index.GetText()), fileName_(fileName), content_(content) {}

  void ReadBlock(std::uint32_t block) {
    std::size_t pos = index_.GetBlocks()[block].start;
    const std::size_t end = index_.BlockEnd(block);
    std::size_t lineEnd = WineLineEnd(text_, pos);
    content_.source = std::string(text_.substr(pos, lineEnd - pos));
    for (pos = lineEnd; pos < end; pos = lineEnd) {
      lineStart_ = pos;
      lineEnd = WineLineEnd(text_, pos);
      const std::string_view line = text_.substr(pos, lineEnd - pos);
      const std::string_view content = WineTrimLineBreak(line);
      if (content.empty()) {
        // Blank lines belong to the block they end.
        content_.trailer += line;
        continue;
      }
      if (content[0] == '#' || content[0] == ';') {
        (content_.values.empty() && content_.trailer.empty() ? content_.source : content_.trailer) += line;
        continue;
      }
      lineEnd = std::min(WineValueEnd(text_, pos), end);
      lineStart_ = lastLineStart(pos, lineEnd);
      readValue(text_.substr(pos, lineEnd - pos));
    }
  }

 private:
  std::size_t lastLineStart(std::size_t start, std::size_t end) const {
    std::size_t pos = start;
    for (std::size_t next = WineLineEnd(text_, pos); next < end; next = WineLineEnd(text_, next)) pos = next;
    return pos;
  }

  [[noreturn]] void fail(std::string_view message) const {
    throw EQelRegistryError(Format(RsEWineRegSyntax, {fileName_, index_.LineOf(lineStart_), std::string(message)}));
  }

  // A quoted string at `pos` (at the quote): its UTF-16LE content; moves past it.
  std::string quoted(std::string_view text, std::size_t& pos) const {
    const std::size_t start = ++pos;
    while (pos < text.size() && text[pos] != '"') pos += text[pos] == '\\' ? 2 : 1;
    if (pos >= text.size()) fail("a string without its closing quote");
    bool ok;
    std::string units = WineUnescape(text.substr(start, pos - start), ok);
    if (!ok) fail("a malformed escape");
    ++pos;
    return units;
  }

  std::string hexBytes(std::string_view data) const {
    std::string bytes;
    int high = -1;
    for (char c : data) {
      if (c == ',' || c == ' ' || c == '\t' || c == '\\' || c == '\r' || c == '\n') {
        if (high >= 0) fail("a hexadecimal byte of one digit");
        continue;
      }
      const int digit = HexDigitValue(c);
      if (digit < 0) fail(Format("\"%s\" in hexadecimal data", {std::string(1, c)}));
      if (high < 0) {
        high = digit;
      } else {
        bytes += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
    if (high >= 0) fail("a hexadecimal byte of one digit");
    return bytes;
  }

  void readValue(std::string_view source) {
    std::string_view text = WineTrimLineBreak(source);
    std::size_t pos = 0;
    std::string name;
    if (text[0] == '@') {
      pos = 1;
    } else if (text[0] == '"') {
      name = Utf16LEToUtf8(quoted(text, pos));
    } else {
      fail("a line that is no key, value or comment");
    }
    if (pos >= text.size() || text[pos] != '=') fail("a value without \"=\"");
    content_.Load(std::move(name), parseData(text.substr(pos + 1)), source);
  }

  TRegValue parseData(std::string_view data) const {
    const auto stringValue = [&](std::string_view rest, std::uint32_t type) {
      std::size_t pos = 0;
      if (rest.empty() || rest[0] != '"') fail("a string value without its quote");
      return TRegValue{type, quoted(rest, pos) + std::string(2, '\0')};
    };
    if (!data.empty() && data[0] == '"') return stringValue(data, static_cast<std::uint32_t>(TRegValueType::rvString));
    if (StrHasPrefix(data, "str(")) {
      const std::size_t close = data.find("):");
      if (close == std::string_view::npos) fail("a malformed str(type)");
      return stringValue(data.substr(close + 2), parseHex(data.substr(4, close - 4), "a malformed value type"));
    }
    if (StrHasPrefix(data, "dword:")) return TRegValue::Dword(parseHex(data.substr(6), "a malformed dword"));
    if (StrHasPrefix(data, "hex:")) return TRegValue::Binary(hexBytes(data.substr(4)));
    if (StrHasPrefix(data, "hex(")) {
      const std::size_t close = data.find("):");
      if (close == std::string_view::npos) fail("a malformed hex(type)");
      return TRegValue::Binary(hexBytes(data.substr(close + 2)), parseHex(data.substr(4, close - 4), "a malformed value type"));
    }
    fail(Format("unknown value data \"%s\"", {data.substr(0, 40)}));
  }

  // One to eight hexadecimal digits (a dword or a type number).
  std::uint32_t parseHex(std::string_view digits, std::string_view malformed) const {
    if (digits.empty() || digits.size() > 8) fail(malformed);
    std::uint32_t number = 0;
    for (char c : digits) {
      if (HexDigitValue(c) < 0) fail(malformed);
      number = number * 16 + HexDigitValue(c);
    }
    return number;
  }

  const WineHiveIndex& index_;
  std::string_view text_;
  const std::string& fileName_;
  WineKeyContent& content_;
  std::size_t lineStart_ = 0;
};

// ---- writing ----

std::string lowerHex(std::uint64_t value, int digits) { return LowerCase(Format("%.*x", {digits, value})); }

std::string formatValue(const WineKeyValue& value, const std::string& lineBreak) {
  std::string out = value.name.empty() ? "@=" : "\"" + WineEscape(Utf8ToUtf16LE(value.name)) + "\"=";
  const TRegValue& v = value.value;
  const bool terminated = v.data.size() >= 2 && v.data.size() % 2 == 0 && v.data[v.data.size() - 1] == '\0' &&
                          v.data[v.data.size() - 2] == '\0';
  const std::string_view text = terminated ? std::string_view(v.data).substr(0, v.data.size() - 2) : std::string_view();
  switch (v.GetType()) {
    case TRegValueType::rvString:
      if (terminated) return out + "\"" + WineEscape(text) + "\"" + lineBreak;
      break;
    case TRegValueType::rvExpandString:
    case TRegValueType::rvMultiString:
      if (terminated) return out + "str(" + std::to_string(v.type) + "):\"" + WineEscape(text) + "\"" + lineBreak;
      break;
    case TRegValueType::rvDword:
      if (v.data.size() == 4) return out + "dword:" + lowerHex(v.AsDword(), 8) + lineBreak;
      break;
    default:
      break;
  }
  out += v.GetType() == TRegValueType::rvBinary ? "hex:" : "hex(" + lowerHex(v.type, 1) + "):";
  // Wine's layout: lines of about 80 characters, continued with "\" and two blanks.
  std::size_t column = out.size();
  for (std::size_t i = 0; i < v.data.size(); ++i) {
    AppendHexBytes(out, static_cast<std::uint8_t>(v.data[i]), HexLetters::Lower);
    column += 2;
    if (i + 1 < v.data.size()) {
      out += ',';
      ++column;
      if (column > 76) {
        out += "\\" + lineBreak + "  ";
        column = 2;
      }
    }
  }
  return out + lineBreak;
}

// The header of a changed key: its escaped path with the modification time in seconds,
// "#time=" with the FILETIME, and the key's other metadata lines as they were.
std::string formatKeyHeader(const std::string& path, std::string_view source, const std::string& lineBreak) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  const auto fileTime = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100) +
                        116444736000000000ULL;
  std::string out = "[" + WineEscape(Utf8ToUtf16LE(path), "[]") + "] " + std::to_string(seconds) + lineBreak;
  out += "#time=" + lowerHex(fileTime, 1) + lineBreak;
  const std::size_t headerEnd = source.find('\n');
  for (std::size_t pos = headerEnd == std::string::npos ? source.size() : headerEnd + 1; pos < source.size();) {
    const std::size_t end = std::min(source.find('\n', pos), source.size() - 1) + 1;
    const std::string_view line = source.substr(pos, end - pos);
    if (StrHasPrefix(line, "#") && !StrHasPrefix(line, "#time=")) out += line;
    pos = end;
  }
  return out;
}

// The text of a hive being written, piece by piece; each piece starts a line. A file read
// without a final line break gets one before new text, and a file that ends inside a value
// continued with a backslash gets a line of blanks first, which ends that value without
// changing it (only hexadecimal data continues, and it ignores blanks).
class HiveWriter {
 public:
  HiveWriter(const WineHiveIndex& index, std::string lineBreak) : index_(index), lineBreak_(std::move(lineBreak)) {
    out_.reserve(index.GetText().size() + index.GetText().size() / 8 + 4096);
  }

  void Append(std::string_view piece) {
    if (piece.empty()) return;
    if (std::exchange(openValue_, false)) appendLine("  " + lineBreak_);
    appendLine(piece);
    const std::string_view text = index_.GetText();
    openValue_ = index_.EndsInValue() && piece.data() + piece.size() == text.data() + text.size();
  }
  // A changed key in full: its header, its values (those that did not change as they were
  // read) and the lines after them, or a blank line.
  void AppendKey(const std::string& path, const WineKeyContent& content) {
    Append(formatKeyHeader(path, content.source, lineBreak_));
    for (const WineKeyValue& value : content.values)
      Append(value.source.empty() ? std::string_view(formatValue(value, lineBreak_)) : value.source);
    Append(content.trailer.empty() ? lineBreak_ : content.trailer);
  }
  std::string& Text() { return out_; }

 private:
  void appendLine(std::string_view text) {
    if (!out_.empty() && out_.back() != '\n') out_ += lineBreak_;
    out_ += text;
  }

  const WineHiveIndex& index_;
  std::string lineBreak_;
  std::string out_;
  bool openValue_ = false;
};

// Whether the bytes are ASCII, eight at a time: such a file is its own UTF-8 text and is
// taken as it is, without a copy.
bool isAsciiText(std::string_view bytes) {
  std::uint64_t high = 0;
  std::size_t pos = 0;
  for (; pos + 8 <= bytes.size(); pos += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + pos, 8);
    high |= word;
  }
  for (; pos < bytes.size(); ++pos) high |= static_cast<unsigned char>(bytes[pos]);
  return (high & 0x8080808080808080ULL) == 0;
}

}  // namespace

// ---- the hives and the 32-bit view over them ----

// A change of a hive as the registry's callers made it.
struct HiveChange {
  enum class Kind { WriteValue, DeleteValue, CreateKey, DeleteKeyTree } kind;
  TRootKey root;
  std::string key;
  std::string name;
  TRegValue value;
};

// Both hive files in the prefix's own layout. Each is read as bytes and indexed by its key
// headers; a key's values are decoded when it is first asked for. Writing copies every
// block of a key that did not change as it was and writes the changed keys anew.
// Root keys without a file (HKEY_USERS, HKEY_CLASSES_ROOT) live in memory only.
class WineHives final : public Registry {
 public:
  explicit WineHives(std::string prefixDir);

  bool KeyExists(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override;
  std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override;
  void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override;
  bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override;
  void CreateKey(TRootKey root, std::string_view key) override;
  bool DeleteKeyTree(TRootKey root, std::string_view key) override;
  // Writes the files that changed, each through a temporary file.
  void Flush() override;

  const std::string& GetPrefixDir() const { return prefixDir_; }
  bool Is64Bit() const { return win64_; }

 private:
  struct Hive {
    TRootKey root;
    std::string fileName;
    std::string text;
    std::unique_ptr<WineHiveIndex> index;
    std::unordered_map<std::uint32_t, std::unique_ptr<WineKeyContent>> contents;
    bool changed = false;
    // The changes since the file was last read or written, in order: made again on the
    // file as it is when it is written, should another program have written it meanwhile.
    std::vector<HiveChange> pending;
  };
  Hive* hiveOf(TRootKey root);
  WineKeyContent& contentOf(Hive& hive, std::uint32_t key);
  bool isModified(const Hive& hive, std::uint32_t key) const;
  void load(Hive& hive);
  static std::string readText(const Hive& hive);
  void reindex(Hive& hive, std::string text);
  void rebase(Hive& hive);
  void save(Hive& hive);
  void record(Hive& hive, HiveChange change);
  void apply(const HiveChange& change);

  std::string prefixDir_;
  bool win64_ = false;
  bool replaying_ = false;
  Hive machine_;
  Hive user_;
  MemoryRegistry others_;
};

WineHives::WineHives(std::string prefixDir) : prefixDir_(std::move(prefixDir)) {
  machine_.root = TRootKey::rkLocalMachine;
  machine_.fileName = HostPathText(HostPath(prefixDir_) / "system.reg");
  user_.root = TRootKey::rkCurrentUser;
  user_.fileName = HostPathText(HostPath(prefixDir_) / "user.reg");
  load(machine_);
  load(user_);
  const std::string_view preamble = std::string_view(machine_.text).substr(0, machine_.index->PreambleEnd());
  win64_ = preamble.find("#arch=win64") != std::string_view::npos;
}

void WineHives::load(Hive& hive) {
  std::error_code error;
  if (!std::filesystem::exists(HostPath(hive.fileName), error)) {
    reindex(hive, "WINE REGISTRY Version 2\n;; All keys relative to " +
                    std::string(hive.root == TRootKey::rkLocalMachine ? "\\\\Machine" : "\\\\User\\\\S-1-5-21-0-0-0-1000") +
                    "\n\n");
    return;
  }
  reindex(hive, readText(hive));
}

std::string WineHives::readText(const Hive& hive) {
  std::string bytes = ReadFileBytes(hive.fileName);
  return isAsciiText(bytes) ? bytes : DecodeText(bytes);
}

// A file that another program (the prefix's wineserver, when it ended) wrote since it was
// read is read again and the changes made here are made on it, so that neither side's
// changes are lost.
void WineHives::rebase(Hive& hive) {
  std::error_code error;
  if (!std::filesystem::exists(HostPath(hive.fileName), error)) return;
  std::string text = readText(hive);
  if (text == hive.text) return;
  reindex(hive, std::move(text));
  replaying_ = true;
  const ScopeExit done([this] { replaying_ = false; });
  for (const HiveChange& change : hive.pending) apply(change);  // kept until the file is written
}

void WineHives::record(Hive& hive, HiveChange change) {
  hive.changed = true;
  if (!replaying_) hive.pending.push_back(std::move(change));
}

void WineHives::apply(const HiveChange& change) {
  switch (change.kind) {
    case HiveChange::Kind::WriteValue: WriteValue(change.root, change.key, change.name, change.value); break;
    case HiveChange::Kind::DeleteValue: DeleteValue(change.root, change.key, change.name); break;
    case HiveChange::Kind::CreateKey: CreateKey(change.root, change.key); break;
    case HiveChange::Kind::DeleteKeyTree: DeleteKeyTree(change.root, change.key); break;
  }
}

void WineHives::reindex(Hive& hive, std::string text) {
  hive.contents.clear();
  hive.index.reset();
  hive.text = std::move(text);
  hive.index = std::make_unique<WineHiveIndex>(hive.text, hive.fileName);
}

WineHives::Hive* WineHives::hiveOf(TRootKey root) {
  if (root == TRootKey::rkLocalMachine) return &machine_;
  if (root == TRootKey::rkCurrentUser) return &user_;
  return nullptr;
}

WineKeyContent& WineHives::contentOf(Hive& hive, std::uint32_t key) {
  auto& slot = hive.contents[key];
  if (slot) return *slot;
  auto content = std::make_unique<WineKeyContent>();
  WineKeyReader reader(*hive.index, hive.fileName, *content);
  for (std::uint32_t block = hive.index->GetKey(key).firstBlock; block != WineHiveIndex::kNone;
       block = hive.index->GetBlocks()[block].nextOfKey)
    reader.ReadBlock(block);
  slot = std::move(content);
  return *slot;
}

bool WineHives::isModified(const Hive& hive, std::uint32_t key) const {
  if (hive.index->GetKey(key).created) return true;
  const auto it = hive.contents.find(key);
  return it != hive.contents.end() && it->second->modified;
}

bool WineHives::KeyExists(TRootKey root, std::string_view key) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.KeyExists(root, key);
  return hive->index->Find(key) != WineHiveIndex::kNone;
}

std::vector<std::string> WineHives::GetKeyNames(TRootKey root, std::string_view key) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.GetKeyNames(root, key);
  std::vector<std::string> names;
  const std::uint32_t found = hive->index->Find(key);
  if (found == WineHiveIndex::kNone) return names;
  for (std::uint32_t child : hive->index->Children(found)) names.emplace_back(hive->index->GetKey(child).name);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
  return names;
}

std::vector<std::string> WineHives::GetValueNames(TRootKey root, std::string_view key) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.GetValueNames(root, key);
  std::vector<std::string> names;
  const std::uint32_t found = hive->index->Find(key);
  if (found == WineHiveIndex::kNone) return names;
  for (const WineKeyValue& value : contentOf(*hive, found).values) names.push_back(value.name);
  return names;
}

std::optional<TRegValue> WineHives::ReadValue(TRootKey root, std::string_view key, std::string_view name) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.ReadValue(root, key, name);
  const std::uint32_t found = hive->index->Find(key);
  if (found == WineHiveIndex::kNone) return std::nullopt;
  const WineKeyValue* value = contentOf(*hive, found).Find(name);
  if (!value) return std::nullopt;
  return value->value;
}

void WineHives::WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.WriteValue(root, key, name, value);
  record(*hive, {HiveChange::Kind::WriteValue, root, std::string(key), std::string(name), value});
  bool added;
  const std::uint32_t found = hive->index->FindOrAdd(key, added);
  contentOf(*hive, found).Set(name, value);
}

bool WineHives::DeleteValue(TRootKey root, std::string_view key, std::string_view name) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.DeleteValue(root, key, name);
  const std::uint32_t found = hive->index->Find(key);
  if (found == WineHiveIndex::kNone) return false;
  WineKeyContent& content = contentOf(*hive, found);
  if (!content.Find(name)) return false;
  record(*hive, {HiveChange::Kind::DeleteValue, root, std::string(key), std::string(name), {}});
  return content.Erase(name);
}

void WineHives::CreateKey(TRootKey root, std::string_view key) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.CreateKey(root, key);
  bool added;
  if (hive->index->Find(key) != WineHiveIndex::kNone) return;
  record(*hive, {HiveChange::Kind::CreateKey, root, std::string(key), {}, {}});
  hive->index->FindOrAdd(key, added);
}

bool WineHives::DeleteKeyTree(TRootKey root, std::string_view key) {
  Hive* hive = hiveOf(root);
  if (!hive) return others_.DeleteKeyTree(root, key);
  const std::uint32_t found = hive->index->Find(key);
  if (found == WineHiveIndex::kNone || found == WineHiveIndex::kRoot) return false;
  record(*hive, {HiveChange::Kind::DeleteKeyTree, root, std::string(key), {}, {}});
  hive->index->Remove(found);
  return true;
}

// Every block of an unchanged key is copied as it is; a changed key is written in full
// where its last block was, and keys new to the file follow at the end. Like Wine, keys
// that only hold subkeys are left to be implied by their paths.
void WineHives::save(Hive& hive) {
  const WineHiveIndex& index = *hive.index;
  const std::string_view text = hive.text;
  HiveWriter writer(index, text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n");
  writer.Append(text.substr(0, index.PreambleEnd()));
  const auto& blocks = index.GetBlocks();
  for (std::uint32_t block = 0; block < blocks.size(); ++block) {
    const std::uint32_t key = blocks[block].key;
    if (index.GetKey(key).deleted) continue;
    if (!isModified(hive, key))
      writer.Append(text.substr(blocks[block].start, index.BlockEnd(block) - blocks[block].start));
    else if (index.GetKey(key).lastBlock == block)
      writer.AppendKey(index.PathOf(key), contentOf(hive, key));
  }
  for (std::uint32_t key = 1; key < index.KeyCount(); ++key) {
    const WineHiveIndex::Key& entry = index.GetKey(key);
    if (entry.deleted || entry.firstBlock != WineHiveIndex::kNone || !isModified(hive, key)) continue;
    const WineKeyContent& content = contentOf(hive, key);
    if (!content.values.empty() || !index.HasChildren(key)) writer.AppendKey(index.PathOf(key), content);
  }
  WriteFileAtomic(hive.fileName, writer.Text());
  hive.changed = false;
  hive.pending.clear();
  reindex(hive, std::move(writer.Text()));
}

// A running server that only Wine's own programs use is ended first: it writes what it
// holds to the files as it ends, and what changed here is made on them. The files are
// written under Wine's own lock, so that no server starts and reads the old files while
// they are replaced; one that started before the lock was taken but after the check is
// seen afterwards, and reported. A server that was kept running on purpose is started
// again at the end.
void WineHives::Flush() {
  if (!machine_.changed && !user_.changed) return;
  const WineServerPause pause(prefixDir_);
  {
    const WineServerLock lock(prefixDir_);
    if (!lock.Acquired()) throw EQelRegistryBusy(Format(RsEWineServerRunning, {prefixDir_, prefixDir_}));
    for (Hive* hive : {&machine_, &user_}) {
      if (!hive->changed) continue;
      rebase(*hive);
      save(*hive);
    }
  }
  if (WineRegistry::ServerRunning(prefixDir_))
    throw EQelRegistryBusy(Format(RsEWineServerStarted, {prefixDir_, prefixDir_}));
}

WineRegistry::WineRegistry(std::string prefixDir) : WineRegistry(std::make_unique<WineHives>(std::move(prefixDir))) {}

WineRegistry::WineRegistry(std::unique_ptr<WineHives> hives)
    : ForwardingRegistry(*hives), hives_(std::move(hives)), view64_(*hives_) {}

WineRegistry::~WineRegistry() = default;

const std::string& WineRegistry::GetPrefixDir() const { return hives_->GetPrefixDir(); }
bool WineRegistry::Is64Bit() const { return hives_->Is64Bit(); }

// In a 64-bit prefix the 32-bit view of HKEY_LOCAL_MACHINE\Software is its Wow6432Node.
std::string WineRegistry::StoredPath(TRootKey root, std::string_view key) const {
  std::string path = NormalizeKeyPath(key);
  if (root != TRootKey::rkLocalMachine || !Is64Bit()) return path;
  const std::size_t firstEnd = path.find('\\');
  if (!SameText(std::string_view(path).substr(0, firstEnd), kSoftware)) return path;
  const std::string rest = firstEnd == std::string::npos ? std::string() : path.substr(firstEnd + 1);
  if (SameText(std::string_view(rest).substr(0, rest.find('\\')), kWow)) return path;  // the view's own path
  return std::string(kSoftware) + "\\" + std::string(kWow) + (rest.empty() ? "" : "\\" + rest);
}

}  // namespace qel
