#!/usr/bin/env bash
# Peak memory of `qeldev msbuild eval` against the size of the project it reads: a generated
# project of 100,000 properties and 10,000 items (as bench/msbuild_bench.cpp builds, at 10x)
# and the largest corpus project. The peak resident size of a tiny project is the constant
# that is subtracted; what remains, divided by the file's size, is the figure printed, beside
# its target in bench/targets.tsv (status 1 beyond twice a target, or without the corpus).
#   bench/eval_memory.sh build/linux/tools/qeldev/qeldev [CORPUS_DIR]
set -euo pipefail
here=$(dirname "$0")
qeldev=$1
corpus=${2:-../shared/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peakKiB() {
  /usr/bin/time -f %M -o "$work/peak" "$qeldev" msbuild eval "$@" --msbuild-bin-path "$work" >/dev/null
  cat "$work/peak"
}

printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003"><PropertyGroup><A>1</A></PropertyGroup></Project>\n' \
  >"$work/tiny.dproj"
awk 'BEGIN {
  print "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n<PropertyGroup>"
  for (i = 0; i < 100000; ++i)
    printf "  <Prop%d Condition=\"'"'"'$(Config)'"'"'=='"'"'Debug'"'"'\">value %d;$(Prop%d)</Prop%d>\n", i, i, int(i / 2), i
  print "</PropertyGroup>\n<ItemGroup>"
  for (i = 0; i < 10000; ++i) printf "  <DCCReference Include=\"Unit%d.pas\"/>\n", i
  print "</ItemGroup>\n</Project>"
}' >"$work/generated.dproj"

base=$(peakKiB "$work/tiny.dproj")
report() {
  local file=$1 label=$2
  shift 2
  local size peak
  size=$(stat -c %s "$file")
  peak=$(peakKiB "$file" "$@")
  awk -v label="$label" -v size="$size" -v peak="$peak" -v base="$base" 'BEGIN {
    ratio = (peak - base) * 1024 / size
    printf "%s\t%.6g\t%-34s %9d bytes, peak %7d KiB (%d over a tiny project): %5.2fx the file\n",
           label, ratio, label, size, peak, peak - base, ratio }'
}
largest="$corpus/dproj/HemulGM_ChatGPT_ChatGPT.dproj"
{
  report "$work/generated.dproj" "generated, 100,000 properties"
  report "$work/generated.dproj" "generated, --config Debug" --config Debug
  if [ -f "$largest" ]; then
    report "$largest" "largest corpus project"
    report "$largest" "largest corpus project, Debug" --config Debug --platform Win32
  fi
} | "$here/check_ratios.sh" eval_memory.sh
