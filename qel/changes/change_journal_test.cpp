#include "qel/changes/change_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qel/changes/undo.h"
#include "qel/core/fileio.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using Kind = TFileState::Kind;

JournalEntry entryWith(const std::string& commandLine, bool complete = true) {
  JournalEntry entry;
  entry.time = "2027-01-03 12:00:00";
  entry.commandLine = commandLine;
  entry.complete = complete;
  entry.changes.values.push_back({TRootKey::rkCurrentUser, "Software\\K", "V", std::nullopt, TRegValue{1, "x"}});
  return entry;
}

std::vector<int> idsOf(const std::vector<JournalEntry>& entries) {
  std::vector<int> ids;
  for (const JournalEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

TEST(ChangeJournal, AnEntryReadsBackAsWritten) {
  testing::TempFolder folder;
  ChangeJournal journal(folder.Path() / "journal");
  JournalEntry entry = entryWith("qeldev paths d7 add X", false);
  entry.undoes = 4;
  entry.suite = JournalEntry::SuiteStep{"C:\\S\\suite.json", "d7", "install"};
  entry.changes.keys.push_back({TRootKey::rkLocalMachine, "Software\\New", false, true});
  // Registry data with bytes that are no text: a NUL, a byte over 127.
  entry.changes.values.push_back({TRootKey::rkCurrentUser, "Software\\K", "", TRegValue{3, std::string("a\0\xff", 3)}, std::nullopt});
  const std::string before("old\0bytes", 9);
  entry.changes.files.push_back({"C:\\a.txt", TFileState::File(before), TFileState::File("new"), false});
  entry.changes.files[0].before.mode = 0600;
  entry.changes.files.push_back({"C:\\Made", TFileState::Absent(), TFileState::Folder(), false});
  entry.changes.files.push_back({"C:\\b.bpl", TFileState::File("by a compiler", false), TFileState::File("x"), true});
  entry.afterUnknown.push_back("C:\\a.txt");
  journal.Write(entry);
  ASSERT_EQ(entry.id, 1);

  const std::optional<JournalEntry> read = journal.Load(1);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->commandLine, entry.commandLine);
  EXPECT_EQ(read->time, entry.time);
  EXPECT_FALSE(read->complete);
  EXPECT_EQ(read->undoes, 4);
  ASSERT_TRUE(read->suite);
  EXPECT_EQ(read->suite->manifest, "C:\\S\\suite.json");
  EXPECT_EQ(read->suite->action, "install");
  ASSERT_EQ(read->changes.keys.size(), 1u);
  EXPECT_EQ(read->changes.keys[0].root, TRootKey::rkLocalMachine);
  EXPECT_TRUE(read->changes.keys[0].existsAfter);
  ASSERT_EQ(read->changes.values.size(), 2u);
  EXPECT_EQ(read->changes.values[1].before->data, std::string("a\0\xff", 3));
  EXPECT_FALSE(read->changes.values[1].after);
  ASSERT_EQ(read->changes.files.size(), 3u);
  EXPECT_EQ(read->afterUnknown, std::vector<std::string>{"C:\\a.txt"});
  EXPECT_EQ(read->changes.files[1].after.kind, Kind::kFolder);
  EXPECT_TRUE(read->changes.files[2].writtenByProgram);
  EXPECT_FALSE(read->changes.files[2].before.bytes);  // not kept: not there to put back
  EXPECT_EQ(read->changes.files[0].before.mode, 0600u);
  EXPECT_FALSE(read->changes.files[2].before.mode);
  EXPECT_EQ(journal.BeforeBytes(1, read->changes.files[0].before), before);

  // A copy that no longer matches its digest is not handed out as the file's bytes.
  for (const auto& item : std::filesystem::directory_iterator(journal.Folder() / "000001"))
    if (item.path().extension() == ".bin") WriteFileAtomic(HostPathText(item.path()), "tampered");
  EXPECT_THROW(journal.BeforeBytes(1, read->changes.files[0].before), EFileError);
}

// A journal in a folder of its own that keeps `limit` entries, and what it told its note hook.
struct LimitedJournal {
  explicit LimitedJournal(std::size_t limit) : journal(folder.Path(), limit) {
    journal.SetNote([this](const std::string& note) { notes.push_back(note); });
  }
  void WriteChanges(int count) {
    for (int i = 0; i < count; ++i) {
      JournalEntry entry = entryWith("command " + std::to_string(i));
      journal.Write(entry);
    }
  }

  testing::TempFolder folder;
  ChangeJournal journal;
  std::vector<std::string> notes;
};

TEST(ChangeJournal, KeepsExactlyTheNewestEntriesUpToItsLimit) {
  LimitedJournal limited(3);
  ChangeJournal& journal = limited.journal;
  const std::vector<std::string>& notes = limited.notes;
  limited.WriteChanges(5);
  EXPECT_EQ(idsOf(journal.List()), (std::vector<int>{3, 4, 5}));
  // An entry still being written drops nothing: the command may yet fail.
  JournalEntry running = entryWith("running", false);
  journal.Write(running);
  EXPECT_EQ(idsOf(journal.List()), (std::vector<int>{3, 4, 5, 6}));
  running.complete = true;
  journal.Write(running);
  EXPECT_EQ(idsOf(journal.List()), (std::vector<int>{4, 5, 6}));
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes.back(), "the change journal keeps 3 entries: dropped entry 3 (the oldest; it can no longer be undone)");
  journal.Remove(6);
  EXPECT_FALSE(journal.Load(6));
  EXPECT_EQ(ChangeJournal::kDefaultLimit, 100u);
}

