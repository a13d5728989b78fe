#include "qel/expreval/compiled.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/expreval/detail/compileparser.h"
#include "qel/expreval/detail/vmfactory.h"
#include "qel/expreval/expr_cases_test.h"
#include "qel/expreval/operators.h"
#include "qel/resources/expreval.h"

namespace qel {
namespace {

// A factory that writes down what it is asked for, to see the order of the requests.
class TRecordingFactory final : public TExprNodeFactory {
 public:
  std::vector<std::string> log;

// Holds the whole function body, the return included, so the overrides below place it alone
// between braces.
#define QEL_RECORD(Text) \
  log.push_back(Text);   \
  return Node();
  TExprNode* LoadVar32(PFloat32) override { QEL_RECORD("LoadVar32") }
  TExprNode* LoadVar64(PFloat64) override { QEL_RECORD("LoadVar64") }
  TExprNode* LoadVar80(PFloat80) override { QEL_RECORD("LoadVar80") }
  TExprNode* LoadConst32(float v) override { QEL_RECORD("LoadConst32(" + Format("%g", {double(v)}) + ")") }
  TExprNode* LoadConst64(double v) override { QEL_RECORD("LoadConst64(" + Format("%g", {v}) + ")") }
  TExprNode* LoadConst80(Extended v) override { QEL_RECORD("LoadConst80(" + Format("%g", {double(v)}) + ")") }
// The QEL_EXPR_ lists apply these macros to each operation they name, which generates the
// overrides. #Op turns the method name into the log text, so the expected logs below use the
// factory's method names.
#define QEL_RECORD_CALL0(Op, F, Stem) \
  TExprNode* Op(F) override { QEL_RECORD(#Op) }
#define QEL_RECORD_CALL1(Op, F, Stem) \
  TExprNode* Op(F, TExprNode*) override { QEL_RECORD(#Op) }
#define QEL_RECORD_CALL2(Op, F, Stem) \
  TExprNode* Op(F, TExprNode*, TExprNode*) override { QEL_RECORD(#Op) }
#define QEL_RECORD_CALL3(Op, F, Stem) \
  TExprNode* Op(F, TExprNode*, TExprNode*, TExprNode*) override { QEL_RECORD(#Op) }
#define QEL_RECORD_BINARY(Op) \
  TExprNode* Op(TExprNode*, TExprNode*) override { QEL_RECORD(#Op) }
#define QEL_RECORD_UNARY(Op) \
  TExprNode* Op(TExprNode*) override { QEL_RECORD(#Op) }
  QEL_EXPR_CALLS0(QEL_RECORD_CALL0)
  QEL_EXPR_CALLS1(QEL_RECORD_CALL1)
  QEL_EXPR_CALLS2(QEL_RECORD_CALL2)
  QEL_EXPR_CALLS3(QEL_RECORD_CALL3)
  QEL_EXPR_BINARY_OPS(QEL_RECORD_BINARY)
  QEL_EXPR_UNARY_OPS(QEL_RECORD_UNARY)

 private:
  // The parser gets a plain pointer while nodes_ keeps ownership. Each node is allocated
  // separately, so earlier pointers stay valid when the vector grows.
  TExprNode* Node() { return nodes_.emplace_back(std::make_unique<TExprNode>()).get(); }
  std::vector<std::unique_ptr<TExprNode>> nodes_;
};

// Parses without generating code and returns the log. A syntax error passes through to the caller,
// which the error test below relies on.
std::vector<std::string> requests(const std::string& expr, TExprContext* context) {
  TExprSimpleLexer lexer(expr);
  TRecordingFactory factory;
  TExprCompileParser parser(&lexer, &factory);
  parser.SetContext(context);
  parser.Compile();
  return factory.log;
}

using Log = std::vector<std::string>;

// Returns "no error" when nothing is thrown, so a missing exception shows up as a readable
// mismatch. Exceptions of other types pass through and fail the test.
template <typename F>
std::string messageOfThrow(F action) {
  try {
    action();
  } catch (const EQelExprEvalError& e) {
    return e.what();
  }
  return "no error";
}

// Operands are requested before their operator, which lets a factory build each node from finished
// ones. In "1 + 2 * 3" the three constants come first, then Multiply, then Add.
TEST(ExprCompileParser, RequestsNodesInPostOrder) {
  double x = 1;
  float s = 2;
  TExprHashContext context(false, 8);
  context.Add(std::make_unique<TExprVar64Sym>("x", &x));
  context.Add(std::make_unique<TExprVar32Sym>("s", &s));
  context.Add(std::make_unique<TExprBinary64FuncSym>("f", +[](double a, double b) { return a + b; }));
  context.Add(std::make_unique<TExprFuncSym>("now", +[]() -> Extended { return 0; }));
  context.Add(std::make_unique<TExprConst32Sym>("c", 0.5f));
  EXPECT_EQ(requests("1 + 2 * 3", &context),
            (Log{"LoadConst80(1)", "LoadConst80(2)", "LoadConst80(3)", "Multiply", "Add"}));
  EXPECT_EQ(requests("-x", &context), (Log{"LoadVar64", "Negate"}));
  // Unary plus asks for no node of its own, and neither do the parentheses in "(x)" below.
  EXPECT_EQ(requests("+x", &context), (Log{"LoadVar64"}));
  // The symbol's width picks the request: s and c load as 32-bit values, while the literal 1 loads
  // as an 80-bit constant.
  EXPECT_EQ(requests("f(s, c) cmp not 1", &context),
            (Log{"LoadVar32", "LoadConst32(0.5)", "CallBinary64Func", "LoadConst80(1)", "LogicalNot", "Compare"}));
  EXPECT_EQ(requests("1 2", &context), (Log{"LoadConst80(1)"})) << "left-over text is not read";
  EXPECT_EQ(requests("now()", &context), (Log{"CallFloatFunc"}));
  EXPECT_EQ(requests("(x)", &context), (Log{"LoadVar64"}));
}

TEST(ExprCompileParser, ErrorsAndBindingMatchTheEvaluatingParser) {
  TExprHashContext context(false, 8);
  TExprSym* g = context.Add(std::make_unique<TExprUnaryFuncSym>("g", +[](Extended v) { return v; }));
  // In turn: an unknown name, an unclosed parenthesis, a missing operand, a call without
  // parentheses and one argument too many.
  for (const char* expr : {"y", "(1", "1 +", "g 1", "g(1, 2)"}) {
    TEvaluator evaluator;
    evaluator.ExtContextSet().Add(&context);
    std::string direct, compiled;
    try {
      evaluator.Evaluate(expr);
    } catch (const EQelExprEvalError& e) {
      direct = e.what();
    }
    try {
      requests(expr, &context);
    } catch (const EQelExprEvalError& e) {
      compiled = e.what();
    }
    // Without this check, two engines that both accepted the text would compare equal as empty
    // strings.
    EXPECT_FALSE(direct.empty()) << expr;
    EXPECT_EQ(direct, compiled) << expr;
  }
  // In g(g(1)) the same symbol is entered again while its outer call is still being parsed.
  // Afterwards its pointers have to be null, because the lexer, parser and factory were locals of
  // `requests` and are gone.
  requests("g(g(1))", &context);
  requests("g(2)", &context);
  EXPECT_EQ(g->GetLexer(), nullptr);
  EXPECT_EQ(g->GetCompileParser(), nullptr);
  EXPECT_EQ(g->GetNodeFactory(), nullptr);
}

TEST(ExprVirtMach, CodeAndConstantLists) {
  Extended x = 4;
  TExprHashContext context(false, 8);
  context.Add(std::make_unique<TExprVar80Sym>("x", &x));
  context.Add(std::make_unique<TExprUnary32FuncSym>("f", +[](float v) { return v; }));
  // `code` counts operations and `consts` counts constants. A lone "5" needs no operation, "x * 2"
  // is a load and a multiply, and "2 * 3" keeps both constants because nothing is folded. "x + x"
  // loads x twice, giving 3 operations. "f(0.1)" yields the float nearest 0.1, since the argument
  // is narrowed for the call.
  const struct {
    const char* expr;
    std::size_t code, consts;
    Extended value;
  } cases[] = {{"5", 0, 1, 5},        {"x * 2", 2, 1, 8},  {"2 * 3", 1, 2, 6},
               {"x + x", 3, 0, 8},    {"f(0.1)", 1, 1, static_cast<Extended>(0.1f)},
               {"-(x - 1)", 3, 1, -3}};
  for (const auto& c : cases) {
    TExprVirtMach machine;
    CompileExpression(c.expr, &context, machine);
    EXPECT_EQ(machine.CodeCount(), c.code) << c.expr;
    EXPECT_EQ(machine.ConstCount(), c.consts) << c.expr;
    EXPECT_EQ(machine.Execute(), c.value) << c.expr;
  }
  TExprVirtMach machine;
  EXPECT_EQ(machine.Execute(), 0) << "never generated";
  EXPECT_FALSE(CompileExpression("x 1", &context, machine)) << "text left over";
  std::size_t leftoverStart = 0;
  // The second ")" is left over. Counting bytes from 0, "(x)" takes 0 to 2 and the blank is 3, so
  // the rest starts at 4. Passing null for `leftover` shows that the two outputs are independent.
  EXPECT_FALSE(CompileExpression("(x) )  ", &context, machine, nullptr, &leftoverStart));
  EXPECT_EQ(leftoverStart, 4u);
  // The machine still holds the code for "(x)" here; compiling into it again replaces that code.
  CompileExpression("x * 2", &context, machine);
  x = 10;
  EXPECT_EQ(machine.Execute(), 20) << "the variable is read at every run";
  machine.Clear();
  EXPECT_EQ(machine.Execute(), 0);
}

// The text has three operators and four constants. If the second GenCode added to the first
// instead of replacing it, the counts would be 6 and 8. The value is 1 + 6 - 4 = 3.
TEST(ExprVirtMach, GeneratingTwiceGivesTheSameCode) {
  TExprSimpleLexer lexer("1 + 2 * 3 - 4");
  TExprVirtMachNodeFactory factory;
  TExprCompileParser parser(&lexer, &factory);
  parser.Compile();
  TExprVirtMach machine;
  factory.GenCode(machine);
  factory.GenCode(machine);
  EXPECT_EQ(machine.CodeCount(), 3u);
  EXPECT_EQ(machine.ConstCount(), 4u);
  EXPECT_EQ(machine.Execute(), 3);
}

// The 80-bit image of a value, padding left out.
std::string bitsOf(Extended v) { return std::string(reinterpret_cast<const char*>(&v), 10); }

// Comparing bits tells -0.0 from 0.0 and lets a NaN match itself, neither of which == can do.
template <typename Load, typename T>
void expectLoadsExactly(T value) {
  // Alone, the load's slot is the result; read by an operation, the operation reads the
  // variable and fills the slot itself.
  TExprVirtMach alone, consumed;
  auto load = std::make_unique<Load>(&value);
  // The slot address is taken before the move. Moving the unique_ptr does not move the operation,
  // so the address stays valid while the machine holds it.
  const PFloat slot = load->GetOutputLoc();
  alone.Add(std::move(load));
  EXPECT_EQ(bitsOf(alone.Execute()), bitsOf(static_cast<Extended>(value))) << value;
  EXPECT_EQ(bitsOf(*slot), bitsOf(static_cast<Extended>(value))) << value;
  load = std::make_unique<Load>(&value);
  const PFloat consumedSlot = load->GetOutputLoc();
  consumed.Add(std::move(load));
  // Negate is given the load's slot as its operand, which makes this the case where the load is
  // read by another operation.
  consumed.Add(std::make_unique<TExprNegateVmOp>(consumedSlot));
  EXPECT_EQ(bitsOf(consumed.Execute()), bitsOf(-static_cast<Extended>(value))) << value;
  EXPECT_EQ(bitsOf(*consumedSlot), bitsOf(static_cast<Extended>(value))) << value;
}

// The list covers both zeros, ordinary values, a very large one, subnormal doubles, the smallest
// normal double with a minus sign, both infinities and a NaN.
TEST(ExprVirtMach, VariableLoadsWidenExactly) {
  for (double v : {0.0, -0.0, 1.5, -2.25, 1e300, 4.9e-324, -2.2250738585072014e-308, 1e-310,
                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    expectLoadsExactly<TExprVar64VmOp>(v);
    expectLoadsExactly<TExprVar32VmOp>(static_cast<float>(v));
    expectLoadsExactly<TExprVar80VmOp>(static_cast<Extended>(v));
  }
  // The tiny doubles above become zero when cast to float, so a subnormal float needs its own
  // call.
  expectLoadsExactly<TExprVar32VmOp>(1e-45f);  // the smallest subnormal float
}

// An operation whose record names no opcode of the machine.
class TForeignVmOp final : public TExprVirtMachOp {
 public:
  TExprVmInstr Instruction() override {
    return {static_cast<TExprVmOpcode>(200), 0, 0, GetOutputLoc(), nullptr, nullptr, nullptr, nullptr};
  }
};

// The opcode is refused on both ways of running it: inside a machine and through the operation's
// own Execute.
TEST(ExprVirtMach, AnUnknownOpcodeIsRefusedBeforeItRuns) {
  TExprVirtMach machine;
  machine.Add(std::make_unique<TForeignVmOp>());
  EXPECT_THROW(machine.Execute(), EQelExprEvalError);
  EXPECT_THROW(TForeignVmOp().Execute(), EQelExprEvalError);
}

Extended gBumped = 1;

TEST(ExprVirtMach, AVariableIsReadWhenItsLoadRuns) {
  // A call between a load and its use may change the variable; the use sees the value the
  // load saw, as the operations run in order.
  TExprHashContext context(false, 8);
  context.Add(std::make_unique<TExprVar80Sym>("x", &gBumped));
  // bump adds 1 to x but returns 0, so a sum shows only which value of x was read.
  context.Add(std::make_unique<TExprFuncSym>("bump", +[]() -> Extended { return gBumped += 1, 0; }));
  // x starts at 1. In "x + bump" it is loaded before the call, giving 1 + 0; in "bump + x" it is
  // loaded after, giving 0 + 2. In "x * (x + bump)" both loads come before the call, so the result
  // is 1. The last case reads x once on each side of the call: 1 + 0 + 0 + 2 = 3.
  const struct {
    const char* expr;
    Extended value;
  } cases[] = {{"x + bump", 1}, {"bump + x", 2}, {"x * (x + bump)", 1}, {"(x + 0) + bump + x", 3}};
  for (const auto& c : cases) {
    // Each case needs x back at 1, because the previous one may have raised it.
    gBumped = 1;
    TExprVirtMach machine;
    CompileExpression(c.expr, &context, machine);
    EXPECT_EQ(machine.Execute(), c.value) << c.expr;
  }
}

// What an engine gives for a text: its value, or the message of the error it raises.
struct Outcome {
  std::optional<Extended> value;
  std::string error;
};

// Only expression errors become an Outcome; any other exception fails the test.
template <typename F>
Outcome outcomeOf(F run) {
  try {
    return {run(), {}};
  } catch (const EQelExprEvalError& e) {
    return {std::nullopt, e.what()};
  }
}

// Variables of the three widths and calls that write down their order and change the
// variables, for comparing a machine of its own operations with one built by hand.
Extended gW80;
double gW64;
float gW32;
std::string gCalls;

// Each of these functions first adds its letter to gCalls. All but mix then store their result in
// one of the variables, so a load that runs too early or too late changes the outcome.
Extended tick() { return gCalls += 't', gW80 += 0.25L; }
double triple64(double v) { return gCalls += 'd', gW64 = v * 3; }
float half32(float v) { return gCalls += 'f', gW32 = v / 2; }
Extended mix(Extended a, Extended b, Extended c) { return gCalls += 'm', a - b * c; }
Extended square80(Extended v) { return gCalls += 'q', gW80 = v * v; }

// Round 0 has ordinary values, round 1 a subnormal double and float, and round 2 a subnormal
// 80-bit value and a negative zero. Clearing gCalls makes each trace start empty.
void setVariables(int round) {
  const Extended values80[] = {0.1L, -3, 1e-4940L};
  const double values64[] = {2.5, 1e-310, -0.0};
  const float values32[] = {0.1f, 1e-44f, 7};
  gW80 = values80[round];
  gW64 = values64[round];
  gW32 = values32[round];
  gCalls.clear();
}

// Compiles into a machine as a caller building it by hand would: every operation runs
// from its slots.
void compileByHand(const std::string& expr, TExprContext* context, TExprVirtMach& machine) {
  TExprSimpleLexer lexer(expr);
  TExprVirtMachNodeFactory factory;
  TExprCompileParser parser(&lexer, &factory);
  parser.SetContext(context);
  parser.Compile();
  // Unlike CompileExpression, this does not call SetOperationsPrivate, and that is the difference
  // the comparison below is about.
  factory.GenCode(machine);
}

// One run: the result's bits or the error, the calls in order, the variables afterwards.
std::string traceOf(TExprVirtMach& machine, int round) {
  // The calls change the variables, so without this reset a run would depend on the one before it.
  setVariables(round);
  const Outcome outcome = outcomeOf([&] { return machine.Execute(); });
  // The calls and variables are recorded after an error too, so both machines must also have done
  // the same work up to the point of failure.
  return (outcome.value ? bitsOf(*outcome.value) : outcome.error) + "|" + gCalls + "|" + bitsOf(gW80) +
         bitsOf(gW64) + bitsOf(gW32);
}

// Each text is compiled twice, once with private operations and once without, and both machines
// must leave identical traces. The cases are grouped by where an operand comes from: a variable, a
// constant, the value just computed or a slot filled earlier.
TEST(ExprVirtMach, OwnOperationsRunAsTheOperationsSay) {
  TExprHashContext context(false, 16);
  context.Add(std::make_unique<TExprVar80Sym>("x", &gW80));
  context.Add(std::make_unique<TExprVar64Sym>("y", &gW64));
  context.Add(std::make_unique<TExprVar32Sym>("s", &gW32));
  context.Add(std::make_unique<TExprConst80Sym>("tenth", 0.1L));
  context.Add(std::make_unique<TExprFuncSym>("tick", tick));
  context.Add(std::make_unique<TExprUnary64FuncSym>("triple", triple64));
  context.Add(std::make_unique<TExprUnary32FuncSym>("half", half32));
  context.Add(std::make_unique<TExprTernaryFuncSym>("mix", mix));
  context.Add(std::make_unique<TExprUnaryFuncSym>("sq", square80));
  const char* cases[] = {
      // a value alone, read from its slot at the end
      "x", "tenth", "s",
      // chains, whose intermediates stay at hand
      "x + y + s", "x * y * s - 1", "x * x * x * x - 3 * x * x * y + 2 * y * y - s",
      // a variable or a constant with an operator, constants a Double holds and one it does not
      "x * 2", "2.5 * y", "tenth * x", "0.1 + s", "-x", "not s", "bnot 3", "x < tenth",
      // two values at hand, and a value that has to wait in its slot
      "(x + 1) * (y - 2)", "((x + 1) * (y - 2)) / (s + 3)", "(x - y) - (s - x) * (y - s)",
      "x cmp y", "(x > y) + (y < s)", "7 div 2 + (x band 6)", "1 shl 3 shl 2",
      "-(x + y) + tick", "not (x - y) - triple(y)", "-x * (y + s + 1 + tick)",
      // calls, with results that wait for later records, and variables they change
      "triple(y) + half(s)", "triple(x) * triple(y) + half(s) * half(x)", "y + triple(y) + y",
      "x + tick + x", "tick - x * tick", "mix(x, tick, y)", "mix(triple(y), y, half(s))",
      "half(half(s)) - s", "triple(tick) - x", "x * (y + s * (x - y * (s + 1)))",
      // one-argument calls of each width, the argument from each place it can come from: a
      // variable of each width, a constant a Double holds or not, the value at hand, a call
      "triple(x)", "triple(y)", "triple(s)", "half(x)", "half(y)", "half(s)", "sq(x)", "sq(y)", "sq(s)",
      "triple(2.5)", "half(tenth)", "sq(tenth)", "sq(x - 1) / 4 + sq(y + 1)", "triple(x * x + y * y)",
      "sq(x) - sq(x) * x", "sq(sq(x)) + half(triple(y))", "triple(half(s)) * sq(tick)",
      // errors in the middle of a run
      "x + (1 div (x - x)) * tick", "triple(y) + (y shl 64)"};
  for (const char* expr : cases) {
    TExprVirtMach own, byHand;
    CompileExpression(expr, &context, own);
    compileByHand(expr, &context, byHand);
    // The same machines run all four rounds. Round 0 comes back at the end to show that values
    // left in the slots by other rounds do not affect a later run.
    for (int round : {0, 1, 2, 0}) EXPECT_EQ(traceOf(own, round), traceOf(byHand, round)) << expr << ", round " << round;
  }
}

float gSingle = 0.1f;
double gDouble = 1.5;

// Takes the common base class, so all three engines get the same symbols. The unary plus turns
// each lambda into a plain function pointer, whose signature selects the AddFunc overload. The
// variables are globals, so they outlive the evaluators bound to them.
void bindSymbols(TEasyEvaluator& evaluator) {
  evaluator.AddConst("k", 3.0);
  evaluator.AddVar("x", gDouble);
  evaluator.AddVar("s", gSingle);
  evaluator.AddFunc("sqr", +[](Extended v) { return v * v; });
  evaluator.AddFunc("max", +[](Extended a, Extended b) { return a > b ? a : b; });
  evaluator.AddFunc("pick", +[](Extended a, Extended b, Extended c) { return a != 0 ? b : c; });
  evaluator.AddFunc("one", +[]() -> Extended { return 1; });
  evaluator.AddFunc("id32", +[](float v) { return v; });
}

// Each table entry runs through all three engines, and each must give the expected value or the
// expected error message.
TEST(ExprEngines, OneTableThreeEngines) {
  TEvaluator direct;
  TCompiledEvaluator compiled;
  TExpressionCompiler compiler;
  bindSymbols(direct);
  bindSymbols(compiled);
  bindSymbols(compiler);
  for (const ExprCase& c : kExprCases) {
    const Outcome outcomes[] = {
        outcomeOf([&] { return direct.Evaluate(c.expr); }),
        outcomeOf([&] {
          compiled.Compile(c.expr);
          return compiled.Evaluate();
        }),
        outcomeOf([&] {
          const TCompiledExpression expression = compiler.Compile(c.expr);
          // The destructor drops the reference after the expression has run, even when running it
          // throws. If Compile throws, no Release exists yet, and none is needed because no entry
          // was added.
          struct Release {
            TExpressionCompiler& compiler;
            const std::string& expr;
            ~Release() { compiler.Remove(expr); }
          } release{compiler, c.expr};
          return expression();
        })};
    const char* engines[] = {"direct", "compiled evaluator", "expression compiler"};
    for (int engine = 0; engine < 3; ++engine) {
      const Outcome& got = outcomes[engine];
      // Engine 0 is the direct evaluator. A case with a compiledValue expects that value from the
      // two compiled engines and c.value from the direct one.
      const bool compiledForm = engine > 0 && c.compiledValue;
      const std::optional<Extended> value = compiledForm ? c.compiledValue : c.value;
      EXPECT_EQ(got.value, value) << engines[engine] << ": " << c.expr << " -> " << got.error;
      // The message is compared only where an error is expected; a wrong value has already failed
      // above.
      if (!value) {
        EXPECT_EQ(got.error, c.error) << engines[engine] << ": " << c.expr;
      }
    }
  }
  EXPECT_EQ(compiler.Count(), 0u) << "every compiled text was released";
}

TEST(CompiledEvaluator, DeepNestingIsAnErrorNotAStackOverflow) {
  const std::string tooDeep = Format(RsExprEvalTooDeep, {TExprDepthGuard::kMaxDepth});
  // 200 levels have to stay within the limit. An even number of minus signs cancels out, so both
  // texts give 1.
  const std::string nested = std::string(200, '(') + "1" + std::string(200, ')');
  std::string unary;
  // The blanks keep the minus signs apart as separate tokens.
  for (int i = 0; i < 200; ++i) unary += "- ";
  TEvaluator direct;
  TCompiledEvaluator compiled;
  for (const std::string& fine : {nested, unary + "1"}) {
    EXPECT_EQ(direct.Evaluate(fine), 1);
    compiled.Compile(fine);
    EXPECT_EQ(compiled.Evaluate(), 1);
  }
  // One text nests through parentheses and the other through unary operators, so both ways of
  // recursing have to be counted against the limit.
  for (const std::string& hostile : {std::string(100000, '('), std::string(100000, '-') + "1"}) {
    EXPECT_EQ(messageOfThrow([&] { direct.Evaluate(hostile); }), tooDeep);
    EXPECT_EQ(messageOfThrow([&] { compiled.Compile(hostile); }), tooDeep);
  }
  EXPECT_EQ(direct.Evaluate("(2)"), 2) << "the depth is counted down again after an error";
}

// Follows one evaluator through its states: empty, compiled, recompiled and failed.
TEST(CompiledEvaluator, FollowsVariablesAndFailsCleanly) {
  TCompiledEvaluator evaluator;
  EXPECT_EQ(evaluator.Evaluate(), 0);
  double a = 2, b = 3;
  evaluator.AddVar("a", a);
  evaluator.AddVar("b", b);
  evaluator.Compile("a*b");
  EXPECT_EQ(evaluator.Evaluate(), 6);
  a = 5;
  b = 7;
  // No new Compile is needed: the machine reads a and b at each run, so 2 * 3 = 6 becomes 5 * 7 =
  // 35.
  EXPECT_EQ(evaluator.Evaluate(), 35);
  // Left-over text is not an error here. Only the leading "1" is evaluated, because Compile
  // ignores the result of CompileExpression.
  evaluator.Compile("1 2");
  EXPECT_EQ(evaluator.Evaluate(), 1);

  EXPECT_THROW(evaluator.Compile("a *"), EQelExprEvalError);
  // The result is 0 and not the 1 from the previous text, because the machine is cleared before
  // the new text is parsed.
  EXPECT_EQ(evaluator.Evaluate(), 0);
  // FExpr already equals this text, but FCompiled stayed false, so the shortcut for a repeated
  // text does not apply.
  EXPECT_THROW(evaluator.Compile("a *"), EQelExprEvalError) << "a failed text is compiled again";
}

TEST(ExpressionCompiler, SharesCountsAndReleases) {
  TExpressionCompiler compiler;
  double x = 1;
  compiler.AddVar("x", x);
  const TCompiledExpression first = compiler.Compile("x+1");
  // The key ignores letter case, so this finds the entry for "x+1" and raises its count to 2.
  const TCompiledExpression second = compiler.Compile("X+1");
  EXPECT_EQ(first, second);
  // Blanks are part of the key, so this text gets an entry and a machine of its own. That entry is
  // the one still counted at the end.
  EXPECT_NE(compiler.Compile("x + 1"), first);
  EXPECT_EQ(compiler.Count(), 2u);
  x = 4;
  EXPECT_EQ(first(), 5);
  // Takes the count for "x+1" from 2 to 1, so the shared machine lives on.
  compiler.Remove("x+1");
  EXPECT_EQ(second(), 5) << "one reference left";
  // Drops the last reference and frees the machine, leaving only the entry for "x + 1".
  compiler.Delete(second);
  EXPECT_EQ(compiler.Count(), 1u);
  // `second` now points to a freed machine. Delete only compares that pointer with those of the
  // held entries and does not follow it, so the result is the not-found error.
  EXPECT_EQ(messageOfThrow([&] { compiler.Delete(second); }), RsExprEvalExprPtrNotFound);
  EXPECT_EQ(messageOfThrow([&] { compiler.Remove("never"); }), Format(RsExprEvalExprNotFound, {"never"}));

  EXPECT_THROW(compiler.Compile("x +"), EQelExprEvalError);
  EXPECT_EQ(compiler.Count(), 1u) << "a failed compilation adds nothing";
  // The result is called at once, while the compiler still holds the entry behind it.
  EXPECT_EQ(compiler.Compile("1 2")(), 1);
}

TEST(ExpressionCompiler, ClearFreesExpressionsAndOwnSymbolsOnly) {
  TExpressionCompiler compiler;
  // The external context is declared here and registered by address, so its symbol e has to
  // survive the compiler's Clear.
  TExprHashContext external(false, 4);
  external.Add(std::make_unique<TExprConstSym>("e", 2));
  compiler.ExtContextSet().Add(&external);
  compiler.AddConst("k", 3.0);
  compiler.Compile("k * e");
  compiler.Clear();
  EXPECT_EQ(compiler.Count(), 0u);
  // k was the compiler's own constant, so the name is unknown after Clear, while e below is still
  // found through the external context.
  EXPECT_THROW(compiler.Compile("k"), EQelExprEvalError);
  EXPECT_EQ(compiler.Compile("e")(), 2);
}

}  // namespace
}  // namespace qel
