#!/usr/bin/env bash
# Builds qeldev on a fresh Debian machine and runs the main job on the bundled sample
# machine: the IDE installations it finds, and the library paths of its Delphi 7. With
# arguments, runs qeldev with them instead (scripts/demo.sh --demo show c6).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${QEL_SKIP_INSTALL:-0}" = 1 ] || bash scripts/install-deps.sh >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target qeldev -j "$(nproc)" >/dev/null
qeldev=build/release/tools/qeldev/qeldev
if [ $# -gt 0 ]; then exec "$qeldev" "$@"; fi
echo "\$ qeldev --demo list"
"$qeldev" --demo list
echo
echo "\$ qeldev --demo paths d7"
"$qeldev" --demo paths d7
