#include "qel/platform/detail/wine_hive_index.h"

#include <algorithm>
#include <cstring>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/platform/registry_tree.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

constexpr std::string_view kWineHeader = "WINE REGISTRY Version 2";

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// FNV-1a over the parent and the name as FoldCase gives it (ASCII folds to lower case).
std::uint32_t nameHash(std::uint32_t parent, std::string_view name) {
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(parent >> shift));
  if (isAscii(name)) {
    for (char c : name) mix(static_cast<unsigned char>(asciiLower(c)));
  } else {
    for (char c : FoldCase(name)) mix(static_cast<unsigned char>(c));
  }
  return hash;
}

bool sameName(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) return a.size() == b.size() && SameText(a, b);
  return FoldCase(a) == FoldCase(b);
}

}  // namespace

std::size_t WineLineEnd(std::string_view text, std::size_t pos) {
  const void* newline = std::memchr(text.data() + pos, '\n', text.size() - pos);
  return newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1 : text.size();
}

std::string_view WineTrimLineBreak(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

std::size_t WineValueEnd(std::string_view text, std::size_t pos) {
  std::size_t end = WineLineEnd(text, pos);
  bool continues = WineTrimLineBreak(text.substr(pos, end - pos)).ends_with('\\');
  while (continues && end < text.size()) {
    const std::size_t next = WineLineEnd(text, end);
    const std::string_view line = WineTrimLineBreak(text.substr(end, next - end));
    if (!line.empty()) continues = line.back() == '\\';
    end = next;
  }
  return end;
}

WineHiveIndex::WineHiveIndex(std::string_view text, const std::string& fileName)
    : text_(text), fileName_(fileName) {
  keys_.push_back(Key{});
  slots_.assign(1024, 0);
  std::size_t header = nextBracketLine(0);
  preambleEnd_ = header == std::string_view::npos ? text_.size() : header;
  if (!text_.starts_with(kWineHeader))
    fail(preambleEnd_ == 0 ? 0 : preambleEnd_ - 1, "no \"WINE REGISTRY Version 2\" header");
  for (; header != std::string_view::npos; header = nextHeader(header)) addBlock(header);
  endsInValue_ = endsInValue();
}

std::size_t WineHiveIndex::BlockEnd(std::uint32_t block) const {
  return block + 1 < blocks_.size() ? blocks_[block + 1].start : text_.size();
}

// ---- the scan ----

// The next line at or after `from` (a line start or inside a line) that starts with "[".
std::size_t WineHiveIndex::nextBracketLine(std::size_t from) const {
  while (from < text_.size()) {
    const void* hit = std::memchr(text_.data() + from, '[', text_.size() - from);
    if (!hit) break;
    const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
    if (pos == 0 || text_[pos - 1] == '\n') return pos;
    from = pos + 1;
  }
  return std::string_view::npos;
}

// The header after the one at `header`. A "[" line is a header unless a value above it
// ends with a backslash and so continues over it; only then are the lines between looked at.
std::size_t WineHiveIndex::nextHeader(std::size_t header) const {
  std::size_t search = WineLineEnd(text_, header);
  for (;;) {
    const std::size_t candidate = nextBracketLine(search);
    if (candidate == std::string_view::npos) return candidate;
    std::size_t before = candidate;
    while (before > search && (text_[before - 1] == '\n' || text_[before - 1] == '\r')) --before;
    if (before == search || text_[before - 1] != '\\') return candidate;
    search = walkLines(search, candidate);
    if (search == candidate) return candidate;
  }
}

// From a line that starts no continuation, the first line at or after `target` that does
// not continue a value.
std::size_t WineHiveIndex::walkLines(std::size_t from, std::size_t target) const {
  std::size_t pos = from;
  while (pos < target) {
    const std::size_t end = WineLineEnd(text_, pos);
    const std::string_view content = WineTrimLineBreak(text_.substr(pos, end - pos));
    const bool value = !content.empty() && content[0] != '#' && content[0] != ';' && content[0] != '[';
    pos = value ? WineValueEnd(text_, pos) : end;
  }
  return pos;
}

// Only the last block can end inside a value: a continued value takes in every line after it.
bool WineHiveIndex::endsInValue() const {
  if (blocks_.empty()) return false;
  for (std::size_t pos = WineLineEnd(text_, blocks_.back().start); pos < text_.size();) {
    const std::size_t end = WineLineEnd(text_, pos);
    const std::string_view content = WineTrimLineBreak(text_.substr(pos, end - pos));
    if (content.empty() || content[0] == '#' || content[0] == ';') {
      pos = end;
      continue;
    }
    const std::size_t valueEnd = WineValueEnd(text_, pos);
    if (valueEnd == text_.size()) return WineTrimLineBreak(text_.substr(pos)).ends_with('\\');
    pos = valueEnd;
  }
  return false;
}

// A header "[path] seconds": the key it names gets the block that starts here. Most paths
// are plain (ASCII, every backslash one of a doubled separator), and their names are
// taken from the text as they are.
void WineHiveIndex::addBlock(std::size_t header) {
  const std::size_t end = WineLineEnd(text_, header);
  const std::string_view content = WineTrimLineBreak(text_.substr(header, end - header));
  std::size_t pos = 1;
  bool plain = true;
  while (pos < content.size() && content[pos] != ']') {
    const auto c = static_cast<unsigned char>(content[pos]);
    if (c == '\\') {
      if (pos + 1 >= content.size() || content[pos + 1] != '\\') plain = false;
      pos += 2;
      continue;
    }
    if (c >= 0x80) plain = false;
    ++pos;
  }
  if (pos >= content.size()) fail(header, "a key without its closing \"]\"");
  const std::string_view path = content.substr(1, pos - 1);
  const std::uint32_t key = plain ? resolveFastPath(path, header) : resolveEscapedPath(path, header);
  const auto block = static_cast<std::uint32_t>(blocks_.size());
  blocks_.push_back(Block{header, key});
  Key& owner = keys_[key];
  if (owner.lastBlock != kNone) blocks_[owner.lastBlock].nextOfKey = block;
  if (owner.firstBlock == kNone) owner.firstBlock = block;
  owner.lastBlock = block;
}

std::uint32_t WineHiveIndex::resolveFastPath(std::string_view path, std::size_t header) {
  std::size_t common = 0;
  const std::size_t shorter = std::min(path.size(), previousHeader_.size());
  while (common < shorter && path[common] == previousHeader_[common]) ++common;
  std::size_t kept = 0;
  while (kept < previousParts_.size()) {
    const std::size_t partEnd = previousParts_[kept].first;
    if (partEnd > common || (partEnd < path.size() && path[partEnd] != '\\')) break;
    ++kept;
  }
  previousParts_.resize(kept);
  std::uint32_t key = kept ? previousParts_.back().second : kRoot;
  std::size_t pos = kept ? previousParts_.back().first : 0;
  while (pos < path.size()) {
    if (path[pos] == '\\') {
      pos += 2;
      continue;
    }
    const std::size_t partEnd = std::min(path.find('\\', pos), path.size());
    if (previousParts_.size() >= static_cast<std::size_t>(kMaxKeyDepth)) fail(header, Format(RsERegKeyTooDeep, {kMaxKeyDepth}));
    key = child(key, path.substr(pos, partEnd - pos));
    previousParts_.emplace_back(partEnd, key);
    pos = partEnd;
  }
  previousHeader_ = path;
  return key;
}

std::uint32_t WineHiveIndex::resolveEscapedPath(std::string_view path, std::size_t header) {
  bool ok;
  std::string unescaped = Utf16LEToUtf8(WineUnescape(path, ok));
  if (!ok) fail(header, "a malformed escape in a key name");
  if (KeyPathDepth(unescaped) > kMaxKeyDepth) fail(header, Format(RsERegKeyTooDeep, {kMaxKeyDepth}));
  previousHeader_ = {};
  previousParts_.clear();
  const std::string& stored = ownedNames_.emplace_back(std::move(unescaped));
  std::uint32_t key = kRoot;
  for (std::size_t pos = 0; pos <= stored.size();) {
    const std::size_t partEnd = std::min(stored.find('\\', pos), stored.size());
    if (partEnd > pos) key = child(key, std::string_view(stored).substr(pos, partEnd - pos));
    pos = partEnd + 1;
  }
  return key;
}

void WineHiveIndex::fail(std::size_t offset, std::string_view message) const {
  throw EQelRegistryError(Format(RsEWineRegSyntax, {fileName_, LineOf(offset), std::string(message)}));
}

int WineHiveIndex::LineOf(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// ---- the tree ----

std::uint32_t WineHiveIndex::findChild(std::uint32_t parent, std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0) return kNone;
    const Key& key = keys_[entry - 1];
    if (key.hash == hash && key.parent == parent && !key.deleted && sameName(key.name, name)) return entry - 1;
  }
}

