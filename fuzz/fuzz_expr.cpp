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

template <typename Evaluator>
void AddSymbols(Evaluator& evaluator, qel::Extended& x) {
  evaluator.AddVar("x", x);
  evaluator.AddConst("k", 3.0);
  evaluator.AddFunc("half", Half);
  evaluator.AddFunc("pick", Pick);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qel::Extended x = 1.5;
  qel::TEvaluator direct;
  qel::TCompiledEvaluator compiled;
  AddSymbols(direct, x);
  AddSymbols(compiled, x);
  qel::Extended value = 0;
  try {
    value = direct.Evaluate(text);
  } catch (const qel::EQelError&) {
    return 0;
  }
  try {
    compiled.Compile(text);
    const qel::Extended again = compiled.Evaluate();
    if (!(again == value || (std::isnan(again) && std::isnan(value)))) std::abort();
  } catch (const qel::EQelError&) {
    std::abort();  // what evaluates directly compiles and runs
  }
  return 0;
}
