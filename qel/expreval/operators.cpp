/*
 * Recognises the operator at the lexer's current token and computes operator results on Extended
 * values. BinaryOperatorAt and UnaryOperatorAt only look at the token and leave advancing to the
 * caller; the operator they return can be handed to ApplyBinary or ApplyUnary, which pass the
 * operands on to the functions in exprops. The integer operations defined here share one path:
 * round the operands to signed 64 bits, work on those, and convert back. An operand they cannot
 * use raises EQelExprEvalError.
 */
#include "qel/expreval/operators.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "qel/core/errors.h"
#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"
#include "qel/resources/expreval.h"

namespace qel {

using T = TExprToken;
using Op = TExprOperator;

namespace {

struct TWordOperator {
  std::string_view word;
  Op op;
};

// Per level, in the order the words are tested.
constexpr TWordOperator kWords0[] = {{"cmp", Op::Compare}};
// These words share level 1 with "+" and "-".
constexpr TWordOperator kWords1[] = {
    {"or", Op::LogicalOr}, {"xor", Op::LogicalXor}, {"bor", Op::BitwiseOr}, {"bxor", Op::BitwiseXor}};
// Shifts and both kinds of "and" bind like "*", unlike in C: 2 + 1 shl 3 is 2 + 8 = 10.
constexpr TWordOperator kWords2[] = {{"div", Op::IntegerDivide}, {"mod", Op::Modulo},     {"and", Op::LogicalAnd},
                                     {"shl", Op::ShiftLeft},     {"shr", Op::ShiftRight}, {"band", Op::BitwiseAnd}};
constexpr TWordOperator kUnaryWords[] = {{"not", Op::LogicalNot}, {"bnot", Op::BitwiseNot}};

// The kind must be tested first, because the lexer keeps the last token string while punctuation
// passes. At the "(" of "not (1)" the string is still "not" and would be taken for a second
// operator.
template <std::size_t N>
Op wordAt(const TExprLexer& lexer, const TWordOperator (&words)[N]) {
  if (lexer.GetCurrTok() != T::etIdentifier) return Op::None;
  for (const auto& w : words)
    if (SameText(lexer.GetTokenAsString(), w.word)) return w.op;
  return Op::None;
}

// Level 0 holds the comparisons, 1 the additive and 2 the multiplicative operators; a symbol of
// another level gives None.
Op symbolAt(TExprToken token, int level) {
  switch (level) {
    case 0:
      switch (token) {
        case T::etEqualTo: return Op::CompareEqual;
        case T::etNotEqual: return Op::CompareNotEqual;
        case T::etLessThan: return Op::CompareLess;
        case T::etLessEqual: return Op::CompareLessEqual;
        case T::etGreaterThan: return Op::CompareGreater;
        case T::etGreaterEqual: return Op::CompareGreaterEqual;
        default: return Op::None;
      }
    case 1: return token == T::etPlus ? Op::Add : token == T::etMinus ? Op::Subtract : Op::None;
    default: return token == T::etAsterisk ? Op::Multiply : token == T::etForwardSlash ? Op::Divide : Op::None;
  }
}

// The first value above the signed 64-bit range, hence an exclusive upper bound, while -2^63
// itself still fits.
constexpr Extended kTwoTo63 = 9223372036854775808.0L;

std::string shown(Extended value) { return FloatToStr(value); }

// The nearest integer, halfway to even; a value that does not fit 64 bits is an error, not
// the undefined conversion.
std::int64_t roundToInt64(Extended value) {
  // Rounds in the current floating-point mode, by default halves to even: 2.5 becomes 2 and 3.5
  // becomes 4.
  const Extended rounded = std::nearbyint(value);
  // The condition is written as a negation so that NaN, for which both comparisons are false, is
  // refused too. The message shows the value before rounding.
  if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63)) throw EQelExprEvalError(Format(RsExprEvalIntRange, {shown(value)}));
  return static_cast<std::int64_t>(rounded);
}
// Negative values become their two's complement pattern, so -1 has all 64 bits set.
std::uint64_t bitsOf(Extended value) { return static_cast<std::uint64_t>(roundToInt64(value)); }
// Bit 63 is the sign again here: the pattern of 1 shl 63 reads as -2^63.
Extended fromBits(std::uint64_t bits) { return static_cast<Extended>(static_cast<std::int64_t>(bits)); }

// The low 32 bits of the rounded count, as a signed number, must lie in 0 to 63: so
// 4294967297 shifts by 1, and -1 is refused.
unsigned shiftCount(Extended value) {
  // A count of -4294967292 has 4 in its low 32 bits, so 256 shr -4294967292 is 16; 4294967360
  // leaves 64 and is refused.
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(bitsOf(value)));
  if (count < 0 || count > 63) throw EQelExprEvalError(Format(RsExprEvalShiftCount, {shown(value)}));
  return static_cast<unsigned>(count);
}

std::int64_t divisorOf(Extended right) {
  const std::int64_t divisor = roundToInt64(right);
  // Tested after rounding, so a divisor of 0.4 counts as zero.
  if (divisor == 0) throw EQelExprEvalError(RsExprEvalDivByZero);
  return divisor;
}

