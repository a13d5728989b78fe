// Symbols: the names an expression may use. A constant, a variable bound to a location of
// the caller, or a function of the caller; each evaluates itself, and a function reads its
// own arguments from the parser that is using it at the moment.
#pragma once

#include <string>

#include "qel/core/object.h"
#include "qel/expreval/lexer.h"
#include "qel/expreval/nodes.h"

namespace qel {

class TExprCompileParser;
class TExprEvalParser;


class TExprSym : public TObject {
 public:
  explicit TExprSym(std::string ident) : FIdent(std::move(ident)) {}

  const std::string& GetIdent() const { return FIdent; }
  TExprLexer* GetLexer() const { return FLexer; }
  void SetLexer(TExprLexer* lexer) { FLexer = lexer; }
  TExprEvalParser* GetEvalParser() const { return FEvalParser; }
  void SetEvalParser(TExprEvalParser* parser) { FEvalParser = parser; }
  TExprCompileParser* GetCompileParser() const { return FCompileParser; }
  void SetCompileParser(TExprCompileParser* parser) { FCompileParser = parser; }
  TExprNodeFactory* GetNodeFactory() const { return FNodeFactory; }
  void SetNodeFactory(TExprNodeFactory* factory) { FNodeFactory = factory; }

  // Both are called with the parser's lexer on the token after the symbol's name.
  virtual Extended Evaluate() = 0;
  // Asks the node factory for the symbol's node.
  virtual TExprNode* Compile() = 0;

 private:
  std::string FIdent;
  // The parser using the symbol during one call; set and restored by that parser.
  TExprLexer* FLexer = nullptr;
  TExprEvalParser* FEvalParser = nullptr;
  TExprCompileParser* FCompileParser = nullptr;
  TExprNodeFactory* FNodeFactory = nullptr;
};

// Binds a symbol to a parser for one call: sets its lexer and, on leaving, restores every
// working field to what it was, whether or not the call raised. So a symbol can be shared by
// parsers and used recursively (an argument of f that calls f again).
class TExprSymBinding {
 public:
  TExprSymBinding(TExprSym& symbol, TExprLexer* lexer)
      : FSymbol(symbol),
        FLexer(symbol.GetLexer()),
        FEvalParser(symbol.GetEvalParser()),
        FCompileParser(symbol.GetCompileParser()),
        FNodeFactory(symbol.GetNodeFactory()) {
    symbol.SetLexer(lexer);
  }
  ~TExprSymBinding() {
    FSymbol.SetLexer(FLexer);
    FSymbol.SetEvalParser(FEvalParser);
    FSymbol.SetCompileParser(FCompileParser);
    FSymbol.SetNodeFactory(FNodeFactory);
  }
  TExprSymBinding(const TExprSymBinding&) = delete;
  TExprSymBinding& operator=(const TExprSymBinding&) = delete;

 private:
  TExprSym& FSymbol;
  TExprLexer* FLexer;
  TExprEvalParser* FEvalParser;
  TExprCompileParser* FCompileParser;
  TExprNodeFactory* FNodeFactory;
};

// Argument readers for function symbols: "(" expression { "," expression } ")".
class TExprAbstractFuncSym : public TExprSym {
 public:
  using TExprSym::TExprSym;

 protected:
  Extended EvalFirstArg();
  Extended EvalNextArg();
  void EndArgs();
  TExprNode* CompileFirstArg();
  TExprNode* CompileNextArg();
};

template <typename T>
class TExprConstSymOf : public TExprSym {
 public:
  TExprConstSymOf(std::string ident, T value) : TExprSym(std::move(ident)), FValue(value) {}
  T GetValue() const { return FValue; }
  Extended Evaluate() override { return FValue; }
  TExprNode* Compile() override { return GetNodeFactory()->LoadConst(FValue); }

 private:
  T FValue;
};

// Reads the location at every evaluation, so the value in force at that moment counts.
template <typename T>
class TExprVarSymOf : public TExprSym {
 public:
  TExprVarSymOf(std::string ident, T* loc) : TExprSym(std::move(ident)), FLoc(loc) {}
  T* GetLoc() const { return FLoc; }
  Extended Evaluate() override { return *FLoc; }
  TExprNode* Compile() override { return GetNodeFactory()->LoadVar(FLoc); }

 private:
  T* FLoc;
};

// A function of `Arity` arguments of width T: the arguments are read and rounded to T from
// left to right, and the function is called once the closing ")" is consumed.
template <typename T, int Arity>
class TExprFuncSymOf : public TExprAbstractFuncSym {
 public:
  using TFunc = typename TExprFuncPtr<T, Arity>::Type;
  TExprFuncSymOf(std::string ident, TFunc func) : TExprAbstractFuncSym(std::move(ident)), FFunc(func) {}
  TFunc GetFunc() const { return FFunc; }

