#!/usr/bin/env bash
# qeldev helpfiles: the OpenHelp files of the sample machine's Delphi 7 listed; on a machine of
# the test's own (a .reg file and a drive C: with a Delphi 7 Help folder) a help file added,
# added again, removed, and refused when missing; a BDS installation goes through Help 2,
# whose registration services Linux and Wine do not have.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

# The sample machine's Delphi 7 has its OpenHelp project file and none of the others.
"$qeldev" --demo helpfiles d7 | grep -qxF 'project   C:\Program Files\Borland\Delphi7\Help\d7.ohp' || fail "the sample machine's list"
python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["prefix"] == "d7" and not d["files"][0]["exists"], d' \
  < <("$qeldev" --demo --json helpfiles d7)
# Adding a help file there fails on the missing contents file and changes nothing.
demo=$XDG_CACHE_HOME/qeldev/demo-machine
printf 'help' > "$demo/drive_c/Qel.hlp"
printf ':Base Qel.hlp\r\n' > "$demo/drive_c/Qel.cnt"
cp "$demo/registry.reg" "$work/demo.reg"
set +e
"$qeldev" --demo helpfiles d7 add 'C:\Qel.hlp' Qel 2>"$work/err"; [ $? = 1 ] || fail "a missing OpenHelp file is status 1"
set -e
grep -qF 'd7.ohc' "$work/err" || fail "the message names the file: $(cat "$work/err")"
cmp -s "$demo/registry.reg" "$work/demo.reg" || fail "a failed add leaves the registry as it was"

c=$work/c
help=$c/Delphi7/Help
mkdir -p "$help" "$c/Delphi7/Bin" "$c/Components" "$c/BDS/7.0/Bin"
printf 'MZ' > "$c/Delphi7/Bin/delphi32.exe"
printf 'MZ' > "$c/BDS/7.0/Bin/bds.exe"
printf ':Base delphi7.hlp\r\n:Include delphi7.cnt\r\n' > "$help/d7.ohc"
printf ':Link delphi7.hlp\r\n' > "$help/d7.ohl"
printf ':Index Delphi=delphi7.hlp\r\n' > "$help/d7.ohi"
printf '[FILES]\r\n' > "$help/d7.ohp"
printf 'cache' > "$help/d7.gid"
chmod a-w "$help/d7.ohi"
printf 'help' > "$c/Components/Qel.hlp"
printf ':Base Qel.hlp\r\n' > "$c/Components/Qel.cnt"
cat > "$work/machine.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Borland\Delphi\7.0]
"RootDir"="C:\\Delphi7\\"
"App"="C:\\Delphi7\\Bin\\delphi32.exe"
"Version"="CSS"

[HKEY_LOCAL_MACHINE\SOFTWARE\CodeGear\BDS\7.0]
"RootDir"="C:\\BDS\\7.0\\"
"App"="C:\\BDS\\7.0\\Bin\\bds.exe"
"Version"="Enterprise"

[HKEY_LOCAL_MACHINE\SOFTWARE\CodeGear\BDS\7.0\Personalities]
"Delphi.Win32"="Delphi"
REG
q() { "$qeldev" --registry "$work/machine.reg" --drive "C=$c" "$@"; }

expected='C:\Delphi7\Help\d7.ohc: + :Include Qel.cnt
C:\Delphi7\Help\d7.ohl: + :Link Qel.hlp
C:\Delphi7\Help\d7.ohi: + :Index Qel Components=Qel.hlp
HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\Help
  Qel.hlp: (none) -> C:\Components\
  Qel.cnt: (none) -> C:\Components\'
[ "$(q helpfiles d7 add 'C:\Components\Qel.hlp' 'Qel Components')" = "$expected" ] || fail "add: $(q helpfiles d7)"
[ "$(stat -c %a "$help/d7.ohi")" = 444 ] || fail "the read-only index file stays read-only"
[ ! -e "$help/d7.gid" ] || fail "the cache is deleted"
grep -qiF '"Qel.hlp"="C:\\Components\\"' "$work/machine.reg" || fail "the registry file"
q helpfiles d7 | grep -qxF '  Qel Components=Qel.hlp' || fail "list after add: $(q helpfiles d7)"
# A host path names the same file; adding it again changes nothing.
[ "$(q helpfiles d7 add "$c/Components/Qel.hlp" 'qel components')" = "nothing changed" ] || fail "add again"

cp -p "$help/d7.ohc" "$work/ohc.before"
set +e
q helpfiles d7 add 'C:\Components\None.hlp' None 2>"$work/err"; [ $? = 1 ] || fail "a missing help file is status 1"
set -e
grep -qF 'None.hlp' "$work/err" || fail "the message names the file: $(cat "$work/err")"
cmp -s "$help/d7.ohc" "$work/ohc.before" || fail "a missing help file changes nothing"

python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["action"] == "remove" and d["registry"] == [], d
assert [f["removed"] for f in d["files"]] == [[":Include Qel.cnt"], [":Link Qel.hlp"], [":Index Qel Components=Qel.hlp"]], d
' < <(q --json helpfiles d7 remove 'C:\Components\Qel.hlp' 'Qel Components')
[ "$(q helpfiles d7 remove 'C:\Components\Qel.hlp' 'Qel Components')" = "nothing changed" ] || fail "remove again"

# A BDS installation, once discovery reads them, uses Help 2.
bds=$(q --json list | python3 -c 'import json,sys; print(next((str(i["index"]) for i in json.load(sys.stdin) if i["kind"] == "bds"), ""))')
if [ -n "$bds" ]; then
  q help "$bds" | grep -q 'uses Help 2' || fail "a BDS installation's list"
  set +e
  q help "$bds" add 'C:\Components\Qel.HxC' Qel.Help 2>"$work/err"; [ $? = 1 ] || fail "Help 2 without its services is status 1"
  set -e
  grep -qF 'uses Help 2' "$work/err" || fail "the Help 2 message: $(cat "$work/err")"
fi
echo "help: ok"
