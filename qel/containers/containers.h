// The container classes behind the interfaces of interfaces.h: a string array list, string
// hash maps to objects and to interfaces, and an object stack.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qel/containers/interfaces.h"
#include "qel/core/errors.h"
#include "qel/core/text.h"

namespace qel {

class TQelUnicodeStrArrayList final : public IQelUnicodeStrList {
 public:
  explicit TQelUnicodeStrArrayList(int capacity = 16);

  void Add(std::string value) override { items_.push_back(std::move(value)); }
  void Insert(int index, std::string value) override;
  void Delete(int index) override;
  void Clear() override { items_.clear(); }
  int Size() const override { return static_cast<int>(items_.size()); }
  bool IsEmpty() const override { return items_.empty(); }
  const std::string& GetString(int index) const override;
  void SetString(int index, std::string value) override;
  int IndexOf(const std::string& value) const override;
  bool Contains(const std::string& value) const override { return IndexOf(value) >= 0; }
  std::shared_ptr<IQelUnicodeStrList> SubList(int first, int count) const override;
  std::unique_ptr<IQelUnicodeStrIterator> First() const override;
  std::shared_ptr<IQelInterface> IntfClone() const override;

 private:
  void checkIndex(int index) const;
  std::vector<std::string> items_;
};

namespace detail {

// The iterator over a snapshot of strings, shared by lists and maps.
class StringSnapshotIterator final : public IQelUnicodeStrIterator {
 public:
  explicit StringSnapshotIterator(std::vector<std::string> strings) : strings_(std::move(strings)) {}
  bool HasNext() const override { return next_ < strings_.size(); }
  std::string Next() override;
  std::string GetString() const override { return next_ > 0 ? strings_[next_ - 1] : std::string(); }

 private:
  std::vector<std::string> strings_;
  std::size_t next_ = 0;
};

struct FoldedHash {
  std::size_t operator()(const std::string& key) const;
};
struct FoldedEqual {
  bool operator()(const std::string& a, const std::string& b) const { return AnsiSameText(a, b); }
};

}  // namespace detail

// A hash map from strings to values, keeping the order in which keys were first stored.
// Keys compare exactly unless the map is created case-insensitive.
template <typename V>
class TQelUnicodeStrHashMapOf final : public IQelUnicodeStrMapOf<V> {
 public:
  explicit TQelUnicodeStrHashMapOf(int capacity = 16, bool caseSensitive = true)
      : caseSensitive_(caseSensitive), index_(capacity, IndexHash{caseSensitive}, IndexEqual{caseSensitive}) {
    entries_.reserve(capacity);
  }

  V GetValue(const std::string& key) const override {
    const auto it = index_.find(key);
    return it == index_.end() ? V{} : entries_[it->second].value;
  }
  void PutValue(const std::string& key, V value) override {
    const auto it = index_.find(key);
    if (it != index_.end()) {
      entries_[it->second].value = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.push_back(Entry{key, std::move(value), true});
  }
  V Remove(const std::string& key) override {
    const auto it = index_.find(key);
    if (it == index_.end()) return V{};
    Entry& entry = entries_[it->second];
    V value = std::move(entry.value);
    entry = Entry{};
    index_.erase(it);
    // Removed entries leave a gap that keeps the order; the gaps are closed once they
    // make up half of the entries, so removal stays constant time on average.
    if (++removed_ > entries_.size() / 2) compact();
    return value;
  }
  bool ContainsKey(const std::string& key) const override { return index_.count(key) != 0; }
  int Size() const override { return static_cast<int>(index_.size()); }
  bool IsEmpty() const override { return index_.empty(); }
  void Clear() override {
    entries_.clear();
    index_.clear();
    removed_ = 0;
  }
  std::unique_ptr<IQelUnicodeStrIterator> KeySet() const override {
    std::vector<std::string> keys;
    keys.reserve(index_.size());
    for (const Entry& entry : entries_)
      if (entry.alive) keys.push_back(entry.key);
    return std::make_unique<detail::StringSnapshotIterator>(std::move(keys));
  }
  std::shared_ptr<IQelInterface> IntfClone() const override {
    return std::make_shared<TQelUnicodeStrHashMapOf>(*this);
  }

 private:
  // The hash and equality of the keys, exact or without regard to case; plain functors, so
  // that a lookup makes no indirect call and a copy of the map copies no callables.
  struct IndexHash {
    bool caseSensitive;
    std::size_t operator()(const std::string& key) const {
      return caseSensitive ? std::hash<std::string>()(key) : detail::FoldedHash()(key);
    }
  };
  struct IndexEqual {
    bool caseSensitive;
    bool operator()(const std::string& a, const std::string& b) const {
      return caseSensitive ? a == b : detail::FoldedEqual()(a, b);
    }
  };
  using Index = std::unordered_map<std::string, std::size_t, IndexHash, IndexEqual>;

  struct Entry {
    std::string key;
    V value{};
    bool alive = false;
  };
  void compact() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.alive; });
    for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
    removed_ = 0;
  }

  bool caseSensitive_;
  std::vector<Entry> entries_;
  Index index_;
  std::size_t removed_ = 0;
};

using TQelUnicodeStrHashMap = TQelUnicodeStrHashMapOf<TObject*>;
using TQelUnicodeStrIntfHashMap = TQelUnicodeStrHashMapOf<std::shared_ptr<IQelInterface>>;

class TQelStack final : public IQelStack {
 public:
  explicit TQelStack(int capacity = 16, bool ownsObjects = true);
  ~TQelStack() override;
  TQelStack(const TQelStack&) = delete;
  TQelStack& operator=(const TQelStack&) = delete;

  bool Empty() const override { return items_.empty(); }
  int Size() const override { return static_cast<int>(items_.size()); }
  void Push(TObject* object) override { items_.push_back(object); }
  TObject* Peek() const override { return items_.empty() ? nullptr : items_.back(); }
  TObject* Pop() override;
  std::unique_ptr<TObject> Extract() override;
  // An owning stack clones its objects, which must be TQelCloneableObject (else
  // EInvalidCast); a stack that does not own its objects copies the references.
  std::shared_ptr<IQelInterface> IntfClone() const override;
  bool GetOwnsObjects() const { return ownsObjects_; }

 private:
  std::vector<TObject*> items_;
  bool ownsObjects_;
};

}  // namespace qel
