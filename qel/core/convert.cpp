/*
 * Parses text into integers and floating-point numbers, and writes numbers and Booleans as text.
 * Parsing is done by the two Try functions, which return std::nullopt for malformed or
 * unrepresentable input. StrToInt64, StrToInt and StrToFloat turn that into an EConvertError
 * quoting the caller's text with its blanks, and StrToIntDef turns the exception into a default.
 * No state is kept between calls.
 */
#include "qel/core/convert.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

// Narrows the view without copying, so the result points into the caller's text. Text of blanks
// alone becomes empty.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && CharIsWhiteSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && CharIsWhiteSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::int64_t> TryStrToInt64(std::string_view text) {
  text = trimBlanks(text);
  bool negative = false;
  // The sign comes before the base prefix, so "-$1F" is -31. A second sign, as in "--1", reaches
  // the digit loop and is refused there.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == '0' && AsciiLower(text[1]) == 'x') {
    base = 16;
    text.remove_prefix(2);
  }
  // Catches "", "+", "$" and "0x", which would otherwise come out as 0.
  if (text.empty()) return std::nullopt;
  // Hexadecimal text may spell the full 64-bit pattern of a negative number, as IntToHex writes it.
  const std::uint64_t limit = base == 16 ? std::numeric_limits<std::uint64_t>::max()
                                         : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + negative;
  std::uint64_t value = 0;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    const int digit = base == 16 ? HexDigitValue(code) : CharIsDigit(code) ? c - '0' : -1;
    if (digit < 0) return std::nullopt;
    // Tests before multiplying, so value never wraps. With the positive limit 9223372036854775807
    // and value 922337203685477580, a digit 7 still fits, but for 8 the quotient is
    // 922337203685477579 and the text is refused.
    if (value > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    value = value * base + digit;
  }
  const auto result = static_cast<std::int64_t>(value);
  // Negates in unsigned arithmetic, because the magnitude 9223372036854775808 of the lowest number
  // has no positive std::int64_t.
  return negative ? static_cast<std::int64_t>(0 - value) : result;
}

std::int64_t StrToInt64(std::string_view text) {
  if (auto value = TryStrToInt64(text)) return *value;
  throw EConvertError(Format(SInvalidInteger, {std::string(text)}));
}

std::int32_t StrToInt(std::string_view text) {
  const auto value = TryStrToInt64(text);
  if (value && *value >= std::numeric_limits<std::int32_t>::min() && *value <= std::numeric_limits<std::int32_t>::max())
    return static_cast<std::int32_t>(*value);
  // Hexadecimal text of 32 bits is the two's complement, as "$FFFFFFFF" is -1.
  if (value && *value > 0 && *value <= 0xFFFFFFFFLL && trimBlanks(text).find_first_of("$xX") != std::string_view::npos)
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  throw EConvertError(Format(SInvalidInteger, {std::string(text)}));
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue) {
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    // Only conversion errors give the default; other exceptions pass through.
    return defaultValue;
  }
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::uint64_t value, int digits) { return Format("%.*x", {digits, value}); }

// Checks the whole syntax itself and copies it into normal, since strtold alone would also take
// "INF", "NAN" and hexadecimal floats, and would stop quietly at trailing characters.
std::optional<long double> TryStrToFloat(std::string_view text, char decimalSeparator) {
  text = trimBlanks(text);
  std::string normal;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) normal += text[pos++];
  bool digits = false;
  while (pos < text.size() && CharIsDigit(static_cast<unsigned char>(text[pos]))) normal += text[pos++], digits = true;
  if (pos < text.size() && text[pos] == decimalSeparator) {
    normal += '.';
    ++pos;
    while (pos < text.size() && CharIsDigit(static_cast<unsigned char>(text[pos]))) normal += text[pos++], digits = true;
  }
  // One digit on either side of the separator is enough: ".5" and "5." pass, "." does not.
  if (!digits) return std::nullopt;
  if (pos < text.size() && AsciiLower(text[pos]) == 'e') {
    normal += 'e';
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) normal += text[pos++];
    const std::size_t start = pos;
    while (pos < text.size() && CharIsDigit(static_cast<unsigned char>(text[pos]))) normal += text[pos++];
    // Without this, strtold would read "1e" as 1 and ignore the rest.
    if (pos == start) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  const long double value = std::strtold(normal.c_str(), nullptr);
  // A number too large for long double comes back from strtold as infinity and is refused.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

long double StrToFloat(std::string_view text, char decimalSeparator) {
  if (auto value = TryStrToFloat(text, decimalSeparator)) return *value;
  throw EConvertError(Format(SInvalidFloat, {std::string(text)}));
}

std::string FloatToStr(long double value, char decimalSeparator) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, decimalSeparator);
}

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

}  // namespace qel
