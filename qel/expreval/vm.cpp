#include "qel/expreval/vm.h"

#include <bit>
#include <cfloat>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "qel/core/format.h"
#include "qel/expreval/lexer.h"
#include "qel/resources/expreval.h"

namespace qel {

namespace {

// The run loop's case of a record; `writes` for an operator that writes its slot.
constexpr int dispatch(TExprVmOpcode code, int sourceA = kFromSlot, int sourceB = kFromSlot, bool writes = false) {
  return ((static_cast<int>(code) * kSourceCount + sourceB) * kSourceCount + sourceA) * 2 + writes;
}

constexpr int sourceOf(std::uint16_t sources, int operand) { return (sources >> (3 * operand)) & 7; }

// Past the three operands' sources: the call's value goes to a Double slot. In a call's
// dispatch, that takes the place of a second operand's source.
constexpr std::uint16_t kOutDoubleFlag = 1u << 9;
constexpr int kOutDouble = 1;
// In the End record's dispatch: the result is in the slot the record points at.
constexpr int kEndFromSlot = 1;
// A bit of the record's place in its program that the run loop tests, for nothing but the
// test: the processor predicts the case of the next record from the branches before it,
// and a run of operators has no branch of its own to tell one place in the program from
// another.
constexpr std::uint16_t kPlaceBit = 1u << 15;

// The bytes of an 80-bit value that hold it; the rest is padding.
constexpr std::size_t kExtendedBytes = LDBL_MANT_DIG == 64 ? 10 : sizeof(Extended);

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

// Reads an operand from where `Source` says.
template <int Source>
inline __attribute__((always_inline)) Extended load(const void* p, Extended last, Extended beforeLast) {
  if constexpr (Source == kFromSlot) return *static_cast<const Extended*>(p);
  if constexpr (Source == kFromLast) return last;
  if constexpr (Source == kFromBeforeLast) return beforeLast;
  if constexpr (Source == kFromDouble) return *static_cast<const double*>(p);
  if constexpr (Source == kFromFloat) return *static_cast<const float*>(p);
}

// The operand reader of a call, whose own cost dwarfs the test.
inline __attribute__((always_inline)) Extended loadForCall(int source, const void* p, Extended last,
                                                           Extended beforeLast) {
  switch (source) {
    case kFromLast: return last;
    case kFromBeforeLast: return beforeLast;
    case kFromDouble: return load<kFromDouble>(p, last, beforeLast);
    case kFromFloat: return load<kFromFloat>(p, last, beforeLast);
    default: return load<kFromSlot>(p, last, beforeLast);
  }
}

// Calls the record's function and returns its own result, unwidened. The first argument of
// a one-argument call is read from where `Source` says, chosen as the record was made; the
// arguments of longer calls are read where their sources say at run time.
template <typename T, int Arity, int Source>
inline __attribute__((always_inline)) T call(const TExprVmInstr& in, Extended last, Extended beforeLast) {
  const auto f = reinterpret_cast<typename TExprFuncPtr<T, Arity>::Type>(in.func);
  const auto arg = [&](int n, const void* p) {
    return static_cast<T>(loadForCall(sourceOf(in.sources, n), p, last, beforeLast));
  };
  if constexpr (Arity == 0) return f();
  if constexpr (Arity == 1) return f(static_cast<T>(load<Source>(in.a, last, beforeLast)));
  if constexpr (Arity == 2) return f(arg(0, in.a), arg(1, in.b));
  if constexpr (Arity == 3) return f(arg(0, in.a), arg(1, in.b), arg(2, in.c));
}

// Runs one record of a prepared program; false, with the program's value in `result`, at its
// End (the value the last computing record left, or a lone value's slot). Each record reads its operands from where its sources say (a slot,
// or one of the two values the last computing records left at hand) and writes its slot if
// it has one. One switch over the opcode and the operand sources together runs a record, so
// an operation is one dispatch and no further test (not even a range test: the program's
// makers make no other case). A switch rather than threaded code: the compiler keeps the
// two values at hand in x87 registers across a switch, and spills them across computed jumps.
// An operator's case says whether it writes its slot, so that one that does not (most) goes
// from its work straight to the next record, without a test.
inline __attribute__((always_inline)) bool runRecord(const TExprVmInstr* in, Extended& last, Extended& beforeLast,
                                                     Extended& result) {
  using C = TExprVmOpcode;
  using namespace exprops;
  {
    Extended out;
    if (in->sources & kPlaceBit) asm volatile("");
    switch (in->dispatch) {
#define QEL_UNARY_WRITING(Name, Expr, S, Writes)                 \
  case dispatch(C::Name, S, kFromSlot, Writes): {                \
    const Extended v = load<S>(in->a, last, beforeLast);         \
    out = Expr;                                                  \
    if (Writes) *in->out = out;                                  \
    break;                                                       \
  }
#define QEL_UNARY_FROM(Name, Expr, S) QEL_UNARY_WRITING(Name, Expr, S, false) QEL_UNARY_WRITING(Name, Expr, S, true)
// One case per operand source; a second copy for the inner of two nested enumerations.
#define QEL_SOURCES(Macro, ...) \
  Macro(__VA_ARGS__, 0) Macro(__VA_ARGS__, 1) Macro(__VA_ARGS__, 2) Macro(__VA_ARGS__, 3) Macro(__VA_ARGS__, 4)
#define QEL_SOURCES_INNER(Macro, ...) \
  Macro(__VA_ARGS__, 0) Macro(__VA_ARGS__, 1) Macro(__VA_ARGS__, 2) Macro(__VA_ARGS__, 3) Macro(__VA_ARGS__, 4)
#define QEL_UNARY(Name, Expr) QEL_SOURCES(QEL_UNARY_FROM, Name, Expr)
#define QEL_BINARY_WRITING(Name, Expr, SA, SB, Writes)                                             \
  case dispatch(C::Name, SA, SB, Writes): {                                                        \
    const Extended l = load<SA>(in->a, last, beforeLast), r = load<SB>(in->b, last, beforeLast);   \
    out = Expr;                                                                                    \
    if (Writes) *in->out = out;                                                                    \
    break;                                                                                         \
  }
#define QEL_BINARY_FROM(Name, Expr, SA, SB) \
  QEL_BINARY_WRITING(Name, Expr, SA, SB, false) QEL_BINARY_WRITING(Name, Expr, SA, SB, true)
#define QEL_BINARY_A(Name, Expr, SA) QEL_SOURCES_INNER(QEL_BINARY_FROM, Name, Expr, SA)
#define QEL_BINARY(Name, Expr) QEL_SOURCES(QEL_BINARY_A, Name, Expr)
// A call leaves only its own value at hand: the values before it would have to be saved
// around the call, which costs what their slots cost. A Single or Double result is exact in
// a Double slot, whose write and read cost less than an 80-bit slot's; it goes there
// straight from the function, without a round through the x87 registers.
#define QEL_CALL_FROM(Name, T, Arity, S)                                    \
  case dispatch(C::Name, S): {                                              \
    out = call<T, Arity, S>(*in, last, beforeLast);                         \
    if (in->out) *in->out = out;                                            \
    last = beforeLast = out;                                                \
    return true;                                                               \
  }                                                                         \
  case dispatch(C::Name, S, kOutDouble): {                                  \
    const T result = call<T, Arity, S>(*in, last, beforeLast);              \
    *static_cast<double*>(static_cast<void*>(in->out)) = result;            \
    last = beforeLast = result;                                             \
    return true;                                                               \
  }
// A one-argument call has a case per source of its argument; other calls read theirs by a test.
#define QEL_CALL(Name, T, Arity) QEL_CALL_FROM(Name, T, Arity, kFromSlot)
#define QEL_CALL1(Name, T) QEL_SOURCES(QEL_CALL_FROM, Name, T, 1)
      case dispatch(C::Nop): return true;
      case dispatch(C::Var32): storeWidened(*static_cast<const float*>(in->a), in->out); return true;
      case dispatch(C::Var64): storeWidened(*static_cast<const double*>(in->a), in->out); return true;
      case dispatch(C::Var80): std::memcpy(in->out, in->a, sizeof(Extended)); return true;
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
      QEL_CALL(Call0x80, Extended, 0) QEL_CALL(Call0x32, float, 0) QEL_CALL(Call0x64, double, 0)
      QEL_CALL1(Call1x80, Extended) QEL_CALL1(Call1x32, float) QEL_CALL1(Call1x64, double)
      QEL_CALL(Call2x80, Extended, 2) QEL_CALL(Call2x32, float, 2) QEL_CALL(Call2x64, double, 2)
      QEL_CALL(Call3x80, Extended, 3) QEL_CALL(Call3x32, float, 3) QEL_CALL(Call3x64, double, 3)
#undef QEL_SOURCES
#undef QEL_SOURCES_INNER
#undef QEL_UNARY_FROM
#undef QEL_UNARY_WRITING
#undef QEL_BINARY_WRITING
#undef QEL_UNARY
#undef QEL_BINARY_FROM
#undef QEL_BINARY_A
#undef QEL_BINARY
#undef QEL_CALL_FROM
#undef QEL_CALL
#undef QEL_CALL1
      case dispatch(C::End): return result = last, false;
      case dispatch(C::End, kEndFromSlot): return result = *static_cast<const Extended*>(in->a), false;
      default: __builtin_unreachable();  // dispatchOf makes no other value
    }
    beforeLast = last;
    last = out;
    return true;
  }
}

}  // namespace

// Two copies of the record's switch, for records in turn: each has its own jump, whose
// target the processor then predicts from half as many cases.
Extended RunVmProgram(const TExprVmInstr* in) {
  Extended last = 0, beforeLast = 0, result;
  for (;; in += 2) {
    if (!runRecord(in, last, beforeLast, result)) return result;
    if (!runRecord(in + 1, last, beforeLast, result)) return result;
  }
}

namespace {

bool isVarLoad(TExprVmOpcode code) { return code >= TExprVmOpcode::Var32 && code <= TExprVmOpcode::Var80; }
bool isCall(TExprVmOpcode code) { return code >= TExprVmOpcode::Call0x80 && code < TExprVmOpcode::End; }
// A Single or Double call: CallOpcode puts the widths 80, 32, 64 in turn.
bool isNarrowCall(TExprVmOpcode code) {
  return isCall(code) && (static_cast<int>(code) - static_cast<int>(TExprVmOpcode::Call0x80)) % 3 != 0;
}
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
  if (code >= TExprVmOpcode::End)
    throw EQelExprEvalError(Format(RsExprEvalBadOperation, {static_cast<int>(code)}));
}

// A call's cases: by the source of the argument of a one-argument call, and by where its
// value goes (an 80-bit slot or none, or a Double slot).
int dispatchOf(const TExprVmInstr& in) {
  if (isCall(in.code)) {
    const int argument = operandCount(in.code) == 1 ? sourceOf(in.sources, 0) : kFromSlot;
    return dispatch(in.code, argument, (in.sources & kOutDoubleFlag) ? kOutDouble : 0);
  }
  if (!computes(in.code)) return dispatch(in.code);
  return dispatch(in.code, sourceOf(in.sources, 0), sourceOf(in.sources, 1), in.out != nullptr);
}

// The End record returns the value at hand, or with `resultSlot` the value there.
TExprVmInstr endRecord(const Extended* resultSlot = nullptr) {
  const int code = dispatch(TExprVmOpcode::End, resultSlot ? kEndFromSlot : kFromSlot);
  return {TExprVmOpcode::End, 0, static_cast<std::uint16_t>(code), nullptr, resultSlot, nullptr, nullptr, nullptr};
}

const Extended kNoValue = 0;

// Gives each record the place bit of a sequence in which every few records in a row differ
// from every other few.
void markPlaces(std::vector<TExprVmInstr>& records) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (std::popcount(static_cast<std::uint32_t>(i) * 0x9E3779B9u) & 1) records[i].sources |= kPlaceBit;
}

}  // namespace

