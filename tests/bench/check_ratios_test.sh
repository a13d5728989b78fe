#!/usr/bin/env bash
# The check of benchmark ratios against their table of targets, on fixed figures: a ratio
# passes up to twice its target and fails beyond it, or when it is not a number, or has no
# target; a family's members take its row unless they have their own; a target whose ratio
# was never printed fails unless the run was partial. ratios.sh, run on a stand-in program's
# CSV, turns a benchmark that did not run into such a failure.
#   check_ratios_test.sh SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../cli/lib.sh"
source_dir=$1

# The scripts beside a small table of their own.
mkdir -p "$work/bench"
cp "$source_dir/bench/check_ratios.sh" "$source_dir/bench/ratios.sh" "$work/bench/"
printf '%s\t%s\t%s\t%s\n' \
  '# program' ratio target 'where it comes from' \
  fake_bench 'BM_A / Peer' 2 'a figure' \
  fake_bench 'BM_Fam_X / Peer' 1 'the family' \
  fake_bench 'BM_Fam7_X / Peer' 5 'one member of its own' \
  other_bench 'BM_B / Peer' 100 'another program' >"$work/bench/targets.tsv"
check() { "$work/bench/check_ratios.sh" "$@" 2>"$work/errors"; }

# ratio, value; expected status; expected text on standard error (empty: none).
cases=(
  'BM_A / Peer|3.9|0|'
  'BM_A / Peer|4|0|'
  'BM_A / Peer|4.01|1|fake_bench: BM_A / Peer: the ratio 4.01x is beyond twice its target 2x'
  'BM_A / Peer|nan|1|fake_bench: BM_A / Peer: the ratio nan is not a positive number (target 2x)'
  'BM_A / Peer|-nan|1|the ratio -nan is not a positive number'
  'BM_A / Peer|inf|1|the ratio inf is not a positive number'
  'BM_A / Peer|0|1|the ratio 0 is not a positive number'
  'BM_A / Peer|1.5e+01|1|beyond twice its target 2x'
  'BM_Fam3_X / Peer|2|0|'
  'BM_Fam3_X / Peer|2.1|1|BM_Fam3_X / Peer: the ratio 2.1x is beyond twice its target 1x'
  'BM_Fam7_X / Peer|9|0|'
  'BM_B / Peer|1|1|fake_bench: BM_B / Peer has no target in'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r ratio value status message <<<"$entry"
  set +e
  out=$(printf '%s\t%s\t%s is %s\n' "$ratio" "$value" "$ratio" "$value" | check --partial fake_bench)
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "$ratio at $value: status $got, not $status"
  if [ -n "$message" ]; then
    grep -qF "$message" "$work/errors" || fail "$ratio at $value: no \"$message\" in: $(cat "$work/errors")"
  else
    [ ! -s "$work/errors" ] || fail "$ratio at $value: $(cat "$work/errors")"
    [[ $out == "$ratio is $value  (target "*x\) ]] || fail "$ratio at $value printed: $out"
  fi
done

# Every target of the program needs its ratio unless the run was partial; lines without a
# tab go through as they are.
printf 'BM_A / Peer\t1\tBM_A\nBM_Fam1_X / Peer\t1\tBM_Fam1\n' | check --partial fake_bench >/dev/null ||
  fail "a partial run needs no ratio of BM_Fam7_X"
set +e
printf 'a heading\nBM_A / Peer\t1\tBM_A\nBM_Fam1_X / Peer\t1\tBM_Fam1\n' | check fake_bench >"$work/out"
got=$?
set -e
[ "$got" = 1 ] || fail "a target without its ratio: status $got"
grep -qxF 'fake_bench: BM_Fam7_X / Peer has a target (5x) but no ratio was printed' <(sed 's/^FAIL: //' "$work/errors") ||
  fail "the target without its ratio is not named: $(cat "$work/errors")"
[ "$(head -1 "$work/out")" = "a heading" ] || fail "a line without a tab changed: $(head -1 "$work/out")"

# ratios.sh over Google Benchmark's CSV: BM_A has its ratio; BM_Fam1_X and the peer of
# BM_Fam7_X did not run (their error rows have no times), so those two ratios and their
# family's mean are nan.
cat >"$work/fake_bench" <<'EOF'
#!/usr/bin/env bash
cat <<'CSV'
name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message
"BM_A",100,30,30,ns,,,,,
"BM_A_Peer_Peer",100,20,20,ns,,,,,
"BM_Fam1_X",0,,,,,,,true,"no corpus"
"BM_Fam1_X_Peer_Peer",100,10,10,ns,,,,,
"BM_Fam7_X",100,10,10,ns,,,,,
"BM_Fam7_X_Peer_Peer",0,,,,,,,true,"no corpus"
CSV
EOF
chmod +x "$work/fake_bench"
set +e
out=$("$work/bench/ratios.sh" "$work/fake_bench" 2>"$work/errors")
got=$?
set -e
[ "$got" = 1 ] || fail "ratios.sh with benchmarks that did not run: status $got"
grep -qE '^BM_A +1\.50x the time of Peer  \(target 2x\)$' <<<"$out" || fail "ratios.sh: no ratio of BM_A in: $out"
for ratio in 'BM_Fam1_X / Peer' 'BM_Fam7_X / Peer' 'BM_Fam_X / Peer'; do
  grep -qF "fake_bench: $ratio: the ratio nan is not a positive number" "$work/errors" ||
    fail "ratios.sh: $ratio is not named as nan: $(cat "$work/errors")"
done
echo "check_ratios: ok"
