// The expression virtual machine: a flat list of operations, each with its own output slot,
// run one after the other. An operation reads its inputs through fixed pointers to earlier
// output slots or to the caller's variables, so a run needs no stack, no lookup and no
// allocation.
#pragma once

#include <memory>
#include <vector>

#include "qel/expreval/functypes.h"
#include "qel/expreval/operators.h"

namespace qel {

class TExprVirtMachOp {
 public:
  virtual ~TExprVirtMachOp() = default;
  TExprVirtMachOp(const TExprVirtMachOp&) = delete;
  TExprVirtMachOp& operator=(const TExprVirtMachOp&) = delete;

  // Stays valid as long as the operation exists.
  PFloat GetOutputLoc() { return &FOutput; }
  virtual void Execute() = 0;

 protected:
  TExprVirtMachOp() = default;
  Extended FOutput = 0;
};

class TExprVarVmOp : public TExprVirtMachOp {
 public:
  explicit TExprVarVmOp(void* varLoc) : FVarLoc(varLoc) {}

 protected:
  void* FVarLoc;
};

// Copies the caller's variable at every run.
template <typename T>
class TExprVarVmOpOf final : public TExprVarVmOp {
 public:
  explicit TExprVarVmOpOf(T* loc) : TExprVarVmOp(loc) {}
  void Execute() override { FOutput = *static_cast<const T*>(FVarLoc); }
};
using TExprVar32VmOp = TExprVarVmOpOf<float>;
using TExprVar64VmOp = TExprVarVmOpOf<double>;
using TExprVar80VmOp = TExprVarVmOpOf<Extended>;

// Holds its value in the output slot; it never runs.
class TExprConstVmOp final : public TExprVirtMachOp {
 public:
  explicit TExprConstVmOp(Extended value) { FOutput = value; }
  void Execute() override {}
};

class TExprUnaryVmOp : public TExprVirtMachOp {
 public:
  explicit TExprUnaryVmOp(PFloat input) : FInput(input) {}

 protected:
  PFloat FInput;
};

class TExprBinaryVmOp : public TExprVirtMachOp {
 public:
  TExprBinaryVmOp(PFloat left, PFloat right) : FLeft(left), FRight(right) {}

 protected:
  PFloat FLeft;
  PFloat FRight;
};

template <Extended (*Fn)(Extended)>
class TExprUnaryVmOpOf final : public TExprUnaryVmOp {
 public:
  using TExprUnaryVmOp::TExprUnaryVmOp;
  void Execute() override { FOutput = Fn(*FInput); }
};

template <Extended (*Fn)(Extended, Extended)>
class TExprBinaryVmOpOf final : public TExprBinaryVmOp {
 public:
  using TExprBinaryVmOp::TExprBinaryVmOp;
  void Execute() override { FOutput = Fn(*FLeft, *FRight); }
};

// The operator families; TExprAddVmOp and its siblings.
#define QEL_EXPR_VM_OP(Name) using TExpr##Name##VmOp = TExprBinaryVmOpOf<exprops::Name>;
QEL_EXPR_VM_OP(Add) QEL_EXPR_VM_OP(Subtract) QEL_EXPR_VM_OP(Multiply) QEL_EXPR_VM_OP(Divide)
QEL_EXPR_VM_OP(IntegerDivide) QEL_EXPR_VM_OP(Modulo) QEL_EXPR_VM_OP(ShiftLeft) QEL_EXPR_VM_OP(ShiftRight)
QEL_EXPR_VM_OP(BitwiseAnd) QEL_EXPR_VM_OP(BitwiseOr) QEL_EXPR_VM_OP(BitwiseXor) QEL_EXPR_VM_OP(LogicalAnd)
QEL_EXPR_VM_OP(LogicalOr) QEL_EXPR_VM_OP(LogicalXor) QEL_EXPR_VM_OP(Compare) QEL_EXPR_VM_OP(Equal)
QEL_EXPR_VM_OP(NotEqual) QEL_EXPR_VM_OP(Less) QEL_EXPR_VM_OP(LessEqual) QEL_EXPR_VM_OP(Greater)
QEL_EXPR_VM_OP(GreaterEqual)
#undef QEL_EXPR_VM_OP
using TExprNegateVmOp = TExprUnaryVmOpOf<exprops::Negate>;
using TExprLogicalNotVmOp = TExprUnaryVmOpOf<exprops::LogicalNot>;
using TExprBitwiseNotVmOp = TExprUnaryVmOpOf<exprops::BitwiseNot>;

// Class references of the two families: make an operation of a chosen class.
using TExprUnaryVmOpClass = std::unique_ptr<TExprUnaryVmOp> (*)(PFloat input);
using TExprBinaryVmOpClass = std::unique_ptr<TExprBinaryVmOp> (*)(PFloat left, PFloat right);
template <typename Op>
std::unique_ptr<TExprUnaryVmOp> MakeUnaryVmOp(PFloat input) {
  return std::make_unique<Op>(input);
}
template <typename Op>
std::unique_ptr<TExprBinaryVmOp> MakeBinaryVmOp(PFloat left, PFloat right) {
  return std::make_unique<Op>(left, right);
}

// A call of a function of `Arity` arguments of width T; each argument is narrowed to T
// before the call and the result widened into the output slot. `Plain` tells the
// unsuffixed family from the 80 one.
template <typename T, int Arity, bool Plain = false>
class TExprCallVmOpOf final : public TExprVirtMachOp {
 public:
  using TFunc = typename TExprFuncPtr<T, Arity>::Type;
  explicit TExprCallVmOpOf(TFunc func, PFloat x = nullptr, PFloat y = nullptr, PFloat z = nullptr)
      : FFunc(func), FX(x), FY(y), FZ(z) {}