// Writes the undo of the entry the default undo takes; returns that entry's id.
int undoNext(ChangeJournal& journal) {
  JournalEntry undo = entryWith("undo");
  undo.undoes = EntryToUndo(journal).id;
  journal.Write(undo);
  return *undo.undoes;
}

TEST(ChangeJournal, ItsLimitDropsEntriesWithTheirUndosBeforeAnyChangeInForce) {
  LimitedJournal limited(4);
  ChangeJournal& journal = limited.journal;
  limited.WriteChanges(4);
  std::vector<int> undone;
  for (int i = 0; i < 4; ++i) undone.push_back(undoNext(journal));
  EXPECT_EQ(undone, (std::vector<int>{4, 3, 2, 1}));  // every change still there to take back
  EXPECT_THROW(EntryToUndo(journal), EQelJournalError);
  EXPECT_EQ(idsOf(journal.List()), (std::vector<int>{1, 2, 7, 8}));  // ids once given are not given again
  EXPECT_EQ(limited.notes, (std::vector<std::string>{
                       "the change journal keeps 4 entries: dropped entries 4 and 5 (an entry and its undo)",
                       "the change journal keeps 4 entries: dropped entries 3 and 6 (an entry and its undo)"}));
}

#ifndef _WIN32
TEST(ChangeJournal, ItsFoldersAndFilesAreTheOwnersAlone) {
  testing::TempFolder folder;
  ChangeJournal journal(folder.Path() / "journal");
  JournalEntry entry = entryWith("change");
  entry.changes.files.push_back({"C:\\a.txt", TFileState::File("secret"), TFileState::Absent(), false});
  journal.Write(entry);
  std::vector<fs::path> paths{journal.Folder()};
  for (const auto& item : fs::recursive_directory_iterator(journal.Folder()))
    if (item.path() != FileLock::LockFileOf(journal.Folder() / "journal")) paths.push_back(item.path());
  ASSERT_EQ(paths.size(), 5u);  // the journal, its last id, the entry's folder, its file and the copy
  for (const fs::path& path : paths)
    EXPECT_EQ(fs::status(path).permissions(), fs::is_directory(path) ? fs::perms::owner_all
                                                                      : fs::perms::owner_read | fs::perms::owner_write)
        << path;
}
#endif

TEST(ChangeJournal, ADamagedEntryIsPassedByInTheListAndStopsTheDefaultUndo) {
  testing::TempFolder folder;
  ChangeJournal journal(folder.Path());
  for (int i = 0; i < 2; ++i) {
    JournalEntry entry = entryWith("command " + std::to_string(i));
    journal.Write(entry);
  }
  WriteFileAtomic(HostPathText(folder.Path() / "000002" / "entry.json"), "{\"id\": 2, \"tim");
  std::vector<int> damaged;
  EXPECT_EQ(idsOf(journal.List(&damaged)), std::vector<int>{1});
  EXPECT_EQ(damaged, std::vector<int>{2});
  EXPECT_THROW(journal.Load(2), EFileError);
  try {
    EntryToUndo(journal);
    ADD_FAILURE() << "chose an entry past a damaged one";
  } catch (const EQelJournalDamaged& e) {
    EXPECT_EQ(e.GetId(), 2);
  }
}

// A field of the wrong shape is named in the error.
TEST(ChangeJournal, ADamagedFieldIsNamed) {
  testing::TempFolder folder;
  ChangeJournal journal(folder.Path());
  JournalEntry entry = entryWith("command");
  entry.changes.files.push_back(TFileChange{"C:\\a.txt", TFileState::Absent(), TFileState::File("abc", false), false});
  journal.Write(entry);
  const std::string file = HostPathText(folder.Path() / "000001" / "entry.json");
  const std::string text = ReadFileBytes(file);
  const struct {
    std::string from, to, named;
  } cases[] = {
      {"\"digest\": \"", "\"digest\": \"zz", "\"digest\" is not a hexadecimal number"},
      {"\"data\": \"", "\"data\": \"0", "\"data\" has an odd number"},
      {"\"kind\"", "\"kinds\"", "'kind'"},
  };
  for (const auto& c : cases) {
    std::string damaged = text;
    const std::size_t at = damaged.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from << " in " << text;
    damaged.replace(at, c.from.size(), c.to);
    WriteFileAtomic(file, damaged);
    try {
      journal.Load(1);
      ADD_FAILURE() << "read " << c.to;
    } catch (const EFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(ChangeJournal, TheDefaultUndoTakesTheNewestEntryNeitherUndoneNorAnUndo) {
  testing::TempFolder folder;
  ChangeJournal journal(folder.Path());
  EXPECT_THROW(EntryToUndo(journal), EQelJournalError);
  std::vector<JournalEntry> entries(3, entryWith("change"));
  entries[2].undoes = 2;  // 3 took back 2
  for (JournalEntry& entry : entries) journal.Write(entry);
  EXPECT_EQ(UndoneBy(journal.List()), (std::map<int, int>{{2, 3}}));
  EXPECT_EQ(EntryToUndo(journal).id, 1);
  JournalEntry undoOfOne = entryWith("undo");
  undoOfOne.undoes = 1;
  journal.Write(undoOfOne);
  EXPECT_THROW(EntryToUndo(journal), EQelJournalError);
}

}  // namespace
}  // namespace qel
