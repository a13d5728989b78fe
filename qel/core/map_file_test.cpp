/*
 * Runs map text through TMapFile::Parse and compares the tables, line blocks and error messages
 * that come out. One sample text, kMap, supplies the well-formed sections, once with LF and once
 * with CRLF line ends. The malformed rows are joined to one or two fixed header lines, so that the
 * line number in each expected message is known beforehand. The last test reads maps from a corpus
 * folder and compares totals, not single rows.
 */
#include "qel/core/map_file.h"

#include <gtest/gtest.h>

#include <regex>

#include "qel/core/fileio.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

// The sections of a Delphi map, with what C++Builder writes differently (a module that is
// an object file's path with blanks, classes in lower case, publics with underscores), and
// sections of its own that the reader skips.
const char* const kMap =
    "\n"
    " Start         Length     Name                   Class\n"
    " 0001:00000000 00000300H .text                   CODE\n"
    " 0002:00000000 00000010H .data                   data\n"
    "\n"
    "\n"
    "Detailed map of segments\n"
    "\n"
    " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=System   ACBP=A9\n"
    " 0001:00000100 00000200 C=code     S=_TEXT    G=(none)   M=C:\\My Files\\unit1.obj ALIGN=4\n"
    "\n"
    "\n"
    "  Address         Publics by Name\n"
    "\n"
    " 0001:00000120       _main\n"
    " 0002:00000004       Some Var\n"
    "\n"
    "\n"
    "  Address         Publics by Value\n"
    "\n"
    " 0001:00000120       _main\n"
    "\n"
    "\n"
    "Line numbers for C:\\My Files\\unit1.obj(C:\\A (x86)\\unit1.cpp) segment _TEXT\n"
    "\n"
    "    10 0001:00000120    11 0001:00000130\n"
    "    12 0001:00000140\n"
    "\n"
    "Bound resource files\n"
    "\n"
    "  12 0001:XYZ not a row here\n"
    "\n"
    "Program entry point at 0001:00000120\n";

// Each expected table follows the order of the rows in kMap. The row with "0001:XYZ" stands under
// a heading that the reader skips; if it were read as a line entry, Parse would meet a malformed
// address.
TEST(MapFile, ReadsTheSections) {
  const TMapFile map = TMapFile::Parse(kMap);
  const std::vector<TMapSegment> segments = {{{1, 0}, 0x300, ".text", "CODE"}, {{2, 0}, 0x10, ".data", "data"}};
  EXPECT_EQ(map.GetSegments(), segments);
  const std::vector<TMapUnitSegment> units = {{{1, 0}, 0x100, "CODE", ".text", "(none)", "System"},
                                              {{1, 0x100}, 0x200, "code", "_TEXT", "(none)", "C:\\My Files\\unit1.obj"}};
  EXPECT_EQ(map.GetUnitSegments(), units);
  const std::vector<TMapPublic> byName = {{{1, 0x120}, "_main"}, {{2, 4}, "Some Var"}};
  EXPECT_EQ(map.GetPublicsByName(), byName);
  EXPECT_EQ(map.GetPublicsByValue(), std::vector<TMapPublic>({{{1, 0x120}, "_main"}}));
  const std::vector<TMapLineBlock> blocks = {
      {"C:\\My Files\\unit1.obj", "C:\\A (x86)\\unit1.cpp", "_TEXT", {{10, {1, 0x120}}, {11, {1, 0x130}}, {12, {1, 0x140}}}}};
  EXPECT_EQ(map.GetLineBlocks(), blocks);
  EXPECT_EQ(map.GetCodeSegment(), 1);
}

TEST(MapFile, ReadsCrLfTextAsLfText) {
  const std::string lf = kMap;
  // kMap has no carriage returns, so each line end becomes exactly one CRLF. A "\r" left on a row
  // would stick to its last field, such as the class or the public's name, and the comparisons
  // below would fail.
  const std::string crlf = std::regex_replace(lf, std::regex("\n"), "\r\n");
  const TMapFile fromLf = TMapFile::Parse(lf);
  const TMapFile fromCrLf = TMapFile::Parse(crlf);
  EXPECT_EQ(fromCrLf.GetSegments(), fromLf.GetSegments());
  EXPECT_EQ(fromCrLf.GetUnitSegments(), fromLf.GetUnitSegments());
  EXPECT_EQ(fromCrLf.GetPublicsByName(), fromLf.GetPublicsByName());
  EXPECT_EQ(fromCrLf.GetLineBlocks(), fromLf.GetLineBlocks());
}

// The text goes after the fixed header lines; the message is a part of the error text, not the
// whole of it.
struct MalformedCase {
  const char* text;
  const char* message;
};

const char* const kTable = " Start         Length     Name                   Class\n";

