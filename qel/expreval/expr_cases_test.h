// One table of expressions with their bindings and expected value or error, run through the
// direct evaluator and both compiled evaluators, which must agree on every case.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qel/core/format.h"
#include "qel/expreval/lexer.h"
#include "qel/resources/expreval.h"

namespace qel {

struct ExprCase {
  std::string expr;
  std::optional<Extended> value;  // empty: the expression fails with `error`
  std::string error;
  // Text after a complete expression fails directly; the compiled forms ignore it and give
  // the value of what precedes it.
  std::optional<Extended> compiledValue = std::nullopt;
};

inline ExprCase Value(std::string expr, Extended value) { return {std::move(expr), value, {}}; }
inline ExprCase Error(std::string expr, std::string error) { return {std::move(expr), std::nullopt, std::move(error)}; }
inline ExprCase Leftover(std::string expr, std::string shown, Extended compiled) {
  return {std::move(expr), std::nullopt, Format(RsExprEvalUnknownSymbol, {shown}), compiled};
}
inline std::string Unknown(const std::string& name) { return Format(RsExprEvalUnknownSymbol, {name}); }
inline std::string Range(const std::string& shown) { return Format(RsExprEvalIntRange, {shown}); }
inline std::string Shift(const std::string& shown) { return Format(RsExprEvalShiftCount, {shown}); }

// The bindings: constant k = 3, variables x = 1.5 (Double) and s = 0.1 (Single), functions
// sqr (unary), max (binary), pick (ternary: a <> 0 ? b : c), one (no argument), id32 (Single).
inline const std::vector<ExprCase> kExprCases = {
    Value("1 + 2 * 3", 7), Value("(1 + 2) * 3", 9), Value("2 * -3", -6), Value("- - 2", 2), Value("+3", 3),
    Value("not 0", 1), Value("not 5", 0), Value("not not 7", 1), Value("10 - 4 - 3", 3), Value("8 / 2 / 2", 2),
    Value("7 div 2", 3), Value("-7 div 2", -3), Value("-7 mod 2", -1), Value("2.5 div 1", 2), Value("3.5 div 1", 4),
    Value("1 shl 4", 16), Value("-1 shr 60", 15), Value("1 shl 63", -9223372036854775807.0L - 1),
    Value("1 shl 4294967297", 2), Value("256 shr -4294967292", 16),
    Value("6 band 3", 2), Value("6 bor 3", 7), Value("6 bxor 3", 5), Value("bnot 0", -1),
    Value("1 < 2 < 3", 1), Value("3 > 2 > 1", 0), Value("2 cmp 3", -1), Value("3 cmp 3", 0), Value("4 cmp 3", 1),
    Value("1 OR 0", 1), Value("1 Or 0", 1), Value("0 or 0", 0), Value("1 xor 1", 0), Value("2 xor 0", 1),
    Value("2 and 3", 1), Value("2 AND 0", 0), Value("1 = 1", 1), Value("1 <> 1", 0), Value("2 <= 2", 1),
    Value("2 >= 3", 0), Value("1 + 2 = 3", 1), Value("1e3 + 25e-1", 1002.5), Value("7.", 7),
    Value("(-9223372036854775807 - 1) div -1", 9223372036854775808.0L),
    Value("(-9223372036854775807 - 1) mod -1", 0),
    // bindings
    Value("K * x", 4.5), Value("s", static_cast<Extended>(0.1f)), Value("id32(0.1)", static_cast<Extended>(0.1f)),
    Value("sqr(x + 1)", 6.25), Value("max(sqr(2), 3)", 4), Value("pick(x < 1, 10, 20)", 20),
    Value("pick(1, 2, 3) + one", 3), Value("sqr(sqr(2))", 16), Value("max(1 < 2, 0)", 1),
    // errors
    Error("", RsExprEvalFactorExpected), Error("   ", RsExprEvalFactorExpected), Error("(1", RsExprEvalRParenExpected),
    Error("* 2", RsExprEvalFactorExpected), Error("1 + @", RsExprEvalFactorExpected), Error("y", Unknown("y")),
    Error("2 + y", Unknown("y")), Error("sqr + 1", RsExprEvalFirstArg), Error("sqr", RsExprEvalFirstArg),
    Error("max(1)", RsExprEvalNextArg), Error("sqr(1, 2)", RsExprEvalEndArgs), Error("sqr()", RsExprEvalFactorExpected),
    Error("1 div 0", RsExprEvalDivByZero), Error("1 mod 0.4", RsExprEvalDivByZero),
    Error("1e19 div 1", Range("1E19")), Error("1 band (0/0)", Range("NAN")), Error("1 shl 64", Shift("64")),
    Error("1 shr -1", Shift("-1")), Error("1 shl 4294967360", Shift("4294967360")), Error("bnot 1e30", Range("1E30")),
    Leftover("1)", "1", 1), Leftover("2 (3)", "2", 2), Leftover("1 2", "2", 1), Leftover("x y", "y", 1.5),
    Leftover("one()", "one", 1)};

}  // namespace qel
