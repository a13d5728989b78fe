#include "qel/help/openhelp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "qel/platform/forwarding.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKLM;

TEST(OpenHelp, FileNamesFromRootAndPrefix) {
  testing::IdeMachine machine;
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", machine.GetPlatform());
  EXPECT_EQ(help.GetContentFileName(), "C:\\Delphi7\\Help\\d7.ohc");
  EXPECT_EQ(help.GetGidFileName(), "C:\\Delphi7\\Help\\d7.gid");
  EXPECT_EQ(help.GetIndexFileName(), "C:\\Delphi7\\Help\\d7.ohi");
  EXPECT_EQ(help.GetLinkFileName(), "C:\\Delphi7\\Help\\d7.ohl");
  EXPECT_EQ(help.GetProjectFileName(), "C:\\Delphi7\\Help\\d7.ohp");
  // An IDE without OpenHelp (BDS) has an empty prefix: every file name is an error.
  TQelBorlandOpenHelp none("C:\\BDS", "", machine.GetPlatform());
  try {
    none.GetProjectFileName();
    FAIL();
  } catch (const EQelHelpUtilsException& e) {
    EXPECT_STREQ(e.what(), "open help not present in Borland Developer Studio");
  }
}

// Repeats the key of the code under test, whose own constant is local to its source file. A change
// on one side alone makes these tests fail.
constexpr const char* kHelpKey = "\\SOFTWARE\\Microsoft\\Windows\\Help";
// Splits into the registry value name "Qel.hlp" and its data "C:\Components\", with the closing
// separator kept.
constexpr const char* kHelpFile = "C:\\Components\\Qel.hlp";
constexpr const char* kContents = "C:\\Delphi7\\Help\\d7.ohc";
constexpr const char* kLinks = "C:\\Delphi7\\Help\\d7.ohl";
constexpr const char* kIndex = "C:\\Delphi7\\Help\\d7.ohi";
constexpr const char* kProject = "C:\\Delphi7\\Help\\d7.ohp";
constexpr const char* kGid = "C:\\Delphi7\\Help\\d7.gid";

// A Delphi 7 Help folder with one help file announced, and a component's help file with
// its contents file.
class OpenHelpMachine : public testing::IdeMachine {
 public:
  // Each file ends in a line break, so an added line starts on a line of its own. The project file
  // gets an old time after it has been written, which lets a later touch be seen.
  OpenHelpMachine() {
    WriteFile(kContents, ":Base delphi7.hlp\r\n:Include delphi7.cnt\r\n");
    WriteFile(kLinks, ":Link delphi7.hlp\r\n");
    WriteFile(kIndex, ":Index Delphi=delphi7.hlp\r\n");
    WriteFile(kProject, "[FILES]\r\n");
    WriteFile(kGid, "cache");
    WriteFile(kHelpFile, "help");
    WriteFile("C:\\Components\\Qel.cnt", ":Base Qel.hlp\r\n");
    Files().SetFileLastWrite(kProject, kLongAgo);
  }
  FileSystem& Files() { return machine->GetFileSystem(); }
  std::string Read(const std::string& path) { return Files().ReadFile(path); }
  // The three edited files by path with their exact bytes, so one comparison also catches changed
  // line ends or blanks. The project file and the cache are checked on their own.
  std::map<std::string, std::string> OpenHelpFiles() {
    return {{kContents, Read(kContents)}, {kLinks, Read(kLinks)}, {kIndex, Read(kIndex)}};
  }
  // Dereferences the file time without testing it, so the project file has to exist.
  bool ProjectTouched() { return *Files().GetFileLastWrite(kProject) > kLongAgo; }

  // 24 * 365 * 20 = 175200 hours after the clock's epoch, far enough back that any present time is
  // later.
  static inline const TFileTime kLongAgo = TFileTime(std::chrono::hours(24 * 365 * 20));
};

