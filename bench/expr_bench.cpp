// Expression evaluation: one polynomial with a variable and a function call, run by the
// direct evaluator, by the compiled virtual machine and by plain compiled C++. The ratios
// show what compiling saves (direct over compiled) and what the machine costs over native
// code (compiled over native).
#include <benchmark/benchmark.h>

#include <cmath>

#include "qel/expreval/compiled.h"

namespace {

using qel::Extended;

constexpr const char* kExpr = "3 * x * x - 2 * x + sqr(x - 1) / 4 + (x > 1)";
Extended Sqr(Extended v) { return v * v; }

template <typename Evaluator>
void AddSymbols(Evaluator& evaluator, Extended& x) {
  evaluator.AddVar("x", x);
  evaluator.AddFunc("sqr", Sqr);
}

void Direct(benchmark::State& state) {
  Extended x = 0;
  qel::TEvaluator evaluator;
  AddSymbols(evaluator, x);
  for (auto _ : state) {
    x += 0.5;
    benchmark::DoNotOptimize(evaluator.Evaluate(kExpr));
  }
}

void Compiled(benchmark::State& state) {
  Extended x = 0;
  qel::TCompiledEvaluator evaluator;
  AddSymbols(evaluator, x);
  evaluator.Compile(kExpr);
  for (auto _ : state) {
    x += 0.5;
    benchmark::DoNotOptimize(evaluator.Evaluate());
  }
}

void Native(benchmark::State& state) {
  Extended x = 0;
  Extended (*volatile sqr)(Extended) = Sqr;  // called through a pointer, as the machine does
  for (auto _ : state) {
    x += 0.5;
    benchmark::DoNotOptimize(3 * x * x - 2 * x + sqr(x - 1) / 4 + (x > 1 ? 1 : 0));
  }
}

void BM_Expr_Direct(benchmark::State& state) { Direct(state); }
void BM_Expr_Direct_Peer_Compiled(benchmark::State& state) { Compiled(state); }
void BM_Expr_Compiled(benchmark::State& state) { Compiled(state); }
void BM_Expr_Compiled_Peer_Native(benchmark::State& state) { Native(state); }
BENCHMARK(BM_Expr_Direct);
BENCHMARK(BM_Expr_Direct_Peer_Compiled);
BENCHMARK(BM_Expr_Compiled);
BENCHMARK(BM_Expr_Compiled_Peer_Native);

}  // namespace

BENCHMARK_MAIN();
