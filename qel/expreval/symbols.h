// Symbols: the names an expression may use. A constant, a variable bound to a location of
// the caller, or a function of the caller; each evaluates itself, and a function reads its
// own arguments from the parser that is using it at the moment.
#pragma once

#include <string>

#include "qel/core/object.h"
#include "qel/expreval/lexer.h"

namespace qel {

class TExprEvalParser;

using TFloatFunc = Extended (*)();
using TFloat32Func = float (*)();
using TFloat64Func = double (*)();
using TFloat80Func = Extended (*)();
using TUnaryFunc = Extended (*)(Extended);
using TUnary32Func = float (*)(float);
using TUnary64Func = double (*)(double);
using TUnary80Func = Extended (*)(Extended);
using TBinaryFunc = Extended (*)(Extended, Extended);
using TBinary32Func = float (*)(float, float);
using TBinary64Func = double (*)(double, double);
using TBinary80Func = Extended (*)(Extended, Extended);
using TTernaryFunc = Extended (*)(Extended, Extended, Extended);
using TTernary32Func = float (*)(float, float, float);
using TTernary64Func = double (*)(double, double, double);
using TTernary80Func = Extended (*)(Extended, Extended, Extended);
using PFloat32 = float*;
using PFloat64 = double*;
using PFloat80 = Extended*;

class TExprSym : public TObject {
 public:
  explicit TExprSym(std::string ident) : FIdent(std::move(ident)) {}

  const std::string& GetIdent() const { return FIdent; }
  TExprLexer* GetLexer() const { return FLexer; }
  void SetLexer(TExprLexer* lexer) { FLexer = lexer; }
  TExprEvalParser* GetEvalParser() const { return FEvalParser; }
  void SetEvalParser(TExprEvalParser* parser) { FEvalParser = parser; }

  // Called with the parser's lexer on the token after the symbol's name.
  virtual Extended Evaluate() = 0;

 private:
  std::string FIdent;
  // The parser using the symbol during one call; set and restored by that parser.
  TExprLexer* FLexer = nullptr;
  TExprEvalParser* FEvalParser = nullptr;
};

// Argument readers for function symbols: "(" expression { "," expression } ")".
class TExprAbstractFuncSym : public TExprSym {
 public:
  using TExprSym::TExprSym;

 protected:
  Extended EvalFirstArg();
  Extended EvalNextArg();
  void EndArgs();
};

template <typename T>
class TExprConstSymOf : public TExprSym {
 public:
  TExprConstSymOf(std::string ident, T value) : TExprSym(std::move(ident)), FValue(value) {}
  T GetValue() const { return FValue; }
  Extended Evaluate() override { return FValue; }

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

 private:
  T* FLoc;
};

template <typename T, int Arity>
struct TExprFuncPtr;
template <typename T>
struct TExprFuncPtr<T, 0> { using Type = T (*)(); };
template <typename T>
struct TExprFuncPtr<T, 1> { using Type = T (*)(T); };
template <typename T>
struct TExprFuncPtr<T, 2> { using Type = T (*)(T, T); };
template <typename T>
struct TExprFuncPtr<T, 3> { using Type = T (*)(T, T, T); };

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

 private:
  TFunc FFunc;
};

// The named classes. The unsuffixed ones behave like the 80 ones; they are separate classes
// so that a back end can tell them apart.
#define QEL_EXPR_SYM_CLASS(Name, Template, ...)    \
  class Name final : public Template<__VA_ARGS__> { \
   public:                                          \
    using Template<__VA_ARGS__>::Template;          \
  }

QEL_EXPR_SYM_CLASS(TExprConstSym, TExprConstSymOf, Extended);
QEL_EXPR_SYM_CLASS(TExprConst32Sym, TExprConstSymOf, float);
QEL_EXPR_SYM_CLASS(TExprConst64Sym, TExprConstSymOf, double);
QEL_EXPR_SYM_CLASS(TExprConst80Sym, TExprConstSymOf, Extended);
QEL_EXPR_SYM_CLASS(TExprVar32Sym, TExprVarSymOf, float);
QEL_EXPR_SYM_CLASS(TExprVar64Sym, TExprVarSymOf, double);
QEL_EXPR_SYM_CLASS(TExprVar80Sym, TExprVarSymOf, Extended);
QEL_EXPR_SYM_CLASS(TExprFuncSym, TExprFuncSymOf, Extended, 0);
QEL_EXPR_SYM_CLASS(TExprFloat32FuncSym, TExprFuncSymOf, float, 0);
QEL_EXPR_SYM_CLASS(TExprFloat64FuncSym, TExprFuncSymOf, double, 0);
QEL_EXPR_SYM_CLASS(TExprFloat80FuncSym, TExprFuncSymOf, Extended, 0);
QEL_EXPR_SYM_CLASS(TExprUnaryFuncSym, TExprFuncSymOf, Extended, 1);
QEL_EXPR_SYM_CLASS(TExprUnary32FuncSym, TExprFuncSymOf, float, 1);
QEL_EXPR_SYM_CLASS(TExprUnary64FuncSym, TExprFuncSymOf, double, 1);
QEL_EXPR_SYM_CLASS(TExprUnary80FuncSym, TExprFuncSymOf, Extended, 1);
QEL_EXPR_SYM_CLASS(TExprBinaryFuncSym, TExprFuncSymOf, Extended, 2);
QEL_EXPR_SYM_CLASS(TExprBinary32FuncSym, TExprFuncSymOf, float, 2);
QEL_EXPR_SYM_CLASS(TExprBinary64FuncSym, TExprFuncSymOf, double, 2);
QEL_EXPR_SYM_CLASS(TExprBinary80FuncSym, TExprFuncSymOf, Extended, 2);
QEL_EXPR_SYM_CLASS(TExprTernaryFuncSym, TExprFuncSymOf, Extended, 3);
QEL_EXPR_SYM_CLASS(TExprTernary32FuncSym, TExprFuncSymOf, float, 3);
QEL_EXPR_SYM_CLASS(TExprTernary64FuncSym, TExprFuncSymOf, double, 3);
QEL_EXPR_SYM_CLASS(TExprTernary80FuncSym, TExprFuncSymOf, Extended, 3);

#undef QEL_EXPR_SYM_CLASS

}  // namespace qel
