// The evaluators a caller uses. TEasyEvaluator holds the symbols (its own, case-insensitive,
// hiding those of the contexts the caller adds to ExtContextSet); TEvaluator evaluates an
// expression text directly, reading it afresh on every call.
#pragma once

#include <memory>
#include <string>

#include "qel/expreval/contexts.h"
#include "qel/expreval/evalparser.h"
#include "qel/expreval/lexer.h"

namespace qel {

class TEasyEvaluator {
 public:
  TEasyEvaluator();
  virtual ~TEasyEvaluator();
  TEasyEvaluator(const TEasyEvaluator&) = delete;
  TEasyEvaluator& operator=(const TEasyEvaluator&) = delete;

  // Contexts of the caller; the evaluator never frees them.
  TExprSetContext& ExtContextSet() { return *FExtContextSet; }
  // What the parsers search: the caller's contexts, hidden by the own symbols.
  TExprContext* InternalContext() const { return FInternalContextSet.get(); }

  void AddConst(const std::string& name, float value);
  void AddConst(const std::string& name, double value);
  void AddConst(const std::string& name, Extended value);
  // The variable must stay alive, at its address, as long as the symbol and anything
  // compiled from it.
  void AddVar(const std::string& name, float& variable);
  void AddVar(const std::string& name, double& variable);
  void AddVar(const std::string& name, Extended& variable);
  void AddFunc(const std::string& name, TFloat32Func func);
  void AddFunc(const std::string& name, TFloat64Func func);
  void AddFunc(const std::string& name, TFloat80Func func);
  void AddFunc(const std::string& name, TUnary32Func func);
  void AddFunc(const std::string& name, TUnary64Func func);
  void AddFunc(const std::string& name, TUnary80Func func);
  void AddFunc(const std::string& name, TBinary32Func func);
  void AddFunc(const std::string& name, TBinary64Func func);
  void AddFunc(const std::string& name, TBinary80Func func);
  void AddFunc(const std::string& name, TTernary32Func func);
  void AddFunc(const std::string& name, TTernary64Func func);
  void AddFunc(const std::string& name, TTernary80Func func);
  // Frees the own symbol of that name; an absent name does nothing.
  void Remove(const std::string& name);
  // Frees every own symbol; the caller's contexts are untouched.
  virtual void Clear();

 private:
  template <typename Sym, typename... Args>
  void AddSymbol(const std::string& name, Args... args) {
    FOwnContext->Add(std::make_unique<Sym>(name, args...));
  }

  std::unique_ptr<TExprHashContext> FOwnContext;
  std::unique_ptr<TExprSetContext> FExtContextSet;
  std::unique_ptr<TExprSetContext> FInternalContextSet;
};

class TEvaluator : public TEasyEvaluator {
 public:
  TEvaluator();
  ~TEvaluator() override;

  Extended Evaluate(const std::string& expr);

 private:
  std::unique_ptr<TExprSimpleLexer> FLexer;
  std::unique_ptr<TExprEvalParser> FParser;
};

}  // namespace qel
