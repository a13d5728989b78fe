#!/usr/bin/env bash
# qeldev list and paths on a fresh Wine prefix into which a Delphi 7, a C++Builder 6 and
# BDS releases (up to RAD Studio 10.3, 10.4, 11, 12 and 13) under the three BDS roots have
# been registered as their installers do (keys written with "wine reg add /reg:32",
# executables on drive C:): all are found, in discovery order, with their names, editions,
# versions, update packs and folders, and a BDS version with no Delphi or C++Builder
# personality is passed by; with the server running, reading commands work and changes are
# refused; "paths d7 add" is read back by "wine reg query". Exits 77 (skipped) without Wine
# (fails under CI).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
requireCommand wine Wine
atExit 'WINEPREFIX=$work/p wineserver -k 2>/dev/null'
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=$work/p
mkdir -p "$WINEPREFIX"

wineserver -p >/dev/null 2>&1  # returns once the server is up
add() { wine reg add "$@" /f /reg:32 >/dev/null 2>&1; }
d7='HKLM\SOFTWARE\Borland\Delphi\7.0'
add "$d7" /v RootDir /d 'C:\Program Files\Borland\Delphi7\\'
add "$d7" /v App /d 'C:\Program Files\Borland\Delphi7\Bin\delphi32.exe'
add "$d7" /v Version /d CSS
add "$d7" /v 'Update #1' /d 'Delphi 7.1'
c6='HKLM\SOFTWARE\Borland\C++Builder\6.0'
add "$c6" /v RootDir /d 'C:\Program Files\Borland\CBuilder6\\'
add "$c6" /v App /d 'C:\Program Files\Borland\CBuilder6\Bin\bcb.exe'
add "$c6" /v Version /d PRO
bds() {  # bds KEY ROOT PERSONALITY...
  local key=$1 root=$2; shift 2
  add "$key" /v RootDir /d "$root\\"
  add "$key" /v App /d "$root\\bin\\bds.exe"
  for personality in "$@"; do add "$key\\Personalities" /v "$personality" /d "$personality"; done
}
bds 'HKLM\SOFTWARE\Borland\BDS\4.0' 'C:\BDS\4.0' Delphi.Win32 BCB
bds 'HKLM\SOFTWARE\CodeGear\BDS\5.0' 'C:\BDS\5.0' Delphi.NET
bds 'HKLM\SOFTWARE\CodeGear\BDS\6.0' 'C:\BDS\6.0' bcb
bds 'HKLM\SOFTWARE\Embarcadero\BDS\19.0' 'C:\BDS\19.0' Delphi.Win32 BCB
for release in 20.0 21.0 22.0 23.0; do bds "HKLM\\SOFTWARE\\Embarcadero\\BDS\\$release" "C:\\BDS\\$release" Delphi.Win32; done
bds 'HKLM\SOFTWARE\Embarcadero\BDS\37.0' 'C:\BDS\37.0' Delphi.Win32 BCB
wineserver -k; wineserver -w
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -1)
[ -n "$appdata" ] || fail "no AppData folder in the prefix"
for release in 4.0 5.0 6.0 19.0 20.0 21.0 22.0 23.0 37.0; do
  mkdir -p "$WINEPREFIX/drive_c/BDS/$release/bin"
  echo MZ > "$WINEPREFIX/drive_c/BDS/$release/bin/bds.exe"
  printf '@SET BDS=C:\\BDS\\%s\r\n' "$release" > "$WINEPREFIX/drive_c/BDS/$release/bin/rsvars.bat"
done
mkdir -p "$appdata/CodeGear/BDS/6.0" "$appdata"/Embarcadero/BDS/{19.0,20.0,21.0,22.0,23.0,37.0}
for options in "$appdata"/CodeGear/BDS/6.0/EnvOptions.proj "$appdata"/Embarcadero/BDS/{19.0,20.0,21.0,22.0,23.0,37.0}/EnvOptions.proj; do
  echo '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003"/>' > "$options"
