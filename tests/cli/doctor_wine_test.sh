#!/usr/bin/env bash
# qeldev doctor on a Wine prefix whose host Wine (the first on PATH) has Debian's 64-bit
# loader but not the 32-bit one: an error (status 1) whose fix is the command that installs
# it; with the 32-bit loader there, no finding. The Wine is a tree of empty files: nothing runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
prefix=$work/prefix wine=$work/wine
mkdir -p "$prefix" "$wine/bin" "$wine/lib/wine"
printf 'WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n' >"$prefix/system.reg"
printf 'WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n' >"$prefix/user.reg"
touch "$wine/bin/wine" "$wine/lib/wine/wine64"
doctor() { PATH=$wine/bin:$PATH "$qeldev" --wine-prefix "$prefix" doctor "$@"; }

set +e
out=$(doctor); status=$?
set -e
[ "$status" = 1 ] || fail "a missing 32-bit loader is status $status: $out"
grep -qF "error  -  Wine  the Wine at $wine/bin/wine has no 32-bit loader" <<<"$out" || fail "the finding: $out"
if [ -f /etc/debian_version ]; then
  grep -qF 'fix: dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386' <<<"$out" || fail "Debian's fix: $out"
fi
python3 -c 'import json,sys; d=json.load(sys.stdin); assert [f["check"] for f in d]==["wine-32-bit-missing"], d' < <(doctor --json || true) \
  || fail "doctor --json: $(doctor --json)"

touch "$wine/lib/wine/wine"
[ "$(doctor)" = "no findings in 0 installations" ] || fail "with the 32-bit loader: $(doctor)"

# The sample machine's compilers run through Wine: without one on PATH, doctor says so;
# with the 32-bit-less Wine above, it names that.
mkdir -p "$work/no-wine"
set +e
out=$(PATH=$work/no-wine "$qeldev" --demo doctor); status=$?
set -e
[ "$status" = 1 ] && grep -qF "error  -  Wine  no Wine on PATH: the sample machine's compilers are Windows programs" <<<"$out" ||
  fail "the sample machine without Wine: status $status: $out"
rm "$wine/lib/wine/wine"
out=$(PATH=$wine/bin:$PATH "$qeldev" --demo doctor || true)
grep -qF "error  -  Wine  the Wine at $wine/bin/wine has no 32-bit loader" <<<"$out" || fail "the sample machine with a 64-bit Wine: $out"
