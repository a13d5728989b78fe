/*
 * Wires symbols, lookup and parsing together for callers. The Add overloads wrap a constant,
 * variable or function in the symbol class for its width and argument count and store it in the
 * own context, replacing an own symbol of that name. TEvaluator points its parser at the combined
 * context once, so later changes to the symbols are seen by the next evaluation.
 */
#include "qel/expreval/evaluator.h"

namespace qel {

// Neither set owns its contexts, since the unique_ptr members free the two built here and the
// caller frees the rest.
TEasyEvaluator::TEasyEvaluator()
    : FOwnContext(std::make_unique<TExprHashContext>(false, 127)),
      FExtContextSet(std::make_unique<TExprSetContext>(false)),
      FInternalContextSet(std::make_unique<TExprSetContext>(false)) {
  // Searched last first: own symbols hide external ones of the same name.
  FInternalContextSet->Add(FExtContextSet.get());
  FInternalContextSet->Add(FOwnContext.get());
}

TEasyEvaluator::~TEasyEvaluator() {
  // The internal set borrows pointers to the other two contexts, so it goes first.
  FInternalContextSet.reset();
  FOwnContext.reset();
  FExtContextSet.reset();
}

// The overload fixes the stored precision: 0.1f stays the Single value and is not the same number
// as 0.1 added as a double.
void TEasyEvaluator::AddConst(const std::string& name, float value) { AddSymbol<TExprConst32Sym>(name, value); }
void TEasyEvaluator::AddConst(const std::string& name, double value) { AddSymbol<TExprConst64Sym>(name, value); }
void TEasyEvaluator::AddConst(const std::string& name, Extended value) { AddSymbol<TExprConst80Sym>(name, value); }

// The symbol gets the variable's address, not its value, so later assignments show in the next
// evaluation.
void TEasyEvaluator::AddVar(const std::string& name, float& variable) { AddSymbol<TExprVar32Sym>(name, &variable); }
void TEasyEvaluator::AddVar(const std::string& name, double& variable) { AddSymbol<TExprVar64Sym>(name, &variable); }
void TEasyEvaluator::AddVar(const std::string& name, Extended& variable) {
  AddSymbol<TExprVar80Sym>(name, &variable);
}

void TEasyEvaluator::AddFunc(const std::string& name, TFloat32Func f) { AddSymbol<TExprFloat32FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TFloat64Func f) { AddSymbol<TExprFloat64FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TFloat80Func f) { AddSymbol<TExprFloat80FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TUnary32Func f) { AddSymbol<TExprUnary32FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TUnary64Func f) { AddSymbol<TExprUnary64FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TUnary80Func f) { AddSymbol<TExprUnary80FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TBinary32Func f) { AddSymbol<TExprBinary32FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TBinary64Func f) { AddSymbol<TExprBinary64FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TBinary80Func f) { AddSymbol<TExprBinary80FuncSym>(name, f); }
void TEasyEvaluator::AddFunc(const std::string& name, TTernary32Func f) {
  AddSymbol<TExprTernary32FuncSym>(name, f);
}
void TEasyEvaluator::AddFunc(const std::string& name, TTernary64Func f) {
  AddSymbol<TExprTernary64FuncSym>(name, f);
}
void TEasyEvaluator::AddFunc(const std::string& name, TTernary80Func f) {
  AddSymbol<TExprTernary80FuncSym>(name, f);
}

// Works on own symbols only, so an external symbol of the same name becomes visible again.
void TEasyEvaluator::Remove(const std::string& name) { FOwnContext->Remove(name); }
void TEasyEvaluator::Clear() { FOwnContext->Clear(); }

// The parser keeps a plain pointer to the lexer, so FLexer must stay declared before FParser in
// the class.
TEvaluator::TEvaluator()
    : FLexer(std::make_unique<TExprSimpleLexer>()), FParser(std::make_unique<TExprEvalParser>(FLexer.get())) {
  FParser->SetContext(InternalContext());
}

TEvaluator::~TEvaluator() {
  FParser.reset();
  FLexer.reset();
}

Extended TEvaluator::Evaluate(const std::string& expr) {
  // Giving the lexer the text anew starts each call at its beginning, even after a call that ended
  // in an error halfway.
  FLexer->SetBuf(expr);
  return FParser->Evaluate();
}

}  // namespace qel
