#!/usr/bin/env bash
# Installs every package the builds and tests need on a Debian machine (run as root, or
# with sudo available). Safe to run again: apt-get skips what is already there.
set -euo pipefail
source "$(dirname "$0")/step.sh"

packages=(
  # the Linux build
  cmake ninja-build g++ pkg-config
  libpugixml-dev libutf8proc-dev libcli11-dev nlohmann-json3-dev
  # the man page, made from --help
  help2man
  # tests and benchmarks; fpc-source is real Pascal code for the source tools
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev fpc-source
  # Free Pascal checks that the generated container code is Pascal the compiler takes
  fp-compiler
  # the Windows build and its tests under Wine, with Wine's 32-bit loader (wine32), which
  # 32-bit Windows programs such as the IDEs need; Debian source packages for its libraries
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 wine32:i386 dpkg-dev xz-utils ca-certificates
  # the fuzz leg: clang, libFuzzer and the sanitizer runtimes, llvm-symbolizer for reports
  clang libclang-rt-14-dev llvm
  # the tests' helper scripts
  python3
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
export DEBIAN_FRONTEND=noninteractive
# wine32 is a package of the i386 architecture.
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
step "packages: the package lists (apt-get update)"
$sudo apt-get update
step "packages: installing ${#packages[@]} packages (apt-get install)"
$sudo apt-get install -y --no-install-recommends "${packages[@]}"

# Wine's tests of reg.exe import, from Debian's wine source package: the importer's
# conformance cases (tests/reg-import). Only that folder of the source is kept.
wine_source=${QEL_WINE_SOURCE_DIR:-/var/cache/qel/wine-source}
if [ ! -f "$wine_source/programs/reg/tests/import.c" ]; then
  step "packages: Wine's reg import tests from its Debian source package"
  $sudo bash "$(dirname "$0")/enable-deb-src.sh"
  download=$(mktemp -d)
  (cd "$download" && apt-get source --download-only wine >/dev/null)
  $sudo mkdir -p "$wine_source"
  $sudo tar -xf "$(ls "$download"/wine_*.orig.tar.* | head -n 1)" -C "$wine_source" --strip-components=1 \
    --wildcards '*/programs/reg/tests/*'
  rm -rf "$download"
fi