void RunVmInstr(const TExprVmInstr& instr) {
  checkOpcode(instr.code);
  TExprVmInstr program[] = {instr, endRecord()};
  program[0].sources = 0;
  program[0].dispatch = static_cast<std::uint16_t>(dispatchOf(program[0]));
  RunVmProgram(program);
}

void TExprVirtMach::Add(std::unique_ptr<TExprVirtMachOp> op) {
  FCodeList.push_back(std::move(op));
  SetOperationsPrivate(false);
}

void TExprVirtMach::AddConst(std::unique_ptr<TExprVirtMachOp> op) {
  FConstList.push_back(std::move(op));
  SetOperationsPrivate(false);
}

void TExprVirtMach::SetOperationsPrivate(bool operationsPrivate) {
  FOperationsPrivate = operationsPrivate;
  FPrepared = false;
}

void TExprVirtMach::Prepare() {
  if (FCodeList.empty()) {
    // A machine of one constant returns it, as its slot holds it when the machine runs.
    FProgram = {endRecord(FConstList.size() == 1 ? FConstList.front()->GetOutputLoc() : &kNoValue)};
    FPrepared = true;
    return;
  }
  std::vector<TExprVmInstr> records;
  records.reserve(FCodeList.size());
  for (const auto& op : FCodeList) {
    TExprVmInstr in = op->Instruction();
    checkOpcode(in.code);
    in.sources = 0;  // chosen here, whatever the operation says
    in.dispatch = static_cast<std::uint16_t>(dispatchOf(in));
    records.push_back(in);
  }
  const TExprVmInstr& last = records.back();
  const PFloat resultSlot = computes(last.code) ? nullptr : last.out;
  if (FOperationsPrivate) PrepareOwn(records);
  records.push_back(endRecord(resultSlot));
  markPlaces(records);
  FProgram = std::move(records);
  FPrepared = true;
}

