#include "qel/changes/change_track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "qel/changes/machine_changes.h"
#include "qel/changes/undo.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;

constexpr const char* kKey = "Software\\Qel";

// A memory machine with a value and a file to change, and its journal in a folder of its own.
class ChangeTrackTest : public ::testing::Test {
 protected:
  ChangeTrackTest() {
    RegWriteString(Registry(), HKCU, kKey, "Kept", "before");
    machine.WriteFile("C:\\Work\\a.txt", "old");
  }
  MachineChanges Changes(bool dryRun = false) {
    return MachineChanges(*machine.machine, TChangeOptions{dryRun, "qeldev test", nullptr}, machine.folder.Path() / "journal");
  }
  qel::Registry& Registry() { return machine.GetRegistry(); }
  FileSystem& Files() { return machine.machine->GetFileSystem(); }

  // A value changed and a key made, a file rewritten, a folder and a file in it made.
  static void ChangeThings(ChangeTrack& track) {
    qel::Registry& registry = track.GetPlatform().GetRegistry();
    RegWriteString(registry, HKCU, kKey, "Kept", "after");
    RegWriteString(registry, HKCU, std::string(kKey) + "\\New", "V", "x");
    FileSystem& files = track.GetPlatform().GetFileSystem();
    files.WriteFile("C:\\Work\\a.txt", "new");
    files.ForceDirectories("C:\\Work\\Made");
    files.WriteFile("C:\\Work\\Made\\b.txt", "b");
  }
  void ExpectAsBefore() {
    EXPECT_EQ(RegReadString(Registry(), HKCU, kKey, "Kept"), "before");
    EXPECT_FALSE(Registry().KeyExists(HKCU, std::string(kKey) + "\\New"));
    EXPECT_EQ(Files().ReadFile("C:\\Work\\a.txt"), "old");
    EXPECT_FALSE(Files().DirectoryExists("C:\\Work\\Made"));
  }

  testing::IdeMachine machine;
};

TEST_F(ChangeTrackTest, ChangesAreJournaledBeforeTheyAreMade) {
  MachineChanges changes = Changes();
  auto track = changes.OpenTrack(nullptr, nullptr);
  ChangeThings(*track);
  // Registry writes wait for Commit; each file's state before was written down before the
  // file changed.
  EXPECT_EQ(RegReadString(Registry(), HKCU, kKey, "Kept"), "before");
  std::optional<JournalEntry> entry = changes.GetJournal().Load(1);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->complete);
  EXPECT_TRUE(entry->changes.values.empty());
  // The last file was written down just before it was written: what it holds after is not known yet.
  EXPECT_EQ(entry->afterUnknown, std::vector<std::string>{"C:\\Work\\Made\\b.txt"});
  track->Commit();
  EXPECT_EQ(RegReadString(Registry(), HKCU, kKey, "Kept"), "after");
  entry = changes.GetJournal().Load(1);
  EXPECT_EQ(entry->changes.values.size(), 2u);
  track->Finish();
  entry = changes.GetJournal().Load(1);
  EXPECT_TRUE(entry->complete);
  EXPECT_EQ(entry->commandLine, "qeldev test");
  EXPECT_TRUE(entry->afterUnknown.empty());
  EXPECT_EQ(entry->changes.files.size(), 3u);
}

TEST_F(ChangeTrackTest, ADryRunChangesNothingAndWritesNoJournal) {
  MachineChanges changes = Changes(true);
  auto track = changes.OpenTrack(nullptr, nullptr);
  ChangeThings(*track);
  track->Commit();
  track->ShareFolder("C:\\Shared");
  const TChangeSet pending = track->PendingChanges();
  EXPECT_EQ(pending.values.size(), 2u);
  EXPECT_EQ(pending.files.size(), 4u);
  EXPECT_TRUE(track->RollBack().empty());
  track->Finish();
  ExpectAsBefore();
  EXPECT_FALSE(Files().DirectoryExists("C:\\Shared"));
  EXPECT_FALSE(std::filesystem::exists(machine.folder.Path() / "journal"));
}

TEST_F(ChangeTrackTest, RollingBackPutsEverythingBackAndDropsTheEntry) {
  MachineChanges changes = Changes();
  auto track = changes.OpenTrack(nullptr, nullptr);
  ChangeThings(*track);
  track->Commit();  // committed changes go back too
  RegWriteString(track->GetPlatform().GetRegistry(), HKCU, kKey, "Held", "never committed");
  EXPECT_TRUE(track->RollBack().empty());
  track->Finish();
  ExpectAsBefore();
  EXPECT_FALSE(Registry().ReadValue(HKCU, kKey, "Held"));
  EXPECT_TRUE(changes.GetJournal().List().empty());
}

