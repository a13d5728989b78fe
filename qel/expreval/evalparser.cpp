#include "qel/expreval/evalparser.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"
#include "qel/resources/expreval.h"

namespace qel {

using T = TExprToken;

namespace exprint {

std::int64_t Round(Extended value) { return std::llrint(value); }

namespace {
Extended FromBits(std::uint64_t bits) { return static_cast<Extended>(static_cast<std::int64_t>(bits)); }
std::uint64_t Bits(Extended value) { return static_cast<std::uint64_t>(Round(value)); }
// The hardware takes a 64-bit shift count modulo 64; so do we, to stay defined.
unsigned ShiftCount(Extended value) { return static_cast<std::uint32_t>(Bits(value)) & 63u; }

std::int64_t Divisor(Extended right) {
  const std::int64_t divisor = Round(right);
  if (divisor == 0) throw EDivByZero(SDivByZero);
  return divisor;
}
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
}  // namespace

// The one overflowing quotient, min div -1, wraps as the 64-bit pattern does.
Extended Div(Extended left, Extended right) {
  const std::int64_t dividend = Round(left), divisor = Divisor(right);
  return dividend == kMin && divisor == -1 ? static_cast<Extended>(kMin) : static_cast<Extended>(dividend / divisor);
}

Extended Mod(Extended left, Extended right) {
  const std::int64_t dividend = Round(left), divisor = Divisor(right);
  return divisor == -1 ? 0 : static_cast<Extended>(dividend % divisor);
}

Extended Shl(Extended left, Extended right) { return FromBits(Bits(left) << ShiftCount(right)); }
Extended Shr(Extended left, Extended right) { return FromBits(Bits(left) >> ShiftCount(right)); }
Extended BitAnd(Extended left, Extended right) { return FromBits(Bits(left) & Bits(right)); }
Extended BitOr(Extended left, Extended right) { return FromBits(Bits(left) | Bits(right)); }
Extended BitXor(Extended left, Extended right) { return FromBits(Bits(left) ^ Bits(right)); }
Extended BitNot(Extended value) { return FromBits(~Bits(value)); }
Extended Compare(Extended left, Extended right) { return left < right ? -1 : left > right ? 1 : 0; }

}  // namespace exprint

namespace {
Extended Truth(bool value) { return value ? 1 : 0; }
}  // namespace

bool TExprEvalParser::AtWord(std::string_view word) const {
  return FLexer->GetCurrTok() == T::etIdentifier && SameText(FLexer->GetTokenAsString(), word);
}

Extended TExprEvalParser::EvalExprLevel0(bool skip) {
  Extended left = EvalExprLevel1(skip);
  for (;;) {
    switch (FLexer->GetCurrTok()) {
      case T::etEqualTo: left = Truth(left == EvalExprLevel1(true)); break;
      case T::etNotEqual: left = Truth(left != EvalExprLevel1(true)); break;
      case T::etLessThan: left = Truth(left < EvalExprLevel1(true)); break;
      case T::etLessEqual: left = Truth(left <= EvalExprLevel1(true)); break;
      case T::etGreaterThan: left = Truth(left > EvalExprLevel1(true)); break;
      case T::etGreaterEqual: left = Truth(left >= EvalExprLevel1(true)); break;
      default:
        if (!AtWord("cmp")) return left;
        left = exprint::Compare(left, EvalExprLevel1(true));
    }
  }
}

Extended TExprEvalParser::EvalExprLevel1(bool skip) {
  Extended left = EvalExprLevel2(skip);
  for (;;) {
    switch (FLexer->GetCurrTok()) {
      case T::etPlus: left = left + EvalExprLevel2(true); break;
      case T::etMinus: left = left - EvalExprLevel2(true); break;
      default:
        if (AtWord("or")) {
          const Extended right = EvalExprLevel2(true);
          left = Truth(left != 0 || right != 0);
        } else if (AtWord("xor")) {
          const Extended right = EvalExprLevel2(true);
          left = Truth((left != 0) != (right != 0));
        } else if (AtWord("bor")) {
          left = exprint::BitOr(left, EvalExprLevel2(true));
        } else if (AtWord("bxor")) {
          left = exprint::BitXor(left, EvalExprLevel2(true));
        } else {
          return left;
        }
    }
  }
}

Extended TExprEvalParser::EvalExprLevel2(bool skip) {
  Extended left = EvalExprLevel3(skip);
  for (;;) {
    switch (FLexer->GetCurrTok()) {
      case T::etAsterisk: left = left * EvalExprLevel3(true); break;
      case T::etForwardSlash: left = left / EvalExprLevel3(true); break;
      default:
        if (AtWord("div")) {
          left = exprint::Div(left, EvalExprLevel3(true));
        } else if (AtWord("mod")) {
          left = exprint::Mod(left, EvalExprLevel3(true));
        } else if (AtWord("and")) {
          const Extended right = EvalExprLevel3(true);  // no short circuit
          left = Truth(left != 0 && right != 0);
        } else if (AtWord("shl")) {
          left = exprint::Shl(left, EvalExprLevel3(true));
        } else if (AtWord("shr")) {
          left = exprint::Shr(left, EvalExprLevel3(true));
        } else if (AtWord("band")) {
          left = exprint::BitAnd(left, EvalExprLevel3(true));
        } else {
          return left;
        }
    }
  }
}

Extended TExprEvalParser::EvalExprLevel3(bool skip) {
  if (skip) FLexer->NextTok();
  switch (FLexer->GetCurrTok()) {
    case T::etPlus: return EvalExprLevel3(true);
    case T::etMinus: return -EvalExprLevel3(true);
    default:
      if (AtWord("not")) return Truth(EvalExprLevel3(true) == 0);
      if (AtWord("bnot")) return exprint::BitNot(EvalExprLevel3(true));
      return EvalFactor();
  }
}

Extended TExprEvalParser::EvalFactor() {
  switch (FLexer->GetCurrTok()) {
    case T::etNumber: {
      const Extended value = FLexer->GetTokenAsNumber();
      FLexer->NextTok();
      return value;
    }
    case T::etIdentifier: return EvalIdentFactor();
    case T::etLParen: {
      const Extended value = EvalExprLevel0(true);
      if (FLexer->GetCurrTok() != T::etRParen) throw EQelExprEvalError(RsExprEvalRParenExpected);
      FLexer->NextTok();
      return value;
    }
    default: throw EQelExprEvalError(RsExprEvalFactorExpected);
  }
}

namespace {
// Binds a symbol to a parser for one call and restores what it was bound to before, so a
// symbol can be shared by parsers and used recursively.
class TSymbolBinding {
 public:
  TSymbolBinding(TExprSym& symbol, TExprLexer* lexer, TExprEvalParser* parser)
      : FSymbol(symbol), FSavedLexer(symbol.GetLexer()), FSavedParser(symbol.GetEvalParser()) {
    symbol.SetLexer(lexer);
    symbol.SetEvalParser(parser);
  }
  ~TSymbolBinding() {
    FSymbol.SetLexer(FSavedLexer);
    FSymbol.SetEvalParser(FSavedParser);
  }
  TSymbolBinding(const TSymbolBinding&) = delete;
  TSymbolBinding& operator=(const TSymbolBinding&) = delete;

 private:
  TExprSym& FSymbol;
  TExprLexer* FSavedLexer;
  TExprEvalParser* FSavedParser;
};
}  // namespace

Extended TExprEvalParser::EvalIdentFactor() {
  const std::string& name = FLexer->GetTokenAsString();
  TExprSym* symbol = FContext ? FContext->Find(name) : nullptr;
  if (!symbol) throw EQelExprEvalError(Format(RsExprEvalUnknownSymbol, {name}));
  FLexer->NextTok();
  TSymbolBinding binding(*symbol, FLexer, this);
  return symbol->Evaluate();
}

Extended TExprEvalParser::Evaluate() {
  const Extended value = EvalExprLevel0(false);
  if (FLexer->GetCurrTok() != T::etEof)
    throw EQelExprEvalError(Format(RsExprEvalUnknownSymbol, {FLexer->GetTokenAsString()}));
  return value;
}

}  // namespace qel
