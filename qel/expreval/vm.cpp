#include "qel/expreval/vm.h"

namespace qel {

namespace {

template <typename T>
T Arg(const void* p) {
  return static_cast<T>(*static_cast<const Extended*>(p));
}

template <typename T, int Arity>
Extended Call(const TExprVmInstr& in) {  // arguments read from their slots
  const auto f = reinterpret_cast<typename TExprFuncPtr<T, Arity>::Type>(in.func);
  if constexpr (Arity == 0) return f();
  if constexpr (Arity == 1) return f(Arg<T>(in.a));
  if constexpr (Arity == 2) return f(Arg<T>(in.a), Arg<T>(in.b));
  if constexpr (Arity == 3) return f(Arg<T>(in.a), Arg<T>(in.b), Arg<T>(in.c));
}

constexpr int Key(TExprVmOpcode code, int fromPrevious) { return static_cast<int>(code) * 3 + fromPrevious; }

// Computes one record from its inputs (or `previous`, the value the record before computed)
// and returns the value it stored. The switch is over the opcode and the operand source
// together, so an operation is one dispatch and no further test. Inlined into the run loop.
inline __attribute__((always_inline)) Extended Run(const TExprVmInstr& in, Extended previous) {
  using C = TExprVmOpcode;
  using namespace exprops;
  const auto slot = [](const void* p) { return *static_cast<const Extended*>(p); };
  Extended out = 0;
  switch (Key(in.code, in.fromPrevious)) {
#define QEL_UNARY(Name, Expr)                                   \
  case Key(C::Name, 0): { const Extended v = slot(in.a); out = Expr; break; } \
  case Key(C::Name, 1): { const Extended v = previous; out = Expr; break; }
#define QEL_BINARY(Name, Expr)                                                       \
  case Key(C::Name, 0): { const Extended l = slot(in.a), r = slot(in.b); out = Expr; break; } \
  case Key(C::Name, 1): { const Extended l = previous, r = slot(in.b); out = Expr; break; }   \
  case Key(C::Name, 2): { const Extended l = slot(in.a), r = previous; out = Expr; break; }
    case Key(C::Nop, 0): return *in.out;
    case Key(C::Var32, 0): out = *static_cast<const float*>(in.a); break;
    case Key(C::Var64, 0): out = *static_cast<const double*>(in.a); break;
    case Key(C::Var80, 0): out = *static_cast<const Extended*>(in.a); break;
    QEL_UNARY(Negate, -v)
    QEL_UNARY(LogicalNot, LogicalNot(v))
    QEL_UNARY(BitwiseNot, BitwiseNot(v))
    QEL_BINARY(Add, l + r)
    QEL_BINARY(Subtract, l - r)
    QEL_BINARY(Multiply, l * r)
    QEL_BINARY(Divide, l / r)
    QEL_BINARY(IntegerDivide, IntegerDivide(l, r))
    QEL_BINARY(Modulo, Modulo(l, r))
    QEL_BINARY(ShiftLeft, ShiftLeft(l, r))
    QEL_BINARY(ShiftRight, ShiftRight(l, r))
    QEL_BINARY(BitwiseAnd, BitwiseAnd(l, r))
    QEL_BINARY(BitwiseOr, BitwiseOr(l, r))
    QEL_BINARY(BitwiseXor, BitwiseXor(l, r))
    QEL_BINARY(LogicalAnd, LogicalAnd(l, r))
    QEL_BINARY(LogicalOr, LogicalOr(l, r))
    QEL_BINARY(LogicalXor, LogicalXor(l, r))
    QEL_BINARY(Compare, Compare(l, r))
    QEL_BINARY(Equal, Equal(l, r))
    QEL_BINARY(NotEqual, NotEqual(l, r))
    QEL_BINARY(Less, Less(l, r))
    QEL_BINARY(LessEqual, LessEqual(l, r))
    QEL_BINARY(Greater, Greater(l, r))
    QEL_BINARY(GreaterEqual, GreaterEqual(l, r))
#undef QEL_UNARY
#undef QEL_BINARY
    case Key(C::Call0x80, 0): out = Call<Extended, 0>(in); break;
    case Key(C::Call0x32, 0): out = Call<float, 0>(in); break;
    case Key(C::Call0x64, 0): out = Call<double, 0>(in); break;
    case Key(C::Call1x80, 0): out = Call<Extended, 1>(in); break;
    case Key(C::Call1x32, 0): out = Call<float, 1>(in); break;
    case Key(C::Call1x64, 0): out = Call<double, 1>(in); break;
    case Key(C::Call2x80, 0): out = Call<Extended, 2>(in); break;
    case Key(C::Call2x32, 0): out = Call<float, 2>(in); break;
    case Key(C::Call2x64, 0): out = Call<double, 2>(in); break;
    case Key(C::Call3x80, 0): out = Call<Extended, 3>(in); break;
    case Key(C::Call3x32, 0): out = Call<float, 3>(in); break;
    case Key(C::Call3x64, 0): out = Call<double, 3>(in); break;
    default: break;
  }
  *in.out = out;
  return out;
}

}  // namespace

void RunVmInstr(const TExprVmInstr& instr) {
  TExprVmInstr alone = instr;
  alone.fromPrevious = 0;
  Run(alone, 0);
}

void TExprVirtMach::Add(std::unique_ptr<TExprVirtMachOp> op) {
  TExprVmInstr instr = op->Instruction();
  if (!FProgram.empty()) {
    const PFloat previous = FProgram.back().out;
    const bool unary = instr.code >= TExprVmOpcode::Negate && instr.code <= TExprVmOpcode::BitwiseNot;
    const bool binary = instr.code >= TExprVmOpcode::Add && instr.code <= TExprVmOpcode::GreaterEqual;
    if ((unary || binary) && instr.a == previous) instr.fromPrevious |= 1;
    if (binary && instr.b == previous) instr.fromPrevious |= 2;
  }
  FProgram.push_back(instr);
  FCodeList.push_back(std::move(op));
}

void TExprVirtMach::Clear() {
  FProgram.clear();
  FCodeList.clear();
  FConstList.clear();
}

Extended TExprVirtMach::Execute() {
  if (!FProgram.empty()) {
    // One pass over the prepared records.
    Extended value = 0;
    for (const TExprVmInstr* in = FProgram.data(), *end = in + FProgram.size(); in != end; ++in) value = Run(*in, value);
    return value;
  }
  if (FConstList.size() == 1) return *FConstList.front()->GetOutputLoc();
  return 0;
}

}  // namespace qel
