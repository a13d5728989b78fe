#!/usr/bin/env bash
# Installs into a real Wine prefix while its wineserver runs (kept up with "wineserver -p"):
# a prefix made by wineboot, the sample machine's Delphi 7 and RAD Studio 12 put in it as
# their installers would (scripts/wine-prefix-with-ides.sh: their folders on its drive C:,
# their keys imported with "wine reg import"), their compilers the sample machine's Windows
# programs, run through Wine. Install
# registers what Wine then reads ("wine reg query"); uninstall and undo bring Wine's export of
# the IDEs' keys back byte for byte; a suite installs into both side by side. A compiler that
# exits 0 without writing its BPL, one that crashes and one that fails after printing
# "Success" each fail the install with status 1, registering nothing. Exits 77 (skipped)
# without Wine or mingw (fails under CI).
#
#   install_wine_test.sh QELDEV SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
demo=$2/examples/demo-machine
requireCommand wine Wine
requireCommand wineboot Wine
requireCommand i686-w64-mingw32-gcc "mingw-w64 (i686-w64-mingw32-gcc)"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=$work/prefix
atExit 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null'
p() { "$qeldev" --wine-prefix "$WINEPREFIX" "$@"; }

bash "$2/scripts/wine-prefix-with-ides.sh" "$WINEPREFIX" "$qeldev" "$demo" || fail "cannot make the prefix"
c=$WINEPREFIX/drive_c
d7='Program Files/Borland/Delphi7'

wineserver -p >/dev/null 2>&1  # returns once the server is up
# Wine's export of the user's keys of both IDEs, as it reads them now.
exportIdes() {
  local file
  for file in Borland Embarcadero; do
    wine regedit /E "$work/$1-$file.reg" "HKEY_CURRENT_USER\\Software\\$file" >/dev/null 2>&1
  done
  cat "$work/$1-Borland.reg" "$work/$1-Embarcadero.reg"
}
# The lines that differ between two exports (regedit writes UTF-16LE).
differences() {
  diff <(iconv -f UTF-16LE -t UTF-8 "$work/$1.reg") <(iconv -f UTF-16LE -t UTF-8 "$work/$2.reg") | head -n 20
}
exportIdes before >"$work/before.reg"
library=$(wine reg query 'HKCU\Software\Borland\Delphi\7.0\Library' 2>/dev/null)
grep -q 'Package DPL Output' <<<"$library" || fail "Wine does not show the imported keys: $library"
packages=$work/packages
cp -R "$demo/packages" "$packages"

# Installed with the server up: Wine reads the registration back.
p install d7 "$packages/Demo.dpk" >"$work/out" 2>&1 || fail "install d7 with the server up: $(cat "$work/out")"
grep -q 'Registration ok' "$work/out" || fail "no registration: $(cat "$work/out")"
known=$(wine reg query 'HKCU\Software\Borland\Delphi\7.0\Known Packages' 2>/dev/null)
grep -qi 'Demo.bpl' <<<"$known" || fail "wine reg query does not list Demo.bpl: $known"
[ -f "$c/$d7/Projects/Bpl/Demo.bpl" ] || fail "no Demo.bpl in Projects\\Bpl"

# Uninstalled, Wine's export is what it was.
p uninstall d7 "$packages/Demo.dpk" >"$work/out" 2>&1 || fail "uninstall d7: $(cat "$work/out")"
exportIdes uninstalled >"$work/uninstalled.reg"
cmp -s "$work/before.reg" "$work/uninstalled.reg" ||
  fail "the registry after uninstall differs: $(differences before uninstalled)"

# The suite side by side into both, then undone: the export is what it was.
cp -R "$demo/suite" "$work/suite"
p install --manifest "$work/suite/suite.json" d7 d29 -j 4 >"$work/out" 2>&1 ||
  fail "the suite with the server up: $(cat "$work/out")"
known=$(wine reg query 'HKCU\Software\Embarcadero\BDS\23.0\Known Packages' 2>/dev/null)
grep -qi 'QelSuiteD' <<<"$known" || fail "wine reg query does not list the suite's package in RAD Studio 12: $known"
for _ in d29 d7; do p undo >"$work/out" 2>&1 || fail "undo: $(cat "$work/out")"; done
exportIdes undone >"$work/undone.reg"
cmp -s "$work/before.reg" "$work/undone.reg" ||
  fail "the registry after undo differs: $(differences before undone)"

# Compilers that fail in the ways real ones do, as Delphi 7's dcc32.exe: each install
# fails with status 1 and registers nothing.
compiler=$c/$d7/Bin/dcc32.exe
mv "$compiler" "$work/dcc32.exe"
failing() {  # failing NAME C_BODY
  printf '#include <stdio.h>\n#include <stdlib.h>\nint main(void) { %s }\n' "$2" >"$work/$1.c"
  i686-w64-mingw32-gcc -O0 -o "$work/$1.exe" "$work/$1.c" || fail "cannot build $1"
}
failing nooutputs 'puts("Borland Delphi Version 15.0"); puts("Success"); return 0;'
failing crash 'puts("Borland Delphi Version 15.0"); fflush(stdout); volatile int *p = 0; *p = 1; return 0;'
failing failsAfterSuccess 'puts("Success"); return 1;'
for name in nooutputs crash failsAfterSuccess; do
  cp "$work/$name.exe" "$compiler"
  set +e
  p install d7 "$packages/Demo.dpk" >"$work/out" 2>&1
  status=$?
  set -e
  [ "$status" = 1 ] || fail "$name: install gave $status, not 1: $(cat "$work/out")"
  grep -q 'Registration ok' "$work/out" && fail "$name: registered: $(cat "$work/out")"
  known=$(wine reg query 'HKCU\Software\Borland\Delphi\7.0\Known Packages' 2>/dev/null || true)
  grep -qi 'Demo.bpl' <<<"$known" && fail "$name: Wine lists Demo.bpl: $known"
  rm -f "$c/$d7/Projects/Bpl/Demo.bpl" "$c/$d7/Projects/Bpl/Demo.dcp"
done
grep -q 'Demo.bpl was not made\|Demo.dcp was not made' <<<"$(cp "$work/nooutputs.exe" "$compiler"; p install d7 "$packages/Demo.dpk" 2>&1 || true)" ||
  fail "no reason given for the compile without outputs"
mv "$work/dcc32.exe" "$compiler"
echo "qeldev install into a Wine prefix with its server up: ok"
