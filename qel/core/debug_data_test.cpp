/*
 * Checks debug data from map text to lookup, through encoding, and as a block at the end of an
 * executable. Most tests share one small map parsed by fixture, whose expected results can be
 * worked out by hand. The refusal tests damage the bytes in two ways: leaving the checksum wrong,
 * or sealing a bad body with a correct one to reach the checks on the tables. The corpus tests
 * repeat lookups and round trips on real map files.
 */
#include "qel/core/debug_data.h"

#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "tests/support/test_support.h"

namespace qel {

// Lets GoogleTest print a location in a failure message. It finds the function through the
// argument's namespace, so this stays in qel and outside the unnamed namespace.
void PrintTo(const TDebugLocation& location, std::ostream* out) {
  *out << location.unitName << " (" << location.sourceFile << ") " << location.procedureName << " at " << std::hex
       << location.procedureOffset << std::dec << ", line " << location.line;
}

namespace {

// Three units in the code segment; Alpha's lines come out of address order, and its first
// bytes lie before its first public, whose nearest public below is System's.
const char* const kMap =
    " Start         Length     Name                   Class\n"
    " 0001:00000000 00000300H .text                   CODE\n"
    " 0002:00000000 00000100H .data                   DATA\n"
    "\n"
    "Detailed map of segments\n"
    "\n"
    " 0001:00000000 00000100 C=CODE     S=.text    G=(none)   M=System   ACBP=A9\n"
    " 0001:00000100 00000100 C=CODE     S=.text    G=(none)   M=Alpha    ACBP=A9\n"
    " 0001:00000200 00000080 C=CODE     S=.text    G=(none)   M=Beta     ACBP=A9\n"
    " 0002:00000000 00000010 C=DATA     S=.data    G=DGROUP   M=Alpha    ACBP=A9\n"
    "\n"
    "  Address         Publics by Value\n"
    "\n"
    " 0001:00000000       SysStart\n"
    " 0001:000000F0       SysLast\n"
    " 0001:00000120       TAlpha.Run\n"
    " 0001:00000180       TAlpha.Stop\n"
    " 0001:00000200       BetaProc\n"
    " 0002:00000004       AlphaVar\n"
    "\n"
    "Line numbers for Alpha(Alpha.pas) segment .text\n"
    "\n"
    "    10 0001:00000120    11 0001:00000130    14 0001:00000150    12 0001:00000140\n"
    "    20 0001:00000180\n"
    "\n"
    "Line numbers for Beta(Beta.pas) segment .text\n"
    "\n"
    "     5 0001:00000200     6 0001:00000210\n";

// The extra row lands at the end of the map text and so continues Beta's line numbers.
TDebugData fixture(const std::string& extraBetaRow = "") { return TDebugData::FromMap(TMapFile::Parse(kMap + extraBetaRow)); }

struct LookupCase {
  std::uint32_t offset;
  std::optional<TDebugLocation> location;
};

const LookupCase kLookups[] = {
    {0x010, TDebugLocation{"System", "", "SysStart", 0x000, 0}},
    {0x100, TDebugLocation{"Alpha", "Alpha.pas", "", 0, 0}},  // SysLast is below Alpha's bytes
    {0x125, TDebugLocation{"Alpha", "Alpha.pas", "TAlpha.Run", 0x120, 10}},
    {0x145, TDebugLocation{"Alpha", "Alpha.pas", "TAlpha.Run", 0x120, 12}},
    {0x150, TDebugLocation{"Alpha", "Alpha.pas", "TAlpha.Run", 0x120, 14}},
    {0x1FF, TDebugLocation{"Alpha", "Alpha.pas", "TAlpha.Stop", 0x180, 20}},
    {0x27F, TDebugLocation{"Beta", "Beta.pas", "BetaProc", 0x200, 6}},
    {0x280, std::nullopt},  // past Beta's bytes
    {0x1000, std::nullopt},
};

TEST(DebugData, LooksUpUnitProcedureAndLine) {
  const TDebugData data = fixture();
  for (const auto& c : kLookups) EXPECT_EQ(data.Lookup(c.offset), c.location) << std::hex << c.offset;
}

TEST(DebugData, LooksUpRunTimeAddresses) {
  const TDebugData data = fixture();
  // 0x401125 - 0x400000 - 0x1000 is 0x125, with the default start of the code section.
  EXPECT_EQ(data.LookupAddress(0x401125, 0x400000), data.Lookup(0x125));
  EXPECT_EQ(data.LookupAddress(0x10000125, 0x10000000, 0), data.Lookup(0x125));
  // One byte below the code; the next address lies more than 32 bits above it.
  EXPECT_EQ(data.LookupAddress(0x400FFF, 0x400000), std::nullopt);
  EXPECT_EQ(data.LookupAddress(0x1401001000, 0x400000), std::nullopt);
}

TEST(DebugData, NamesAUnitWithLinesOutsideItsCode) {
  EXPECT_EQ(fixture().GetBugUnit(), "");
  // Beta covers 0x200 up to but not including 0x280, so a line at 0x290 is outside its code.
  EXPECT_EQ(fixture("     7 0001:00000290\n").GetBugUnit(), "Beta");
}

TEST(DebugData, DecodesWhatItEncodes) {
  for (const TDebugData& data : {fixture(), fixture("     7 0001:00000290\n"), TDebugData()}) {
    const std::string bytes = data.Encode();
    EXPECT_EQ(TDebugData::Decode(bytes), data);
  }
}

TEST(DebugData, TruncatedOrDamagedBytesAreRefused) {
  const std::string bytes = fixture().Encode();
  // The shortest prefixes fail on the magic, those below nine bytes on the length, and the rest on
  // the checksum.
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_THROW(TDebugData::Decode(bytes.substr(0, size)), EQelDebugDataError) << size;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // Flipping one bit hits the magic, the version or the checksummed bytes, depending on the
    // position, and CRC-32 detects every single-bit change.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_THROW(TDebugData::Decode(damaged), EQelDebugDataError) << at;
  }
}

// A body after the magic and version, sealed with its checksum, so that the checks behind
// the checksum are reached.
std::string sealed(const std::string& body) {
  std::string bytes = std::string("QDBG\x01", 5) + body;
  const std::uint32_t checksum = Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((checksum >> (8 * i)) & 0xFF));
  return bytes;
}

