// RAD Studio 10.3 to 13 seen from outside: the releases found and named, the release
// table of 1 to 19 as it was, the later platforms' paths in their own registry section and
// EnvOptions.proj group, the 64-bit IDE's package lists apart from the 32-bit IDE's, and
// version keys no release carries.
#include <gtest/gtest.h>

#include <string>

#include "qel/ide/bds.h"
#include "qel/core/text.h"
#include "qel/ide/packages.h"
#include "qel/platform/forwarding.h"
#include "tests/support/bds_fixtures.h"

namespace qel {
namespace {

using testing::BdsMachine;
using testing::HKCU;

// The TEST_F cases register their releases on `machine` first and build
// TQelBorRADToolInstallations afterwards, then compare what the installation objects report with
// the registry and files beneath them. Keep that order when adding a case.
class LaterReleases : public ::testing::Test {
 protected:
  // Release n with Delphi and the compilers named (in ROOT\bin).
  std::string install(int n, std::initializer_list<const char*> compilers,
                      const std::string& envOptions = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"/>") {
    // The key returned is the release's own registry key. Tests append sections such as
    // "\Library\Win32" to it to look at the stored values directly.
    const std::string key = machine.RegisterBDS(n, {"Delphi.Win32"}, envOptions);
    // The compilers are files without given content, because their presence in the bin folder is
    // what the platform tests below depend on.
    for (const char* compiler : compilers) machine.WriteFile(BdsMachine::Root(n) + "\\bin\\" + compiler);
    return key;
  }
  // Throws when the release is missing, so the test stops with its number in the message instead
  // of going on with a null pointer. The cast to a reference throws too if the installation is of
  // another kind. The caller does not own the result and must keep `installations` alive while
  // using it.
  TQelBDSInstallation& found(const TQelBorRADToolInstallations& installations, int n) {
    TQelBorRADToolInstallation* installation = installations.GetBDSInstallationFromVersion(n);
    if (installation == nullptr) throw std::runtime_error("release not found: " + std::to_string(n));
    return dynamic_cast<TQelBDSInstallation&>(*installation);
  }
  // Reads the file again at each call, so a test sees what has been written to it up to that
  // moment and not an earlier copy.
  std::string envOptionsText(int n) { return machine.GetPlatform().GetFileSystem().ReadFile(machine.EnvOptions(n)); }

