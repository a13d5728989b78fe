/*
 * Tests the evaluator and its contexts from the caller's side: error messages, widths of symbols,
 * order of calls, name lookup, and who frees a context or symbol. Most tests build a TEvaluator,
 * add symbols and compare results exactly, without a tolerance, so the inputs are chosen or
 * rounded to match to the last bit. The context tests use the classes directly and count live
 * instances to follow ownership.
 */
#include "qel/expreval/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/resources/expreval.h"

namespace qel {
namespace {

// Gives the message of an expression error, or "no error" when evaluation succeeds; an exception
// of another type passes through and fails the test.
std::string messageOf(TEvaluator& evaluator, const std::string& expr) {
  try {
    evaluator.Evaluate(expr);
  } catch (const EQelExprEvalError& e) {
    return e.what();
  }
  return "no error";
}

TEST(Evaluator, ErrorsNameWhatWentWrong) {
  TEvaluator evaluator;
  evaluator.AddFunc("sqr", +[](Extended x) { return x * x; });
  evaluator.AddFunc("max", +[](Extended x, Extended y) { return x > y ? x : y; });
  evaluator.AddConst("y", Extended{1});
  const std::string unknown1 = Format(RsExprEvalUnknownSymbol, {"1"});
  // When the leftover token is a parenthesis, the message names the last text token: "1)" reports
  // 1 and "2 (3)" reports 2. The function cases separate a missing opening parenthesis, a missing
  // further argument, a surplus one and an empty list, where the argument's own parse fails.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"", RsExprEvalFactorExpected}, {"   ", RsExprEvalFactorExpected}, {"(1", RsExprEvalRParenExpected},
      {"1)", unknown1}, {"2 (3)", Format(RsExprEvalUnknownSymbol, {"2"})}, {"* 2", RsExprEvalFactorExpected},
      {"x y", Format(RsExprEvalUnknownSymbol, {"x"})}, {"2 x", Format(RsExprEvalUnknownSymbol, {"x"})},
      {"1 y", Format(RsExprEvalUnknownSymbol, {"y"})}, {"1 + @", RsExprEvalFactorExpected},
      {"sqr + 1", RsExprEvalFirstArg}, {"sqr", RsExprEvalFirstArg}, {"max(1)", RsExprEvalNextArg},
      {"sqr(1, 2)", RsExprEvalEndArgs}, {"sqr()", RsExprEvalFactorExpected}};
  for (const auto& [expr, message] : cases) EXPECT_EQ(messageOf(evaluator, expr), message) << expr;
  EXPECT_EQ(evaluator.Evaluate("max(sqr(2), 3)"), 4) << "usable after errors";
}

TEST(Evaluator, SymbolsOfEveryWidth) {
  TEvaluator evaluator;
  float single = 0.1f;
  double dbl = 0.25;
  Extended ext = 3;
  evaluator.AddVar("s", single);
  evaluator.AddVar("d", dbl);
  evaluator.AddVar("e", ext);
  evaluator.AddConst("c32", 0.1f);
  evaluator.AddConst("c64", 0.1);
  evaluator.AddConst("c80", Extended{0.1L});
  EXPECT_EQ(evaluator.Evaluate("s"), static_cast<Extended>(0.1f));
  // 0.1f widened to Extended keeps its Single rounding error, so it differs from 0.1L.
  EXPECT_NE(evaluator.Evaluate("s"), 0.1L);
  EXPECT_EQ(evaluator.Evaluate("c32"), static_cast<Extended>(0.1f));
  EXPECT_EQ(evaluator.Evaluate("c64"), static_cast<Extended>(0.1));
  // Also shows that own names ignore case, as c80 was added in lower case.
  EXPECT_EQ(evaluator.Evaluate("C80"), 0.1L);
  EXPECT_EQ(evaluator.Evaluate("s + d + e"), static_cast<Extended>(0.1f) + 0.25L + 3);
  ext = 10;
  EXPECT_EQ(evaluator.Evaluate("E * 2"), 20) << "a variable is read at each evaluation";

  // A Single function gets its argument rounded to Single.
  evaluator.AddFunc("id32", +[](float x) { return x; });
  evaluator.AddFunc("id64", +[](double x) { return x; });
  EXPECT_EQ(evaluator.Evaluate("id32(0.1)"), static_cast<Extended>(0.1f));
  EXPECT_EQ(evaluator.Evaluate("id64(0.1)"), static_cast<Extended>(0.1));
  evaluator.AddFunc("three", +[]() { return 3.0; });
  EXPECT_EQ(evaluator.Evaluate("three * three"), 9);
  // The function takes no arguments and leaves "(" unread, so the check for the end of the text
  // raises the error.
  EXPECT_THROW(evaluator.Evaluate("three()"), EQelExprEvalError) << "parentheses are not consumed";
  evaluator.AddFunc("mid", +[](Extended a, Extended b, Extended c) { return a * 100 + b * 10 + c; });
  // The middle argument 2 < 3 gives 1, so the sum is 1 * 100 + 1 * 10 + 4 = 114.
  EXPECT_EQ(evaluator.Evaluate("mid(1, 2 < 3, (4))"), 114) << "arguments in order, comparisons allowed";
}

// AddFunc takes plain function pointers, which carry no state, so recordCall reaches the test's
// vector through this global. It must be set before an expression calls f.
std::vector<Extended>* gCalls = nullptr;
Extended recordCall(Extended x) {
  gCalls->push_back(x);
  return x;
}

TEST(Evaluator, NoShortCircuitAndLeftToRightCalls) {
  std::vector<Extended> calls;
  gCalls = &calls;
  TEvaluator evaluator;
  evaluator.AddFunc("f", recordCall);
  // 0 and 1 gives 0, then 0 or 2 gives 1. The recorded calls show that f(1) ran although the left
  // operand had already settled the "and".
  EXPECT_EQ(evaluator.Evaluate("f(0) and f(1) or f(2)"), 1);
  EXPECT_EQ(calls, (std::vector<Extended>{0, 1, 2}));
  calls.clear();
  // The inner calls return 2 and 3, and the outer one gets their sum, so the record ends with 5.
  EXPECT_EQ(evaluator.Evaluate("f(f(2) + f(3))"), 5) << "recursion through one symbol";
  EXPECT_EQ(calls, (std::vector<Extended>{2, 3, 5}));
  // calls is about to go out of scope, so the global must not keep its address.
  gCalls = nullptr;
}

TEST(Evaluator, OperatorWordsAsNamesAndRecursionRestoresBinding) {
  TEvaluator evaluator;
  evaluator.AddConst("and", Extended{2});
  EXPECT_EQ(evaluator.Evaluate("and + 1"), 3);
  // Position decides the meaning: the outer words are the constant 2, the middle one is the
  // operator, and 2 and 2 gives 1.
  EXPECT_EQ(evaluator.Evaluate("and and and"), 1);
  evaluator.AddConst("not", Extended{5});
  // The parser looks for a unary operator before it tries a factor, so the constant 5 is not
  // reached and not 0 gives 1.
  EXPECT_EQ(evaluator.Evaluate("not 0"), 1) << "not stays an operator in operand position";

  TExprHashContext context(false, 4);
  TExprSym* g = context.Add(std::make_unique<TExprUnaryFuncSym>("g", +[](Extended x) { return x + 1; }));
  evaluator.ExtContextSet().Add(&context);
  // The inner call gives 3 and the outer 4. Both use the same symbol object, so the inner binding
  // must be undone before the outer call continues.
  EXPECT_EQ(evaluator.Evaluate("g(g(2))"), 4);
  EXPECT_EQ(g->GetLexer(), nullptr);
  EXPECT_EQ(g->GetEvalParser(), nullptr);
  // The inner call fails at the comma while two bindings of g are active, and both have to be
  // unwound.
  EXPECT_THROW(evaluator.Evaluate("g(g(1, 2))"), EQelExprEvalError);
  EXPECT_EQ(g->GetLexer(), nullptr) << "restored after an error too";
}

TEST(Evaluator, OwnSymbolsHideExternalOnesUntilRemoved) {
  TEvaluator evaluator;
  TExprHashContext external(true, 8);
  external.Add(std::make_unique<TExprConstSym>("x", 1));
  evaluator.ExtContextSet().Add(&external);
  // Added as X but found as x, because the own context ignores case; it therefore hides the
  // external x.
  evaluator.AddConst("X", Extended{2});
  EXPECT_EQ(evaluator.Evaluate("x"), 2);
  evaluator.Remove("x");
  evaluator.Remove("missing");
  EXPECT_EQ(evaluator.Evaluate("x"), 1);
  EXPECT_EQ(messageOf(evaluator, "X"), Format(RsExprEvalUnknownSymbol, {"X"})) << "external context is case-sensitive";
  evaluator.AddConst("y", Extended{3});
  evaluator.Clear();
  EXPECT_THROW(evaluator.Evaluate("y"), EQelExprEvalError);
  EXPECT_EQ(evaluator.Evaluate("x"), 1) << "Clear leaves the caller's contexts alone";
}

// Counts the live instances, to see who frees what.
int gLiveContexts = 0;
struct CountedContext final : TExprContext {
  CountedContext() { ++gLiveContexts; }
  ~CountedContext() override { --gLiveContexts; }
  TExprSym* Find(const std::string&) const override { return nullptr; }
};

TEST(ExprContexts, SetOwnershipAndLookupOrder) {
  {
    TExprSetContext owning(true);
    auto* a = new CountedContext;
    auto* b = new CountedContext;
    auto* c = new CountedContext;
    owning.Add(a);
    owning.Add(b);
    owning.Add(c);
    // Deleting index 0 frees a, because this set owns its contexts, and leaves b and c alive.
    owning.Delete(0);
    EXPECT_EQ(gLiveContexts, 2);
    EXPECT_EQ(owning.Extract(b), b);
    EXPECT_EQ(owning.Extract(b), nullptr);
    // Extract handed b back to the test, so the set will no longer free it.
    delete b;
    owning.Remove(c);
    EXPECT_EQ(owning.GetCount(), 0);
    // Left in the set on purpose: its destructor must free this one for the count below to reach
    // 0.
    owning.Add(new CountedContext);
    EXPECT_THROW(owning.GetContexts(1), EListError);
  }
  EXPECT_EQ(gLiveContexts, 0);

  TExprHashContext a(false, 2), b(false, 2);
  a.Add(std::make_unique<TExprConstSym>("x", 1));
  b.Add(std::make_unique<TExprConstSym>("x", 2));
  TExprSetContext set(false);
  set.Add(&a);
  set.Add(&b);
  // b was added last, so its x, with value 2, hides the 1 in a.
  EXPECT_EQ(set.Find("x")->Evaluate(), 2);
  EXPECT_EQ(set.Find("y"), nullptr);
}

TEST(ExprContexts, HashContextCaseAndReplacement) {
  TExprHashContext context(false, 1);
  context.Add(std::make_unique<TExprConstSym>("PI", 3));
  EXPECT_EQ(context.Find("pi"), context.Find("PI"));
  context.Add(std::make_unique<TExprConstSym>("pi", 4));  // replaces and frees the old one
  EXPECT_EQ(context.GetCount(), 1u);
  EXPECT_EQ(context.Find("Pi")->Evaluate(), 4);
  // A thousand names in a map created with size 1 show that the initial size does not limit how
  // many symbols it holds.
  for (int i = 0; i < 1000; ++i) context.Add(std::make_unique<TExprConstSym>("n" + std::to_string(i), i));
  EXPECT_EQ(context.Find("N999")->Evaluate(), 999);
  context.Remove("PI");
  EXPECT_EQ(context.Find("pi"), nullptr);
}

}  // namespace
}  // namespace qel
