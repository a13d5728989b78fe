#include <gtest/gtest.h>

#include "qel/ide/installations.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::IdeMachine;
constexpr TQelBDSPlatform Win32 = TQelBDSPlatform::bpWin32;

class DelphiPaths : public ::testing::Test {
 protected:
  // The members must be declared in this order: key is made from ide, and d7 from both.
  DelphiPaths() : key(ide.RegisterDelphi("7.0")), d7(key, 0, ide.GetPlatform()) {}
  std::string stored(const std::string& section, const std::string& name) {
    return RegReadStringDef(ide.GetRegistry(), HKCU, key + "\\" + section, name, "<none>");
  }
  IdeMachine ide;
  std::string key;
  TQelDelphiInstallation d7;
};

TEST_F(DelphiPaths, AddingFolders) {
  EXPECT_FALSE(d7.AddToLibrarySearchPath("", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "<none>");  // nothing written
  EXPECT_TRUE(d7.AddToLibrarySearchPath("C:\\Lib", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "C:\\Lib");
  // The first item is the stored folder in another spelling, so only the second one is added.
  EXPECT_TRUE(d7.AddToLibrarySearchPath("c:\\lib\\;D:\\Src", Win32));
  EXPECT_EQ(d7.GetRawLibrarySearchPath(Win32), "C:\\Lib;D:\\Src");
  EXPECT_TRUE(d7.AddToLibraryBrowsingPath("$(DELPHI)\\Source", Win32));
  EXPECT_EQ(d7.GetLibraryBrowsingPath(Win32), "$(DELPHI)\\Source");  // not substituted
  EXPECT_TRUE(d7.AddToDebugDCUPath("$(DELPHI)\\Lib\\Debug", Win32));
  EXPECT_EQ(stored("Debugging", "Debug DCUs Path"), "$(DELPHI)\\Lib\\Debug");
  // A platform that this installation does not accept ends in an exception, not in a false result.
  EXPECT_THROW(d7.AddToLibrarySearchPath("C:\\x", TQelBDSPlatform::bpOSX32), EQelBorRADException);
}

TEST_F(DelphiPaths, AFolderThePathHoldsInAnotherSpellingIsNotAddedAgain) {
  d7.SetRawLibrarySearchPath(Win32, "$(DELPHI)\\Lib;C:\\Src\\");
  EXPECT_TRUE(d7.AddToLibrarySearchPath("C:\\Program Files\\Borland\\Delphi7\\LIB\\;c:\\src;$(delphi)\\lib;D:\\New", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "$(DELPHI)\\Lib;C:\\Src\\;D:\\New");
}

TEST_F(DelphiPaths, RemovingFolders) {
  d7.SetRawLibrarySearchPath(Win32, "A;C:\\Lib;B");
  EXPECT_TRUE(d7.RemoveFromLibrarySearchPath("C:\\Lib\\", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "A;B");
  d7.SetRawLibrarySearchPath(Win32, "A;;B");
  EXPECT_FALSE(d7.RemoveFromLibrarySearchPath("D:\\X", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "A;B");  // written back without the empty item
  d7.SetRawLibrarySearchPath(Win32, "$(DELPHI)\\lib;X");
  EXPECT_FALSE(d7.RemoveFromLibrarySearchPath("$(DELPHI)\\lib", Win32));  // the folder to remove is not substituted
  // The stored macro is expanded for the comparison and letter case is ignored, so the full folder
  // matches.
  EXPECT_TRUE(d7.RemoveFromLibrarySearchPath("C:\\Program Files\\Borland\\Delphi7\\LIB", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "X");
  d7.SetRawLibrarySearchPath(Win32, "P;Q;P");
  EXPECT_TRUE(d7.RemoveFromLibrarySearchPath("P", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "Q;P");
  d7.SetRawLibrarySearchPath(Win32, "P;Q;P");
  // The repeated item takes out both entries, one for each mention.
  EXPECT_TRUE(d7.RemoveFromLibrarySearchPath("P;P", Win32));
  EXPECT_EQ(stored("Library", "Search Path"), "Q");
}

TEST_F(DelphiPaths, OutputFoldersAreSubstituted) {
  RegWriteString(ide.GetRegistry(), HKCU, key + "\\Library", "Package DPL Output", "$(DELPHI)\\Projects\\Bpl");
  // The stored text has two backslashes after the macro; the expected result has one.
  RegWriteString(ide.GetRegistry(), HKCU, key + "\\Library", "Package DCP Output", "$(DELPHI)\\\\Dcp");
  EXPECT_EQ(d7.GetBPLOutputPath(Win32), "C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl");
  EXPECT_EQ(d7.GetDCPOutputPath(Win32), "C:\\Program Files\\Borland\\Delphi7\\Dcp");
  TStringList list;
  TQelBorRADToolInstallation::ExtractPaths("a;;b;", list);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "", "b", ""}));
  // The second entry differs from the folder searched for by its macro and its letter case, yet is
  // found at index 1.
  list.SetText("x\n$(DELPHI)\\Projects\\Bpl\\\n");
  EXPECT_EQ(d7.FindFolderInPath("C:\\Program Files\\Borland\\Delphi7\\Projects\\BPL\\", list), 1);
  EXPECT_EQ(d7.FindFolderInPath("C:\\Elsewhere", list), -1);
}

}  // namespace
}  // namespace qel
