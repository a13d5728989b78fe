#!/usr/bin/env bash
# Builds qeldev on a fresh Debian machine and runs it; with arguments, runs qeldev with
# them instead (scripts/demo.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${QEL_SKIP_INSTALL:-0}" = 1 ] || bash scripts/install-deps.sh >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target qeldev -j "$(nproc)" >/dev/null
if [ $# -eq 0 ]; then set -- --version; fi
exec build/release/tools/qeldev/qeldev "$@"
