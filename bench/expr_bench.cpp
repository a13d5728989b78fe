// Expression evaluation over a set of typical expressions, each run by our compiled machine,
// our direct evaluator, muparser (compile once and evaluate; and parse and evaluate each
// time) and plain C++ over long double, the limit. In its console output the program ends
// with each ratio and, per pair of engines, the geometric mean over the set (medians when
// repeated), as ratios.sh prints them from its CSV output.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qel/expreval/compiled.h"

namespace {

using qel::Extended;

struct Inputs {
  Extended x = 0.75, y = 1.25, z = 2.5;
  void Step() { x += 1e-6L; }  // keeps the compiler from hoisting the work
};

struct Case {
  const char* expr;
  Extended (*native)(const Inputs&);
};

// The library functions are the double ones, as muparser's are: the benchmark measures the
// evaluators, not the long double libm. Native code calls them through pointers, as the
// machines do.
Extended Sq(Extended v) { return v * v; }
double Sin(double v) { return std::sin(v); }
double Cos(double v) { return std::cos(v); }
double Sqrt(double v) { return std::sqrt(v); }
double SqD(double v) { return v * v; }
Extended (*volatile gSq)(Extended) = Sq;
double (*volatile gSin)(double) = Sin;
double (*volatile gCos)(double) = Cos;
double (*volatile gSqrt)(double) = Sqrt;

// Written so that both languages read them alike.
const Case kCases[] = {
    {"x + y + z", [](const Inputs& i) { return i.x + i.y + i.z; }},
    {"x * y * z", [](const Inputs& i) { return i.x * i.y * i.z; }},
    {"3 * x * x - 2 * x + 1", [](const Inputs& i) { return 3 * i.x * i.x - 2 * i.x + 1; }},
    {"((x + 1) * (y - 2)) / (z + 3)", [](const Inputs& i) { return ((i.x + 1) * (i.y - 2)) / (i.z + 3); }},
    {"x * (y + z * (x - y * (z + 1)))", [](const Inputs& i) { return i.x * (i.y + i.z * (i.x - i.y * (i.z + 1))); }},
    {"2.5 * x - 1.5 * y + 0.5 * z - 7", [](const Inputs& i) { return 2.5L * i.x - 1.5L * i.y + 0.5L * i.z - 7; }},
    {"x*x*x*x - 3*x*x*y + 2*y*y - z",
     [](const Inputs& i) { return i.x * i.x * i.x * i.x - 3 * i.x * i.x * i.y + 2 * i.y * i.y - i.z; }},
    {"(x > y) + (y < z)", [](const Inputs& i) { return Extended(i.x > i.y) + Extended(i.y < i.z); }},
    {"sin(x) + cos(y)", [](const Inputs& i) { return Extended(gSin(double(i.x))) + gCos(double(i.y)); }},
    {"sqrt(x * x + y * y)", [](const Inputs& i) { return Extended(gSqrt(double(i.x * i.x + i.y * i.y))); }},
    {"sq(x - 1) / 4 + sq(y + 1)", [](const Inputs& i) { return gSq(i.x - 1) / 4 + gSq(i.y + 1); }},
    {"sin(x) * sin(x) + cos(x) * cos(x)",
     [](const Inputs& i) {
       const double x = double(i.x);
       return Extended(gSin(x)) * gSin(x) + Extended(gCos(x)) * gCos(x);
     }},
};

template <typename Evaluator>
void Bind(Evaluator& evaluator, Inputs& in) {
  evaluator.AddVar("x", in.x);
  evaluator.AddVar("y", in.y);
  evaluator.AddVar("z", in.z);
  evaluator.AddFunc("sq", Sq);
  evaluator.AddFunc("sin", Sin);
  evaluator.AddFunc("cos", Cos);
  evaluator.AddFunc("sqrt", Sqrt);
}

void Compiled(benchmark::State& state, const Case& c) {
  Inputs in;
  qel::TCompiledEvaluator evaluator;
  Bind(evaluator, in);
  evaluator.Compile(c.expr);
  for (auto _ : state) {
    in.Step();
    benchmark::DoNotOptimize(evaluator.Evaluate());
  }
}

void Direct(benchmark::State& state, const Case& c) {
  Inputs in;
  qel::TEvaluator evaluator;
  Bind(evaluator, in);
  for (auto _ : state) {
    in.Step();
    benchmark::DoNotOptimize(evaluator.Evaluate(c.expr));
  }
}

struct MuInputs {
  double x = 0.75, y = 1.25, z = 2.5;
};

void MuBind(mu::Parser& parser, MuInputs& in, const char* expr) {
  parser.DefineVar("x", &in.x);
  parser.DefineVar("y", &in.y);
  parser.DefineVar("z", &in.z);
  parser.DefineFun("sq", SqD);
  parser.SetExpr(expr);
}

void MuParser(benchmark::State& state, const Case& c) {
  MuInputs in;
  mu::Parser parser;
  MuBind(parser, in, c.expr);
  parser.Eval();
  for (auto _ : state) {
    in.x += 1e-6;
    benchmark::DoNotOptimize(parser.Eval());
  }
}

void MuParserParse(benchmark::State& state, const Case& c) {
  MuInputs in;
  for (auto _ : state) {
    in.x += 1e-6;
    mu::Parser parser;
    MuBind(parser, in, c.expr);
    benchmark::DoNotOptimize(parser.Eval());
  }
}

void Native(benchmark::State& state, const Case& c) {
  Inputs in;
  for (auto _ : state) {
    in.Step();
    benchmark::DoNotOptimize(c.native(in));
  }
}

// BM_ExprN_A_Peer_B measures engine B on expression N for the ratio A / B.
void RegisterAll() {
  using Run = void (*)(benchmark::State&, const Case&);
  const struct {
    const char* name;
    Run run;
  } pairs[][2] = {{{"Compiled", Compiled}, {"MuParser", MuParser}},
                  {{"Compiled", Compiled}, {"Native", Native}},
                  {{"Direct", Direct}, {"MuParserParse", MuParserParse}}};
  int index = 0;
  for (const Case& c : kCases) {
    const std::string stem = "BM_Expr" + std::to_string(index++) + "_";
    for (const auto& pair : pairs) {
      const std::string ours = stem + pair[0].name;
      benchmark::RegisterBenchmark((ours + "_Peer_" + pair[1].name).c_str(), pair[1].run, c);
    }
    benchmark::RegisterBenchmark((stem + "Compiled").c_str(), Compiled, c);
    benchmark::RegisterBenchmark((stem + "Direct").c_str(), Direct, c);
  }
}

// The console table, then the ratio of each benchmark to its "_Peer_" twin, both measured
// in this run, and the geometric mean of the ratios per pair of engines.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
  }

  void Finalize() override {
    std::map<std::string, std::pair<double, int>> logsByGroup;
    for (const auto& [name, time] : times_) {
      const std::size_t peerAt = name.find("_Peer_");
      const auto ours = times_.find(name.substr(0, peerAt));
      if (peerAt == std::string::npos || ours == times_.end()) continue;
      const std::string peer = name.substr(peerAt + 6);
      const double ratio = ours->second / time;
      std::printf("%-40s %6.2fx the time of %s\n", ours->first.c_str(), ratio, peer.c_str());
      auto& [logs, count] = logsByGroup[withoutDigits(ours->first) + " / " + peer];
      logs += std::log(ratio);
      ++count;
    }
    for (const auto& [group, sum] : logsByGroup)
      std::printf("geometric mean over %d: %-32s %6.3fx\n", sum.second, group.c_str(), std::exp(sum.first / sum.second));
  }

 private:
  static std::string withoutDigits(std::string text) {
    std::erase_if(text, [](char c) { return c >= '0' && c <= '9'; });
    return text;
  }

  std::map<std::string, double> times_;
};

bool consoleOutput(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) return std::strcmp(argv[i] + 19, "console") == 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  const bool console = consoleOutput(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter ratios;
  if (console)
    benchmark::RunSpecifiedBenchmarks(&ratios);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