done
mkdir -p "$WINEPREFIX/drive_c/Program Files/Borland/Delphi7/Bin" "$WINEPREFIX/drive_c/Program Files/Borland/CBuilder6/Bin"
echo MZ > "$WINEPREFIX/drive_c/Program Files/Borland/Delphi7/Bin/delphi32.exe"
echo MZ > "$WINEPREFIX/drive_c/Program Files/Borland/CBuilder6/Bin/bcb.exe"

listing=$("$qeldev" --wine-prefix "$WINEPREFIX" list --json)
check() {  # check JQ-LIKE-FIELD EXPECTED, by a small Python reader of the JSON
  python3 -c 'import json,sys; d=json.loads(sys.argv[1]); v=eval(sys.argv[2]); sys.exit(0 if v==json.loads(sys.argv[3]) else "got %r" % (v,))' \
    "$listing" "$1" "$2" || fail "$1 is not $2"
}
check 'len(d)' '10'
check '[i["name"] for i in d]' '["Delphi 7", "C++Builder 6", "Borland Developer Studio 2006", "RAD Studio 2009", "RAD Studio 10.2", "RAD Studio 10.3", "RAD Studio 10.4",
       "RAD Studio 11", "RAD Studio 12", "RAD Studio 13"]'
check '[i["kind"] for i in d]' '["delphi", "cppbuilder", "bds", "bds", "bds", "bds", "bds", "bds", "bds", "bds"]'
check '[i["edition"] for i in d[:2]]' '["Enterprise", "Professional"]'
check '[i["versionCode"] for i in d]' '["d7", "c6", "d10", "d12", "d25", "d26", "d27", "d28", "d29", "d37"]'
check '[[i["installedUpdatePack"], i["latestUpdatePack"], i["updateNeeded"]] for i in d[:2]]' '[[1, 0, false], [0, 4, true]]'
check '[i["rootDir"] for i in d[:2]]' '["C:\\Program Files\\Borland\\Delphi7", "C:\\Program Files\\Borland\\CBuilder6"]'
check 'd[4]["rootDir"]' '"C:\\BDS\\19.0"'
check 'd[0]["description"]' '"Delphi 7 Enterprise Update Pack #1"'

# While Wine's server runs, commands that only read work, warning once that the server
# may hold newer settings. (The server returns once it is up.) A program running in the
# prefix refuses a change with status 3, naming it, before anything is changed.
wineserver -p >/dev/null 2>&1
for args in "list" "show d7" "paths d7" "palette d7" "tools d7 list"; do
  # shellcheck disable=SC2086
  "$qeldev" --wine-prefix "$WINEPREFIX" $args >/dev/null 2>"$work/err" || fail "$args with a running wineserver: $(cat "$work/err")"
  [ "$(grep -c 'may hold newer settings' "$work/err")" = 1 ] || fail "$args warned: $(cat "$work/err")"
done
# Whether a ping.exe of this prefix runs: one of another prefix (a test running beside this
# one) does not count.
pingRunsHere() {
  local pid
  for pid in $(pgrep -f ping.exe); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
wine ping -n 60 127.0.0.1 >/dev/null 2>&1 &
waitFor pingRunsHere 30
set +e
"$qeldev" --wine-prefix "$WINEPREFIX" paths d7 --kind search add 'C:\Busy' >/dev/null 2>"$work/err"; status=$?
set -e
[ "$status" = 3 ] || fail "a change while a program runs in the prefix gave $status, not 3"
grep -qi 'in use by .*ping.exe' "$work/err" || fail "the program is not named: $(cat "$work/err")"
# The refused change is not in the machine's change journal.
! grep -rqF 'C:\\Busy' "$WINEPREFIX/.qeldev-journal" 2>/dev/null || fail "the journal keeps the refused change"
wineserver -k; wineserver -w
wait

# With the server idle, the change ends it and is made; Wine reads it back.
wineserver -p >/dev/null 2>&1

"$qeldev" --wine-prefix "$WINEPREFIX" paths d7 --kind search add 'C:\Lib' >/dev/null
query=$(wine reg query 'HKCU\Software\Borland\Delphi\7.0\Library' /v 'Search Path' 2>/dev/null)
grep -qF 'Search Path    REG_SZ    C:\Lib' <<<"$query" || fail "wine reg query shows: $query"
echo "qeldev list and paths on a Wine prefix: ok"