TEST_F(ChangeTrackTest, AFolderSharedByTwoTracksGoesWithTheLastOneRolledBack) {
  MachineChanges changes = Changes();
  auto first = changes.OpenTrack(nullptr, nullptr);
  auto second = changes.OpenTrack(nullptr, nullptr);
  for (ChangeTrack* track : {first.get(), second.get()}) track->ShareFolder("C:\\Suite\\Lib");
  first->GetPlatform().GetFileSystem().WriteFile("C:\\Suite\\Lib\\one.dcu", "1");
  second->GetPlatform().GetFileSystem().WriteFile("C:\\Suite\\Lib\\two.dcu", "2");
  EXPECT_TRUE(second->RollBack().empty());  // the folder is not named as left: it is the first's
  EXPECT_TRUE(Files().FileExists("C:\\Suite\\Lib\\one.dcu"));
  EXPECT_FALSE(Files().FileExists("C:\\Suite\\Lib\\two.dcu"));
  EXPECT_TRUE(first->RollBack().empty());
  EXPECT_FALSE(Files().DirectoryExists("C:\\Suite\\Lib"));
  for (ChangeTrack* track : {first.get(), second.get()}) track->Finish();
  EXPECT_TRUE(changes.GetJournal().List().empty());
}

// A program that writes a file into the folder its command line names, as a compiler does.
class WritingProgram final : public Processes {
 public:
  explicit WritingProgram(FileSystem& files) : files_(files) {}
  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override {
    files_.WriteFile(SplitWindowsCommandLine(options.CommandLine).at(1) + "\\made.bpl", "MZ");
    return true;
  }
  std::optional<std::vector<std::string>> RunningProcessesList() override { return std::nullopt; }

 private:
  FileSystem& files_;
};

TEST_F(ChangeTrackTest, AFileAProgramMadeIsJournaledWhenItEndsAndGoesWithTheRollBack) {
  machine.MakeFolder("C:\\Work\\Out");
  MachineChanges changes = Changes();
  auto track = changes.OpenTrack(
      [](Processes&, FileSystem& files) { return std::make_unique<WritingProgram>(files); }, nullptr);
  TQelExecuteCmdProcessOptions options("dcc32.exe C:\\Work\\Out");
  ASSERT_TRUE(track->GetPlatform().GetProcesses().ExecuteCmdProcess(options));
  // Written down at once: a run that stops here can still be taken back.
  const std::optional<JournalEntry> entry = changes.GetJournal().Load(1);
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->changes.files.size(), 1u);
  EXPECT_EQ(entry->changes.files[0].path, "C:\\Work\\Out\\made.bpl");
  EXPECT_TRUE(entry->changes.files[0].writtenByProgram);
  EXPECT_TRUE(track->RollBack().empty());
  track->Finish();
  EXPECT_FALSE(Files().FileExists("C:\\Work\\Out\\made.bpl"));
  EXPECT_TRUE(changes.GetJournal().List().empty());
}

// A program that writes its outputs and is then ended before it returns (as by a kill of
// the command): only what was written down before it ran is in the journal.
class KilledProgram final : public Processes {
 public:
  explicit KilledProgram(FileSystem& files) : files_(files) {}
  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override {
    for (const std::string& output : options.ExpectedOutputs) files_.WriteFile(output, "new build");
    throw std::runtime_error("killed");
  }
  std::optional<std::vector<std::string>> RunningProcessesList() override { return std::nullopt; }

 private:
  FileSystem& files_;
};

TEST_F(ChangeTrackTest, TheOutputsOfAProgramEndedMidRunAreTakenBackByUndo) {
  machine.MakeFolder("C:\\Work\\Out");
  machine.WriteFile("C:\\Work\\Out\\Old.bpl", "the build before");
  MachineChanges changes = Changes();
  {
    auto track = changes.OpenTrack(
        [](Processes&, FileSystem& files) { return std::make_unique<KilledProgram>(files); }, nullptr);
    TQelExecuteCmdProcessOptions options("dcc32.exe Old.dpk");
    options.ExpectedOutputs = {"C:\\Work\\Out\\Old.bpl", "C:\\Work\\Out\\Old.dcp"};
    EXPECT_THROW(track->GetPlatform().GetProcesses().ExecuteCmdProcess(options), std::runtime_error);
  }  // no Finish: the command is gone
  EXPECT_EQ(Files().ReadFile("C:\\Work\\Out\\Old.bpl"), "new build");
  const std::optional<JournalEntry> entry = changes.GetJournal().Load(1);
  ASSERT_TRUE(entry);
  auto track = changes.OpenTrack(nullptr, nullptr);
  EXPECT_TRUE(UndoEntry(*track, changes.GetJournal(), *entry, false).empty());
  track->Finish();
  EXPECT_EQ(Files().ReadFile("C:\\Work\\Out\\Old.bpl"), "the build before");
  EXPECT_FALSE(Files().FileExists("C:\\Work\\Out\\Old.dcp"));
}

