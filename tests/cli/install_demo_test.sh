#!/usr/bin/env bash
# qeldev install, packages and uninstall on the sample machine, whose Delphi 7 compiler is a
# stand-in: the install's log line by line, the package registered with its file there and
# its units' folder on the search path; the uninstall takes all of it away again; a package
# that does not compile, or whose compiler makes no BPL, exits with 1 after "Compilation
# failure" and its reason, and registers nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
packages=$2
bpl='C:\Program Files\Borland\Delphi7\Projects\Bpl'
bplHost=$XDG_CACHE_HOME/qeldev/demo-machine/drive_c/Program\ Files/Borland/Delphi7/Projects/Bpl

log=$(q install d7 "$packages/Demo.dpk" --debug-data)
# The workflow's own lines, in order; the compiler's lines (its command line first) between
# the second and the third.
steps=$(grep -v -e '^"' -e '^Borland' -e '^Copyright' -e '\.pas(' -e '\.dpk(' -e ' lines, ' <<<"$log")
source=$(head -1 <<<"$log" | sed 's/^Installing package //')
expected="Installing package $source
Compiling package $source
Creating TAVU Debug informations for $bpl\\Demo.bpl
TDBG successfully generated
Compilation success
Registering package $bpl\\Demo.bpl
Registration ok
Installation of package finished
Delphi 7: $packages/Demo.dpk: done"
[ "$steps" = "$expected" ] || fail "the install's log:"$'\n'"$log"
sed -n 3p <<<"$log" | grep -q '^"C:\\Program Files\\Borland\\Delphi7\\bin\\dcc32.exe" ".*Demo.dpk" .* -GD$' || fail "the command line"

listing=$(q --json packages d7)
python3 - "$listing" "$bpl\\Demo.bpl" <<'PY' || fail "packages after install: $listing"
import json, sys
packages = json.loads(sys.argv[1])
demo = [p for p in packages if p["file"] == sys.argv[2]]
assert demo and demo[0]["exists"] and not demo[0]["disabled"], packages
assert demo[0]["description"] == "QelDevTools demo components", demo
PY
for file in Demo.bpl Demo.dcp Demo.map Demo.tdbg; do [ -f "$bplHost/$file" ] || fail "no $file after install"; done
grep -q 'demo-machine\\packages' <<<"$(q paths d7 --kind search)" || fail "the units' folder is not on the search path"

# A file the user changed after the install is not undone unasked.
echo x >>"$bplHost/Demo.bpl"
set +e
err=$(q undo 2>&1 >/dev/null); status=$?
set -e
[ "$status" = 1 ] && grep -q 'changed since: .*Demo\.bpl' <<<"$err" || fail "undo over a changed Demo.bpl: status $status: $err"
[ "$(tail -c 2 "$bplHost/Demo.bpl")" = "x" ] || fail "undo touched the changed Demo.bpl"

log=$(q uninstall d7 "$packages/Demo.dpk")
grep -qx 'Unregistration ok' <<<"$log" || fail "uninstall: $log"
for file in Demo.bpl Demo.dcp Demo.map Demo.tdbg; do [ ! -e "$bplHost/$file" ] || fail "$file is still there"; done
[ "$(q --json packages d7)" = "[]" ] || fail "packages after uninstall"
! grep -q 'demo-machine\\packages' <<<"$(q paths d7 --kind search)" || fail "the units' folder is still on the search path"

set +e
log=$(q install d7 "$packages/Broken.dpk"); status=$?
set -e
[ "$status" = 1 ] || fail "a failing compile exits with $status"
grep -q 'Error: This package does not compile on purpose' <<<"$log" || fail "the compiler's error: $log"
[ "$(tail -3 <<<"$log" | head -1)" = "Compilation failure: dcc32.exe exited with status 1" ] || fail "the failure's lines: $log"
[ "$(q --json packages d7)" = "[]" ] || fail "a failed install registered something"
[ ! -e "$bplHost/Broken.bpl" ] || fail "a failed compile left a binary"

# An install killed while its compiler runs leaves an entry that names what the compile
# makes: once the compiler has finished, undo takes its BPL and DCP away.
QELDEMO_COMPILE_SECONDS=4 "$qeldev" --demo install d7 "$packages/Demo.dpk" >/dev/null 2>&1 &
installing=$!
# Killed once the compiler has started and shown its banner (it then takes its time).
compiler="$XDG_CACHE_HOME/qeldev/demo-machine/drive_c/.*dcc32"
waitFor "pgrep -f '$compiler' >/dev/null" 20
sleep 1
kill -9 "$installing" || fail "the install ended before it was killed"
wait "$installing" 2>/dev/null || true
# The compiler goes on without it (in this copy's Wine prefix) and writes its outputs.
waitFor "! pgrep -f '$compiler' >/dev/null" 30
[ -e "$bplHost/Demo.bpl" ] && [ -e "$bplHost/Demo.dcp" ] || fail "the killed install's compiler wrote no outputs: $(ls "$bplHost")"
q undo >/dev/null || fail "undo of the killed install"
[ ! -e "$bplHost/Demo.bpl" ] && [ ! -e "$bplHost/Demo.dcp" ] || fail "undo left the killed compile's outputs: $(ls "$bplHost")"

# A compiler that says it succeeded but wrote no package is a failure too.
dcc32Host=$XDG_CACHE_HOME/qeldev/demo-machine/drive_c/Program\ Files/Borland/Delphi7/Bin/dcc32.exe
printf '#!/bin/sh\necho Success\nexit 0\n' >"$dcc32Host"
set +e
log=$(q install d7 "$packages/Demo.dpk"); status=$?
set -e
[ "$status" = 1 ] || fail "a compile that made no BPL exits with $status"
[ "$(tail -3 <<<"$log" | head -1)" = "Compilation failure: $bpl\\Demo.bpl was not made" ] || fail "no BPL: $log"
[ "$(q --json packages d7)" = "[]" ] || fail "a compile that made no BPL registered something"
echo "install on the sample machine: ok"
