// The layers that hold back or record changes: whatever is done through them, they show
// what doing it directly shows, leave the machine untouched until told otherwise, and
// report as changes exactly the difference the direct run made.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/platform/overlay_file_system.h"
#include "qel/platform/overlay_registry.h"
#include "qel/platform/platform.h"
#include "qel/platform/recording_file_system.h"
#include "qel/platform/recording_processes.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
constexpr TRootKey kUser = TRootKey::rkCurrentUser;

// Everything a registry shows below a key, one line per key and value.
std::string dump(Registry& registry, const std::string& key = "Software") {
  std::string text = key + "\n";
  for (const std::string& name : registry.GetValueNames(kUser, key))
    text += "  " + name + "=" + registry.ReadValue(kUser, key, name)->ToText() + "\n";
  for (const std::string& child : registry.GetKeyNames(kUser, key)) text += dump(registry, key + "\\" + child);
  return text;
}

void seed(Registry& registry) {
  registry.WriteValue(kUser, "Software\\A", "x", TRegValue::String("1"));
  registry.WriteValue(kUser, "Software\\A\\B", "y", TRegValue::Dword(2));
  registry.WriteValue(kUser, "Software\\A\\B\\C", "", TRegValue::String("deep"));
  registry.WriteValue(kUser, "Software\\D", "z", TRegValue::String("3"));
}

// Applies a change set to a registry, as undo and the journal do.
void applyChanges(Registry& registry, const TChangeSet& changes) {
  for (const TKeyChange& key : changes.keys)
    if (!key.existsAfter) registry.DeleteKeyTree(key.root, key.key);
  for (const TKeyChange& key : changes.keys)
    if (key.existsAfter) registry.CreateKey(key.root, key.key);
  for (const TValueChange& value : changes.values) {
    if (value.after) registry.WriteValue(value.root, value.key, value.name, *value.after);
    else if (registry.KeyExists(value.root, value.key)) registry.DeleteValue(value.root, value.key, value.name);
  }
}

TEST(OverlayRegistry, ShowsWhatWritingDirectlyShowsAndChangesNothingUntilApplied) {
  const char* keys[] = {"Software\\A", "Software\\A\\B", "Software\\a\\b\\c", "Software\\D", "Software\\E\\F", "Software\\A\\G"};
  const char* names[] = {"", "x", "X", "y", "new"};
  std::mt19937 random(11);
  for (int round = 0; round < 60; ++round) {
    auto direct = CreateMemoryMachine({}), underneath = CreateMemoryMachine({}), replay = CreateMemoryMachine({});
    for (Machine* m : {direct.get(), underneath.get(), replay.get()}) seed(m->GetRegistry());
    const std::string untouched = dump(underneath->GetRegistry());
    OverlayRegistry overlay(underneath->GetRegistry());
    std::string trail;
    for (int step = 0; step < 12; ++step) {
      const std::string key = keys[random() % std::size(keys)];
      const std::string name = names[random() % std::size(names)];
      const int operation = static_cast<int>(random() % 5);
      trail += std::to_string(operation) + " " + key + " " + name + "; ";
      const auto both = [&](auto act) { EXPECT_EQ(act(static_cast<Registry&>(overlay)), act(direct->GetRegistry())) << trail; };
      switch (operation) {
        case 0: both([&](Registry& r) { return r.WriteValue(kUser, key, name, TRegValue::String(std::to_string(step))), 0; }); break;
        case 1: both([&](Registry& r) { return r.DeleteValue(kUser, key, name); }); break;
        case 2: both([&](Registry& r) { return r.CreateKey(kUser, key), 0; }); break;
        case 3: both([&](Registry& r) { return r.DeleteKeyTree(kUser, key); }); break;
        default: both([&](Registry& r) { return r.ReadValue(kUser, key, name); });
      }
      ASSERT_EQ(dump(overlay), dump(direct->GetRegistry())) << trail;
      ASSERT_EQ(overlay.KeyExists(kUser, key), direct->GetRegistry().KeyExists(kUser, key)) << trail;
    }
    EXPECT_EQ(dump(underneath->GetRegistry()), untouched) << trail;
    // The changes turn the machine as it was into the machine as the direct run left it
    // (up to the letter case of a key deleted and made again, which they do not carry).
    applyChanges(replay->GetRegistry(), overlay.GetChanges());
    EXPECT_EQ(FoldCase(dump(replay->GetRegistry())), FoldCase(dump(direct->GetRegistry()))) << trail;
    overlay.Apply();
    EXPECT_EQ(dump(underneath->GetRegistry()), dump(direct->GetRegistry())) << trail;
    EXPECT_TRUE(overlay.GetChanges().Empty());
  }
}

