#include "qel/platform/detail/mapped_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qel/core/fileio.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// A Wine-like drive C: with the IDE's folder in its own spelling.
class DriveC : public ::testing::Test {
 protected:
  void SetUp() override {
    root = folder.Path() / "drive_c";
    fs::create_directories(root / "Program Files (x86)" / "Borland" / "Delphi7" / "Bin");
    testing::WriteBytes(HostPathText(root / "Program Files (x86)" / "Borland" / "Delphi7" / "Bin" / "DCC32.EXE"), "MZ");
    // The two drives overlap on purpose: everything below root is also below "/", so WindowsPathOf
    // has to choose between them.
    fileSystem = std::make_unique<MappedFileSystem>(TDriveTable{{'C', HostPathText(root)}, {'Z', "/"}});
  }
  // Declared first and so destroyed last, after the members that hold paths into it.
  testing::TempFolder folder;
  fs::path root;
  std::unique_ptr<MappedFileSystem> fileSystem;
};

TEST_F(DriveC, FindsNamesWithoutRegardToCaseAndBothSeparators) {
  EXPECT_TRUE(fileSystem->FileExists("C:\\program files (x86)\\BORLAND\\delphi7\\bin\\dcc32.exe"));
  EXPECT_TRUE(fileSystem->FileExists("c:/Program Files (x86)/Borland/Delphi7/Bin/Dcc32.exe"));
  // The separator at the end leaves an empty last name, which the lookup skips.
  EXPECT_TRUE(fileSystem->DirectoryExists("C:\\Program Files (x86)\\Borland\\Delphi7\\Bin\\"));
  // It exists, but as a folder, and FileExists accepts regular files only.
  EXPECT_FALSE(fileSystem->FileExists("C:\\Program Files (x86)\\Borland\\Delphi7\\Bin"));
  EXPECT_FALSE(fileSystem->FileExists("D:\\anything"));
  // The ".." is removed from the text before any folder is searched, and the answer carries the
  // host's own spelling, DCC32.EXE.
  EXPECT_EQ(fileSystem->HostPathOf("C:\\PROGRAM FILES (X86)\\borland\\Delphi7\\bin\\..\\Bin\\dcc32.exe"),
            HostPathText(root / "Program Files (x86)" / "Borland" / "Delphi7" / "Bin" / "DCC32.EXE"));
  // A path that starts with "/" is a host path; "\" separates there too.
  const std::string host = HostPathText(root);
  EXPECT_TRUE(fileSystem->DirectoryExists(host + "\\Program Files (x86)"));
  // Both drives hold this path; C: wins because its root is longer.
  EXPECT_EQ(fileSystem->WindowsPathOf(root / "Program Files (x86)"), "C:\\Program Files (x86)");
  // Only Z: matches here, and its root "/" already ends in the separator, so no character of "usr"
  // is lost.
  EXPECT_EQ(fileSystem->WindowsPathOf("/usr/bin"), "Z:\\usr\\bin");
}

TEST_F(DriveC, RelativePathsStartAtTheCurrentFolder) {
  ASSERT_TRUE(fileSystem->SetCurrentFolder("C:\\Program Files (x86)\\Borland"));
  EXPECT_EQ(fileSystem->GetCurrentFolder(), "C:\\Program Files (x86)\\Borland");
  EXPECT_TRUE(fileSystem->FileExists("Delphi7\\Bin\\dcc32.exe"));
  // A leading "\" without a drive means the root of the current drive, not the current folder.
  EXPECT_TRUE(fileSystem->FileExists("\\Program Files (x86)\\Borland\\Delphi7\\Bin\\DCC32.exe"));
  // Neither this file nor the next exists; expanding a path does not look at the disk.
  EXPECT_EQ(fileSystem->ExpandFileName("..\\x.txt"), "C:\\Program Files (x86)\\x.txt");
  EXPECT_EQ(fileSystem->ExpandFileName("C:y.txt"), "C:\\Program Files (x86)\\Borland\\y.txt");
  EXPECT_FALSE(fileSystem->SetCurrentFolder("C:\\Missing"));
  // The failed change above must leave the current folder as it was.
  EXPECT_EQ(fileSystem->GetCurrentFolder(), "C:\\Program Files (x86)\\Borland");
}

