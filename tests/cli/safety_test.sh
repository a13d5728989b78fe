#!/usr/bin/env bash
# Dry runs, the change journal and undo, and the guard against a running IDE, on copies of
# the sample machine: a dry run of each changing command prints exactly the changes its real
# run makes (as the journal records them) and leaves every byte as it was; undo of each puts
# the machine back byte for byte; undo refuses what changed since unless --force; a change
# to an installation whose IDE runs is refused with status 3.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
packages=$2
ide=
atExit '[ -z "$ide" ] || kill "$ide" 2>/dev/null'

# A fresh copy of the sample machine with a project and a unit on its drive C:.
fresh() {
  on "$1" --demo-reset list >/dev/null
  local projects
  projects="$(machine "$1")/drive_c/Projects"
  mkdir -p "$projects"
  printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">\r\n  <PropertyGroup>\r\n    <DCC_Define>DEBUG</DCC_Define>\r\n  </PropertyGroup>\r\n</Project>\r\n' \
    > "$projects/App.dproj"
  printf 'unit Unit1;\r\n\r\ninterface\r\n\r\nuses\r\n  SysUtils;\r\n\r\nimplementation\r\n\r\nend.\r\n' > "$projects/Unit1.pas"
  rm -rf "$work/$1.before"
  cp -a "$(machine "$1")" "$work/$1.before"
}
# Whether the machine is byte for byte as fresh left it (its journal aside).
unchanged() { diff -r "${copyDiffOptions[@]}" "$work/$1.before" "$(machine "$1")" >/dev/null; }

printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vendor\\Tool]\r\n"Level"=dword:00000003\r\n\r\n' > "$work/patch.reg"

commands=(
  "paths d7 add C:\\Components\\New"
  "tools d7 add Notepad C:\\windows\\notepad.exe"
  "repository d7 remove ObjRepos\\ AboutBox.pas FormTemplate"
  "packages d7 add C:\\Components\\MyLib\\Extra.bpl Extra"
  "experts d7 add C:\\Components\\MyLib\\Expert.dll"
  "msbuild set C:\\Projects\\App.dproj DCC_Define RELEASE"
  "uses C:\\Projects\\Unit1.pas add Math"
  "reg import $work/patch.reg"
  "install d7 $packages/Demo.dpk"
)
for command in "${commands[@]}"; do
  read -r -a words <<<"$command"
  fresh dry
  fresh real
  preview=$(on dry --json --dry-run "${words[@]}") || fail "$command: the dry run failed: $preview"
  unchanged dry || fail "$command: the dry run changed the machine"
  [ ! -e "$(machine dry)/registry.reg.qeldev-journal" ] || fail "$command: the dry run wrote a journal"
  on real "${words[@]}" >/dev/null || fail "$command: the real run failed"
  recorded=$(on real --json history)
  python3 - "$(tail -1 <<<"$preview")" "$recorded" <<'PY' || fail "$command: the dry run and the real run differ"
import json, sys
shown = json.loads(sys.argv[1])["dryRun"]["changes"]
entries = json.loads(sys.argv[2])
assert len(entries) == 1, entries
# What the compiler wrote is not seen in a dry run: it is not run.
made = [c for c in entries[0]["changes"] if not c.endswith(", by a program")]
assert shown and shown == made, (shown, made)
PY
  on real undo >/dev/null || fail "$command: undo failed"
  unchanged real || fail "$command: undo did not put the machine back: $(diff -r "${copyDiffOptions[@]}" "$work/real.before" "$(machine real)")"
done

# Listing the object repository writes nothing: not a file the installation lacks (RAD
# Studio 12 has none), not one that is read-only.
fresh list
chmod 0444 "$(machine list)/drive_c/Program Files/Borland/Delphi7/Bin/delphi32.dro"
for ide in d7 d29; do on list repository "$ide" >/dev/null || fail "repository $ide failed"; done
unchanged list || fail "listing the repository changed the machine"

# With --json a dry run is one document: the command's result and what would change.
fresh dry
preview=$(on dry --json --dry-run paths d7 add 'C:\X')
python3 - "$preview" <<'PY' || fail "a dry run's JSON: $preview"
import json, sys
document = json.loads(sys.argv[1])
assert document["result"]["changed"] is True and document["dryRun"]["values"][0]["name"] == "Search Path", document
PY

