#!/usr/bin/env bash
# The short benchmark pass of CI over a build folder (build/linux): every benchmark program
# run briefly with its ratios held to their targets (bench/targets.tsv), the process
# backend's figure reported, the sample suite installed side by side against its target,
# and what an install adds in a Wine prefix against its limit.
# All of them run; the status is 1 when any failed, and the last line names them.
#
#   bench/short_pass.sh [BUILD]
set -uo pipefail
here=$(dirname "$0")
build=${1:-build/linux}
brief=--benchmark_min_time=0.05
failed=()

for program in core msbuild compilers uses expr pp debug_data registry; do
  "$here/ratios.sh" "$build/bench/qel_${program}_bench" "$brief" || failed+=("qel_${program}_bench")
done
"$build/bench/qel_processes_bench" "$brief" || failed+=(qel_processes_bench)
"$here/suite_parallel.sh" "$build/tools/qeldev/qeldev" 0.2 || failed+=(suite_parallel.sh)
"$here/wine_install_overhead.sh" "$build/tools/qeldev/qeldev" 3 || failed+=(wine_install_overhead.sh)

if [ ${#failed[@]} -gt 0 ]; then
  echo "benchmarks beside their targets: failed ${failed[*]}" >&2
  exit 1
fi
