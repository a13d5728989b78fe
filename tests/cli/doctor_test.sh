#!/usr/bin/env bash
# qeldev doctor on the sample machine: the dead folder seeded into Delphi 7's search path is
# reported with a fix that works when pasted, --fix removes it and a later duplicate (and
# nothing else), a fix --fix leaves alone says why and a dry run says what it would fix, a
# missing package is an error (status 1) that --fix leaves to the user.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
holder=
atExit '[ -z "$holder" ] || kill "$holder" 2>/dev/null'
search() { q --json paths d7 --kind search | python3 -c 'import json,sys; print(json.load(sys.stdin)["search"]["raw"])'; }

gone='warning  d7  Win32 search  C:\Components\Gone does not exist  fix: qeldev --demo paths d7 --platform Win32 --kind search remove "C:\Components\Gone"'
[ "$(q doctor)" = "$gone" ] || fail "doctor: $(q doctor)"
[ "$(q doctor d7)" = "$gone" ] || fail "doctor d7"
[ "$(q doctor c6)" = "no findings in 1 installation" ] || fail "doctor c6: $(q doctor c6)"
python3 -c 'import json,sys; d=json.load(sys.stdin); assert len(d)==1 and d[0]=={"severity":"warning","check":"dead-folder","installation":"d7","setting":"Win32 search","message":"C:\\Components\\Gone does not exist","fix":"qeldev --demo paths d7 --platform Win32 --kind search remove \"C:\\Components\\Gone\"","fixed":False}, d' < <(q doctor --json) \
  || fail "doctor --json: $(q doctor --json)"

# The suggested command line does what it says.
eval "\"\$qeldev\" ${gone#*fix: qeldev}" >/dev/null
[ "$(q doctor)" = "no findings in 7 installations" ] || fail "after the suggested fix: $(q doctor)"

# --fix: the dead folder and the later of two entries for one folder go, every other byte stays.
cat > "$XDG_CACHE_HOME/paths.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Borland\Delphi\7.0\Library]
"Search Path"="$(MYLIB)\\lib\\d7; ;C:\\Components\\Gone;c:\\components\\mylib\\LIB\\D7\\;$(DELPHI)\\Lib"
REG
q reg import "$XDG_CACHE_HOME/paths.reg" >/dev/null
[ "$(q doctor d7 | cut -d' ' -f1 | tr '\n' ' ')" = "warning note " ] || fail "the seeded faults: $(q doctor d7)"
q doctor --fix | grep -qF '(fixed)' || fail "--fix says what it fixed"
[ "$(search)" = '$(MYLIB)\lib\d7; ;$(DELPHI)\Lib' ] || fail "after --fix: $(search)"

# RAD Studio 12 with a duplicate in EnvOptions.proj while the registry differs: --fix leaves
# the duplicate alone and says why; a dry run with --sync-from marks what it would fix.
d29Key='[HKEY_CURRENT_USER\Software\Embarcadero\BDS\23.0\Library\Win32]'
d29Search='$(BDSLIB)\\$(Platform)\\release;$(BDSUSERDIR)\\Imports;$(BDS)\\Imports;$(BDSCOMMONDIR)\\Dcp;$(BDS)\\include'
d29Path() { printf 'Windows Registry Editor Version 5.00\n\n%s\n"Search Path"="%s"\n' "$d29Key" "$1" >"$XDG_CACHE_HOME/d29.reg"; q reg import "$XDG_CACHE_HOME/d29.reg" >/dev/null; }
d29Path "$d29Search"';$(BDS)\\Imports'
q doctor d29 --fix --sync-from registry >/dev/null
d29Path "$d29Search"
report=$(q doctor d29 --fix)
grep -qF 'Imports is listed again (entries 3 and 6)  fix: qeldev --demo doctor d29 --fix  (not fixed: the registry and EnvOptions.proj differ for this path' <<<"$report" \
  || fail "--fix says why it left the duplicate: $report"
report=$(q --dry-run doctor d29 --fix --sync-from envoptions)
[ "$(grep -c '(would fix)$' <<<"$report")" = 2 ] && ! grep -qF '(fixed)' <<<"$report" || fail "a dry run's fixes: $report"
grep -qF 'listed again (entries 3 and 6)  (would fix)' <<<"$report" || fail "a dry run's fixes: $report"
q doctor d29 --fix --sync-from envoptions >/dev/null
[ "$(q doctor d29)" = "no findings in 1 installation" ] || fail "RAD Studio 12 after the sync: $(q doctor d29)"

# A missing package is an error: status 1, before and after --fix, which leaves it alone.
q packages d7 add 'C:\Components\Gone.bpl' Gone >/dev/null
set +e
q doctor >/dev/null; [ $? = 1 ] || fail "an error is status 1"
q doctor --fix --json >/dev/null; [ $? = 1 ] || fail "an error --fix cannot fix stays status 1"
q doctor --sync-from registry >/dev/null 2>&1; [ $? = 2 ] || fail "--sync-from without --fix is status 2"
q doctor --fix --sync-from both >/dev/null 2>&1; [ $? = 2 ] || fail "a bad --sync-from is status 2"
q doctor d99 >/dev/null 2>&1; [ $? = 1 ] || fail "an unknown installation is status 1"
set -e
report=$(q doctor || true)
grep -qF 'error  d7  known packages  C:\Components\Gone.bpl does not exist' <<<"$report" || fail "the package: $report"

# A Wine prefix whose wineserver runs (a process holding the lock of its server folder, as
# the server does) is a finding of the machine.
prefix=$XDG_CACHE_HOME/prefix
mkdir -p "$prefix/drive_c" "$XDG_CACHE_HOME/tmp"
printf 'WINE REGISTRY Version 2\n\n#arch=win32\n' | tee "$prefix/system.reg" > "$prefix/user.reg"
server=$(python3 -c 'import os,sys; s=os.stat(sys.argv[1]); print("server-%x-%x" % (s.st_dev, s.st_ino))' "$prefix")
lock=$XDG_CACHE_HOME/tmp/.wine-$(id -u)/$server/lock
mkdir -p "$(dirname "$lock")" && : > "$lock"
[ "$(TMPDIR=$XDG_CACHE_HOME/tmp "$qeldev" --wine-prefix "$prefix" doctor 2>/dev/null)" = "no findings in 0 installations" ] \
  || fail "a prefix without a server"
python3 -c 'import fcntl,sys,time; f=open(sys.argv[1],"r+"); fcntl.lockf(f, fcntl.LOCK_EX); print("held", flush=True); time.sleep(60)' "$lock" > "$XDG_CACHE_HOME/held" 2>&1 &
holder=$!
waitFor '[ -s "$XDG_CACHE_HOME/held" ]'
report=$(TMPDIR=$XDG_CACHE_HOME/tmp "$qeldev" --wine-prefix "$prefix" doctor --json 2>/dev/null)
kill "$holder"
holder=
python3 -c 'import json,sys; d=json.load(sys.stdin); assert [(f["check"], f["installation"]) for f in d]==[("wine-server-newer","")], d' <<<"$report" \
  || fail "a prefix whose server runs: $report"
echo "doctor: all passed"
