#include "qel/ide/packages.h"

#include <gtest/gtest.h>

#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::IdeMachine;

// A Delphi 7 whose per-user configuration lists packages and experts as given.
class IdePackagesTest : public ::testing::Test {
 protected:
  // `key` is initialised from `ide`, so `ide` must stay declared before it: members are
  // initialised in the order of their declaration.
  IdePackagesTest() : key(ide.RegisterDelphi("7.0")) {}
  void Write(const std::string& section, const std::string& name, const std::string& value) {
    RegWriteString(ide.GetRegistry(), HKCU, key + "\\" + section, name, value);
  }
  bool Listed(const std::string& section, const std::string& name) {
    // Asks whether the value exists at all, so an entry with empty data still counts as listed.
    return ide.GetRegistry().ReadValue(HKCU, key + "\\" + section, name).has_value();
  }
  std::vector<std::string> Log(TQelBorRADToolInstallation& d7, const std::function<void()>& run) {
    std::vector<std::string> lines;
    // The callback holds a reference to the local `lines`. It is taken off again before the
    // function returns, or a later message would write to a vector that is gone.
    d7.SetOutputCallback([&](const std::string& line) { lines.push_back(line); });
    run();
    d7.SetOutputCallback(nullptr);
    return lines;
  }
  IdeMachine ide;
  std::string key;
};

TEST_F(IdePackagesTest, DisabledFlagsFollowTheStoredNames) {
  Write("Known Packages", "C:\\Bpl\\A.bpl", "A");
  Write("Known Packages", "$(DELPHI)\\Bin\\B.bpl", "B");
  Write("Known Packages", "C:\\Bpl\\C.bpl", "C");
  Write("Disabled Packages", "c:\\bpl\\a.BPL", "A");  // the same name, case aside
  Write("Disabled Packages", "C:\\Program Files\\Borland\\Delphi7\\Bin\\B.bpl", "B");  // the same file, expanded
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  TQelBorRADToolIdePackages& packages = d7.GetIdePackages();
  ASSERT_EQ(packages.GetCount(), 3);
  // Sorted by the whole line, letter case ignored.
  EXPECT_EQ(packages.GetPackageFileNames(0), "C:\\Program Files\\Borland\\Delphi7\\Bin\\B.bpl");
  // Not flagged, although the disabled entry names the same file: flags compare the stored names,
  // and $(DELPHI)\Bin\B.bpl is not the same text as the full path.
  EXPECT_FALSE(packages.GetPackageDisabled(0));
  EXPECT_EQ(packages.GetPackageFileNames(1), "C:\\Bpl\\A.bpl");
  EXPECT_TRUE(packages.GetPackageDisabled(1));
  EXPECT_FALSE(packages.GetPackageDisabled(2));
  EXPECT_EQ(packages.GetPackageDescriptions(2), "C");
  // With three packages the last valid index is 2, so 3 must raise the list's error and not read
  // past the flags.
  EXPECT_THROW((void)packages.GetPackageDisabled(3), EListError);

  // Adding takes the disabled entry away, under any spelling of the same path.
  packages.AddPackage("C:\\Program Files\\Borland\\Delphi7\\bin\\b.bpl", "B again");
  EXPECT_FALSE(Listed("Disabled Packages", "C:\\Program Files\\Borland\\Delphi7\\Bin\\B.bpl"));
  // The entry for A names another file and must survive the change to B.
  EXPECT_TRUE(Listed("Disabled Packages", "c:\\bpl\\a.BPL"));
  // Disabling and enabling as the IDE's package dialog does.
  EXPECT_TRUE(packages.DisablePackage("C:\\BPL\\C.bpl"));
  // The position is looked up after the call, because disabling reads the lists again and earlier
  // indexes no longer count.
  EXPECT_TRUE(packages.GetPackageDisabled(packages.GetKnownPackages().IndexOfName("C:\\Bpl\\C.bpl")));
  EXPECT_TRUE(packages.RemoveDisabled("C:\\Bpl\\C.bpl"));
  // The first call deleted the entry, so the second finds none and says so.
  EXPECT_FALSE(packages.RemoveDisabled("C:\\Bpl\\C.bpl"));
  EXPECT_FALSE(packages.DisablePackage("C:\\Bpl\\Z.bpl"));
}

