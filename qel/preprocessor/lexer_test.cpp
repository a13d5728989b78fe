#include "qel/preprocessor/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

using T = TNoxToken;

// Holds a copy of the text, since TokenAsString returns a view into the lexer's buffer and
// tokensOf destroys its lexer on return.
struct Token {
  TNoxToken kind;
  std::string text;
  bool operator==(const Token&) const = default;
};

// Lets a failed comparison print readable tokens; the kind appears as its ordinal, so a line break
// shows as 3.
std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << static_cast<int>(token.kind) << ":\"" << token.text << "\"";
}

// The constructor already makes the first token current, so the loop records before it advances.
// ptEof ends the loop unrecorded, which is why an empty source gives an empty vector. The
// ifDirectives argument keeps its default of false, so {$IFEND} comes out as text.
std::vector<Token> tokensOf(const std::string& text, bool ignore = false) {
  TNoxLexer lexer(text, ignore);
  std::vector<Token> out;
  for (; lexer.CurrTok() != T::ptEof; lexer.NextTok()) out.push_back({lexer.CurrTok(), std::string(lexer.TokenAsString())});
  return out;
}

// An enumerator inserted ahead of ptNoxUndef would shift it from 23 and fail here; one added after
// it would not.
TEST(NoxLexer, OrdinalsAreFixed) {
  EXPECT_EQ(static_cast<int>(T::ptEol), 3);
  EXPECT_EQ(static_cast<int>(T::ptInclude), 11);
  EXPECT_EQ(static_cast<int>(T::ptNoxGetStrValue), 15);
  EXPECT_EQ(static_cast<int>(T::ptNoxUndef), 23);
}

