// The operators of the expression language, shared by the evaluating parser, the compiling
// parser and the virtual machine so that all three read and compute them alike. Truth values
// are 1 and 0; integer operators round their operands to the nearest signed 64-bit integer
// (halfway to even) and convert the result back.
#pragma once

#include <cstdint>

#include "qel/expreval/lexer.h"

namespace qel {

enum class TExprOperator : std::uint8_t {
  None,
  // level 0
  CompareEqual, CompareNotEqual, CompareLess, CompareLessEqual, CompareGreater, CompareGreaterEqual, Compare,
  // level 1
  Add, Subtract, LogicalOr, LogicalXor, BitwiseOr, BitwiseXor,
  // level 2
  Multiply, Divide, IntegerDivide, Modulo, LogicalAnd, ShiftLeft, ShiftRight, BitwiseAnd,
  // unary
  Plus, Negate, LogicalNot, BitwiseNot,
};

// The binary operator of grammar level 0, 1 or 2 at the lexer's current token, or None.
// Word operators are identifiers equal to the word in any letter case.
TExprOperator BinaryOperatorAt(const TExprLexer& lexer, int level);
// The unary operator at the current token, or None.
TExprOperator UnaryOperatorAt(const TExprLexer& lexer);

// Counts the nesting of parentheses, arguments and unary operators while a parser descends,
// so that a hostile text raises an error instead of exhausting the stack.
class TExprDepthGuard {
 public:
  static constexpr int kMaxDepth = 512;  // about 256 parentheses
  explicit TExprDepthGuard(int& depth);
  ~TExprDepthGuard() { --FDepth; }
  TExprDepthGuard(const TExprDepthGuard&) = delete;
  TExprDepthGuard& operator=(const TExprDepthGuard&) = delete;

 private:
  int& FDepth;
};

Extended ApplyBinary(TExprOperator op, Extended left, Extended right);
Extended ApplyUnary(TExprOperator op, Extended value);

namespace exprops {
inline Extended Truth(bool value) { return value ? 1 : 0; }
inline Extended Add(Extended l, Extended r) { return l + r; }
inline Extended Subtract(Extended l, Extended r) { return l - r; }
inline Extended Multiply(Extended l, Extended r) { return l * r; }
inline Extended Divide(Extended l, Extended r) { return l / r; }
inline Extended Equal(Extended l, Extended r) { return Truth(l == r); }
inline Extended NotEqual(Extended l, Extended r) { return Truth(l != r); }
inline Extended Less(Extended l, Extended r) { return Truth(l < r); }
inline Extended LessEqual(Extended l, Extended r) { return Truth(l <= r); }
inline Extended Greater(Extended l, Extended r) { return Truth(l > r); }
inline Extended GreaterEqual(Extended l, Extended r) { return Truth(l >= r); }
inline Extended Compare(Extended l, Extended r) { return l < r ? -1 : l > r ? 1 : 0; }
inline Extended LogicalAnd(Extended l, Extended r) { return Truth(l != 0 && r != 0); }
inline Extended LogicalOr(Extended l, Extended r) { return Truth(l != 0 || r != 0); }
inline Extended LogicalXor(Extended l, Extended r) { return Truth((l != 0) != (r != 0)); }
inline Extended Negate(Extended v) { return -v; }
inline Extended LogicalNot(Extended v) { return Truth(v == 0); }
// The integer operators raise EQelExprEvalError for an operand that does not round into the
// signed 64-bit range, a division by zero and a shift count outside 0 to 63. A shift takes
// the low 32 bits of the rounded count before that test. The one quotient beyond 64 bits,
// the least integer div -1, is 2^63 exactly.
Extended IntegerDivide(Extended l, Extended r);
Extended Modulo(Extended l, Extended r);
Extended ShiftLeft(Extended l, Extended r);
Extended ShiftRight(Extended l, Extended r);
Extended BitwiseAnd(Extended l, Extended r);
Extended BitwiseOr(Extended l, Extended r);
Extended BitwiseXor(Extended l, Extended r);
Extended BitwiseNot(Extended v);
}  // namespace exprops

}  // namespace qel
