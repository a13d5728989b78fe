#!/usr/bin/env bash
# A component suite on the sample machine: installed into every installation side by side
# and uninstalled again leaves the machine byte for byte as it was; a dry run runs nothing,
# changes nothing and lists the commands a real run runs; a compile that fails in one
# installation rolls that one back and keeps the others; an uninstall after a later change
# takes out what the manifest names; usage errors.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

q list >/dev/null || fail "the sample machine"
copy=$XDG_CACHE_HOME/qeldev/demo-machine
suite=$copy/suite
manifest=$suite/suite.json

# A variant whose design-time package does not compile for Delphi 2007 (d11).
cp "$copy/packages/Broken.dpk" "$copy/packages/BrokenUnit.pas" "$suite/Packages/"
sed 's/{"releases": {"from": "d11"}, "file"/{"releases": "d11", "file": "Packages\\\\Broken.dpk"},\n        &/' \
  "$manifest" > "$suite/broken.json"
grep -qF 'Broken.dpk' "$suite/broken.json" || fail "the broken variant"

before=$XDG_CACHE_HOME/before
cp -a "$copy" "$before"
same() { diff -r "${copyDiffOptions[@]}" "$before" "$copy" >/dev/null || fail "$1: $(diff -r "${copyDiffOptions[@]}" "$before" "$copy" | head -5)"; }
state() { local m=$1; shift; q --json list --manifest "$m" "$@" | python3 -c 'import json,sys; print(" ".join(r["ide"]+"="+r["state"] for r in json.load(sys.stdin)))'; }
every='d7=installed c6=not-supported d11=installed d25=installed d29=installed d37=installed d16=installed'
states() { state "$@" | sed 's/not supported/not-supported/g'; }

# Into every installation, four at a time; then out again.
out=$(q install --manifest "$manifest" --all-ides -j 4) || fail "install: $out"
for code in d7 d11 d16 d25 d29 d37; do
  grep -qE "^$code [A-Za-z0-9 .]+ +[0-9]+ +0 +0 +[0-9.]+ s +done$" <<<"$out" || fail "the summary row of $code: $(tail -8 <<<"$out")"
done
[ "$(states "$manifest")" = "$every" ] || fail "list after install: $(states "$manifest")"
[ "$(q history --json | python3 -c 'import json,sys; print(len([e for e in json.load(sys.stdin) if e.get("suite", {}).get("installation")]))')" = 6 ] \
  || fail "one journal entry per installation"
out=$(q uninstall --manifest "$manifest" --all-ides) || fail "uninstall: $out"
same "after install and uninstall"
[ "$(states "$manifest")" = "${every//=installed/=absent}" ] || fail "list after uninstall: $(states "$manifest")"

