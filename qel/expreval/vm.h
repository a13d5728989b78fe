// The expression virtual machine: a flat list of operations, each with its own output slot,
// run one after the other. An operation reads its inputs through fixed pointers to earlier
// output slots or to the caller's variables, so a run needs no stack, no lookup and no
// allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qel/expreval/functypes.h"
#include "qel/expreval/operators.h"

namespace qel {

// The opcodes in the order of the enumeration, each with the shape of its operands (a call
// also with its argument width and count). End closes a prepared program; no operation has it.
#define QEL_EXPR_VM_OPCODES(Plain, Unary, Binary, Call)                                                   \
  Plain(Nop) Plain(Var32) Plain(Var64) Plain(Var80) Unary(Negate) Unary(LogicalNot) Unary(BitwiseNot)     \
  Binary(Add) Binary(Subtract) Binary(Multiply) Binary(Divide) Binary(IntegerDivide) Binary(Modulo)       \
  Binary(ShiftLeft) Binary(ShiftRight) Binary(BitwiseAnd) Binary(BitwiseOr) Binary(BitwiseXor)            \
  Binary(LogicalAnd) Binary(LogicalOr) Binary(LogicalXor) Binary(Compare) Binary(Equal) Binary(NotEqual)  \
  Binary(Less) Binary(LessEqual) Binary(Greater) Binary(GreaterEqual)                                     \
  Call(Call0x80, Extended, 0) Call(Call0x32, float, 0) Call(Call0x64, double, 0)                          \
  Call(Call1x80, Extended, 1) Call(Call1x32, float, 1) Call(Call1x64, double, 1)                          \
  Call(Call2x80, Extended, 2) Call(Call2x32, float, 2) Call(Call2x64, double, 2)                          \
  Call(Call3x80, Extended, 3) Call(Call3x32, float, 3) Call(Call3x64, double, 3)                          \
  Plain(End)

#define QEL_EXPR_VM_NAME(Name, ...) Name,
enum class TExprVmOpcode : std::uint8_t {
  QEL_EXPR_VM_OPCODES(QEL_EXPR_VM_NAME, QEL_EXPR_VM_NAME, QEL_EXPR_VM_NAME, QEL_EXPR_VM_NAME)
};
#undef QEL_EXPR_VM_NAME

// Where an operation takes an operand from: a fixed pointer to an 80-bit slot (or variable),
// one of the two values the last computing records left at hand, or a pointer to a Double or
// Single (a variable read in place, or a constant that a Double holds exactly).
enum TExprVmSource : std::uint8_t { kFromSlot, kFromLast, kFromBeforeLast, kFromDouble, kFromFloat, kSourceCount };

// What the machine runs: one small record per operation, kept in one array and closed by an
// End record, dispatched by a switch (two copies in one loop, for records in turn; no call
// and no loop test per operation). The record points at the operation's output slot and its inputs; `func` is the caller's
// function of a call operation.
struct TExprVmInstr {
  TExprVmOpcode code;
  // Three bits per operand (a, then b, then c), each a TExprVmSource. The machine fills
  // them in when it prepares its program, and only for a machine whose operations are its
  // own (SetOperationsPrivate): a value the last two computing records produced is taken as
  // it is at hand (a fresh 80-bit store does not forward to a load, and the stall would
  // cost more than the work); a variable whose load has no call between it and the use is
  // read in place, and the load needs no record of its own.
  std::uint16_t sources = 0;
  std::uint16_t dispatch = 0;  // the code that runs the record: opcode and operand sources
  // Empty in a prepared record whose value no later record reads from its slot; a Double,
  // for a Single or Double call whose value a Double holds.
  PFloat out;
  const void* a;
  const void* b;
  const void* c;
  void (*func)();
};

// Runs a prepared program, closed by its End record, and returns its value.
Extended RunVmProgram(const TExprVmInstr* program);
// Runs one record as it stands, every operand from its slot; an operation's own Execute.
void RunVmInstr(const TExprVmInstr& instr);

class TExprVirtMachOp {
 public:
  virtual ~TExprVirtMachOp() = default;
  TExprVirtMachOp(const TExprVirtMachOp&) = delete;
  TExprVirtMachOp& operator=(const TExprVirtMachOp&) = delete;

