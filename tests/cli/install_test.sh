#!/usr/bin/env bash
# cmake --install into a scratch prefix: the tool runs from there with its man page, bash
# completion and sample machine beside it, also once moved elsewhere, and a separate project
# finds the package and links the library.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 source=$2

cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$work/prefix/bin/qeldev" --version | grep -q '^qeldev ' || fail "the installed qeldev"
[ -s "$work/prefix/share/man/man1/qeldev.1" ] || fail "no man page"
grep -q 'paths' "$work/prefix/share/man/man1/qeldev.1" || fail "the man page lacks the commands"
# A section per command of qeldev --help, each with its usage and an example of it.
man=$(MANWIDTH=200 man -l "$work/prefix/share/man/man1/qeldev.1" 2>/dev/null)
for command in $("$work/prefix/bin/qeldev" --help | sed -n '/^Subcommands:/,$s/^  \([a-z]*\) .*/\1/p'); do
  section=$(sed -n "/^   $command\$/,/^   [a-z]*\$/p" <<<"$man")
  grep -q "Usage: qeldev $command " <<<"$section" && grep -q "^ *qeldev .*$command" <<<"$section" \
    || fail "the man page's section of $command (usage and example)"
done
completion="$work/prefix/share/bash-completion/completions/qeldev"
[ -s "$completion" ] || fail "no bash completion"
[ "$(bash -c 'source "$1"; COMP_WORDS=(qeldev --demo pa); COMP_CWORD=2; _qeldev; echo "${COMPREPLY[*]}"' _ "$completion")" = \
  "packages palette paths" ] || fail "completion of a command"
[ "$(bash -c 'source "$1"; COMP_WORDS=(qeldev paths d7 a); COMP_CWORD=3; _qeldev; echo "${COMPREPLY[*]}"' _ "$completion")" = \
  "add" ] || fail "completion of a verb"
[ -f "$work/prefix/include/qel/core/format.h" ] && [ ! -e "$work/prefix/include/qel/core/format_test.cpp" ] \
  || fail "the installed headers"
[ -f "$work/prefix/include/qel/expreval/compiled.h" ] && [ ! -e "$work/prefix/include/qel/expreval/detail" ] \
  || fail "the installed headers hold a subsystem's detail folder"
# Every header an installed header includes is installed too: none reaches into a detail/ folder.
missing=$(cd "$work/prefix/include" && grep -rhoE '^#include "qel/[^"]+"' qel | sed -E 's/^#include "(.*)"$/\1/' | sort -u |
  while read -r header; do [ -f "$header" ] || echo "$header"; done)
[ -z "$missing" ] || fail "installed headers include headers that are not installed: $missing"

# Relocated: the installed tree moved elsewhere and run from another folder with QELDEV_DEMO_DIR
# unset finds the sample machine installed beside it, whose stand-in compiler still runs.
mv "$work/prefix" "$work/moved"
moved=$work/moved
installedDemo=$moved/share/qeldev/demo-machine
[ -x "$installedDemo/drive_c/Program Files/Borland/Delphi7/Bin/dcc32.exe" ] || fail "the installed stand-in compiler is not executable"
runMoved() { (cd "$work" && env -u QELDEV_DEMO_DIR "$moved/bin/qeldev" "$@"); }
grep -q '^0  d7  *Delphi 7 ' <<<"$(runMoved --demo list)" || fail "the installed tool's --demo list"
grep -q '^Compilation success' <<<"$(runMoved --demo install d7 "$installedDemo/packages/Demo.dpk")" \
  || fail "the installed sample machine's compiler"
# Its own copy, not the source tree's: without Delphi 7's IDE there, discovery drops it.
rm "$installedDemo/drive_c/Program Files/Borland/Delphi7/Bin/delphi32.exe"
! grep -q ' d7 ' <<<"$(runMoved --demo --demo-reset list)" || fail "the installed tool read the source tree's sample machine"
mv "$work/moved" "$work/prefix"

cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null \
  || fail "find_package(QelDevTools)"
cmake --build "$work/consumer" >/dev/null || fail "building against the installed library"
[ "$("$work/consumer/consumer")" = "QelDevTools 42 1" ] || fail "the consumer's output"
echo "cmake --install and a consuming project: ok"