# A dry run: nothing run or changed; its commands are those of the real run.
dry=$(q --dry-run install --manifest "$manifest" --all-ides -j 4) || fail "dry run"
same "after a dry run"
planned=$(sed -n 's/^\(d[0-9]*\): dry run, not run: /\1 /p' <<<"$dry" | sort)
[ "$(wc -l <<<"$planned")" = 18 ] || fail "the plan: $planned"
# Nothing was built: no compile says it succeeded, each says what it would run, and the
# summary counts what the run would build.
! grep -q 'Compilation success' <<<"$dry" || fail "a dry run's compile says it succeeded"
[ "$(grep -c '^d[0-9]*: would compile: "C:\\' <<<"$dry")" = 18 ] || fail "the would-compile lines: $dry"
grep -q '^installation  *would build  ' <<<"$dry" || fail "the dry run's summary heading: $dry"
[ "$(tail -1 <<<"$dry")" = "would build 18" ] || fail "the dry run's count: $(tail -3 <<<"$dry")"
real=$(q install --manifest "$manifest" --all-ides -j 4) || fail "the real run: $real"
ran=$(sed -n 's/^\(d[0-9]*\): \("C:\\\)/\1 \2/p' <<<"$real" | sort)
[ "$planned" = "$ran" ] || fail "planned and run: $(diff <(echo "$planned") <(echo "$ran") | head)"
q --json --dry-run uninstall --manifest "$manifest" d29 | python3 -c '
import json, sys
lines = [json.loads(l) for l in sys.stdin]
assert all("ide" in l for l in lines[:-1] if "line" in l or "dryRun" in l), lines
assert any(l.get("ide") == "d29" and "dryRun" in l for l in lines), lines
assert lines[-1]["result"]["ok"] is True, lines[-1]' || fail "uninstall --dry-run --json"
out=$(q uninstall --manifest "$manifest" --all-ides) || fail "uninstall after the real run: $out"
same "after the real run and uninstall"

# A compile that fails in one installation: that one is rolled back, the others stay.
set +e
out=$(q install --manifest "$suite/broken.json" --all-ides -j 4 2>&1); status=$?
set -e
[ "$status" = 1 ] || fail "a failed installation is status 1, not $status"
grep -qE '^d11 .* failed, rolled back$' <<<"$out" || fail "the summary row of d11: $(tail -8 <<<"$out")"
grep -qF 'd11: BrokenUnit.pas(' <<<"$out" || fail "the compiler's error with its code"
[ "$(states "$suite/broken.json")" = "${every/d11=installed/d11=absent}" ] ||
  fail "after the failure: $(states "$suite/broken.json")"$'\n'"$(grep -v ': \(Compiling\|"C:\|Registering\|Registration\)' <<<"$out" | tail -40)"
q history --json | python3 -c '
import json, sys
entries = [e for e in json.load(sys.stdin) if "broken.json" in e["command"] and e["suite"]["installation"]]
assert sorted(e["suite"]["installation"] for e in entries) == ["d16", "d25", "d29", "d37", "d7"], entries' \
  || fail "the journal keeps nothing of d11"
out=$(q uninstall --manifest "$suite/broken.json" --all-ides) || fail "uninstall of the broken variant: $out"
same "after the failed install and uninstall"

# Changed since: the journal entry cannot be taken back, the manifest's pieces are taken out.
out=$(q install --manifest "$manifest" d29) || fail "install into d29: $out"
q paths d29 add 'C:\Components\MyLib' >/dev/null
out=$(q uninstall --manifest "$manifest" d29)
grep -qF 'd29: changed since journal entry' <<<"$out" || fail "the fallback is said: $out"
[ "$(states "$manifest" | tr ' ' '\n' | grep d29)" = d29=absent ] || fail "d29 after the fallback"
q --json paths d29 | grep -qF 'C:\\Components\\MyLib' || fail "the later change stays"
[ ! -e "$suite/Lib" ] || fail "the unit folders go: $(find "$suite/Lib")"

# Usage and errors.
expect() {
  local want=$1
  shift
  set +e
  "$@" >/dev/null 2>&1
  local got=$?
  set -e
  [ "$got" = "$want" ] || fail "status $got, not $want: $*"
}
expect 2 q install --manifest "$manifest"
expect 2 q install --manifest "$manifest" d7 --all-ides
expect 2 q install --manifest "$manifest" d37 --ide64
expect 2 q install --manifest "$manifest" d7 -j 0
expect 2 q install d7 -j 2
expect 2 q list d7
expect 1 q install --manifest "$manifest" c6
[ "$(states "$manifest" c6 d7)" = "c6=not-supported d7=absent" ] || fail "list of named installations: $(states "$manifest" c6 d7)"
expect 1 q install --manifest "$suite/none.json" d7
printf '{"name": "x", "version": "1", "releases": "d7",\n "packages": [{"name": "P", "source": "P.dpk",\n "design": true}]}\n' > "$suite/bad.json"
err=$(q list --manifest "$suite/bad.json" 2>&1 || true)
grep -qF 'bad.json, line 3: unknown key "packages[0].design"' <<<"$err" || fail "a manifest error names its line: $err"
echo "suite: ok"
