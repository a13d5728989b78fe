// A registry layer that holds every write back: reads see the layer's changes over the
// inner registry, which stays untouched until Apply. A dry run throws the layer away and
// shows its changes; a real run records them in the change journal and then applies them,
// so that what is shown, what is recorded and what is written are one and the same.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qel/platform/change_set.h"
#include "qel/platform/forwarding.h"

namespace qel {

class OverlayRegistry final : public ForwardingRegistry {
 public:
  explicit OverlayRegistry(Registry& inner) : ForwardingRegistry(inner) {}

  bool KeyExists(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override;
  std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override;
  void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override;
  bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override;
  void CreateKey(TRootKey root, std::string_view key) override;
  bool DeleteKeyTree(TRootKey root, std::string_view key) override;
  // Held back like every write: Apply flushes.
  void Flush() override {}

  // What the held-back writes change in the inner registry (only real differences).
  TChangeSet GetChanges();
  // Writes the changes into the inner registry, flushes it, and starts empty again.
  void Apply();
  bool HasChanges() const { return !keys_.empty(); }

 private:
  struct KeyState {
    KeyState(TRootKey r, std::string p) : root(r), path(std::move(p)) {}
    TRootKey root;
    std::string path;             // as first written
    bool exists = true;
    bool hidesInner = false;      // deleted here: nothing of the inner key shows through
    std::vector<std::pair<std::string, std::optional<TRegValue>>> values;  // nothing: deleted
  };
  using KeyMap = std::map<std::string, KeyState>;  // by root and folded path

  static std::string mapKey(TRootKey root, std::string_view normalizedPath);
  KeyState* find(TRootKey root, std::string_view normalizedPath);
  KeyState& ensure(TRootKey root, const std::string& normalizedPath);
  // Whether the key or one above it was deleted here.
  bool innerHidden(TRootKey root, std::string_view normalizedPath);
  void diffKey(const KeyState& state, TChangeSet& changes);
  void diffHiddenTree(TRootKey root, const std::string& path, TChangeSet& changes, int depth);

  KeyMap keys_;
};

}  // namespace qel
