// The Windows registry through the Win32 API.
#include <windows.h>

#include <algorithm>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/platform/win32/error_text.h"
#include "qel/platform/win32/wide.h"
#include "qel/resources/platform.h"

namespace qel {

namespace {

// The value passes through a signed 32-bit LONG so that widening it to a pointer extends the sign:
// on 64-bit Windows 0x80000002 becomes 0xFFFFFFFF80000002, the form the predefined root handles
// have there.
HKEY rootHandle(TRootKey root) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root))); }

// HKEY_LOCAL_MACHINE is opened in its 32-bit view: the IDEs are 32-bit programs, and on
// 64-bit Windows their installers write below Wow6432Node.
REGSAM viewFlag(TRootKey root) { return root == TRootKey::rkLocalMachine ? KEY_WOW64_32KEY : 0; }

std::string errorText(LONG code) { return Win32ErrorText(static_cast<DWORD>(code)); }

// Owns one open registry handle and closes it on every way out of a method. Copying is deleted
// because two owners would close the same handle twice.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (handle_) RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // The API writes the handle straight into the member without closing an earlier one, so a Key is
  // to be opened once.
  HKEY* Out() { return &handle_; }
  HKEY Get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

class Win32Registry final : public Registry {
 public:
  bool KeyExists(TRootKey root, std::string_view key) override {
    Key handle;
    return open(root, key, KEY_READ, handle) == ERROR_SUCCESS;
  }

  std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override {
    std::vector<std::string> names = enumerate(root, key, [](HKEY handle, DWORD index, wchar_t* name, DWORD* length) {
      return RegEnumKeyExW(handle, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
    // WineHives::GetKeyNames sorts with the same comparison, so callers get subkeys in the same
    // order from either registry.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    return names;
  }

  std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override {
    return enumerate(root, key, [](HKEY handle, DWORD index, wchar_t* name, DWORD* length) {
      return RegEnumValueW(handle, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override {
    Key handle;
    if (open(root, key, KEY_READ, handle) != ERROR_SUCCESS) return std::nullopt;
    const std::wstring wideName = ToWide(name);
    DWORD type = 0, size = 0;
    // A null data pointer asks for the size alone, which sets the first buffer.
    if (RegQueryValueExW(handle.Get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::string data(size, '\0');
    LONG result;
    // The value can grow between two calls. The API then stores the size now needed in size, so
    // the buffer is enlarged and the read repeated until it fits.
    while ((result = RegQueryValueExW(handle.Get(), wideName.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &size)) == ERROR_MORE_DATA)
      data.resize(size);
    if (result != ERROR_SUCCESS) return std::nullopt;
    // The value may also have shrunk since its size was asked for; only the bytes of the last read
    // are kept.
    data.resize(size);
    return TRegValue{type, std::move(data)};
  }

  void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override {
    Key handle;
    // Creating opens a key that exists and adds missing parents, so a value can be written below a
    // path that is not there yet.
    LONG result = create(root, key, handle);
    if (result == ERROR_SUCCESS)
      result = RegSetValueExW(handle.Get(), ToWide(name).c_str(), 0, value.type,
                              reinterpret_cast<const BYTE*>(value.data.data()), static_cast<DWORD>(value.data.size()));
    // Reached by a failure of either step: when the key cannot be created, the write is skipped
    // and result still holds the first error.
    if (result != ERROR_SUCCESS)
      throw EQelRegistryError(
          Format(RsERegWriteFailed, {RootKeyName(root), NormalizeKeyPath(key), name, errorText(result)}));
  }

  bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override {
    Key handle;
    // A missing key, a missing value and a refused access all give false; deleting does not throw.
    if (open(root, key, KEY_SET_VALUE, handle) != ERROR_SUCCESS) return false;
    return RegDeleteValueW(handle.Get(), ToWide(name).c_str()) == ERROR_SUCCESS;
  }

  void CreateKey(TRootKey root, std::string_view key) override {
    Key handle;
    const LONG result = create(root, key, handle);
    if (result != ERROR_SUCCESS)
      throw EQelRegistryError(Format(RsERegKeyFailed, {RootKeyName(root), NormalizeKeyPath(key), errorText(result)}));
  }

  bool DeleteKeyTree(TRootKey root, std::string_view key) override {
    const std::string path = NormalizeKeyPath(key);
    // The last separator splits the path: "Software\A\B" gives the parent "Software\A" and the
    // leaf "B". A path without one has the root key as its parent.
    const std::size_t slash = path.rfind('\\');
    const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    // An empty path names the root key itself, which is not deleted.
    if (leaf.empty()) return false;
    Key handle;
    if (open(root, parent, KEY_ALL_ACCESS, handle) != ERROR_SUCCESS) return false;
    if (RegDeleteTreeW(handle.Get(), ToWide(leaf).c_str()) != ERROR_SUCCESS) return false;
    // What counts is that the key is gone. If the tree deletion already took the leaf,
    // RegDeleteKeyExW finds nothing and fails, and the check with KeyExists still gives true.
    return RegDeleteKeyExW(handle.Get(), ToWide(leaf).c_str(), viewFlag(root), 0) == ERROR_SUCCESS ||
           !KeyExists(root, path);
  }

 private:
  // The names an enumeration function gives for index 0, 1, ... until it stops, with the
  // name buffer doubled whenever a name does not fit.
  template <typename EnumFunc>
  static std::vector<std::string> enumerate(TRootKey root, std::string_view key, EnumFunc enumFunc) {
    std::vector<std::string> names;
    Key handle;
    if (open(root, key, KEY_READ, handle) != ERROR_SUCCESS) return names;
    std::wstring name(256, L'\0');
    for (DWORD index = 0;; ++index) {
      // The call overwrites length with the length of the name it found, so it is set back to the
      // full buffer size each time.
      DWORD length = static_cast<DWORD>(name.size());
      const LONG result = enumFunc(handle.Get(), index, name.data(), &length);
      if (result == ERROR_MORE_DATA) {
        name.resize(name.size() * 2);
        // Cancels the loop's increment, so the same index is asked again with the larger buffer.
        // At index 0 the unsigned value wraps around and the increment brings it back to 0.
        --index;
        continue;
      }
      // The normal end is ERROR_NO_MORE_ITEMS; any other error also stops here, with the names
      // found so far.
      if (result != ERROR_SUCCESS) break;
      names.push_back(FromWide(std::wstring_view(name.data(), length)));
    }
    return names;
  }

  static LONG open(TRootKey root, std::string_view key, REGSAM access, Key& handle) {
    // The view flag is added here and in create, so that reads, writes and deletions work on the
    // same view of the root.
    return RegOpenKeyExW(rootHandle(root), ToWide(NormalizeKeyPath(key)).c_str(), 0, access | viewFlag(root),
                         handle.Out());
  }
  static LONG create(TRootKey root, std::string_view key, Key& handle) {
    return RegCreateKeyExW(rootHandle(root), ToWide(NormalizeKeyPath(key)).c_str(), 0, nullptr, 0,
                           KEY_READ | KEY_WRITE | viewFlag(root), nullptr, handle.Out(), nullptr);
  }
};

}  // namespace

bool HasNativeRegistry() { return true; }

std::unique_ptr<Registry> CreateNativeRegistry() { return std::make_unique<Win32Registry>(); }

}  // namespace qel