TEST_F(DriveC, FilesTimesAttributesAndBackups) {
  const std::string cfg = "C:\\Projects\\Pkg.cfg";
  // Two levels are made in one call; Projects did not exist before.
  EXPECT_TRUE(fileSystem->ForceDirectories("C:\\Projects\\Sub"));
  fileSystem->WriteFile(cfg, "-U\"x\"");
  // Read back in another spelling, which must lead to the same file.
  EXPECT_EQ(fileSystem->ReadFile("c:\\projects\\pkg.CFG"), "-U\"x\"");
  EXPECT_EQ(FileSystem::GetBackupFileName(cfg), "C:\\Projects\\Pkg.~cfg");
  EXPECT_EQ(FileSystem::GetBackupFileName("C:\\Projects\\README"), "C:\\Projects\\README.~");
  // After this backup the file is gone from its old name, as the next line checks; the move then
  // brings it back for the rest of the test.
  EXPECT_TRUE(fileSystem->FileBackup(cfg, true));
  EXPECT_FALSE(fileSystem->FileExists(cfg));
  EXPECT_TRUE(fileSystem->FileMove("C:\\Projects\\Pkg.~cfg", cfg, true));
  EXPECT_TRUE(fileSystem->FileCopy(cfg, "C:\\Projects\\Copy.cfg", false));
  EXPECT_FALSE(fileSystem->FileCopy(cfg, "C:\\Projects\\Copy.cfg", false));  // exists, no replace
  // The refused move must leave the source in place, since the checks below still use it.
  EXPECT_FALSE(fileSystem->FileMove(cfg, "C:\\Projects\\Copy.cfg", false));

  // A whole number of seconds, so that converting between the clocks loses no fraction and the
  // times can be compared exactly.
  const TFileTime when = std::chrono::system_clock::from_time_t(1000000000);
  EXPECT_TRUE(fileSystem->SetFileLastWrite(cfg, when));
  EXPECT_EQ(fileSystem->GetFileLastWrite(cfg), when);
  EXPECT_TRUE(fileSystem->GetFileCreation(cfg).has_value());
  EXPECT_TRUE(fileSystem->GetFileLastAccess(cfg).has_value());
  EXPECT_FALSE(fileSystem->GetFileLastWrite("C:\\Projects\\None").has_value());

  EXPECT_TRUE(fileSystem->FileSetAttr(cfg, faReadOnly));
  EXPECT_EQ(*fileSystem->FileGetAttr(cfg) & faReadOnly, faReadOnly);
  // Any value without faReadOnly makes the file writable again; faArchive itself is not stored.
  EXPECT_TRUE(fileSystem->FileSetAttr(cfg, faArchive));
  EXPECT_EQ(*fileSystem->FileGetAttr(cfg) & faReadOnly, 0u);
  EXPECT_EQ(*fileSystem->FileGetAttr("C:\\Projects") & faDirectory, faDirectory);

  std::vector<std::string> names;
  for (const TFolderEntry& entry : fileSystem->ListFolder("C:\\Projects", "*.CFG")) names.push_back(entry.name);
  // Pkg.cfg was created first, so this order shows the sorting; the pattern's capitals show that
  // case is ignored.
  EXPECT_EQ(names, (std::vector<std::string>{"Copy.cfg", "Pkg.cfg"}));
  // Copy.cfg, Pkg.cfg and the folder Sub: the backup name must no longer be there.
  EXPECT_EQ(fileSystem->ListFolder("C:\\Projects", "*").size(), 3u);
  EXPECT_TRUE(fileSystem->FileDelete("C:\\Projects\\Copy.cfg"));
  EXPECT_FALSE(fileSystem->FileDelete("C:\\Projects\\Copy.cfg"));
  EXPECT_TRUE(fileSystem->DirectoryRemove("C:\\Projects\\Sub"));
  // No drive Q: is mapped, so the exception comes before any host file is opened.
  EXPECT_THROW(fileSystem->ReadFile("Q:\\nowhere.txt"), EFileError);
}

TEST(Wildcards, MatchLikeWindows) {
  struct Case { const char* name; const char* pattern; bool match; };
  // "*.*" also matches a name without a dot, "a*d" fails because the pattern must reach the end of
  // the name, and an empty pattern does not match "x".
  const Case kCases[] = {{"Pkg.cfg", "*.cfg", true}, {"PKG.CFG", "*.cfg", true}, {"Pkg.cfg", "P?g.*", true},
                         {"noext", "*.*", true},     {"a.b.c", "*.c", true},     {"abc", "a*d", false},
                         {"v2.0.50727", "v*", true}, {"x", "", false}};
  for (const Case& c : kCases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(WineDrives, ReadFromDosdevices) {
  testing::TempFolder prefix;
  fs::create_directories(prefix.Path() / "drive_c");
  fs::create_directories(prefix.Path() / "dosdevices");
  // The target is relative to dosdevices, yet the path expected below has no ".." left in it.
  fs::create_directory_symlink("../drive_c", prefix.Path() / "dosdevices" / "c:");
  fs::create_directory_symlink("/", prefix.Path() / "dosdevices" / "z:");
  // A link whose name is not a drive letter, which must not add a third entry.
  fs::create_symlink("/dev/null", prefix.Path() / "dosdevices" / "com1");
  const TDriveTable drives = ReadWineDrives(HostPathText(prefix.Path()));
  // ASSERT stops the test here on a wrong count, since at() below would throw for a missing
  // letter.
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives.at('C'), HostPathText(prefix.Path() / "drive_c"));
  EXPECT_EQ(drives.at('Z'), "/");
}

}  // namespace
}  // namespace qel
