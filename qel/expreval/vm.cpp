#include "qel/expreval/vm.h"

#include <bit>
#include <cfloat>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "qel/core/format.h"
#include "qel/expreval/lexer.h"
#include "qel/resources/expreval.h"

namespace qel {

namespace {

constexpr int dispatch(TExprVmOpcode code, int sourceA = kFromSlot, int sourceB = kFromSlot) {
  return (static_cast<int>(code) * kSourceCount + sourceB) * kSourceCount + sourceA;
}

constexpr int sourceOf(std::uint16_t sources, int operand) { return (sources >> (3 * operand)) & 7; }

// Stores `v` widened to 80 bits with integer stores: the x87 80-bit store is the slowest step
// of an operation, and a variable load, which computes nothing, can do without it.
inline void storeWidened(double v, Extended* out) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const unsigned sign = static_cast<unsigned>(bits >> 48) & 0x8000u;
  const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7FFu;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint64_t mantissa = std::uint64_t{1} << 63 | fraction << 11;
  unsigned biased = exponent + (16383 - 1023);
  if (exponent == 0x7FF) {
    biased = 0x7FFF;
    if (fraction != 0) mantissa |= std::uint64_t{1} << 62;  // a NaN comes out quiet, as from the FPU
  } else if (exponent == 0) {
    const int shift = fraction == 0 ? 0 : std::countl_zero(fraction);
    mantissa = fraction << shift;
    biased = fraction == 0 ? 0 : 16383 - 1074 + 63 - shift;  // a subnormal double is normal here
  }
  const std::uint16_t top = static_cast<std::uint16_t>(sign | biased);
  std::memcpy(out, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<char*>(out) + sizeof mantissa, &top, sizeof top);
#else
  *out = v;
#endif
}

// Reads an operand from where `Source` says; one that reads a variable also fills the slot
// of the load it stands for.
template <int Source>
inline __attribute__((always_inline)) Extended load(const void* p, PFloat copy, Extended previous) {
  if constexpr (Source == kFromSlot) return *static_cast<const Extended*>(p);
  if constexpr (Source == kFromPrevious) return previous;
  if constexpr (Source == kFromVar80) {
    std::memcpy(copy, p, sizeof(Extended));
    return *static_cast<const Extended*>(p);
  }
  if constexpr (Source == kFromVar64 || Source == kFromVar32) {
    using T = std::conditional_t<Source == kFromVar64, double, float>;
    const T v = *static_cast<const T*>(p);
    storeWidened(v, copy);
    return v;
  }
}

// The operand reader of a call, whose own cost dwarfs the test. Its third operand, which has
// no copy slot in the record, comes from a slot or at hand only.
inline __attribute__((always_inline)) Extended loadForCall(int source, const void* p, PFloat copy, Extended previous) {
  switch (source) {
    case kFromPrevious: return previous;
    case kFromVar80: return load<kFromVar80>(p, copy, previous);
    case kFromVar64: return load<kFromVar64>(p, copy, previous);
    case kFromVar32: return load<kFromVar32>(p, copy, previous);
    default: return load<kFromSlot>(p, copy, previous);
  }
}

template <typename T, int Arity>
inline __attribute__((always_inline)) Extended call(const TExprVmInstr& in, Extended previous) {
  const auto f = reinterpret_cast<typename TExprFuncPtr<T, Arity>::Type>(in.func);
  const auto arg = [&](int n, const void* p, PFloat copy) {
    return static_cast<T>(loadForCall(sourceOf(in.sources, n), p, copy, previous));
  };
  if constexpr (Arity == 0) return f();
  if constexpr (Arity == 1) return f(arg(0, in.a, in.copyA));
  if constexpr (Arity == 2) return f(arg(0, in.a, in.copyA), arg(1, in.b, in.copyB));
  if constexpr (Arity == 3) return f(arg(0, in.a, in.copyA), arg(1, in.b, in.copyB), arg(2, in.c, nullptr));
}

// Runs one record from its inputs (or `previous`, the value the last computing record left)
// and returns the value the next record has at hand. The switch is over the opcode and the
// operand sources together, so an operation is one dispatch and no further test. Inlined
// into the run loop.
inline __attribute__((always_inline)) Extended run(const TExprVmInstr& in, Extended previous) {
  using C = TExprVmOpcode;
  using namespace exprops;
  Extended out = 0;
  switch (in.dispatch) {
#define QEL_UNARY_FROM(Name, Expr, S)                          \
  case dispatch(C::Name, S): {                                 \
    const Extended v = load<S>(in.a, in.copyA, previous);      \
    out = Expr;                                                \
    break;                                                     \
  }
// One case per operand source; a second copy for the inner of two nested enumerations.
#define QEL_SOURCES(Macro, ...) \
  Macro(__VA_ARGS__, 0) Macro(__VA_ARGS__, 1) Macro(__VA_ARGS__, 2) Macro(__VA_ARGS__, 3) Macro(__VA_ARGS__, 4)
#define QEL_SOURCES_INNER(Macro, ...) \
  Macro(__VA_ARGS__, 0) Macro(__VA_ARGS__, 1) Macro(__VA_ARGS__, 2) Macro(__VA_ARGS__, 3) Macro(__VA_ARGS__, 4)
#define QEL_UNARY(Name, Expr) QEL_SOURCES(QEL_UNARY_FROM, Name, Expr)
#define QEL_BINARY_FROM(Name, Expr, SA, SB)                                                        \
  case dispatch(C::Name, SA, SB): {                                                                \
    const Extended l = load<SA>(in.a, in.copyA, previous), r = load<SB>(in.b, in.copyB, previous); \
    out = Expr;                                                                                    \
    break;                                                                                         \
  }
#define QEL_BINARY_A(Name, Expr, SA) QEL_SOURCES_INNER(QEL_BINARY_FROM, Name, Expr, SA)
#define QEL_BINARY(Name, Expr) QEL_SOURCES(QEL_BINARY_A, Name, Expr)
    case dispatch(C::Nop): return previous;
    case dispatch(C::Var32): storeWidened(*static_cast<const float*>(in.a), in.out); return previous;
    case dispatch(C::Var64): storeWidened(*static_cast<const double*>(in.a), in.out); return previous;
    case dispatch(C::Var80): std::memcpy(in.out, in.a, sizeof(Extended)); return previous;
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
#undef QEL_SOURCES
#undef QEL_SOURCES_INNER
#undef QEL_UNARY_FROM
#undef QEL_UNARY
#undef QEL_BINARY_FROM
#undef QEL_BINARY_A
#undef QEL_BINARY
    case dispatch(C::Call0x80): out = call<Extended, 0>(in, previous); break;
    case dispatch(C::Call0x32): out = call<float, 0>(in, previous); break;
    case dispatch(C::Call0x64): out = call<double, 0>(in, previous); break;
    case dispatch(C::Call1x80): out = call<Extended, 1>(in, previous); break;
    case dispatch(C::Call1x32): out = call<float, 1>(in, previous); break;
    case dispatch(C::Call1x64): out = call<double, 1>(in, previous); break;
    case dispatch(C::Call2x80): out = call<Extended, 2>(in, previous); break;
    case dispatch(C::Call2x32): out = call<float, 2>(in, previous); break;
    case dispatch(C::Call2x64): out = call<double, 2>(in, previous); break;
    case dispatch(C::Call3x80): out = call<Extended, 3>(in, previous); break;
    case dispatch(C::Call3x32): out = call<float, 3>(in, previous); break;
    case dispatch(C::Call3x64): out = call<double, 3>(in, previous); break;
    default: __builtin_unreachable();  // dispatchOf makes no other value
  }
  *in.out = out;
  return out;
}

bool isVarLoad(TExprVmOpcode code) { return code >= TExprVmOpcode::Var32 && code <= TExprVmOpcode::Var80; }
bool isCall(TExprVmOpcode code) { return code >= TExprVmOpcode::Call0x80; }
bool computes(TExprVmOpcode code) { return code > TExprVmOpcode::Var80; }

// How many operands a record reads.
int operandCount(TExprVmOpcode code) {
  using C = TExprVmOpcode;
  if (code <= C::Var80) return 0;
  if (code <= C::BitwiseNot) return 1;
  if (code <= C::GreaterEqual) return 2;
  return (static_cast<int>(code) - static_cast<int>(C::Call0x80)) / 3;
}

// The run loop has a case for every dispatch dispatchOf makes and no test for any other, so
// an opcode from outside the enumeration is refused before anything runs.
void checkOpcode(TExprVmOpcode code) {
  if (code > TExprVmOpcode::Call3x64)
    throw EQelExprEvalError(Format(RsExprEvalBadOperation, {static_cast<int>(code)}));
}

int dispatchOf(const TExprVmInstr& in) {
  if (isCall(in.code) || !computes(in.code)) return dispatch(in.code);
  return dispatch(in.code, sourceOf(in.sources, 0), sourceOf(in.sources, 1));
}

}  // namespace

