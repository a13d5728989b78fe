#!/usr/bin/env bash
# qeldev on the bundled sample machine: list keeps the two valid stand-alone installations
# and drops the one without its executable (demo_bds_test.sh checks the RAD Studio ones);
# changes persist in the per-user copy until --demo-reset; exit statuses follow the contract.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

listing=$("$qeldev" --demo list --json)
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert [i["name"] for i in d if i["kind"]!="bds"]==["Delphi 7","C++Builder 6"], d; assert all(i["valid"] for i in d); assert set(d[0])=={"index","kind","versionCode","versionNumber","packageVersionNumber","name","edition","description","rootDir","binFolder","installedUpdatePack","latestUpdatePack","updateNeeded","personalities","ides","valid"}, d[0]' "$listing" \
  || fail "list --json: $listing"

# --verbose says why discovery dropped the Delphi 6 of the sample machine.
verbose=$("$qeldev" --demo list --verbose 2>&1 >/dev/null)
grep -qF 'Delphi\6.0: the executable' <<<"$verbose" || fail "--verbose: $verbose"

"$qeldev" --demo paths d7 --kind search add 'C:\Components\New' >/dev/null
"$qeldev" --demo paths d7 --kind search | grep -qF 'C:\Components\New' || fail "the change did not persist"
"$qeldev" --demo --demo-reset paths d7 --kind search | grep -qF 'C:\Components\New' && fail "--demo-reset kept the change"
"$qeldev" --demo tools d7 add 'Grep' 'C:\Tools\grep.exe' | grep -qF 'Grep' || fail "tools add"
[ "$("$qeldev" --demo tools d7 add 'Grep' 'c:\tools\GREP.EXE' | grep -c Grep)" = 1 ] || fail "tools add of an entry already there"
"$qeldev" --demo tools d7 add Opt 'C:\t.exe' -- '-x $EDNAME' | grep -qF -- '-x $EDNAME' || fail "parameters after --"
"$qeldev" --demo paths d7 add 'C:\Components\NoKind' | grep -qF 'C:\Components\NoKind' || fail "add without --kind"
"$qeldev" --demo paths d7 --kind search | grep -qF 'C:\Components\NoKind' || fail "add without --kind is the search path"
"$qeldev" --demo list | grep -qE '^0  d7 .* 1 +C:' || fail "no later update pack known shows the installed one alone"
"$qeldev" --demo palette d7 | grep -qF 'Menus.TPopupMenu (hidden)' || fail "palette"
"$qeldev" --demo repository d7 | grep -qF 'About box' || fail "repository"
# Each verb is a subcommand of its own, with its usage; the command's options may follow it.
"$qeldev" --demo paths d7 add --help | grep -qF 'FOLDERS' || fail "paths IDE add --help"
"$qeldev" --demo paths d7 add --kind browsing 'C:\Components\Src' --json | grep -qF '"kind": "browsing"' \
  || fail "options after the verb"
"$qeldev" --demo tools d7 remove --help | grep -qF 'INDEX' || fail "tools IDE remove --help"

set +e
"$qeldev" --demo show d9 2>/dev/null; [ $? = 1 ] || fail "an unknown IDE is status 1"
"$qeldev" --demo paths d7 --platform Win64 2>/dev/null; [ $? = 1 ] || fail "an uncovered platform is status 1"
"$qeldev" --demo paths d7 --platform Amiga 2>/dev/null; [ $? = 2 ] || fail "a bad platform is status 2"
"$qeldev" --demo --native list 2>/dev/null; [ $? = 2 ] || fail "two machines are status 2"
"$qeldev" --registry "$XDG_CACHE_HOME/missing.reg" list 2>/dev/null; [ $? = 3 ] || fail "a missing registry file is status 3"
"$qeldev" --registry "$XDG_CACHE_HOME/qeldev/demo-machine/registry.reg" --drive C=/no/such/folder list 2>/dev/null
[ $? = 3 ] || fail "a drive without its folder is status 3"
# A registry that is no regular file, and a folder that is no Wine prefix, are status 3,
# saying so; nothing is written into the folder.
mkfifo "$work/fifo.reg"
mkdir -p "$work/not-a-prefix"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n"a"="b"\r\n' >"$work/x.reg"
for case in "--registry $work/fifo.reg list|qeldev: $work/fifo.reg is not a regular file" \
  "--registry $work list|qeldev: $work is not a regular file" \
  "--wine-prefix $work/not-a-prefix reg import $work/x.reg|qeldev: $work/not-a-prefix is not a Wine prefix: it has no system.reg"; do
  read -r -a words <<<"${case%%|*}"
  message=$("$qeldev" "${words[@]}" 2>&1); status=$?
  [ "$status" = 3 ] && [[ "$message" == "${case#*|}"* ]] || fail "${case%%|*}: status $status: $message"
done
[ -z "$(ls -A "$work/not-a-prefix")" ] || fail "qeldev wrote into a folder that is no Wine prefix"
if [ "$(uname -s)" = Linux ]; then
  message=$("$qeldev" --native list 2>&1); [ $? = 3 ] && [[ "$message" == *"Windows only"* ]] || fail "--native on Linux: $message"
fi
"$qeldev" --demo paths d7 append 'C:\X' 2>/dev/null; [ $? = 2 ] || fail "an unknown verb is status 2"
message=$("$qeldev" --demo paths d7 ad 'C:\X' 2>&1)
[ "$message" = 'qeldev: paths has no action "ad"; it takes show, add or remove (did you mean "add"?)' ] \
  || fail "a mistyped verb: $message"
message=$("$qeldev" --demo paths d7 --knd search 2>&1)
[[ "$message" == *'(did you mean "--kind"?)' ]] || fail "a mistyped option: $message"
"$qeldev" --demo paths d7 add 2>/dev/null; [ $? = 2 ] || fail "add without folders is status 2"
for command in "tools d7 remove first" "tools d7 remove 99999999999999999999" "undo 99999999999999999999"; do
  read -r -a words <<<"$command"
  "$qeldev" --demo "${words[@]}" 2>/dev/null; [ $? = 2 ] || fail "a bad number is status 2: $command"
done
"$qeldev" --demo tools d7 remove 99 2>/dev/null; [ $? = 1 ] || fail "a missing entry is status 1"
set -e
echo "qeldev on the sample machine: ok"