std::uint32_t WineHiveIndex::child(std::uint32_t parent, std::string_view name) {
  const std::uint32_t hash = nameHash(parent, name);
  const std::uint32_t found = findChild(parent, name, hash);
  return found != kNone ? found : addChild(parent, name, hash);
}

std::uint32_t WineHiveIndex::addChild(std::uint32_t parent, std::string_view name, std::uint32_t hash) {
  const auto key = static_cast<std::uint32_t>(keys_.size());
  keys_.push_back(Key{name, parent, hash});
  Key& owner = keys_[parent];
  if (owner.lastChild != kNone) keys_[owner.lastChild].nextSibling = key;
  if (owner.firstChild == kNone) owner.firstChild = key;
  owner.lastChild = key;
  if (keys_.size() * 2 > slots_.size()) growSlots();
  insertSlot(key);
  return key;
}

void WineHiveIndex::insertSlot(std::uint32_t key) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = keys_[key].hash & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = key + 1;
}

void WineHiveIndex::growSlots() {
  slots_.assign(slots_.size() * 2, 0);
  for (std::uint32_t key = 1; key < keys_.size(); ++key) insertSlot(key);
}

std::uint32_t WineHiveIndex::Find(std::string_view path) const {
  std::uint32_t key = kRoot;
  for (std::size_t pos = 0; pos <= path.size() && key != kNone;) {
    const std::size_t partEnd = std::min(path.find('\\', pos), path.size());
    if (partEnd > pos) {
      const std::string_view name = path.substr(pos, partEnd - pos);
      key = findChild(key, name, nameHash(key, name));
    }
    pos = partEnd + 1;
  }
  return key;
}

