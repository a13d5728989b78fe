// Expressions: any text evaluates or raises an error of the library, never crashes; where the
// direct evaluator succeeds, the compiled machine gives the same value, and a machine of its
// own operations gives the bits, the calls and the variables of one built by hand.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/errors.h"
#include "qel/expreval/compiled.h"
#include "qel/expreval/detail/compileparser.h"
#include "qel/expreval/detail/vmfactory.h"

namespace {
qel::Extended Half(qel::Extended x) { return x / 2; }
qel::Extended Pick(qel::Extended a, qel::Extended b, qel::Extended c) { return a != 0 ? b : c; }
// Single and Double functions: their arguments are narrowed and their results may wait in
// Double slots.
double Third(double v) { return v / 3; }
float Twice(float v) { return v * 2; }

// Variables of the three widths; "bump" changes x, so that the order in which loads and calls
// run shows.
qel::Extended gX;
double gD;
float gF;
int gBumps;
qel::Extended Bump() { return ++gBumps, gX += 1, 0; }
void ResetVariables() {
  gX = 1.5;
  gD = 0.1;
  gF = 1e-40f;  // subnormal
  gBumps = 0;
}

// A run's result bits, or that it failed, with the calls and the variable they change.
std::string TraceOf(qel::TExprVirtMach& machine) {
  ResetVariables();
  std::string trace;
  try {
    const qel::Extended value = machine.Execute();
    trace.assign(reinterpret_cast<const char*>(&value), 10);
  } catch (const qel::EQelError& e) {
    trace = e.what();
  }
  return trace + std::to_string(gBumps) + std::string(reinterpret_cast<const char*>(&gX), 10);
}

// The machine CompileExpression makes against one generated into a machine by hand.
void CompareWithHandBuilt(const std::string& text, qel::TExprContext* context) {
  qel::TExprVirtMach own, byHand;
  qel::CompileExpression(text, context, own);
  qel::TExprSimpleLexer lexer(text);
  qel::TExprVirtMachNodeFactory factory;
  qel::TExprCompileParser parser(&lexer, &factory);
  parser.SetContext(context);
  parser.Compile();
  factory.GenCode(byHand);
  if (TraceOf(own) != TraceOf(byHand)) std::abort();
}

template <typename Evaluator>
void AddSymbols(Evaluator& evaluator) {
  evaluator.AddVar("x", gX);
  evaluator.AddVar("d", gD);
  evaluator.AddVar("f", gF);
  evaluator.AddConst("k", 3.0);
  evaluator.AddFunc("half", Half);
  evaluator.AddFunc("pick", Pick);
  evaluator.AddFunc("third", Third);
  evaluator.AddFunc("twice", Twice);
  evaluator.AddFunc("bump", Bump);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qel::TEvaluator direct;
  qel::TCompiledEvaluator compiled;
  AddSymbols(direct);
  AddSymbols(compiled);
  ResetVariables();
  qel::Extended value = 0;
  try {
    value = direct.Evaluate(text);
  } catch (const qel::EQelError&) {
    return 0;
  }
  CompareWithHandBuilt(text, compiled.InternalContext());
  try {
    compiled.Compile(text);
    ResetVariables();
    const qel::Extended again = compiled.Evaluate();
    if (!(again == value || (std::isnan(again) && std::isnan(value)))) std::abort();
  } catch (const qel::EQelError&) {
    std::abort();  // what evaluates directly compiles and runs
  }
  return 0;
}