TEST(OverlayRegistry, ReportsOnlyRealDifferences) {
  auto machine = CreateMemoryMachine({});
  seed(machine->GetRegistry());
  OverlayRegistry overlay(machine->GetRegistry());
  overlay.WriteValue(kUser, "Software\\A", "x", TRegValue::String("1"));  // as it was
  overlay.WriteValue(kUser, "Software\\D", "z", TRegValue::String("4"));
  overlay.DeleteKeyTree(kUser, "Software\\A\\B");
  const TChangeSet changes = overlay.GetChanges();
  ASSERT_EQ(changes.keys.size(), 2u);
  EXPECT_EQ(changes.keys[0].key, "Software\\A\\B");
  EXPECT_EQ(changes.keys[1].key, "Software\\A\\B\\C");
  EXPECT_EQ(FormatChanges(changes),
            "HKEY_CURRENT_USER\\Software\\A\\B (deleted key)\n  y: 2 -> (none)\n"
            "HKEY_CURRENT_USER\\Software\\A\\B\\C (deleted key)\n  (Default): \"deep\" -> (none)\n"
            "HKEY_CURRENT_USER\\Software\\D\n  z: \"3\" -> \"4\"\n");
}

// ---- files ----

struct FileMachines {
  testing::TempFolder directFolder, underneathFolder;
  std::unique_ptr<Machine> direct, underneath;

  FileMachines() {
    for (const fs::path& root : {directFolder.Path(), underneathFolder.Path()}) {
      fs::create_directories(root / "Out");
      WriteFileAtomic(HostPathText(root / "a.txt"), "one\ntwo\n");
      WriteFileAtomic(HostPathText(root / "Out" / "b.bin"), std::string("\0\1", 2));
    }
    direct = CreateMemoryMachine({{'C', HostPathText(directFolder.Path())}});
    underneath = CreateMemoryMachine({{'C', HostPathText(underneathFolder.Path())}});
  }
};

// Everything a file system shows below a folder.
std::string dump(FileSystem& files, const std::string& folder = "C:\\") {
  std::string text;
  for (const TFolderEntry& entry : files.ListFolder(folder, "*")) {
    const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + entry.name;
    text += path + (entry.isDirectory ? "\\\n" + dump(files, path) : " " + std::to_string(entry.size) + ":" + files.ReadFile(path) + "\n");
  }
  return text;
}

TEST(OverlayFileSystem, ShowsWhatWritingDirectlyShowsAndChangesNothing) {
  const char* paths[] = {"C:\\a.txt", "C:\\Out\\b.bin", "C:\\Out\\c.txt", "C:\\New\\d.txt", "C:\\New", "C:\\Out"};
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    FileMachines m;
    const std::string untouched = dump(m.underneath->GetFileSystem());
    OverlayFileSystem overlay(m.underneath->GetFileSystem());
    FileSystem& direct = m.direct->GetFileSystem();
    std::string trail;
    for (int step = 0; step < 10; ++step) {
      const std::string a = paths[random() % std::size(paths)], b = paths[random() % std::size(paths)];
      const int operation = static_cast<int>(random() % 7);
      trail += std::to_string(operation) + " " + a + " " + b + "; ";
      const auto both = [&](auto act) { EXPECT_EQ(act(static_cast<FileSystem&>(overlay)), act(direct)) << trail; };
      switch (operation) {
        case 0:
          both([&](FileSystem& f) {
            try {
              f.WriteFile(a, "text " + std::to_string(step) + "\n");
              return true;
            } catch (const EFileError&) {
              return false;
            }
          });
          break;
        case 1: both([&](FileSystem& f) { return f.FileDelete(a); }); break;
        case 2:
          if (!direct.DirectoryExists(a)) both([&](FileSystem& f) { return f.FileMove(a, b, step % 2 == 0); });
          break;
        case 3: both([&](FileSystem& f) { return f.FileCopy(a, b, step % 2 == 0); }); break;
        case 4: both([&](FileSystem& f) { return f.ForceDirectories(a); }); break;
        case 5: both([&](FileSystem& f) { return f.DirectoryRemove(a); }); break;
        default: both([&](FileSystem& f) { return f.FileExists(a) * 2 + f.DirectoryExists(a); });
      }
      ASSERT_EQ(dump(overlay), dump(direct)) << trail;
    }
    EXPECT_EQ(dump(m.underneath->GetFileSystem()), untouched) << trail;
    for (const TFileChange& change : overlay.GetChanges().files) {
      const TFileState now = RecordingFileSystem::StateOf(direct, change.path, false);
      EXPECT_TRUE(now.SameAs(change.after)) << change.path << " " << trail;
      EXPECT_TRUE(RecordingFileSystem::StateOf(m.underneath->GetFileSystem(), change.path, false).SameAs(change.before));
    }
  }
}