  Extended Evaluate() override {
    if constexpr (Arity == 0) {
      return FFunc();
    } else {
      const T x = static_cast<T>(EvalFirstArg());
      if constexpr (Arity == 1) {
        EndArgs();
        return FFunc(x);
      } else {
        const T y = static_cast<T>(EvalNextArg());
        if constexpr (Arity == 2) {
          EndArgs();
          return FFunc(x, y);
        } else {
          const T z = static_cast<T>(EvalNextArg());
          EndArgs();
          return FFunc(x, y, z);
        }
      }
    }
  }

 protected:
  // Reads the argument nodes like Evaluate reads the values and hands them to the factory
  // operation `call` of the derived class.
  template <typename TCall>
  TExprNode* CompileCall(TCall call) {
    TExprNodeFactory& factory = *GetNodeFactory();
    if constexpr (Arity == 0) {
      return (factory.*call)(FFunc);
    } else {
      TExprNode* x = CompileFirstArg();
      if constexpr (Arity == 1) {
        EndArgs();
        return (factory.*call)(FFunc, x);
      } else {
        TExprNode* y = CompileNextArg();
        if constexpr (Arity == 2) {
          EndArgs();
          return (factory.*call)(FFunc, x, y);
        } else {
          TExprNode* z = CompileNextArg();
          EndArgs();
          return (factory.*call)(FFunc, x, y, z);
        }
      }
    }
  }

 private:
  TFunc FFunc;
};

// The named classes. The unsuffixed ones behave like the 80 ones; they are separate classes
// because they compile to nodes of their own.
#define QEL_EXPR_SYM_CLASS(Name, Template, ...)    \
  class Name final : public Template<__VA_ARGS__> { \
   public:                                          \
    using Template<__VA_ARGS__>::Template;          \
  }
#define QEL_EXPR_FUNC_SYM_CLASS(Name, Call, ...)                                   \
  class Name final : public TExprFuncSymOf<__VA_ARGS__> {                          \
   public:                                                                         \
    using TExprFuncSymOf<__VA_ARGS__>::TExprFuncSymOf;                             \
    TExprNode* Compile() override { return CompileCall(&TExprNodeFactory::Call); } \
  }

QEL_EXPR_SYM_CLASS(TExprConstSym, TExprConstSymOf, Extended);
QEL_EXPR_SYM_CLASS(TExprConst32Sym, TExprConstSymOf, float);
QEL_EXPR_SYM_CLASS(TExprConst64Sym, TExprConstSymOf, double);
QEL_EXPR_SYM_CLASS(TExprConst80Sym, TExprConstSymOf, Extended);
QEL_EXPR_SYM_CLASS(TExprVar32Sym, TExprVarSymOf, float);
QEL_EXPR_SYM_CLASS(TExprVar64Sym, TExprVarSymOf, double);
QEL_EXPR_SYM_CLASS(TExprVar80Sym, TExprVarSymOf, Extended);
QEL_EXPR_FUNC_SYM_CLASS(TExprFuncSym, CallFloatFunc, Extended, 0);
QEL_EXPR_FUNC_SYM_CLASS(TExprFloat32FuncSym, CallFloat32Func, float, 0);
QEL_EXPR_FUNC_SYM_CLASS(TExprFloat64FuncSym, CallFloat64Func, double, 0);
QEL_EXPR_FUNC_SYM_CLASS(TExprFloat80FuncSym, CallFloat80Func, Extended, 0);
QEL_EXPR_FUNC_SYM_CLASS(TExprUnaryFuncSym, CallUnaryFunc, Extended, 1);
QEL_EXPR_FUNC_SYM_CLASS(TExprUnary32FuncSym, CallUnary32Func, float, 1);
QEL_EXPR_FUNC_SYM_CLASS(TExprUnary64FuncSym, CallUnary64Func, double, 1);
QEL_EXPR_FUNC_SYM_CLASS(TExprUnary80FuncSym, CallUnary80Func, Extended, 1);
QEL_EXPR_FUNC_SYM_CLASS(TExprBinaryFuncSym, CallBinaryFunc, Extended, 2);
QEL_EXPR_FUNC_SYM_CLASS(TExprBinary32FuncSym, CallBinary32Func, float, 2);
QEL_EXPR_FUNC_SYM_CLASS(TExprBinary64FuncSym, CallBinary64Func, double, 2);
QEL_EXPR_FUNC_SYM_CLASS(TExprBinary80FuncSym, CallBinary80Func, Extended, 2);
QEL_EXPR_FUNC_SYM_CLASS(TExprTernaryFuncSym, CallTernaryFunc, Extended, 3);
QEL_EXPR_FUNC_SYM_CLASS(TExprTernary32FuncSym, CallTernary32Func, float, 3);
QEL_EXPR_FUNC_SYM_CLASS(TExprTernary64FuncSym, CallTernary64Func, double, 3);
QEL_EXPR_FUNC_SYM_CLASS(TExprTernary80FuncSym, CallTernary80Func, Extended, 3);

#undef QEL_EXPR_FUNC_SYM_CLASS
#undef QEL_EXPR_SYM_CLASS

}  // namespace qel