namespace {

bool sameBits(Extended a, Extended b) { return std::memcmp(&a, &b, kExtendedBytes) == 0; }

const void*& operandOf(TExprVmInstr& in, int n) { return n == 0 ? in.a : n == 1 ? in.b : in.c; }

void setSource(TExprVmInstr& in, int n, TExprVmSource source) {
  in.sources = static_cast<std::uint16_t>((in.sources & ~(7u << (3 * n))) | unsigned{source} << (3 * n));
  in.dispatch = static_cast<std::uint16_t>(dispatchOf(in));
}

// Chooses, for a machine whose operations are its own, where each operand of the records
// comes from, and which records still write their slots or run at all.
class TOwnSources {
 public:
  // `doubles` has room for a Double per record.
  TOwnSources(std::vector<TExprVmInstr>& records, const std::unordered_map<const void*, const double*>& constDoubles,
              std::vector<double>& doubles)
      : FRecords(records), FConstDoubles(constDoubles), FDoubles(doubles), FAbsorbed(records.size()) {}

  void Choose() {
    for (std::size_t i = 0; i < FRecords.size(); ++i) ChooseFor(i);
  }

  // Gives each Single or Double call whose value a later record reads from its slot a
  // Double slot instead, and points the readers there.
  void NarrowCallSlots() {
    std::unordered_map<const void*, const double*> narrowed;
    for (TExprVmInstr& in : FRecords) {
      if (!isNarrowCall(in.code) || !FReadFromSlot.count(in.out)) continue;
      double* slot = &FDoubles.emplace_back(0);
      narrowed[in.out] = slot;
      in.out = static_cast<PFloat>(static_cast<void*>(slot));
      in.sources |= kOutDoubleFlag;
      in.dispatch = static_cast<std::uint16_t>(dispatchOf(in));
      FReadFromSlot.insert(in.out);
    }
    for (const auto& [record, n] : FSlotReads) {
      const void*& operand = operandOf(FRecords[record], n);
      const auto slot = narrowed.find(operand);
      if (slot == narrowed.end()) continue;
      operand = slot->second;
      setSource(FRecords[record], n, kFromDouble);
    }
  }