TEST(OverlayFileSystem, RefusesWhatTheRealWriteRefuses) {
  FileMachines m;
  OverlayFileSystem overlay(m.underneath->GetFileSystem());
  EXPECT_THROW(overlay.WriteFile("C:\\Out", "x"), EFileError);              // a folder
  EXPECT_THROW(overlay.WriteFile("C:\\Missing\\x.txt", "x"), EFileError);   // no folder
  EXPECT_THROW(overlay.WriteFile("Q:\\x.txt", "x"), EFileError);            // no drive
  ASSERT_TRUE(m.underneath->GetFileSystem().FileSetAttr("C:\\a.txt", faReadOnly));
  EXPECT_THROW(overlay.WriteFile("C:\\a.txt", "x"), EFileError);
  EXPECT_TRUE(overlay.GetChanges().Empty());
}

TEST(OverlayFileSystem, ShowsATextChangeAsADiff) {
  FileMachines m;
  OverlayFileSystem overlay(m.underneath->GetFileSystem());
  overlay.WriteFile("C:\\a.txt", "one\n2\n");
  overlay.ForceDirectories("C:\\New\\Deeper");
  overlay.FileDelete("C:\\Out\\b.bin");
  EXPECT_EQ(FormatChanges(overlay.GetChanges()),
            "--- C:\\a.txt\n+++ C:\\a.txt\n@@ -1,2 +1,2 @@\n one\n-two\n+2\n"
            "folder C:\\New (new)\nfolder C:\\New\\Deeper (new)\nC:\\Out\\b.bin (deleted)\n");
}

// Before every change of a path the hook hears of it, always with the path's first state.
TEST(RecordingFileSystem, HandsOverEachPathsFirstStateBeforeEachChange) {
  FileMachines m;
  std::vector<std::string> seen;
  RecordingFileSystem files(m.underneath->GetFileSystem(), [&](const std::string& path, const TFileState& before) {
    seen.push_back(path + (before.bytes ? "=" + *before.bytes : ""));
    // The change is not made yet.
    EXPECT_EQ(RecordingFileSystem::StateOf(m.underneath->GetFileSystem(), path, true).bytes.value_or(""),
              path == "C:\\a.txt" && seen.size() == 2 ? "new\n" : before.bytes.value_or(""))
        << path;
  });
  files.WriteFile("C:\\a.txt", "new\n");
  files.WriteFile("C:\\a.txt", "newer\n");
  files.ForceDirectories("C:\\New\\Deeper");
  files.FileMove("C:\\Out\\b.bin", "C:\\New\\b.bin", false);
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\a.txt=one\ntwo\n", "C:\\a.txt=one\ntwo\n", "C:\\New", "C:\\New\\Deeper",
                                            "C:\\Out\\b.bin=" + std::string("\0\1", 2), "C:\\New\\b.bin"}));
  const TChangeSet changes = files.GetChanges();
  ASSERT_EQ(changes.files.size(), 5u);
  EXPECT_EQ(*changes.files[0].before.bytes, "one\ntwo\n");
}

TEST(RecordingFileSystem, AFailingHookStopsTheChange) {
  FileMachines m;
  RecordingFileSystem files(m.underneath->GetFileSystem(), [](const std::string&, const TFileState&) {
    throw EFileError("journal full");
  });
  EXPECT_THROW(files.WriteFile("C:\\a.txt", "new\n"), EFileError);
  EXPECT_EQ(m.underneath->GetFileSystem().ReadFile("C:\\a.txt"), "one\ntwo\n");
}

TEST(FoldersNamedIn, FindsTheFoldersOfOptionsFilesAndResponseFiles) {
  FileMachines m;
  FileSystem& files = m.underneath->GetFileSystem();
  files.WriteFile("C:\\Out\\cmd.rsp", "-NUC:\\Out\n");
  EXPECT_EQ(FoldersNamedIn(files, "dcc32.exe C:\\a.txt -LE\"C:\\Out\" -U\"C:\\Out;C:\\\" @C:\\Out\\cmd.rsp -Q"),
            (std::vector<std::string>{"C:\\", "C:\\Out"}));
}

}  // namespace
}  // namespace qel
