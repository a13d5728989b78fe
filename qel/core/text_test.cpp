#include "qel/core/text.h"

#include <gtest/gtest.h>

#include "qel/core/errors.h"

namespace qel {
namespace {

TEST(Utf8, DecodesAndRejectsMalformedSequences) {
  EXPECT_EQ(DecodeUtf8("A", 0).code, U'A');
  EXPECT_EQ(DecodeUtf8("\xC3\xA9", 0).code, U'\u00E9');
  EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC", 0).length, 3u);
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", 0).code, U'\U0001F600');
  // overlong, the first and the last surrogate, truncated, stray continuation, beyond U+10FFFF
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xE2\x82", "\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(DecodeUtf8(bad, 0).code, kReplacementChar) << bad;
    EXPECT_EQ(DecodeUtf8(bad, 0).length, 1u);
    EXPECT_FALSE(IsValidUtf8(bad));
  }
  // Either side of the surrogates is text.
  EXPECT_TRUE(IsValidUtf8("\xED\x9F\xBF\xEE\x80\x80"));
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9 \xEF\xBF\xBD"));
  std::string out;
  AppendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8Length("a\xC3\xA9z"), 3u);
  EXPECT_EQ(Utf8Offset("a\xC3\xA9z", 2), 3u);
}

TEST(CaseFolding, AsciiAndUnicode) {
  EXPECT_TRUE(SameText("Delphi", "DELPHI"));
  EXPECT_FALSE(SameText("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9"));  // ASCII only: É and é differ
  EXPECT_TRUE(AnsiSameText("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9"));
  EXPECT_TRUE(AnsiSameText("\xCE\xA3", "\xCF\x82"));      // capital sigma and final sigma
  // The Kelvin sign takes three bytes and "K" one, so texts of different byte length can be equal
  // and a comparison of sizes must not decide first.
  EXPECT_TRUE(AnsiSameText("K", "\xE2\x84\xAA"));         // Kelvin sign
  // In plain byte order 'a' comes after 'A' and the result would be positive; it is negative only
  // because the letters are folded.
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  // The literals are split because a hex escape takes in every hex digit that follows: "\x9Fe"
  // would be read as one escape.
  EXPECT_EQ(AnsiCompareText("Stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"), 0);
  EXPECT_EQ(AnsiUpperCase("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
  EXPECT_EQ(LowerCase("ABC\xC3\x89"), "abc\xC3\x89");
}

TEST(CharacterClasses, FollowTheCoreLibrary) {
  EXPECT_TRUE(CharIsDigit('7'));
  EXPECT_FALSE(CharIsDigit(U'\u0663'));  // Arabic-Indic three is no '0'..'9'
  EXPECT_TRUE(CharIsFracDigit('.'));
  for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r'}) {
    EXPECT_TRUE(CharIsWhiteSpace(c));
    EXPECT_TRUE(CharIsSpace(c));
  }
  // The no-break space separates the two classes: CharIsSpace includes Unicode spaces,
  // CharIsWhiteSpace stays with the six ASCII characters.
  EXPECT_TRUE(CharIsSpace(U'\u00A0'));
  EXPECT_FALSE(CharIsWhiteSpace(U'\u00A0'));
  EXPECT_TRUE(CharIsReturn('\r'));
  EXPECT_FALSE(CharIsReturn(' '));
  for (char32_t c : {U'a', U'Z', U'0', U'_', U'\u00E9', U'\u0416'}) EXPECT_TRUE(CharIsValidIdentifierLetter(c));
  for (char32_t c : {U'$', U'.', U'|', U'-', U' '}) EXPECT_FALSE(CharIsValidIdentifierLetter(c));
  EXPECT_EQ(StrCharTypes('a') & ctAlpha, ctAlpha);
  EXPECT_EQ(StrCharTypes(U'\u00C9') & (ctAlpha | ctUpper), ctAlpha | ctUpper);
  // The underscore belongs to identifiers but has no letter flag, so ctAlpha alone cannot replace
  // CharIsValidIdentifierLetter.
  EXPECT_EQ(StrCharTypes('_') & ctAlpha, 0);
  EXPECT_EQ(StrCharTypes('5') & ctAlpha, 0);
  // The rejected ASCII characters are direct neighbours of the accepted ranges, where an
  // off-by-one bound would show; U+FF10 is the fullwidth zero, a digit outside ASCII.
  const std::pair<char32_t, int> kHexDigits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'f', 15}, {'g', -1},
                                                 {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {U'\uFF10', -1}};
  for (const auto& [c, value] : kHexDigits) {
    EXPECT_EQ(HexDigitValue(c), value) << static_cast<int>(c);
    // The value, the predicate and the flag table must agree on what a hexadecimal digit is.
    EXPECT_EQ(CharIsHexDigit(c), value >= 0) << static_cast<int>(c);
    EXPECT_EQ((StrCharTypes(c) & ctHexDigit) != 0, value >= 0) << static_cast<int>(c);
  }
}

