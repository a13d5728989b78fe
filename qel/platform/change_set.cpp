/*
 * Collects the before and after states of registry keys, registry values and files, joins the
 * change sets of successive steps, and turns the result into text. Merge finds matching items by a
 * case-folded name, so spellings that differ only in letter case count as one thing; FormatChanges
 * groups values under their key by the same kind of name. File states are compared by kind, size
 * and digest, so noticing a change works without the bytes, while showing a diff needs them. Both
 * text forms print registry values through FormatRegValue.
 */
#include "qel/platform/change_set.h"

#include <map>
#include <tuple>

#include "qel/core/text.h"
#include "qel/core/text_diff.h"

namespace qel {

std::uint64_t DigestOf(std::string_view bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  // Each byte is read as unsigned: a plain char may be negative above 0x7F, and its sign extension
  // would then disturb the upper bits of the hash and make digests differ between compilers.
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TFileState TFileState::File(std::string bytes, bool keepBytes) {
  TFileState state;
  state.kind = Kind::kFile;
  state.size = bytes.size();
  state.digest = DigestOf(bytes);
  // The move comes last because size and digest are taken from the same string. Without keepBytes
  // the state still answers SameAs, but formatFile can show no more than its size.
  if (keepBytes) state.bytes = std::move(bytes);
  return state;
}

bool TFileState::SameAs(const TFileState& other) const {
  if (kind != other.kind) return false;
  // Two absent states, or two folders, are equal by kind alone. Kept bytes are not consulted, so a
  // state with bytes can match one without.
  return kind != Kind::kFile || (size == other.size && digest == other.digest);
}

namespace {

std::string rootAndKey(TRootKey root, std::string_view key) {
  // The root is written as digits, so the first "|" ends it and keys of different roots cannot
  // share a name.
  return std::to_string(static_cast<std::uint32_t>(root)) + "|" + FoldCase(key);
}

// Merges `later` into `items`: an item both have keeps its earlier before; `sameThing`
// names an item, `takeAfter` moves the later after state over, `unchanged` drops items
// that are back where they started.
template <typename Item, typename Name, typename TakeAfter, typename Unchanged>
void mergeItems(std::vector<Item>& items, const std::vector<Item>& later, Name nameOf, TakeAfter takeAfter,
                Unchanged unchanged) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < items.size(); ++i) index.emplace(nameOf(items[i]), i);
  for (const Item& item : later) {
    // The index offered is the place push_back is about to fill. Additions enter the index too, so
    // an item that `later` holds twice is folded into its first entry.
    const auto [it, added] = index.emplace(nameOf(item), items.size());
    if (added) items.push_back(item);
    else takeAfter(items[it->second], item);
  }
  // Erasing waits until the end, because removing an item earlier would shift the positions stored
  // in the index.
  std::erase_if(items, unchanged);
}

}  // namespace

void TChangeSet::Merge(const TChangeSet& later) {
  // A key created and later deleted goes from (false, true) to (false, false) once the later
  // existsAfter is taken over, and is dropped.
  mergeItems(
      keys, later.keys, [](const TKeyChange& c) { return rootAndKey(c.root, c.key); },
      [](TKeyChange& into, const TKeyChange& from) { into.existsAfter = from.existsAfter; },
      [](const TKeyChange& c) { return c.existedBefore == c.existsAfter; });
  mergeItems(
      values, later.values, [](const TValueChange& c) { return rootAndKey(c.root, c.key) + "|" + FoldCase(c.name); },
      [](TValueChange& into, const TValueChange& from) { into.after = from.after; },
      [](const TValueChange& c) { return c.before == c.after; });
  mergeItems(
      files, later.files, [](const TFileChange& c) { return FoldCase(c.path); },
      [](TFileChange& into, const TFileChange& from) {
        into.after = from.after;
        // Once set, the mark stays through later merges. It also keeps the item from being dropped
        // when both states compare equal, since the bytes before were not seen and equality proves
        // nothing.
        into.writtenByProgram = into.writtenByProgram || from.writtenByProgram;
      },
      [](const TFileChange& c) { return !c.writtenByProgram && c.before.SameAs(c.after); });
}

std::string FormatRegValue(const std::optional<TRegValue>& value) {
  if (!value) return "(none)";
  switch (value->GetType()) {
    case TRegValueType::rvString:
    case TRegValueType::rvExpandString:
    case TRegValueType::rvLink: return "\"" + value->AsString() + "\"";
    case TRegValueType::rvDword:
    case TRegValueType::rvDwordBigEndian:
    case TRegValueType::rvQword: return value->ToText();
    case TRegValueType::rvMultiString: {
      std::string text = "[";
      // Before the first item the text is just the bracket, so a size above 1 means a separator is
      // due: items a and b give ["a", "b"]. An empty first item still adds its two quotes, so the
      // comma after it is not lost.
      for (const std::string& item : value->AsMultiString()) text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
      return text + "]";
    }
    default: return "hex(" + std::to_string(value->type) + "):" + value->ToText();
  }
}

