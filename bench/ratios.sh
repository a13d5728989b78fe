#!/usr/bin/env bash
# Runs a benchmark program and prints, for every benchmark with a "_Peer_" twin, the ratio
# of our time to the peer's, both measured in this run; where several benchmarks differ
# only by a number (BM_Expr3_Compiled_Peer_Native), also the geometric mean of their ratios.
# With --benchmark_repetitions the medians are used.
set -euo pipefail
"$1" --benchmark_format=csv "${@:2}" 2>/dev/null | awk -F, '
  NR > 1 {
    gsub(/"/, "", $1)
    if ($1 ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", $1)
    time[$1] = $4
  }
  END {
    for (name in time) {
      split(name, parts, "_Peer_")
      if (parts[2] != "" && (parts[1] in time)) {
        ratio = time[parts[1]] / time[name]
        printf "%-40s %6.2fx the time of %s\n", parts[1], ratio, parts[2]
        group = parts[1]; gsub(/[0-9]+/, "", group); group = group " / " parts[2]
        logs[group] += log(ratio); count[group]++
      }
    }
    for (group in count)
      if (count[group] > 1)
        printf "geometric mean over %d: %-32s %6.3fx\n", count[group], group, exp(logs[group] / count[group])
  }' | sort
