// Expressions: any text evaluates or raises an error of the library, never crashes; where the
// direct evaluator succeeds, the compiled machine gives the same value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/errors.h"
#include "qel/expreval/compiled.h"

namespace {
qel::Extended Half(qel::Extended x) { return x / 2; }
qel::Extended Pick(qel::Extended a, qel::Extended b, qel::Extended c) { return a != 0 ? b : c; }

// Variables of the three widths; "bump" changes x, so that the order in which loads and calls
// run shows.
qel::Extended gX;
double gD;
float gF;
qel::Extended Bump() { return gX += 1, 0; }
void ResetVariables() {
  gX = 1.5;
  gD = 0.1;
  gF = 1e-40f;  // subnormal
}

template <typename Evaluator>
void AddSymbols(Evaluator& evaluator) {
  evaluator.AddVar("x", gX);
  evaluator.AddVar("d", gD);
  evaluator.AddVar("f", gF);
  evaluator.AddConst("k", 3.0);
  evaluator.AddFunc("half", Half);
  evaluator.AddFunc("pick", Pick);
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
