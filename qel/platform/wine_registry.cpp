#include "qel/platform/wine_registry.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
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

// ---- reading ----

namespace {

constexpr std::string_view kSoftware = "Software";
constexpr std::string_view kWow = "Wow6432Node";

class WineFileReader {
 public:
  WineFileReader(std::string_view text, const std::string& fileName, RegistryTree& tree)
      : text_(text), fileName_(fileName), tree_(tree) {}

  // Returns the preamble (everything before the first key).
  std::string Read() {
    std::size_t pos = 0;
    std::string preamble;
    while (pos < text_.size() && text_[pos] != '[') {
      const std::size_t end = lineEnd(pos);
      preamble.append(text_.substr(pos, end - pos));
      pos = end;
      ++line_;
    }
    if (!StrHasPrefix(preamble, "WINE REGISTRY Version 2")) fail("no \"WINE REGISTRY Version 2\" header");
    RegistryKeyNode* key = nullptr;
    while (pos < text_.size()) {
      ++line_;
      std::size_t end = lineEnd(pos);
      const std::string_view line = text_.substr(pos, end - pos);
      const std::string_view content = StrTrimLineBreak(line);
      if (content.empty()) {
        // Blank lines belong to the block they end.
        if (key) key->Trailer() += std::string(line);
        pos = end;
        continue;
      }
      switch (content[0]) {
        case '[':
          key = &readKey(content);
          key->Source() = std::string(line);
          break;
        case '#':
        case ';':
          if (!key) fail("metadata before the first key");
          (key->GetValues().empty() && key->Trailer().empty() ? key->Source() : key->Trailer()) += std::string(line);
          break;
        default: {
          if (!key) fail("a value before the first key");
          // A value continues on the next line after a trailing backslash.
          std::size_t valueEnd = end;
          while (StrTrimLineBreak(text_.substr(pos, valueEnd - pos)).ends_with('\\') && valueEnd < text_.size()) {
            valueEnd = lineEnd(valueEnd);
            ++line_;
          }
          readValue(*key, text_.substr(pos, valueEnd - pos));
          end = valueEnd;
        }
      }
      pos = end;
    }
    return preamble;
  }

 private:
  static std::string_view StrTrimLineBreak(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
  }

  std::size_t lineEnd(std::size_t pos) const {
    const std::size_t newline = text_.find('\n', pos);
    return newline == std::string_view::npos ? text_.size() : newline + 1;
  }

  [[noreturn]] void fail(std::string_view message) const {
    throw EQelRegistryError(Format(RsEWineRegSyntax, {fileName_, line_, message}));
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

  RegistryKeyNode& readKey(std::string_view line) {
    std::size_t pos = 1;
    while (pos < line.size() && line[pos] != ']') pos += line[pos] == '\\' ? 2 : 1;
    if (pos >= line.size()) fail("a key without its closing \"]\"");
    bool ok;
    const std::string path = Utf16LEToUtf8(WineUnescape(line.substr(1, pos - 1), ok));
    if (!ok) fail("a malformed escape in a key name");
    if (KeyPathDepth(path) > kMaxKeyDepth) fail(Format(RsERegKeyTooDeep, {kMaxKeyDepth}));
    RegistryKeyNode& node = tree_.FindOrCreate(path);
    node.SetSequence(tree_.NextSequence());
    return node;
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

  void readValue(RegistryKeyNode& key, std::string_view source) {
    std::string_view text = StrTrimLineBreak(source);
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
    const std::string_view data = text.substr(pos + 1);
    key.LoadValue(std::move(name), parseData(data), std::string(source));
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
      return stringValue(data.substr(close + 2), parseType(data.substr(4, close - 4)));
    }
    if (StrHasPrefix(data, "dword:")) {
      const std::string_view digits = data.substr(6);
      if (digits.empty() || digits.size() > 8) fail("a malformed dword");
      std::uint32_t value = 0;
      for (char c : digits) {
        if (HexDigitValue(c) < 0) fail("a malformed dword");
        value = value * 16 + HexDigitValue(c);
      }
      return TRegValue::Dword(value);
    }
    if (StrHasPrefix(data, "hex:")) return TRegValue::Binary(hexBytes(data.substr(4)));
    if (StrHasPrefix(data, "hex(")) {
      const std::size_t close = data.find("):");
      if (close == std::string_view::npos) fail("a malformed hex(type)");
      return TRegValue::Binary(hexBytes(data.substr(close + 2)), parseType(data.substr(4, close - 4)));
    }
    fail(Format("unknown value data \"%s\"", {data.substr(0, 40)}));
  }

  std::uint32_t parseType(std::string_view digits) const {
    if (digits.empty() || digits.size() > 8) fail("a malformed value type");
    std::uint32_t type = 0;
    for (char c : digits) {
      if (HexDigitValue(c) < 0) fail("a malformed value type");
      type = type * 16 + HexDigitValue(c);
    }
    return type;
  }

  std::string_view text_;
  const std::string& fileName_;
  RegistryTree& tree_;
  int line_ = 0;
};

// ---- writing ----

std::string lowerHex(std::uint64_t value, int digits) { return LowerCase(Format("%.*x", {digits, value})); }

std::string formatValue(const RegistryValueNode& value, const std::string& lineBreak) {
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
std::string formatKeyHeader(const RegistryKeyNode& key, const std::string& lineBreak) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  const auto fileTime = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100) +
                        116444736000000000ULL;
  std::string out = "[" + WineEscape(Utf8ToUtf16LE(key.GetPath()), "[]") + "] " + std::to_string(seconds) + lineBreak;
  out += "#time=" + lowerHex(fileTime, 1) + lineBreak;
  const std::string& source = key.Source();
  const std::size_t headerEnd = source.find('\n');
  for (std::size_t pos = headerEnd == std::string::npos ? source.size() : headerEnd + 1; pos < source.size();) {
    const std::size_t end = std::min(source.find('\n', pos), source.size() - 1) + 1;
    const std::string_view line = std::string_view(source).substr(pos, end - pos);
    if (StrHasPrefix(line, "#") && !StrHasPrefix(line, "#time=")) out += line;
    pos = end;
  }
  return out;
}

void collectKeys(RegistryKeyNode& node, std::vector<RegistryKeyNode*>& keys) {
  for (const auto& child : node.GetChildren()) {
    keys.push_back(child.get());
    collectKeys(*child, keys);
  }
}

// A key is written when it came from the file, or when it changed and holds values (or
// nothing at all); like Wine, keys that only hold subkeys are implied by their paths.
bool writesKey(const RegistryKeyNode& key) {
  if (!key.Source().empty()) return true;
  return key.IsModified() && (!key.GetValues().empty() || key.GetChildren().empty());
}

}  // namespace

