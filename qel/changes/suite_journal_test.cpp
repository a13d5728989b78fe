#include "qel/changes/suite_journal.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace qel {
namespace {

constexpr const char* kManifest = "C:\\Suite\\suite.json";

JournalEntry suiteEntry(const std::string& code, const std::string& action, const std::string& manifest = kManifest) {
  JournalEntry entry;
  entry.time = "2027-01-03 12:00:00";
  entry.commandLine = "qeldev " + action + " --manifest suite.json " + code;
  entry.complete = true;
  entry.suite = JournalEntry::SuiteStep{manifest, code, action};
  return entry;
}

TFileChange made(const std::string& folder) { return {folder, TFileState::Absent(), TFileState::Folder(), false}; }

class SuiteJournalTest : public ::testing::Test {
 protected:
  const JournalEntry& Write(JournalEntry entry) {
    written.push_back(entry);
    journal.Write(written.back());
    return written.back();
  }
  testing::TempFolder folder;
  ChangeJournal journal{folder.Path()};
  std::vector<JournalEntry> written;
};

TEST_F(SuiteJournalTest, TheLastInstallIsExactWhenCompleteNotUndoneAndEveryFileIsKnown) {
  JournalEntry d7 = suiteEntry("d7", "install");
  d7.changes.files.push_back(made("C:\\Suite\\Lib"));
  d7.changes.files.push_back({"C:\\Bpl\\P.bpl", TFileState::Absent(), TFileState::File("MZ"), true});
  const int d7Install = Write(d7).id;
  JournalEntry d29 = suiteEntry("d29", "install");
  // A compiler rewrote a file that was there: what it held before is not known.
  d29.changes.files.push_back({"C:\\Bpl\\P290.bpl", TFileState::File("old", false), TFileState::File("MZ"), true});
  Write(d29);
  JournalEntry d25 = suiteEntry("d25", "install");
  d25.complete = false;
  Write(d25);
  Write(suiteEntry("d11", "install"));
  Write(suiteEntry("d11", "uninstall"));
  Write(suiteEntry("d16", "install"));
  JournalEntry undo;
  undo.commandLine = "qeldev undo";
  undo.undoes = written.back().id;
  undo.changes.values.push_back({TRootKey::rkCurrentUser, "K", "V", std::nullopt, TRegValue{1, "x"}});
  Write(undo);
  Write(suiteEntry("d7", "install", "C:\\Other\\suite.json"));

  // The manifest is found without regard to case, as Windows paths are.
  const SuiteJournal history(journal, "c:\\SUITE\\Suite.json");
  ASSERT_NE(history.ExactInstall("d7"), nullptr);
  EXPECT_EQ(history.ExactInstall("d7")->id, d7Install);
  EXPECT_EQ(history.LastId("d7"), d7Install);  // the other suite's entry is not this one's
  for (const char* code : {"d29", "d25", "d11", "d16", "d37"}) EXPECT_EQ(history.ExactInstall(code), nullptr) << code;
  EXPECT_TRUE(history.Has("d11"));
  EXPECT_FALSE(history.Has("d37"));
  EXPECT_EQ(history.LastId("d37"), 0);
}

TEST_F(SuiteJournalTest, KeysOfOneInstallationAndFoldersOfAllComeDeepestFirst) {
  JournalEntry d7 = suiteEntry("d7", "install");
  d7.changes.keys.push_back({TRootKey::rkCurrentUser, "Software\\Borland\\Delphi\\7.0\\Known", false, true});
  d7.changes.keys.push_back({TRootKey::rkCurrentUser, "Software\\Borland\\Delphi\\7.0\\Known\\Sub", false, true});
  d7.changes.keys.push_back({TRootKey::rkCurrentUser, "Software\\Borland\\Delphi\\7.0", true, true});  // was there
  d7.changes.files.push_back(made("C:\\Suite\\Lib"));
  d7.changes.files.push_back(made("C:\\Suite\\Lib\\d7"));
  Write(d7);
  JournalEntry d29 = suiteEntry("d29", "install");
  d29.changes.keys.push_back({TRootKey::rkCurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Known Packages", false, true});
  d29.changes.files.push_back(made("C:\\Suite\\Lib\\d29\\Win32"));
  d29.changes.files.push_back({"C:\\Suite\\Lib\\x.dcu", TFileState::Absent(), TFileState::File("x"), true});
  Write(d29);

  const SuiteJournal history(journal, kManifest);
  const std::vector<TKeyChange> keys = history.KeysMade("d7");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, "Software\\Borland\\Delphi\\7.0\\Known\\Sub");
  EXPECT_EQ(keys[1].key, "Software\\Borland\\Delphi\\7.0\\Known");
  EXPECT_EQ(history.FoldersMade(),
            (std::vector<std::string>{"C:\\Suite\\Lib\\d29\\Win32", "C:\\Suite\\Lib\\d7", "C:\\Suite\\Lib"}));
}

}  // namespace
}  // namespace qel
