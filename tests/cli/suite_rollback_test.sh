#!/usr/bin/env bash
# A suite from a manifest, checked from the outside on copies of the sample machine: every
# sequence of installs, uninstalls and undos that takes all out again leaves the machine byte
# for byte as it was; a failing installation is rolled back and the others stay; a dry run
# changes nothing and lists the compiles the real run makes; the JSON output, the states of
# `list --manifest`, bad manifests and bad options, the running-IDE guard; runs side by side
# end as runs one at a time do. Every check runs; the failed ones are listed at the end.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
set +e  # every check runs; the failed ones are counted
qeldev=$1
ide=
atExit '[ -z "$ide" ] || kill "$ide" 2>/dev/null'
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

supported="d7 d11 d16 d25 d29 d37"
manifest() { echo "$(machine "$1")/suite/suite.json"; }
# Runs a command and keeps its status, standard output and standard error.
run() {
  status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
}
# The copy's files with their kinds and modes, for what diff -r does not compare.
modes() {
  (cd "$1" && find . \( -path ./registry.reg.qeldev-journal -o -path ./wineprefix -o -path "./drive_c/Users/$wineUser" \) -prune \
    -o -printf '%p %y %m\n' | sort)
}
snapshot() { rm -rf "$work/$1.before" && cp -a "$(machine "$1")" "$work/$1.before"; }
fresh() { on "$1" --demo-reset list >/dev/null && snapshot "$1"; }
# What differs between the copy and its snapshot (the journal aside).
differences() {
  diff -r "${copyDiffOptions[@]}" "$work/$1.before" "$(machine "$1")"
  diff <(modes "$work/$1.before") <(modes "$(machine "$1")")
}
unchanged() { differences "$1" >"$work/diff" 2>&1; }
# The state of each installation, as `d7=installed c6=not_supported ...`.
states() {
  on "$1" --json list --manifest "$(manifest "$1")" "${@:2}" |
    python3 -c 'import json, sys; print(" ".join(o["ide"] + "=" + o["state"].replace(" ", "_") for o in json.load(sys.stdin)))'
}
expect_states() {
  local name=$1 want=$2 got missing=
  got=$(states "$name" 2>"$work/list.err") || { fail "$3: list --manifest failed: $(cat "$work/list.err")"; return; }
  for pair in $want; do grep -qw -- "$pair" <<<"$got" || missing+=" $pair"; done
  [ -z "$missing" ] || fail "$3: wanted$missing; list says: $got"
}
all_absent() { for code in $supported; do printf '%s=absent ' "$code"; done; }

# Sequences that each take out all they put in: the machine must end as it began. MANIFEST
# stands for the copy's manifest.
sequences=(
  "install MANIFEST --all-ides -j 1; uninstall MANIFEST --all-ides"
  "install MANIFEST --all-ides -j 8; uninstall MANIFEST --all-ides"
  "install MANIFEST d29 d7 -j 2; uninstall MANIFEST d7 d29"
  "install MANIFEST d7; install MANIFEST d29; uninstall MANIFEST d7; uninstall MANIFEST d29"
  "install MANIFEST d25 d37 --platform Win64 -j 2; uninstall MANIFEST d25 d37 --platform Win64"
  "install MANIFEST d29 --platform Linux64; uninstall MANIFEST d29 --platform Linux64"
  "install MANIFEST d11 d29 --config Debug -j 2; uninstall MANIFEST d11 d29 --config Debug"
  "install MANIFEST d11 d29 -j 2; install MANIFEST d11 d29 -j 2; uninstall MANIFEST d11 d29"
  "install MANIFEST d7 d11 d29 -j 3; undo 2; uninstall MANIFEST d7 d11 d29"
  "install MANIFEST d7 d37 -j 2; undo; undo"
  "install MANIFEST --all-ides -j 4; uninstall MANIFEST d37 d11; uninstall MANIFEST --all-ides"
  "install MANIFEST d29; uninstall MANIFEST d29; uninstall MANIFEST d29"
  "uninstall MANIFEST --all-ides"
  "install MANIFEST d29; paths d29 add C:\\Other; paths d29 remove C:\\Other; uninstall MANIFEST d29"
)
for sequence in "${sequences[@]}"; do
  fresh seq
  IFS=';' read -r -a commands <<<"$sequence"
  for command in "${commands[@]}"; do
    read -r -a words <<<"${command//MANIFEST/--manifest $(manifest seq)}"
    run on seq "${words[@]}"
    [ "$status" = 0 ] || fail "$sequence: '$command' gave status $status: $(head -3 "$work/err")"
  done
  unchanged seq || fail "$sequence: the machine is not as before: $(head -20 "$work/diff")"
  expect_states seq "$(all_absent)" "$sequence"
