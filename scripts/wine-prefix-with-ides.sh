#!/usr/bin/env bash
# Makes a Wine prefix with the sample machine's Delphi 7 and RAD Studio 12 installed in it as
# their installers would put them: a prefix booted by wineboot, their folders on its drive
# C: (with the sample machine's compilers, Windows programs, and the .NET framework folder
# RAD Studio reads its MSBuild settings with), the user's RAD Studio settings in the
# prefix's AppData, and their registry keys imported by Wine's own "reg import". The
# wineserver has ended when it returns. For trying qeldev on a real prefix, and for the
# tests and benchmarks that do.
#
#   scripts/wine-prefix-with-ides.sh PREFIX QELDEV [DEMO_MACHINE]
#
# DEMO_MACHINE is examples/demo-machine by default. Needs wine and wineboot.
set -euo pipefail
prefix=$1
qeldev=$2
demo=${3:-$(dirname "$0")/../examples/demo-machine}
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wineboot -i >/dev/null 2>&1
wineserver -w
c=$prefix/drive_c
for folder in 'Program Files/Borland/Delphi7' 'Program Files (x86)/Embarcadero/Studio/23.0' windows/Microsoft.NET; do
  mkdir -p "$c/$folder"
  cp -R "$demo/drive_c/$folder/." "$c/$folder/"
done
user=$(cd "$c/users" && ls -d */ | grep -v -x -e 'Public/' | head -n 1)
settings="$c/users/${user%/}/AppData/Roaming/Embarcadero/BDS"
mkdir -p "$settings"
cp -R "$demo/drive_c/Users/demo/AppData/Roaming/Embarcadero/BDS/23.0" "$settings/"

# The keys as the sample machine has them, exported by qeldev and imported by Wine into
# the 32-bit view, where the IDEs' installers write them.
cp "$demo/registry.reg" "$work/demo.reg"
"$qeldev" --registry "$work/demo.reg" --drive "C=$demo/drive_c" reg export "$work/ides.reg" \
  'HKLM\SOFTWARE\Borland\Delphi\7.0' 'HKCU\Software\Borland\Delphi\7.0' \
  'HKLM\SOFTWARE\Embarcadero\BDS\23.0' 'HKCU\Software\Embarcadero\BDS\23.0' >/dev/null
wine reg import "$work/ides.reg" /reg:32 >/dev/null 2>&1 || { echo "wine reg import of the IDEs' keys failed" >&2; exit 1; }
wineserver -w