// Checks all effects of a first AddHelpFile, then that a repeated one still returns true but adds
// no second line.
TEST(OpenHelp, AddsEachLineOnceAndRegistersTheFolders) {
  OpenHelpMachine m;
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
  ASSERT_TRUE(help.AddHelpFile(kHelpFile, "Qel Components"));
  const std::map<std::string, std::string> expected = {
      {kContents, ":Base delphi7.hlp\r\n:Include delphi7.cnt\r\n:Include Qel.cnt\r\n"},
      {kLinks, ":Link delphi7.hlp\r\n:Link Qel.hlp\r\n"},
      {kIndex, ":Index Delphi=delphi7.hlp\r\n:Index Qel Components=Qel.hlp\r\n"}};
  EXPECT_EQ(m.OpenHelpFiles(), expected);
  EXPECT_EQ(RegReadString(m.GetRegistry(), HKLM, kHelpKey, "Qel.hlp"), "C:\\Components\\");
  EXPECT_EQ(RegReadString(m.GetRegistry(), HKLM, kHelpKey, "Qel.cnt"), "C:\\Components\\");
  EXPECT_TRUE(m.ProjectTouched());
  EXPECT_FALSE(m.Files().FileExists(kGid));
  ASSERT_TRUE(help.AddHelpFile(kHelpFile, "Qel Components"));
  EXPECT_EQ(m.OpenHelpFiles(), expected);
}

// A matching line means no edit, and an unedited file is not saved. The odd blanks, the bare "\n"
// and the missing last line break must therefore survive byte for byte.
TEST(OpenHelp, LineDifferingInCaseOrBlanksCountsAsPresent) {
  OpenHelpMachine m;
  // Trimmed, this is ":include QEL.CNT", which equals ":Include Qel.cnt" once case is ignored.
  m.WriteFile(kContents, "  :include QEL.CNT\t\r\n");
  m.WriteFile(kLinks, ":LINK qel.hlp  \n");
  m.WriteFile(kIndex, "\t:Index qel components=QEL.HLP");
  const auto before = m.OpenHelpFiles();
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
  ASSERT_TRUE(help.AddHelpFile(kHelpFile, "Qel Components"));
  EXPECT_EQ(m.OpenHelpFiles(), before);
}

// The attribute has to be lifted for the save and put back afterwards, so both the new text and
// the read-only bit are checked.
TEST(OpenHelp, ReadOnlyIndexFileIsUpdatedAndStaysReadOnly) {
  OpenHelpMachine m;
  m.Files().FileSetAttr(kIndex, faReadOnly);
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
  ASSERT_TRUE(help.AddHelpFile(kHelpFile, "Qel"));
  EXPECT_EQ(m.Read(kIndex), ":Index Delphi=delphi7.hlp\r\n:Index Qel=Qel.hlp\r\n");
  EXPECT_TRUE(*m.Files().FileGetAttr(kIndex) & faReadOnly);
}

// The link file starts with two lines that match. AddHelpFile therefore adds none there, and
// RemoveHelpFile takes " :link QEL.hlp", the first, and leaves ":Link Qel.hlp".
TEST(OpenHelp, RemovesTheFirstMatchingLineOfEachFile) {
  OpenHelpMachine m;
  m.WriteFile(kLinks, ":Link delphi7.hlp\r\n :link QEL.hlp\r\n:Link Qel.hlp\r\n");
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
  ASSERT_TRUE(help.AddHelpFile(kHelpFile, "Qel"));
  ASSERT_TRUE(help.RemoveHelpFile(kHelpFile, "Qel"));
  const std::map<std::string, std::string> expected = {{kContents, ":Base delphi7.hlp\r\n:Include delphi7.cnt\r\n"},
                                                       {kLinks, ":Link delphi7.hlp\r\n:Link Qel.hlp\r\n"},
                                                       {kIndex, ":Index Delphi=delphi7.hlp\r\n"}};
  EXPECT_EQ(m.OpenHelpFiles(), expected);
  // The registry values stay.
  EXPECT_EQ(RegReadString(m.GetRegistry(), HKLM, kHelpKey, "Qel.hlp"), "C:\\Components\\");
}

// Finding no line to remove is still a success: the result is true, and the project file and the
// cache are handled as after a real removal.
TEST(OpenHelp, RemovingWhatWasNeverAddedTouchesOnlyTheProjectAndTheCache) {
  OpenHelpMachine m;
  const auto before = m.OpenHelpFiles();
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
  ASSERT_TRUE(help.RemoveHelpFile(kHelpFile, "Qel"));
  EXPECT_EQ(m.OpenHelpFiles(), before);
  EXPECT_TRUE(m.ProjectTouched());
  EXPECT_FALSE(m.Files().FileExists(kGid));
}