namespace {

// NUL is valid UTF-8, so it needs its own test to mark content as binary.
bool isText(const std::string& bytes) { return bytes.find('\0') == std::string::npos && IsValidUtf8(bytes); }

std::string sizeText(const TFileState& state) { return std::to_string(state.size) + " bytes"; }

void formatFile(const TFileChange& change, std::string& out) {
  using Kind = TFileState::Kind;
  const TFileState& before = change.before;
  const TFileState& after = change.after;
  // A folder that gives way to a file yields two entries: "folder PATH (deleted)" here, then the
  // new file's own below. Without a file on either side the folder line is all there is.
  if (before.kind == Kind::kFolder || after.kind == Kind::kFolder) {
    if (before.kind == Kind::kFolder && after.kind == Kind::kFolder) return;
    out += "folder " + change.path + (after.kind == Kind::kFolder ? " (new)\n" : " (deleted)\n");
    if (before.kind != Kind::kFile && after.kind != Kind::kFile) return;
  }
  if (change.writtenByProgram) {
    out += change.path + " (written by a program" + (after.kind == Kind::kFile ? ", " + sizeText(after) : "") + ")\n";
    return;
  }
  const bool textual = (!before.bytes || isText(*before.bytes)) && (!after.bytes || isText(*after.bytes));
  // Missing bytes pass the text test above, so this makes sure that a side which is a file has
  // kept its bytes; otherwise the sizes stand in for a diff.
  const bool known = (before.kind != Kind::kFile || before.bytes) && (after.kind != Kind::kFile || after.bytes);
  if (textual && known) {
    const std::string empty;
    out += UnifiedDiff(before.bytes ? *before.bytes : empty, after.bytes ? *after.bytes : empty,
                       before.kind == Kind::kFile ? change.path : "/dev/null",
                       after.kind == Kind::kFile ? change.path : "/dev/null");
    if (before.kind == Kind::kFile && after.kind == Kind::kFile) return;
    // Creating or deleting an empty file compares empty text with empty text, which has no lines
    // to show, so it goes on to a line such as "PATH (new, 0 bytes)".
    if (before.bytes ? !before.bytes->empty() : after.bytes && !after.bytes->empty()) return;
  }
  if (after.kind != Kind::kFile) out += change.path + " (deleted)\n";
  else if (before.kind != Kind::kFile) out += change.path + " (new, " + sizeText(after) + ")\n";
  else out += change.path + " (" + sizeText(before) + " -> " + sizeText(after) + ")\n";
}

}  // namespace

std::vector<std::string> DescribeChanges(const TChangeSet& changes) {
  using Kind = TFileState::Kind;
  std::vector<std::string> lines;
  const auto keyName = [](TRootKey root, const std::string& key) { return RootKeyName(root) + "\\" + key; };
  for (const TKeyChange& k : changes.keys)
    lines.push_back(keyName(k.root, k.key) + (k.existsAfter ? " (new key)" : " (deleted key)"));
  for (const TValueChange& v : changes.values)
    lines.push_back(keyName(v.root, v.key) + ": " + (v.name.empty() ? "(Default)" : v.name) + ": " + FormatRegValue(v.before) +
                    " -> " + FormatRegValue(v.after));
  for (const TFileChange& f : changes.files) {
    const bool folder = f.before.kind == Kind::kFolder || f.after.kind == Kind::kFolder;
    // The after side is tested first. Whatever exists on both sides is "(changed)", including a
    // file that became a folder.
    const char* what = f.after.kind == Kind::kAbsent ? " (deleted)" : f.before.kind == Kind::kAbsent ? " (new)" : " (changed)";
    lines.push_back((folder ? "folder " : "") + f.path + what + (f.writtenByProgram ? ", by a program" : ""));
  }
  return lines;
}

std::string FormatChanges(const TChangeSet& changes) {
  std::string out;
  // Keys in the order first met, each with its mark and its values.
  struct Section {
    std::string heading;
    std::string lines;
  };
  std::vector<Section> sections;
  std::map<std::string, std::size_t> position;
  // The returned reference holds only until a new section makes the vector grow, so it is used
  // within a single statement. The heading keeps the spelling met first.
  const auto section = [&](TRootKey root, const std::string& key) -> Section& {
    const auto [it, added] = position.emplace(rootAndKey(root, key), sections.size());
    if (added) sections.push_back({RootKeyName(root) + "\\" + key, {}});
    return sections[it->second];
  };
  // Keys go before values, so a new or deleted key already has its marked heading when its values
  // arrive; a key with value changes alone gets a plain heading.
  for (const TKeyChange& change : changes.keys)
    section(change.root, change.key).heading += change.existsAfter ? " (new key)" : " (deleted key)";
  for (const TValueChange& change : changes.values)
    section(change.root, change.key).lines += "  " + (change.name.empty() ? std::string("(Default)") : change.name) +
                                              ": " + FormatRegValue(change.before) + " -> " +
                                              FormatRegValue(change.after) + "\n";
  for (const Section& s : sections) out += s.heading + "\n" + s.lines;
  for (const TFileChange& change : changes.files) formatFile(change, out);
  return out;
}

}  // namespace qel
