#!/usr/bin/env bash
# qeldev packages and experts on the sample machine: a package added, disabled, enabled and
# removed, with its log lines and its registry entry; experts likewise; and compile's
# command line shown instead of run, and its refusals.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

bpl='C:\Components\MyLib\lib\d7\MyLib70.bpl'
[ "$(q packages d7 add "$bpl" 'My library')" = $'Registering package '"$bpl"$'\nRegistration ok' ] || fail "add"
q packages d7 | grep -qF "$bpl  My library  [missing]" || fail "list: $(q packages d7)"
q packages d7 disable 'c:\components\mylib\LIB\d7\MyLib70.bpl' >/dev/null
python3 -c 'import json,sys; d=json.load(sys.stdin); assert d[0]["disabled"] and not d[0]["exists"], d' < <(q --json packages d7)
q packages d7 enable "$bpl" >/dev/null
python3 -c 'import json,sys; d=json.load(sys.stdin); assert not d[0]["disabled"], d' < <(q --json packages d7)
# A second run sees what the first wrote: the copy of the sample machine keeps it.
grep -qF 'MyLib70.bpl' "$XDG_CACHE_HOME/qeldev/demo-machine/registry.reg" || fail "the registry file"
set +e
q packages d7 enable "$bpl" >/dev/null; [ $? = 1 ] || fail "enabling a package that is not disabled is status 1"
q packages d7 remove 'C:\Other.bpl' >/dev/null; [ $? = 1 ] || fail "removing a package that is not there is status 1"
q packages d7 --platform Win64 2>/dev/null; [ $? = 2 ] || fail "another platform is status 2"
set -e
[ "$(q packages d7 remove "$bpl" | tail -1)" = "Unregistration ok" ] || fail "remove"
[ "$(q --json packages d7)" = "[]" ] || fail "the list after remove"

q experts d7 add 'C:\Experts\Helper.dll' Helper | grep -q '^Registration ok$' || fail "experts add"
q experts d7 | grep -qF 'C:\Experts\Helper.dll  Helper  [missing]' || fail "experts list"
q --json experts d7 remove 'C:\Experts\Helper.dll' | tail -1 | grep -q '"ok":true' || fail "experts remove, JSON"

# The command line of a build, shown and not run (the sample machine's compiler is a stand-in).
mkdir -p "$work/src"
printf 'package Tools;\r\n{$DESCRIPTION '"'"'Tools'"'"'}\r\nrequires rtl;\r\nend.\r\n' > "$work/src/Tools.dpk"
shown=$(q compile d7 "$work/src/Tools.dpk" --print-command --define DEMO --define TRACE)
case $shown in
  '"C:\Program Files\Borland\Delphi7\bin\dcc32.exe" "Z:'*'\src\Tools.dpk" -U'*' -LN"'*'" -LE"'*'" -DDEMO;TRACE') ;;
  *) fail "the command line: $shown" ;;
esac
set +e
q compile d7 "$work/src/None.dpk" 2>/dev/null; [ $? = 1 ] || fail "a missing source is status 1"
q compile d7 "$work/src/Tools.pas" 2>/dev/null; [ $? = 2 ] || fail "a unit is status 2"
q install d7 2>/dev/null; [ $? = 2 ] || fail "install without files is status 2"
set -e
# An edition without a command-line compiler is listed, and a build on it refused at once.
mkdir -p "$work/c/D7/Bin"
echo MZ > "$work/c/D7/Bin/delphi32.exe"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\Delphi\\7.0]\r\n"RootDir"="C:\\\\D7\\\\"\r\n"App"="C:\\\\D7\\\\Bin\\\\delphi32.exe"\r\n' > "$work/community.reg"
cp "$work/community.reg" "$work/before.reg"
c() { "$qeldev" --registry "$work/community.reg" --drive "C=$work/c" "$@"; }
c list | grep -q 'Delphi 7' || fail "the edition without a compiler is not listed"
for command in compile install; do
  set +e
  out=$(c $command d7 "$work/src/Tools.dpk" 2>&1); status=$?
  set -e
  [ "$status" = 1 ] || fail "$command without a compiler: status $status"
  [ "$out" = "qeldev: This edition has no command-line compiler (dcc32.exe)" ] || fail "$command without a compiler: $out"
done
cmp -s "$work/community.reg" "$work/before.reg" || fail "a refused install wrote the registry"
echo "packages and experts: ok"
