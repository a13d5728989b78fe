#!/usr/bin/env bash
# Runs a benchmark program and prints, for every benchmark with a "_Peer_" twin, the ratio
# of our time to the peer's, both measured in this run; where several benchmarks differ
# only by a number (BM_Expr3_Compiled_Peer_Native), also the geometric mean of their ratios.
# With --benchmark_repetitions the medians are used. Each ratio is held to its target in
# bench/targets.tsv (check_ratios.sh): the status is 1 when one is not a number (a benchmark
# that did not run, as without the corpus) or beyond twice its target.
set -euo pipefail
here=$(dirname "$0")
partial=()
for argument in "${@:2}"; do
  [[ $argument == --benchmark_filter=* ]] && partial=(--partial)
done
"$1" --benchmark_format=csv "${@:2}" 2>/dev/null | awk -F, '
  # A time of a benchmark that did not run (its error row) is none.
  function ratioOf(ours, peer) { return ours > 0 && peer > 0 ? ours / peer : "nan" }
  function value(ratio) { return ratio == "nan" ? ratio : sprintf("%.6g", ratio) }
  function shown(ratio, format) { return ratio == "nan" ? "   nan" : sprintf(format, ratio) }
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
        ratio = ratioOf(time[parts[1]], time[name])
        printf "%s / %s\t%s\t%-40s %sx the time of %s\n", parts[1], parts[2], value(ratio), parts[1], shown(ratio, "%6.2f"), parts[2]
        group = parts[1]; gsub(/[0-9]+/, "", group); group = group " / " parts[2]
        if (ratio == "nan") broken[group] = 1; else logs[group] += log(ratio)
        count[group]++
      }
    }
    for (group in count)
      if (count[group] > 1) {
        mean = (group in broken) ? "nan" : exp(logs[group] / count[group])
        printf "%s\t%s\tgeometric mean over %d: %-32s %sx\n", group, value(mean), count[group], group, shown(mean, "%6.3f")
      }
  }' | sort -t $'\t' -k 3 | "$here/check_ratios.sh" "${partial[@]}" "$(basename "$1")"
