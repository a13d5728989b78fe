#!/usr/bin/env bash
# Holds the ratios a benchmark printed to their targets in bench/targets.tsv (or TARGETS).
# Reads lines "RATIO<TAB>VALUE<TAB>TEXT" and prints each TEXT with its target beside it;
# a line without a tab is printed as it is.
# Fails (status 1), naming PROGRAM, the ratio and its target, when a value is not a positive
# number (a benchmark that did not run), when it is beyond twice its target (the noise of a
# shared machine is large; twice is a regression), when a ratio has no target, and when a
# target of PROGRAM got no ratio (unless --partial: a run of some of the benchmarks only).
#
#   ... | bench/check_ratios.sh [--partial] PROGRAM [TARGETS]
#
# A ratio whose name differs from a target's only by its numbers (BM_Expr3_Compiled /
# MuParser) is held to that target (BM_Expr_Compiled / MuParser), as is their geometric mean.
set -euo pipefail
partial=0
if [ "${1:-}" = --partial ]; then
  partial=1
  shift
fi
program=$1
targets=${2:-$(dirname "$0")/targets.tsv}
[ -f "$targets" ] || { echo "FAIL: no table of targets at $targets" >&2; exit 1; }

awk -F '\t' -v program="$program" -v targets="$targets" -v partial="$partial" '
  function fail(message) { print "FAIL: " program ": " message > "/dev/stderr"; ++failures }
  function withoutNumbers(name) { gsub(/[0-9]+/, "", name); return name }
  FILENAME == targets {
    if ($0 !~ /^#/ && $1 == program) target[$2] = $3
    next
  }
  NF < 3 { print; next }
  {
    name = (($1 in target) ? $1 : withoutNumbers($1))
    if (!(name in target)) {
      print $3
      fail($1 " has no target in " targets)
      next
    }
    seen[name] = 1
    printf "%s  (target %sx)\n", $3, target[name]
    if ($2 !~ /^[0-9]*[.]?[0-9]+([eE][-+]?[0-9]+)?$/ || $2 + 0 <= 0)
      fail($1 ": the ratio " $2 " is not a positive number (target " target[name] "x)")
    else if ($2 + 0 > 2 * target[name])
      fail($1 ": the ratio " $2 "x is beyond twice its target " target[name] "x")
  }
  END {
    if (!partial)
      for (name in target)
        if (!(name in seen)) fail(name " has a target (" target[name] "x) but no ratio was printed")
    exit failures > 0
  }' "$targets" -
