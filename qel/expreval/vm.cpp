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

// Computes one record from its inputs (or `previous`, the value the record before computed)
// and returns the value it stored. Inlined into the run loop: a switch, not a call, per
// operation.
inline __attribute__((always_inline)) Extended Run(const TExprVmInstr& in, Extended previous) {
  using C = TExprVmOpcode;
  using namespace exprops;
  const auto l = [&] { return in.fromPrevious & 1 ? previous : *static_cast<const Extended*>(in.a); };
  const auto r = [&] { return in.fromPrevious & 2 ? previous : *static_cast<const Extended*>(in.b); };
  Extended out = 0;
  switch (in.code) {
    case C::Nop: return *in.out;
    case C::Var32: out = *static_cast<const float*>(in.a); break;
    case C::Var64: out = *static_cast<const double*>(in.a); break;
    case C::Var80: out = *static_cast<const Extended*>(in.a); break;
    case C::Negate: out = -l(); break;
    case C::LogicalNot: out = LogicalNot(l()); break;
    case C::BitwiseNot: out = BitwiseNot(l()); break;
    case C::Add: out = l() + r(); break;
    case C::Subtract: out = l() - r(); break;
    case C::Multiply: out = l() * r(); break;
    case C::Divide: out = l() / r(); break;
    case C::IntegerDivide: out = IntegerDivide(l(), r()); break;
    case C::Modulo: out = Modulo(l(), r()); break;
    case C::ShiftLeft: out = ShiftLeft(l(), r()); break;
    case C::ShiftRight: out = ShiftRight(l(), r()); break;
    case C::BitwiseAnd: out = BitwiseAnd(l(), r()); break;
    case C::BitwiseOr: out = BitwiseOr(l(), r()); break;
    case C::BitwiseXor: out = BitwiseXor(l(), r()); break;
    case C::LogicalAnd: out = LogicalAnd(l(), r()); break;
    case C::LogicalOr: out = LogicalOr(l(), r()); break;
    case C::LogicalXor: out = LogicalXor(l(), r()); break;
    case C::Compare: out = Compare(l(), r()); break;
    case C::Equal: out = Equal(l(), r()); break;
    case C::NotEqual: out = NotEqual(l(), r()); break;
    case C::Less: out = Less(l(), r()); break;
    case C::LessEqual: out = LessEqual(l(), r()); break;
    case C::Greater: out = Greater(l(), r()); break;
    case C::GreaterEqual: out = GreaterEqual(l(), r()); break;
    case C::Call0x80: out = Call<Extended, 0>(in); break;
    case C::Call0x32: out = Call<float, 0>(in); break;
    case C::Call0x64: out = Call<double, 0>(in); break;
    case C::Call1x80: out = Call<Extended, 1>(in); break;
    case C::Call1x32: out = Call<float, 1>(in); break;
    case C::Call1x64: out = Call<double, 1>(in); break;
    case C::Call2x80: out = Call<Extended, 2>(in); break;
    case C::Call2x32: out = Call<float, 2>(in); break;
    case C::Call2x64: out = Call<double, 2>(in); break;
    case C::Call3x80: out = Call<Extended, 3>(in); break;
    case C::Call3x32: out = Call<float, 3>(in); break;
    case C::Call3x64: out = Call<double, 3>(in); break;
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
