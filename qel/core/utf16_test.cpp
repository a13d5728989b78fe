#include "qel/core/utf16.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using namespace std::string_literals;
using O = Utf16ByteOrder;

struct RoundTrip {
  std::string text, littleEndian, bigEndian;
};

const RoundTrip kRoundTrips[] = {
    {"", "", ""},
    {"A", "A\0"s, "\0A"s},
    {"\xC3\xA9", "\xE9\0"s, "\0\xE9"s},                                      // U+00E9
    {"\xE2\x82\xAC", "\xAC\x20", "\x20\xAC"},                                // U+20AC
    {"\xF0\x9F\x98\x80", "\x3D\xD8\x00\xDE"s, "\xD8\x3D\xDE\x00"s},          // U+1F600, a pair
    {"\xF4\x8F\xBF\xBF", "\xFF\xDB\xFF\xDF", "\xDB\xFF\xDF\xFF"},            // U+10FFFF
};

TEST(Utf16, EncodesAndDecodesInBothByteOrders) {
  for (const RoundTrip& c : kRoundTrips) {
    EXPECT_EQ(Utf8ToUtf16(c.text, O::LittleEndian), c.littleEndian) << c.text;
    EXPECT_EQ(Utf8ToUtf16(c.text, O::BigEndian), c.bigEndian) << c.text;
    EXPECT_EQ(Utf16ToUtf8(c.littleEndian, O::LittleEndian), c.text) << c.text;
    EXPECT_EQ(Utf16ToUtf8(c.bigEndian, O::BigEndian), c.text) << c.text;
  }
}

struct Decoding {
  std::string bytes;
  O order;
  std::string text;
};

const std::string kFffd = "\xEF\xBF\xBD";

const Decoding kMalformed[] = {
    {"\x00\xD8"s, O::LittleEndian, kFffd},                    // a high surrogate at the end
    {"\xD8\x00"s, O::BigEndian, kFffd},
    {"\x00\xD8" "A\0"s, O::LittleEndian, kFffd + "A"},        // ... followed by no low one
    {"\x00\xDC"s, O::LittleEndian, kFffd},                    // a low surrogate alone
    {"\x00\xDC\x3D\xD8"s, O::LittleEndian, kFffd + kFffd},    // a pair in the wrong order
    {"A\0B"s, O::LittleEndian, "A"},                          // an odd trailing byte is dropped
    {"\0AB"s, O::BigEndian, "A"},
    {"\x3D\xD8\x00"s, O::LittleEndian, kFffd},                // ... also after half a pair
    {"A"s, O::LittleEndian, ""},
};

TEST(Utf16, DecodesMalformedUnitsAsReplacementsAndDropsAnOddByte) {
  for (const Decoding& c : kMalformed)
    EXPECT_EQ(Utf16ToUtf8(c.bytes, c.order), c.text) << testing::PrintToString(c.bytes);
  EXPECT_EQ(Utf8ToUtf16("\xFF", O::LittleEndian), "\xFD\xFF");  // malformed UTF-8 is U+FFFD
}

}  // namespace
}  // namespace qel
