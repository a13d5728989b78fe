#!/usr/bin/env bash
# Runs a benchmark program and prints, for every benchmark with a "_Peer_" twin, the ratio
# of our time to the peer's, both measured in this run.
set -euo pipefail
"$1" --benchmark_format=csv "${@:2}" 2>/dev/null | awk -F, '
  NR > 1 { gsub(/"/, "", $1); time[$1] = $4 }
  END {
    for (name in time) {
      split(name, parts, "_Peer_")
      if (parts[2] != "" && (parts[1] in time))
        printf "%-40s %6.2fx the time of %s\n", parts[1], time[parts[1]] / time[name], parts[2]
    }
  }'
