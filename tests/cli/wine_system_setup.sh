#!/usr/bin/env bash
# Makes the Wine system that the sample machine's copies of the whole test run share
# ($QELDEV_WINE_SYSTEM, in the build folder): qeldev makes it on the first use of a copy.
# Without Wine there is nothing to make (the tests that run compilers skip or fail then).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
[ -n "${QELDEV_WINE_SYSTEM:-}" ] || fail "QELDEV_WINE_SYSTEM is not set"
if ! command -v wineboot >/dev/null; then
  if runningInCI; then fail "Wine (wineboot) is missing (CI is set)"; fi
  echo "no Wine: no Wine system to make"
  exit 0
fi
made=$([ -f "$QELDEV_WINE_SYSTEM/system.reg" ] && echo no || echo yes)
q list >/dev/null 2>"$work/err"
[ -f "$QELDEV_WINE_SYSTEM/system.reg" ] || fail "no Wine system at $QELDEV_WINE_SYSTEM: $(cat "$work/err")"
# Making it says so on stderr, reusing it says nothing.
if [ "$made" = yes ]; then
  grep -qF "qeldev: making the Wine system for the sample machine's compilers in $QELDEV_WINE_SYSTEM" "$work/err" ||
    fail "no progress line: $(cat "$work/err")"
fi
XDG_CACHE_HOME=$work/again q list >/dev/null 2>"$work/err"
[ ! -s "$work/err" ] || fail "a second copy made the Wine system again: $(cat "$work/err")"
echo "the Wine system at $QELDEV_WINE_SYSTEM: ok"
