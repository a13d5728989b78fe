#!/usr/bin/env bash
# Installing the sample suite into four installations side by side (-j 4) against the
# slowest of them installed alone, with the stand-in compiler taking a fixed time per
# compile as a real one takes its time. Prints each time and the ratio beside its target in
# bench/targets.tsv; the status is 1 when the ratio is beyond twice the target.
#
#   bench/suite_parallel.sh [QELDEV] [SECONDS_PER_COMPILE]
#
# Defaults: build/linux/tools/qeldev/qeldev, 0.5 seconds.
set -euo pipefail
here=$(dirname "$0")
qeldev=$(realpath "${1:-build/linux/tools/qeldev/qeldev}")
export QELDEMO_COMPILE_SECONDS=${2:-0.5}
export XDG_CACHE_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT
q() { "$qeldev" --demo "$@"; }
q list >/dev/null
manifest=$XDG_CACHE_HOME/qeldev/demo-machine/suite/suite.json
installations=(d16 d25 d29 d37)

now() { date +%s.%N; }
# The seconds an install into the installations takes (with -j JOBS); the suite is taken
# out again afterwards.
installTime() {
  local jobs=$1 start end
  shift
  start=$(now)
  q install --manifest "$manifest" -j "$jobs" "$@" >/dev/null
  end=$(now)
  q uninstall --manifest "$manifest" "$@" >/dev/null
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

slowest=0
for ide in "${installations[@]}"; do
  alone=$(installTime 1 "$ide")
  printf '%-4s alone             %7.3f s\n' "$ide" "$alone"
  slowest=$(awk -v a="$alone" -v b="$slowest" 'BEGIN { print (a > b ? a : b) }')
done
together=$(installTime 4 "${installations[@]}")
printf '%s with -j 4  %7.3f s\n' "${installations[*]}" "$together"
awk -v t="$together" -v s="$slowest" -v per="$QELDEMO_COMPILE_SECONDS" 'BEGIN {
  printf "side by side / slowest alone\t%.6g\tside by side / slowest alone: %.2fx (%s s per compile)\n", t / s, t / s, per }' |
  "$here/check_ratios.sh" suite_parallel.sh