// The registry is a file, and a folder stands where it is to be written.
TEST(ChangeTrack, ARefusedCommitLeavesTheRegistryChangesOutOfTheJournal) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "c");
  const std::filesystem::path registryFile = folder.Path() / "registry.reg";
  auto machine = CreateRegFileMachine(HostPathText(registryFile), {{'C', HostPathText(folder.Path() / "c")}});
  std::filesystem::create_directories(registryFile / "in the way");
  MachineChanges changes(*machine, TChangeOptions{false, "qeldev test", nullptr}, folder.Path() / "journal");
  auto track = changes.OpenTrack(nullptr, nullptr);
  track->GetPlatform().GetFileSystem().WriteFile("C:\\made.txt", "m");
  RegWriteString(track->GetPlatform().GetRegistry(), HKCU, kKey, "V", "never made");
  EXPECT_THROW(track->Commit(), EFileError);
  track->Finish();
  const std::optional<JournalEntry> entry = changes.GetJournal().Load(1);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->changes.keys.empty());
  EXPECT_TRUE(entry->changes.values.empty());
  EXPECT_EQ(entry->changes.files.size(), 1u);
}

TEST_F(ChangeTrackTest, AnUndoPutsBackTheStateBeforeAndIsJournaledItself) {
  MachineChanges changes = Changes();
  {
    auto track = changes.OpenTrack(nullptr, nullptr);
    ChangeThings(*track);
    track->Commit();
    track->Finish();
  }
  const JournalEntry entry = EntryToUndo(changes.GetJournal());
  // A value or a file changed since is not overwritten unasked.
  RegWriteString(Registry(), HKCU, kKey, "Kept", "by hand");
  Files().WriteFile("C:\\Work\\Made\\b.txt", "by hand");
  {
    auto track = changes.OpenTrack(nullptr, nullptr);
    try {
      UndoEntry(*track, changes.GetJournal(), entry, false);
      ADD_FAILURE() << "undid over a later change";
    } catch (const EQelChangedSince& e) {
      EXPECT_EQ(e.GetDifferences(),
                (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Qel: Kept", "C:\\Work\\Made\\b.txt"}));
    }
    track->Finish();
  }
  EXPECT_EQ(changes.GetJournal().List().size(), 1u);
  auto track = changes.OpenTrack(nullptr, nullptr);
  EXPECT_TRUE(UndoEntry(*track, changes.GetJournal(), entry, true).empty());
  track->Finish();
  ExpectAsBefore();
  const std::vector<JournalEntry> entries = changes.GetJournal().List();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].undoes, 1);
  EXPECT_THROW(EntryToUndo(changes.GetJournal()), EQelJournalError);  // both taken: one undone, one an undo
}

// A command ended (killed) right after it removed a backup of its own: the entry on disk
// was written just before the removal, and the backup, about to change again, was written
// down as of unknown state. It is no change made since, and undo takes the entry back.
TEST_F(ChangeTrackTest, AnEntryInterruptedAfterItRemovedItsBackupIsUndone) {
  MachineChanges changes = Changes();
  {
    auto track = changes.OpenTrack(nullptr, nullptr);
    FileSystem& files = track->GetPlatform().GetFileSystem();
    ASSERT_TRUE(files.FileCopy("C:\\Work\\a.txt", "C:\\Work\\a.~txt", false));
    files.WriteFile("C:\\Work\\a.txt", "new");
    ASSERT_TRUE(files.FileDelete("C:\\Work\\a.~txt"));
  }  // no Finish: as by a kill
  const std::optional<JournalEntry> entry = changes.GetJournal().Load(1);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->complete);
  auto track = changes.OpenTrack(nullptr, nullptr);
  EXPECT_TRUE(UndoEntry(*track, changes.GetJournal(), *entry, false).empty());
  track->Finish();
  EXPECT_EQ(Files().ReadFile("C:\\Work\\a.txt"), "old");
  EXPECT_FALSE(Files().FileExists("C:\\Work\\a.~txt"));
}

}  // namespace
}  // namespace qel
