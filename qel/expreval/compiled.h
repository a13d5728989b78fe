// The compiled evaluators: an expression is compiled once into a virtual machine and then
// evaluated as often as wanted, each evaluation one run of the machine. The machine binds the
// variables' addresses and the functions at compilation; variables are read at every run.
#pragma once

#include <memory>
#include <string>

#include "qel/containers/hashmap.h"
#include "qel/expreval/evaluator.h"
#include "qel/expreval/vm.h"

namespace qel {

// A callable compiled expression: calling it runs its machine. Two are equal when they run
// the same machine.
class TCompiledExpression {
 public:
  TCompiledExpression() = default;
  explicit TCompiledExpression(TExprVirtMach* virtMach) : FVirtMach(virtMach) {}
  Extended operator()() const { return FVirtMach->Execute(); }
  TExprVirtMach* VirtMach() const { return FVirtMach; }
  explicit operator bool() const { return FVirtMach != nullptr; }
  friend bool operator==(const TCompiledExpression&, const TCompiledExpression&) = default;

 private:
  TExprVirtMach* FVirtMach = nullptr;
};

// Compiles `expr` with the given context into `virtMach`, replacing what it held. Text after
// a complete expression is ignored; when there is some, the result is false, `leftover`
// receives the lexer's TokenAsString, as the direct evaluator reports it, and
// `leftoverStart` the byte position where that text begins.
bool CompileExpression(const std::string& expr, TExprContext* context, TExprVirtMach& virtMach,
                       std::string* leftover = nullptr, std::size_t* leftoverStart = nullptr);

// One machine for one expression at a time.
class TCompiledEvaluator : public TEasyEvaluator {
 public:
  TCompiledEvaluator();
  ~TCompiledEvaluator() override;

  // Does nothing when `expr` is the text compiled last (letter case counts). After a failure
  // the machine is empty, and the same text compiles (and fails) again.
  void Compile(const std::string& expr);
  // 0 before the first successful compilation.
  Extended Evaluate() { return FVirtMach->Execute(); }

 private:
  std::string FExpr;
  bool FCompiled = false;
  std::unique_ptr<TExprVirtMach> FVirtMach;
};

// Any number of compiled expressions, keyed by their text without regard to letter case,
// each counted by its Compile calls.
class TExpressionCompiler : public TEasyEvaluator {
 public:
  TExpressionCompiler();
  ~TExpressionCompiler() override;

  // The held expression of that text with one more reference, or a new one.
  TCompiledExpression Compile(const std::string& expr);
  // Drop one reference; the last frees the expression.
  void Remove(const std::string& expr);
  void Delete(TCompiledExpression compiledExpression);
  // Frees every compiled expression and every own symbol.
  void Clear() override;
  std::size_t Count() const { return FExprHash.GetCount(); }

 private:
  void ClearExpressions();

  TStringHashMap FExprHash;  // text -> TInternalCompiledExpression, owned
};

}  // namespace qel
