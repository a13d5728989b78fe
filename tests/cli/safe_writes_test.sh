#!/usr/bin/env bash
# qeldev rewrites files safely: two processes changing the same source or the same
# registry file both get their change in; a read-only file, a folder and a FIFO are
# refused with status 1 and the reason; msbuild set leaves a backup of the user's alone; a
# full disk (where a small file system can be mounted) names the file and keeps it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
demo=$2
# Only the names the test made, and no temporary or lock file beside them.
expect_files() {  # expect_files FOLDER NAME...
  local listing
  listing=$(cd "$1" && ls -A | sort | tr '\n' ' ')
  shift
  [ "$listing" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] || fail "files left: $listing"
}

rounds=20
unit='unit Demo;\n\ninterface\n\nuses\n  Classes;\n\nimplementation\n\nend.\n'
for round in $(seq $rounds); do
  printf "$unit" > "$work/Demo.pas"
  "$qeldev" uses "$work/Demo.pas" add First & "$qeldev" uses "$work/Demo.pas" add Second & wait
  clause=$("$qeldev" uses "$work/Demo.pas" list | head -1)
  [ "$clause" = 'interface: Classes First Second' ] || [ "$clause" = 'interface: Classes Second First' ] ||
    fail "round $round of two uses add: $clause"
done
expect_files "$work" Demo.pas

machine=(--registry "$work/F.reg" --drive "C=$demo/drive_c")
for round in $(seq $rounds); do
  cp "$demo/registry.reg" "$work/F.reg"
  "$qeldev" "${machine[@]}" paths d7 --kind search add 'C:\First' >/dev/null &
  "$qeldev" "${machine[@]}" paths d7 --kind search add 'C:\Second' >/dev/null &
  wait
  search=$("$qeldev" "${machine[@]}" paths d7 --kind search)
  [[ "$search" == *'C:\First'* && "$search" == *'C:\Second'* ]] || fail "round $round of two paths add: $search"
done
expect_files "$work" Demo.pas F.reg F.reg.qeldev-journal  # the journal of the changes beside the .reg file

set +e
cp "$work/Demo.pas" "$work/before.pas"
chmod a-w "$work/Demo.pas"
message=$("$qeldev" uses "$work/Demo.pas" add Third 2>&1); status=$?
[ "$status" = 1 ] && [[ "$message" == *"Demo.pas is read-only" ]] || fail "a read-only file: $status $message"
cmp -s "$work/Demo.pas" "$work/before.pas" || fail "a read-only file was changed"
chmod u+w "$work/Demo.pas"
cp "$work/F.reg" "$work/before.pas"
chmod a-w "$work/F.reg"
message=$("$qeldev" "${machine[@]}" paths d7 --kind search add 'C:\Third' 2>&1); status=$?
[ "$status" = 1 ] && [[ "$message" == *"F.reg is read-only" ]] || fail "a read-only registry file: $status $message"
cmp -s "$work/F.reg" "$work/before.pas" || fail "a read-only registry file was changed"
chmod u+w "$work/F.reg"
mkdir "$work/sub"
for command in "uses $work/sub list" "pp $work/sub"; do
  message=$($qeldev $command 2>&1); status=$?
  [ "$status" = 1 ] && [[ "$message" == *"sub is a folder" ]] || fail "a folder to $command: $status $message"
done
mkfifo "$work/pipe.pas"
message=$(timeout 20 "$qeldev" uses "$work/pipe.pas" list 2>&1); status=$?
[ "$status" = 1 ] && [[ "$message" == *"pipe.pas is not a regular file" ]] || fail "a FIFO: $status $message"
set -e

printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">\n<PropertyGroup><A>1</A></PropertyGroup>\n</Project>\n' \
  > "$work/P.dproj"
echo "the user's own backup" > "$work/P.~dproj"
"$qeldev" msbuild set "$work/P.dproj" A 2 --msbuild-bin-path "$work" >/dev/null
grep -q '<A>2</A>' "$work/P.dproj" || fail "msbuild set did not save"
[ "$(cat "$work/P.~dproj")" = "the user's own backup" ] || fail "msbuild set replaced the user's backup"
expect_files "$work" Demo.pas F.reg F.reg.qeldev-journal before.pas sub pipe.pas P.dproj P.~dproj
# A refused write leaves no backup behind, however often it is tried.
mkdir "$work/ro"
cp "$work/P.dproj" "$work/ro/ro.dproj"
cp "$work/P.dproj" "$work/ro/before.dproj"
chmod a-w "$work/ro/ro.dproj"
for try in 1 2; do
  set +e
  message=$("$qeldev" msbuild set "$work/ro/ro.dproj" A 3 --msbuild-bin-path "$work" 2>&1); status=$?
  set -e
  [ "$status" = 1 ] && [[ "$message" == *"ro.dproj is read-only" ]] || fail "set on a read-only file, try $try: $status $message"
  cmp -s "$work/ro/ro.dproj" "$work/ro/before.dproj" || fail "set changed a read-only file"
  expect_files "$work/ro" before.dproj ro.dproj
done

# A full disk: a file system of 64 KiB, in a mount namespace of our own where there is one.
if unshare -rm true 2>/dev/null; then
  full=$work/full
  mkdir "$full"
  unshare -rm bash -c '
    set -e
    mount -t tmpfs -o size=64k tmpfs "$2"
    { printf "unit Big;\n\ninterface\n\nuses\n  Classes;\n\nimplementation\n\n"; head -c 40000 /dev/zero | tr "\0" " "; printf "\nend.\n"; } > "$2/Big.pas"
    cp "$2/Big.pas" "$2/../Big.before"
    set +e
    message=$("$1" uses "$2/Big.pas" add Extra 2>&1); status=$?
    set -e
    [ "$status" = 1 ] && [[ "$message" == *"Big.pas"*"no space left on device" ]] || { echo "full disk: $status $message" >&2; exit 1; }
    cmp -s "$2/Big.pas" "$2/../Big.before" || { echo "the file changed on a full disk" >&2; exit 1; }
    [ "$(ls -A "$2")" = Big.pas ] || { echo "left on a full disk: $(ls -A "$2")" >&2; exit 1; }
  ' full "$qeldev" "$full" || fail "a full disk"
fi
echo "qeldev safe writes: ok"
