// An in-memory registry hive: a tree of keys with typed values, names compared without
// regard to case. It is the store of the memory backend and the model that the .reg file
// and Wine registry backends read into and write from; for the Wine files every key and
// value also keeps the text it was read from, so that what was not changed is written
// back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qel/platform/registry.h"

namespace qel {

// Windows keeps keys at most 512 levels deep. Deeper paths are refused, which also keeps
// every walk over a tree, and its destruction, to that depth.
inline constexpr int kMaxKeyDepth = 512;
// The number of non-empty parts of a backslash-separated key path.
int KeyPathDepth(std::string_view path);

struct RegistryValueNode {
  std::string name;
  TRegValue value;
  std::string source;  // the text the value was read from; empty once changed or when new
};

class RegistryKeyNode {
 public:
  RegistryKeyNode(std::string name, RegistryKeyNode* parent, std::uint64_t sequence)
      : name_(std::move(name)), parent_(parent), sequence_(sequence) {}

  const std::string& GetName() const { return name_; }
  RegistryKeyNode* GetParent() const { return parent_; }
  // The full path from the hive's root, joined with backslashes.
  std::string GetPath() const;

  RegistryKeyNode* FindChild(std::string_view name) const;
  RegistryKeyNode& AddChild(std::string name, std::uint64_t sequence);
  bool RemoveChild(std::string_view name);
  // Children sorted without regard to case, as the registry lists them.
  std::vector<RegistryKeyNode*> SortedChildren() const;
  const std::vector<std::unique_ptr<RegistryKeyNode>>& GetChildren() const { return children_; }

  RegistryValueNode* FindValue(std::string_view name);
  const std::vector<RegistryValueNode>& GetValues() const { return values_; }
  void SetValue(std::string_view name, const TRegValue& value);
  // Appends a value read from a file with its source text (a repeated name replaces it).
  void LoadValue(std::string name, TRegValue value, std::string source);
  bool DeleteValue(std::string_view name);

  // The order in which keys were read or created, for writing files in their own order.
  std::uint64_t GetSequence() const { return sequence_; }
  void SetSequence(std::uint64_t sequence) { sequence_ = sequence; }
  // For file-backed hives: the key's own lines as read (header and metadata), and whether
  // anything of the key changed since.
  std::string& Source() { return source_; }
  const std::string& Source() const { return source_; }
  // The lines after the values (the blank line that ends a key's block).
  std::string& Trailer() { return trailer_; }
  const std::string& Trailer() const { return trailer_; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

 private:
  std::string name_;
  RegistryKeyNode* parent_;
  std::uint64_t sequence_;
  std::vector<std::unique_ptr<RegistryKeyNode>> children_;
  std::unordered_map<std::string, RegistryKeyNode*> childIndex_;  // by folded name
  std::vector<RegistryValueNode> values_;
  std::string source_;
  std::string trailer_;
  bool modified_ = true;
};

class RegistryTree {
 public:
  RegistryTree() : root_("", nullptr, 0) {}

  RegistryKeyNode& Root() { return root_; }
  RegistryKeyNode* Find(std::string_view path);
  // Finds the key, creating it and its missing parents (marked modified). A path deeper
  // than kMaxKeyDepth raises EQelRegistryError.
  RegistryKeyNode& FindOrCreate(std::string_view path);
  bool Remove(std::string_view path);
  std::uint64_t NextSequence() { return ++sequence_; }

 private:
  RegistryKeyNode root_;
  std::uint64_t sequence_ = 0;
};

// A registry held in memory: one tree per root key. Tests build fixtures in it, and the
// .reg file backend keeps its content here.
class MemoryRegistry : public Registry {
 public:
  bool KeyExists(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override;
  std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override;
  void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override;
  bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override;
  void CreateKey(TRootKey root, std::string_view key) override;
  bool DeleteKeyTree(TRootKey root, std::string_view key) override;

  RegistryTree& Tree(TRootKey root);
  // The root keys that hold any key, in the order of their values.
  std::vector<TRootKey> Roots() const;

 protected:
  // Called before every change, so a derived store can refuse it or note it.
  virtual void BeforeChange(TRootKey root) { (void)root; }

 private:
  RegistryKeyNode* find(TRootKey root, std::string_view key);
  std::vector<std::pair<TRootKey, std::unique_ptr<RegistryTree>>> trees_;
};

}  // namespace qel
