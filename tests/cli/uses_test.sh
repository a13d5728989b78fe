#!/usr/bin/env bash
# qeldev uses: list names the clauses' units; insert 0 then remove 0 gives every
# fpc-source unit with a clause back byte for byte (a sample here; the library test does
# them all); a failed edit or a file that is no Pascal source leaves the file untouched.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

printf 'unit Demo;\n\ninterface\n\nuses\n  System.SysUtils, // the RTL\n  Classes;\n\nimplementation\n\nend.\n' > "$work/Demo.pas"
[ "$("$qeldev" uses "$work/Demo.pas" list)" = $'interface: System.SysUtils Classes\nimplementation:' ] || fail "list"
cp "$work/Demo.pas" "$work/orig.pas"
# A relative name is found from the current folder, through the machine's file system.
[ "$(cd "$work" && "$qeldev" uses Demo.pas list --json | grep -c Classes)" = 1 ] || fail "a relative file name"
"$qeldev" uses "$work/Demo.pas" insert 0 Foo
"$qeldev" uses "$work/Demo.pas" remove 0
cmp -s "$work/Demo.pas" "$work/orig.pas" || fail "insert and remove changed the file"
"$qeldev" uses "$work/Demo.pas" add Math --section implementation
[ "$(grep -c $'\r' "$work/Demo.pas" || true)" = 0 ] || fail "a new clause in an LF file got CR LF"
"$qeldev" uses "$work/Demo.pas" remove-unit math --section implementation
"$qeldev" uses "$work/Demo.pas" list --json | grep -q '"implementation": \[\]' || fail "remove-unit"

cp "$work/Demo.pas" "$work/before.pas"
set +e
"$qeldev" uses "$work/Demo.pas" add classes 2>/dev/null; [ $? = 1 ] || fail "a duplicate is status 1"
"$qeldev" uses "$work/Demo.pas" insert 9 X 2>/dev/null; [ $? = 1 ] || fail "a bad index is status 1"
# A name that is no unit's is the argument's fault (status 2), not the file's.
for name in '' 1x 'a..b' 'a.' 'x y'; do
  err=$("$qeldev" uses "$work/Demo.pas" add "$name" 2>&1); status=$?
  [ "$status" = 2 ] && grep -qF "\"$name\" is no unit name" <<<"$err" || fail "add \"$name\": status $status: $err"
done
cmp -s "$work/Demo.pas" "$work/before.pas" || fail "a failed edit changed the file"
echo 'package P; requires rtl; end.' > "$work/P.dpk"
"$qeldev" uses "$work/P.dpk" add X 2>/dev/null; [ $? = 2 ] || fail "a package is status 2"
[ "$(cat "$work/P.dpk")" = 'package P; requires rtl; end.' ] || fail "the package was changed"
set -e

# Every byte after a NUL stays; a clause the text ends before its ";" cannot be added to.
printf 'program P;\nuses A;\nbegin end.\0tail\n' > "$work/nul.dpr"
"$qeldev" uses "$work/nul.dpr" add B
printf 'program P;\nuses A, B;\nbegin end.\0tail\n' | cmp -s - "$work/nul.dpr" || fail "the bytes after a NUL"
printf 'program P;\nuses A,' > "$work/open.dpr"
set +e
"$qeldev" uses "$work/open.dpr" add B 2>/dev/null; [ $? = 1 ] || fail "adding to an unclosed clause is status 1"
set -e
[ "$(cat "$work/open.dpr")" = $'program P;\nuses A,' ] || fail "the unclosed clause was changed"

# --json on an edit prints the changed clause; the position after the last unit appends;
# an unknown section is refused for every kind of source.
json=$("$qeldev" --json uses "$work/nul.dpr" insert 2 C)
python3 -c 'import json,sys; assert json.loads(sys.argv[1])=={"file":sys.argv[2],"clause":"uses","units":["A","B","C"]}' \
  "$json" "$work/nul.dpr" || fail "insert COUNT with --json: $json"
json=$("$qeldev" uses "$work/Demo.pas" remove 1 --json)
python3 -c 'import json,sys; assert json.loads(sys.argv[1])["units"]==["System.SysUtils"]' "$json" || fail "remove --json: $json"
cp "$work/nul.dpr" "$work/before.dpr"
set +e
"$qeldev" uses "$work/nul.dpr" add X --section impl 2>/dev/null; [ $? = 2 ] || fail "an unknown section is status 2"
"$qeldev" uses "$work/Demo.pas" add X --section Interface 2>/dev/null; [ $? = 2 ] || fail "sections are exact"
set -e
cmp -s "$work/nul.dpr" "$work/before.dpr" || fail "a refused section changed the file"

fpcsrc=$(ls -d /usr/share/fpcsrc/*/ 2>/dev/null | sort -V | tail -n 1)
if [ -z "$fpcsrc" ] && [ -n "${CI:-}" ] && [ "${CI}" != false ]; then fail "fpc-source is missing (CI is set)"; fi
if [ -n "$fpcsrc" ]; then
  n=0
  for file in $(find "$fpcsrc" -path '*/rtl/objpas/*' -name '*.pp' | sort | head -40); do
    cp "$file" "$work/u.pp"
    if "$qeldev" uses "$work/u.pp" insert 0 QelFoo 2>/dev/null; then
      "$qeldev" uses "$work/u.pp" remove 0
      cmp -s "$work/u.pp" "$file" || fail "$file did not come back"
      n=$((n + 1))
    fi
  done
  echo "$n fpc-source units came back byte for byte"
  # 5 of the first 40 objpas units of fpc-source 3.2.2 have a clause that insert 0 can take;
  # fewer means the loop tested less than it did.
  [ "$n" -ge 5 ] || fail "only $n fpc-source units were edited"
fi
echo "qeldev uses: ok"
