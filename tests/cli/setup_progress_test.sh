#!/usr/bin/env bash
# scripts/install-deps.sh says what it is doing before each step: with apt-get and dpkg
# stood in for by scripts that only log their call, every step's line comes before the
# command it announces.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source=$1

mkdir -p "$work/bin" "$work/wine-source/programs/reg/tests"
touch "$work/wine-source/programs/reg/tests/import.c"
for tool in apt-get dpkg sudo; do
  printf '#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && echo i386\necho "ran %s $1"\n' "$tool" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
output=$(PATH="$work/bin:$PATH" QEL_WINE_SOURCE_DIR="$work/wine-source" bash "$source/scripts/install-deps.sh" 2>&1)
expected="==> packages: the package lists (apt-get update)
ran apt-get update
==> packages: installing +([0-9]) packages (apt-get install)
ran apt-get install"
shopt -s extglob
# shellcheck disable=SC2053 # the expected text is a pattern
[[ $output == $expected ]] || fail "install-deps.sh's progress lines: $output"
echo "set-up progress lines: ok"
