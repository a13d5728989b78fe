#include "qel/platform/overlay_registry.h"

#include <algorithm>

#include "qel/core/text.h"
#include "qel/platform/registry_tree.h"

namespace qel {

namespace {

std::string joinKey(std::string_view parent, std::string_view child) {
  return parent.empty() ? std::string(child) : std::string(parent) + "\\" + std::string(child);
}

std::string_view parentOf(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

std::string_view lastPart(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

template <typename Items, typename Name>
auto findNamed(Items& items, std::string_view name, Name nameOf) {
  return std::find_if(items.begin(), items.end(), [&](const auto& item) { return AnsiSameText(nameOf(item), name); });
}

}  // namespace

std::string OverlayRegistry::mapKey(TRootKey root, std::string_view normalizedPath) {
  return std::to_string(static_cast<std::uint32_t>(root)) + "|" + FoldCase(normalizedPath);
}

OverlayRegistry::KeyState* OverlayRegistry::find(TRootKey root, std::string_view normalizedPath) {
  const auto it = keys_.find(mapKey(root, normalizedPath));
  return it == keys_.end() ? nullptr : &it->second;
}

OverlayRegistry::KeyState& OverlayRegistry::ensure(TRootKey root, const std::string& normalizedPath) {
  if (KeyPathDepth(normalizedPath) > kMaxKeyDepth) throw EQelRegistryError("registry key too deep: " + normalizedPath);
  KeyState* state = nullptr;
  std::size_t end = 0;
  do {
    end = normalizedPath.find('\\', end + 1);
    const std::string prefix = normalizedPath.substr(0, end);
    KeyState& entry = keys_.try_emplace(mapKey(root, prefix), KeyState{root, prefix}).first->second;
    // A key made again after its deletion takes the name it is made with.
    if (!entry.exists) entry.path = prefix;
    entry.exists = true;
    state = &entry;
  } while (end != std::string::npos);
  return *state;
}

bool OverlayRegistry::innerHidden(TRootKey root, std::string_view normalizedPath) {
  for (std::string_view path = normalizedPath; !path.empty(); path = parentOf(path))
    if (const KeyState* state = find(root, path); state && state->hidesInner) return true;
  return false;
}

bool OverlayRegistry::KeyExists(TRootKey root, std::string_view key) {
  const std::string path = NormalizeKeyPath(key);
  if (path.empty()) return ForwardingRegistry::KeyExists(root, path);
  if (const KeyState* state = find(root, path)) return state->exists;
  return !innerHidden(root, path) && ForwardingRegistry::KeyExists(root, path);
}

std::vector<std::string> OverlayRegistry::GetKeyNames(TRootKey root, std::string_view key) {
  const std::string path = NormalizeKeyPath(key);
  if (!KeyExists(root, path)) return {};
  std::vector<std::string> names;
  if (path.empty() || !innerHidden(root, path)) names = ForwardingRegistry::GetKeyNames(root, path);
  // The keys just below this one that the layer knows: the range of their common prefix.
  const std::string prefix = path.empty() ? mapKey(root, "") : mapKey(root, path) + "\\";
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    if (it->first.find('\\', prefix.size()) != std::string::npos) continue;
    const std::string_view name = lastPart(it->second.path);
    const auto known = findNamed(names, name, [](const std::string& n) -> const std::string& { return n; });
    if (!it->second.exists) {
      if (known != names.end()) names.erase(known);
    } else if (known == names.end()) {
      names.emplace_back(name);
    } else if (it->second.hidesInner) {
      *known = name;
    }
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
  return names;
}

std::vector<std::string> OverlayRegistry::GetValueNames(TRootKey root, std::string_view key) {
  const std::string path = NormalizeKeyPath(key);
  if (!KeyExists(root, path)) return {};
  std::vector<std::string> names;
  if (!innerHidden(root, path)) names = ForwardingRegistry::GetValueNames(root, path);
  if (const KeyState* state = find(root, path)) {
    for (const auto& [name, value] : state->values) {
      const auto known = findNamed(names, name, [](const std::string& n) -> const std::string& { return n; });
      if (value && known == names.end()) names.push_back(name);
      else if (!value && known != names.end()) names.erase(known);
    }
  }
  return names;
}

std::optional<TRegValue> OverlayRegistry::ReadValue(TRootKey root, std::string_view key, std::string_view name) {
  const std::string path = NormalizeKeyPath(key);
  if (const KeyState* state = find(root, path)) {
    if (!state->exists) return std::nullopt;
    const auto value = findNamed(state->values, name, [](const auto& v) -> const std::string& { return v.first; });
    if (value != state->values.end()) return value->second;
  }
  if (innerHidden(root, path)) return std::nullopt;
  return ForwardingRegistry::ReadValue(root, path, name);
}

void OverlayRegistry::WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) {
  KeyState& state = ensure(root, NormalizeKeyPath(key));
  const auto known = findNamed(state.values, name, [](const auto& v) -> const std::string& { return v.first; });
  if (known != state.values.end()) known->second = value;
  else state.values.emplace_back(std::string(name), value);
}

bool OverlayRegistry::DeleteValue(TRootKey root, std::string_view key, std::string_view name) {
  const std::string path = NormalizeKeyPath(key);
  if (!ReadValue(root, path, name)) return false;
  KeyState& state = ensure(root, path);
  const auto known = findNamed(state.values, name, [](const auto& v) -> const std::string& { return v.first; });
  if (known != state.values.end()) known->second.reset();
  else state.values.emplace_back(std::string(name), std::nullopt);
  return true;
}

void OverlayRegistry::CreateKey(TRootKey root, std::string_view key) {
  const std::string path = NormalizeKeyPath(key);
  if (!path.empty()) ensure(root, path);
}

bool OverlayRegistry::DeleteKeyTree(TRootKey root, std::string_view key) {
  const std::string path = NormalizeKeyPath(key);
  if (path.empty() || !KeyExists(root, path)) return false;
  const std::string self = mapKey(root, path);
  const std::string below = self + "\\";
  keys_.erase(keys_.lower_bound(below), std::find_if(keys_.lower_bound(below), keys_.end(), [&](const auto& entry) {
                return entry.first.compare(0, below.size(), below) != 0;
              }));
  KeyState& state = keys_.insert_or_assign(self, KeyState{root, path}).first->second;
  state.exists = false;
  state.hidesInner = true;
  return true;
}

// ---- the changes ----

void OverlayRegistry::diffKey(const KeyState& state, TChangeSet& changes) {
  Registry& inner = GetInner();
  const bool existedBefore = inner.KeyExists(state.root, state.path);
  if (existedBefore != state.exists) changes.keys.push_back({state.root, state.path, existedBefore, state.exists});
  // Every value of the inner key when it no longer shows through, else the ones written here.
  std::vector<std::string> names;
  if (existedBefore && innerHidden(state.root, state.path)) names = inner.GetValueNames(state.root, state.path);
  for (const auto& value : state.values)
    if (findNamed(names, value.first, [](const std::string& n) -> const std::string& { return n; }) == names.end())
      names.push_back(value.first);
  for (const std::string& name : names) {
    std::optional<TRegValue> before = inner.ReadValue(state.root, state.path, name);
    std::optional<TRegValue> after = ReadValue(state.root, state.path, name);
    if (before != after) changes.values.push_back({state.root, state.path, name, std::move(before), std::move(after)});
  }
}

// The inner keys below a deleted one that the layer has no entry for: gone with all
// their values.
void OverlayRegistry::diffHiddenTree(TRootKey root, const std::string& path, TChangeSet& changes, int depth) {
  if (depth > kMaxKeyDepth) return;
  Registry& inner = GetInner();
  for (const std::string& child : inner.GetKeyNames(root, path)) {
    const std::string childPath = joinKey(path, child);
    if (!find(root, childPath)) {
      changes.keys.push_back({root, childPath, true, false});
      for (const std::string& name : inner.GetValueNames(root, childPath))
        changes.values.push_back({root, childPath, name, inner.ReadValue(root, childPath, name), std::nullopt});
    }
    diffHiddenTree(root, childPath, changes, depth + 1);
  }
}

TChangeSet OverlayRegistry::GetChanges() {
  TChangeSet changes;
  // Parents come before their children in the map, so keys are listed from the top down.
  for (const auto& [mapped, state] : keys_) {
    diffKey(state, changes);
    const bool topmostDeleted = state.hidesInner && !innerHidden(state.root, parentOf(state.path));
    if (topmostDeleted && GetInner().KeyExists(state.root, state.path))
      diffHiddenTree(state.root, state.path, changes, KeyPathDepth(state.path));
  }
  return changes;
}

void OverlayRegistry::Apply() {
  Registry& inner = GetInner();
  // A deleted key comes before the keys written again below it.
  for (const auto& [mapped, state] : keys_) {
    if (state.hidesInner) inner.DeleteKeyTree(state.root, state.path);
    if (!state.exists) continue;
    if (!inner.KeyExists(state.root, state.path)) inner.CreateKey(state.root, state.path);
    for (const auto& [name, value] : state.values) {
      const std::optional<TRegValue> current = inner.ReadValue(state.root, state.path, name);
      if (value && current != value) inner.WriteValue(state.root, state.path, name, *value);
      if (!value && current) inner.DeleteValue(state.root, state.path, name);
    }
  }
  keys_.clear();
  inner.Flush();
}

}  // namespace qel
