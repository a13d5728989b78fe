// TStringHashMap: a map from a string key to an untyped pointer, with traits that decide
// whether keys differ by letter case, and a bucket count to start with (the map doubles its
// buckets as it fills, so lookups stay constant time however many keys it holds).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TStringHashMapTraits {
 public:
  virtual ~TStringHashMapTraits() = default;
  virtual std::size_t Hash(std::string_view key) const = 0;
  virtual bool Equal(std::string_view a, std::string_view b) const = 0;
};

// Keys compare exactly.
const TStringHashMapTraits& CaseSensitiveTraits();
// Keys compare without regard to case (Unicode simple case folding).
const TStringHashMapTraits& CaseInsensitiveTraits();

class TStringHashMap {
 public:
  // Receives the user data, a key and its pointer; returns true to go on.
  using TIterateFunc = bool (*)(void* userData, const std::string& key, void* data);

  TStringHashMap(const TStringHashMapTraits& traits, std::size_t bucketCount);

  // Stores `data` under `key`, replacing the pointer of a key already present.
  void Add(std::string_view key, void* data);
  bool Find(std::string_view key, void*& data) const;
  bool Has(std::string_view key) const;
  // The removed pointer, or nullptr when the key was absent.
  void* Remove(std::string_view key);
  void Clear();
  std::size_t GetCount() const { return count_; }
  // Visits every entry in bucket order; the callback must not change the map.
  void Iterate(void* userData, TIterateFunc callback) const;

 private:
  struct Entry {
    std::string key;
    void* data;
    std::size_t hash;
  };
  std::vector<Entry>& bucketFor(std::size_t hash) { return buckets_[hash % buckets_.size()]; }
  const std::vector<Entry>& bucketFor(std::size_t hash) const { return buckets_[hash % buckets_.size()]; }
  void grow();

  const TStringHashMapTraits& traits_;
  std::vector<std::vector<Entry>> buckets_;
  std::size_t count_ = 0;
};

// An iterate callback that destroys each stored object; the pointers must have been
// TObject pointers (see qel/core/object.h).
bool Iterate_FreeObjects(void* userData, const std::string& key, void* data);

}  // namespace qel
