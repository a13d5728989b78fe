/*
 * Keeps registry keys in memory as one tree of nodes for each root key and implements the registry
 * interface over them. A call picks the tree of its root, walks the key path part by part from the
 * top node, and works on the node it reaches. A node owns its children through children_, while
 * childIndex_ holds plain pointers to them under case-folded names, so the two must change
 * together. The methods of MemoryRegistry that alter keys or values call BeforeChange first.
 */
#include "qel/platform/registry_tree.h"

#include <algorithm>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

// Walks the backslash-separated parts of a key path, skipping empty ones.
template <typename Action>
bool forEachPart(std::string_view path, Action action) {
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without the clamp to the path's size, a last part with no backslash after it would give
    // npos, and end + 1 would wrap to 0 and restart the walk. For "\a\\b" the parts are "a" and
    // "b", and the walk ends with start at 6, past the size of 5.
    const std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start && !action(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

int KeyPathDepth(std::string_view path) {
  int depth = 0;
  // The comma expression counts the part, then yields true to keep the walk going.
  forEachPart(path, [&](std::string_view) { return ++depth, true; });
  return depth;
}

std::string RegistryKeyNode::GetPath() const {
  // The top node has no parent and adds nothing to the path, so its children's paths start with
  // their own name and no backslash.
  if (!parent_) return std::string();
  const std::string parentPath = parent_->GetPath();
  return parentPath.empty() ? name_ : parentPath + "\\" + name_;
}

RegistryKeyNode* RegistryKeyNode::FindChild(std::string_view name) const {
  const auto it = childIndex_.find(FoldCase(name));
  return it == childIndex_.end() ? nullptr : it->second;
}

RegistryKeyNode& RegistryKeyNode::AddChild(std::string name, std::uint64_t sequence) {
  // A name that differs only in case finds the existing child, which keeps its first spelling and
  // its sequence.
  if (RegistryKeyNode* existing = FindChild(name)) return *existing;
  // Folded before the name is moved into the new node.
  std::string folded = FoldCase(name);
  children_.push_back(std::make_unique<RegistryKeyNode>(std::move(name), this, sequence));
  // The plain pointer stays valid when children_ grows, because the vector moves the owning
  // pointers and not the nodes.
  childIndex_.emplace(std::move(folded), children_.back().get());
  return *children_.back();
}

bool RegistryKeyNode::RemoveChild(std::string_view name) {
  const auto it = childIndex_.find(FoldCase(name));
  if (it == childIndex_.end()) return false;
  RegistryKeyNode* child = it->second;
  childIndex_.erase(it);
  // Frees the node with the subtree it owns. The name must not be read after this: Remove passes
  // the node's own name.
  std::erase_if(children_, [child](const auto& node) { return node.get() == child; });
  return true;
}

// Sorts a list of pointers, so children_ itself keeps the order in which the children were added.
std::vector<RegistryKeyNode*> RegistryKeyNode::SortedChildren() const {
  std::vector<RegistryKeyNode*> sorted;
  sorted.reserve(children_.size());
  for (const auto& child : children_) sorted.push_back(child.get());
  std::sort(sorted.begin(), sorted.end(),
            [](const RegistryKeyNode* a, const RegistryKeyNode* b) { return AnsiCompareText(a->name_, b->name_) < 0; });
  return sorted;
}

RegistryValueNode* RegistryKeyNode::FindValue(std::string_view name) {
  for (RegistryValueNode& value : values_)
    if (AnsiSameText(value.name, name)) return &value;
  return nullptr;
}

void RegistryKeyNode::SetValue(std::string_view name, const TRegValue& value) {
  modified_ = true;
  if (RegistryValueNode* existing = FindValue(name)) {
    existing->value = value;
    // An overwritten value keeps its position and the spelling of its name, but the source loaded
    // with the old data no longer fits it.
    existing->source.clear();
    return;
  }
  values_.push_back(RegistryValueNode{std::string(name), value, {}});
}

// Unlike SetValue, this keeps the source and leaves modified_ alone. A repeated name replaces the
// earlier entry in its old position, spelling included.
void RegistryKeyNode::LoadValue(std::string name, TRegValue value, std::string source) {
  if (RegistryValueNode* existing = FindValue(name)) {
    *existing = RegistryValueNode{std::move(name), std::move(value), std::move(source)};
    return;
  }
  values_.push_back(RegistryValueNode{std::move(name), std::move(value), std::move(source)});
}

bool RegistryKeyNode::DeleteValue(std::string_view name) {
  const auto before = values_.size();
  std::erase_if(values_, [&](const RegistryValueNode& value) { return AnsiSameText(value.name, name); });
  if (values_.size() == before) return false;
  modified_ = true;
  return true;
}

// An empty path, or one of backslashes alone, has no parts and gives the top node.
RegistryKeyNode* RegistryTree::Find(std::string_view path) {
  RegistryKeyNode* node = &root_;
  forEachPart(path, [&](std::string_view part) {
    node = node->FindChild(part);
    return node != nullptr;
  });
  return node;
}

RegistryKeyNode& RegistryTree::FindOrCreate(std::string_view path) {
  // Checked before the walk, so a path that is too deep leaves no half-made chain of keys. The
  // limit also bounds the recursion of GetPath for keys made here.
  if (KeyPathDepth(path) > kMaxKeyDepth) throw EQelRegistryError(Format(RsERegKeyTooDeep, {kMaxKeyDepth}));
  RegistryKeyNode* node = &root_;
  forEachPart(path, [&](std::string_view part) {
    RegistryKeyNode* child = node->FindChild(part);
    node = child ? child : &node->AddChild(std::string(part), NextSequence());
    return true;
  });
  return *node;
}

bool RegistryTree::Remove(std::string_view path) {
  RegistryKeyNode* node = Find(path);
  // The top node has no parent to remove it from, so it can't be deleted.
  if (!node || node == &root_) return false;
  return node->GetParent()->RemoveChild(node->GetName());
}

// ---- MemoryRegistry ----

RegistryTree& MemoryRegistry::Tree(TRootKey root) {
  for (auto& [key, tree] : trees_)
    if (key == root) return *tree;
  // Trees are made on first use, even by a lookup; Roots therefore leaves out those without keys
  // or values.
  trees_.emplace_back(root, std::make_unique<RegistryTree>());
  return *trees_.back().second;
}

std::vector<TRootKey> MemoryRegistry::Roots() const {
  std::vector<TRootKey> roots;
  for (const auto& [key, tree] : trees_)
    if (!tree->Root().GetChildren().empty() || !tree->Root().GetValues().empty()) roots.push_back(key);
  std::sort(roots.begin(), roots.end());
  return roots;
}

RegistryKeyNode* MemoryRegistry::find(TRootKey root, std::string_view key) { return Tree(root).Find(key); }

bool MemoryRegistry::KeyExists(TRootKey root, std::string_view key) { return find(root, key) != nullptr; }

std::vector<std::string> MemoryRegistry::GetKeyNames(TRootKey root, std::string_view key) {
  std::vector<std::string> names;
  if (RegistryKeyNode* node = find(root, key))
    for (const RegistryKeyNode* child : node->SortedChildren()) names.push_back(child->GetName());
  return names;
}

std::vector<std::string> MemoryRegistry::GetValueNames(TRootKey root, std::string_view key) {
  std::vector<std::string> names;
  if (RegistryKeyNode* node = find(root, key))
    for (const RegistryValueNode& value : node->GetValues()) names.push_back(value.name);
  return names;
}

std::optional<TRegValue> MemoryRegistry::ReadValue(TRootKey root, std::string_view key, std::string_view name) {
  RegistryKeyNode* node = find(root, key);
  RegistryValueNode* value = node ? node->FindValue(name) : nullptr;
  if (!value) return std::nullopt;
  return value->value;
}

void MemoryRegistry::WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) {
  BeforeChange(root);
  Tree(root).FindOrCreate(key).SetValue(name, value);
}

bool MemoryRegistry::DeleteValue(TRootKey root, std::string_view key, std::string_view name) {
  RegistryKeyNode* node = find(root, key);
  // Checked first, so that a miss doesn't trigger BeforeChange. The node found here is used after
  // that call, which must therefore leave it in place.
  if (!node || !node->FindValue(name)) return false;
  BeforeChange(root);
  return node->DeleteValue(name);
}

void MemoryRegistry::CreateKey(TRootKey root, std::string_view key) {
  // Creating a key that exists is no change and skips BeforeChange.
  if (find(root, key)) return;
  BeforeChange(root);
  Tree(root).FindOrCreate(key);
}

bool MemoryRegistry::DeleteKeyTree(TRootKey root, std::string_view key) {
  if (!find(root, key)) return false;
  BeforeChange(root);
  return Tree(root).Remove(key);
}

}  // namespace qel
