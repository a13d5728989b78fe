#include "qel/expreval/detail/compileparser.h"

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/expreval/operators.h"
#include "qel/resources/core.h"
#include "qel/resources/expreval.h"

namespace qel {

using T = TExprToken;
using Op = TExprOperator;

namespace {

TExprNode* binaryNode(TExprNodeFactory& factory, Op op, TExprNode* left, TExprNode* right) {
  switch (op) {
#define QEL_EXPR_CASE(Name) \
  case Op::Name: return factory.Name(left, right);
    QEL_EXPR_BINARY_OPS(QEL_EXPR_CASE)
#undef QEL_EXPR_CASE
    default: throw EInvalidCast(SInvalidCast);
  }
}

TExprNode* unaryNode(TExprNodeFactory& factory, Op op, TExprNode* value) {
  switch (op) {
    case Op::Plus: return value;
#define QEL_EXPR_CASE(Name) \
  case Op::Name: return factory.Name(value);
    QEL_EXPR_UNARY_OPS(QEL_EXPR_CASE)
#undef QEL_EXPR_CASE
    default: throw EInvalidCast(SInvalidCast);
  }
}

}  // namespace

TExprNode* TExprCompileParser::CompileExprLevel0(bool skip) {
  TExprDepthGuard guard(FDepth);
  return CompileBinaryLevel(0, skip);
}
TExprNode* TExprCompileParser::CompileExprLevel1(bool skip) { return CompileBinaryLevel(1, skip); }
TExprNode* TExprCompileParser::CompileExprLevel2(bool skip) { return CompileBinaryLevel(2, skip); }

TExprNode* TExprCompileParser::CompileOperand(int level, bool skip) {
  return level == 0 ? CompileExprLevel1(skip) : level == 1 ? CompileExprLevel2(skip) : CompileExprLevel3(skip);
}

TExprNode* TExprCompileParser::CompileBinaryLevel(int level, bool skip) {
  TExprNode* left = CompileOperand(level, skip);
  for (Op op; (op = BinaryOperatorAt(*FLexer, level)) != Op::None;) {
    TExprNode* right = CompileOperand(level, true);
    left = binaryNode(*FNodeFactory, op, left, right);
  }
  return left;
}

TExprNode* TExprCompileParser::CompileExprLevel3(bool skip) {
  TExprDepthGuard guard(FDepth);
  if (skip) FLexer->NextTok();
  const Op op = UnaryOperatorAt(*FLexer);
  if (op == Op::None) return CompileFactor();
  return unaryNode(*FNodeFactory, op, CompileExprLevel3(true));
}

TExprNode* TExprCompileParser::CompileFactor() {
  switch (FLexer->GetCurrTok()) {
    case T::etNumber: {
      TExprNode* node = FNodeFactory->LoadConst(FLexer->GetTokenAsNumber());
      FLexer->NextTok();
      return node;
    }
    case T::etIdentifier: return CompileIdentFactor();
    case T::etLParen: {
      TExprNode* node = CompileExprLevel0(true);
      if (FLexer->GetCurrTok() != T::etRParen) throw EQelExprEvalError(RsExprEvalRParenExpected);
      FLexer->NextTok();
      return node;
    }
    default: throw EQelExprEvalError(RsExprEvalFactorExpected);
  }
}

TExprNode* TExprCompileParser::CompileIdentFactor() {
  const std::string& name = FLexer->GetTokenAsString();
  TExprSym* symbol = FContext ? FContext->Find(name) : nullptr;
  if (!symbol) throw EQelExprEvalError(Format(RsExprEvalUnknownSymbol, {name}));
  FLexer->NextTok();
  TExprSymBinding binding(*symbol, FLexer);
  symbol->SetCompileParser(this);
  symbol->SetNodeFactory(FNodeFactory);
  return symbol->Compile();
}

TExprNode* TExprCompileParser::Compile() { return CompileExprLevel0(false); }

}  // namespace qel
