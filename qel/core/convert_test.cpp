/*
 * Checks the conversions in both directions, mostly through the raising forms, which run the Try
 * functions beneath them. The accepted and refused texts sit at the edges of the syntax and the
 * integer ranges, and the messages are compared word for word.
 */
#include "qel/core/convert.h"

#include <gtest/gtest.h>

#include "qel/core/errors.h"

namespace qel {
namespace {

TEST(Convert, StrToIntAcceptsDecimalHexAndBlanks) {
  struct Case { const char* text; std::int32_t value; };
  // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit in
  // a 32-bit int.
  const Case kCases[] = {{"0", 0},        {"42", 42},     {" -17 ", -17},         {"+5", 5},
                         {"$1F", 31},     {"0x1f", 31},   {"2147483647", 2147483647},
                         {"-2147483648", -2147483647 - 1}, {"$FFFFFFFF", -1}};
  for (const Case& c : kCases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(Convert, StrToIntRejectsWhatIsNoInteger) {
  for (const char* text : {"", " ", "12a", "1.5", "2147483648", "--1", "$", "0x", "1 2"}) {
    try {
      StrToInt(text);
      // Reached only when StrToInt returns, so a text wrongly accepted fails the test.
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
  EXPECT_EQ(StrToIntDef("x", 7), 7);
}

TEST(Convert, StrToInt64CoversTheFullRange) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  // One above the highest value; with a minus sign the same digits are accepted.
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64("99999999999999999999"), EConvertError);
}

TEST(Convert, StrToFloatUsesTheGivenSeparator) {
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1.5")), 1.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(" -2,25 ", ',')), -2.25);
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1e3")), 1000.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(".5")), 0.5);
  // "1,5" and "1,000.0" fail because the separator here is the default point, and a comma then
  // ends the number early.
  for (const char* text : {"", "1,5", "1.5.", "1e", "INF", "NAN", "1,000.0", "abc"})
    EXPECT_THROW(StrToFloat(text), EConvertError) << text;
  try {
    StrToFloat("x1");
    ADD_FAILURE() << "StrToFloat(\"x1\") did not raise";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
  }
}

TEST(Convert, NumbersAndBooleansToText) {
  EXPECT_EQ(IntToStr(-12), "-12");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(2.5, ','), "2,5");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
}

}  // namespace
}  // namespace qel