# A compile in a dry run shows its command line and runs nothing.
fresh dry
out=$(on dry --dry-run compile d7 "$packages/Demo.dpk")
grep -q '^dry run, not run: "C:\\Program Files\\Borland\\Delphi7\\bin\\dcc32.exe"' <<<"$out" || fail "compile --dry-run: $out"
grep -q '^would compile: "C:\\Program Files\\Borland\\Delphi7\\bin\\dcc32.exe" .*Demo\.dpk' <<<"$out" || fail "compile --dry-run: $out"
! grep -q 'Compilation success' <<<"$out" || fail "a compile that did not run says it succeeded: $out"
unchanged dry || fail "compile --dry-run wrote files"
# An install's dry run cannot know whether the compile would succeed (Broken.dpk does not):
# its registration is what would be made if it did; with debug data too.
for args in "" --debug-data; do
  # shellcheck disable=SC2086
  out=$(on dry --dry-run install d7 "$packages/Broken.dpk" $args) || fail "install --dry-run $args: $out"
  grep -qxF 'Registering package C:\Program Files\Borland\Delphi7\Projects\Bpl\Broken.bpl (if the compile succeeds)' <<<"$out" ||
    fail "install --dry-run $args: $out"
  ! grep -q 'Registration ok\|Compilation success' <<<"$out" || fail "a dry run claims what it did not do: $out"
done
unchanged dry || fail "install --dry-run wrote files"

# Undo refuses what changed since, naming it, unless --force.
fresh later
on later paths d7 add 'C:\First' >/dev/null
on later paths d7 add 'C:\Second' >/dev/null
status=0
err=$(on later undo 1 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || fail "undo of a changed entry: status $status"
grep -q 'changed since: .*Library: Search Path' <<<"$err" || fail "undo names what changed: $err"
on later undo 1 --force >/dev/null
history=$(on later history)
grep -q '(undone by 3)' <<<"$history" || fail "history marks the undone entry: $history"
grep -q 'qeldev --demo undo 1 --force  (undoes 1)' <<<"$history" || fail "history names the undo: $history"

# A damaged entry is named, and undo does not reach past it unasked.
journal="$(machine later)/registry.reg.qeldev-journal"
last=$(ls "$journal" | grep -E '^[0-9]{6}$' | tail -1)
echo '{' > "$journal/$last/entry.json"
err=$(on later history 2>&1 >/dev/null)
grep -q "entry $((10#$last)) of the change journal is damaged" <<<"$err" || fail "history names a damaged entry: $err"
status=0
err=$(on later undo 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] && grep -q 'damaged; give the entry' <<<"$err" || fail "undo past a damaged entry: $status $err"
status=0
err=$(on later undo "$((10#$last))" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] && grep -q 'is damaged: ' <<<"$err" || fail "undo of a damaged entry: $status $err"

# A running Delphi 7: a program under Wine in a prefix whose drive C: is the copy's. The
# same Windows path shown by a program of another prefix (here none) is another machine's.
fresh guard
rm -rf "$work/guard.before"
cp -a "$(machine guard)" "$work/guard.before"
d7='C:\Program Files\Borland\Delphi7\Bin\delphi32.exe'
runAsWineProgram "$work/elsewhere" "$d7"
on guard --dry-run paths d7 add 'C:\X' >/dev/null || fail "another prefix's Delphi 7 counts as this machine's"
kill "$ide"
winePrefixOver "$work/guard.prefix" "$(machine guard)/drive_c"
runAsWineProgram "$work/guard.prefix" "$d7"
for dry in "" --dry-run; do
  status=0
  err=$(on guard $dry paths d7 add 'C:\X' 2>&1 >/dev/null) || status=$?
  [ "$status" = 3 ] || fail "a change while the IDE runs ($dry): status $status"
  grep -qF "delphi32.exe, process $ide" <<<"$err" || fail "the guard names the IDE and its process: $err"
done
unchanged guard || fail "the refused change changed the machine"
on guard paths d7 add 'C:\X' --force >/dev/null || fail "--force changes all the same"
on guard paths d7 >/dev/null || fail "reading is not guarded"
# Undo of a change to Delphi 7's settings, and doctor's fixes of them (its dead folder
# C:\Components\Gone), are guarded the same way.
for command in undo "doctor --fix"; do
  status=0
  # shellcheck disable=SC2086
  err=$(on guard $command 2>&1 >/dev/null) || status=$?
  [ "$status" = 3 ] && grep -qF "delphi32.exe, process $ide" <<<"$err" || fail "$command while the IDE runs: status $status $err"
done
on guard undo --force >/dev/null || fail "--force undoes all the same"
echo "ok"
