#include "qel/changes/undo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "qel/changes/machine_changes.h"
#include "qel/core/fileio.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::HKCU;

constexpr const char* kBpl = "C:\\Bpl\\Demo.bpl";
constexpr const char* kKey = "Software\\Qel";

// A machine with a package file, and the journal of the changes made to it.
class UndoTest : public ::testing::Test {
 protected:
  UndoTest() { machine.WriteFile(kBpl, "MZ package"); }
  FileSystem& Files() { return machine.machine->GetFileSystem(); }
  ChangeJournal& Journal() { return changes.GetJournal(); }

  // One command's changes, journaled as an entry of their own.
  void Run(const std::function<void(Platform&)>& change) {
    auto track = changes.OpenTrack(nullptr, nullptr);
    change(track->GetPlatform());
    track->Commit();
    track->Finish();
  }
  // Undoes the entry the default undo takes; returns what it left as it is.
  std::vector<std::string> UndoNext() {
    auto track = changes.OpenTrack(nullptr, nullptr);
    std::vector<std::string> left = UndoEntry(*track, Journal(), EntryToUndo(Journal()), false);
    track->Finish();
    return left;
  }

  testing::IdeMachine machine;
  MachineChanges changes{*machine.machine, TChangeOptions{false, "qeldev test", nullptr}, machine.folder.Path() / "journal"};
};

void deleteThePackage(Platform& platform) {
  RegWriteString(platform.GetRegistry(), HKCU, kKey, "Known", "no");
  platform.GetFileSystem().FileDelete(kBpl);
}

TEST_F(UndoTest, AnUndoThatFindsNothingToPutBackStillTakesItsEntry) {
  Run([](Platform& platform) { platform.GetFileSystem().WriteFile(kBpl, "MZ built"); });
  // A second build whose compiler wrote the same bytes again: nothing to put back.
  JournalEntry rebuild;
  rebuild.time = "2027-01-03 12:00:00";
  rebuild.commandLine = "qeldev install again";
  rebuild.complete = true;
  rebuild.changes.files.push_back({kBpl, TFileState::File("MZ built", false), TFileState::File("MZ built"), true});
  Journal().Write(rebuild);

  EXPECT_EQ(UndoNext().size(), 1u);  // the compiler's bytes before were never seen
  EXPECT_EQ(UndoneBy(Journal().List()), (std::map<int, int>{{2, 3}}));
  EXPECT_TRUE(UndoNext().empty());
  EXPECT_EQ(Files().ReadFile(kBpl), "MZ package");
  EXPECT_THROW(EntryToUndo(Journal()), EQelJournalError);
}

// What becomes of the journal's copy of the file's bytes before the undo.
struct SpoiledCopy {
  const char* what;
  std::function<void(const fs::path& copy)> spoil;
};

class UndoOfASpoiledCopy : public UndoTest, public ::testing::WithParamInterface<SpoiledCopy> {};

TEST_P(UndoOfASpoiledCopy, StopsBeforeAnythingChangesAndNamesTheEntry) {
  Run(deleteThePackage);
  for (const auto& item : fs::directory_iterator(Journal().Folder() / "000001"))
    if (item.path().extension() == ".bin") GetParam().spoil(item.path());
  try {
    UndoNext();
    ADD_FAILURE() << "undid with its copy " << GetParam().what;
  } catch (const EQelJournalDamaged& e) {
    EXPECT_EQ(e.GetId(), 1);
    EXPECT_NE(std::string(e.what()).find(kBpl), std::string::npos) << e.what();
  }
  EXPECT_EQ(RegReadString(machine.GetRegistry(), HKCU, kKey, "Known"), "no");
  EXPECT_FALSE(Files().FileExists(kBpl));
  EXPECT_EQ(Journal().List().size(), 1u);  // the undo that stopped left no entry
}

INSTANTIATE_TEST_SUITE_P(
    Copies, UndoOfASpoiledCopy,
    ::testing::Values(SpoiledCopy{"missing", [](const fs::path& copy) { fs::remove(copy); }},
                      SpoiledCopy{"damaged", [](const fs::path& copy) { WriteFileAtomic(HostPathText(copy), "MZ other"); }}),
    [](const auto& info) { return std::string(info.param.what); });

#ifndef _WIN32  // Windows keeps no permission bits: not built there
TEST_F(UndoTest, AFileComesBackWithTheModeItHad) {
  ASSERT_TRUE(Files().FileSetMode(kBpl, 0600));
  Run(deleteThePackage);
  EXPECT_TRUE(UndoNext().empty());
  EXPECT_EQ(Files().ReadFile(kBpl), "MZ package");
  EXPECT_EQ(Files().FileGetMode(kBpl), 0600u);
}
#endif

}  // namespace
}  // namespace qel
