// The registry of a Wine prefix: HKEY_LOCAL_MACHINE in "system.reg" and HKEY_CURRENT_USER
// in "user.reg", in Wine's own format. HKEY_LOCAL_MACHINE is seen in its 32-bit view, as
// the IDEs see it: in a 64-bit prefix, keys below "Software" live below
// "Software\Wow6432Node".
//
// Writing keeps every key, value, comment and timestamp that did not change; a changed key
// gets a new timestamp, as Wine gives it. A running wineserver holds the registry and
// writes it back later, which would undo ours: changes are made in memory, but writing
// them (Flush) is refused then, and no server can start while the files are written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qel/platform/forwarding.h"
#include "qel/platform/processes.h"

namespace qel {

// The hives of a prefix in the prefix's own layout (defined with the reader and writer).
class WineHives;

// HKEY_LOCAL_MACHINE in its 32-bit view over the hives; View64() is the prefix's own layout.
class WineRegistry final : public ForwardingRegistry {
 public:
  // Reads both files; a missing file is an empty hive. A malformed file raises
  // EQelRegistryError with its name and line.
  explicit WineRegistry(std::string prefixDir);
  ~WineRegistry() override;

  const std::string& GetPrefixDir() const;
  bool Is64Bit() const;
  // The key path as it is stored in the hive file.
  std::string StoredPath(TRootKey root, std::string_view key) const;

  // The same registry with HKEY_LOCAL_MACHINE in its 64-bit view: the prefix's own layout,
  // where Wine keeps the system's settings (shell folders, environment).
  Registry& View64() { return view64_; }

  // Whether a wineserver runs for the prefix (it holds the lock of its server folder).
  static bool ServerRunning(const std::string& prefixDir);
  // The programs running in the prefix but Wine's own background ones (its services,
  // device and desktop programs), which end with the server.
  static std::vector<TRunningProcess> ProgramsUsing(const std::string& prefixDir);
  // Raises EQelRegistryBusy naming them when a server runs and such programs use it: its
  // registry cannot be written until they end.
  static void RequireNoOtherPrograms(const std::string& prefixDir);

 protected:
  std::string MapKey(TRootKey root, std::string_view key) const override { return StoredPath(root, key); }

 private:
  explicit WineRegistry(std::unique_ptr<WineHives> hives);

  std::unique_ptr<WineHives> hives_;
  ForwardingRegistry view64_;
};

// Wine's own lock of a prefix's server folders, held for as long as the object lives, so
// that no wineserver of the prefix can start meanwhile. Not acquired when a server runs.
class WineServerLock {
 public:
  explicit WineServerLock(const std::string& prefixDir);
  ~WineServerLock();
  WineServerLock(const WineServerLock&) = delete;
  WineServerLock& operator=(const WineServerLock&) = delete;
  bool Acquired() const { return acquired_; }

 private:
  std::vector<int> handles_;
  bool acquired_ = true;
};

// The prefix's wineserver ended for as long as the object lives, when only Wine's own
// programs use it: the server writes the registry it holds to the hive files as it ends,
// and cannot write an older copy over changes made to them afterwards. One that was kept
// running (started with "-p") is started again when the object goes. Raises
// EQelRegistryBusy naming the programs when others use the prefix, or when the server does
// not end.
class WineServerPause {
 public:
  explicit WineServerPause(const std::string& prefixDir);
  ~WineServerPause();
  WineServerPause(const WineServerPause&) = delete;
  WineServerPause& operator=(const WineServerPause&) = delete;

 private:
  std::string prefixDir_;
  std::vector<std::string> restart_;  // the command line of a persistent server that was ended
};

// Wine's text escapes, exposed for tests: a quoted string's content to UTF-16LE bytes
// and back; `alsoEscaped` names the characters that take a backslash besides "\" and the
// quote ("[]" in key names, as Wine writes them).
std::string WineUnescape(std::string_view text, bool& ok);
std::string WineEscape(std::string_view utf16le, std::string_view alsoEscaped = {});

}  // namespace qel
