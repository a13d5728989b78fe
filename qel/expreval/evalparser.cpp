/*
 * Computes the result during parsing, with no tree in between: each level returns a value and
 * leaves the lexer on the first token it did not use. Because operands are evaluated as they are
 * read, both sides of a logical operator run, whatever the left one gave. Names go to the context,
 * and the symbol found reads its own arguments through this parser.
 */
#include "qel/expreval/evalparser.h"

#include "qel/core/format.h"
#include "qel/expreval/operators.h"
#include "qel/resources/expreval.h"

namespace qel {

using T = TExprToken;

Extended TExprEvalParser::EvalExprLevel0(bool skip) {
  TExprDepthGuard guard(FDepth);
  return EvalBinaryLevel(0, skip);
}
Extended TExprEvalParser::EvalExprLevel1(bool skip) { return EvalBinaryLevel(1, skip); }
Extended TExprEvalParser::EvalExprLevel2(bool skip) { return EvalBinaryLevel(2, skip); }

// The operands of a level come from the level below, through the virtual operations so
// that a derived parser's levels take part.
Extended TExprEvalParser::EvalOperand(int level, bool skip) {
  return level == 0 ? EvalExprLevel1(skip) : level == 1 ? EvalExprLevel2(skip) : EvalExprLevel3(skip);
}

// Left-associative: both operands are evaluated, left first, before they are combined.
Extended TExprEvalParser::EvalBinaryLevel(int level, bool skip) {
  // For 7 - 2 - 1, left starts as 7, becomes 5 and then 4; the loop ends at a token that is no
  // operator of this level.
  Extended left = EvalOperand(level, skip);
  for (TExprOperator op; (op = BinaryOperatorAt(*FLexer, level)) != TExprOperator::None;) {
    const Extended right = EvalOperand(level, true);
    left = ApplyBinary(op, left, right);
  }
  return left;
}

Extended TExprEvalParser::EvalExprLevel3(bool skip) {
  TExprDepthGuard guard(FDepth);
  // The only place where skip moves the lexer; the levels above just hand the flag down.
  if (skip) FLexer->NextTok();
  const TExprOperator op = UnaryOperatorAt(*FLexer);
  if (op == TExprOperator::None) return EvalFactor();
  // Recursing into the same level lets signs stack, as in - - 3, and binds them tighter than any
  // binary operator: -2 * 3 is (-2) * 3.
  return ApplyUnary(op, EvalExprLevel3(true));
}

Extended TExprEvalParser::EvalFactor() {
  switch (FLexer->GetCurrTok()) {
    case T::etNumber: {
      // Read before NextTok, which replaces the current token.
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

Extended TExprEvalParser::EvalIdentFactor() {
  const std::string& name = FLexer->GetTokenAsString();
  TExprSym* symbol = FContext ? FContext->Find(name) : nullptr;
  if (!symbol) throw EQelExprEvalError(Format(RsExprEvalUnknownSymbol, {name}));
  FLexer->NextTok();
  TExprSymBinding binding(*symbol, FLexer);
  symbol->SetEvalParser(this);
  return symbol->Evaluate();
}

Extended TExprEvalParser::Evaluate() {
  const Extended value = EvalExprLevel0(false);
  // A complete expression may still be followed by text, as in "1 y"; this check turns that into
  // an error instead of ignoring the rest.
  if (FLexer->GetCurrTok() != T::etEof)
    throw EQelExprEvalError(Format(RsExprEvalUnknownSymbol, {FLexer->GetTokenAsString()}));
  return value;
}

}  // namespace qel