// Dividing this by -1 overflows 64 bits, which is undefined in C++, so both division functions
// keep that case away from the machine operation.
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();

}  // namespace

TExprDepthGuard::TExprDepthGuard(int& depth) : FDepth(depth) {
  if (++FDepth > kMaxDepth) {
    // No destructor runs for an object whose constructor throws, so the increment is taken back
    // here.
    --FDepth;
    throw EQelExprEvalError(Format(RsExprEvalTooDeep, {kMaxDepth}));
  }
}

// Returns None when the token is no operator of this level, so the caller can try another level or
// stop. Any level other than 0 and 1 is treated as 2.
TExprOperator BinaryOperatorAt(const TExprLexer& lexer, int level) {
  const Op op = symbolAt(lexer.GetCurrTok(), level);
  if (op != Op::None) return op;
  return level == 0 ? wordAt(lexer, kWords0) : level == 1 ? wordAt(lexer, kWords1) : wordAt(lexer, kWords2);
}

TExprOperator UnaryOperatorAt(const TExprLexer& lexer) {
  switch (lexer.GetCurrTok()) {
    case T::etPlus: return Op::Plus;
    case T::etMinus: return Op::Negate;
    default: return wordAt(lexer, kUnaryWords);
  }
}

// Both operands arrive already computed, so the logical operators cannot skip the right one here.
// None and the unary operators end in EInvalidCast.
Extended ApplyBinary(TExprOperator op, Extended l, Extended r) {
  using namespace exprops;
  switch (op) {
    case Op::CompareEqual: return Equal(l, r);
    case Op::CompareNotEqual: return NotEqual(l, r);
    case Op::CompareLess: return Less(l, r);
    case Op::CompareLessEqual: return LessEqual(l, r);
    case Op::CompareGreater: return Greater(l, r);
    case Op::CompareGreaterEqual: return GreaterEqual(l, r);
    case Op::Compare: return Compare(l, r);
    case Op::Add: return Add(l, r);
    case Op::Subtract: return Subtract(l, r);
    case Op::LogicalOr: return LogicalOr(l, r);
    case Op::LogicalXor: return LogicalXor(l, r);
    case Op::BitwiseOr: return BitwiseOr(l, r);
    case Op::BitwiseXor: return BitwiseXor(l, r);
    case Op::Multiply: return Multiply(l, r);
    case Op::Divide: return Divide(l, r);
    case Op::IntegerDivide: return IntegerDivide(l, r);
    case Op::Modulo: return Modulo(l, r);
    case Op::LogicalAnd: return LogicalAnd(l, r);
    case Op::ShiftLeft: return ShiftLeft(l, r);
    case Op::ShiftRight: return ShiftRight(l, r);
    case Op::BitwiseAnd: return BitwiseAnd(l, r);
    default: throw EInvalidCast(SInvalidCast);
  }
}

Extended ApplyUnary(TExprOperator op, Extended v) {
  switch (op) {
    case Op::Plus: return v;
    case Op::Negate: return exprops::Negate(v);
    case Op::LogicalNot: return exprops::LogicalNot(v);
    case Op::BitwiseNot: return exprops::BitwiseNot(v);
    default: throw EInvalidCast(SInvalidCast);
  }
}

namespace exprops {

// Both operands are rounded before dividing, and the quotient is cut toward zero: -7 div 2 is -3.
// The dividend is checked first, so 1e19 div 0 reports the range and not the zero.
Extended IntegerDivide(Extended l, Extended r) {
  const std::int64_t dividend = roundToInt64(l), divisor = divisorOf(r);
  // The one quotient beyond 64 bits, 2^63, is exact as an Extended.
  return dividend == kLeast && divisor == -1 ? kTwoTo63 : static_cast<Extended>(dividend / divisor);
}

// The remainder takes the sign of the dividend: -7 mod 2 is -1.
Extended Modulo(Extended l, Extended r) {
  const std::int64_t dividend = roundToInt64(l), divisor = divisorOf(r);
  // Any remainder by -1 is 0; answering directly avoids kLeast % -1, which is undefined as well.
  return divisor == -1 ? 0 : static_cast<Extended>(dividend % divisor);
}

// Bits moved past bit 63 are lost.
Extended ShiftLeft(Extended l, Extended r) { return fromBits(bitsOf(l) << shiftCount(r)); }
// Zeros enter from the left even for negative values: -1 shr 60 leaves four set bits, 15.
Extended ShiftRight(Extended l, Extended r) { return fromBits(bitsOf(l) >> shiftCount(r)); }
Extended BitwiseAnd(Extended l, Extended r) { return fromBits(bitsOf(l) & bitsOf(r)); }
Extended BitwiseOr(Extended l, Extended r) { return fromBits(bitsOf(l) | bitsOf(r)); }
Extended BitwiseXor(Extended l, Extended r) { return fromBits(bitsOf(l) ^ bitsOf(r)); }
// For a rounded v the result is -v - 1, so bnot 0 is -1.
Extended BitwiseNot(Extended v) { return fromBits(~bitsOf(v)); }

}  // namespace exprops
}  // namespace qel