done

# A change made by hand after the install stays when the suite is taken out: the machine ends
# as one that only had the change.
fresh hand
fresh handref
on hand install --manifest "$(manifest hand)" --all-ides -j 4 >/dev/null || fail "install before a change by hand"
on hand paths d29 add 'C:\Other' >/dev/null
on handref paths d29 add 'C:\Other' >/dev/null
run on hand uninstall --manifest "$(manifest hand)" --all-ides
[ "$status" = 0 ] || fail "uninstall after a change by hand: status $status: $(cat "$work/err")"
diff -r "${copyDiffOptions[@]}" "$(machine handref)" "$(machine hand)" >"$work/diff" ||
  fail "uninstall after a change by hand: not as a machine with only the change: $(head -20 "$work/diff")"

# Variants of the suite that fail in one installation, installed after Delphi 7: the failing
# one is rolled back, Delphi 7 is installed, the status is 1; taking Delphi 7's out leaves the
# machine as it was.
write_broken_package() {
  local folder=$1
  mkdir -p "$folder"
  printf 'unit QelBroken;\r\n\r\ninterface\r\n\r\n{$MESSAGE ERROR '"'"'broken on purpose'"'"'}\r\n\r\nimplementation\r\n\r\nend.\r\n' >"$folder/QelBroken.pas"
  printf 'package QelSuiteD;\r\n\r\n{$DESIGNONLY}\r\n\r\nrequires\r\n  rtl,\r\n  QelSuiteR;\r\n\r\ncontains\r\n  QelBroken in '"'"'QelBroken.pas'"'"';\r\n\r\nend.\r\n' >"$folder/QelSuiteD.dpk"
}
# Rewrites the copy's manifest with a Python statement on `m`, its parsed document.
edit_manifest() {
  python3 - "$(manifest fails)" "$1" <<'PY'
import json, sys
path, statement = sys.argv[1], sys.argv[2]
m = json.load(open(path))
exec(statement)
json.dump(m, open(path, "w"), indent=2)
PY
}
design_sources='m["packages"][1]["source"] = [{"releases": "%s", "file": "%s"}] + m["packages"][1]["source"]'
setup_compile_failure() {
  write_broken_package "$(machine fails)/suite/Packages/Broken"
  edit_manifest "$(printf "$design_sources" d29 'Packages\\Broken\\QelSuiteD.dpk')"
}
setup_missing_source() { edit_manifest "$(printf "$design_sources" d25 'Packages\\Missing\\QelSuiteD.dpk')"; }
setup_runonly_as_designtime() {
  sed 's/QelSuiteR;/QelSuiteX;/' "$(machine fails)/suite/Packages/QelSuiteR.dpk" >"$(machine fails)/suite/Packages/QelSuiteX.dpk"
  edit_manifest 'm["packages"].append({"name": "QelSuiteX", "designtime": True, "releases": "d16", "source": "Packages\\QelSuiteX.dpk"})'
}
# The units folder of d11 cannot be made: a file stands where it goes (root writes into a
# read-only folder all the same).
setup_unwritable_output() {
  mkdir -p "$(machine fails)/suite/Lib"
  echo x >"$(machine fails)/suite/Lib/d11"
}
# RAD Studio 13's Win64 design-time build is missing, after its Win32 one is registered.
setup_late_failure() {
  cp -r "$(machine fails)/suite/Packages/BDS" "$(machine fails)/suite/Packages/BDSWin32"
  edit_manifest "$(printf "$design_sources" d37 'Packages\\BDS{platform}\\QelSuiteD.dpk')"
}
failing=(
  "d29 setup_compile_failure"
  "d25 setup_missing_source"
  "d16 setup_runonly_as_designtime"
  "d11 setup_unwritable_output"
  "d37 setup_late_failure"
)
for case in "${failing[@]}"; do
  read -r bad setup <<<"$case"
  on fails --demo-reset list >/dev/null
  $setup
  snapshot fails
  run on fails --json install --manifest "$(manifest fails)" d7 "$bad" -j 1
  [ "$status" = 1 ] || fail "$setup: status $status, wanted 1"
  python3 - "$work/out" "$bad" <<'PY' 2>/dev/null || fail "$setup: the summary does not show $bad alone failed and rolled back: $(tail -3 "$work/out")"
