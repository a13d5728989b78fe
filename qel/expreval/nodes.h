// The expression graph the compiling parser builds: nodes, each listing the nodes it depends
// on, made by a node factory that decides what a node is. The lists below name every
// factory operation once; the factories are declared from them.
#pragma once

#include <initializer_list>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/expreval/functypes.h"
#include "qel/resources/core.h"

namespace qel {

class TExprNode {
 public:
  explicit TExprNode(std::initializer_list<TExprNode*> deps = {}) : FDepList(deps) {}
  virtual ~TExprNode() = default;
  TExprNode(const TExprNode&) = delete;
  TExprNode& operator=(const TExprNode&) = delete;

  void AddDep(TExprNode* dep) { FDepList.push_back(dep); }
  int GetDepCount() const { return static_cast<int>(FDepList.size()); }
  TExprNode* GetDeps(int index) const {
    if (index < 0 || index >= GetDepCount()) throw EListError(Format(SListIndexError, {index}));
    return FDepList[static_cast<std::size_t>(index)];
  }
  const std::vector<TExprNode*>& DepList() const { return FDepList; }

 private:
  std::vector<TExprNode*> FDepList;  // the operands in textual order; not owned
};

// X(operation, function type, name stem of the back end's classes) for calls of no, one, two and three arguments.
#define QEL_EXPR_CALLS0(X) X(CallFloatFunc, TFloatFunc, CallFloat) X(CallFloat32Func, TFloat32Func, CallFloat32) \
  X(CallFloat64Func, TFloat64Func, CallFloat64) X(CallFloat80Func, TFloat80Func, CallFloat80)
#define QEL_EXPR_CALLS1(X) X(CallUnaryFunc, TUnaryFunc, CallUnary) X(CallUnary32Func, TUnary32Func, CallUnary32) \
  X(CallUnary64Func, TUnary64Func, CallUnary64) X(CallUnary80Func, TUnary80Func, CallUnary80)
#define QEL_EXPR_CALLS2(X) X(CallBinaryFunc, TBinaryFunc, CallBinary) X(CallBinary32Func, TBinary32Func, CallBinary32) \
  X(CallBinary64Func, TBinary64Func, CallBinary64) X(CallBinary80Func, TBinary80Func, CallBinary80)
#define QEL_EXPR_CALLS3(X) X(CallTernaryFunc, TTernaryFunc, CallTernary) X(CallTernary32Func, TTernary32Func, CallTernary32) \
  X(CallTernary64Func, TTernary64Func, CallTernary64) X(CallTernary80Func, TTernary80Func, CallTernary80)
// X(operation) for the operators; the operation names match TExprOperator.
#define QEL_EXPR_BINARY_OPS(X) X(Add) X(Subtract) X(Multiply) X(Divide) X(IntegerDivide) X(Modulo) \
  X(Compare) X(CompareEqual) X(CompareNotEqual) X(CompareLess) X(CompareLessEqual) X(CompareGreater) \
  X(CompareGreaterEqual) X(LogicalAnd) X(LogicalOr) X(LogicalXor) X(BitwiseAnd) X(BitwiseOr) X(BitwiseXor) \
  X(ShiftLeft) X(ShiftRight)
#define QEL_EXPR_UNARY_OPS(X) X(Negate) X(LogicalNot) X(BitwiseNot)

// Declares every factory operation, each ending in QEL_EXPR_FACTORY_TAIL ("= 0" in the
// abstract factory, "override" in a back end).
#define QEL_EXPR_DECLARE_CALL0(Op, F, Stem) virtual TExprNode* Op(F func) QEL_EXPR_FACTORY_TAIL;
#define QEL_EXPR_DECLARE_CALL1(Op, F, Stem) virtual TExprNode* Op(F func, TExprNode* x) QEL_EXPR_FACTORY_TAIL;
#define QEL_EXPR_DECLARE_CALL2(Op, F, Stem) \
  virtual TExprNode* Op(F func, TExprNode* x, TExprNode* y) QEL_EXPR_FACTORY_TAIL;
#define QEL_EXPR_DECLARE_CALL3(Op, F, Stem) \
  virtual TExprNode* Op(F func, TExprNode* x, TExprNode* y, TExprNode* z) QEL_EXPR_FACTORY_TAIL;
#define QEL_EXPR_DECLARE_BINARY(Op) virtual TExprNode* Op(TExprNode* left, TExprNode* right) QEL_EXPR_FACTORY_TAIL;
#define QEL_EXPR_DECLARE_UNARY(Op) virtual TExprNode* Op(TExprNode* value) QEL_EXPR_FACTORY_TAIL;
#define QEL_EXPR_FACTORY_OPERATIONS                                      \
  virtual TExprNode* LoadVar32(PFloat32 loc) QEL_EXPR_FACTORY_TAIL;      \
  virtual TExprNode* LoadVar64(PFloat64 loc) QEL_EXPR_FACTORY_TAIL;      \
  virtual TExprNode* LoadVar80(PFloat80 loc) QEL_EXPR_FACTORY_TAIL;      \
  virtual TExprNode* LoadConst32(float value) QEL_EXPR_FACTORY_TAIL;     \
  virtual TExprNode* LoadConst64(double value) QEL_EXPR_FACTORY_TAIL;    \
  virtual TExprNode* LoadConst80(Extended value) QEL_EXPR_FACTORY_TAIL;  \
  QEL_EXPR_CALLS0(QEL_EXPR_DECLARE_CALL0)                                \
  QEL_EXPR_CALLS1(QEL_EXPR_DECLARE_CALL1)                                \
  QEL_EXPR_CALLS2(QEL_EXPR_DECLARE_CALL2)                                \
  QEL_EXPR_CALLS3(QEL_EXPR_DECLARE_CALL3)                                \
  QEL_EXPR_BINARY_OPS(QEL_EXPR_DECLARE_BINARY)                           \
  QEL_EXPR_UNARY_OPS(QEL_EXPR_DECLARE_UNARY)

class TExprNodeFactory {
 public:
  virtual ~TExprNodeFactory() = default;

#define QEL_EXPR_FACTORY_TAIL = 0
  QEL_EXPR_FACTORY_OPERATIONS
#undef QEL_EXPR_FACTORY_TAIL

  TExprNode* LoadVar(PFloat32 loc) { return LoadVar32(loc); }
  TExprNode* LoadVar(PFloat64 loc) { return LoadVar64(loc); }
  TExprNode* LoadVar(PFloat80 loc) { return LoadVar80(loc); }
  TExprNode* LoadConst(float value) { return LoadConst32(value); }
  TExprNode* LoadConst(double value) { return LoadConst64(value); }
  TExprNode* LoadConst(Extended value) { return LoadConst80(value); }
};

}  // namespace qel
