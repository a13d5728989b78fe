#!/usr/bin/env bash
# Builds and tests everything on a fresh Debian machine: installs the packages, then runs
# four legs and fails when any of them fails:
#   linux     the Linux build (warnings are errors) and its tests
#   sanitize  the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
#   windows   the mingw-w64 build and the same test programs run under Wine
#   fuzz      the fuzz targets built with clang, libFuzzer and both sanitizers, each run for
#             30 s over its corpus in fuzz/corpus (scripts/fuzz.sh)
# Pass leg names to run only those (scripts/test.sh linux windows); set QEL_SKIP_INSTALL=1
# to skip the package installation. Each leg's tests are counted from CTest's JUnit file
# build/LEG/ctest-results.xml; a leg that ran no test fails, and the last line is the
# totals over the legs: "N passed, N failed" (", N skipped" where any were).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/step.sh

legs=("$@")
[ ${#legs[@]} -eq 0 ] && legs=(linux sanitize windows fuzz)
jobs=$(nproc)

if [ "${QEL_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh || exit 1
fi

# run_ctest BUILD_DIR: CTest over the build, its results also in BUILD_DIR/ctest-results.xml.
run_ctest() {
  step "test: $1"
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --output-junit "$PWD/$1/ctest-results.xml"
}

# suite_count FILE ATTRIBUTE: the number the JUnit file's test suite gives as ATTRIBUTE.
suite_count() { sed -n "s/^[[:space:]]*$2=\"\([0-9]*\)\".*/\1/p" "$1" | head -n 1; }

# count_leg LEG: prints the leg's counts and adds them to the totals; fails when the leg
# ran nothing. A test leg's counts come from CTest's JUnit file, the fuzz leg's (a target
# a test) from the counts scripts/fuzz.sh writes.
passed_total=0 failed_total=0 skipped_total=0
count_leg() {
  local results=build/$1/ctest-results.xml counts=build/$1/fuzz-counts tests passed skipped failed
  if [ -f "$counts" ]; then
    passed=$(sed -n 's/^passed=//p' "$counts") failed=$(sed -n 's/^failed=//p' "$counts") skipped=0
    tests=$((passed + failed))
  elif [ -f "$results" ]; then
    tests=$(suite_count "$results" tests)
    passed=$(grep -c 'status="run"' "$results")
    skipped=$(( $(suite_count "$results" skipped) + $(suite_count "$results" disabled) ))
    failed=$((tests - passed - skipped))
  else
    echo "=== $1 ran nothing (no $results)"
    return 1
  fi
  echo "=== $1: $passed passed, $failed failed, $skipped skipped"
  passed_total=$((passed_total + passed)) failed_total=$((failed_total + failed)) skipped_total=$((skipped_total + skipped))
  [ "$tests" -gt 0 ] || { echo "=== $1 ran nothing"; return 1; }
}

leg_linux() {
  step "configure: build/linux"
  cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_WERROR=ON \
        -DQEL_BUILD_BENCH=ON -DQEL_BUILD_FUZZ=ON &&
  step "build: build/linux" &&
  cmake --build build/linux -j "$jobs" &&
  run_ctest build/linux &&
  step "benchmarks: the short pass" &&
  bench/short_pass.sh build/linux
}

leg_sanitize() {
  step "configure: build/sanitize"
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_WERROR=ON \
        -DQEL_BUILD_FUZZ=ON &&
  step "build: build/sanitize" &&
  cmake --build build/sanitize -j "$jobs" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build/sanitize
}

leg_windows() {
  local deps
  step "packages: the Windows build's libraries from Debian sources"
  deps=$(bash scripts/windows-deps.sh build/windows-deps | tail -n 1) || return 1
  step "configure: build/windows"
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQEL_WERROR=ON \
        -DQEL_PUGIXML_SOURCE_DIR="$deps/pugixml" -DQEL_UTF8PROC_SOURCE_DIR="$deps/utf8proc" \
        -DQEL_GTEST_SOURCE_DIR=/usr/src/googletest -DQEL_HEADER_ONLY_DIR="$deps/headers" &&
  step "build: build/windows" &&
  cmake --build build/windows -j "$jobs" || return 1
  # A fresh prefix inside the build folder, created before the tests start in parallel.
  export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Made anew each run: a prefix of an earlier Wine (one without its 32-bit loader, say)
  # does not start programs of a later one.
  step "wine: a fresh prefix"
  rm -rf "$WINEPREFIX"
  wine cmd /c exit >/dev/null 2>&1
  run_ctest build/windows
  local status=$?
  wineserver -k 2>/dev/null || true
  return $status
}

# Only the fuzz targets: the library is built with the sanitizers and libFuzzer's coverage.
# clang warns where g++ does not, so its warnings are not errors here.
leg_fuzz() {
  step "configure: build/fuzz"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQEL_BUILD_FUZZ=ON -DQEL_SANITIZE=ON -DQEL_BUILD_TESTS=OFF &&
  step "build: build/fuzz" &&
  cmake --build build/fuzz --target fuzz_targets -j "$jobs" &&
  step "fuzz: 30 s a target" &&
  bash scripts/fuzz.sh build/fuzz 30 "$jobs"
}

failed=()
for leg in "${legs[@]}"; do
  echo "=== $leg"
  start=$SECONDS
  # so that a leg that stops before its tests counts none
  rm -f "build/$leg/ctest-results.xml" "build/$leg/fuzz-counts"
  "leg_$leg"
  status=$?
  count_leg "$leg" || status=1
  if [ $status = 0 ]; then
    echo "=== $leg passed in $((SECONDS - start)) s"
  else
    echo "=== $leg FAILED after $((SECONDS - start)) s"
    failed+=("$leg")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed legs: ${failed[*]}"
else
  echo "all legs passed: ${legs[*]}"
fi
skipped_note=""
[ "$skipped_total" -gt 0 ] && skipped_note=", $skipped_total skipped"
echo "$passed_total passed, $failed_total failed$skipped_note"
[ ${#failed[@]} -eq 0 ]
