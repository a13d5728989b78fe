#include "qel/expreval/lexer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "qel/core/convert.h"
#include "qel/core/text.h"

namespace qel {

namespace {

// The token of each character code below 256 that the single-character rule reads.
constexpr std::array<TExprToken, 256> makePunctuation() {
  std::array<TExprToken, 256> table{};
  for (auto& entry : table) entry = TExprToken::etInvalid;
  constexpr const char* kPunctuation = "!\"#$%&'()*+,-./";
  for (int i = 0; kPunctuation[i]; ++i)
    table[static_cast<unsigned char>(kPunctuation[i])] = static_cast<TExprToken>(static_cast<int>(TExprToken::etBang) + i);
  constexpr const char* kMore = ":;<=>?@";
  for (int i = 0; kMore[i]; ++i)
    table[static_cast<unsigned char>(kMore[i])] = static_cast<TExprToken>(static_cast<int>(TExprToken::etColon) + i);
  constexpr const char* kBrackets = "[\\]^`";
  for (int i = 0; kBrackets[i]; ++i)
    table[static_cast<unsigned char>(kBrackets[i])] = static_cast<TExprToken>(static_cast<int>(TExprToken::etLBracket) + i);
  constexpr const char* kBraces = "{|}~";
  for (int i = 0; kBraces[i]; ++i)
    table[static_cast<unsigned char>(kBraces[i])] = static_cast<TExprToken>(static_cast<int>(TExprToken::etLBrace) + i);
  for (int code = 127; code < 256; ++code)
    table[code] = static_cast<TExprToken>(static_cast<int>(TExprToken::et127) + (code - 127));
  return table;
}

constexpr std::array<TExprToken, 256> kPunctuationTable = makePunctuation();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiIdentifierLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_';
}

// Digits with an optional fraction and at most 19 digits in all: the digits as an integer
// and the power of ten are both exact, so one division rounds correctly (Clinger's fast
// path) and the general conversion is not needed.
bool fastDecimal(std::string_view text, Extended& value) {
  if (text.size() > 20) return false;
  std::uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool inFraction = false;
  for (char c : text) {
    if (c == '.' && !inFraction) {
      inFraction = true;
    } else if (isDigit(c)) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      fraction += inFraction;
      ++count;
    } else {
      return false;  // an exponent: the general conversion
    }
  }
  if (count > 19) return false;
  Extended scale = 1;
  for (int i = 0; i < fraction; ++i) scale *= 10;
  value = static_cast<Extended>(digits) / scale;
  return true;
}
}  // namespace

TExprSimpleLexer::TExprSimpleLexer(std::string buf) : FBuf(std::move(buf)) { Reset(); }

void TExprSimpleLexer::SetBuf(std::string_view buf) {
  FBuf.assign(buf);
  Reset();
}

void TExprSimpleLexer::Reset() {
  // The text ends at its end or at a NUL, as a NUL-terminated text does.
  FEnd = std::min(FBuf.find('\0'), FBuf.size());
  FCurrPos = 0;
  TExprLexer::Reset();
}

void TExprSimpleLexer::NextTok() {
  const std::string_view text(FBuf.data(), FEnd);
  std::size_t pos = FCurrPos;
  while (pos < text.size() && CharIsWhiteSpace(static_cast<unsigned char>(text[pos]))) ++pos;  // ASCII only
  FTokenStart = pos;
  if (pos >= text.size()) {
    FCurrTok = TExprToken::etEof;
    FCurrPos = pos;
    return;
  }
  const char c = text[pos];
  if (isDigit(c)) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) ++end;
    if (end < text.size() && text[end] == '.') {
      ++end;
      while (end < text.size() && isDigit(text[end])) ++end;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
      ++end;
      if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
      while (end < text.size() && isDigit(text[end])) ++end;
    }
    FTokenAsString.assign(text.substr(pos, end - pos));
    // A rejected number leaves the token as it was.
    if (!fastDecimal(FTokenAsString, FTokenAsNumber)) FTokenAsNumber = StrToFloat(FTokenAsString, '.');
    FCurrTok = TExprToken::etNumber;
    FCurrPos = end;
    return;
  }
  if (c == '<' || c == '>') {
    const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    if (next == '=') {
      FCurrTok = c == '<' ? TExprToken::etLessEqual : TExprToken::etGreaterEqual;
      FCurrPos = pos + 2;
    } else if (c == '<' && next == '>') {
      FCurrTok = TExprToken::etNotEqual;
      FCurrPos = pos + 2;
    } else {
      FCurrTok = c == '<' ? TExprToken::etLessThan : TExprToken::etGreaterThan;
      FCurrPos = pos + 1;
    }
    return;
  }
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
    std::size_t end = pos + 1;
    while (end < text.size() && isAsciiIdentifierLetter(text[end])) ++end;
    if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
      end = StrSkipChars(text, end, CharIsValidIdentifierLetter);
    FTokenAsString.assign(text.substr(pos, end - pos));
    FCurrTok = TExprToken::etIdentifier;
    FCurrPos = end;
    return;
  }
  // One character: its code decides, from 256 up every character is invalid.
  const DecodedChar decoded = DecodeUtf8(text, pos);
  FCurrTok = decoded.code < 256 ? kPunctuationTable[decoded.code] : TExprToken::etInvalid;
  FCurrPos = pos + decoded.length;
}

}  // namespace qel