TEST(StringFunctions, SearchAndCompare) {
  EXPECT_EQ(CharPos("a;b;c", ';'), 1u);
  EXPECT_EQ(CharPos("a;b;c", ';', 2), 3u);
  // The text searched for comes first here, while CharPos takes the searched text first. Both
  // arguments are string views, so the compiler does not notice a swap.
  EXPECT_EQ(StrIPos("BIN", "c:\\delphi\\bin\\"), 10u);
  EXPECT_EQ(StrIPos("x", "abc"), std::string::npos);
  EXPECT_EQ(StrLastPos("\\", "a\\b\\c"), 3u);
  EXPECT_EQ(StrSearch("b", "abcb", 2), 3u);
  // An empty search text is not found, unlike std::string::find, which would return 0.
  EXPECT_EQ(StrSearch("", "abc"), std::string::npos);
  EXPECT_TRUE(StrSame("Abc", "aBC"));
  EXPECT_FALSE(StrSame("Abc", "aBC", true));
  EXPECT_TRUE(StrHasPrefix("Delphi.Personality.12", "Delphi.Personality"));
  EXPECT_TRUE(StrHasPrefix("-LE", {"-E", "-LE"}));
  EXPECT_FALSE(StrHasPrefix("de", "Delphi"));
  // The limit of 12 is the length of "--clrversion", which turns the comparison into a prefix test
  // without regard to case.
  EXPECT_EQ(StrLICompW("--CLRVERSION:v2", "--clrversion", 12), 0);
  EXPECT_LT(StrLICompW("abc", "abd", 3), 0);
  EXPECT_EQ(StrLICompW("abc", "abd", 2), 0);
  EXPECT_GT(StrLICompW("abc", "ab", 10), 0);
}

TEST(StringFunctions, BuildAndTrim) {
  EXPECT_EQ(StrEnsureSuffix(";", "a;b"), "a;b;");
  EXPECT_EQ(StrEnsureSuffix(";", "a;"), "a;");
  EXPECT_EQ(StrDoubleQuote("a b"), "\"a b\"");
  // Quotes that differ stay, and so does a single quote character, which must not count as both
  // ends of a pair.
  struct Case { const char* in; const char* out; };
  for (const Case& c : {Case{"\"a b\"", "a b"}, Case{"'x'", "x"}, Case{"\"x'", "\"x'"}, Case{"\"", "\""},
                        Case{"\"\"", ""}, Case{"x", "x"}})
    EXPECT_EQ(StrTrimQuotes(c.in), c.out) << c.in;
  EXPECT_EQ(StrTrimCharLeft("\\\\a\\", '\\'), "a\\");
  EXPECT_EQ(StrTrimCharRight("a\\\\", '\\'), "a");
  EXPECT_EQ(StrTrimCharRight("\\\\", '\\'), "");
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(StrRepeat("ab", 3), "ababab");
  EXPECT_EQ(StrReplaceChar("a/b/c", '/', '\\'), "a\\b\\c");
}

TEST(StringFunctions, Replace) {
  using F = TReplaceFlag;
  struct Case { const char* text; const char* search; const char* replace; TReplaceFlags flags; const char* out; };
  const Case kCases[] = {
      {"aXbXc", "X", "-", {}, "a-bXc"},
      {"aXbXc", "X", "-", {F::rfReplaceAll}, "a-b-c"},
      {"aXbxc", "x", "-", {F::rfReplaceAll, F::rfIgnoreCase}, "a-b-c"},
      {"aXbxc", "x", "-", {F::rfReplaceAll}, "aXb-c"},
      {"aaa", "a", "aa", {F::rfReplaceAll}, "aaaaaa"},  // replacements are not searched again
      {"abc", "", "x", {F::rfReplaceAll}, "abc"},
  };
  for (const Case& c : kCases) {
    std::string text = c.text;
    // StrReplace works in place, so each case needs a string of its own.
    StrReplace(text, c.search, c.replace, c.flags);
    EXPECT_EQ(text, c.out) << c.text << " / " << c.search;
  }
}

TEST(StringFunctions, Scanning) {
  std::size_t pos = 2;
  EXPECT_EQ(StrIdent("  Name_1.x", pos), "Name_1");
  EXPECT_EQ(pos, 8u);
  // The position now stands on '.', which starts no identifier: the result is empty and the
  // position stays. A loop over identifiers has to step past such a character itself.
  EXPECT_EQ(StrIdent("  Name_1.x", pos), "");
  EXPECT_EQ(pos, 8u);
  EXPECT_EQ(StrSkipChars(" \t\r\nx", 0, CharIsWhiteSpace), 4u);
  EXPECT_TRUE(StrIsDigit("0123"));
  EXPECT_FALSE(StrIsDigit(""));
  EXPECT_FALSE(StrIsDigit("12a"));
  EXPECT_TRUE(StrIsSubset("7.0", CharIsFracDigit));
  EXPECT_FALSE(StrIsSubset("7.0a", CharIsFracDigit));
  EXPECT_FALSE(StrIsSubset("", CharIsFracDigit));
}

TEST(StringFunctions, LenientAndBooleanConversions) {
  // In " -3.25e2x" the blank is skipped, -3.25 times 100 gives -325 and the "x" is ignored. In
  // "1e" the exponent has no digits, so the number ends before it.
  struct Case { const char* text; double value; };
  for (const Case& c : {Case{"7.0", 7.0}, Case{"7,5", 7.5}, Case{" -3.25e2x", -325.0}, Case{"abc", 0.0},
                        Case{"", 0.0}, Case{"12 beta", 12.0}, Case{"1e", 1.0}})
    EXPECT_DOUBLE_EQ(StrToFloatSafe(c.text), c.value) << c.text;
  for (const char* yes : {"True", "true", "T", "yes", "Y", "1", "-1", "On"}) EXPECT_TRUE(StrToBoolean(yes)) << yes;
  for (const char* no : {"False", "f", "NO", "n", "0", "off"}) EXPECT_FALSE(StrToBoolean(no)) << no;
  // Unlike StrToFloatSafe, this conversion has no fallback value; empty text raises as well.
  EXPECT_THROW(StrToBoolean("maybe"), EConvertError);
  EXPECT_THROW(StrToBoolean(""), EConvertError);
}

}  // namespace
}  // namespace qel
