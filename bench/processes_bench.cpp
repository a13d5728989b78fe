// The process backend against a bare posix_spawn and waitpid of the same trivial program.
// Both are timed in turn within each iteration, so that the load of a shared machine falls
// on both alike, and the ratio of the two totals is the figure: what the backend adds to a
// short run (finding the program, the output pipe, learning of the end).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "qel/platform/platform.h"

extern char** environ;

namespace {

constexpr const char* kTrivialProgram = "/bin/true";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void runThroughBackend(qel::Processes& processes) {
  qel::TQelExecuteCmdProcessOptions options(kTrivialProgram);
  if (!processes.ExecuteCmdProcess(options)) std::abort();
}

void runBare() {
  char* argv[] = {const_cast<char*>(kTrivialProgram), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, kTrivialProgram, nullptr, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
}

void BM_TrivialProgram_BackendOverBareSpawn(benchmark::State& state) {
  const std::unique_ptr<qel::Machine> machine = qel::CreateMemoryMachine({{'Z', "/"}});
  qel::Processes& processes = machine->GetProcesses();
  double backendSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point backendStart = Clock::now();
    runThroughBackend(processes);
    const double backend = secondsSince(backendStart);
    const Clock::time_point bareStart = Clock::now();
    runBare();
    bareSeconds += secondsSince(bareStart);
    backendSeconds += backend;
    state.SetIterationTime(backend);
  }
  state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = bareSeconds > 0 ? backendSeconds / bareSeconds : 0;
}
BENCHMARK(BM_TrivialProgram_BackendOverBareSpawn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
