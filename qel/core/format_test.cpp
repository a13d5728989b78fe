/*
 * Runs Format over a table of formats, arguments and expected strings, then over a second table
 * whose expected strings are exception messages. Separate tests cover the hex byte appender and
 * the floats that are not finite. The two table loops add the format string to a failed check,
 * since every row fails on the same source line and could not be told apart otherwise. A new rule
 * of the formatter is best pinned by adding a row.
 */
#include "qel/core/format.h"

#include <gtest/gtest.h>

#include "qel/core/errors.h"

namespace qel {
namespace {

// expected is the formatted text in kCases and the exception's text in kInvalid. As a plain C
// string it ends at the first zero byte, so a result holding one can't be stated here.
struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// Results of the Delphi run-time library's Format for the same arguments.
const FormatCase kCases[] = {
    {"%d", {42}, "42"},
    {"%5d|", {42}, "   42|"},
    {"%-5d|", {42}, "42   |"},
    {"%.5d", {-42}, "-00042"},
    {"%8.5d", {-42}, "  -00042"},
    {"%08d", {5}, "       5"},
    {"%D", {3}, "3"},
    {"%u", {-1}, "4294967295"},
    {"%u", {std::int64_t{-1}}, "18446744073709551615"},
    {"%d", {std::int64_t{-9223372036854775807LL - 1}}, "-9223372036854775808"},
    {"%x", {255}, "FF"},
    {"%.4x", {255}, "00FF"},
    {"%x", {-1}, "FFFFFFFF"},
    {"%x", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
    {"%x", {std::int64_t{0xFFFFFFFFFLL}}, "FFFFFFFFF"},
    {"%s", {"abc"}, "abc"},
    {"%5s|", {"abc"}, "  abc|"},
    {"%-5s|", {"abc"}, "abc  |"},
    {"%.2s", {"abc"}, "ab"},
    {"%5s|", {"abcdefgh"}, "abcdefgh|"},
    {"%3s|", {"\xC3\xA9"}, "  \xC3\xA9|"},
    {"%s", {'c'}, "c"},
    {"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
    {"%0:s%0:s", {"x"}, "xx"},
    {"%1:s %s", {"a", "b", "c"}, "b c"},
    {"%*d", {4, 7}, "   7"},
    {"%-*.*f|", {8, 1, 2.25}, "2.3     |"},
    {"%.*s", {2, "abcdef"}, "ab"},
    {"%%", {}, "%"},
    {"100%% sure", {}, "100% sure"},
    {"%f", {1234.5}, "1234.50"},
    {"%.0f", {2.5}, "3"},
    {"%.0f", {-2.5}, "-3"},
    {"%.f", {1.5}, "2"},
    {"%10.4f|", {3.14159265}, "    3.1416|"},
    {"%.3f", {-0.0004}, "0.000"},
    {"%e", {1234.5}, "1.23450000000000E+003"},
    {"%.3e", {1234.5}, "1.23E+003"},
    {"%e", {0.0}, "0.00000000000000E+000"},
    {"%.2e", {-9.96}, "-1.0E+001"},
    {"%e", {1e300}, "1.00000000000000E+300"},
    {"%g", {1234.5}, "1234.5"},
    {"%g", {1e20}, "1E20"},
    {"%g", {0.00001}, "0.00001"},
    {"%g", {0.000001}, "1E-6"},
    {"%g", {1.5e-7}, "1.5E-7"},
    {"%.3g", {1234.5}, "1.23E3"},
    {"%g", {0.0}, "0"},
    {"%g", {100.0}, "100"},
    {"%g", {123456789012345.0}, "123456789012345"},
    {"%g", {1234567890123456.0}, "1.23456789012346E15"},
    {"%g", {0.1}, "0.1"},
    {"%n", {1234567.891}, "1,234,567.89"},
    {"%.0n", {1234.5}, "1,235"},
    {"%n", {-1234.5}, "-1,234.50"},
    {"%n", {12.0}, "12.00"},
    {"%m", {1234.5}, "$1,234.50"},
    {"%m", {-1.0}, "($1.00)"},
    {"%.0m", {5.5}, "$6"},
    {"%p", {reinterpret_cast<const void*>(0x1234ABCD)}, "000000001234ABCD"},
    {"%s=%d (%x)", {"n", 10, 10}, "n=10 (A)"},
};

// Some rows pin rules that are easy to break. "%1:s %0:s %s" gives "b a b": an index moves the
// argument position, so the plain %s after %0 takes argument 1. "%-*.*f|" with 8, 1, 2.25 takes
// its width and precision from the arguments and gives "2.3" and five blanks, the half rounded
// away from zero. "%3s|" pads the two-byte \xC3\xA9 with two blanks, so width counts characters,
// not bytes.
TEST(Format, MatchesTheDelphiResults) {
  for (const FormatCase& c : kCases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

// Two messages are told apart: a specifier that is malformed or gets the wrong type of argument,
// and one whose argument is absent. Both quote the whole format, as "%s %s" shows. Integers are
// not converted for %f, nor floats for %d, and a width of 1 << 30 is refused although it fits an
// int.
TEST(Format, RejectsMalformedSpecifiersAndWrongArguments) {
  const FormatCase kInvalid[] = {
      {"100%", {}, "Format '100%' invalid or incompatible with argument"},
      {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
      {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
      {"%s", {1}, "Format '%s' invalid or incompatible with argument"},
      {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
      {"%d", {}, "No argument for format '%d'"},
      {"%s %s", {"a"}, "No argument for format '%s %s'"},
      {"%2:s", {"a"}, "No argument for format '%2:s'"},
      {"%5", {1}, "Format '%5' invalid or incompatible with argument"},
      {"%9999999999d", {1}, "Format '%9999999999d' invalid or incompatible with argument"},
      {"%*d", {1 << 30, 1}, "Format '%*d' invalid or incompatible with argument"},
  };
  for (const FormatCase& c : kInvalid) {
    try {
      Format(c.format, c.args);
      // Reached when Format returns normally; without it a wrongly accepted format would pass
      // unnoticed.
      ADD_FAILURE() << c.format << " did not raise";
    } catch (const EConvertError& e) {
      // Compares the characters; EXPECT_EQ on two const char* would compare the pointers.
      EXPECT_STREQ(e.what(), c.expected) << c.format;
    }
  }
}

TEST(Format, HexBytesInEitherCase) {
  // The length is given because the first byte is zero; without it the string would be built
  // empty.
  const std::string bytes("\x00\x0a\xAB\xff", 4);
  std::string text = "=";
  AppendHexBytes(text, bytes);
  AppendHexBytes(text, std::uint8_t{0x7F});
  EXPECT_EQ(text, "=000AABFF7F");
  text.clear();
  AppendHexBytes(text, bytes, HexLetters::Lower);
  EXPECT_EQ(text, "000aabff");
  EXPECT_EQ(Format("%.2x", {0xAB}), "AB");  // the per-byte Format it stands for
}

TEST(Format, SpecialFloatValues) {
  EXPECT_EQ(Format("%f", {std::numeric_limits<double>::infinity()}), "INF");
  EXPECT_EQ(Format("%g", {-std::numeric_limits<double>::infinity()}), "-INF");
  EXPECT_EQ(Format("%e", {std::numeric_limits<double>::quiet_NaN()}), "NAN");
}

}  // namespace
}  // namespace qel
