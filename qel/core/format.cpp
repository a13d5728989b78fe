/*
 * Expands format strings against a list of typed arguments and lays out floating-point values as
 * text. A scanner copies literal text through and, at each percent sign, reads the specifier,
 * converts one argument and pads the result into a growing output. Its read position and argument
 * index move together through the whole string, so the order in which the parts of a specifier are
 * read decides which argument each one gets. Floats take a separate path: a value becomes a string
 * of decimal digits plus an exponent, is rounded on those digits, and is only then laid out in the
 * chosen style. Errors found while scanning are themselves worded through Format.
 */
#include "qel/core/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "qel/core/errors.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"

namespace qel {

// The 32-bit step keeps a small negative at its own width: an int of -1 becomes 4294967295, so
// "%x" gives FFFFFFFF, while a 64-bit -1 gives sixteen Fs.
std::uint64_t FormatArg::AsUInt64() const {
  switch (kind_) {
    case Kind::Integer: return static_cast<std::uint32_t>(static_cast<std::int32_t>(int_));
    case Kind::Int64: return static_cast<std::uint64_t>(int_);
    default: return uint_;
  }
}

namespace {

// ---- decimal digits of a float ----

// A finite value as decimal digits: value = 0.d1d2d3... * 10^(exponent + 1), so that the
// first digit stands at 10^exponent. Extended values carry 18 significant digits, as the
// run-time library's conversion gives them; rounding from there is half away from zero.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int exponent = 0;
};

constexpr int kExtendedDigits = 18;

// The scientific form from snprintf already has one digit before the point, so its exponent is the
// power of the first digit. 1234.5 gives digits "12345" and exponent 3. Zero returns early with no
// digits but keeps its sign bit; infinities and NaN must not come here, as their text has no
// exponent to parse.
Decimal toDecimal(long double value) {
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", kExtendedDigits - 1, std::fabs(value));
  const std::string text = buffer;  // d.ddddde[+-]xx
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  d.exponent = std::stoi(text.substr(e + 1));
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the digits that stand at 10^lowestPower and above, rounding half away from zero.
void roundAt(Decimal& d, int lowestPower) {
  // The number of leading digits that survive. For 1234.5 rounded at 10^0 it is 3 - 0 + 1 = 4, and
  // the fifth digit, 5, rounds the result up to 1235.
  const int keep = d.exponent - lowestPower + 1;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies at least two places below the last one kept, so the value is under a
  // tenth of that unit and can only round to zero. With keep at exactly 0 the first digit still
  // decides: 0.5 becomes 1 and 0.4 becomes nothing.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // Every kept digit was a 9, or none was kept, so the carry makes a new leading digit one
      // power higher: 999.5 at 10^0 turns into "1" with exponent 3.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// The digit that stands at 10^power.
char digitAt(const Decimal& d, int power) {
  const int index = d.exponent - power;
  return (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[index] : '0';
}

// Expects bare digits without a sign, since a comma goes wherever a multiple of three characters
// remains: "1234567" becomes "1,234,567".
std::string groupThousands(const std::string& integerPart) {
  std::string out;
  const std::size_t n = integerPart.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += integerPart[i];
  }
  return out;
}

// Does not round; the caller must have called roundAt for the same number of decimals, or the
// surplus digits are simply cut off. Starting at power 0 or higher gives values below one their
// leading "0", and digitAt fills the places beyond the stored digits with zeros.
std::string fixedDigits(const Decimal& d, int decimals, char separator, bool thousands) {
  std::string integerPart;
  for (int power = std::max(d.exponent, 0); power >= 0; --power) integerPart += digitAt(d, power);
  if (thousands) integerPart = groupThousands(integerPart);
  if (decimals <= 0) return integerPart;
  std::string out = integerPart + separator;
  for (int power = -1; power >= -decimals; --power) out += digitAt(d, power);
  return out;
}

std::string exponentText(int exponent, bool alwaysSign, int minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  const char* sign = exponent < 0 ? "-" : (alwaysSign ? "+" : "");
  return std::string("E") + sign + digits;
}

std::string mantissaText(const Decimal& d, int count, char separator) {
  std::string out(1, d.digits.empty() ? '0' : d.digits[0]);
  if (count > 1) {
    out += separator;
    for (int i = 1; i < count; ++i) out += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  }
  return out;
}

}  // namespace

// NaN and infinities leave first, without any currency sign or grouping. For the rest, rounding
// comes before both the choice of layout and the sign, because it can raise the exponent or empty
// the digits.
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, kExtendedDigits);
  Decimal d = toDecimal(value);
  std::string body;
  switch (format) {
    case TFloatFormat::ffExponent: {
      roundAt(d, d.exponent - precision + 1);
      body = mantissaText(d, precision, decimalSeparator) + exponentText(d.exponent, true, std::clamp(digits, 0, 4));
      break;
    }
    // The exponent is tested after rounding, so 999.9 at precision 3 becomes 1000 and prints as
    // "1E3". On the small side 0.00001 stays fixed while 0.000001 prints as "1E-6". No trailing
    // zeros appear, because the decimals are counted from the trimmed digits: 1234.5 has 5 - 3 - 1
    // = 1.
    case TFloatFormat::ffGeneral: {
      roundAt(d, d.exponent - precision + 1);
      if (d.digits.empty()) {
        body = "0";
      } else if (d.exponent >= precision || d.exponent < -5) {
        body = mantissaText(d, static_cast<int>(d.digits.size()), decimalSeparator) +
               exponentText(d.exponent, false, std::clamp(digits, 0, 4));
      } else {
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent - 1);
        body = fixedDigits(d, decimals, decimalSeparator, false);
      }
      break;
    }
    // These styles use only `digits`; `precision` has no effect on them. Number and currency also
    // group thousands, so -1234.5 as currency with two decimals reads "($1,234.50)".
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      digits = std::clamp(digits, 0, kExtendedDigits);
      roundAt(d, -digits);
      body = fixedDigits(d, digits, decimalSeparator, format != TFloatFormat::ffFixed);
      break;
    }
  }
  // A value that rounds to zero loses its sign, as in the run-time library.
  const bool negative = d.negative && !d.digits.empty();
  if (format == TFloatFormat::ffCurrency) return negative ? "($" + body + ")" : "$" + body;
  return negative ? "-" + body : body;
}

