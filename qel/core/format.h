// Format with the Delphi format-string rules, because templates, macro bodies and every
// message of the system are written for them:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d u x e f g n m p s (either case), "*" for a width or precision taken from
// the arguments, and "%%" for a percent sign. An index selects the argument; the next
// specifier without one takes the argument after it. Widths and string precisions count
// characters (code points). A malformed specifier or an argument of the wrong kind raises
// EConvertError "Format '...' invalid or incompatible with argument"; a missing argument
// "No argument for format '...'".
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// One argument of Format: the Delphi "array of const" element.
class FormatArg {
 public:
  enum class Kind { Integer, Int64, UInt64, Extended, String, Char, Pointer };

  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T value) {  // NOLINT: implicit, as the elements of an array of const
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      kind_ = Kind::Integer, int_ = value;
    } else if constexpr (!std::is_signed_v<T> && sizeof(T) < 4) {
      kind_ = Kind::Integer, int_ = value;
    } else if constexpr (std::is_signed_v<T> || sizeof(T) == 4) {
      kind_ = Kind::Int64, int_ = static_cast<std::int64_t>(value);
    } else {
      kind_ = Kind::UInt64, uint_ = value;
    }
  }
  FormatArg(bool) = delete;  // Delphi does not format Booleans; use BoolToStr
  FormatArg(char value) : kind_(Kind::Char), string_(1, value) {}
  FormatArg(float value) : kind_(Kind::Extended), float_(value) {}
  FormatArg(double value) : kind_(Kind::Extended), float_(value) {}
  FormatArg(long double value) : kind_(Kind::Extended), float_(value) {}
  FormatArg(const char* value) : kind_(Kind::String), string_(value ? value : "") {}
  FormatArg(std::string value) : kind_(Kind::String), string_(std::move(value)) {}
  FormatArg(std::string_view value) : kind_(Kind::String), string_(value) {}
  FormatArg(const void* value) : kind_(Kind::Pointer), uint_(reinterpret_cast<std::uintptr_t>(value)) {}
  FormatArg(std::nullptr_t) : kind_(Kind::Pointer), uint_(0) {}

  Kind GetKind() const { return kind_; }
  bool IsInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Int64 || kind_ == Kind::UInt64; }
  std::int64_t AsInt64() const { return kind_ == Kind::UInt64 ? static_cast<std::int64_t>(uint_) : int_; }
  std::uint64_t AsUInt64() const;  // the two's complement of its own width for negatives
  long double AsExtended() const { return float_; }
  const std::string& AsString() const { return string_; }
  std::uint64_t AsPointer() const { return uint_; }

 private:
  Kind kind_;
  std::int64_t int_ = 0;
  std::uint64_t uint_ = 0;
  long double float_ = 0;
  std::string string_;
};

std::string Format(std::string_view format, std::span<const FormatArg> args);
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
inline std::string Format(std::string_view format, const std::vector<FormatArg>& args) {
  return Format(format, std::span<const FormatArg>(args));
}

// Appends each byte as two hexadecimal digits: "0A1B" as Format's %.2x writes a byte, or
// "0a1b" as regedit writes binary data.
enum class HexLetters { Upper, Lower };
void AppendHexBytes(std::string& out, std::string_view bytes, HexLetters letters = HexLetters::Upper);
void AppendHexBytes(std::string& out, std::uint8_t byte, HexLetters letters = HexLetters::Upper);

// The Delphi float-to-text layouts behind the float specifiers, also used by the conversions.
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// `precision` is the number of significant digits (ffGeneral, ffExponent) and `digits` the
// decimals (ffFixed, ffNumber, ffCurrency) or the minimum exponent digits (ffExponent).
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits, char decimalSeparator = '.');

}  // namespace qel
