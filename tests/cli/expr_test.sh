#!/usr/bin/env bash
# qeldev expr: both forms give the same values, in the shortest form that reads back;
# definitions build on each other; a bad expression or a failed integer operation is status 2;
# text after an expression is an error in both forms; --repeat times to standard error and
# takes a count from 1 to 100000000.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

# The documented examples, the same in both forms.
for e in "7 div 2" "-7 mod 2" "-1 shr 60" "1 < 2 < 3" "2.5 div 1" "bnot 0" "2 cmp 3" "not 5"; do
  [ "$("$qeldev" expr --direct -- "$e")" = "$("$qeldev" expr --compiled -- "$e")" ] || fail "forms differ on $e"
done
[ "$("$qeldev" expr -- "7 div 2" "-7 mod 2" "-1 shr 60" "1 < 2 < 3")" = $'3\n-1\n15\n1' ] || fail "examples"

for form in --direct --compiled; do
  out=$("$qeldev" expr $form -c r=2 -v x=3 -c y=r+1 "1 + 2 * 3" "x * 2 + y" "0.1" "7 div 2" "max(r, x) cmp 3" "1/0")
  [ "$out" = $'7\n9\n0.1\n3\n0\ninf' ] || fail "$form values: $out"
  set +e
  "$qeldev" expr $form "1 2" 2>/dev/null; [ $? = 2 ] || fail "$form left-over text is status 2"
  "$qeldev" expr $form "(1" 2>/dev/null; [ $? = 2 ] || fail "$form missing parenthesis is status 2"
  [ "$("$qeldev" expr $form "1 div 0" 2>&1)" = 'qeldev: Integer division by zero in "div" or "mod"' ] || fail "$form div 0"
  "$qeldev" expr $form "1 shl 64" 2>/dev/null; [ $? = 2 ] || fail "$form a bad shift count is status 2"
  [ "$("$qeldev" expr $form "1)" 2>&1)" = 'qeldev: unexpected ) at position 2' ] || fail "$form text after 1"
  [ "$("$qeldev" expr $form -- "-2 * (3) 4 5  " 2>&1)" = 'qeldev: unexpected 4 5 at position 10' ] || fail "$form text after"
  set -e
  [ "$("$qeldev" expr $form "1 shl 4294967297")" = 2 ] || fail "$form the low 32 bits of a shift count"
  # One JSON document; what JSON has no number for is a string.
  json=$("$qeldev" expr $form --json -- "7 div 2" "0.5" "1/0" "-1/0" "0/0")
  python3 -c 'import json,sys; assert json.loads(sys.argv[1])==[{"expression":"7 div 2","value":3},{"expression":"0.5","value":0.5},
{"expression":"1/0","value":"inf"},{"expression":"-1/0","value":"-inf"},{"expression":"0/0","value":"nan"}]' "$json" ||
    fail "$form --json: $json"
done
[ "$("$qeldev" expr "pi")" = "3.1415926535897932385" ] || fail "20 digits at most"
"$qeldev" expr --compiled --repeat 1000 -v x=1 "x*x" 2>&1 >/dev/null | grep -q "ns per evaluation" || fail "repeat"
set +e
# A count outside 1 to 100000000 is refused at once with the range, never run.
for count in 0 -1 100000001 1e9 99999999999999999999 2.5 x; do
  message=$(timeout 10 "$qeldev" expr --repeat "$count" 1 2>&1); status=$?
  [ "$status" = 2 ] && [[ "$message" == *"'$count' is not a count from 1 to 100000000"* ]] ||
    fail "--repeat $count: $status $message"
done
"$qeldev" expr -c noequals 1 2>/dev/null; [ $? = 2 ] || fail "a bad definition is status 2"
"$qeldev" expr --direct --compiled 1 2>/dev/null; [ $? = 2 ] || fail "the two forms exclude each other"
set -e
echo "expr: ok"
