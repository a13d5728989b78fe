// The expression lexer: token kinds, the abstract lexer that holds the current token, and
// the simple lexer that reads a text. Numbers are read with "." as the decimal separator
// whatever the locale; "-" is always a token of its own; word operators are identifiers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(EQelExprEvalError, EQelError);

using Extended = long double;  // 80-bit on x86 Linux and on mingw-w64

// 199 kinds; the ordinal is the position.
enum class TExprToken : std::uint8_t {
  etEof, etNumber, etIdentifier, etUser0, etUser1, etUser2, etUser3, etUser4, etUser5, etUser6, etUser7,
  etUser8, etUser9, etUser10, etUser11, etUser12, etUser13, etUser14, etUser15, etUser16, etUser17, etUser18,
  etUser19, etUser20, etUser21, etUser22, etUser23, etUser24, etUser25, etUser26, etUser27, etUser28,
  etUser29, etUser30, etUser31, etNotEqual, etLessEqual, etGreaterEqual, etBang, etDoubleQuote, etHash,
  etDollar, etPercent, etAmpersand, etSingleQuote, etLParen, etRParen, etAsterisk, etPlus, etComma, etMinus,
  etDot, etForwardSlash, etColon, etSemiColon, etLessThan, etEqualTo, etGreaterThan, etQuestion, etAt,
  etLBracket, etBackSlash, etRBracket, etArrow, etBackTick, etLBrace, etPipe, etRBrace, etTilde, et127,
  etEuro, et129, et130, et131, et132, et133, et134, et135, et136, et137, et138, et139, et140, et141, et142,
  et143, et144, et145, et146, et147, et148, et149, et150, et151, et152, et153, et154, et155, et156, et157,
  et158, et159, et160, et161, et162, et163, et164, et165, et166, et167, et168, et169, et170, et171, et172,
  et173, et174, et175, et176, et177, et178, et179, et180, et181, et182, et183, et184, et185, et186, et187,
  et188, et189, et190, et191, et192, et193, et194, et195, et196, et197, et198, et199, et200, et201, et202,
  et203, et204, et205, et206, et207, et208, et209, et210, et211, et212, et213, et214, et215, et216, et217,
  et218, et219, et220, et221, et222, et223, et224, et225, et226, et227, et228, et229, et230, et231, et232,
  et233, et234, et235, et236, et237, et238, et239, et240, et241, et242, et243, et244, et245, et246, et247,
  et248, et249, et250, et251, et252, et253, et254, et255, etInvalid
};

class TExprLexer {
 public:
  virtual ~TExprLexer() = default;
  virtual void NextTok() = 0;
  // Back to the beginning, on the first token.
  virtual void Reset() { NextTok(); }

  TExprToken GetCurrTok() const { return FCurrTok; }
  Extended GetTokenAsNumber() const { return FTokenAsNumber; }
  const std::string& GetTokenAsString() const { return FTokenAsString; }

 protected:
  TExprLexer() = default;

  TExprToken FCurrTok = TExprToken::etEof;
  Extended FTokenAsNumber = 0;
  std::string FTokenAsString;
};

class TExprSimpleLexer final : public TExprLexer {
 public:
  // Stands on the first token of the text.
  explicit TExprSimpleLexer(std::string buf = {});

  const std::string& GetBuf() const { return FBuf; }
  // Where the current token begins in the text (its end for etEof), counted in bytes.
  std::size_t GetTokenStart() const { return FTokenStart; }
  // Reuses the buffer, so evaluating text after text does not allocate each time.
  void SetBuf(std::string_view buf);
  void NextTok() override;
  void Reset() override;

 private:
  std::size_t FCurrPos = 0;  // where the next token starts
  std::size_t FTokenStart = 0;
  std::string FBuf;
  std::size_t FEnd = 0;  // the end of the text: its size, or its first NUL
};

}  // namespace qel
