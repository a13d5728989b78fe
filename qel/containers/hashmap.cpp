/*
 * A chained hash map from strings to untyped pointers, with a traits object that supplies hash and
 * equality. Each entry stores its full hash: lookups compare it before the keys, and growing
 * redistributes entries without hashing again. The map does not own the pointers, so replacing,
 * removing or clearing frees nothing.
 */
#include "qel/containers/hashmap.h"

#include "qel/core/object.h"
#include "qel/core/text.h"

namespace qel {

namespace {

// The 64-bit FNV-1a constants; both hashes below xor first and then multiply.
constexpr std::size_t kFnvOffset = 14695981039346656037ULL;
constexpr std::size_t kFnvPrime = 1099511628211ULL;

class CaseSensitive final : public TStringHashMapTraits {
 public:
  std::size_t Hash(std::string_view key) const override {
    std::size_t hash = kFnvOffset;
    for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    return hash;
  }
  bool Equal(std::string_view a, std::string_view b) const override { return a == b; }
};

class CaseInsensitive final : public TStringHashMapTraits {
 public:
  std::size_t Hash(std::string_view key) const override {
    std::size_t hash = kFnvOffset;
    for (std::size_t pos = 0; pos < key.size();) {
      const auto byte = static_cast<unsigned char>(key[pos]);
      char32_t code;
      if (byte < 0x80) {
        code = static_cast<unsigned char>(AsciiLower(key[pos]));
        ++pos;
      } else {
        const DecodedChar decoded = DecodeUtf8(key, pos);
        code = FoldCase(decoded.code);
        pos += decoded.length;
      }
      // Mixes in whole folded code points, not bytes, so that upper and lower case of a letter
      // outside ASCII hash alike, as Equal requires.
      hash = (hash ^ code) * kFnvPrime;
    }
    return hash;
  }
  bool Equal(std::string_view a, std::string_view b) const override { return AnsiSameText(a, b); }
};

}  // namespace

const TStringHashMapTraits& CaseSensitiveTraits() {
  static const CaseSensitive traits;
  return traits;
}

const TStringHashMapTraits& CaseInsensitiveTraits() {
  static const CaseInsensitive traits;
  return traits;
}

// Keeps a reference to the traits, which must outlive the map. One bucket is the minimum because
// bucketFor takes the remainder by their number.
TStringHashMap::TStringHashMap(const TStringHashMapTraits& traits, std::size_t bucketCount)
    : traits_(traits), buckets_(bucketCount > 0 ? bucketCount : 1) {}

void TStringHashMap::Add(std::string_view key, void* data) {
  const std::size_t hash = traits_.Hash(key);
  for (Entry& entry : bucketFor(hash)) {
    if (entry.hash == hash && traits_.Equal(entry.key, key)) {
      entry.data = data;
      return;
    }
  }
  // Grows before a bucket is chosen, since the choice depends on their number: with 3 buckets, the
  // seventh new key first raises them to 7.
  if (count_ >= 2 * buckets_.size()) grow();
  bucketFor(hash).push_back(Entry{std::string(key), data, hash});
  ++count_;
}

void TStringHashMap::grow() {
  std::vector<std::vector<Entry>> old(buckets_.size() * 2 + 1);
  // From here on bucketFor addresses the new, empty buckets, while old holds the entries.
  old.swap(buckets_);
  for (auto& bucket : old)
    for (Entry& entry : bucket) bucketFor(entry.hash).push_back(std::move(entry));
}

// Leaves data untouched when the key is absent.
bool TStringHashMap::Find(std::string_view key, void*& data) const {
  const std::size_t hash = traits_.Hash(key);
  for (const Entry& entry : bucketFor(hash)) {
    if (entry.hash == hash && traits_.Equal(entry.key, key)) {
      data = entry.data;
      return true;
    }
  }
  return false;
}

bool TStringHashMap::Has(std::string_view key) const {
  void* ignored;
  return Find(key, ignored);
}

void* TStringHashMap::Remove(std::string_view key) {
  const std::size_t hash = traits_.Hash(key);
  auto& bucket = bucketFor(hash);
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (it->hash == hash && traits_.Equal(it->key, key)) {
      void* data = it->data;
      bucket.erase(it);
      --count_;
      return data;
    }
  }
  return nullptr;
}

void TStringHashMap::Clear() {
  for (auto& bucket : buckets_) bucket.clear();
  count_ = 0;
}

void TStringHashMap::Iterate(void* userData, TIterateFunc callback) const {
  for (const auto& bucket : buckets_)
    for (const Entry& entry : bucket)
      if (!callback(userData, entry.key, entry.data)) return;
}

// The map still holds the deleted pointers afterwards, so it must be cleared or dropped before
// anyone uses its values.
bool Iterate_FreeObjects(void*, const std::string&, void* data) {
  delete static_cast<TObject*>(data);
  return true;
}

}  // namespace qel