const char* const kBlock = "Line numbers for A(A.pas) segment .text\n";

const MalformedCase kMalformed[] = {
    {" 0001:00000000 000528C0H\n", "line 2: truncated line"},
    {" 0001:00000000 0005G8C0H .text CODE\n", "line 2: '0005G8C0H' is not a hexadecimal number"},
    {" 0001:00000000 123456789H .text CODE\n", "line 2: '123456789H' is not a hexadecimal number"},
    {" 1FFFF:00000000 00000010H .text CODE\n", "line 2: '1FFFF:00000000' is not an address"},
    {"\nDetailed map of segments\n\n 0001:00000000 00000010 C=CODE S=.text\n", "line 5: the field M= is missing"},
    {"\n  Address         Publics by Value\n\n 0001:00000010\n", "line 5: truncated line"},
    {"\n  Address         Publics by Value\n\n 0001:0000001Z    Name\n", "line 5: '0001:0000001Z' is not an address"},
    {" 0001:0000", "line 2: truncated line"},  // the file cut inside a row
};

// Rows of a line-number block, after its header.
const MalformedCase kMalformedLineRows[] = {
    {" 0001:0000", "line 3: '0001:0000' is not a line-number entry"},
    {"    10 0001:00000120    11", "line 3: '11' is not a line-number entry"},
    {"    1x 0001:00000120", "line 3: '1x 0001:00000120' is not a line-number entry"},
    {"    10 0001-00000120", "line 3: '10 0001-00000120' is not a line-number entry"},
};

// ADD_FAILURE is reached only when Parse returns normally, and it lets the remaining cases run. An
// exception of another type is not caught here and fails the calling test.
void expectMalformed(const std::string& text, const char* message) {
  try {
    TMapFile::Parse(text);
    ADD_FAILURE() << text << " was read";
  } catch (const EQelMapFileError& error) {
    EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
  }
}

TEST(MapFile, MalformedRowsNameTheirLine) {
  for (const auto& c : kMalformed) expectMalformed(std::string(kTable) + c.text, c.message);
  for (const auto& c : kMalformedLineRows) expectMalformed(std::string(kTable) + kBlock + c.text, c.message);
}

// The row in the second text is well formed, so what is wrong there is the missing table heading.
TEST(MapFile, TextWithoutASegmentTableIsNoMap) {
  EXPECT_THROW(TMapFile::Parse(""), EQelMapFileError);
  EXPECT_THROW(TMapFile::Parse("Hello\n 0001:00000000 00000010H .text CODE\n"), EQelMapFileError);
}

// The unit count covers only units that start in segment 1; the entry count is the sum over all
// line blocks of the map.
struct CorpusMapCase {
  const char* file;
  std::size_t unitSegments;
  std::size_t lineBlocks;
  std::size_t lineEntries;
};

// Counted by hand from the maps.
const CorpusMapCase kCorpusMaps[] = {
    {"bratpidd_delphi_circuit_calculator_Project1.map", 70, 7, 1651},
    {"erwan2212_libvdi-delphi_Project1.map", 60, 3, 164},
    {"zweig1971_KickerFlash_Project1.map", 53, 14, 894},
};

TEST(MapFileCorpus, ReadsTheDelphiMaps) {
  QEL_REQUIRE_OR_SKIP(!qel::testing::CorpusDir().empty(), "the corpus");
  for (const auto& c : kCorpusMaps) {
    const TMapFile map = TMapFile::Parse(ReadFileBytes(qel::testing::CorpusDir() + "/map/" + c.file));
    std::size_t codeUnits = 0;
    // The comparison adds 1 for a unit in segment 1 and 0 for one elsewhere.
    for (const TMapUnitSegment& unit : map.GetUnitSegments()) codeUnits += unit.start.segment == 1;
    EXPECT_EQ(codeUnits, c.unitSegments) << c.file;
    EXPECT_EQ(map.GetUnitSegments().front().unitName, "System") << c.file;
    // ASSERT, not EXPECT: it leaves the test on a wrong count, so back() below is never called on
    // an empty list.
    ASSERT_EQ(map.GetLineBlocks().size(), c.lineBlocks) << c.file;
    std::size_t entries = 0;
    for (const TMapLineBlock& block : map.GetLineBlocks()) entries += block.lines.size();
    EXPECT_EQ(entries, c.lineEntries) << c.file;
    EXPECT_EQ(map.GetLineBlocks().back().unitName, "Project1") << c.file;
    EXPECT_EQ(map.GetPublicsByName().size(), map.GetPublicsByValue().size()) << c.file;
    EXPECT_EQ(map.GetSegments().front().className, "CODE") << c.file;
  }
}

}  // namespace
}  // namespace qel
