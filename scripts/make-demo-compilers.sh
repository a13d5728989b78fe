#!/usr/bin/env bash
# Rebuilds the sample machine's command-line tools from examples/demo-compilers/compiler.c:
# one Windows console program per tool and release, with the release's banner, compiler
# version and symbols as defines, 32-bit where the real tool is (dcc32, bcc32, make,
# bpr2mak) and 64-bit where it is 64-bit (dcc64, dcclinux64, bcc64). The result is the same
# file on every run (no time stamp, no symbols, no build paths), so the checked-in copies
# can be compared with a fresh build: scripts/make-demo-compilers.sh [DRIVE_C] (the sample
# machine's drive C: by default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
driveC=${1:-$here/examples/demo-machine/drive_c}
gcc32=${MINGW_GCC:-i686-w64-mingw32-gcc}
gcc64=${MINGW_GCC64:-x86_64-w64-mingw32-gcc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Built from a copy under a fixed name, so that nothing of this checkout's path gets in.
cp "$here/examples/demo-compilers/compiler.c" "$work/compiler.c"

# build FILE TARGET DEFINE...: the program for TARGET (Win32, Win64, Linux64) at FILE.
build() {
  local file=$1 target=$2
  shift 2
  local gcc=$gcc32
  [ "$target" = Win32 ] || gcc=$gcc64
  mkdir -p "$(dirname "$file")"
  (cd "$work" && "$gcc" -std=c11 -Os -s -Wall -Wextra -Werror -DTARGET='"'"$target"'"' "$@" \
    -Wl,--no-insert-timestamp -o out.exe compiler.c)
  mv "$work/out.exe" "$file"
  chmod 755 "$file"
}

# delphi FILE TOOL TARGET BANNER COPYRIGHT COMPILER-VERSION RTL-VERSION VER-SYMBOLS
delphi() {
  build "$1" "$3" -DTOOL_NAME='"'"$2"'"' -DBANNER='"'"$4"'"' -DCOPYRIGHT='"'"$5"'"' \
    -DCOMPILER_VERSION="$6" -DRTL_VERSION="$7" -DVER_SYMBOLS='"'"$8"'"'
}

# other FILE TOOL TARGET BANNER COPYRIGHT: a C++ tool, its banner only.
other() {
  build "$1" "$3" -DTOOL_OTHER -DTOOL_NAME='"'"$2"'"' -DBANNER='"'"$4"'"' -DCOPYRIGHT='"'"$5"'"'
}

borland=$driveC/Program\ Files/Borland
for bin in "$borland/Delphi7/Bin" "$borland/CBuilder6/Bin"; do
  delphi "$bin/dcc32.exe" dcc32 Win32 "Borland Delphi Version 15.0" "Copyright (c) 1983,2002 Borland Software Corporation" \
    15.0 15.0 VER150
  other "$bin/make.exe" make Win32 "MAKE Version 5.2" "Copyright (c) 1987, 2000 Borland"
done
other "$borland/CBuilder6/Bin/bcc32.exe" bcc32 Win32 "Borland C++ 5.6 for Win32" "Copyright (c) 1993, 2002 Borland"
other "$borland/CBuilder6/Bin/bpr2mak.exe" bpr2mak Win32 "BPR2MAK Version 6.0" "Copyright (c) 2002 Borland"

bin=$driveC/Program\ Files/CodeGear/RAD\ Studio/5.0/bin
delphi "$bin/dcc32.exe" dcc32 Win32 "CodeGear Delphi for Win32 compiler version 18.5" "Copyright (c) 1983,2007 CodeGear" \
  18.5 18.0 "VER180;VER185"

# studio BIN YEAR COMPILER-VERSION VER-SYMBOL C++-VERSION PLATFORM...: a RAD Studio release's tools.
studio() {
  local bin=$1 year=$2 version=$3 symbol=$4 cpp=$5 platform
  local copyright="Copyright (c) 1983,$year Embarcadero Technologies, Inc."
  shift 5
  for platform in "$@"; do
    case $platform in
      Win32) delphi "$bin/dcc32.exe" dcc32 Win32 "Embarcadero Delphi for Win32 compiler version $version" "$copyright" \
               "$version" "$version" "$symbol"
             other "$bin/bcc32.exe" bcc32 Win32 "Embarcadero C++ $cpp for Win32" "Copyright (c) 1993-$year Embarcadero Technologies, Inc." ;;
      Win64) delphi "$bin/dcc64.exe" dcc64 Win64 "Embarcadero Delphi for Win64 compiler version $version" "$copyright" \
               "$version" "$version" "$symbol" ;;
      Win64C++) other "$bin/bcc64.exe" bcc64 Win64 "Embarcadero C++ $cpp for Win64" "Copyright (c) 1993-$year Embarcadero Technologies, Inc." ;;
      Linux64) delphi "$bin/dcclinux64.exe" dcclinux64 Linux64 "Embarcadero Delphi for Linux 64 compiler version $version" \
                 "$copyright" "$version" "$version" "$symbol" ;;
    esac
  done
}

embarcadero=$driveC/Program\ Files\ \(x86\)/Embarcadero
studio "$embarcadero/RAD Studio/9.0/bin" 2011 23.0 VER230 6.40 Win32 Win64
studio "$embarcadero/Studio/19.0/bin" 2017 32.0 VER320 7.30 Win32 Win64 Win64C++
studio "$embarcadero/Studio/23.0/bin" 2023 36.0 VER360 7.60 Win32 Win64 Win64C++ Linux64
studio "$embarcadero/Studio/37.0/bin" 2025 37.0 VER370 7.80 Win32 Win64 Win64C++
