#include "qel/expreval/symbols.h"

#include "qel/expreval/evalparser.h"
#include "qel/resources/expreval.h"

namespace qel {

namespace {
void Expect(const TExprLexer* lexer, TExprToken token, const char* message) {
  if (!lexer || lexer->GetCurrTok() != token) throw EQelExprEvalError(message);
}
}  // namespace

Extended TExprAbstractFuncSym::EvalFirstArg() {
  Expect(GetLexer(), TExprToken::etLParen, RsExprEvalFirstArg);
  return GetEvalParser()->EvalExprLevel0(true);
}

Extended TExprAbstractFuncSym::EvalNextArg() {
  Expect(GetLexer(), TExprToken::etComma, RsExprEvalNextArg);
  return GetEvalParser()->EvalExprLevel0(true);
}

void TExprAbstractFuncSym::EndArgs() {
  Expect(GetLexer(), TExprToken::etRParen, RsExprEvalEndArgs);
  GetLexer()->NextTok();
}

}  // namespace qel
