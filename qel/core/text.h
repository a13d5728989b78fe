// Text: UTF-8 decoding and validation, ASCII and Unicode case folding, the character
// classes of the core library and its string functions.
//
// Strings hold UTF-8. Positions are 0-based byte offsets and std::string::npos means "not
// found". Every syntax character the system reads is ASCII, so cuts at ASCII delimiters are
// cuts at character boundaries; character classes beyond ASCII decode the code point.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "qel/core/set.h"

namespace qel {

// ---- UTF-8 ----

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The code point starting at byte `pos` and its length in bytes. A malformed sequence
// (overlong, surrogate, truncated, beyond U+10FFFF) decodes as U+FFFD of length 1, so a
// scan always advances.
struct DecodedChar {
  char32_t code;
  std::size_t length;
};
DecodedChar DecodeUtf8(std::string_view text, std::size_t pos);
bool IsValidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t code);
std::string EncodeUtf8(char32_t code);
// The number of code points of `text`.
std::size_t Utf8Length(std::string_view text);
// The byte offset of the code point with the given index (the size when beyond the end).
std::size_t Utf8Offset(std::string_view text, std::size_t charIndex);

// ---- case ----

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string LowerCase(std::string_view text);  // ASCII letters only
std::string UpperCase(std::string_view text);  // ASCII letters only
bool SameText(std::string_view a, std::string_view b);       // ASCII case folding
int CompareText(std::string_view a, std::string_view b);     // ASCII case folding, <0, 0, >0
int CompareStr(std::string_view a, std::string_view b);      // exact, byte order

// Unicode simple case folding, code point by code point (the locale-aware comparisons).
char32_t FoldCase(char32_t code);
std::string FoldCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
std::string AnsiUpperCase(std::string_view text);
bool AnsiSameText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);

// ---- character classes ----

// Flags of the character-type table, with the values Windows gives them (CT_CTYPE1:
// C1_UPPER, C1_LOWER, ...); ctAlpha, 256, is the letter flag.
enum : std::uint16_t {
  ctUpper = 0x0001,
  ctLower = 0x0002,
  ctDigit = 0x0004,
  ctSpace = 0x0008,
  ctPunct = 0x0010,
  ctControl = 0x0020,
  ctBlank = 0x0040,
  ctHexDigit = 0x0080,
  ctAlpha = 0x0100,
};
std::uint16_t StrCharTypes(char32_t code);

bool CharIsDigit(char32_t code);             // '0' to '9'
bool CharIsFracDigit(char32_t code);         // a digit or '.'
bool CharIsSpace(char32_t code);             // tab, line feed, vertical tab, form feed, return, blank and Unicode spaces
bool CharIsWhiteSpace(char32_t code);        // tab, line feed, vertical tab, form feed, return, blank
bool CharIsReturn(char32_t code);            // line feed or carriage return
bool CharIsValidIdentifierLetter(char32_t code);  // letters, digits and '_'
bool CharIsDriveLetter(char32_t code);       // 'A' to 'Z', 'a' to 'z'
bool CharIsHexDigit(char32_t code);          // '0' to '9', 'a' to 'f', 'A' to 'F'
// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char32_t code);

using CharPredicate = bool (*)(char32_t);

// ---- searching ----

std::size_t CharPos(std::string_view text, char c, std::size_t from = 0);
std::size_t StrSearch(std::string_view subStr, std::string_view text, std::size_t from = 0);
std::size_t StrIPos(std::string_view subStr, std::string_view text);     // ASCII case folding
std::size_t StrLastPos(std::string_view subStr, std::string_view text);
// True when `a` and `b` are equal; without regard to case unless `caseSensitive`.
bool StrSame(std::string_view a, std::string_view b, bool caseSensitive = false);
bool StrHasPrefix(std::string_view text, std::string_view prefix);
bool StrHasPrefix(std::string_view text, std::initializer_list<std::string_view> prefixes);
bool StrHasSuffix(std::string_view text, std::string_view suffix);
bool StrIHasPrefix(std::string_view text, std::string_view prefix);  // ASCII case folding

// ---- building and trimming ----

std::string StrEnsureSuffix(std::string_view suffix, std::string_view text);
std::string StrEnsurePrefix(std::string_view prefix, std::string_view text);
std::string StrDoubleQuote(std::string_view text);
// Removes one pair of enclosing quotes ('..' or ".."), when both ends carry the same one.
std::string StrTrimQuotes(std::string_view text);
std::string StrTrimCharLeft(std::string_view text, char c);
std::string StrTrimCharRight(std::string_view text, char c);
std::string Trim(std::string_view text);       // blanks and control characters at both ends
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

enum class TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag>;
// Replaces the first (or with rfReplaceAll every) occurrence of `search`; rfIgnoreCase
// compares ASCII letters without regard to case. An empty search text changes nothing.
void StrReplace(std::string& text, std::string_view search, std::string_view replace, TReplaceFlags flags = {});
std::string StringReplace(std::string_view text, std::string_view search, std::string_view replace,
                          TReplaceFlags flags = {});
std::string StrReplaceChar(std::string_view text, char from, char to);
std::string StrRepeat(std::string_view text, std::size_t count);

// ---- scanning ----

// The position of the first code point at or after `pos` for which `skip` does not hold.
std::size_t StrSkipChars(std::string_view text, std::size_t pos, CharPredicate skip);
// Reads the identifier (CharIsValidIdentifierLetter) starting at `pos`, advancing `pos`
// past it; empty when none starts there.
std::string StrIdent(std::string_view text, std::size_t& pos);
bool StrIsDigit(std::string_view text);                       // non-empty and only '0' to '9'
bool StrIsSubset(std::string_view text, CharPredicate member);  // non-empty and every code point a member

// ---- conversions ----

// A lenient reading of a number: leading blanks, a sign, digits with '.' or ',' as the
// decimal separator and an exponent; what follows is ignored. 0 when there is no number.
double StrToFloatSafe(std::string_view text);
// "True", "T", "Yes", "Y", "On" and a non-zero integer are True; "False", "F", "No", "N",
// "Off" and 0 are False (letter case ignored); anything else raises EConvertError.
bool StrToBoolean(std::string_view text);
// Compares at most `maxLength` code points of `a` and `b` without regard to case (Unicode
// simple case folding): <0, 0 or >0.
int StrLICompW(std::string_view a, std::string_view b, std::size_t maxLength);

}  // namespace qel
