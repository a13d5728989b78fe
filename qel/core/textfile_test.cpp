/*
 * Checks that text files come back byte for byte after loading and saving, and that encoding
 * detection, line breaks and damaged input behave as promised. The table kEncodings drives one
 * test through both the TTextLines functions and TStringList, using real files in a temporary
 * folder; the remaining tests cover an edited list, an absent file, and the decoding and encoding
 * of text that has no exact counterpart.
 */
#include "qel/core/textfile.h"

#include <gtest/gtest.h>

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/strings.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

struct EncodingCase {
  const char* name;
  // A std::string built with an explicit length where the bytes hold NULs, because a plain literal
  // would end at the first one.
  std::string bytes;
  TTextEncoding encoding;
  std::vector<std::string> lines;
};

// "Grüße" in each encoding, with the line break styles the IDEs and editors write.
const EncodingCase kEncodings[] = {
    {"utf8", "a\r\nGr\xC3\xBC\xC3\x9F" "e\r\n", TTextEncoding::teUtf8, {"a", "Gr\xC3\xBC\xC3\x9F" "e"}},
    {"utf8 bom lf", "\xEF\xBB\xBFx\nGr\xC3\xBC\xC3\x9F" "e", TTextEncoding::teUtf8Bom, {"x", "Gr\xC3\xBC\xC3\x9F" "e"}},
    {"utf16le", std::string("\xFF\xFEG\0\xFC\0\r\0\n\0", 10), TTextEncoding::teUtf16LE, {"G\xC3\xBC"}},
    {"utf16be", std::string("\xFE\xFF\0G\0\xFC\0\r", 8), TTextEncoding::teUtf16BE, {"G\xC3\xBC"}},
    {"utf16le surrogates", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TTextEncoding::teUtf16LE, {"\xF0\x9F\x98\x80"}},
    {"cp1252", "Gr\xFC\xDF" "e \x80\r\n", TTextEncoding::teWindows1252, {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"}},
    {"cp1252 undefined bytes", "\x81\x8D\x8F\x90\x9D", TTextEncoding::teWindows1252,
     {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}},
    {"empty", "", TTextEncoding::teUtf8, {}},
    {"cr only", "a\rb\r", TTextEncoding::teUtf8, {"a", "b"}},
};

TEST(TextFile, EachEncodingReadsAndWritesBackUnchanged) {
  testing::TempFolder folder;
  for (const EncodingCase& c : kEncodings) {
    const std::string fileName = folder.File(std::string(c.name) + ".txt");
    testing::WriteBytes(fileName, c.bytes);
    TTextLines lines = LoadTextFile(fileName);
    EXPECT_EQ(lines.encoding, c.encoding) << c.name;
    EXPECT_EQ(lines.lines, c.lines) << c.name;
    SaveTextFile(fileName, lines);
    EXPECT_EQ(ReadFileBytes(fileName), c.bytes) << c.name;

    // The list loads the file just saved, so a failure above can also show up here.
    TStringList list;
    list.LoadFromFile(fileName);
    list.SaveToFile(fileName);
    EXPECT_EQ(ReadFileBytes(fileName), c.bytes) << c.name << " through a string list";
  }
}

TEST(TextFile, ChangedLinesKeepEncodingAndLineBreak) {
  testing::TempFolder folder;
  const std::string fileName = folder.File("pkg.dpk");
  // The literal is split after \xFE because a following "a" would be read as another hex digit.
  testing::WriteBytes(fileName, std::string("\xFF\xFE" "a\0\n\0", 6));
  TStringList list;
  list.LoadFromFile(fileName);
  list.Add("\xC3\xA9");
  list.SaveToFile(fileName);
  // The added U+00E9 becomes E9 00 and takes the LF found on loading, 0A 00, so six bytes grow to
  // ten.
  EXPECT_EQ(ReadFileBytes(fileName), std::string("\xFF\xFE" "a\0\n\0\xE9\0\n\0", 10));
}

TEST(TextFile, MissingFileRaises) {
  testing::TempFolder folder;
  EXPECT_THROW(LoadTextFile(folder.File("absent.txt")), EFileError);
}

TEST(TextFile, DecodedTextIsAlwaysValidUtf8) {
  // A UTF-8 byte-order mark followed by bytes that are no UTF-8.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF" "a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(DecodeText(std::string("\xFF\xFE\x00\xD8", 4)), "\xEF\xBF\xBD");  // a lone surrogate
}

TEST(TextFile, Windows1252CannotHoldEverything) {
  // The euro sign has a place in Windows-1252, 0x80; U+4E2D has none, and its three UTF-8 bytes
  // give a single "?".
  EXPECT_EQ(EncodeText("\xE2\x82\xAC \xE4\xB8\xAD", TTextEncoding::teWindows1252), "\x80 ?");
}

}  // namespace
}  // namespace qel