// ---- the hives and the 32-bit view over them ----

// Both hive files in memory, in the prefix's own layout. Writing keeps every key, value,
// comment and timestamp that did not change.
class WineHives final : public MemoryRegistry {
 public:
  explicit WineHives(std::string prefixDir);

  // Writes the files that changed, each through a temporary file.
  void Flush() override;

  const std::string& GetPrefixDir() const { return prefixDir_; }
  bool Is64Bit() const { return win64_; }

 protected:
  void BeforeChange(TRootKey root) override;

 private:
  struct Hive {
    TRootKey root;
    std::string fileName;
    std::string preamble;  // the lines before the first key
    std::string lineBreak = "\n";
    bool changed = false;
  };
  void load(Hive& hive);
  void save(Hive& hive);

  std::string prefixDir_;
  bool win64_ = false;
  Hive machine_;
  Hive user_;
};

WineHives::WineHives(std::string prefixDir) : prefixDir_(std::move(prefixDir)) {
  machine_ = Hive{TRootKey::rkLocalMachine, HostPathText(HostPath(prefixDir_) / "system.reg"), {}, "\n", false};
  user_ = Hive{TRootKey::rkCurrentUser, HostPathText(HostPath(prefixDir_) / "user.reg"), {}, "\n", false};
  load(machine_);
  load(user_);
  win64_ = machine_.preamble.find("#arch=win64") != std::string::npos;
}
void WineHives::load(Hive& hive) {
  std::error_code error;
  if (!std::filesystem::exists(HostPath(hive.fileName), error)) {
    hive.preamble = "WINE REGISTRY Version 2\n;; All keys relative to " +
                    std::string(hive.root == TRootKey::rkLocalMachine ? "\\\\Machine" : "\\\\User\\\\S-1-5-21-0-0-0-1000") +
                    "\n\n";
    return;
  }
  const std::string text = DecodeText(ReadFileBytes(hive.fileName));
  if (text.find("\r\n") != std::string::npos) hive.lineBreak = "\r\n";
  RegistryTree& tree = Tree(hive.root);
  hive.preamble = WineFileReader(text, hive.fileName, tree).Read();
  std::vector<RegistryKeyNode*> keys;
  collectKeys(tree.Root(), keys);
  for (RegistryKeyNode* key : keys) key->SetModified(false);
}

namespace {

// Appends text that starts a line: a file read without a final line break gets one first.
void appendLines(std::string& out, std::string_view text, const std::string& lineBreak) {
  if (!text.empty() && !out.empty() && out.back() != '\n') out += lineBreak;
  out += text;
}

}  // namespace

void WineHives::save(Hive& hive) {
  std::vector<RegistryKeyNode*> keys;
  collectKeys(Tree(hive.root).Root(), keys);
  std::erase_if(keys, [](const RegistryKeyNode* key) { return !writesKey(*key); });
  std::sort(keys.begin(), keys.end(),
            [](const RegistryKeyNode* a, const RegistryKeyNode* b) { return a->GetSequence() < b->GetSequence(); });
  std::string out = hive.preamble;
  const auto append = [&](std::string_view text) { appendLines(out, text, hive.lineBreak); };
  for (const RegistryKeyNode* key : keys) {
    if (!key->IsModified()) {
      append(key->Source());
      for (const RegistryValueNode& value : key->GetValues()) append(value.source);
      append(key->Trailer());
      continue;
    }
    append(formatKeyHeader(*key, hive.lineBreak));
    for (const RegistryValueNode& value : key->GetValues())
      append(value.source.empty() ? formatValue(value, hive.lineBreak) : value.source);
    append(key->Trailer().empty() ? hive.lineBreak : key->Trailer());
  }
  WriteFileAtomic(hive.fileName, out);
  hive.changed = false;
}

// Written under Wine's own lock, so that no server starts and reads the old files while
// they are replaced; one that started before the lock was taken but after the check is
// seen afterwards, and reported.
void WineHives::Flush() {
  if (!machine_.changed && !user_.changed) return;
  {
    const WineServerLock lock(prefixDir_);
    if (!lock.Acquired()) throw EQelRegistryBusy(Format(RsEWineServerRunning, {prefixDir_, prefixDir_}));
    for (Hive* hive : {&machine_, &user_})
      if (hive->changed) save(*hive);
  }
  if (WineRegistry::ServerRunning(prefixDir_))
    throw EQelRegistryBusy(Format(RsEWineServerStarted, {prefixDir_, prefixDir_}));
}

void WineHives::BeforeChange(TRootKey root) {
  if (root == TRootKey::rkLocalMachine) machine_.changed = true;
  if (root == TRootKey::rkCurrentUser) user_.changed = true;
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
