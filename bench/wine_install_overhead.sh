#!/usr/bin/env bash
# What qeldev adds to a one-package install in a Wine prefix beyond Wine running the
# compiler: `qeldev --wine-prefix P install d7 Demo.dpk` against the same compile run by
# `wine dcc32.exe` directly, both with the prefix's wineserver kept up ("wineserver -p") and
# started afresh before (as an install leaves it), in the prefix that
# scripts/wine-prefix-with-ides.sh makes. The install finds the installation,
# compiles, checks the outputs, journals, ends the idle server (which writes the registry
# it holds), writes the hives and starts the server again; the difference of the medians is
# its cost, held to at most 1 s (the target in bench/targets.tsv is 0.5 s: a figure beyond
# twice its target fails).
#
#   bench/wine_install_overhead.sh [QELDEV] [RUNS]
#
# Defaults: build/linux/tools/qeldev/qeldev, 5 runs. Needs wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qeldev=$(realpath "${1:-build/linux/tools/qeldev/qeldev}")
runs=${2:-5}
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

echo "booting a Wine prefix with Delphi 7 in $WINEPREFIX" >&2
bash "$here/../scripts/wine-prefix-with-ides.sh" "$WINEPREFIX" "$qeldev" "$here/../examples/demo-machine"
cp -R "$here/../examples/demo-machine/packages" "$work/packages"
bpl='C:\Program Files\Borland\Delphi7\Projects\Bpl'
wineserver -p >/dev/null 2>&1

millis() {  # millis COMMAND...: the milliseconds of one run, its output thrown away
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
install() { "$qeldev" --wine-prefix "$WINEPREFIX" install d7 "$work/packages/Demo.dpk"; }
compile() { wine 'C:\Program Files\Borland\Delphi7\Bin\dcc32.exe' "Z:$work/packages/Demo.dpk" "-LE$bpl" "-LN$bpl"; }

compile >/dev/null 2>&1  # Wine's own start-up of the prefix, once
ours=$(for _ in $(seq "$runs"); do
  millis install
  "$qeldev" --wine-prefix "$WINEPREFIX" uninstall d7 "$work/packages/Demo.dpk" >/dev/null 2>&1
done | median)
# The compile from the state an install leaves the prefix in: a server started afresh,
# without Wine's background programs (they start with the first program).
peer=$(for _ in $(seq "$runs"); do
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p >/dev/null 2>&1
  millis compile
done | median)

awk -v ours="$ours" -v peer="$peer" 'BEGIN {
  extra = (ours - peer) / 1000
  if (extra <= 0) extra = 0.001
  printf "qeldev install: %d ms, wine dcc32.exe: %d ms\n", ours, peer
  printf "install beyond the compile, seconds\t%.6g\tqeldev install adds %.2f s to the compile under Wine\n", extra, extra
}' | "$here/check_ratios.sh" wine_install_overhead.sh