struct BadBodyCase {
  std::string body;
  const char* message;
};

// The lengths are explicit because many bodies contain zero bytes, which would end a C string
// early. In the third, one empty string, no bug unit and one unit are read before the name index 7
// fails. In the fifth, the first procedure sits at 0xFFFFFFFF and the second, one further, no
// longer fits in 32 bits.
const BadBodyCase kBadBodies[] = {
    {std::string("\xFF\xFF\xFF\xFF\x0F", 5), "truncated"},                          // a string count beyond the bytes
    {std::string("\x01\x05\x00", 3), "a shared prefix longer"},                     // a prefix of nothing
    {std::string("\x01\x00\x00\x00\x01\x07\x00\x00\x00\x00", 10), "an index out of range"},  // a unit's name
    {std::string("\x01\x00\x00\x00\x00\x01\x00\x01\x05\x00", 10), "an index out of range"},  // a range's unit
    {std::string("\x01\x00\x00\x00\x00\x00\x02\xFF\xFF\xFF\xFF\x0F\x00\x01\x00", 15), "a number too large"},  // offsets beyond 32 bits
    {std::string(11, '\xFF'), "a number too large"},
    {std::string("\x00\x00\x00\x00\x00\x00", 6), "bytes after the last table"},
};

TEST(DebugData, DamageBehindAValidChecksumIsRefused) {
  for (const auto& c : kBadBodies) {
    try {
      TDebugData::Decode(sealed(c.body));
      ADD_FAILURE() << "decoded " << c.message;
    } catch (const EQelDebugDataError& error) {
      // Looks for a part of the message, which shows that the intended check refused the body and
      // not an earlier one.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  // Five zeros are no strings, no bug unit, no units, no ranges and no procedures. Encode writes
  // empty data differently, with the empty string in its table, yet both forms decode to equal
  // objects.
  EXPECT_EQ(TDebugData::Decode(sealed(std::string("\x00\x00\x00\x00\x00", 5))), TDebugData());
}

TEST(DebugData, AppendedDataIsFoundAndReplaced) {
  const std::string image = "MZ image bytes";
  const std::string data = fixture().Encode();
  const std::string once = AppendDebugData(image, data);
  ASSERT_EQ(FindDebugData(once), std::optional<std::string_view>(data));
  EXPECT_EQ(StripDebugData(once), image);
  const std::string twice = AppendDebugData(once, data);
  // Appending the same data again must leave the file unchanged, not longer by a second block.
  EXPECT_EQ(twice, once);
  const std::string other = TDebugData().Encode();
  EXPECT_EQ(AppendDebugData(once, other), AppendDebugData(image, other));
}

TEST(DebugData, DamagedAppendedDataIsNotFoundOrRefused) {
  const std::string image = "MZ image bytes";
  const std::string appended = AppendDebugData(image, fixture().Encode());
  // Without the last byte, the final eight bytes no longer begin with the magic.
  EXPECT_EQ(FindDebugData(appended.substr(0, appended.size() - 1)), std::nullopt);
  EXPECT_EQ(FindDebugData(image), std::nullopt);
  // Removing 20 bytes takes the 14 of the image and 6 of the data, so the trailer is whole but its
  // size is 6 too large.
  EXPECT_EQ(FindDebugData(appended.substr(20)), std::nullopt);  // its size reaches before the file

  std::string damaged = appended;
  // Changes a byte inside the data and leaves the trailer intact, so the block is still found and
  // only decoding can refuse it.
  damaged[image.size() + 10] ^= 0x01;
  ASSERT_TRUE(FindDebugData(damaged));
  EXPECT_THROW(TDebugData::Decode(*FindDebugData(damaged)), EQelDebugDataError);
  EXPECT_EQ(StripDebugData(damaged), damaged);  // someone else's bytes are kept
}

struct CorpusLookupCase {
  const char* file;
  std::uint32_t offset;
  TDebugLocation location;
};

// Taken by hand from the maps' detailed segments, publics by value and line numbers.
const CorpusLookupCase kCorpusLookups[] = {
    {"erwan2212_libvdi-delphi_Project1.map", 0x51AC0, {"Unit1", "Unit1.pas", "TForm1.Button1Click", 0x51A98, 72}},
    {"erwan2212_libvdi-delphi_Project1.map", 0x51850, {"Unit1", "Unit1.pas", "", 0, 0}},  // "vdi" ends below
    {"erwan2212_libvdi-delphi_Project1.map", 0x50D79, {"vdi", "vdi.pas", "round512", 0x50D6C, 76}},
    {"zweig1971_KickerFlash_Project1.map", 0x606E0, {"modulbus", "modulbus.pas", "modulbus_rd", 0x606D4, 142}},
    {"bratpidd_delphi_circuit_calculator_Project1.map", 0x843FA, {"Unit1", "Unit1.pas", "TGraph.Create", 0x84310, 211}},
    {"bratpidd_delphi_circuit_calculator_Project1.map", 0x84431, {"Unit1", "Unit1.pas", "TEdge.Create", 0x84424, 222}},
};

TEST(DebugDataCorpus, FindsKnownProceduresAndLines) {
  QEL_REQUIRE_OR_SKIP(!qel::testing::CorpusDir().empty(), "the corpus");
  for (const auto& c : kCorpusLookups) {
    const TMapFile map = TMapFile::Parse(ReadFileBytes(qel::testing::CorpusDir() + "/map/" + c.file));
    // Going through Encode and Decode makes the lookups test the decoded tables rather than the
    // built ones.
    const TDebugData data = TDebugData::Decode(TDebugData::FromMap(map).Encode());
    EXPECT_EQ(data.Lookup(c.offset), c.location) << c.file << " " << std::hex << c.offset;
    EXPECT_EQ(data.LookupAddress(0x400000 + 0x1000 + c.offset, 0x400000), c.location) << c.file;
  }
}

TEST(DebugDataCorpus, IsAFifthOfTheMapAtMostAndRoundTrips) {
  QEL_REQUIRE_OR_SKIP(!qel::testing::CorpusDir().empty(), "the corpus");
  for (const std::string& file : qel::testing::CorpusFiles("map")) {
    const std::string text = ReadFileBytes(file);
    const TDebugData data = TDebugData::FromMap(TMapFile::Parse(text));
    const std::string bytes = data.Encode();
    // Multiplying the encoded size by five avoids the rounding of an integer division.
    EXPECT_LE(bytes.size() * 5, text.size()) << file << ": " << bytes.size() << " of " << text.size();
    EXPECT_EQ(TDebugData::Decode(bytes), data) << file;
    // None of these maps should have a line outside its unit's code, so a name here would point to
    // a mistake in reading ranges or lines.
    EXPECT_EQ(data.GetBugUnit(), "") << file;
    EXPECT_GT(data.GetProcedures().size(), 1000u) << file;
  }
}

}  // namespace
}  // namespace qel