  // googletest builds a new fixture object for each test, so releases and registry values written
  // in one test are gone in the next.
  BdsMachine machine;
};

// What one release must report. The IDE's package version and the packages' own version are
// separate fields because they can differ: release 5 has 11 and 10. The suffix is ten times the
// package version, so 26 gives "260" and 10 gives "100". The compiler versions are whole or end in
// .5, which a float holds exactly, so the test may compare them with EXPECT_EQ.
struct ReleaseCase {
  int n;
  const char* name;
  const char* versionCode;
  float dccVersion;
  int idePackageVersion;
  int packageVersion;
  const char* packageSuffix;
};

// The IDE package version can't be computed from the release number with one offset: 19 gives 25
// (6 more), 12 gives 19 (7 more) and 37 gives 37. A new release therefore needs a row of its own
// with its numbers written out.
const ReleaseCase kReleases[] = {
    {20, "RAD Studio 10.3", "d26", 33, 26, 26, "260"}, {21, "RAD Studio 10.4", "d27", 34, 27, 27, "270"},
    {22, "RAD Studio 11", "d28", 35, 28, 28, "280"},   {23, "RAD Studio 12", "d29", 36, 29, 29, "290"},
    {37, "RAD Studio 13", "d37", 37, 37, 37, "370"},
    // The specified rows stay as they were.
    {19, "RAD Studio 10.2", "d25", 32, 25, 25, "250"}, {14, "RAD Studio XE6", "d20", 27, 20, 20, "200"},
    {12, "RAD Studio XE5", "d19", 26, 19, 19, "190"},  {8, "RAD Studio XE", "d15", 22, 15, 15, "150"},
    {6, "RAD Studio 2009", "d12", 20, 12, 12, "120"},  {5, "Delphi 2007", "d11", 18.5f, 11, 10, "100"},
};

// All the releases are installed side by side before the first lookup, so a lookup that picks a
// neighbour's entry shows up as a wrong name or number.
TEST_F(LaterReleases, AreFoundWithTheirNamesAndNumbers) {
  for (const auto& c : kReleases) install(c.n, {"dcc32.exe"});
  TQelBorRADToolInstallations installations(machine.GetPlatform());
  for (const auto& c : kReleases) {
    TQelBDSInstallation& bds = found(installations, c.n);
    EXPECT_EQ(bds.GetName(), c.name) << c.n;
    EXPECT_EQ(bds.GetIDEVersionNumberStr(), c.versionCode) << c.n;
    EXPECT_EQ(bds.GetDCCVersion(), c.dccVersion) << c.n;
    EXPECT_EQ(bds.GetIDEPackageVersionNumber(), c.idePackageVersion) << c.n;
    EXPECT_EQ(bds.GetPackageVersionNumber(), c.packageVersion) << c.n;
    EXPECT_EQ(bds.GetPackageVersionNumberStr(), c.packageSuffix) << c.n;
    // The Delphi lookup goes by IDE package version, not by release number, and must return the
    // very same object: 26 finds release 20, and 11 finds release 5 although its packages carry
    // 10.
    EXPECT_EQ(installations.GetDelphiInstallationFromVersion(c.idePackageVersion), &bds) << c.n;
  }
}

TEST_F(LaterReleases, NumbersNoReleaseCarriesAreNamedAsBeforeAndDoNotBreakAnything) {
  // 24, 30 and 36 fall in the gap between the known 23 and 37, and 99 lies above them all, so both
  // a hole in the table and its upper end are tried.
  for (int n : {24, 30, 36, 99}) install(n, {"dcc32.exe", "dcc64.exe", "dcclinux64.exe"});
  TQelBorRADToolInstallations installations(machine.GetPlatform());
  for (int n : {24, 30, 36, 99}) {
    TQelBDSInstallation& bds = found(installations, n);
    EXPECT_EQ(bds.GetName(), "Borland Developer Studio ***" + std::to_string(n) + "***");
    // Null is the answer for a number without a row, so code that asks for a release's data has to
    // check for it before use.
    EXPECT_EQ(FindBDSRelease(n), nullptr) << n;
    // The results of these calls are dropped on purpose. They must merely return, since an
    // exception from one of them would fail the test.
    bds.GetDescription();
    bds.GetEnvironmentVariables();
    bds.GetDefaultProjectsDir();
    bds.GetIde64ExeFileName();
    // Casting 0 up to kBDSPlatformCount - 1 walks through the platforms by ordinal, so a platform
    // added to the enumeration and the count is tried here without a change to the test.
    for (int p = 0; p < kBDSPlatformCount; ++p) bds.SupportsPlatform(static_cast<TQelBDSPlatform>(p));
    // An unknown release still takes a Win32 path and gives it back, so having no table row does
    // not make its settings read-only.
    EXPECT_TRUE(bds.AddToLibrarySearchPath("C:\\Lib", TQelBDSPlatform::bpWin32)) << n;
    EXPECT_EQ(bds.GetRawLibrarySearchPath(TQelBDSPlatform::bpWin32), "C:\\Lib") << n;
  }
}

TEST(BDSPlatformNames, NameTheLaterPlatformsAndKeepTheFirstOrdinals) {
  // These three numbers are pinned, so a new platform has to be added after bpOSX32. Putting one
  // in front of it would shift the ordinals and fail here.
  EXPECT_EQ(static_cast<int>(TQelBDSPlatform::bpWin32), 0);
  EXPECT_EQ(static_cast<int>(TQelBDSPlatform::bpWin64), 1);
  EXPECT_EQ(static_cast<int>(TQelBDSPlatform::bpOSX32), 2);
  struct NameCase {
    TQelBDSPlatform platform;
    const char* name;
    const char* delphiCompiler;
  };
  const NameCase cases[] = {
      {TQelBDSPlatform::bpWin64x, "Win64x", ""},
      {TQelBDSPlatform::bpOSX64, "OSX64", "dccosx64.exe"},
      {TQelBDSPlatform::bpOSXARM64, "OSXARM64", "dccosxarm64.exe"},
      {TQelBDSPlatform::bpLinux64, "Linux64", "dcclinux64.exe"},
      {TQelBDSPlatform::bpiOSDevice64, "iOSDevice64", "dcciosarm64.exe"},
      {TQelBDSPlatform::bpiOSSimARM64, "iOSSimARM64", "dcciossimarm64.exe"},
      {TQelBDSPlatform::bpAndroid, "Android", "dccaarm.exe"},
      {TQelBDSPlatform::bpAndroid64, "Android64", "dccaarm64.exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformName(c.platform), c.name);
    // A platform without a Delphi compiler may give a null pointer, from which a std::string must
    // not be built. The test turns null into "" first, which is what the Win64x row expects.
    EXPECT_EQ(std::string(DelphiCompilerExeName(c.platform) ? DelphiCompilerExeName(c.platform) : ""), c.delphiCompiler)
        << c.name;
    // Starts at bpWin32, which is not among the cases, so a lookup that returned true without
    // setting its result would be caught by the comparison below.
    TQelBDSPlatform platform = TQelBDSPlatform::bpWin32;
    ASSERT_TRUE(FindBDSPlatform(c.name, platform)) << c.name;
    EXPECT_EQ(platform, c.platform) << c.name;
  }
  TQelBDSPlatform platform = TQelBDSPlatform::bpWin32;
  // A name that matches no platform is reported by the return value. The caller must test that
  // before it uses the output argument.
  EXPECT_FALSE(FindBDSPlatform("Win128", platform));
}

TEST_F(LaterReleases, PlatformsAreThoseWhoseCompilersAreThere) {
  // Both releases get dcclinux64.exe, so the different answers for Linux64 below come from the
  // release and not from the files.
  install(23, {"dcc32.exe", "dcc64.exe", "dcclinux64.exe", "bcc64x.exe"});
  install(19, {"dcc32.exe", "dcc64.exe", "dcclinux64.exe", "dccaarm.exe"});
  TQelBorRADToolInstallations installations(machine.GetPlatform());
  TQelBDSInstallation& rs12 = found(installations, 23);
  EXPECT_TRUE(rs12.SupportsPlatform(TQelBDSPlatform::bpLinux64));
  EXPECT_TRUE(rs12.SupportsPlatform(TQelBDSPlatform::bpWin64));
  // Android has no compiler in release 23's bin folder here, so it is unsupported although the
  // release as such can have it, as the paths test further down shows.
  EXPECT_FALSE(rs12.SupportsPlatform(TQelBDSPlatform::bpAndroid));
  EXPECT_FALSE(rs12.SupportsPlatform(TQelBDSPlatform::bpOSX64));
  EXPECT_FALSE(rs12.SupportsPlatform(TQelBDSPlatform::bpOSX32));
  // Asking for the path of an unsupported platform throws instead of returning an empty string, so
  // callers have to ask SupportsPlatform first.
  EXPECT_THROW(rs12.GetRawLibrarySearchPath(TQelBDSPlatform::bpAndroid), EQelBorRADException);
  // Release 19 keeps its three platforms whatever its folder holds.
  TQelBDSInstallation& rs102 = found(installations, 19);
  // dcclinux64.exe is in the folder, yet the answer is no: for this release the compiler files add
  // no platform.
  EXPECT_FALSE(rs102.SupportsPlatform(TQelBDSPlatform::bpLinux64));
  EXPECT_FALSE(rs102.SupportsPlatform(TQelBDSPlatform::bpAndroid));
  EXPECT_THROW(rs102.SetRawLibrarySearchPath(TQelBDSPlatform::bpLinux64, "C:\\X"), EQelBorRADException);
  // The refused write must leave nothing behind, so the platform has to be checked before the
  // registry section is created.
  EXPECT_FALSE(RegKeyExists(machine.GetRegistry(), HKCU, BdsMachine::Key(19) + "\\Library\\Linux64"));
}

// Each later platform's search, browsing and debug paths go to its own registry section and
// its own group of EnvOptions.proj, and read back; the Win32 values stay.
TEST_F(LaterReleases, EachPlatformsPathsGoToItsSectionAndGroup) {
  // The project file starts with a Win32 group holding the same path that goes into the registry
  // below. The two sources agree from the start, and a later difference must come from the calls
  // under test.
  const std::string win32Group =
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
      "  <PropertyGroup Condition=\"'$(Platform)'=='Win32'\">\r\n"
      "    <DelphiLibraryPath>C:\\Win32Lib</DelphiLibraryPath>\r\n"
      "  </PropertyGroup>\r\n"
      "</Project>\r\n";
  const std::string key = install(23, {"dcc32.exe", "dcc64.exe", "dccosx64.exe", "dccosxarm64.exe", "dcclinux64.exe",
                                       "dcciosarm64.exe", "dcciossimarm64.exe", "dccaarm.exe", "dccaarm64.exe"},
                                  win32Group);
  RegWriteString(machine.GetRegistry(), HKCU, key + "\\Library\\Win32", "Search Path", "C:\\Win32Lib");
  TQelBorRADToolInstallations installations(machine.GetPlatform());
  TQelBDSInstallation& bds = found(installations, 23);
  // The platforms are written one after another to the same release without clearing, and Win32 is
  // checked again in each pass. A write that lands in the wrong section is thus reported with the
  // name of the platform that caused it.
  for (auto platform : {TQelBDSPlatform::bpOSX64, TQelBDSPlatform::bpOSXARM64, TQelBDSPlatform::bpLinux64,
                        TQelBDSPlatform::bpiOSDevice64, TQelBDSPlatform::bpiOSSimARM64, TQelBDSPlatform::bpAndroid,
                        TQelBDSPlatform::bpAndroid64}) {
    const std::string name = PlatformName(platform);
    // The folder carries the platform's name, for example C:\Lib\Linux64 with \src and \debug
    // below it, so no two platforms or path kinds share a value and a mix-up can't pass unnoticed.
    const std::string folder = "C:\\Lib\\" + name;
    ASSERT_TRUE(bds.AddToLibrarySearchPath(folder, platform)) << name;
    ASSERT_TRUE(bds.AddToLibraryBrowsingPath(folder + "\\src", platform)) << name;
    ASSERT_TRUE(bds.AddToDebugDCUPath(folder + "\\debug", platform)) << name;
    // The values are read from the registry directly as well as through the getters, because a
    // setter and getter that agreed on a wrong section would still read back correctly.
    EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library\\" + name, "Search Path"), folder);
    EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library\\" + name, "Browsing Path"), folder + "\\src");
    EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library\\" + name, "Debug DCU Path"), folder + "\\debug");
    EXPECT_EQ(bds.GetRawLibrarySearchPath(platform), folder) << name;
    EXPECT_EQ(bds.GetLibraryBrowsingPath(platform), folder + "\\src") << name;
    EXPECT_EQ(bds.GetRawDebugDCUPath(platform), folder + "\\debug") << name;
    // The closing quote is part of the text searched for, so a group for Android64 can't be taken
    // for the one for Android.
    EXPECT_NE(envOptionsText(23).find("Condition=\"'$(Platform)'=='" + name + "'\""), std::string::npos) << name;
    EXPECT_EQ(bds.GetRawLibrarySearchPath(TQelBDSPlatform::bpWin32), "C:\\Win32Lib") << name;
    EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Library\\Win32", "Search Path"), "C:\\Win32Lib");
  }
  // "none" comes back when the value does not exist, which tells a missing value from an empty
  // one. Nothing may be written to the Library key itself, above the platform sections.
  EXPECT_EQ(RegReadStringDef(machine.GetRegistry(), HKCU, key + "\\Library", "Search Path", "none"), "none");
  EXPECT_EQ(bds.GetLibFolderName(TQelBDSPlatform::bpLinux64), BdsMachine::Root(23) + "\\lib\\Linux64\\release\\");
}

// Win64x, C++Builder's platform of release 12 on, keeps its C++ paths apart from Win32's:
// in a registry section of its own and its own group of EnvOptions.proj.
TEST_F(LaterReleases, Win64xCppPathsLeaveWin32s) {
  // Registered directly and not through install(), which gives a release Delphi alone. The C++
  // paths need the "BCB" entry as well.
  const std::string key = machine.RegisterBDS(23, {"Delphi.Win32", "BCB"});
  for (const char* compiler : {"dcc32.exe", "bcc32.exe", "bcc64.exe", "bcc64x.exe"})
    machine.WriteFile(BdsMachine::Root(23) + "\\bin\\" + compiler);
  TQelBorRADToolInstallations installations(machine.GetPlatform());
  TQelBDSInstallation& bds = found(installations, 23);
  // Win32's paths are set before Win64x's, so a Win64x write that went to the Win32 place would
  // change them and fail the checks further down.
  bds.SetRawCppSearchPath(TQelBDSPlatform::bpWin32, "C:\\Win32\\Search");
  bds.SetRawCppLibraryPath(TQelBDSPlatform::bpWin32, "C:\\Win32\\Lib");
  ASSERT_TRUE(bds.AddToCppSearchPath("C:\\X\\Search", TQelBDSPlatform::bpWin64x));
  ASSERT_TRUE(bds.AddToCppLibraryPath("C:\\X\\Lib", TQelBDSPlatform::bpWin64x));
  EXPECT_EQ(bds.GetRawCppSearchPath(TQelBDSPlatform::bpWin64x), "C:\\X\\Search");
  EXPECT_EQ(bds.GetRawCppLibraryPath(TQelBDSPlatform::bpWin64x), "C:\\X\\Lib");
  EXPECT_EQ(bds.GetRawCppSearchPath(TQelBDSPlatform::bpWin32), "C:\\Win32\\Search");
  EXPECT_EQ(bds.GetRawCppLibraryPath(TQelBDSPlatform::bpWin32), "C:\\Win32\\Lib");
  Registry& registry = machine.GetRegistry();
  // Win32's values sit in C++\Paths itself while Win64x has a section below it. The value names
  // here have no space, unlike "Search Path" in the Library sections.
  EXPECT_EQ(RegReadString(registry, HKCU, key + "\\C++\\Paths", "SearchPath"), "C:\\Win32\\Search");
  EXPECT_EQ(RegReadString(registry, HKCU, key + "\\C++\\Paths", "LibraryPath"), "C:\\Win32\\Lib");
  EXPECT_EQ(RegReadString(registry, HKCU, key + "\\C++\\Paths\\Win64x", "SearchPath"), "C:\\X\\Search");
  EXPECT_EQ(RegReadString(registry, HKCU, key + "\\C++\\Paths\\Win64x", "LibraryPath"), "C:\\X\\Lib");
}

// The 64-bit IDE has its own executable and its own lists; the 32-bit IDE's stay as they were.
TEST_F(LaterReleases, The64BitIdeKeepsItsPackagesApart) {
  const std::string key = install(37, {"dcc32.exe", "dcc64.exe"});
  install(22, {"dcc32.exe", "dcc64.exe"});
  machine.WriteFile(BdsMachine::Root(37) + "\\bin64\\bds.exe");
  // Gives the 32-bit list one entry before anything is registered, so a mix of the two lists would
  // show in the counts.
  RegWriteString(machine.GetRegistry(), HKCU, key + "\\Known Packages", "C:\\Bpl\\Old.bpl", "Old");
  TQelBorRADToolInstallations installations(machine.GetPlatform());
  // Release 22 has no bin64\bds.exe, and an empty name is how that is reported.
  EXPECT_EQ(found(installations, 22).GetIde64ExeFileName(), "");
  TQelBDSInstallation& bds = found(installations, 37);
  EXPECT_TRUE(SameText(bds.GetIde64ExeFileName(), BdsMachine::Root(37) + "\\bin64\\bds.exe")) << bds.GetIde64ExeFileName();

  // From here GetIdePackages() and the register calls work on the 64-bit lists. The switch stays
  // on until it is set back, so it must come before the registrations.
  bds.SetPackagesFor64BitIde(true);
  ASSERT_TRUE(bds.RegisterPackage("C:\\Bpl\\Win64\\New.bpl", "New"));
  ASSERT_TRUE(bds.RegisterIDEPackage("C:\\Bpl\\Win64\\NewIde.bpl", "NewIde"));
  ASSERT_TRUE(bds.RegisterExpert("C:\\Bpl\\Win64\\Expert.dll", "Expert"));
  // Just New.bpl counts: Old.bpl belongs to the 32-bit list, and NewIde.bpl and the expert have
  // lists of their own.
  EXPECT_EQ(bds.GetIdePackages().GetCount(), 1);
  EXPECT_EQ(bds.GetIdePackages().GetPackageFileNames(0), "C:\\Bpl\\Win64\\New.bpl");
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Known Packages x64", "C:\\Bpl\\Win64\\New.bpl"), "New");
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Known IDE Packages x64", "C:\\Bpl\\Win64\\NewIde.bpl"),
            "NewIde");
  // Experts are stored the other way round from packages: the description is the value's name and
  // the file is its data.
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, key + "\\Experts x64", "Expert"), "C:\\Bpl\\Win64\\Expert.dll");

