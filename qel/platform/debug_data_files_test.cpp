#include "qel/platform/debug_data_files.h"

#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "qel/platform/native.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

const char* const kMap =
    " Start         Length     Name                   Class\n"
    " 0001:00000000 00000200H .text                   CODE\n"
    "\n"
    "Detailed map of segments\n"
    "\n"
    " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=System   ACBP=A9\n"
    " 0001:00000100 00000100 C=CODE     S=.text    G=(none)   M=Alpha    ACBP=A9\n"
    "\n"
    "  Address         Publics by Value\n"
    "\n"
    " 0001:00000120       TAlpha.Run\n"
    "\n"
    "Line numbers for Alpha(Alpha.pas) segment .text\n"
    "\n"
    "    10 0001:00000120    11 0001:00000130    12 0001:00000300\n";

// The space after \x90 ends the hex escape, which would otherwise take in any hex digits that
// follow.
const std::string kImage = "MZ\x90 the image";

class DebugDataFiles : public ::testing::Test {
 protected:
  // Declared first because the paths below are built from it, and members are initialised in order
  // of declaration.
  qel::testing::TempFolder folder;
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  std::string mapFile = folder.File("Project1.map");
  std::string executable = folder.File("Project1.exe");
  std::string bugUnit;
  // Starts at -1, so a call that fails to set the sizes cannot pass for one that set them to 0.
  std::int64_t mapSize = -1;
  std::int64_t debugSize = -1;

  void SetUp() override {
    qel::testing::WriteBytes(mapFile, kMap);
    qel::testing::WriteBytes(executable, kImage);
  }

  bool insert() { return InsertDebugDataIntoExecutableFile(*files, executable, mapFile, bugUnit, mapSize, debugSize); }
};

TEST_F(DebugDataFiles, ConvertsAMapIntoATdbgFileBesideIt) {
  ASSERT_TRUE(ConvertMapFileToTdbgFile(*files, mapFile));
  const std::optional<TDebugData> data = ReadDebugData(*files, folder.File("Project1.tdbg"));
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, TDebugData::FromMap(TMapFile::Parse(kMap)));
  EXPECT_EQ(data->Lookup(0x125)->procedureName, "TAlpha.Run");
}

TEST_F(DebugDataFiles, InsertsIntoTheExecutableOnce) {
  ASSERT_TRUE(insert());
  EXPECT_EQ(bugUnit, "Alpha");  // line 12 lies beyond Alpha's bytes
  EXPECT_EQ(mapSize, static_cast<std::int64_t>(std::string(kMap).size()));
  const std::string once = ReadFileBytes(executable);
  EXPECT_EQ(once.substr(0, kImage.size()), kImage);
  // Appending costs eight bytes beyond the encoded data that debugSize counts.
  EXPECT_EQ(static_cast<std::int64_t>(once.size()), static_cast<std::int64_t>(kImage.size()) + debugSize + 8);

  // A second insertion must replace the first, so the file comes out byte for byte the same
  // instead of growing.
  ASSERT_TRUE(insert());
  EXPECT_EQ(ReadFileBytes(executable), once);
  const std::optional<TDebugData> data = ReadDebugData(*files, executable);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Lookup(0x131)->line, 11u);
}

struct FailureCase {
  const char* what;
  const char* map;             // nullptr: no map file
  std::string executableBytes;
};

// Copies kImage during static initialisation, so it has to be defined after it in the same source.
const FailureCase kFailures[] = {
    {"a missing map", nullptr, kImage},
    {"a malformed map", " Start Length Name Class\n 0001:0000", kImage},
    {"no PE image", kMap, "not an image"},
};

TEST_F(DebugDataFiles, FailuresLeaveTheFilesAsTheyWere) {
  for (const auto& c : kFailures) {
    // Removes the map of the round before, so that the case without a map really runs without one.
    std::filesystem::remove(HostPath(mapFile));
    if (c.map) qel::testing::WriteBytes(mapFile, c.map);
    qel::testing::WriteBytes(executable, c.executableBytes);
    EXPECT_FALSE(insert()) << c.what;
    EXPECT_EQ(ReadFileBytes(executable), c.executableBytes) << c.what;
    EXPECT_EQ(debugSize, 0) << c.what;
    // Conversion reads only the map, so it is expected to fail just in the cases where the map is
    // at fault, which are those with a proper image.
    if (c.executableBytes == kImage) {
      EXPECT_FALSE(ConvertMapFileToTdbgFile(*files, mapFile)) << c.what;
    }
    EXPECT_FALSE(files->FileExists(folder.File("Project1.tdbg"))) << c.what;
  }
  // The last case left a good map behind, so the missing executable alone causes this failure.
  EXPECT_FALSE(InsertDebugDataIntoExecutableFile(*files, folder.File("missing.exe"), mapFile, bugUnit, mapSize, debugSize));
  EXPECT_FALSE(ReadDebugData(*files, folder.File("missing.exe")));
  EXPECT_FALSE(ReadDebugData(*files, executable));
}

TEST_F(DebugDataFiles, DamagedDataIsNotRead) {
  ASSERT_TRUE(insert());
  std::string bytes = ReadFileBytes(executable);
  // The offset lies past the image, so the flipped bit falls in the appended data and the "MZ"
  // start stays intact.
  bytes[kImage.size() + 6] ^= 0x01;
  qel::testing::WriteBytes(executable, bytes);
  EXPECT_FALSE(ReadDebugData(*files, executable));
  qel::testing::WriteBytes(executable, bytes.substr(0, bytes.size() - 3));
  EXPECT_FALSE(ReadDebugData(*files, executable));
}

}  // namespace
}  // namespace qel
