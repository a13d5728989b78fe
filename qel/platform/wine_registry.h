// The registry of a Wine prefix: HKEY_LOCAL_MACHINE in "system.reg" and HKEY_CURRENT_USER
// in "user.reg", in Wine's own format. HKEY_LOCAL_MACHINE is seen in its 32-bit view, as
// the IDEs see it: in a 64-bit prefix, keys below "Software" live below
// "Software\Wow6432Node".
//
// Writing keeps every key, value, comment and timestamp that did not change; a changed key
// gets a new timestamp, as Wine gives it. A running wineserver holds the registry and
// writes it back later, which would undo ours: every change is refused then.
#pragma once

#include <string>

#include "qel/platform/registry_tree.h"

namespace qel {

class WineRegistry : public MemoryRegistry {
 public:
  // Reads both files; a missing file is an empty hive. A malformed file raises
  // EQelRegistryError with its name and line.
  explicit WineRegistry(std::string prefixDir);

  bool KeyExists(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override;
  std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override;
  void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override;
  bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override;
  void CreateKey(TRootKey root, std::string_view key) override;
  bool DeleteKeyTree(TRootKey root, std::string_view key) override;
  // Writes the files that changed, each through a temporary file.
  void Flush() override;

  const std::string& GetPrefixDir() const { return prefixDir_; }
  bool Is64Bit() const { return win64_; }
  // The key path as it is stored in the hive file.
  std::string StoredPath(TRootKey root, std::string_view key) const;

  // The same registry with HKEY_LOCAL_MACHINE in its 64-bit view: the prefix's own layout,
  // where Wine keeps the system's settings (shell folders, environment).
  Registry& View64() { return view64_; }

  // Whether a wineserver runs for the prefix (it holds the lock of its server folder).
  static bool ServerRunning(const std::string& prefixDir);

 protected:
  void BeforeChange(TRootKey root) override;

 private:
  struct Hive {
    TRootKey root;
    std::string fileName;
    std::string preamble;  // the lines before the first key
    std::string lineBreak = "\n";
    bool changed = false;
  };
  void load(Hive& hive);
  void save(Hive& hive);

  class NativeView final : public Registry {
   public:
    explicit NativeView(WineRegistry& owner) : owner_(owner) {}
    bool KeyExists(TRootKey root, std::string_view key) override { return owner_.MemoryRegistry::KeyExists(root, key); }
    std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override {
      return owner_.MemoryRegistry::GetKeyNames(root, key);
    }
    std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override {
      return owner_.MemoryRegistry::GetValueNames(root, key);
    }
    std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override {
      return owner_.MemoryRegistry::ReadValue(root, key, name);
    }
    void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override {
      owner_.MemoryRegistry::WriteValue(root, key, name, value);
    }
    bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override {
      return owner_.MemoryRegistry::DeleteValue(root, key, name);
    }
    void CreateKey(TRootKey root, std::string_view key) override { owner_.MemoryRegistry::CreateKey(root, key); }
    bool DeleteKeyTree(TRootKey root, std::string_view key) override {
      return owner_.MemoryRegistry::DeleteKeyTree(root, key);
    }
    void Flush() override { owner_.Flush(); }

   private:
    WineRegistry& owner_;
  };

  std::string prefixDir_;
  bool win64_ = false;
  NativeView view64_{*this};
  Hive machine_;
  Hive user_;
};

// Wine's text escapes, exposed for tests: a quoted string's content to UTF-16LE bytes
// and back.
std::string WineUnescape(std::string_view text, bool& ok);
std::string WineEscape(std::string_view utf16le);

}  // namespace qel
