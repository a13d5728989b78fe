#!/usr/bin/env bash
# qeldev uses: list names the clauses' units; insert 0 then remove 0 gives every
# fpc-source unit with a clause back byte for byte (a sample here; the library test does
# them all); a failed edit or a file that is no Pascal source leaves the file untouched.
set -euo pipefail
qeldev=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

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
cmp -s "$work/Demo.pas" "$work/before.pas" || fail "a failed edit changed the file"
echo 'package P; requires rtl; end.' > "$work/P.dpk"
"$qeldev" uses "$work/P.dpk" add X 2>/dev/null; [ $? = 2 ] || fail "a package is status 2"
[ "$(cat "$work/P.dpk")" = 'package P; requires rtl; end.' ] || fail "the package was changed"
set -e

if [ -d /usr/share/fpcsrc ]; then
  n=0
  for file in $(find /usr/share/fpcsrc -path '*/rtl/objpas/*' -name '*.pp' | sort | head -40); do
    cp "$file" "$work/u.pp"
    if "$qeldev" uses "$work/u.pp" insert 0 QelFoo 2>/dev/null; then
      "$qeldev" uses "$work/u.pp" remove 0
      cmp -s "$work/u.pp" "$file" || fail "$file did not come back"
      n=$((n + 1))
    fi
  done
  echo "$n fpc-source units came back byte for byte"
fi
echo "qeldev uses: ok"