namespace {

// ---- the format-string scanner ----

constexpr long long kMaxWidth = 1 << 20;  // widths, precisions and indexes

// Good for one Run: the output is moved out at the end and the positions are not reset. It holds
// views of the format and the arguments, so both must outlive it.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArg> args) : format_(format), args_(args) {}

  std::string Run() {
    out_.reserve(format_.size() + 16);
    while (pos_ < format_.size()) {
      const std::size_t percent = format_.find('%', pos_);
      if (percent == std::string_view::npos) {
        out_.append(format_.substr(pos_));
        break;
      }
      out_.append(format_.substr(pos_, percent - pos_));
      pos_ = percent + 1;
      if (pos_ < format_.size() && format_[pos_] == '%') {
        out_ += '%';
        ++pos_;
        continue;
      }
      FormatSpecifier();
    }
    return std::move(out_);
  }

 private:
  // The offending format is passed as an argument of the message, never as its format, so its own
  // percent signs are not scanned again.
  [[noreturn]] void invalid() const { throw EConvertError(Format(SInvalidFormat, {std::string(format_)})); }

  const FormatArg& nextArg() {
    if (argIndex_ >= args_.size()) throw EConvertError(Format(SArgumentMissing, {std::string(format_)}));
    return args_[argIndex_++];
  }

  // A decimal number or "*" (taken from the arguments); -1 when neither stands here.
  int readNumber() {
    if (pos_ < format_.size() && format_[pos_] == '*') {
      ++pos_;
      const FormatArg& arg = nextArg();
      // The bound is checked before the narrowing to int, so a huge 64-bit argument is refused
      // instead of wrapping to a small width.
      if (!arg.IsInteger() || arg.AsInt64() > kMaxWidth || arg.AsInt64() < -kMaxWidth) invalid();
      return static_cast<int>(arg.AsInt64());
    }
    if (pos_ >= format_.size() || !CharIsDigit(static_cast<unsigned char>(format_[pos_]))) return -1;
    long long value = 0;
    while (pos_ < format_.size() && CharIsDigit(static_cast<unsigned char>(format_[pos_]))) {
      value = value * 10 + (format_[pos_] - '0');
      // A width no text needs would only exhaust memory; it is a malformed specifier.
      if (value > kMaxWidth) invalid();
      ++pos_;
    }
    return static_cast<int>(value);
  }

  void FormatSpecifier() {
    // The first number can be an index or a width, and only a colon after it tells which. "%8d"
    // keeps 8 as the width; "%1:8d" moves to argument 1 and then reads 8 afresh. A colon with no
    // number before it selects argument 0.
    int number = readNumber();
    if (pos_ < format_.size() && format_[pos_] == ':') {
      if (number < 0) number = 0;
      argIndex_ = static_cast<std::size_t>(number);
      ++pos_;
      number = -1;
    }
    bool leftJustify = false;
    if (number < 0 && pos_ < format_.size() && format_[pos_] == '-') {
      leftJustify = true;
      ++pos_;
    }
    int width = number >= 0 ? number : readNumber();
    if (width < 0 && number < 0 && pos_ > 0 && format_[pos_ - 1] == '*') {
      leftJustify = true;  // a negative width from the arguments justifies to the left
      width = -width;
    }
    int precision = -1;
    if (pos_ < format_.size() && format_[pos_] == '.') {
      ++pos_;
      // A point with no number means zero, which differs from no point at all (-1): "%.f" prints
      // no decimals, whereas "%f" prints two.
      precision = std::max(readNumber(), 0);
    }
    if (pos_ >= format_.size()) invalid();
    const char type = AsciiLower(format_[pos_++]);
    // The value is fetched only here, after any "*" has taken its argument. "%*.*f" therefore
    // expects width, precision, value: 8, 2 and 3.14159 give "    3.14".
    std::string text = Convert(type, precision);
    pad(text, width, leftJustify);
  }