void RunVmInstr(const TExprVmInstr& instr) {
  checkOpcode(instr.code);
  TExprVmInstr alone = instr;
  alone.sources = 0;
  alone.dispatch = static_cast<std::uint16_t>(dispatchOf(alone));
  run(alone, 0);
}

void TExprVirtMach::Add(std::unique_ptr<TExprVirtMachOp> op) {
  FCodeList.push_back(std::move(op));
  FPrepared = false;
}

void TExprVirtMach::Prepare() {
  // A variable load not yet consumed, by its output slot: its variable, how wide, its record.
  struct TVarLoad {
    const void* loc;
    TExprVmSource source;
    std::size_t record;
  };
  std::unordered_map<const void*, TVarLoad> loads;
  std::vector<bool> absorbed;  // by record: a load whose copy its consumer makes
  std::vector<TExprVmInstr> records;
  records.reserve(FCodeList.size());
  PFloat lastComputed = nullptr;
  std::size_t callsBefore = 0;  // records before the last call, and the call
  for (const auto& op : FCodeList) {
    TExprVmInstr in = op->Instruction();
    checkOpcode(in.code);
    in.sources = 0;  // chosen here, whatever the operation says
    const void** operand[] = {&in.a, &in.b, &in.c};
    PFloat* copy[] = {&in.copyA, &in.copyB};
    bool previousTaken = false;
    for (int n = 0; n < operandCount(in.code); ++n) {
      int source = kFromSlot;
      const auto load = loads.find(*operand[n]);
      if (*operand[n] == lastComputed && !previousTaken) {
        source = kFromPrevious;
        previousTaken = true;
      } else if (n < 2 && load != loads.end() && load->second.record >= callsBefore) {
        *copy[n] = static_cast<PFloat>(const_cast<void*>(*operand[n]));
        *operand[n] = load->second.loc;
        source = load->second.source;
        absorbed[load->second.record] = true;
        loads.erase(load);
      }
      in.sources = static_cast<std::uint16_t>(in.sources | source << (3 * n));
    }
    in.dispatch = static_cast<std::uint16_t>(dispatchOf(in));
    if (isVarLoad(in.code)) {
      const TExprVmSource source = in.code == TExprVmOpcode::Var32   ? kFromVar32
                                   : in.code == TExprVmOpcode::Var64 ? kFromVar64
                                                                     : kFromVar80;
      loads[in.out] = {in.a, source, records.size()};
    } else if (computes(in.code)) {
      lastComputed = in.out;
    }
    if (isCall(in.code)) callsBefore = records.size() + 1;
    records.push_back(in);
    absorbed.push_back(false);
  }
  FProgram.clear();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!absorbed[i]) FProgram.push_back(records[i]);
  const TExprVmInstr& last = records.back();
  FResultSlot = computes(last.code) ? nullptr : last.out;
  FPrepared = true;
}

void TExprVirtMach::Clear() {
  FProgram.clear();
  FCodeList.clear();
  FConstList.clear();
  FPrepared = false;
}

Extended TExprVirtMach::Execute() {
  if (!FCodeList.empty()) {
    if (!FPrepared) Prepare();
    // One pass over the prepared records.
    Extended value = 0;
    for (const TExprVmInstr* in = FProgram.data(), *end = in + FProgram.size(); in != end; ++in) value = run(*in, value);
    return FResultSlot ? *FResultSlot : value;
  }
  if (FConstList.size() == 1) return *FConstList.front()->GetOutputLoc();
  return 0;
}

}  // namespace qel
