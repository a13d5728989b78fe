#!/usr/bin/env bash
# qeldev reg import reads a .reg file as Windows imports it: a malformed line is skipped
# with a warning naming the file and line, the rest is imported, the status is 0; --strict
# refuses the whole file. A --registry file's own malformed lines are kept when it is
# rewritten, and --verbose lists them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

target=$work/machine.reg
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Qel]\r\n"Broken"=dword:0x1\r\n"Kept"="yes"\r\n' > "$target"
cp "$target" "$work/before.reg"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Qel]\r\n"Bad"="foo"bar"\r\n# comment\r\n"Good"\t=\tdword:00000002\r\n' \
  > "$work/import.reg"

set +e
"$qeldev" --registry "$target" reg import --strict "$work/import.reg" 2>"$work/err"; status=$?
set -e
[ "$status" = 2 ] || fail "--strict gave $status, not 2"
grep -q "import.reg, line 4: text after the value" "$work/err" || fail "--strict gave no reason: $(cat "$work/err")"
cmp -s "$target" "$work/before.reg" || fail "--strict wrote to the registry"

"$qeldev" --registry "$target" --verbose reg import "$work/import.reg" 2>"$work/err" || fail "import gave $?"
grep -q "warning: .*import.reg, line 4: text after the value" "$work/err" || fail "no warning: $(cat "$work/err")"
grep -q "machine.reg, line 4: .* (line skipped)" "$work/err" || fail "--verbose did not list the registry's line: $(cat "$work/err")"
listing=$("$qeldev" --registry "$target" reg list 'HKCU\Software\Qel')
grep -q "Good  REG_DWORD  0x00000002" <<<"$listing" || fail "not imported: $listing"
grep -q "Bad" <<<"$listing" && fail "the malformed value was stored: $listing"
grep -qF '"Broken"=dword:0x1' "$target" || fail "the registry's skipped line was not kept: $(cat "$target")"
echo "reg import as Windows imports: passed"
