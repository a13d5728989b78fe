// Wine hives: any bytes as a prefix's user.reg either load or raise the registry error;
// what loads takes one changed value, is written, and reads back with that change and
// nothing else moved.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/platform/reg_file.h"
#include "qel/platform/wine_registry.h"

namespace {

constexpr qel::TRootKey HKCU = qel::TRootKey::rkCurrentUser;

// A prefix folder of this process, removed when it ends.
struct TempPrefix {
  TempPrefix() : path(std::filesystem::temp_directory_path() / ("qel-fuzz-winehive-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~TempPrefix() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::filesystem::path path;
};

const std::string& prefixDir() {
  static const TempPrefix prefix;
  static const std::string dir = qel::HostPathText(prefix.path);
  return dir;
}

// Every key of the user's hive, as the canonical text of a .reg export. Letter case is
// left out: a key first named as a parent and then by its own header in other letter case
// is read back with the header's spelling.
std::string dump(qel::Registry& registry) {
  std::vector<std::pair<qel::TRootKey, std::string>> keys;
  for (const std::string& name : registry.GetKeyNames(HKCU, "")) keys.emplace_back(HKCU, name);
  return qel::FoldCase(qel::DecodeText(qel::ExportRegFile(registry, keys)));
}

// The first value of the first key becomes a dword; without one, a value is added.
void changeOneValue(qel::Registry& registry) {
  const std::vector<std::string> keys = registry.GetKeyNames(HKCU, "");
  const std::string key = keys.empty() ? std::string("QelFuzz") : keys.front();
  const std::vector<std::string> names = registry.GetValueNames(HKCU, key);
  registry.WriteValue(HKCU, key, names.empty() ? std::string("QelFuzz") : names.front(), qel::TRegValue::Dword(0x5a5a));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!qel::StrHasPrefix(qel::DecodeText(bytes), "WINE REGISTRY")) return 0;  // refused before any key is read
  const std::string userReg = prefixDir() + "/user.reg";
  qel::WriteFileAtomic(userReg, bytes);
  std::string expected;
  try {
    qel::WineRegistry registry(prefixDir());
    changeOneValue(registry);
    expected = dump(registry);
    registry.Flush();
  } catch (const qel::EQelRegistryError&) {
    return 0;
  }
  qel::WineRegistry reloaded(prefixDir());
  if (dump(reloaded) != expected) std::abort();
  return 0;
}
