// Message texts of the expression evaluator, under their resource-string names. The
// wording is ours; each argument stands in its one "%s".
#pragma once

namespace qel {

// Holds the texts for errors in parsing, compiling and running an expression. Texts about missing
// syntax are fixed, while the others name the symbol, value, position or code concerned.
inline constexpr const char* RsExprEvalUnknownSymbol = "Unknown symbol \"%s\" in the expression";
inline constexpr const char* RsExprEvalFactorExpected = "A number, a name or an opening parenthesis was expected";
inline constexpr const char* RsExprEvalRParenExpected = "A closing parenthesis was expected";
inline constexpr const char* RsExprEvalFirstArg = "The arguments of a function must begin with \"(\"";
inline constexpr const char* RsExprEvalNextArg = "The arguments of a function must be separated by \",\"";
inline constexpr const char* RsExprEvalEndArgs = "The arguments of a function must end with \")\"";
inline constexpr const char* RsExprEvalDivByZero = "Integer division by zero in \"div\" or \"mod\"";
// The number is passed as text, because a value outside the 64-bit range could not be passed as
// such an integer.
inline constexpr const char* RsExprEvalIntRange = "%s is outside the range of 64-bit integers";
// A 64-bit value has bit positions 0 to 63, so a count of 64 is already outside.
inline constexpr const char* RsExprEvalShiftCount = "The shift count %s is outside 0 to 63";
// Takes two arguments, the text found and then its position.
inline constexpr const char* RsExprEvalUnexpectedText = "unexpected %s at position %d";
inline constexpr const char* RsExprEvalTooDeep = "The expression is nested more than %d levels deep";
inline constexpr const char* RsExprEvalBadOperation = "The virtual machine has no operation with the code %d";
inline constexpr const char* RsExprEvalExprNotFound = "The expression \"%s\" is not held by the compiler";
inline constexpr const char* RsExprEvalExprPtrNotFound = "The compiled expression was not made by this compiler";

}  // namespace qel
