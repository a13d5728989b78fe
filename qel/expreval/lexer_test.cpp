/*
 * These tests pin down what TExprSimpleLexer makes of a text: token kinds, number values, the kept
 * token string and byte positions. A lexer already stands on its first token once it is
 * constructed or given a new text, so the tests read the current token first and call NextTok
 * afterwards. The last test compares number values with StrToFloat, because the lexer has a
 * shorter path of its own for plain decimals.
 */
#include "qel/expreval/lexer.h"

#include <gtest/gtest.h>

#include <vector>

#include "qel/core/convert.h"
#include "qel/core/errors.h"

namespace qel {
namespace {

using T = TExprToken;

// Collects the kinds up to etEof, which is left out, so an empty text gives an empty list. The
// limit of 100 tokens ends the loop even if a lexer never reaches etEof.
std::vector<TExprToken> tokens(const std::string& text) {
  TExprSimpleLexer lexer(text);
  std::vector<TExprToken> out;
  for (int i = 0; i < 100 && lexer.GetCurrTok() != T::etEof; ++i, lexer.NextTok()) out.push_back(lexer.GetCurrTok());
  return out;
}

// The lexer computes punctuation kinds by adding an offset to etBang, etColon, etLBracket,
// etLBrace or et127, so inserting or moving an enumerator shifts them. For example, "/" is 14
// places after "!", and 38 + 14 = 52.
TEST(ExprLexer, OrdinalsAreFixed) {
  EXPECT_EQ(static_cast<int>(T::etUser31), 34);
  EXPECT_EQ(static_cast<int>(T::etNotEqual), 35);
  EXPECT_EQ(static_cast<int>(T::etForwardSlash), 52);
  EXPECT_EQ(static_cast<int>(T::etAt), 59);
  EXPECT_EQ(static_cast<int>(T::etBackTick), 64);
  EXPECT_EQ(static_cast<int>(T::etTilde), 68);
  EXPECT_EQ(static_cast<int>(T::etEuro), 70);
  EXPECT_EQ(static_cast<int>(T::et228), 71 + 228 - 129);
  EXPECT_EQ(static_cast<int>(T::etInvalid), 198);
}

TEST(ExprLexer, TokenRules) {
  struct Case { const char* text; std::vector<TExprToken> expected; };
  // A number takes at most one fraction, so "1.2.3" splits at the second dot. Codes from 127 to
  // 255 have kinds of their own: the bytes C3 A4 decode to 228. The euro sign itself is U+20AC,
  // above 255, and therefore invalid, while etEuro stands for code 128.
  const Case kCases[] = {
      {"", {}},
      {"   ", {}},
      {"<>", {T::etNotEqual}},
      {"< >", {T::etLessThan, T::etGreaterThan}},
      {"=<", {T::etEqualTo, T::etLessThan}},
      {"==", {T::etEqualTo, T::etEqualTo}},
      {"<= >=", {T::etLessEqual, T::etGreaterEqual}},
      {"1.2.3", {T::etNumber, T::etDot, T::etNumber}},
      {".5", {T::etDot, T::etNumber}},
      {"1e5x", {T::etNumber, T::etIdentifier}},
      {"12abc", {T::etNumber, T::etIdentifier}},
      {"a_1 b", {T::etIdentifier, T::etIdentifier}},
      {"-2", {T::etMinus, T::etNumber}},
      {"!\"#$%&'()*+,-./:;?@[\\]^`{|}~", {T::etBang, T::etDoubleQuote, T::etHash, T::etDollar, T::etPercent,
                                          T::etAmpersand, T::etSingleQuote, T::etLParen, T::etRParen, T::etAsterisk,
                                          T::etPlus, T::etComma, T::etMinus, T::etDot, T::etForwardSlash, T::etColon,
                                          T::etSemiColon, T::etQuestion, T::etAt, T::etLBracket, T::etBackSlash,
                                          T::etRBracket, T::etArrow, T::etBackTick, T::etLBrace, T::etPipe,
                                          T::etRBrace, T::etTilde}},
      {"\xC3\xA4", {T::et228}},
      {"\xC2\x80", {T::etEuro}},
      {"\x7F", {T::et127}},
      {"\xE2\x82\xAC", {T::etInvalid}},
      {"\x01", {T::etInvalid}},
  };
  for (const Case& c : kCases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;
}

TEST(ExprLexer, NumbersIdentifiersAndState) {
  TExprSimpleLexer lexer("1.2.3 7. 1e5x");
  EXPECT_EQ(lexer.GetTokenAsString(), "1.2");
  // The token holds an Extended, which is closer to 1.2 than the double literal is, so it is
  // narrowed before the comparison.
  EXPECT_DOUBLE_EQ(static_cast<double>(lexer.GetTokenAsNumber()), 1.2);
  lexer.NextTok();
  lexer.NextTok();
  EXPECT_EQ(lexer.GetTokenAsNumber(), 3);
  lexer.NextTok();
  EXPECT_EQ(lexer.GetTokenAsString(), "7.");
  lexer.NextTok();
  EXPECT_EQ(lexer.GetTokenAsNumber(), 100000);
  lexer.NextTok();
  EXPECT_EQ(lexer.GetTokenAsString(), "x");
  lexer.NextTok();
  EXPECT_EQ(lexer.GetCurrTok(), T::etEof);
  // Advancing at the end stays on etEof.
  lexer.NextTok();
  EXPECT_EQ(lexer.GetCurrTok(), T::etEof);

  lexer.SetBuf("x)");  // a new text starts again at its first token
  EXPECT_EQ(lexer.GetTokenAsString(), "x");
  lexer.NextTok();
  EXPECT_EQ(lexer.GetCurrTok(), T::etRParen);
  EXPECT_EQ(lexer.GetTokenAsString(), "x");  // kept while punctuation passes

  // Each exponent lacks digits; in "2em" the number stops before the "m". The leading "1 " makes
  // the first token valid, so the exception comes from NextTok and not already from SetBuf.
  for (const char* bad : {"2e", "2e+", "2em"}) {
    TExprSimpleLexer numbers("1");
    numbers.SetBuf(std::string("1 ") + bad);
    EXPECT_THROW(numbers.NextTok(), EConvertError) << bad;
    EXPECT_EQ(numbers.GetCurrTok(), T::etNumber);  // unchanged
  }
}

TEST(ExprLexer, TokenStartCountsBytes) {
  TExprSimpleLexer lexer("  12 <= \xC3\xA4 x  ");
  std::vector<std::size_t> starts;
  for (int i = 0; i < 10 && lexer.GetCurrTok() != T::etEof; ++i, lexer.NextTok()) starts.push_back(lexer.GetTokenStart());
  // The two-byte character starts at 8 and the "x" at 11, where counting characters would give 10.
  EXPECT_EQ(starts, (std::vector<std::size_t>{2, 5, 8, 11}));
  EXPECT_EQ(lexer.GetTokenStart(), 14u) << "the end of the text at etEof";
  lexer.SetBuf("7");
  EXPECT_EQ(lexer.GetTokenStart(), 0u);
}

TEST(ExprLexer, NumbersReadAsTheGeneralConversionReadsThem) {
  // The list lies on both sides of the 19-digit limit: 1234567890123456789 takes the short path,
  // 12345678901234567890 the general one. 9007199254740993 is 2^53 + 1, which a detour through
  // double would round.
  std::vector<std::string> texts = {"0", "7.", "0.1", "2.5", "123456789012345678", "1234567890123456789",
                                    "12345678901234567890", "0.3333333333333333333", "9007199254740993",
                                    "18446744073709551615", "1.0000000000000000001", "3.14159265358979323846"};
  // The fixed seed gives the same literals on each run.
  std::uint64_t state = 12345;
  for (int i = 0; i < 2000; ++i) {  // random literals of up to 19 digits
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::string digits = std::to_string(state >> 1).substr(0, 1 + (state >> 7) % 19);
    // A point equal to the length leaves an integer, and 0 puts the dot in front.
    const std::size_t point = (state >> 13) % (digits.size() + 1);
    if (point < digits.size()) digits.insert(point, ".");
    texts.push_back(digits);
  }
  for (const std::string& text : texts) {
    TExprSimpleLexer lexer(text);
    const std::string read = text.front() == '.' ? text.substr(1) : text;
    if (text.front() == '.') lexer.NextTok();  // ".5" is a dot, then a number
    // The comparison is exact, since both conversions must round to the same value.
    EXPECT_EQ(lexer.GetTokenAsNumber(), StrToFloat(read, '.')) << text;
  }
}

}  // namespace
}  // namespace qel
