/*
 * Provides the basic text routines on UTF-8 held in byte strings: decoding and encoding, case
 * mapping, character classes, searching, trimming, replacing, scanning and conversions. Code point
 * work goes through DecodeUtf8, which always advances by at least one byte, so the loops built on
 * it end on malformed input too. Positions are byte offsets, while Utf8Length, Utf8Offset and the
 * limit of StrLICompW count code points. Case is ignored in two ways: CompareText, SameText and
 * the searches work on ASCII letters byte by byte, whereas the Ansi functions and StrLICompW map
 * whole code points through utf8proc.
 */
#include "qel/core/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

// ---- UTF-8 ----

DecodedChar DecodeUtf8(std::string_view text, std::size_t pos) {
  // The cast keeps bytes from 0x80 up positive where char is signed. The lead byte is read without
  // a check, so pos must be less than text.size().
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(pos);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code;
  char32_t minimum;
  // The ranges leave out bytes that cannot start a character: 0x80 to 0xBF are continuation bytes,
  // 0xC0 and 0xC1 could only encode ASCII in two bytes, and from 0xF5 on the code would exceed
  // 0x10FFFF. The minimum is the lowest code that needs this length.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return {kReplacementChar, 1};
  }
  // A sequence cut off by the end of the text consumes only its lead byte, and the caller resumes
  // at the next one.
  if (pos + length > text.size()) return {kReplacementChar, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    // Consuming one byte, not the whole expected length, keeps a valid character that follows a
    // broken lead byte from being swallowed.
    if ((next & 0xC0) != 0x80) return {kReplacementChar, 1};
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
    // 0x20AC, the euro sign.
    code = (code << 6) | (next & 0x3F);
  }
  // Refuses overlong forms, codes past the Unicode range and surrogates. E0 80 80, for instance,
  // decodes to 0, below the minimum of 0x800.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kReplacementChar, 1};
  return {code, length};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = DecodeUtf8(text, pos);
    // U+FFFD itself is three bytes long; a one-byte replacement marks a malformed sequence.
    if (decoded.code == kReplacementChar && decoded.length == 1) return false;
    pos += decoded.length;
  }
  return true;
}

// Surrogates and codes out of range are written as the replacement character, so what is appended
// is always well-formed UTF-8.
void AppendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacementChar;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // U+1F600 becomes F0 9F 98 80: the top three bits go into the lead byte and six bits into each
    // byte after it.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string EncodeUtf8(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

// Counts code points, not bytes or visible characters; each malformed byte counts as one.
std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += DecodeUtf8(text, pos).length) ++count;
  return count;
}

// Turns a code point index into a byte offset: in "aéb" index 2 is offset 3. An index past the end
// gives text.size().
std::size_t Utf8Offset(std::string_view text, std::size_t charIndex) {
  std::size_t pos = 0;
  for (; pos < text.size() && charIndex > 0; --charIndex) pos += DecodeUtf8(text, pos).length;
  return pos;
}

// ---- case ----

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