import json, sys
text, bad = open(sys.argv[1]).read(), sys.argv[2]
decoder, objects, at = json.JSONDecoder(), [], 0
while text[at:].strip():
    at += len(text[at:]) - len(text[at:].lstrip())
    o, at = decoder.raw_decode(text, at)
    objects.append(o)
document = objects[-1].get("result", objects[-1])
assert document["ok"] is False, document
for i in document["installations"]:
    assert i["ok"] == (i["ide"] != bad) and i["rolledBack"] == (i["ide"] == bad), i
PY
  expect_states fails "$bad=absent d7=installed" "$setup"
  on fails uninstall --manifest "$(manifest fails)" d7 >/dev/null || fail "$setup: uninstall of d7"
  unchanged fails || fail "$setup: the rollback of $bad left changes: $(head -20 "$work/diff")"
done

# A dry run writes nothing and runs no compiler, and shows the compiles the real run makes.
# Each compiler of the copy logs its arguments (the first one called, not those it runs)
# and runs the real one through Wine in the copy's prefix.
fresh dry
while IFS= read -r -d '' compiler; do
  mv "$compiler" "$compiler.real"
  printf '#!/bin/sh\n[ -n "$QELTEST_LOGGED" ] || printf "%%s %%s\\n" "$(basename "$0")" "$*" >>"%s"\nQELTEST_LOGGED=1 WINEPREFIX="%s" exec wine "$0.real" "$@"\n' \
    "$work/compiles" "$(machine dry)/wineprefix" >"$compiler"
  chmod +x "$compiler"
done < <(find "$(machine dry)/drive_c" -iname 'dcc*.exe' -print0)
snapshot dry
run on dry --json --dry-run install --manifest "$(manifest dry)" --all-ides -j 4
[ "$status" = 0 ] || fail "dry run: status $status: $(cat "$work/err")"
cp "$work/out" "$work/dry.out"
unchanged dry || fail "the dry run changed the machine: $(head -20 "$work/diff")"
[ ! -e "$(machine dry)/registry.reg.qeldev-journal" ] || fail "the dry run wrote a journal"
[ ! -e "$work/compiles" ] || fail "the dry run ran a compiler: $(cat "$work/compiles")"
run on dry --json install --manifest "$(manifest dry)" --all-ides -j 4
[ "$status" = 0 ] || fail "the real run after the dry run: status $status"
python3 - "$work/dry.out" "$work/compiles" <(on dry --json history) <<'PY' || fail "the dry run and the real run differ"
import json, ntpath, sys
planned, changes = [], {}
for line in open(sys.argv[1]):
    o = json.loads(line)
    if o.get("line", "").startswith("dry run, not run: "):
        command = o["line"][len("dry run, not run: "):]
        program, _, arguments = command[1:].partition('" ')
        planned.append(ntpath.basename(program) + " " + arguments.replace('"', ""))
    if "dryRun" in o:
        changes[o["ide"]] = o["dryRun"]["changes"]
ran = [line.rstrip("\n") for line in open(sys.argv[2])]
assert sorted(planned) == sorted(ran), ("planned", sorted(planned), "ran", sorted(ran))
made = {e["suite"]["installation"]: [c for c in e["changes"] if not c.endswith(", by a program")]
        for e in json.load(open(sys.argv[3]))}
