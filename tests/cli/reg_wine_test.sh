#!/usr/bin/env bash
# qeldev reg against Wine itself: "reg list" shows what Wine's "reg add" wrote, with every
# value type; a file from "reg export" goes into another prefix through Wine's regedit with
# every value intact; "--registry FILE reg list" reads a file exported by "regedit /E"; a
# key too deep is bad input. Exits 77 (skipped) without Wine, after the checks that need none
# (fails under CI).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
atExit 'WINEPREFIX=$work/a wineserver -k 2>/dev/null'
atExit 'WINEPREFIX=$work/b wineserver -k 2>/dev/null'
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A key 200,000 levels deep, in a .reg file and in a prefix's hive, is bad input (status 2)
# naming the file and line, not a crash.
deep=$(printf '\\a%.0s' $(seq 200000))
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER%s]\r\n' "$deep" > "$work/deep.reg"
mkdir -p "$work/deep"
printf 'WINE REGISTRY Version 2\n' > "$work/deep/system.reg"
printf 'WINE REGISTRY Version 2\n\n[Software%s] 1\n' "${deep//\\/\\\\}" > "$work/deep/user.reg"
for machine in "--registry $work/deep.reg" "--wine-prefix $work/deep"; do
  set +e
  # shellcheck disable=SC2086
  timeout 20 "$qeldev" $machine list 2>"$work/err"; status=$?
  set -e
  [ "$status" = 2 ] || fail "$machine list gave $status, not 2"
  grep -q "line 3: a key more than 512 levels deep" "$work/err" || fail "no reason given: $(head -c 300 "$work/err")"
done

requireCommand wine Wine
expect_line() {  # expect_line OUTPUT LINE
  grep -qxF -- "$2" <<<"$1" || fail "missing line: $2"$'\n'"in:"$'\n'"$1"
}

export WINEPREFIX=$work/a
mkdir -p "$work/b"
# A prefix Wine made (its hives written), then a server kept up that holds what follows.
wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p >/dev/null 2>&1  # returns once the server is up
key='HKCU\Software\QelCli\Types'
wine reg add "$key" /v Str /t REG_SZ /d 'C:\Program Files\x' /f >/dev/null 2>&1
wine reg add "$key" /v Exp /t REG_EXPAND_SZ /d '%TEMP%\y' /f >/dev/null 2>&1
wine reg add "$key" /v Multi /t REG_MULTI_SZ /d 'a\0b c' /f >/dev/null 2>&1
wine reg add "$key" /v Dw /t REG_DWORD /d 42 /f >/dev/null 2>&1
wine reg add "$key" /v Qw /t REG_QWORD /d 4294967296 /f >/dev/null 2>&1
wine reg add "$key" /v Bin /t REG_BINARY /d 00ff10 /f >/dev/null 2>&1
wine reg add "$key" /ve /d default /f >/dev/null 2>&1
wine reg add 'HKLM\Software\QelCli' /v Where /d 32-bit /f /reg:32 >/dev/null 2>&1

# While Wine's server holds the registry (the values above are in its memory), a change
# ends the idle server, which writes what it holds, and is made on top of it: Wine shows
# the change, and the listing below the values it held.
set +e
"$qeldev" --wine-prefix "$WINEPREFIX" reg import /dev/null 2>/dev/null; status=$?
set -e
[ "$status" = 2 ] || fail "importing an empty file gave $status, not 2"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\QelCli\\New]\r\n"a"="b"\r\n' > "$work/new.reg"
"$qeldev" --wine-prefix "$WINEPREFIX" reg import "$work/new.reg" 2>"$work/err" || fail "import with a running wineserver: $(cat "$work/err")"
query=$(wine reg query 'HKCU\Software\QelCli\New' /v a 2>/dev/null)
grep -qF 'a    REG_SZ    b' <<<"$query" || fail "wine reg query shows: $query"
wine regedit /E "$work/regedit.reg" 'HKEY_CURRENT_USER\Software\QelCli' >/dev/null
wineserver -k; wineserver -w

listing=$("$qeldev" --wine-prefix "$WINEPREFIX" reg list "$key")
expect_line "$listing" '[HKEY_CURRENT_USER\Software\QelCli\Types]'
expect_line "$listing" '  (Default)  REG_SZ  default'
expect_line "$listing" '  Str  REG_SZ  C:\Program Files\x'
expect_line "$listing" '  Exp  REG_EXPAND_SZ  %TEMP%\y'
expect_line "$listing" '  Multi  REG_MULTI_SZ  a\0b c'
expect_line "$listing" '  Dw  REG_DWORD  0x0000002A (42)'
expect_line "$listing" '  Qw  REG_QWORD  0x0000000100000000 (4294967296)'
expect_line "$listing" '  Bin  REG_BINARY  00FF10'
expect_line "$("$qeldev" --wine-prefix "$WINEPREFIX" reg list 'HKLM\Software\QelCli')" '  Where  REG_SZ  32-bit'

# A file exported by Wine's regedit reads as a registry.
expect_line "$("$qeldev" --registry "$work/regedit.reg" reg list "$key")" '  Dw  REG_DWORD  0x0000002A (42)'

# Our export, imported by Wine's regedit into another prefix, keeps every value.
"$qeldev" --wine-prefix "$WINEPREFIX" reg export "$work/ours.reg" 'HKCU\Software\QelCli'
export WINEPREFIX=$work/b
wineserver -p >/dev/null 2>&1  # returns once the server is up
wine regedit /S "$work/ours.reg"
wineserver -k; wineserver -w
[ "$("$qeldev" --wine-prefix "$work/b" reg list "$key")" = "$listing" ] || fail "the imported key differs"

# Unknown keys fail with 1, a malformed key name is bad usage.
set +e
"$qeldev" --wine-prefix "$work/b" reg list 'HKCU\Software\Missing' 2>/dev/null; [ $? = 1 ] || fail "missing key"
"$qeldev" --wine-prefix "$work/b" reg list 'HKXX\Software' 2>/dev/null; [ $? = 2 ] || fail "bad root"
set -e
echo "qeldev reg against Wine: ok"
