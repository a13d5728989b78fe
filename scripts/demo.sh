#!/usr/bin/env bash
# Builds qeldev on a fresh Debian machine and runs the main job on the bundled sample
# machine: the IDE installations it finds, a component package installed into its
# Delphi 7 (built by the machine's stand-in compiler, a Windows program run through Wine,
# registered, its folder added to the library path) and uninstalled again. With arguments, runs qeldev with them instead
# (scripts/demo.sh --demo show c6).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/step.sh
[ "${QEL_SKIP_INSTALL:-0}" = 1 ] || bash scripts/install-deps.sh >/dev/null
step "configure: build/release"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF >/dev/null
step "build: qeldev"
cmake --build build/release --target qeldev -j "$(nproc)" >/dev/null
qeldev=build/release/tools/qeldev/qeldev
if [ $# -gt 0 ]; then exec "$qeldev" "$@"; fi
echo "\$ qeldev --demo list"
"$qeldev" --demo list
echo
demo=examples/demo-machine/packages/Demo.dpk
echo "\$ qeldev --demo install d7 $demo"
"$qeldev" --demo install d7 "$demo"
echo
echo "\$ qeldev --demo packages d7"
"$qeldev" --demo packages d7
echo
echo "\$ qeldev --demo uninstall d7 $demo"
"$qeldev" --demo uninstall d7 "$demo"
