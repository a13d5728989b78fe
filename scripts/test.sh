#!/usr/bin/env bash
# Builds and tests everything on a fresh Debian machine: installs the packages, then runs
# four legs and fails when any of them fails:
#   linux     the Linux build (warnings are errors) and its tests
#   sanitize  the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
#   windows   the mingw-w64 build and the same test programs run under Wine
#   fuzz      the fuzz targets built with clang, libFuzzer and both sanitizers, each run for
#             30 s over its corpus in fuzz/corpus (scripts/fuzz.sh)
# Pass leg names to run only those (scripts/test.sh linux windows); set QEL_SKIP_INSTALL=1
# to skip the package installation.
set -uo pipefail
cd "$(dirname "$0")/.."

legs=("$@")
[ ${#legs[@]} -eq 0 ] && legs=(linux sanitize windows fuzz)
jobs=$(nproc)

if [ "${QEL_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh || exit 1
fi

leg_linux() {
  cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_WERROR=ON \
        -DQEL_BUILD_BENCH=ON -DQEL_BUILD_FUZZ=ON &&
  cmake --build build/linux -j "$jobs" &&
  ctest --test-dir build/linux --output-on-failure -j "$jobs" &&
  bench/ratios.sh build/linux/bench/qel_core_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_msbuild_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_compilers_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_uses_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_expr_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_pp_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_debug_data_bench --benchmark_min_time=0.05 &&
  bench/ratios.sh build/linux/bench/qel_registry_bench --benchmark_min_time=0.05 &&
  build/linux/bench/qel_processes_bench --benchmark_min_time=0.05 &&
  bench/suite_parallel.sh build/linux/tools/qeldev/qeldev 0.2
}

leg_sanitize() {
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_WERROR=ON \
        -DQEL_BUILD_FUZZ=ON &&
  cmake --build build/sanitize -j "$jobs" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
}

leg_windows() {
  local deps
  deps=$(bash scripts/windows-deps.sh build/windows-deps | tail -n 1) || return 1
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQEL_WERROR=ON \
        -DQEL_PUGIXML_SOURCE_DIR="$deps/pugixml" -DQEL_UTF8PROC_SOURCE_DIR="$deps/utf8proc" \
        -DQEL_GTEST_SOURCE_DIR=/usr/src/googletest -DQEL_HEADER_ONLY_DIR="$deps/headers" &&
  cmake --build build/windows -j "$jobs" || return 1
  # A fresh prefix inside the build folder, created before the tests start in parallel.
  export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine cmd /c exit >/dev/null 2>&1
  ctest --test-dir build/windows --output-on-failure -j "$jobs"
  local status=$?
  wineserver -k 2>/dev/null || true
  return $status
}

# Only the fuzz targets: the library is built with the sanitizers and libFuzzer's coverage.
# clang warns where g++ does not, so its warnings are not errors here.
leg_fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQEL_BUILD_FUZZ=ON -DQEL_SANITIZE=ON -DQEL_BUILD_TESTS=OFF &&
  cmake --build build/fuzz --target fuzz_targets -j "$jobs" &&
  bash scripts/fuzz.sh build/fuzz 30 "$jobs"
}

failed=()
for leg in "${legs[@]}"; do
  echo "=== $leg"
  start=$SECONDS
  if "leg_$leg"; then
    echo "=== $leg passed in $((SECONDS - start)) s"
  else
    echo "=== $leg FAILED after $((SECONDS - start)) s"
    failed+=("$leg")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed legs: ${failed[*]}"
  exit 1
fi
echo "all legs passed: ${legs[*]}"
