// The key index of a Wine hive file: one pass over its text finds the key headers (the
// lines that start with "[" and continue no value) and builds the tree of the keys they
// name, each with the byte ranges of its blocks in the file. Values stay text until the
// registry decodes the blocks of a key asked for, so opening a large hive costs little
// more than reading its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class WineHiveIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::uint32_t kRoot = 0;

  struct Key {
    std::string_view name;  // unescaped UTF-8, in the file's text or the index's own storage
    std::uint32_t parent = kNone;
    std::uint32_t hash = 0;  // of the parent and the folded name
    std::uint32_t firstChild = kNone;
    std::uint32_t lastChild = kNone;
    std::uint32_t nextSibling = kNone;
    std::uint32_t firstBlock = kNone;  // the key's blocks, in file order
    std::uint32_t lastBlock = kNone;
    bool deleted = false;
    bool created = false;  // added through the registry, not read from the file
  };
  // A key header with the lines up to the next header.
  struct Block {
    std::size_t start;
    std::uint32_t key;
    std::uint32_t nextOfKey = kNone;
  };

  // Scans `text`, which must outlive the index. A malformed key header raises
  // EQelRegistryError naming `fileName` and the line.
  WineHiveIndex(std::string_view text, const std::string& fileName);

  std::string_view GetText() const { return text_; }
  // Where the first key header starts (the end of the file without one).
  std::size_t PreambleEnd() const { return preambleEnd_; }
  const std::vector<Block>& GetBlocks() const { return blocks_; }
  std::size_t BlockEnd(std::uint32_t block) const;
  std::size_t KeyCount() const { return keys_.size(); }
  // Whether the text ends inside a value that a trailing backslash continues: whatever
  // follows it would continue that value.
  bool EndsInValue() const { return endsInValue_; }
  const Key& GetKey(std::uint32_t key) const { return keys_[key]; }

  // The key of a path, kNone when absent; "" is the root.
  std::uint32_t Find(std::string_view path) const;
  // Finds the key, adding it and its missing parents; `added` tells whether any was.
  // A path deeper than kMaxKeyDepth raises EQelRegistryError.
  std::uint32_t FindOrAdd(std::string_view path, bool& added);
  // The live subkeys in the order they were first named.
  std::vector<std::uint32_t> Children(std::uint32_t key) const;
  bool HasChildren(std::uint32_t key) const;
  // Marks the key and everything below it deleted.
  void Remove(std::uint32_t key);
  std::string PathOf(std::uint32_t key) const;
  // The 1-based line of a byte of the text.
  int LineOf(std::size_t offset) const;

 private:
  std::uint32_t findChild(std::uint32_t parent, std::string_view name, std::uint32_t hash) const;
  std::uint32_t child(std::uint32_t parent, std::string_view name);
  std::uint32_t addChild(std::uint32_t parent, std::string_view name, std::uint32_t hash);
  void insertSlot(std::uint32_t key);
  void growSlots();

  std::size_t nextBracketLine(std::size_t from) const;
  std::size_t nextHeader(std::size_t header) const;
  std::size_t walkLines(std::size_t from, std::size_t target) const;
  bool endsInValue() const;
  void addBlock(std::size_t header);
  std::uint32_t resolveFastPath(std::string_view path, std::size_t header);
  std::uint32_t resolveEscapedPath(std::string_view path, std::size_t header);
  [[noreturn]] void fail(std::size_t offset, std::string_view message) const;

  std::string_view text_;
  std::string fileName_;
  std::size_t preambleEnd_ = 0;
  bool endsInValue_ = false;
  std::vector<Key> keys_;
  std::vector<Block> blocks_;
  std::vector<std::uint32_t> slots_;  // open addressing by Key::hash: key + 1, 0 when free
  std::deque<std::string> ownedNames_;  // names that are not in the text as they are
  // The previous plain header and the keys of its parts, with where each part ends in
  // it: Wine writes keys in tree order, so most headers share all but their last part.
  std::string_view previousHeader_;
  std::vector<std::pair<std::size_t, std::uint32_t>> previousParts_;
};

// Where a value that starts at `pos` ends: a line whose text ends with a backslash
// continues on the next one (blank lines in between included).
std::size_t WineValueEnd(std::string_view text, std::size_t pos);
// The end of the line at `pos`, past its line feed.
std::size_t WineLineEnd(std::string_view text, std::size_t pos);
// The line without its line break characters.
std::string_view WineTrimLineBreak(std::string_view line);

}  // namespace qel
