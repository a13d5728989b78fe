// The Wine prefix registry against Wine itself: what Wine's "reg add" writes, the backend
// reads (also in the 32-bit view); what the backend writes, "reg query" reads; an idle
// running wineserver is ended before the hives are written and keeps what it held, one that
// a program of the prefix uses stops the write, and none starts while it writes; files
// exported by "regedit /E" read, and files we export import into another prefix with Wine's
// regedit. Skips when Wine is not installed (fails under CI).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/ide/installations.h"
#include "qel/platform/platform.h"
#include "qel/platform/reg_file.h"
#include "qel/platform/wine_registry.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

class WineInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    machine = CreateNativeMachine().release();
    TQelExecuteCmdProcessOptions probe("wine --version");
    if (!machine->GetProcesses().ExecuteCmdProcess(probe) || probe.ExitCode != 0) return;
    prefix = new testing::TempFolder();
    usePrefix(prefixDir());
    available = run("wine cmd /c exit") && waitForServer();
  }
  static void TearDownTestSuite() {
    if (prefix) waitForServer();
    delete prefix;
    delete otherPrefix;
    delete machine;
  }
  void SetUp() override {
    QEL_REQUIRE_OR_SKIP(available, "Wine (wine --version and wine cmd /c exit)");
    switchPrefix(prefixDir());
    startServer();
  }

  static std::string prefixDir() { return HostPathText(prefix->Path()); }
  static void usePrefix(const std::string& dir) {
    ::setenv("WINEPREFIX", dir.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  }
  static bool run(const std::string& commandLine, std::string* output = nullptr) {
    TQelExecuteCmdProcessOptions options(commandLine);
    const bool started = machine->GetProcesses().ExecuteCmdProcess(options);
    if (output) *output = options.Output;
    return started && options.ExitCode == 0;
  }
  // The loader that runs Wine's programs as 64-bit ones, which see the 64-bit view of the
  // registry: `wine` is the 32-bit loader where the 32-bit one is installed beside it
  // (Debian's wine32), and runs the 32-bit regedit.
  static std::string wine64Loader() {
    for (const char* loader : {"/usr/lib/wine/wine64", "/usr/bin/wine64"})
      if (std::filesystem::exists(loader)) return loader;
    return "wine";
  }
  // The wineserver writes the registry files when it ends.
  static bool waitForServer() { return run("wineserver -w"); }
  // A server that stays up between the commands (each would start one otherwise), in the
  // foreground of a thread until stopServer ends it and so writes the registry.
  void startServer() {
    server_ = std::thread([] { run("wineserver -f -p"); });
    for (int i = 0; i < 200 && !WineRegistry::ServerRunning(currentPrefix_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  void stopServer() {
    run("wineserver -k");
    if (server_.joinable()) server_.join();
  }
  void TearDown() override {
    if (server_.joinable()) stopServer();
  }
  static void switchPrefix(const std::string& dir) {
    currentPrefix_ = dir;
    usePrefix(dir);
  }
  std::thread server_;
  static inline std::string currentPrefix_;

  static inline Machine* machine = nullptr;
  static inline testing::TempFolder* prefix = nullptr;
  static inline testing::TempFolder* otherPrefix = nullptr;
  static inline bool available = false;
};

TEST_F(WineInterop, ReadsWhatWineWrote) {
  const std::string key = "HKLM\\Software\\QelInterop\\Delphi\\7.0";
  ASSERT_TRUE(run("wine reg add " + key + " /v RootDir /t REG_SZ /d \"C:\\Program Files\\Borland\\Delphi7\\\\\" /f /reg:32"));
  ASSERT_TRUE(run("wine reg add " + key + " /v Exp /t REG_EXPAND_SZ /d %PATH%;x /f /reg:32"));
  ASSERT_TRUE(run("wine reg add " + key + " /v Multi /t REG_MULTI_SZ /d a\\0b /f /reg:32"));
  ASSERT_TRUE(run("wine reg add " + key + " /v Dw /t REG_DWORD /d 305419896 /f /reg:32"));
  ASSERT_TRUE(run("wine reg add " + key + " /v Qw /t REG_QWORD /d 1311768467463790320 /f /reg:32"));
  ASSERT_TRUE(run("wine reg add " + key + " /v Bin /t REG_BINARY /d 0102ABCDEF /f /reg:32"));
  ASSERT_TRUE(run("wine reg add " + key + " /ve /d default /f /reg:32"));
  ASSERT_TRUE(run("wine reg add HKLM\\Software\\QelInterop64 /v View /d 64 /f /reg:64"));
  ASSERT_TRUE(run("wine reg add HKCU\\Software\\QelInterop /v User /d yes /f"));
  stopServer();
  EXPECT_FALSE(WineRegistry::ServerRunning(prefixDir()));

  WineRegistry registry(prefixDir());
  const std::string path = "Software\\QelInterop\\Delphi\\7.0";
  EXPECT_EQ(RegReadString(registry, HKLM, path, "RootDir"), "C:\\Program Files\\Borland\\Delphi7\\");
  EXPECT_EQ(registry.ReadValue(HKLM, path, "Exp")->GetType(), TRegValueType::rvExpandString);
  EXPECT_EQ(registry.ReadValue(HKLM, path, "Exp")->AsString(), "%PATH%;x");
  EXPECT_EQ(registry.ReadValue(HKLM, path, "Multi")->AsMultiString(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(registry.ReadValue(HKLM, path, "Dw")->AsDword(), 305419896u);
  EXPECT_EQ(registry.ReadValue(HKLM, path, "Qw")->AsQword(), 1311768467463790320ULL);
  EXPECT_EQ(registry.ReadValue(HKLM, path, "Bin")->data, "\x01\x02\xab\xcd\xef");
  EXPECT_EQ(RegReadString(registry, HKLM, path, ""), "default");
  EXPECT_FALSE(registry.KeyExists(HKLM, "Software\\QelInterop64"));  // the 64-bit view's key
  EXPECT_TRUE(registry.View64().KeyExists(HKLM, "Software\\QelInterop64"));
  EXPECT_EQ(RegReadString(registry, HKCU, "Software\\QelInterop", "User"), "yes");
}

// A running server that only Wine's own programs use is ended before the hives are
// written: it writes what it holds as it ends, so that both its changes and ours are kept,
// and one kept running (-p) runs again afterwards. A program of the prefix stops the write.
TEST_F(WineInterop, WritesPastAnIdleServerButNotPastAProgramOfThePrefix) {
  ASSERT_TRUE(run("wine reg add HKCU\\Software\\QelHeld /v Wine /d held /f"));  // held in the server's memory
  {
    WineRegistry registry(prefixDir());
    RegWriteString(registry, HKCU, "Software\\QelHeld", "Ours", "written");
    registry.Flush();
  }
  EXPECT_TRUE(WineRegistry::ServerRunning(prefixDir()));
  std::string output;
  ASSERT_TRUE(run("wine reg query HKCU\\Software\\QelHeld", &output));
  EXPECT_NE(output.find("Wine    REG_SZ    held"), std::string::npos) << output;
  EXPECT_NE(output.find("Ours    REG_SZ    written"), std::string::npos) << output;

  std::thread ping([] { run("wine ping -n 60 127.0.0.1"); });
  for (int i = 0; i < 600 && WineRegistry::ProgramsUsing(prefixDir()).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string userReg = HostPathText(prefix->Path() / "user.reg");
  const std::string before = ReadFileBytes(userReg);
  WineRegistry busy(prefixDir());
  RegWriteString(busy, HKCU, "Software\\QelHeld", "Late", "refused");
  try {
    busy.Flush();
    ADD_FAILURE() << "written while ping runs in the prefix";
  } catch (const EQelRegistryBusy& e) {
    EXPECT_NE(AnsiLowerCase(e.what()).find("ping.exe"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(userReg), before);
  run("wineserver -k");
  ping.join();
}

TEST_F(WineInterop, WineReadsWhatWeWrote) {
  stopServer();
  {
    WineRegistry registry(prefixDir());
    const std::string path = "Software\\QelWritten\\BDS\\23.0";
    RegWriteString(registry, HKLM, path, "RootDir", "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\");
    registry.WriteValue(HKLM, path, "Count", TRegValue::Dword(42));
    registry.WriteValue(HKLM, path, "Paths", TRegValue::MultiString({"one", "two"}));
    registry.WriteValue(HKLM, path, "Big", TRegValue::Binary(std::string(64, '\x5a')));
    RegWriteString(registry, HKCU, path + "\\Library", "Search Path", "$(BDS)\\lib;\"quoted\"");
    registry.Flush();
  }
  startServer();
  std::string output;
  ASSERT_TRUE(run("wine reg query HKLM\\Software\\QelWritten\\BDS\\23.0 /reg:32", &output));
  EXPECT_NE(output.find("RootDir    REG_SZ    C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\"), std::string::npos)
      << output;
  EXPECT_NE(output.find("Count    REG_DWORD    0x2a"), std::string::npos) << output;
  EXPECT_NE(output.find("Paths    REG_MULTI_SZ    one\\0two"), std::string::npos) << output;
  EXPECT_NE(output.find("Big    REG_BINARY    " + StrRepeat("5A", 64)), std::string::npos) << output;
  ASSERT_TRUE(run("wine reg query \"HKCU\\Software\\QelWritten\\BDS\\23.0\\Library\" /v \"Search Path\"", &output));
  EXPECT_NE(output.find("$(BDS)\\lib;\"quoted\""), std::string::npos) << output;
}

TEST_F(WineInterop, RegeditExportsReadAndOurExportsImport) {
  ASSERT_TRUE(run("wine reg add HKCU\\Software\\QelExport /v Name /d value /f"));
  ASSERT_TRUE(run("wine reg add HKCU\\Software\\QelExport\\Sub /v Dw /t REG_DWORD /d 7 /f"));
  const std::string exported = HostPathText(prefix->Path() / "export.reg");
  ASSERT_TRUE(run("wine regedit /E \"" + exported + "\" HKEY_CURRENT_USER\\Software\\QelExport"));
  stopServer();
  const std::string bytes = ReadFileBytes(exported);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  for (const std::string& file : {bytes, DecodeText(bytes)}) {  // UTF-16LE as written, and as UTF-8
    MemoryRegistry registry;
    ApplyRegFile(ParseRegFile(file, "export.reg"), registry);
    EXPECT_EQ(RegReadString(registry, HKCU, "Software\\QelExport", "Name"), "value");
    EXPECT_EQ(registry.ReadValue(HKCU, "Software\\QelExport\\Sub", "Dw")->AsDword(), 7u);
  }

  // Our export of every value kind goes into a fresh prefix through Wine's regedit.
  MemoryRegistry source;
  const std::string key = "Software\\QelImported";
  source.WriteValue(HKCU, key, "Str", TRegValue::String("C:\\a \"b\" \xC3\xA9"));
  source.WriteValue(HKCU, key, "Exp", TRegValue::String("%TEMP%\\x", TRegValueType::rvExpandString));
  source.WriteValue(HKCU, key, "Multi", TRegValue::MultiString({"x", "y z"}));
  source.WriteValue(HKCU, key, "Dw", TRegValue::Dword(0xFFFFFFFF));
  source.WriteValue(HKCU, key, "Qw", TRegValue::Qword(0x0102030405060708ULL));
  source.WriteValue(HKCU, key, "Bin", TRegValue::Binary(std::string(100, '\x01')));
  source.WriteValue(HKCU, key + "\\Child", "", TRegValue::String("default"));
  const std::string ours = HostPathText(prefix->Path() / "ours.reg");
  ExportRegFileTo(ours, source, {{HKCU, key}});
  otherPrefix = new testing::TempFolder();
  const std::string other = HostPathText(otherPrefix->Path());
  switchPrefix(other);
  startServer();
  ASSERT_TRUE(run("wine regedit /S \"" + ours + "\""));
  stopServer();
  WineRegistry imported(other);
  for (const std::string& path : {key, key + "\\Child"})
    for (const std::string& name : source.GetValueNames(HKCU, path))
      EXPECT_EQ(imported.ReadValue(HKCU, path, name), source.ReadValue(HKCU, path, name)) << path << " " << name;
}

TEST_F(WineInterop, NoServerStartsWhileTheHivesAreWritten) {
  EXPECT_FALSE(WineServerLock(prefixDir()).Acquired());  // the running server holds it
  stopServer();
  {
    const WineServerLock lock(prefixDir());
    ASSERT_TRUE(lock.Acquired());
    EXPECT_FALSE(run("wineserver"));  // finds the lock taken and ends
    EXPECT_FALSE(WineRegistry::ServerRunning(prefixDir()));
  }
  startServer();
  EXPECT_TRUE(WineRegistry::ServerRunning(prefixDir()));
}

// Wine's regedit exports what its server read from the files; every key the files hold
// reads the same through the backend: the same subkeys, values, order and data. Wine
// follows its links (a key with a REG_LINK value) and adds volatile keys that are not in
// the files; these are left out.
// A value as importing a .reg file stores it: an expandable or multi-string without its
// terminator gets one, as Windows' importer gives it.
std::optional<TRegValue> asImported(std::optional<TRegValue> value) {
  const bool text = value && (value->GetType() == TRegValueType::rvExpandString || value->GetType() == TRegValueType::rvMultiString);
  if (!text || value->data.empty()) return value;
  const bool terminated = value->data.size() % 2 == 0 && value->data.ends_with(std::string(2, '\0'));
  if (!terminated) value->data.append(value->data.size() % 2 == 0 ? 2 : 1, '\0');
  return value;
}

void expectSameKey(Registry& files, MemoryRegistry& exported, TRootKey root, const std::string& key, int& compared) {
  const std::optional<TRegValue> link = files.ReadValue(root, key, "SymbolicLinkValue");
  if (link && link->GetType() == TRegValueType::rvLink) return;
  ++compared;
  ASSERT_TRUE(exported.KeyExists(root, key)) << key;
  const std::vector<std::string> names = files.GetValueNames(root, key);
  EXPECT_EQ(names, exported.GetValueNames(root, key)) << key;
  for (const std::string& name : names)
    EXPECT_EQ(asImported(files.ReadValue(root, key, name)), exported.ReadValue(root, key, name)) << key << " " << name;
  const std::vector<std::string> subkeys = files.GetKeyNames(root, key);
  std::vector<std::string> exportedSubkeys = exported.GetKeyNames(root, key);
  std::erase_if(exportedSubkeys, [&](const std::string& name) { return !files.KeyExists(root, key + "\\" + name); });
  EXPECT_EQ(subkeys, exportedSubkeys) << key;
  for (const std::string& subkey : subkeys) expectSameKey(files, exported, root, key.empty() ? subkey : key + "\\" + subkey, compared);
}

TEST_F(WineInterop, EveryKeyOfThePrefixReadsAsWineExportsIt) {
  MemoryRegistry exported;
  for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"}) {
    const std::string file = HostPathText(prefix->Path() / "all.reg");
    ASSERT_TRUE(run(wine64Loader() + " regedit /E \"" + file + "\" " + root));
    ApplyRegFile(ParseRegFile(ReadFileBytes(file), "all.reg"), exported);
  }
  stopServer();
  WineRegistry registry(prefixDir());
  int compared = 0;
  for (const TRootKey root : {HKLM, HKCU}) expectSameKey(registry.View64(), exported, root, "", compared);
  EXPECT_GT(compared, 1000);
}

TEST_F(WineInterop, AnInstanceRunsWhenItsExecutableDoes) {
  stopServer();
  // An installation whose IDE executable is Wine's ping, spelt in other letter case than
  // the running process reports it.
  const std::string key = "\\SOFTWARE\\Borland\\Delphi\\7.0";
  {
    WineRegistry registry(prefixDir());
    RegWriteString(registry, HKLM, key, "RootDir", "C:\\windows\\");
    RegWriteString(registry, HKLM, key, "App", "C:\\WINDOWS\\SYSTEM32\\PING.EXE");
    registry.Flush();
  }
  std::unique_ptr<Machine> wine = CreateWinePrefixMachine(prefixDir());
  TQelBorRADToolInstallations installations(*wine);
  ASSERT_EQ(installations.GetCount(), 1);
  EXPECT_FALSE(installations.AnyInstanceRunning());
  // Wine may take long to start on a loaded machine, or fail to start there: the program
  // runs far longer than the wait for it and is ended once seen; the wait ends with it, and
  // a program that ended unseen is started again (twice at most).
  bool seen = false;
  std::string output;
  for (int start = 0; start < 3 && !seen; ++start) {
    std::atomic<bool> ended = false;
    std::thread ping([&] {
      run("wine ping -n 120 127.0.0.1", &output);
      ended = true;
    });
    for (int i = 0; i < 1200 && !seen && !ended; ++i) {
      seen = installations.AnyInstanceRunning();
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run("wineserver -k");
    ping.join();
  }
  EXPECT_TRUE(seen) << "wine ping ended unseen: " << output;
}

}  // namespace
}  // namespace qel