std::uint32_t WineHiveIndex::FindOrAdd(std::string_view path, bool& added) {
  if (KeyPathDepth(path) > kMaxKeyDepth) throw EQelRegistryError(Format(RsERegKeyTooDeep, {kMaxKeyDepth}));
  added = false;
  std::uint32_t key = kRoot;
  for (std::size_t pos = 0; pos <= path.size();) {
    const std::size_t partEnd = std::min(path.find('\\', pos), path.size());
    if (partEnd > pos) {
      const std::string_view name = path.substr(pos, partEnd - pos);
      const std::uint32_t hash = nameHash(key, name);
      const std::uint32_t found = findChild(key, name, hash);
      if (found != kNone) {
        key = found;
      } else {
        key = addChild(key, ownedNames_.emplace_back(name), hash);
        keys_[key].created = true;
        added = true;
      }
    }
    pos = partEnd + 1;
  }
  return key;
}

std::vector<std::uint32_t> WineHiveIndex::Children(std::uint32_t key) const {
  std::vector<std::uint32_t> children;
  for (std::uint32_t child = keys_[key].firstChild; child != kNone; child = keys_[child].nextSibling)
    if (!keys_[child].deleted) children.push_back(child);
  return children;
}

bool WineHiveIndex::HasChildren(std::uint32_t key) const {
  for (std::uint32_t child = keys_[key].firstChild; child != kNone; child = keys_[child].nextSibling)
    if (!keys_[child].deleted) return true;
  return false;
}

void WineHiveIndex::Remove(std::uint32_t key) {
  std::vector<std::uint32_t> pending{key};
  while (!pending.empty()) {
    const std::uint32_t next = pending.back();
    pending.pop_back();
    keys_[next].deleted = true;
    for (std::uint32_t child = keys_[next].firstChild; child != kNone; child = keys_[child].nextSibling)
      if (!keys_[child].deleted) pending.push_back(child);
  }
}

std::string WineHiveIndex::PathOf(std::uint32_t key) const {
  std::vector<std::string_view> names;
  for (; key != kRoot && key != kNone; key = keys_[key].parent) names.push_back(keys_[key].name);
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '\\';
    path += *name;
  }
  return path;
}

}  // namespace qel