// Bytes are compared unsigned, so non-ASCII text sorts after ASCII whatever the sign of char. If
// one text is a prefix of the other, the shorter comes first.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Folding ASCII letters never changes the length, so texts of different size are ruled out without
// comparing them.
bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// string_view::compare promises only a sign, which is reduced here to -1, 0 or 1.
int CompareStr(std::string_view a, std::string_view b) {
  const int result = a.compare(b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Final sigma U+03C2 goes up to U+03A3 and down to U+03C3, the same result as for the ordinary
// sigma. One code gives one code, so ß never equals "ss".
char32_t FoldCase(char32_t code) {
  if (code < 0x80) return static_cast<char32_t>(AsciiLower(static_cast<char>(code)));
  // Simple folding maps every case variant to one representative; lower(upper(c)) does
  // that for the letters whose variants differ only in case (final sigma, long s, Kelvin sign).
  return static_cast<char32_t>(utf8proc_tolower(utf8proc_toupper(static_cast<utf8proc_int32_t>(code))));
}

namespace {

// Applies map to every well-formed code point. The result can differ in byte length from the
// input, so the reserved size is only an estimate and byte offsets into the source don't carry
// over.
template <typename Map>
std::string mapCodePoints(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar decoded = DecodeUtf8(text, pos);
    if (decoded.code == kReplacementChar && decoded.length == 1)
      out += text[pos];  // keep a malformed byte as it is
    else
      AppendUtf8(out, map(decoded.code));
    pos += decoded.length;
  }
  return out;
}

}  // namespace

// The lambda picks the code point overload; the bare name FoldCase is overloaded and could not be
// deduced as the template argument.
std::string FoldCase(std::string_view text) {
  return mapCodePoints(text, [](char32_t c) { return FoldCase(c); });
}

std::string AnsiLowerCase(std::string_view text) {
  return mapCodePoints(text, [](char32_t c) {
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
  });
}

std::string AnsiUpperCase(std::string_view text) {
  return mapCodePoints(text, [](char32_t c) {
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
  });
}

// npos as the limit means the texts are compared to their ends.
int AnsiCompareText(std::string_view a, std::string_view b) { return StrLICompW(a, b, std::string_view::npos); }

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

// ---- character classes ----

std::uint16_t StrCharTypes(char32_t code) {
  // ASCII is classified by hand and can carry several flags at once: 'a' is lower, alpha and hex
  // digit. The hex digit flag is set in this branch alone.
  if (code < 0x80) {
    std::uint16_t flags = 0;
    if (code >= 'A' && code <= 'Z') flags |= ctUpper | ctAlpha;
    if (code >= 'a' && code <= 'z') flags |= ctLower | ctAlpha;
    if (code >= '0' && code <= '9') flags |= ctDigit;
    if (CharIsHexDigit(code)) flags |= ctHexDigit;
    if ((code >= 9 && code <= 13) || code == ' ') flags |= ctSpace;
    if (code == ' ' || code == '\t') flags |= ctBlank;
    if (code < 32 || code == 127) flags |= ctControl;
    // Punctuation is whatever printable ASCII is left over, so this test has to come after the
    // letter and digit flags are set.
    if (code > 32 && code < 127 && !(flags & (ctAlpha | ctDigit))) flags |= ctPunct;
    return flags;
  }
  std::uint16_t flags = 0;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU:
    // Titlecase letters, such as the single character Dž, count as upper case.
    case UTF8PROC_CATEGORY_LT:
      flags = ctUpper | ctAlpha;
      break;
    case UTF8PROC_CATEGORY_LL:
      flags = ctLower | ctAlpha;
      break;
    case UTF8PROC_CATEGORY_LM:
    // Letters without case, such as Chinese characters, are alpha but neither upper nor lower.
    case UTF8PROC_CATEGORY_LO:
      flags = ctAlpha;
      break;
    case UTF8PROC_CATEGORY_ND:
      flags = ctDigit;
      break;
    // This includes the no-break space U+00A0.
    case UTF8PROC_CATEGORY_ZS:
      flags = ctSpace | ctBlank;
      break;
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      flags = ctSpace;
      break;
    case UTF8PROC_CATEGORY_CC:
      flags = ctControl;
      // U+0085, next line, is a control by category but also separates lines.
      if (code == 0x85) flags |= ctSpace;
      break;
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      flags = ctPunct;
      break;
    // Other categories, among them combining marks, format characters and unassigned codes, get no
    // flag.
    default:
      break;
  }
  return flags;
}

