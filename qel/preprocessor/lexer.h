// The lexer of the directive preprocessor: splits Pascal source into comments, runs of
// ordinary text, line breaks and the compiler directives it knows, with the argument of
// each directive (a symbol or a file name) extracted. It interprets nothing. A pull lexer
// with one current token; token texts are views into the lexer's own copy of the source,
// valid until the lexer is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(ENoxLexerError, EQelError);

enum class TNoxToken : std::uint8_t {
  ptEof, ptComment, ptText, ptEol, ptDefine, ptUndef, ptIfdef, ptIfndef, ptIfopt, ptElse, ptEndif, ptInclude,
  ptNoxDefineMacro, ptNoxExpandMacro, ptNoxUndefMacro, ptNoxGetStrValue, ptNoxGetIntValue, ptNoxGetBoolValue,
  ptNoxSetStrValue, ptNoxSetIntValue, ptNoxSetBoolValue, ptNoxLoop, ptNoxDefine, ptNoxUndef,
  ptIf, ptElseIf, ptIfEnd,  // only when asked for: ordinary text otherwise
};

class TNoxLexer {
 public:
  // The first token is current when the constructor returns.
  // With `ifDirectives`, {$IF ...}, {$ELSEIF ...} and {$IFEND} are directives (their text the
  // whole comment); without, ordinary text. A directive without its closing delimiter is an
  // error, except in an `insertedText` (a loop body, a macro expansion, a value processed
  // again), whose end may fall inside one: the closer of the directive it came from closed both.
  TNoxLexer(std::string buffer, bool ignoreUnterminatedStrings, bool ifDirectives = false, bool insertedText = false);
  TNoxLexer(const TNoxLexer&) = delete;
  TNoxLexer& operator=(const TNoxLexer&) = delete;

  // Starts over at the first character and line 1.
  void Reset();
  void NextTok();
  // Raises ENoxLexerError "(line): message" at the current line; does nothing while errors
  // are ignored.
  void Error(std::string_view message) const;

  TNoxToken CurrTok() const { return FCurrTok; }
  // The token's text; for a known directive its symbol, its file name or the whole comment.
  std::string_view TokenAsString() const { return FTokenAsString; }
  // The last comment or directive read, delimiters included.
  std::string_view RawComment() const { return FRawComment; }
  bool GetIgnoreUnterminatedStrings() const { return FIgnoreUnterminatedStrings; }
  void SetIgnoreUnterminatedStrings(bool value) { FIgnoreUnterminatedStrings = value; }
  int CurrLine() const { return FCurrLine; }
  std::size_t BufferSize() const { return FBuf.size(); }

 private:
  std::size_t ScanText(std::size_t pos);
  void ReadDirective(std::size_t keywordStart);
  std::string_view IncludeFileName(std::size_t pos);

  std::string FBuf;
  std::size_t FCurrPos = 0;
  int FCurrLine = 1;
  TNoxToken FCurrTok = TNoxToken::ptEof;
  std::string_view FTokenAsString;
  std::string_view FRawComment;
  bool FIgnoreUnterminatedStrings;
  bool FIfDirectives;
  bool FInsertedText;
};

}  // namespace qel
