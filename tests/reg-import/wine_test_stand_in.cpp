// The stand-in for the registry calls and the importer run of the importer's conformance
// cases. The registry is a .reg file; each import runs `qeldev --registry FILE reg import`
// on the case's file, and the registry calls read that file back. A case is one imported
// file with the checks that follow it up to the next import; it passes when they all do.
// Usage: qel_reg_import_conformance QELDEV [--list]
#include "wine_test_stand_in.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/core/utf16.h"
#include "qel/platform/reg_file.h"

extern char** environ;

// What an HKEY points to. It holds a path and no registry data, so a handle opened before an
// import still works after the registry file is read again.
struct StandInKey {
  std::string path;  // below HKEY_CURRENT_USER
};

namespace {

namespace fs = std::filesystem;

struct Case {
  unsigned line = 0;  // of the import in import.c
  std::vector<std::string> failures;
};

struct Run {
  std::string qeldev;
  fs::path folder;
  std::vector<Case> cases{Case{}};  // the first holds the checks before any import
  // Owns the handles given out by newKey. Each key has its own allocation, so the raw pointers
  // stay valid when the vector grows; they are freed only when the run ends.
  std::vector<std::unique_ptr<StandInKey>> keys;
  // The registry file as last read: read again only after an import, so that the checks
  // between two imports read it once.
  std::unique_ptr<qel::RegFileRegistry> registry;
  bool list = false;
};

// Set in main before the first use; the functions below use it without a null check.
Run* run = nullptr;

fs::path registryFile() { return run->folder / "registry.reg"; }

qel::RegFileRegistry& registry() {
  if (!run->registry) run->registry = std::make_unique<qel::RegFileRegistry>(registryFile().string());
  return *run->registry;
}

// A null or empty child means the parent itself. An empty parent adds no leading backslash: "" and
// "Software" give "Software", while "Software" and "Wine" give "Software\Wine".
std::string joinPath(const std::string& parent, const char* child) {
  if (!child || !*child) return parent;
  return parent.empty() ? child : parent + "\\" + child;
}

HKEY newKey(std::string path) {
  run->keys.push_back(std::make_unique<StandInKey>(StandInKey{std::move(path)}));
  return run->keys.back().get();
}

constexpr qel::TRootKey kUser = qel::TRootKey::rkCurrentUser;

// The ANSI calls give text in the ANSI code page, as RegQueryValueExA converts it.
std::string ansiData(const qel::TRegValue& value) {
  // Text is held as UTF-16LE bytes. An odd byte count cannot be whole UTF-16 units, so such data
  // is returned unconverted, like the other types.
  const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ;
  if (!text || value.data.size() % 2 != 0) return value.data;
  return qel::Utf8ToWindows1252(qel::Utf16LEToUtf8(value.data));
}

// Runs one import, waits for it and returns the exit code, or -1 when the program could not be
// started or did not exit normally.
int runQeldev(const fs::path& file) {
  const std::string registry = registryFile().string(), imported = file.string();
  const std::string log = (run->folder / "qeldev.log").string();
  std::vector<std::string> args{run->qeldev, "--registry", registry, "reg", "import", imported};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must be complete before this loop and
  // stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is opened on the log first, then standard error is made a copy of it; the
  // other order would leave errors out of the log. O_APPEND keeps the output of earlier imports.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

extern "C" {

HKEY standInCurrentUser(void) {
  // The empty path makes joinPath return subkey paths unchanged, relative to the current user's
  // root.
  static StandInKey root;
  return &root;
}

// Only failures are recorded, under the newest case. The message is cut at 511 characters, and
// line breaks at its end are dropped because main adds its own.
void standInCheck(unsigned line, int passed, const char* format, ...) {
  if (passed) return;
  char message[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  std::string text = "import.c:" + std::to_string(line) + ": " + message;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  run->cases.back().failures.push_back(text);
}

// Windows' importer exits with 1 on a file it refuses; qeldev with 2 (bad input).
BOOL standInImport(unsigned line, const char* contents, BOOL unicode, DWORD* rc) {
  // The case is added before the import runs, so that the checks after it count for this import
  // and not for the one before.
  run->cases.push_back(Case{line, {}});
  const fs::path file = run->folder / "test.reg";
  qel::WriteFileAtomic(file.string(), unicode ? qel::Utf8ToUtf16LE(contents) : std::string(contents));
  // Drops the copy in memory, so the next check reads what qeldev wrote. No change is lost,
  // because the functions that delete keys or values flush at once.
  run->registry.reset();
  // Status 0 gives 0 and 2 gives 1. Others are moved out of the way: 1 becomes 101 and -1 becomes
  // 99, so a crash or another error is not taken for a refused file.
  const int status = runQeldev(file);
  *rc = status == 0 ? REG_EXIT_SUCCESS : status == 2 ? REG_EXIT_FAILURE : 100 + status;
  fs::remove(file);
  return TRUE;
}

LONG RegOpenKeyExA(HKEY root, const char* path, DWORD, REGSAM, HKEY* key) {
  *key = nullptr;
  const std::string full = joinPath(root->path, path);
  if (!registry().KeyExists(kUser, full)) return ERROR_FILE_NOT_FOUND;
  *key = newKey(full);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY) { return ERROR_SUCCESS; }

// A null name reads the value with the empty name. Without size only existence and type are
// answered; without data the needed size is given as well.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  const auto value = registry().ReadValue(kUser, key->path, name ? name : "");
  if (!value) return ERROR_FILE_NOT_FOUND;
  const std::string bytes = ansiData(*value);
  if (type) *type = value->type;
  if (!size) return ERROR_SUCCESS;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  // By now size holds the needed length: a 300-byte value with room for 256 sets it to 300,
  // returns ERROR_MORE_DATA and copies nothing.
  if (bytes.size() > room) return ERROR_MORE_DATA;
  std::copy(bytes.begin(), bytes.end(), data);
  return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY root, const char* path) {
  const std::string full = joinPath(root->path, path);
  if (!registry().KeyExists(kUser, full)) return ERROR_FILE_NOT_FOUND;
  // As on Windows, a key that still has subkeys is not deleted; delete_tree_ is the call that
  // removes a whole branch.
  if (!registry().GetKeyNames(kUser, full).empty()) return ERROR_ACCESS_DENIED;
  registry().DeleteKeyTree(kUser, full);
  // The next import runs in another process that sees only the file, so the deletion must be
  // written now.
  registry().Flush();
  return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, const char* name) {
  if (!registry().DeleteValue(kUser, key->path, name ? name : "")) return ERROR_FILE_NOT_FOUND;
  registry().Flush();
  return ERROR_SUCCESS;
}

void verify_reg_(unsigned line, HKEY key, const char* name, DWORD expectedType, const void* expectedData,
                 DWORD expectedSize, DWORD) {
  // A value longer than 256 bytes is reported as not read, with error 234.
  BYTE data[256];
  DWORD type = 0, size = sizeof data;
  const LONG error = RegQueryValueExA(key, name, nullptr, &type, data, &size);
  lok(error == ERROR_SUCCESS, "value '%s' not read: error %d", name ? name : "", error);
  if (error != ERROR_SUCCESS) return;
  lok(type == expectedType, "value '%s': type %u, expected %u", name ? name : "", type, expectedType);
  lok(size == expectedSize, "value '%s': size %u, expected %u", name ? name : "", size, expectedSize);
  // The sizes must agree before memcmp, which would otherwise read past the end of the expected
  // data. Null expected data skips the comparison.
  if (expectedData && size == expectedSize)
    lok(std::memcmp(data, expectedData, size) == 0, "value '%s': other data", name ? name : "");
}

void verify_reg_nonexist_(unsigned line, HKEY key, const char* name) {
  const LONG error = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr);
  lok(error == ERROR_FILE_NOT_FOUND, "value '%s' should not exist", name ? name : "");
}

void open_key_(unsigned line, HKEY root, const char* path, REGSAM sam, HKEY* key) {
  lok(RegOpenKeyExA(root, path, 0, sam, key) == ERROR_SUCCESS, "key '%s' not opened", path);
}

void close_key_(unsigned, HKEY) {}

void verify_key_(unsigned line, HKEY root, const char* path, REGSAM sam) {
  HKEY key = nullptr;
  lok(RegOpenKeyExA(root, path, 0, sam, &key) == ERROR_SUCCESS, "key '%s' should exist", path);
}

void verify_key_nonexist_(unsigned line, HKEY root, const char* path, REGSAM sam) {
  HKEY key = nullptr;
  lok(RegOpenKeyExA(root, path, 0, sam, &key) == ERROR_FILE_NOT_FOUND, "key '%s' should not exist", path);
}

void delete_key_(unsigned line, HKEY root, const char* path, REGSAM) {
  if (!path) return;
  const LONG error = RegDeleteKeyA(root, path);
  lok(error == ERROR_SUCCESS, "key '%s' not deleted: error %d", path, error);
}

// Records no check of its own: the caller gets the result, so a missing tree is a failure only if
// the case tests for it.
LONG delete_tree_(unsigned, HKEY root, const char* path, REGSAM) {
  if (!registry().DeleteKeyTree(kUser, joinPath(root->path, path))) return ERROR_FILE_NOT_FOUND;
  registry().Flush();
  return ERROR_SUCCESS;
}

void delete_value_(unsigned line, HKEY key, const char* name) {
  lok(RegDeleteValueA(key, name) == ERROR_SUCCESS, "value '%s' not deleted", name ? name : "");
}

}  // extern "C"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qel_reg_import_conformance QELDEV [--list]\n";
    return 2;
  }
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char folderTemplate[] = "/tmp/qel-reg-import-XXXXXX";
  if (!mkdtemp(folderTemplate)) return 2;
  Run state;
  state.qeldev = fs::absolute(argv[1]).string();
  state.folder = folderTemplate;
  state.list = argc > 2 && std::string(argv[2]) == "--list";
  // Must come before registryFile below, which reads the folder through this pointer.
  run = &state;
  // Starts with a registry file that has only the header, so the first import and the checks
  // before it have a file to read.
  qel::WriteFileAtomic(registryFile().string(), qel::EncodeText("Windows Registry Editor Version 5.00\r\n\r\n",
                                                                qel::TTextEncoding::teUtf16LE));
  // The four groups share one registry file, so keys that one group leaves behind are there for
  // the next.
  test_import();
  test_unicode_import();
  test_import_with_whitespace();
  test_unicode_import_with_whitespace();

  int passed = 0, failed = 0;
  for (const Case& c : state.cases) {
    if (c.line == 0 && c.failures.empty()) continue;  // the setup, when it went well
    c.failures.empty() ? ++passed : ++failed;
    if (state.list || !c.failures.empty())
      std::cout << (c.failures.empty() ? "PASS" : "FAIL") << " import.c:" << c.line << "\n";
    for (const std::string& failure : c.failures) std::cout << "  " << failure << "\n";
  }
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, so a failed cleanup
  // leaves the test result as it is.
  fs::remove_all(state.folder, ignored);
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