TEST(NoxLexer, Tokens) {
  const struct {
    const char* text;
    std::vector<Token> tokens;
  } cases[] = {
      {"", {}},
      {"a{b}c", {{T::ptText, "a"}, {T::ptComment, "{b}"}, {T::ptText, "c"}}},
      {"{$IFDEF  Debug}", {{T::ptIfdef, "Debug"}}},
      {"{$ifdef Debug}x", {{T::ptIfdef, "Debug"}, {T::ptText, "x"}}},
      {"(*$NOXLOOP I N x*)", {{T::ptNoxLoop, "(*$NOXLOOP I N x*)"}}},
      {"{$R *.res}", {{T::ptText, "{$R *.res}"}}},
      {"{$ IFDEF X}", {{T::ptText, "{$ IFDEF X}"}}},
      {"{$IFEND}{$IOCHECKS ON}", {{T::ptText, "{$IFEND}"}, {T::ptText, "{$IOCHECKS ON}"}}},
      {"x := '{not a comment}';", {{T::ptText, "x := '{not a comment}';"}}},
      {"s := 'it''s (* no *) // x';", {{T::ptText, "s := 'it''s (* no *) // x';"}}},
      {"//$DEFINE X\r\ny", {{T::ptComment, "//$DEFINE X"}, {T::ptEol, "\r\n"}, {T::ptText, "y"}}},
      {"a\r\rb\n\rc", {{T::ptText, "a"}, {T::ptEol, "\r"}, {T::ptEol, "\r"}, {T::ptText, "b"}, {T::ptEol, "\n"},
                       {T::ptEol, "\r"}, {T::ptText, "c"}}},
      {"a(b)/c*d", {{T::ptText, "a(b)/c*d"}}},
      {"(*)*)", {{T::ptComment, "(*)*)"}}},
      {"{unterminated", {{T::ptComment, "{unterminated"}}},
      {"(*$DEFINE A*)", {{T::ptDefine, "A"}}},
      {"{$DEFINE}", {{T::ptDefine, ""}}},
      {"{$UNDEF\r\n  X}", {{T::ptUndef, "X"}}},
      {"{$NOXINTVALUE N}{$NoxGetBoolValue B}", {{T::ptNoxGetIntValue, "N"}, {T::ptNoxGetBoolValue, "B"}}},
      {"{$ELSE x}{$ENDIF}", {{T::ptElse, "{$ELSE x}"}, {T::ptEndif, "{$ENDIF}"}}},
      {"{$I types.inc}", {{T::ptInclude, "types.inc"}}},
      {"{$INCLUDE \"my file.inc\"}", {{T::ptInclude, "my file.inc"}}},
      {"{$I+}{$I-}", {{T::ptInclude, "+"}, {T::ptInclude, "-"}}},
      {"{$I 'a.inc'}", {{T::ptInclude, "'a.inc'"}}},
      {"(*$I a.inc*)", {{T::ptInclude, "a.inc"}}},
      {"{$NoxUndefMacro M}{$NOXSETSTRVALUE S}",
       {{T::ptNoxUndefMacro, "{$NoxUndefMacro M}"}, {T::ptNoxSetStrValue, "S"}}},
      {"{$NOXGET B}{$NOXGETBOOLVALUES B}", {{T::ptText, "{$NOXGET B}"}, {T::ptText, "{$NOXGETBOOLVALUES B}"}}},
      {"{$NOX\u017FETINTVALUE N}", {{T::ptNoxSetIntValue, "N"}}},  // U+017F folds to "s"
      {"{$\u00C9LSE}", {{T::ptText, "{$\u00C9LSE}"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

TEST(NoxLexer, EndAndLineNumbers) {
  TNoxLexer empty("", false);
  EXPECT_EQ(empty.CurrTok(), T::ptEof);
  EXPECT_EQ(empty.CurrLine(), 1);
  empty.NextTok();
  EXPECT_EQ(empty.CurrTok(), T::ptEof);

  // A three-line brace comment counts two lines; a lone CR counts as a token only.
  TNoxLexer lexer("{a\nb\nc}\r(*\r*)x", false);
  // CurrLine is the line where the current token ends: 1 plus the two line feeds inside the
  // comment.
  EXPECT_EQ(lexer.CurrLine(), 3);
  EXPECT_EQ(lexer.RawComment(), "{a\nb\nc}");
  lexer.NextTok();
  EXPECT_EQ(lexer.CurrTok(), T::ptEol);
  EXPECT_EQ(lexer.CurrLine(), 4);
  lexer.NextTok();
  // The carriage return inside this comment adds nothing, so the count stays at 4.
  EXPECT_EQ(lexer.CurrLine(), 4);
  lexer.NextTok();
  EXPECT_EQ(lexer.CurrTok(), T::ptText);
  EXPECT_EQ(lexer.RawComment(), "(*\r*)") << "the last comment, after a text token";
  lexer.Reset();
  // Reset reads the first token again, so the line is 3 at once, not 1.
  EXPECT_EQ(lexer.CurrLine(), 3);
  EXPECT_EQ(lexer.CurrTok(), T::ptComment);
}

TEST(NoxLexer, Errors) {
  const auto message = [](const std::string& text) -> std::string {
    try {
      tokensOf(text);
    } catch (const ENoxLexerError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message("'abc\nx"), "(1): String not terminated");
  EXPECT_EQ(message("a\n\nb := 'abc"), "(3): String not terminated");
  EXPECT_EQ(message("a\r\n{$I \"open.inc}\r\n"), "(2): Unterminated string");
  EXPECT_EQ(message("{$I name"), "(1): Unterminated string");
  EXPECT_EQ(message("'a\r' + 'b'"), "") << "a carriage return does not end a string";
  // A directive that runs to the end of the text, on the line it starts on; a plain comment
  // and an unknown directive stay text.
  const std::pair<const char*, const char*> unterminated[] = {
      {"a\n{$NOXDEFINEMACRO M(A) body\nb\nc\n", "(2): Unterminated directive {$NOXDEFINEMACRO: it has no closing delimiter"},
      {"a\r\n\r\n(*$noxloop I N x {$NOXINTVALUE I}\r\n", "(3): Unterminated directive (*$noxloop: it has no closing delimiter"},
      {"{$IFDEF X", "(1): Unterminated directive {$IFDEF: it has no closing delimiter"},
      {"a\n{ a comment\n", ""},
      {"a\n{$R *.res\n", ""},
  };
  for (const auto& [text, expected] : unterminated) EXPECT_EQ(message(text), expected) << text;

  // Ignored, a string cut by a line feed goes on past it, uncounted.
  EXPECT_EQ(tokensOf("'abc\nnext line\n", true), (std::vector<Token>{{T::ptText, "'abc\nnext line\n"}}));
  EXPECT_EQ(tokensOf("x 'a\nb' y\nz", true),
            (std::vector<Token>{{T::ptText, "x 'a\nb' y"}, {T::ptEol, "\n"}, {T::ptText, "z"}}));
  // An unterminated quoted name runs past the brace to the end of the line; the next token
  // still starts after the brace.
  EXPECT_EQ(tokensOf("{$I \"a.inc} x\r\ny", true),
            (std::vector<Token>{{T::ptInclude, "a.inc} x"}, {T::ptText, " x"}, {T::ptEol, "\r\n"}, {T::ptText, "y"}}));
  TNoxLexer lexer("x", false);
  lexer.SetIgnoreUnterminatedStrings(true);
  EXPECT_NO_THROW(lexer.Error("anything"));
}

}  // namespace
}  // namespace qel