  // Drops the absorbed loads, and the slot writes that nothing reads.
  void Trim() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FRecords.size(); ++i) {
      TExprVmInstr& in = FRecords[i];
      const bool read = FReadFromSlot.count(in.out) != 0;
      if (FAbsorbed[i] && !read) continue;
      if (computes(in.code) && !read) {
        in.out = nullptr;
        in.dispatch = static_cast<std::uint16_t>(dispatchOf(in));
      }
      FRecords[kept++] = in;
    }
    FRecords.resize(kept);
  }

 private:
  // A variable load not yet used, by its slot: the variable, how it is read, its record.
  struct TPendingLoad {
    const void* var;
    TExprVmSource source;
    std::size_t record;
  };

  void ChooseFor(std::size_t index) {
    TExprVmInstr& in = FRecords[index];
    for (int n = 0; n < operandCount(in.code); ++n) setSource(in, n, SourceOf(index, n));
    in.dispatch = static_cast<std::uint16_t>(dispatchOf(in));
    if (isVarLoad(in.code)) FLoads[in.out] = {in.a, loadSource(in.code), index};
    if (computes(in.code)) {
      FBeforeLastSlot = FLastSlot;
      FLastSlot = in.out;
    }
    if (isCall(in.code)) {
      FCallsBefore = index + 1;
      FBeforeLastSlot = nullptr;  // a call leaves only its own value at hand
    }
  }

  // Where operand `n` of the record is taken from; repoints it where that is not its slot.
  TExprVmSource SourceOf(std::size_t record, int n) {
    const void*& operand = operandOf(FRecords[record], n);
    if (operand == FLastSlot) return kFromLast;
    if (operand == FBeforeLastSlot) return kFromBeforeLast;
    if (const auto constant = FConstDoubles.find(operand); constant != FConstDoubles.end()) {
      operand = constant->second;
      return kFromDouble;
    }
    // A call between the load and this use may have changed the variable: the load runs.
    if (const auto load = FLoads.find(operand); load != FLoads.end() && load->second.record >= FCallsBefore) {
      operand = load->second.var;
      FAbsorbed[load->second.record] = true;
      const TExprVmSource source = load->second.source;
      FLoads.erase(load);
      return source;
    }
    FReadFromSlot.insert(operand);
    FSlotReads.emplace_back(record, n);
    return kFromSlot;
  }

  static TExprVmSource loadSource(TExprVmOpcode code) {
    return code == TExprVmOpcode::Var32 ? kFromFloat : code == TExprVmOpcode::Var64 ? kFromDouble : kFromSlot;
  }

  std::vector<TExprVmInstr>& FRecords;
  const std::unordered_map<const void*, const double*>& FConstDoubles;
  std::vector<double>& FDoubles;
  std::vector<bool> FAbsorbed;  // by record: a load whose use reads the variable itself
  std::unordered_map<const void*, TPendingLoad> FLoads;
  std::unordered_set<const void*> FReadFromSlot;
  std::vector<std::pair<std::size_t, int>> FSlotReads;  // record and operand
  const void* FLastSlot = nullptr;
  const void* FBeforeLastSlot = nullptr;
  std::size_t FCallsBefore = 0;  // records before the last call, and the call
};

}  // namespace

void TExprVirtMach::PrepareOwn(std::vector<TExprVmInstr>& records) {
  // The constants that a Double holds exactly are read as Doubles: an 80-bit load costs
  // several times a 64-bit one. The room reserved keeps every Double where it is.
  std::unordered_map<const void*, const double*> constDoubles;
  FDoubles.clear();
  FDoubles.reserve(FConstList.size() + records.size());
  for (const auto& op : FConstList) {
    const Extended value = *op->GetOutputLoc();
    const double narrow = static_cast<double>(value);
    if (!sameBits(narrow, value)) continue;
    constDoubles[op->GetOutputLoc()] = &FDoubles.emplace_back(narrow);
  }
  TOwnSources sources(records, constDoubles, FDoubles);
  sources.Choose();
  sources.NarrowCallSlots();
  sources.Trim();
}

void TExprVirtMach::Clear() {
  FProgram.clear();
  FCodeList.clear();
  FConstList.clear();
  FDoubles.clear();
  SetOperationsPrivate(false);
}

}  // namespace qel