  std::string Convert(char type, int precision) {
    const FormatArg& arg = nextArg();
    switch (type) {
      case 'd': {
        if (!arg.IsInteger()) invalid();
        const bool unsignedArg = arg.GetKind() == FormatArg::Kind::UInt64;
        const bool negative = !unsignedArg && arg.AsInt64() < 0;
        // Negating in unsigned arithmetic keeps the lowest 64-bit value defined, as its magnitude
        // does not fit the signed type. The sign is added after the zero padding and is not
        // counted by the precision: -5 with "%.3d" gives "-005".
        const std::uint64_t magnitude = unsignedArg ? arg.AsUInt64()
                                        : negative  ? 0 - static_cast<std::uint64_t>(arg.AsInt64())
                                                    : static_cast<std::uint64_t>(arg.AsInt64());
        return (negative ? "-" : "") + zeroPad(std::to_string(magnitude), precision);
      }
      case 'u':
        if (!arg.IsInteger()) invalid();
        return zeroPad(std::to_string(arg.AsUInt64()), precision);
      case 'x': {
        if (!arg.IsInteger()) invalid();
        return zeroPad(hex(arg.AsUInt64()), precision);
      }
      case 'p':
        if (arg.GetKind() != FormatArg::Kind::Pointer) invalid();
        // The length follows the pointer size of the platform, and a precision in the specifier is
        // ignored.
        return zeroPad(hex(arg.AsPointer()), 2 * static_cast<int>(sizeof(void*)));
      case 's': {
        if (arg.GetKind() != FormatArg::Kind::String && arg.GetKind() != FormatArg::Kind::Char) invalid();
        const std::string& s = arg.AsString();
        if (precision < 0) return s;
        return s.substr(0, Utf8Offset(s, static_cast<std::size_t>(precision)));
      }
      case 'e':
        return floatArg(arg, TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3);
      case 'f':
        return floatArg(arg, TFloatFormat::ffFixed, 18, precision < 0 ? 2 : precision);
      case 'g':
        return floatArg(arg, TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 0);
      case 'n':
        return floatArg(arg, TFloatFormat::ffNumber, 18, precision < 0 ? 2 : precision);
      case 'm':
        return floatArg(arg, TFloatFormat::ffCurrency, 18, precision < 0 ? 2 : precision);
      default:
        invalid();
    }
  }

  // Integers are not converted: "%f" with an int argument raises the format error.
  std::string floatArg(const FormatArg& arg, TFloatFormat format, int precision, int digits) {
    if (arg.GetKind() != FormatArg::Kind::Extended) invalid();
    return FloatToStrF(arg.AsExtended(), format, precision, digits);
  }

  static std::string hex(std::uint64_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs once even for zero, which must give "0" and not an empty text.
    do {
      out.insert(out.begin(), kDigits[value & 15]);
      value >>= 4;
    } while (value != 0);
    return out;
  }

  static std::string zeroPad(std::string digits, int precision) {
    if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
    return digits;
  }

  // Text longer than the width is kept whole; a width of zero or -1 (none given) adds nothing.
  void pad(const std::string& text, int width, bool leftJustify) {
    const std::size_t length = Utf8Length(text);
    const std::size_t fill = width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
    if (!leftJustify) out_.append(fill, ' ');
    out_ += text;
    if (leftJustify) out_.append(fill, ' ');
  }

  std::string_view format_;
  std::span<const FormatArg> args_;
  std::size_t pos_ = 0;
  std::size_t argIndex_ = 0;
  std::string out_;
};

}  // namespace

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  return Formatter(format, args).Run();
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// High half first, always two digits, added after what `out` already holds: 10 gives "0A" or "0a".
void AppendHexBytes(std::string& out, std::uint8_t byte, HexLetters letters) {
  const char* digits = letters == HexLetters::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

void AppendHexBytes(std::string& out, std::string_view bytes, HexLetters letters) {
  for (char c : bytes) AppendHexBytes(out, static_cast<std::uint8_t>(c), letters);
}

}  // namespace qel