// Accepts ASCII digits only, though StrCharTypes also sets ctDigit for decimal digits of other
// scripts.
bool CharIsDigit(char32_t code) { return code >= '0' && code <= '9'; }
bool CharIsFracDigit(char32_t code) { return CharIsDigit(code) || code == '.'; }
bool CharIsSpace(char32_t code) { return (StrCharTypes(code) & ctSpace) != 0; }
// Narrower than CharIsSpace: only the blank and codes 9 to 13, so a no-break space is not white
// space here.
bool CharIsWhiteSpace(char32_t code) { return code == ' ' || (code >= 9 && code <= 13); }
bool CharIsReturn(char32_t code) { return code == '\r' || code == '\n'; }
bool CharIsDriveLetter(char32_t code) { return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'); }
bool CharIsHexDigit(char32_t code) { return HexDigitValue(code) >= 0; }

// Returns -1 for anything but a hex digit; CharIsHexDigit relies on that, since 0 is the value of
// '0'.
int HexDigitValue(char32_t code) {
  if (code >= '0' && code <= '9') return static_cast<int>(code - '0');
  if (code >= 'a' && code <= 'f') return static_cast<int>(code - 'a' + 10);
  if (code >= 'A' && code <= 'F') return static_cast<int>(code - 'A' + 10);
  return -1;
}

// Tests one character without regard to its place, so a digit passes too; a caller that forbids a
// leading digit must check that itself. Outside ASCII, letters and decimal digits of any script
// qualify, but combining marks do not.
bool CharIsValidIdentifierLetter(char32_t code) {
  if (code < 0x80) return CharIsDriveLetter(code) || CharIsDigit(code) || code == '_';
  return (StrCharTypes(code) & (ctAlpha | ctDigit)) != 0;
}

// ---- searching ----

std::size_t CharPos(std::string_view text, char c, std::size_t from) { return text.find(c, from); }

std::size_t StrSearch(std::string_view subStr, std::string_view text, std::size_t from) {
  // A plain find would report an empty search text as found at once; here it counts as absent.
  if (subStr.empty()) return std::string_view::npos;
  return text.find(subStr, from);
}

namespace {

std::size_t findIgnoringAsciiCase(std::string_view text, std::string_view search, std::size_t from) {
  if (search.empty() || search.size() > text.size()) return std::string_view::npos;
  // Adding to i rather than subtracting from the text size avoids unsigned wraparound, and a start
  // past the end simply runs no iteration. Each window has the byte length of the search text,
  // which suffices because only ASCII case is ignored.
  for (std::size_t i = from; i + search.size() <= text.size(); ++i)
    if (SameText(text.substr(i, search.size()), search)) return i;
  return std::string_view::npos;
}

}  // namespace

std::size_t StrIPos(std::string_view subStr, std::string_view text) { return findIgnoringAsciiCase(text, subStr, 0); }

std::size_t StrLastPos(std::string_view subStr, std::string_view text) {
  // Without this, rfind would report an empty search text at the end of the text.
  if (subStr.empty()) return std::string_view::npos;
  return text.rfind(subStr);
}

// Ignoring case here means full code point folding, so "É" equals "é", which StrIPos and
// StrIHasPrefix do not match.
bool StrSame(std::string_view a, std::string_view b, bool caseSensitive) {
  return caseSensitive ? a == b : AnsiSameText(a, b);
}

// substr stops at the end of the text, so a text shorter than the prefix just compares unequal.
bool StrHasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool StrHasPrefix(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return StrHasPrefix(text, p); });
}