# The suite's Lib is made by whichever installation comes first; each dry run shows it.
shared = lambda c: c.startswith("folder ") and c.endswith("\\suite\\Lib (new)")
for code in changes:
    shown = [c for c in changes[code] if not shared(c)]
    real = [c for c in made.get(code, []) if not shared(c)]
    assert shown == real, (code, "shown alone", set(shown) - set(real), "made alone", set(real) - set(shown))
assert set(changes) == set(made), (set(changes), set(made))
PY

# With --json an install prints its progress one object a line, each with the
# installation's code, then the summary document.
fresh json
run on json --json install --manifest "$(manifest json)" --all-ides -j 4
python3 - "$work/out" <<'PY' || fail "install --json: progress lines or summary: $(tail -5 "$work/out")"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
first = next(n for n, line in enumerate(lines) if '"line"' not in line)
progress = [json.loads(line) for line in lines[:first]]
summary = json.loads("\n".join(lines[first:]))
assert progress and all(set(o) == {"ide", "line"} for o in progress), progress[:3]
assert {o["ide"] for o in progress} == {"d7", "d11", "d16", "d25", "d29", "d37"}, progress
keys = {"ide", "name", "ok", "rolledBack", "built", "warnings", "errors", "seconds"}
assert summary["ok"] is True and len(summary["installations"]) == 6, summary
assert all(set(i) == keys for i in summary["installations"]), summary
PY

# The states of list --manifest.
fresh states
expect_states states "$(all_absent) c6=not_supported" "a fresh machine"
on states install --manifest "$(manifest states)" d29 --platform Win64 >/dev/null
expect_states states "d29=partly_installed d7=absent" "d29 installed for Win64 alone"
got=$(states states d29 --platform Win64)
[ "$got" = "d29=installed" ] || fail "list --platform Win64 after installing for Win64: $got"
on states install --manifest "$(manifest states)" d29 >/dev/null
expect_states states "d29=installed" "d29 installed"
rm "$(machine states)/drive_c/Users/Public/Documents/Embarcadero/Studio/23.0/Bpl/Linux64/QelSuiteR.bpl"
expect_states states "d29=partly_installed" "d29 without its Linux64 package"
out=$(on states list --manifest "$(manifest states)" d29)
grep -q 'partly installed.*Linux64\|Linux64.*partly installed\|Linux64\\QelSuiteR.bpl' <<<"$out" ||
  fail "list names what is missing: $out"

# Bad manifests: status 2, one line naming the file, the line and the key; nothing changes.
fresh bad
bad_manifests=(
  $'5|"colour"|{\n  "name": "S",\n  "version": "1",\n  "releases": "d7",\n  "colour": "red",\n  "packages": []\n}'
  $'6|desgintime|{\n  "name": "S",\n  "version": "1",\n  "releases": "d7",\n  "packages": [\n    {"name": "P", "source": "P.dpk", "desgintime": true}\n  ]\n}'
  $'4|seven|{\n  "name": "S",\n  "version": "1",\n  "releases": "seven",\n  "packages": []\n}'
  $'3|"name"|{\n  "name": "S",\n  "name": "T",\n  "version": "1",\n  "releases": "d7",\n  "packages": []\n}'
  $'6|{arch}|{\n  "name": "S",\n  "version": "1",\n  "releases": "d7",\n  "packages": [\n    {"name": "P", "source": "{arch}\\\\P.dpk"}\n  ]\n}'
  $'4|folders|{\n  "name": "S",\n  "version": "1",\n  "folders": {"source": ["Src{"]},\n  "releases": "d7",\n  "packages": []\n}'
  $'6|platforms|{\n  "name": "S",\n  "version": "1",\n  "releases": "d7",\n  "packages": [\n    {"name": "P", "source": "P.dpk", "designtime": true, "platforms": ["Linux64"]}\n  ]\n}'
  $'3|version|{\n  "name": "S",\n  "version": 1,\n  "releases": "d7",\n  "packages": []\n}'
  $'[56]|.|{\n  "name": "S",\n  "version": "1",\n  "releases": "d7",\n  "packages": [],\n}'
)
for case in "${bad_manifests[@]}"; do
  IFS='|' read -r line key text <<<"${case%%$'\n'*}"
  printf '%s\n' "${case#*|*|}" >"$(machine bad)/suite/bad.json"
  snapshot bad
  run on bad install --manifest "$(machine bad)/suite/bad.json" --all-ides
  message=$(cat "$work/err")
  [ "$status" = 2 ] || fail "bad manifest ($key): status $status, wanted 2: $message"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q "^qeldev: .*bad\.json, line $line\b.*$key" <<<"$message" ||
    fail "bad manifest ($key): wanted line $line and $key: $message"
  unchanged bad || fail "bad manifest ($key) changed the machine"
