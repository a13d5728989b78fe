#!/usr/bin/env bash
# Undo on the sample machine as the journal tells it: a package installed twice comes out
# with two undos and the third finds nothing; an undo whose copy of a file is missing or
# damaged changes nothing and names its entry; a file comes back with its mode, and the
# journal's own files are the owner's alone.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
packages=$2
umask 022
copy=$XDG_CACHE_HOME/qeldev/demo-machine
journal=$copy/registry.reg.qeldev-journal
bplHost=$copy/drive_c/Program\ Files/Borland/Delphi7/Projects/Bpl

# A fresh copy, kept as it is in $work/before.
fresh() {
  q --demo-reset list >/dev/null
  rm -rf "$work/before"
  cp -a "$copy" "$work/before"
}
unchanged() { diff -r "${copyDiffOptions[@]}" "$work/before" "$copy" >/dev/null; }
install() { q install d7 "$packages/Demo.dpk" >/dev/null || fail "install failed"; }

fresh
install
install
for expected in "0:^undone 2: " "0:^undone 1: " "1:nothing to undo"; do
  status=0
  out=$(q undo 2>&1) || status=$?
  [ "$status" = "${expected%%:*}" ] && grep -q "${expected#*:}" <<<"$out" ||
    fail "undo after two installs: want $expected, got status $status: $out"
done
unchanged || fail "the installs undone left: $(diff -r "${copyDiffOptions[@]}" "$work/before" "$copy")"

# The uninstall's entry (2) keeps Demo.bpl's bytes; without them, or with others, its undo
# changes nothing.
for spoil in 'rm "$blob"' 'printf other >"$blob"'; do
  fresh
  install
  q uninstall d7 "$packages/Demo.dpk" >/dev/null
  rm -rf "$work/before"
  cp -a "$copy" "$work/before"
  for blob in "$journal"/000002/*.bin; do eval "$spoil"; done
  status=0
  err=$(q undo 2>&1 >/dev/null) || status=$?
  [ "$status" = 1 ] && grep -q 'entry 2 of the change journal is damaged: .*Demo\.bpl' <<<"$err" ||
    fail "undo with its copies spoiled ($spoil): status $status: $err"
  unchanged || fail "the refused undo changed: $(diff -r "${copyDiffOptions[@]}" "$work/before" "$copy")"
done

fresh
install
chmod 600 "$bplHost/Demo.bpl"
q uninstall d7 "$packages/Demo.dpk" >/dev/null
q undo >/dev/null || fail "undo of the uninstall failed"
[ "$(stat -c %a "$bplHost/Demo.bpl")" = 600 ] || fail "Demo.bpl came back $(stat -c %a "$bplHost/Demo.bpl")"
open=$(find "$journal" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \))
[ -z "$open" ] || fail "the journal keeps files others may read: $open"
# The uninstall (entry 2) was undone by entry 3: undoing it again by its number says so.
status=0
err=$(q undo 2 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] && grep -qF 'entry 2 is already undone by 3' <<<"$err" || fail "undo of an undone entry: status $status: $err"
echo "ok"