bool StrHasSuffix(std::string_view text, std::string_view suffix) {
  // The size test must come first: the unsigned subtraction would wrap for a short text and substr
  // would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool StrIHasPrefix(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// ---- building and trimming ----

std::string StrEnsureSuffix(std::string_view suffix, std::string_view text) {
  std::string out(text);
  // An empty suffix counts as present, so nothing is added.
  if (!StrHasSuffix(text, suffix)) out += suffix;
  return out;
}

std::string StrEnsurePrefix(std::string_view prefix, std::string_view text) {
  if (StrHasPrefix(text, prefix)) return std::string(text);
  return std::string(prefix) + std::string(text);
}

std::string StrDoubleQuote(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string StrTrimQuotes(std::string_view text) {
  // Needs two characters so that a lone quote is not taken as both ends. One matching pair is
  // removed: 'a' gives a, while a text that opens with ' and closes with " stays as it is.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

std::string StrTrimCharLeft(std::string_view text, char c) {
  const std::size_t first = text.find_first_not_of(c);
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string StrTrimCharRight(std::string_view text, char c) {
  const std::size_t last = text.find_last_not_of(c);
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

namespace {

// Covers the blank and all control characters below it. Without the unsigned cast, bytes of
// multi-byte characters would be negative where char is signed and would be trimmed away.
bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TrimLeft(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && isTrimmed(text[first])) ++first;
  return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isTrimmed(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

// TrimLeft reads a view of the temporary from TrimRight, which lives until the full expression
// ends, and returns a copy of its own.
std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

void StrReplace(std::string& text, std::string_view search, std::string_view replace, TReplaceFlags flags) {
  // The result is built completely before text is assigned, so search and replace may be views
  // into text itself.
  text = StringReplace(text, search, replace, flags);
}

std::string StringReplace(std::string_view text, std::string_view search, std::string_view replace,
                          TReplaceFlags flags) {
  // An empty search text would match at every position without moving forward, and the loop would
  // not end when replacing all.
  if (search.empty()) return std::string(text);
  const bool ignoreCase = flags.Contains(TReplaceFlag::rfIgnoreCase);
  const bool replaceAll = flags.Contains(TReplaceFlag::rfReplaceAll);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = ignoreCase ? findIgnoringAsciiCase(text, search, pos) : text.find(search, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(replace);
    // Searching goes on behind the match in the source, so inserted text is never searched again
    // and matches don't overlap: replacing all "aa" in "aaa" by "b" gives "ba".
    pos = hit + search.size();
    if (!replaceAll) break;
  }
  // Copies what follows the last replacement, or the whole text if there was no match.
  out.append(text.substr(pos));
  return out;
}

// Works on single bytes, so both characters should be ASCII; replacing part of a multi-byte
// character would break it.
std::string StrReplaceChar(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

std::string StrRepeat(std::string_view text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out.append(text);
  return out;
}

// ---- scanning ----

std::size_t StrSkipChars(std::string_view text, std::size_t pos, CharPredicate skip) {
  while (pos < text.size()) {
    // A malformed byte is offered to the predicate as the replacement character, and if accepted
    // is skipped alone.
    const DecodedChar decoded = DecodeUtf8(text, pos);
    if (!skip(decoded.code)) break;
    pos += decoded.length;
  }
  return pos;
}

// Moves pos behind the identifier. If none starts there, the result is empty and pos is unchanged.
// pos must not exceed text.size(), or substr throws.
std::string StrIdent(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  pos = StrSkipChars(text, pos, CharIsValidIdentifierLetter);
  return std::string(text.substr(start, pos - start));
}

// Empty text is not a number here, and neither is one with a sign; StrToBoolean skips the sign
// first for that reason.
bool StrIsDigit(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StrIsSubset(std::string_view text, CharPredicate member) {
  // All characters belong to the set exactly when skipping them reaches the end; empty text is
  // refused.
  return !text.empty() && StrSkipChars(text, 0, member) == text.size();
}

// ---- conversions ----

double StrToFloatSafe(std::string_view text) {
  // Collects the number in a form strtod understands and ignores whatever follows it, so "1,5 kg"
  // is collected as "1.5".
  std::string normal;
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) normal += text[pos++];
  bool digits = false;
  bool separator = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (CharIsDigit(static_cast<unsigned char>(c))) {
      normal += c;
      digits = true;
    } else if ((c == '.' || c == ',') && !separator) {
      // Comma and point both serve as the decimal separator, but a second one ends the number:
      // "1,234.5" is collected as "1.234", with no notion of thousands separators.
      normal += '.';
      separator = true;
    } else {
      break;
    }
  }
  // A sign or separator without any digit gives 0.
  if (!digits) return 0.0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::string exponent = "e";
    std::size_t p = pos + 1;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) exponent += text[p++];
    const std::size_t digitsStart = p;
    while (p < text.size() && CharIsDigit(static_cast<unsigned char>(text[p]))) exponent += text[p++];
    // The exponent is taken only if it has digits, so "2em" stays 2.
    if (p > digitsStart) normal += exponent;
  }
  const double value = std::strtod(normal.c_str(), nullptr);
  // A value too large for a double, such as 1e999, comes back infinite from strtod and is turned
  // into 0.
  return std::isfinite(value) ? value : 0.0;
}

bool StrToBoolean(std::string_view text) {
  const std::string word = LowerCase(Trim(text));
  for (const char* yes : {"true", "t", "yes", "y", "on"})
    if (word == yes) return true;
  for (const char* no : {"false", "f", "no", "n", "off"})
    if (word == no) return false;
  std::size_t pos = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
  // Any whole number is accepted, and one nonzero digit makes it true: "-12" is true, "+00" false.
  // Looking at the digits instead of converting them means a long number cannot overflow. Empty
  // text or a lone sign has no digits and ends in the exception.
  if (StrIsDigit(std::string_view(word).substr(pos)))
    return word.find_first_not_of("+-0") != std::string::npos;
  throw EConvertError(Format(SInvalidBoolean, {std::string(text)}));
}

// Returns -1, 0 or 1 after at most maxLength code points. The order is that of the folded codes,
// not that of any language.
int StrLICompW(std::string_view a, std::string_view b, std::size_t maxLength) {
  std::size_t pa = 0, pb = 0;
  for (std::size_t n = 0; n < maxLength; ++n) {
    if (pa >= a.size() || pb >= b.size()) {
      // Both ending together means equal; otherwise the text that ran out first is the lesser.
      if (pa >= a.size() && pb >= b.size()) return 0;
      return pa >= a.size() ? -1 : 1;
    }
    const DecodedChar ca = DecodeUtf8(a, pa);
    const DecodedChar cb = DecodeUtf8(b, pb);
    const char32_t fa = FoldCase(ca.code);
    const char32_t fb = FoldCase(cb.code);
    if (fa != fb) return fa < fb ? -1 : 1;
    // The positions advance separately because equal characters can differ in length: the Kelvin
    // sign takes three bytes and matches the one-byte k.
    pa += ca.length;
    pb += cb.length;
  }
  // Reached when the limit is used up without a difference, which includes a limit of 0.
  return 0;
}

}  // namespace qel
