#include "qel/expreval/symbols.h"

#include "qel/expreval/detail/compileparser.h"
#include "qel/expreval/evalparser.h"
#include "qel/resources/expreval.h"

namespace qel {

namespace {
// A symbol with no lexer bound raises the same error as a wrong token.
void expect(const TExprLexer* lexer, TExprToken token, const char* message) {
  if (!lexer || lexer->GetCurrTok() != token) throw EQelExprEvalError(message);
}
}  // namespace

Extended TExprAbstractFuncSym::EvalFirstArg() {
  expect(GetLexer(), TExprToken::etLParen, RsExprEvalFirstArg);
  return GetEvalParser()->EvalExprLevel0(true);
}

// With a two-argument f, f(1) raises here, since the token is ")".
Extended TExprAbstractFuncSym::EvalNextArg() {
  expect(GetLexer(), TExprToken::etComma, RsExprEvalNextArg);
  return GetEvalParser()->EvalExprLevel0(true);
}

void TExprAbstractFuncSym::EndArgs() {
  expect(GetLexer(), TExprToken::etRParen, RsExprEvalEndArgs);
  // Steps past ")", so the caller's parser resumes after the call.
  GetLexer()->NextTok();
}

TExprNode* TExprAbstractFuncSym::CompileFirstArg() {
  expect(GetLexer(), TExprToken::etLParen, RsExprEvalFirstArg);
  return GetCompileParser()->CompileExprLevel0(true);
}

TExprNode* TExprAbstractFuncSym::CompileNextArg() {
  expect(GetLexer(), TExprToken::etComma, RsExprEvalNextArg);
  return GetCompileParser()->CompileExprLevel0(true);
}

}  // namespace qel
