// The evaluating parser: a recursive-descent parser that computes the value of an
// expression while it reads the tokens, asking its context for every name.
//
//   level 0   = level 1 { ("=" | "<>" | "<" | "<=" | ">" | ">=" | cmp) level 1 }
//   level 1   = level 2 { ("+" | "-" | or | xor | bor | bxor) level 2 }
//   level 2   = level 3 { ("*" | "/" | div | mod | and | shl | shr | band) level 3 }
//   level 3   = ("+" | "-" | not | bnot) level 3 | factor
//   factor    = number | name [arguments] | "(" level 0 ")"
#pragma once

#include "qel/expreval/contexts.h"
#include "qel/expreval/lexer.h"

namespace qel {

class TExprEvalParser {
 public:
  explicit TExprEvalParser(TExprLexer* lexer) : FLexer(lexer) {}
  virtual ~TExprEvalParser() = default;

  TExprLexer* GetLexer() const { return FLexer; }
  TExprContext* GetContext() const { return FContext; }
  void SetContext(TExprContext* context) { FContext = context; }

  // With `skip` set, a level first moves past the token that led to it.
  virtual Extended EvalExprLevel0(bool skip);
  virtual Extended EvalExprLevel1(bool skip);
  virtual Extended EvalExprLevel2(bool skip);
  virtual Extended EvalExprLevel3(bool skip);
  virtual Extended EvalFactor();
  virtual Extended EvalIdentFactor();
  // One whole expression, from the current token to the end of the text.
  virtual Extended Evaluate();

 private:
  Extended EvalBinaryLevel(int level, bool skip);
  Extended EvalOperand(int level, bool skip);

  TExprContext* FContext = nullptr;
  int FDepth = 0;  // of the levels being read now
  TExprLexer* FLexer;
};

}  // namespace qel