  // Stays valid as long as the operation exists.
  PFloat GetOutputLoc() { return &FOutput; }
  // The record the machine runs for this operation.
  virtual TExprVmInstr Instruction() = 0;
  void Execute() { RunVmInstr(Instruction()); }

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
template <typename T, TExprVmOpcode Code>
class TExprVarVmOpOf final : public TExprVarVmOp {
 public:
  explicit TExprVarVmOpOf(T* loc) : TExprVarVmOp(loc) {}
  TExprVmInstr Instruction() override { return {Code, 0, 0, GetOutputLoc(), FVarLoc, nullptr, nullptr, nullptr}; }
};
using TExprVar32VmOp = TExprVarVmOpOf<float, TExprVmOpcode::Var32>;
using TExprVar64VmOp = TExprVarVmOpOf<double, TExprVmOpcode::Var64>;
using TExprVar80VmOp = TExprVarVmOpOf<Extended, TExprVmOpcode::Var80>;

// Holds its value in the output slot; it never runs.
class TExprConstVmOp final : public TExprVirtMachOp {
 public:
  explicit TExprConstVmOp(Extended value) { FOutput = value; }
  TExprVmInstr Instruction() override {
    return {TExprVmOpcode::Nop, 0, 0, GetOutputLoc(), nullptr, nullptr, nullptr, nullptr};
  }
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

template <TExprVmOpcode Code>
class TExprUnaryVmOpOf final : public TExprUnaryVmOp {
 public:
  using TExprUnaryVmOp::TExprUnaryVmOp;
  TExprVmInstr Instruction() override { return {Code, 0, 0, GetOutputLoc(), FInput, nullptr, nullptr, nullptr}; }
};

template <TExprVmOpcode Code>
class TExprBinaryVmOpOf final : public TExprBinaryVmOp {
 public:
  using TExprBinaryVmOp::TExprBinaryVmOp;
  TExprVmInstr Instruction() override { return {Code, 0, 0, GetOutputLoc(), FLeft, FRight, nullptr, nullptr}; }
};

// The operator families; TExprAddVmOp and its siblings.
#define QEL_EXPR_VM_OP(Name) using TExpr##Name##VmOp = TExprBinaryVmOpOf<TExprVmOpcode::Name>;
QEL_EXPR_VM_OP(Add) QEL_EXPR_VM_OP(Subtract) QEL_EXPR_VM_OP(Multiply) QEL_EXPR_VM_OP(Divide)
QEL_EXPR_VM_OP(IntegerDivide) QEL_EXPR_VM_OP(Modulo) QEL_EXPR_VM_OP(ShiftLeft) QEL_EXPR_VM_OP(ShiftRight)
QEL_EXPR_VM_OP(BitwiseAnd) QEL_EXPR_VM_OP(BitwiseOr) QEL_EXPR_VM_OP(BitwiseXor) QEL_EXPR_VM_OP(LogicalAnd)
QEL_EXPR_VM_OP(LogicalOr) QEL_EXPR_VM_OP(LogicalXor) QEL_EXPR_VM_OP(Compare) QEL_EXPR_VM_OP(Equal)
QEL_EXPR_VM_OP(NotEqual) QEL_EXPR_VM_OP(Less) QEL_EXPR_VM_OP(LessEqual) QEL_EXPR_VM_OP(Greater)
QEL_EXPR_VM_OP(GreaterEqual)
#undef QEL_EXPR_VM_OP
using TExprNegateVmOp = TExprUnaryVmOpOf<TExprVmOpcode::Negate>;
using TExprLogicalNotVmOp = TExprUnaryVmOpOf<TExprVmOpcode::LogicalNot>;
using TExprBitwiseNotVmOp = TExprUnaryVmOpOf<TExprVmOpcode::BitwiseNot>;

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

// The opcode of a call of `Arity` arguments of width T.
template <typename T, int Arity>
constexpr TExprVmOpcode CallOpcode() {
  constexpr int width = sizeof(T) == sizeof(float) ? 1 : sizeof(T) == sizeof(double) ? 2 : 0;
  return static_cast<TExprVmOpcode>(static_cast<int>(TExprVmOpcode::Call0x80) + Arity * 3 + width);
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
  TExprVmInstr Instruction() override {
    return {CallOpcode<T, Arity>(), 0, 0, GetOutputLoc(), FX, FY, FZ, reinterpret_cast<void (*)()>(FFunc)};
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

  // The machine takes ownership of what it is given. Adding or clearing makes the
  // operations public again: their maker may hold them.
  void Add(std::unique_ptr<TExprVirtMachOp> op);
  void AddConst(std::unique_ptr<TExprVirtMachOp> op);
  void Clear();
  // Tells the machine that nothing outside it reaches its operations (their maker kept no
  // link, as CompileExpression keeps none), so that no one can read an output slot or change
  // a constant. The machine then keeps intermediate values at hand instead of in their
  // slots, reads variables in place and takes constants into its program; results, calls
  // and the reading of variables stay as the operations' order says, bit for bit. A public
  // machine writes every slot at every run and reads every operand from its slot.
  void SetOperationsPrivate(bool operationsPrivate);
  // Runs every operation in order and returns the last one's output; a machine of one
  // constant returns it; an empty machine returns 0.
  Extended Execute() {
    if (!FPrepared) Prepare();
    return RunVmProgram(FProgram.data());
  }

  std::size_t CodeCount() const { return FCodeList.size(); }
  std::size_t ConstCount() const { return FConstList.size(); }

 private:
  // Turns the code list into the run loop's records.
  void Prepare();
  void PrepareOwn(std::vector<TExprVmInstr>& records);

  bool FOperationsPrivate = false;
  // When private: the constants that Doubles hold exactly, and the slots of the Single and
  // Double calls whose values later records read.
  std::vector<double> FDoubles;

  std::vector<std::unique_ptr<TExprVirtMachOp>> FCodeList;
  std::vector<TExprVmInstr> FProgram;  // what Execute runs; made again after a change
  bool FPrepared = false;
  std::vector<std::unique_ptr<TExprVirtMachOp>> FConstList;  // never run
};

}  // namespace qel
