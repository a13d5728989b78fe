// The run-time library's conversions between numbers, Booleans and text. Failures raise
// EConvertError with the run-time library's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// Decimal or hexadecimal ("$1F", "0x1F") integers with an optional sign; blanks around the
// number are allowed, anything else (or a value out of range) raises EConvertError.
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
std::int32_t StrToIntDef(std::string_view text, std::int32_t defaultValue);
std::optional<std::int64_t> TryStrToInt64(std::string_view text);

std::string IntToStr(std::int64_t value);
std::string IntToHex(std::uint64_t value, int digits);

// A decimal number with the given decimal separator and an optional exponent; blanks around
// it are allowed. Thousands separators, "INF" and "NAN" are not numbers.
long double StrToFloat(std::string_view text, char decimalSeparator = '.');
std::optional<long double> TryStrToFloat(std::string_view text, char decimalSeparator = '.');
// The shortest general form with 15 significant digits, as FloatToStr writes it.
std::string FloatToStr(long double value, char decimalSeparator = '.');

// "True" / "False" in word form, "-1" / "0" otherwise.
std::string BoolToStr(bool value, bool useBoolStrs = false);

}  // namespace qel