  // Back on the 32-bit lists, the old entry must be the only package, with no IDE package or
  // expert carried over from the registrations above.
  bds.SetPackagesFor64BitIde(false);
  EXPECT_EQ(bds.GetIdePackages().GetCount(), 1);
  EXPECT_EQ(bds.GetIdePackages().GetPackageFileNames(0), "C:\\Bpl\\Old.bpl");
  EXPECT_EQ(bds.GetIdePackages().GetIDECount(), 0);
  EXPECT_EQ(bds.GetIdePackages().GetExpertCount(), 0);
  TStringList names;
  // Counts the values in the registry too, since the lists alone would not show an entry written
  // there after they were loaded.
  RegGetValueNames(machine.GetRegistry(), HKCU, key + "\\Known Packages", names);
  EXPECT_EQ(names.GetCount(), 1);
}

// Sees a list of running programs that the test sets.
class RunningProcesses final : public ForwardingProcesses {
 public:
  using ForwardingProcesses::ForwardingProcesses;
  // Hands out a copy of `running` at each call, so a test can change the list between two
  // questions to the same installations object.
  std::optional<std::vector<std::string>> RunningProcessesList() override { return running; }
  std::vector<std::string> running;
};

TEST_F(LaterReleases, EitherIdeCountsAsRunning) {
  install(37, {"dcc32.exe"});
  machine.WriteFile(BdsMachine::Root(37) + "\\bin64\\bds.exe");
  Platform& inner = machine.GetPlatform();
  // Only the process part is replaced. The new Platform takes the registry, files and the rest
  // from the machine's own, so the release installed above is found through it. `processes` and
  // `platform` are declared before `installations` so that they outlive it.
  RunningProcesses processes(inner.GetProcesses());
  Platform platform(inner.GetRegistry(), inner.GetFileSystem(), processes, inner.GetEnvironment(), inner.GetShellFolders(),
                    inner.GetModuleResources(), inner.GetHelp2Services());
  TQelBorRADToolInstallations installations(platform);
  EXPECT_FALSE(installations.AnyInstanceRunning());
  // The path differs from the installed one in letter case and follows an unrelated program, so
  // the match must ignore case and look past the first entry.
  processes.running = {"C:\\windows\\notepad.exe", "c:\\rad\\37.0\\BIN64\\bds.exe"};
  EXPECT_TRUE(installations.AnyInstanceRunning());
  // The list is replaced, not extended, so this answer rests on the 32-bit executable in bin
  // alone.
  processes.running = {"C:\\RAD\\37.0\\bin\\BDS.EXE"};
  EXPECT_TRUE(installations.AnyInstanceRunning());
}

}  // namespace
}  // namespace qel
