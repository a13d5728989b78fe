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
q list >/dev/null
[ -f "$QELDEV_WINE_SYSTEM/system.reg" ] || fail "no Wine system at $QELDEV_WINE_SYSTEM"
echo "the Wine system at $QELDEV_WINE_SYSTEM: ok"
