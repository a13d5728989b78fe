/*
 * Checks how an installation finds, expands and saves its folder lists for one platform at a time,
 * on a machine set up by the BdsMachine fixture. Release puts a release and its options file on
 * that machine and builds the installation under test. Getters with Raw in their name keep
 * references such as $(BDS), while the other path getters replace them. Where a test saves a list,
 * it reads the options file and the registry back directly, so both stores are checked and not
 * just the object's own answer. Compiler files are written before the installation is built, since
 * they help decide which platforms it offers.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/platform/registry.h"
#include "qel/ide/bds.h"
#include "tests/support/bds_fixtures.h"

namespace qel {
namespace {

using testing::BdsMachine;
using testing::HKCU;
using testing::HKLM;
constexpr TQelBDSPlatform kWin32 = TQelBDSPlatform::bpWin32;
constexpr TQelBDSPlatform kWin64 = TQelBDSPlatform::bpWin64;

// The groups go in unchanged, so they bring their own CRLF line ends. Tests that compare a saved
// file byte for byte start from exactly this text.
std::string envOptions(const std::string& groups) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n" + groups + "</Project>\r\n";
}

// Per-platform groups as the IDEs from XE2 on write them, after an empty first group.
const std::string kPlatformGroups = envOptions(
    "  <PropertyGroup/>\r\n"
    "  <PropertyGroup Condition=\"'$(Platform)'=='Win32'\">\r\n"
    "    <DelphiLibraryPath>$(BDS)\\lib\\$(Platform)\\release;C:\\Win32Only</DelphiLibraryPath>\r\n"
    "    <DelphiDLLOutputPath>C:\\Bpl\\$(Platform)</DelphiDLLOutputPath>\r\n"
    "    <CBuilderBPLOutputPath></CBuilderBPLOutputPath>\r\n"
    "  </PropertyGroup>\r\n"
    "  <PropertyGroup Condition=\"'$(Platform)'=='Win64'\">\r\n"
    "    <DelphiLibraryPath>$(BDS)\\lib\\$(Platform)\\release</DelphiLibraryPath>\r\n"
    "  </PropertyGroup>\r\n");

// GoogleTest builds a new fixture for each test, so registry values and files don't carry over
// between tests, while the releases made inside one test share a single machine.
class BdsPathsTest : public ::testing::Test {
 protected:
  // Release n with Delphi for Win32 and Win64 (a dcc64.exe in its bin folder from 9 on).
  std::unique_ptr<TQelBDSInstallation> Release(int n, const std::string& options = kPlatformGroups,
                                               std::initializer_list<const char*> personalities = {"Delphi.Win32", "BCB"}) {
    // Registration comes first so that the key and the options file exist by the time the
    // constructor runs.
    machine.RegisterBDS(n, personalities, options);
    // Below 9 no 64-bit compiler is written, which leaves Release(8) with Win32 as its one
    // platform.
    if (n >= 9) machine.WriteFile(BdsMachine::Root(n) + "\\bin\\dcc64.exe");
    // Root key 0 means the current user here: what such an installation saves is read back under
    // HKCU by the Registry helper.
    return std::make_unique<TQelBDSInstallation>(BdsMachine::Key(n), 0, machine.GetPlatform());
  }
  // Goes to the machine's own file system and not through the installation, so a check sees what
  // was really stored.
  std::string Read(const std::string& file) { return machine.machine->GetFileSystem().ReadFile(file); }
  // A missing value and an empty one both come back as "", so a check against "" can't tell them
  // apart. Inside the fixture this name also hides the type Registry.
  std::string Registry(int n, const std::string& section, const std::string& value) {
    return RegReadStringDef(machine.GetRegistry(), HKCU, BdsMachine::Key(n) + "\\" + section, value, "");
  }
  BdsMachine machine;
};

// The vendor folder changes with the release, so 19, 6 and 5 each stand for one spelling of it,
// and release 4 has no such file to name and throws.
TEST_F(BdsPathsTest, TheOptionsFileIsInTheUsersApplicationData) {
  EXPECT_EQ(Release(19)->GetMsBuildEnvOptionsFileName(), "C:\\Users\\me\\AppData\\Roaming\\Embarcadero\\BDS\\19.0\\EnvOptions.proj");
  EXPECT_EQ(Release(6)->GetMsBuildEnvOptionsFileName(), "C:\\Users\\me\\AppData\\Roaming\\CodeGear\\BDS\\6.0\\EnvOptions.proj");
  EXPECT_EQ(Release(5)->GetMsBuildEnvOptionsFileName(), "C:\\Users\\me\\AppData\\Roaming\\Borland\\BDS\\5.0\\EnvOptions.proj");
  EXPECT_THROW(Release(4)->GetMsBuildEnvOptionsFileName(), EQelBorRADException);
  // Another root key has its application data in its own shell folders.
  RegWriteString(machine.GetRegistry(), HKLM, BdsMachine::kShellFolders, "AppData", "D:\\Machine");
  // The only change from the first case is the root key, so the D:\Machine prefix proves that
  // AppData is looked up under the installation's own root and not under the current user's.
  TQelBDSInstallation machineWide(BdsMachine::Key(19), static_cast<std::uint32_t>(HKLM), machine.GetPlatform());
  EXPECT_EQ(machineWide.GetMsBuildEnvOptionsFileName(), "D:\\Machine\\Embarcadero\\BDS\\19.0\\EnvOptions.proj");
}

TEST_F(BdsPathsTest, OptionsAreReadForThePlatform) {
  auto bds = Release(19);
  // $(BDS) becomes C:\RAD\19.0 and $(Platform) becomes the platform asked for, so the same raw
  // text gives a Win32 folder here and a Win64 one on the next line.
  EXPECT_EQ(bds->GetLibrarySearchPath(kWin32), "C:\\RAD\\19.0\\lib\\Win32\\release;C:\\Win32Only");
  EXPECT_EQ(bds->GetLibrarySearchPath(kWin64), "C:\\RAD\\19.0\\lib\\Win64\\release");
  EXPECT_EQ(bds->GetRawLibrarySearchPath(kWin64), "$(BDS)\\lib\\$(Platform)\\release");
  // An empty C++Builder output falls back to the Delphi one.
  EXPECT_EQ(bds->GetBPLOutputPath(kWin32), "C:\\Bpl\\Win32");
  // The machine has no OSX compiler and the file no OSX32 group; the getter throws and doesn't
  // return an empty path.
  EXPECT_THROW(bds->GetLibrarySearchPath(TQelBDSPlatform::bpOSX32), EQelBorRADException);
  // Release 8 has one platform, and its file is read for it.
  auto xe = Release(8);
  EXPECT_EQ(xe->GetLibrarySearchPath(kWin32), "C:\\RAD\\8.0\\lib\\Win32\\release;C:\\Win32Only");
  // The library folder ends in a backslash, unlike the entries of a search path, so the two can't
  // be compared as plain strings.
  EXPECT_EQ(xe->GetLibFolderName(kWin32), "C:\\RAD\\8.0\\lib\\Win32\\release\\");
  // Release 7 uses another element name, Win32LibraryPath, in a group without a condition. Read
  // with the later names, this file would seem to have no path at all.
  EXPECT_EQ(Release(7, envOptions("<PropertyGroup><Win32LibraryPath>C:\\Old</Win32LibraryPath></PropertyGroup>"))
                ->GetLibrarySearchPath(kWin32),
            "C:\\Old");
}

TEST_F(BdsPathsTest, AFolderForWin64GoesToTheRegistryAndTheWin64GroupOnly) {
  auto bds = Release(19);
  const std::string file = machine.EnvOptions(19);
  const std::string before = Read(file);
  // The registry has no search path yet, so the folder has to be appended to the list from the
  // options file.
  ASSERT_TRUE(bds->AddToLibrarySearchPath("C:\\Components\\Win64", kWin64));
  // The saved text still holds $(BDS) and $(Platform). Adding works on the raw list; saving the
  // expanded one would tie the option to this folder and platform.
  EXPECT_EQ(Registry(19, "Library\\Win64", "Search Path"), "$(BDS)\\lib\\$(Platform)\\release;C:\\Components\\Win64");
  EXPECT_EQ(Registry(19, "Library\\Win32", "Search Path"), "");
  // Every byte of the file stays but the Win64 value.
  std::string expected = before;
  // The closing tag in the pattern keeps it off the Win32 value, where ";C:\Win32Only" stands
  // between "release" and the tag.
  StrReplace(expected, "$(BDS)\\lib\\$(Platform)\\release</DelphiLibraryPath>",
             "$(BDS)\\lib\\$(Platform)\\release;C:\\Components\\Win64</DelphiLibraryPath>");
  EXPECT_EQ(Read(file), expected);
  // A successful save leaves no backup beside the file either.
  EXPECT_FALSE(machine.Exists(file + ".bak"));
  // Asked of the same object after the save, so it also shows that nothing held in memory for
  // Win32 was changed by the Win64 write.
  EXPECT_EQ(bds->GetLibrarySearchPath(kWin32), "C:\\RAD\\19.0\\lib\\Win32\\release;C:\\Win32Only");

  // Release 8 writes the one Library section; release 9 on, one per platform.
  Release(8)->SetRawLibrarySearchPath(kWin32, "C:\\A");
  EXPECT_EQ(Registry(8, "Library", "Search Path"), "C:\\A");
  auto xe2 = Release(9);
  xe2->SetRawLibrarySearchPath(kWin32, "C:\\B");
  EXPECT_EQ(Registry(9, "Library\\Win32", "Search Path"), "C:\\B");
  EXPECT_EQ(xe2->GetRawLibrarySearchPath(kWin32), "C:\\B");
}

TEST_F(BdsPathsTest, AnOptionTheFileLacksGoesToItsPlatformsGroup) {
  auto bds = Release(19);
  // Neither group of kPlatformGroups has a debug DCU path, so the setter must create the element
  // and not just replace its text.
  bds->SetRawDebugDCUPath(kWin64, "C:\\Debug64");
  EXPECT_EQ(bds->GetRawDebugDCUPath(kWin64), "C:\\Debug64");
  EXPECT_EQ(bds->GetRawDebugDCUPath(kWin32), "");  // not in the unconditioned group
  // A platform without a group of its own gets one.
  auto only32 = Release(20, envOptions("  <PropertyGroup Condition=\"'$(Platform)'=='Win32'\">\r\n  </PropertyGroup>\r\n"));
  // This file has a Win32 group only. Putting the value there, or in a group without a condition,
  // would make the Win32 check below fail.
  only32->SetRawLibraryBrowsingPath(kWin64, "C:\\Src");
  EXPECT_EQ(only32->GetRawLibraryBrowsingPath(kWin64), "C:\\Src");
  EXPECT_EQ(only32->GetRawLibraryBrowsingPath(kWin32), "");
  EXPECT_NE(Read(machine.EnvOptions(20)).find("Condition=\"'$(Platform)'=='Win64'\""), std::string::npos);
}

// The groups of a release-12 options file: one per platform, each with its own search path.
const std::string kLaterPlatformGroups = envOptions(
    "  <PropertyGroup/>\r\n"
    "  <PropertyGroup Condition=\"'$(Platform)'=='Win32'\">\r\n"
    "    <DelphiLibraryPath>$(BDS)\\lib\\$(Platform)\\release</DelphiLibraryPath>\r\n"
    "  </PropertyGroup>\r\n"
    "  <PropertyGroup Condition=\"'$(Platform)'=='Linux64'\">\r\n"
    "    <DelphiLibraryPath>$(BDS)\\lib\\$(Platform)\\release;C:\\LinuxOnly</DelphiLibraryPath>\r\n"
    "    <DelphiDLLOutputPath>C:\\Bpl\\$(Platform)</DelphiDLLOutputPath>\r\n"
    "  </PropertyGroup>\r\n"
    "  <PropertyGroup Condition=\"'$(Platform)'=='Android64'\">\r\n"
    "    <DelphiLibraryPath>$(BDS)\\lib\\$(Platform)\\release</DelphiLibraryPath>\r\n"
    "  </PropertyGroup>\r\n");

// Every value under a key and its subkeys, by "subkey\name".
std::map<std::string, std::string> RegistryValues(Registry& registry, TRootKey root, const std::string& key,
                                                  const std::string& prefix = "") {
  // Prefix grows with the depth: a value "Search Path" two keys down is filed as
  // "Library\Linux64\Search Path". Two such maps can then be compared whole to find a stray write.
  std::map<std::string, std::string> values;
  for (const std::string& name : registry.GetValueNames(root, key))
    values[prefix + name] = RegReadStringDef(registry, root, key, name, "");
  // The recursion ends at keys without subkeys, whose map holds only their own values.
  for (const std::string& sub : registry.GetKeyNames(root, key))
    values.merge(RegistryValues(registry, root, key + "\\" + sub, prefix + sub + "\\"));
  return values;
}

TEST_F(BdsPathsTest, TheLaterPlatformsAreTheOnesWhoseCompilersAreThere) {
  // Both releases get the same three compilers, so where their platforms differ below, the release
  // number is the reason and not the files.
  for (const char* exe : {"dcclinux64.exe", "dccaarm64.exe", "bcc64x.exe"}) {
    machine.WriteFile(BdsMachine::Root(23) + "\\bin\\" + exe);
    machine.WriteFile(BdsMachine::Root(19) + "\\bin\\" + exe);
  }
  auto rs12 = Release(23, kLaterPlatformGroups);
  std::vector<std::string> supported;
  // The platforms are asked in the order of the enumeration, so the expected list depends on that
  // order as well as on its members.
  for (int i = 0; i < kBDSPlatformCount; ++i)
    if (rs12->SupportsPlatform(static_cast<TQelBDSPlatform>(i))) supported.push_back(PlatformName(static_cast<TQelBDSPlatform>(i)));
  // Win64 is in the list through the dcc64.exe that Release writes; the last three come from the
  // compilers written above.
  EXPECT_EQ(supported, (std::vector<std::string>{"Win32", "Win64", "Win64x", "Linux64", "Android64"}));
  EXPECT_EQ(rs12->GetLibFolderName(TQelBDSPlatform::bpLinux64), "C:\\RAD\\23.0\\lib\\Linux64\\release\\");
  // The Linux64 group has no C++Builder output element at all, and the Delphi value is used just
  // as it is for an empty one.
  EXPECT_EQ(rs12->GetBPLOutputPath(TQelBDSPlatform::bpLinux64), "C:\\Bpl\\Linux64");
  EXPECT_THROW(rs12->GetLibrarySearchPath(TQelBDSPlatform::bpOSX64), EQelBorRADException);
  // Win64x is C++Builder's: it has C++ paths but no Delphi compiler; Linux64 the other way round.
  EXPECT_NO_THROW(rs12->GetRawCppLibraryPath(TQelBDSPlatform::bpWin64x));
  // Delphi and C++Builder support are separate questions for a platform, so SupportsPlatform being
  // true doesn't mean that both kinds of call will work.
  EXPECT_THROW(rs12->GetDCCFor(TQelBDSPlatform::bpWin64x), EQelBorRADException);
  EXPECT_THROW(rs12->GetRawCppLibraryPath(TQelBDSPlatform::bpLinux64), EQelBorRADException);

  // The Linux compiler is made with that platform's folders and sets its platform for projects.
  TQelDCC32& dcc = rs12->GetDCCFor(TQelBDSPlatform::bpLinux64);
  EXPECT_EQ(dcc.GetExeName(), "dcclinux64.exe");
  EXPECT_EQ(dcc.GetPlatform(), "Linux64");
  // The compiler starts with the release's library folder alone: C:\LinuxOnly from the options
  // file is not in its path.
  EXPECT_EQ(dcc.GetLibrarySearchPath(), "C:\\RAD\\23.0\\lib\\Linux64\\release\\");
  // Addresses are compared, not contents: a second request must return the same compiler object,
  // so settings made on it are kept. GetDCC64 and GetDCCFor share one in the same way.
  EXPECT_EQ(&rs12->GetDCCFor(TQelBDSPlatform::bpLinux64), &dcc);
  EXPECT_EQ(&rs12->GetDCCFor(kWin64), &rs12->GetDCC64());

  // Win64x came with release 12: an older bin folder's bcc64x.exe does not make it.
  machine.WriteFile(BdsMachine::Root(22) + "\\bin\\bcc64x.exe");
  EXPECT_FALSE(Release(22)->SupportsPlatform(TQelBDSPlatform::bpWin64x));

  // Releases up to 10.2 keep their three platforms, whatever their bin folder holds.
  auto rs102 = Release(19);
  EXPECT_FALSE(rs102->SupportsPlatform(TQelBDSPlatform::bpLinux64));
  EXPECT_TRUE(rs102->SupportsPlatform(kWin64));
  EXPECT_THROW(rs102->GetDCCFor(TQelBDSPlatform::bpLinux64), EQelBorRADException);
}

TEST_F(BdsPathsTest, AFolderForLinux64ChangesThatRegistryValueAndThatGroupOnly) {
  machine.WriteFile(BdsMachine::Root(23) + "\\bin\\dcclinux64.exe");
  machine.WriteFile(BdsMachine::Root(23) + "\\bin\\dccaarm64.exe");
  auto rs12 = Release(23, kLaterPlatformGroups);
  // Gives the registry a value for a neighbouring platform, so that a write to the wrong section
  // has something to damage. It comes before both snapshots, which therefore include it.
  rs12->SetRawLibrarySearchPath(TQelBDSPlatform::bpAndroid64, "$(BDS)\\lib\\$(Platform)\\release");
  const std::string file = machine.EnvOptions(23);
  const std::string before = Read(file);
  auto registryBefore = RegistryValues(machine.GetRegistry(), HKCU, BdsMachine::Key(23));

  ASSERT_TRUE(rs12->AddToLibrarySearchPath("C:\\Components\\Linux64", TQelBDSPlatform::bpLinux64));
  std::string expected = before;
  StrReplace(expected, "C:\\LinuxOnly</DelphiLibraryPath>", "C:\\LinuxOnly;C:\\Components\\Linux64</DelphiLibraryPath>");
  EXPECT_EQ(Read(file), expected);
  auto registryAfter = RegistryValues(machine.GetRegistry(), HKCU, BdsMachine::Key(23));
  EXPECT_EQ(registryAfter["Library\\Linux64\\Search Path"], "$(BDS)\\lib\\$(Platform)\\release;C:\\LinuxOnly;C:\\Components\\Linux64");
  // With the one expected change taken out, the rest must equal the earlier snapshot, so an added,
  // lost or altered value anywhere under the key fails the test.
  registryAfter.erase("Library\\Linux64\\Search Path");
  EXPECT_EQ(registryAfter, registryBefore);
  EXPECT_EQ(rs12->GetLibrarySearchPath(TQelBDSPlatform::bpLinux64),
            "C:\\RAD\\23.0\\lib\\Linux64\\release;C:\\LinuxOnly;C:\\Components\\Linux64");
  EXPECT_EQ(rs12->GetLibrarySearchPath(TQelBDSPlatform::bpAndroid64), "C:\\RAD\\23.0\\lib\\Android64\\release");

  // A platform with no group of its own gets one, as Win64 does.
  machine.WriteFile(BdsMachine::Root(23) + "\\bin\\dcciosarm64.exe");
  // Registers the release again with the text saved before the Linux64 change. A new installation
  // is built because the iOS compiler was added after rs12 was.
  auto again = Release(23, before);
  ASSERT_TRUE(again->AddToLibraryBrowsingPath("C:\\Src\\iOS", TQelBDSPlatform::bpiOSDevice64));
  EXPECT_EQ(again->GetRawLibraryBrowsingPath(TQelBDSPlatform::bpiOSDevice64), "C:\\Src\\iOS");
  EXPECT_EQ(again->GetRawLibraryBrowsingPath(TQelBDSPlatform::bpLinux64), "");
  EXPECT_EQ(Registry(23, "Library\\iOSDevice64", "Browsing Path"), "C:\\Src\\iOS");
}

// A file system whose writes fail, as on a full disk.
class FailingWrites final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // Off at first, so writes made before the test turns it on go through as usual.
  bool fail = false;
  // Throws before forwarding, so not even part of the bytes reaches the real file. Only this
  // operation is stopped; the rest of the file system still works.
  void WriteFile(std::string_view path, std::string_view bytes) override {
    if (fail) throw EFileError("No space left on device: " + std::string(path));
    ForwardingFileSystem::WriteFile(path, bytes);
  }
};

TEST_F(BdsPathsTest, AFailedSaveLeavesTheFileAndNoBackup) {
  // Release isn't used because it builds the installation on the machine's own platform, where the
  // failing file system would never be called.
  machine.RegisterBDS(19, {"Delphi.Win32"}, kPlatformGroups);
  Machine& host = *machine.machine;
  FailingWrites files(host.GetFileSystem());
  Platform platform(host.GetRegistry(), files, host.GetProcesses(), host.GetEnvironment(), host.GetShellFolders(),
                    host.GetModuleResources(), host.GetHelp2Services());
  // Declared after files and platform, so it is destroyed before them.
  TQelBDSInstallation bds(BdsMachine::Key(19), 0, platform);
  const std::string file = machine.EnvOptions(19);
  files.fail = true;
  EXPECT_THROW(bds.SetRawLibrarySearchPath(kWin32, "C:\\New"), EFileError);
  // The error alone isn't enough: the options must still be there in full, as a file emptied
  // before the failed write would lose every setting.
  EXPECT_EQ(Read(file), kPlatformGroups);
  EXPECT_FALSE(machine.Exists(file + ".bak"));
}

TEST_F(BdsPathsTest, CppPaths) {
  auto old = Release(4, "", {"BCB"});
  // Release 4 has no include path to add to: the call returns false and writes nothing, while the
  // library and search paths of the same release can be changed.
  EXPECT_FALSE(old->AddToCppIncludePath("C:\\Inc", kWin32));
  EXPECT_EQ(Registry(4, "CppPaths", "IncludePath"), "");
  old->SetRawCppLibraryPath(kWin32, "C:\\Lib");
  EXPECT_EQ(Registry(4, "CppPaths", "LibraryPath"), "C:\\Lib");
  // One argument may hold several folders separated by semicolons. Removing works per folder and
  // ignores case, so "c:\s1" takes out C:\S1 and leaves C:\S2.
  EXPECT_TRUE(old->AddToCppSearchPath("C:\\S1;C:\\S2", kWin32));
  EXPECT_TRUE(old->RemoveFromCppSearchPath("c:\\s1", kWin32));
  EXPECT_EQ(old->GetRawCppSearchPath(kWin32), "C:\\S2");

  auto bds = Release(19);
  EXPECT_TRUE(bds->AddToCppIncludePath("C:\\Inc", kWin32));
  // The section is C++\Paths here and CppPaths for release 4, so the same option moves with the
  // release.
  EXPECT_EQ(Registry(19, "C++\\Paths", "IncludePath"), "C:\\Inc");
  EXPECT_EQ(bds->GetRawCppIncludePath(kWin32), "C:\\Inc");
  // The shared folder the installation sets for itself from release 14 on, over rsvars.bat's.
  EXPECT_EQ(bds->GetVclIncludeDir(kWin32), "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\19.0\\hpp");
  EXPECT_THROW(bds->GetCppSearchPath(kWin64), EQelBorRADException);  // no 64-bit C++Builder
}

TEST_F(BdsPathsTest, EveryCorpusOptionsFileIsReadForItsPlatforms) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  // Counted so that a corpus folder with missing files fails at the end, where the loop alone
  // would pass after checking nothing.
  int read = 0;
  for (const std::string& file : testing::CorpusFiles("envoptions")) {
    // The files of 10.3 and 10.4 read by their own releases, the others by 10.2's.
    const int release = file.find("_10.3") != std::string::npos ? 20 : file.find("_10.4") != std::string::npos ? 21 : 19;
    auto bds = Release(release, ReadFileBytes(file));
    for (TQelBDSPlatform platform : {kWin32, kWin64}) {
      const std::string path = bds->GetLibrarySearchPath(platform);
      EXPECT_FALSE(path.empty()) << file;
      // A "$(" left in the path means a reference was not replaced. The check for an empty path
      // goes with it, since an empty string would pass this one.
      EXPECT_EQ(path.find("$("), std::string::npos) << file << ": " << path;
    }
    ++read;
  }
  EXPECT_EQ(read, 7);
}

// Release 11's own rsvars.bat sets PLATFORM to nothing: the option file is still read for
// the platform asked for, and takes its folders from the script.
TEST_F(BdsPathsTest, TheCorpusScriptOfRelease11LeavesThePlatformToTheCaller) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  const std::string corpus = testing::CorpusDir() + "/";
  auto bds = Release(22, ReadFileBytes(corpus + "envoptions/pa-0_docker-RADstudio_10.4_EnvOptions.proj"));
  // Put in place before the first path is asked for, so that the variables are taken from this
  // script.
  machine.WriteFile(BdsMachine::Root(22) + "\\bin\\rsvars.bat",
                    ReadFileBytes(corpus + "rsvars/gabrielcarvalhotp_Food-Server_rsvars_Studio22.0.bat"));
  for (TQelBDSPlatform platform : {kWin32, kWin64}) {
    const std::string path = bds->GetLibrarySearchPath(platform);
    // The semicolon after "release" shows that the folder name ends there and that more folders
    // follow. An empty platform would give "\lib\\release" and not match.
    EXPECT_NE(path.find("\\lib\\" + PlatformName(platform) + "\\release;"), std::string::npos) << "[" << path << "]";
    EXPECT_NE(path.find("C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\22.0\\Dcp"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace qel