TEST_F(IdePackagesTest, RegistrationsReportEachStep) {
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  auto lines = Log(d7, [&] { EXPECT_TRUE(d7.RegisterPackage("C:\\Bpl\\Tools70.bpl", "")); });
  EXPECT_EQ(lines, (std::vector<std::string>{"Registering package C:\\Bpl\\Tools70.bpl", "Registration ok"}));
  // An empty description is the file's name without its extension.
  EXPECT_EQ(RegReadString(ide.GetRegistry(), HKCU, key + "\\Known Packages", "C:\\Bpl\\Tools70.bpl"), "Tools70");

  lines = Log(d7, [&] { EXPECT_FALSE(d7.UnregisterPackage("C:\\Bpl\\Other.bpl")); });
  EXPECT_EQ(lines, (std::vector<std::string>{"Removing from registry package C:\\Bpl\\Other.bpl", "Unregistration failed"}));
  lines = Log(d7, [&] { EXPECT_TRUE(d7.UnregisterPackage("c:\\bpl\\TOOLS70.bpl")); });
  EXPECT_EQ(lines.back(), "Unregistration ok");
  EXPECT_EQ(d7.GetIdePackages().GetCount(), 0);
  // The list the registration made goes with its last entry; one with others left stays.
  EXPECT_FALSE(ide.GetRegistry().KeyExists(HKCU, key + "\\Known Packages"));
  d7.RegisterPackage("C:\\Bpl\\A.bpl", "");
  d7.RegisterPackage("C:\\Bpl\\B.bpl", "");
  d7.UnregisterPackage("C:\\Bpl\\A.bpl");
  EXPECT_TRUE(Listed("Known Packages", "C:\\Bpl\\B.bpl"));

  // Two experts of the same description: the second replaces the first.
  d7.RegisterExpert("C:\\Experts\\One.dll", "Helper");
  lines = Log(d7, [&] { d7.RegisterExpert("C:\\Experts\\Two.dll", "Helper"); });
  EXPECT_EQ(lines, (std::vector<std::string>{"Registering expert C:\\Experts\\Two.dll", "Registration ok"}));
  ASSERT_EQ(d7.GetIdePackages().GetExpertCount(), 1);
  EXPECT_EQ(d7.GetIdePackages().GetExpertFileNames(0), "C:\\Experts\\Two.dll");
  EXPECT_FALSE(d7.UnregisterExpert("C:\\Experts\\One.dll"));
  EXPECT_TRUE(d7.UnregisterExpert("C:\\Experts\\Two.dll"));
  EXPECT_FALSE(Listed("Experts", "Helper"));
}

TEST_F(IdePackagesTest, AStandAloneIdeLoadsIdePackagesFromKnownPackages) {
  Write("Known IDE Packages", "C:\\Bpl\\Old.bpl", "never read by Delphi 7");
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  EXPECT_EQ(d7.GetIdePackages().GetIDECount(), 0);
  const auto lines = Log(d7, [&] { EXPECT_TRUE(d7.RegisterIDEPackage("C:\\Bpl\\Design70.bpl", "Design")); });
  EXPECT_EQ(lines.front(), "Registering ide package C:\\Bpl\\Design70.bpl");
  EXPECT_TRUE(Listed("Known Packages", "C:\\Bpl\\Design70.bpl"));
  EXPECT_FALSE(Listed("Known IDE Packages", "C:\\Bpl\\Design70.bpl"));
  // Unregistering has to look in Known Packages as well, where the registration put the entry for
  // this IDE.
  EXPECT_TRUE(d7.UnregisterIDEPackage("C:\\Bpl\\Design70.bpl"));
  EXPECT_FALSE(Listed("Known Packages", "C:\\Bpl\\Design70.bpl"));
}

TEST_F(IdePackagesTest, RemovingAFileListedTwiceRemovesTheFirstInSortedOrder) {
  Write("Known Packages", "C:\\Bpl\\X.bpl", "upper");
  // From C:\Program Files\Borland\Delphi7 three steps up lead to C:\, so this entry expands to
  // C:\Bpl\X.bpl, the same file as the one above.
  Write("Known Packages", "$(DELPHI)\\..\\..\\..\\Bpl\\X.bpl", "variable");
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  ASSERT_EQ(d7.GetIdePackages().GetCount(), 2);
  // "$" sorts before "C", so the entry with the variable comes first and is the one deleted. One
  // call removes a single entry, and the other stays listed.
  EXPECT_TRUE(d7.GetIdePackages().RemovePackage("C:\\BPL\\x.bpl"));
  EXPECT_TRUE(Listed("Known Packages", "C:\\Bpl\\X.bpl"));
  EXPECT_FALSE(Listed("Known Packages", "$(DELPHI)\\..\\..\\..\\Bpl\\X.bpl"));
}

}  // namespace
}  // namespace qel
