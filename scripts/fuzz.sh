#!/usr/bin/env bash
# Runs every libFuzzer target of a clang build (-DQEL_BUILD_FUZZ=ON with clang) for a bounded
# time over its corpus, fuzz/corpus/<target>, a few targets at a time, and prints how many
# inputs each one ran. A crash, a leak or a timeout fails the run, and the input that caused
# it is copied into the target's corpus folder as a regression seed, to be committed: from
# then on every fuzz run and the g++ build's corpus tests start with it. The counts of
# targets that passed and failed go to BUILD_DIR/fuzz-counts.
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET [PARALLEL_TARGETS]]
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET [PARALLEL_TARGETS]]}
seconds=${2:-30}
parallel=${3:-$(nproc)}
# One input that runs longer than this is a hang (the slowest seed takes well under 1 s).
input_timeout=${QEL_FUZZ_INPUT_TIMEOUT:-10}
corpus=fuzz/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Fuzzes one target. The scratch folder comes first among the corpus folders, so the
# inputs libFuzzer keeps go there and the checkout's corpus is only read; what it finds
# (crash-, leak-, timeout-, oom-HASH) is written to the scratch folder as well.
fuzz_target() {
  local target=$1 dir="$scratch/$1"
  mkdir -p "$dir/kept" "$dir/found"
  ASAN_OPTIONS=print_legend=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$input_timeout" \
      -print_final_stats=1 -artifact_prefix="$dir/found/" "$dir/kept" "$corpus/$target" \
      >"$dir/log" 2>&1
  echo $? >"$dir/status"
}

# The finding's file in the corpus: an input that is there already (a seed that still
# fails) is named, not copied again.
keep_finding() {
  local target=$1 finding=$2 seed
  for seed in "$corpus/$target"/*; do
    if cmp -s "$finding" "$seed"; then
      echo "  the input is already in the corpus: $seed"
      return
    fi
  done
  cp "$finding" "$corpus/$target/"
  echo "  the input is now a regression seed, commit it: $corpus/$target/$(basename "$finding")"
  [ "$(stat -c %s "$finding")" -le 4096 ] && echo "  its bytes in base64: $(base64 -w 0 "$finding")"
}

# The sanitizer's or libFuzzer's report in a log, without ASan's rows of shadow bytes.
report_of() {
  sed -n '/ERROR\|runtime error\|ALARM\|deadly signal/,$p' "$1" | grep -v '^ *=*>*0x[0-9a-f]*: \|^Shadow bytes' | head -n 60
}

# One line per target with libFuzzer's count of executed inputs; the sanitizer's report and
# the saved input of a target that failed.
report_target() {
  local target=$1 dir="$scratch/$1" status executions finding
  status=$(cat "$dir/status")
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  printf '%-22s %10s executions   %s\n' "$target" "${executions:-no}" \
    "$(grep -m 1 -o '^#[0-9]*[[:space:]]*DONE.*' "$dir/log" || echo 'no DONE line')"
  [ "$status" -eq 0 ] && return 0
  echo "$target FAILED (exit status $status); its report:"
  report_of "$dir/log" | sed 's/^/  | /'
  for finding in "$dir/found"/*; do
    [ -f "$finding" ] && keep_finding "$target" "$finding"
  done
  return 1
}

targets=()
for folder in "$corpus"/*/; do
  target=$(basename "$folder")
  if [ ! -x "$build/fuzz/$target" ]; then
    echo "$target: no fuzzer at $build/fuzz/$target (build the fuzz_targets target with clang)"
    exit 1
  fi
  targets+=("$target")
done

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  fuzz_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  report_target "$target" || failed=$((failed + 1))
done
echo "fuzzed ${#targets[@]} targets for $seconds s each: $failed failed"
# The counts as the CI script tallies them, one target a test.
printf 'passed=%d\nfailed=%d\n' $((${#targets[@]} - failed)) "$failed" >"$build/fuzz-counts"
[ "$failed" -eq 0 ]