done

# Bad options (status 2) and installations that cannot be done (status 1): nothing changes.
fresh opts
options=(
  "2|install --manifest MANIFEST"
  "2|uninstall --manifest MANIFEST"
  "2|install --manifest MANIFEST d7 --all-ides"
  "2|install --manifest MANIFEST d7 --ide64"
  "2|install --manifest MANIFEST d7 --output-dir C:\\Out"
  "2|install --manifest MANIFEST d7 --dcp-dir C:\\Out"
  "2|install --manifest MANIFEST d7 -j 0"
  "2|install --manifest MANIFEST d7 -j many"
  "2|install --manifest MANIFEST d29 --platform Win128"
  "1|install --manifest MANIFEST c6"
  "1|install --manifest MANIFEST d7 c6"
  "1|install --manifest MANIFEST d7 d99"
  "1|install --manifest FOLDER d7"
)
for case in "${options[@]}"; do
  want=${case%%|*}
  command=${case#*|}
  words=${command//MANIFEST/$(manifest opts)}
  read -r -a words <<<"${words//FOLDER/$(machine opts)/suite}"
  run on opts "${words[@]}"
  [ "$status" = "$want" ] || fail "$command: status $status, wanted $want: $(cat "$work/err")"
  grep -q '^qeldev: ' "$work/err" || fail "$command: no message: $(cat "$work/err")"
  unchanged opts || fail "$command: changed the machine: $(head -5 "$work/diff")"
done

# A running Delphi 7 (a program under Wine in a prefix whose drive C: is the copy's, as in
# safety_test.sh): installing into it is refused with status 3 and changes nothing there, in
# a dry run too.
fresh guard
snapshot guard
winePrefixOver "$work/guard.prefix" "$(machine guard)/drive_c"
runAsWineProgram "$work/guard.prefix" 'C:\Program Files\Borland\Delphi7\Bin\delphi32.exe'
for dry in "" --dry-run; do
  for target in d7 --all-ides; do
    run on guard $dry install --manifest "$(manifest guard)" $target
    [ "$status" = 3 ] || fail "install $dry $target while Delphi 7 runs: status $status"
    grep -q "delphi32.exe, process $ide" "$work/err" || fail "install $dry $target: the guard's message: $(cat "$work/err")"
    expect_states guard "d7=absent" "install $dry $target while Delphi 7 runs"
  done
done
unchanged guard || fail "the refused install changed the machine: $(head -5 "$work/diff")"
run on guard install --manifest "$(manifest guard)" d29
[ "$status" = 0 ] || fail "install into d29 while Delphi 7 runs: status $status"
kill "$ide" 2>/dev/null
ide=

# Side by side as one at a time: each of several runs with -j 8 (compilers slowed a little so
# that they overlap) ends with the machine as the run with -j 1 left it.
on conc --demo-reset list >/dev/null
on conc install --manifest "$(manifest conc)" --all-ides -j 1 >/dev/null
rm -rf "$work/conc.before" && cp -a "$(machine conc)" "$work/conc.before"
for round in 1 2; do
  on conc --demo-reset list >/dev/null
  run env QELDEMO_COMPILE_SECONDS=0.05 XDG_CACHE_HOME="$work/conc" "$qeldev" --demo install --manifest "$(manifest conc)" --all-ides -j 8
  [ "$status" = 0 ] || fail "-j 8 round $round: status $status"
  unchanged conc || fail "-j 8 round $round ends unlike -j 1: $(head -10 "$work/diff")"
  on conc uninstall --manifest "$(manifest conc)" --all-ides >/dev/null
  [ "$(on conc list --manifest "$(manifest conc)" | grep -c ' installed$')" = 0 ] || fail "-j 8 round $round: uninstall left some installed"
done

[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "ok"