  void Execute() override {
    if constexpr (Arity == 0) FOutput = FFunc();
    if constexpr (Arity == 1) FOutput = FFunc(static_cast<T>(*FX));
    if constexpr (Arity == 2) FOutput = FFunc(static_cast<T>(*FX), static_cast<T>(*FY));
    if constexpr (Arity == 3) FOutput = FFunc(static_cast<T>(*FX), static_cast<T>(*FY), static_cast<T>(*FZ));
  }

 private:
  TFunc FFunc;
  PFloat FX, FY, FZ;
};
using TExprCallFloatVmOp = TExprCallVmOpOf<Extended, 0, true>;
using TExprCallFloat32VmOp = TExprCallVmOpOf<float, 0>;
using TExprCallFloat64VmOp = TExprCallVmOpOf<double, 0>;
using TExprCallFloat80VmOp = TExprCallVmOpOf<Extended, 0>;
using TExprCallUnaryVmOp = TExprCallVmOpOf<Extended, 1, true>;
using TExprCallUnary32VmOp = TExprCallVmOpOf<float, 1>;
using TExprCallUnary64VmOp = TExprCallVmOpOf<double, 1>;
using TExprCallUnary80VmOp = TExprCallVmOpOf<Extended, 1>;
using TExprCallBinaryVmOp = TExprCallVmOpOf<Extended, 2, true>;
using TExprCallBinary32VmOp = TExprCallVmOpOf<float, 2>;
using TExprCallBinary64VmOp = TExprCallVmOpOf<double, 2>;
using TExprCallBinary80VmOp = TExprCallVmOpOf<Extended, 2>;
using TExprCallTernaryVmOp = TExprCallVmOpOf<Extended, 3, true>;
using TExprCallTernary32VmOp = TExprCallVmOpOf<float, 3>;
using TExprCallTernary64VmOp = TExprCallVmOpOf<double, 3>;
using TExprCallTernary80VmOp = TExprCallVmOpOf<Extended, 3>;

class TExprVirtMach {
 public:
  TExprVirtMach() = default;
  TExprVirtMach(const TExprVirtMach&) = delete;
  TExprVirtMach& operator=(const TExprVirtMach&) = delete;

  // The machine takes ownership of what it is given.
  void Add(std::unique_ptr<TExprVirtMachOp> op) { FCodeList.push_back(std::move(op)); }
  void AddConst(std::unique_ptr<TExprVirtMachOp> op) { FConstList.push_back(std::move(op)); }
  void Clear();
  // Runs every operation in order and returns the last one's output; a machine of one
  // constant returns it; an empty machine returns 0.
  Extended Execute();

  std::size_t CodeCount() const { return FCodeList.size(); }
  std::size_t ConstCount() const { return FConstList.size(); }

 private:
  std::vector<std::unique_ptr<TExprVirtMachOp>> FCodeList;
  std::vector<std::unique_ptr<TExprVirtMachOp>> FConstList;  // never run
};

}  // namespace qel