// Leaves out the help file and the contents file in turn. The check for both comes before any
// other step, so even the registry key must not have been created.
TEST(OpenHelp, MissingHelpOrContentsFileChangesNothing) {
  for (const char* missing : {kHelpFile, "C:\\Components\\Qel.cnt"}) {
    OpenHelpMachine m;
    m.Files().FileDelete(missing);
    const auto before = m.OpenHelpFiles();
    TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
    EXPECT_FALSE(help.AddHelpFile(kHelpFile, "Qel")) << missing;
    EXPECT_FALSE(help.RemoveHelpFile(kHelpFile, "Qel")) << missing;
    EXPECT_EQ(m.OpenHelpFiles(), before) << missing;
    EXPECT_FALSE(RegKeyExists(m.GetRegistry(), HKLM, kHelpKey)) << missing;
    EXPECT_FALSE(m.ProjectTouched()) << missing;
    EXPECT_TRUE(m.Files().FileExists(kGid)) << missing;
  }
}

// The registry values are written before the first OpenHelp file name is asked for, and it is that
// name which raises on an empty prefix. RemoveHelpFile gets past its check for the files and
// raises at the same point.
TEST(OpenHelp, WithoutOpenHelpAddingRaisesAfterTheRegistryValues) {
  OpenHelpMachine m;
  TQelBorlandOpenHelp help("C:\\Delphi7", "", m.GetPlatform());
  EXPECT_THROW(help.AddHelpFile(kHelpFile, "Qel"), EQelHelpUtilsException);
  EXPECT_EQ(RegReadString(m.GetRegistry(), HKLM, kHelpKey, "Qel.hlp"), "C:\\Components\\");
  EXPECT_THROW(help.RemoveHelpFile(kHelpFile, "Qel"), EQelHelpUtilsException);
}

// The index file is the last of the three to be read, so the other two are already loaded when it
// fails, but nothing has been saved yet.
TEST(OpenHelp, UnreadableOpenHelpFileChangesNoOther) {
  OpenHelpMachine m;
  m.Files().FileDelete(kIndex);
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7", m.GetPlatform());
  EXPECT_THROW(help.AddHelpFile(kHelpFile, "Qel"), EFileError);
  EXPECT_EQ(m.Read(kContents), ":Base delphi7.hlp\r\n:Include delphi7.cnt\r\n");
  EXPECT_EQ(m.Read(kLinks), ":Link delphi7.hlp\r\n");
}

// A file system on which every write of one file fails.
class FailingWrites final : public ForwardingFileSystem {
 public:
  // The path is compared exactly, case included, so it must be spelled as the code under test
  // builds it.
  FailingWrites(FileSystem& inner, std::string failing) : ForwardingFileSystem(inner), failing_(std::move(failing)) {}
  // Throws before forwarding, so the file beneath keeps its old bytes. Writes to other paths go
  // through.
  void WriteFile(std::string_view path, std::string_view bytes) override {
    if (path == failing_) throw EFileError("no room for " + failing_);
    ForwardingFileSystem::WriteFile(path, bytes);
  }

 private:
  std::string failing_;
};

// Runs the failure once while a line is being added and once while one is being removed. The index
// file is saved last, so when adding, the contents and link files have already been saved; the
// test looks at the index file alone.
TEST(OpenHelp, FailedSaveLeavesTheFileAndItsAttributesAsTheyWere) {
  for (const bool adding : {true, false}) {
    OpenHelpMachine m;
    m.WriteFile(kIndex, ":Index Delphi=delphi7.hlp\r\n:Index Qel=Qel.hlp\r\n");
    m.Files().FileSetAttr(kIndex, faReadOnly);
    const std::string before = m.Read(kIndex);
    FailingWrites files(m.Files(), kIndex);
    Machine& base = *m.machine;
    // The machine's own parts except for the file system, which is the failing one wrapped around
    // the machine's.
    Platform platform(base.GetRegistry(), files, base.GetProcesses(), base.GetEnvironment(), base.GetShellFolders(),
                      base.GetModuleResources(), base.GetHelp2Services());
    TQelBorlandOpenHelp help("C:\\Delphi7", "d7", platform);
    EXPECT_THROW(adding ? help.AddHelpFile(kHelpFile, "Other") : help.RemoveHelpFile(kHelpFile, "Qel"), EFileError);
    EXPECT_EQ(m.Read(kIndex), before) << adding;
    // Compares the whole attribute value, so an attribute lost or gained on the way out of the
    // failed save would show.
    EXPECT_EQ(*m.Files().FileGetAttr(kIndex), faArchive | faReadOnly) << adding;
  }
}

}  // namespace
}  // namespace qel
