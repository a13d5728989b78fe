#include "qel/changes/journal_restore.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;

TFileChange made(const std::string& path, const TFileState& after) { return {path, TFileState::Absent(), after, false}; }
TFileChange removed(const std::string& path, const TFileState& before) { return {path, before, TFileState::Absent(), false}; }
TRegValue binary(const std::string& bytes) { return TRegValue{3, bytes}; }

std::string putBackKeptBytes(const TFileState& before) { return *before.bytes; }

// The machine as a change left it, what RestoreBefore is told, and what it must leave.
struct RestoreCase {
  const char* what;
  std::vector<std::string> filesNow;  // "PATH=BYTES" for a file, "PATH\" for a folder
  std::vector<TFileChange> changes;
  std::vector<std::string> shared;
  std::vector<std::string> filesAfter;  // as filesNow
  std::vector<std::string> goneAfter;
  std::vector<std::string> left;
};

void makeAll(testing::IdeMachine& machine, const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) machine.MakeFolder(item);
    else machine.WriteFile(item.substr(0, equals), item.substr(equals + 1));
  }
}

void expectAll(FileSystem& files, const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) {
      EXPECT_TRUE(files.DirectoryExists(item)) << item;
      continue;
    }
    const std::string path = item.substr(0, equals);
    EXPECT_EQ(files.FileExists(path) ? files.ReadFile(path) : "(none)", item.substr(equals + 1)) << item;
  }
}

TEST(RestoreBefore, PutsFilesAndFoldersBackAndTellsWhatItCouldNot) {
  const RestoreCase cases[] = {
      {"folders made go from the bottom up",
       {"C:\\W\\Made\\Sub\\u.dcu=x"},
       {made("C:\\W\\Made", TFileState::Folder()), made("C:\\W\\Made\\Sub", TFileState::Folder()),
        made("C:\\W\\Made\\Sub\\u.dcu", TFileState::File("x"))},
       {}, {}, {"C:\\W\\Made"}, {}},
      {"a folder taken away is made again around its file",
       {"C:\\W\\"},
       {removed("C:\\W\\Gone", TFileState::Folder()), removed("C:\\W\\Gone\\f.txt", TFileState::File("kept"))},
       {}, {"C:\\W\\Gone\\f.txt=kept"}, {}, {}},
      {"a file a program rewrote cannot be put back",
       {"C:\\W\\P.bpl=new"},
       {{"C:\\W\\P.bpl", TFileState::File("old", false), TFileState::File("new"), true}},
       {}, {"C:\\W\\P.bpl=new"}, {}, {"C:\\W\\P.bpl (a program rewrote it; what it held before was not kept)"}},
      {"a folder others fill stays and is named",
       {"C:\\W\\Lib\\other.dcu=o"},
       {made("C:\\W\\Lib", TFileState::Folder())},
       {}, {"C:\\W\\Lib\\other.dcu=o"}, {}, {"folder C:\\W\\Lib (not empty)"}},
      {"a shared folder others fill stays unnamed",
       {"C:\\W\\Lib\\other.dcu=o"},
       {made("C:\\W\\Lib", TFileState::Folder())},
       {"c:\\w\\LIB"}, {"C:\\W\\Lib\\other.dcu=o"}, {}, {}},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::IdeMachine machine;
    makeAll(machine, c.filesNow);
    FileSystem& files = machine.machine->GetFileSystem();
    EXPECT_EQ(RestoreBefore(machine.GetRegistry(), files, TChangeSet{{}, {}, c.changes}, putBackKeptBytes, c.shared), c.left);
    expectAll(files, c.filesAfter);
    for (const std::string& gone : c.goneAfter) EXPECT_FALSE(files.DirectoryExists(gone) || files.FileExists(gone)) << gone;
  }
}

TEST(RestoreBefore, PutsKeysAndValuesBack) {
  testing::IdeMachine machine;
  Registry& registry = machine.GetRegistry();
  registry.WriteValue(HKCU, "Software\\New\\Sub", "V", binary("n"));
  registry.WriteValue(HKCU, "Software\\Kept", "Added", binary("a"));
  registry.WriteValue(HKCU, "Software\\Kept", "Changed", binary("after"));
  TChangeSet changes;
  changes.keys = {{HKCU, "Software\\Gone", true, false},
                  {HKCU, "Software\\Emptied", true, false},
                  {HKCU, "Software\\New", false, true}};
  changes.values = {{HKCU, "Software\\Gone", "V", binary("g"), std::nullopt},
                    {HKCU, "Software\\Kept", "Added", std::nullopt, binary("a")},
                    {HKCU, "Software\\Kept", "Changed", binary("before"), binary("after")}};
  EXPECT_TRUE(RestoreBefore(registry, machine.machine->GetFileSystem(), changes, putBackKeptBytes).empty());
  EXPECT_EQ(registry.ReadValue(HKCU, "Software\\Gone", "V"), binary("g"));
  EXPECT_TRUE(registry.KeyExists(HKCU, "Software\\Emptied"));  // a key without values comes back too
  EXPECT_FALSE(registry.KeyExists(HKCU, "Software\\New"));
  EXPECT_FALSE(registry.ReadValue(HKCU, "Software\\Kept", "Added"));
  EXPECT_EQ(registry.ReadValue(HKCU, "Software\\Kept", "Changed"), binary("before"));
}

// An entry that made a key with a value and two files, the second one's state after not
// yet written down; and the machine as it left it.
JournalEntry entryMakingThings() {
  JournalEntry entry;
  entry.changes.keys = {{HKCU, "Software\\New", false, true}};
  entry.changes.values = {{HKCU, "Software\\New", "V", std::nullopt, binary("v")}};
  entry.changes.files = {made("C:\\W\\a.txt", TFileState::File("a")), made("C:\\W\\b.txt", TFileState::Absent())};
  entry.afterUnknown = {"C:\\W\\b.txt"};
  return entry;
}

void asTheEntryLeftIt(testing::IdeMachine& machine) {
  machine.GetRegistry().WriteValue(HKCU, "Software\\New", "V", binary("v"));
  machine.WriteFile("C:\\W\\a.txt", "a");
  machine.WriteFile("C:\\W\\b.txt", "b");
}

TEST(ChangedSince, NamesWhatDiffersFromTheStateTheEntryLeft) {
  const JournalEntry entry = entryMakingThings();
  const struct {
    const char* what;
    std::function<void(testing::IdeMachine&)> change;
    std::vector<std::string> differences;
  } cases[] = {
      {"nothing", [](testing::IdeMachine&) {}, {}},
      {"the key deleted", [](testing::IdeMachine& m) { m.GetRegistry().DeleteKeyTree(HKCU, "Software\\New"); },
       {"HKEY_CURRENT_USER\\Software\\New", "HKEY_CURRENT_USER\\Software\\New: V"}},
      {"the value changed", [](testing::IdeMachine& m) { m.GetRegistry().WriteValue(HKCU, "Software\\New", "V", binary("w")); },
       {"HKEY_CURRENT_USER\\Software\\New: V"}},
      {"the file rewritten", [](testing::IdeMachine& m) { m.WriteFile("C:\\W\\a.txt", "by hand"); }, {"C:\\W\\a.txt"}},
      {"the file whose state after is unknown rewritten",
       [](testing::IdeMachine& m) { m.WriteFile("C:\\W\\b.txt", "later"); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::IdeMachine machine;
    asTheEntryLeftIt(machine);
    c.change(machine);
    EXPECT_EQ(ChangedSince(machine.GetRegistry(), machine.machine->GetFileSystem(), entry), c.differences);
  }
}

}  // namespace
}  // namespace qel
