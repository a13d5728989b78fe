#!/usr/bin/env bash
# `qeldev --wine-prefix P list` against Wine's own `reg query` of one key with no wineserver
# running (a cold server: it loads the hives first), on a prefix made by wineboot whose
# user.reg is grown with generated keys and which has a Delphi 7 registered. Prints the
# median times of both, their ratio, and qeldev's peak memory against the hives' size; the
# ratios beside their targets in bench/targets.tsv (status 1 beyond twice a target).
#
#   bench/wine_list_ratio.sh [QELDEV] [MEGABYTES] [RUNS]
#
# Defaults: build/linux/tools/qeldev/qeldev, 50 MB, 5 runs. Needs wine, python3 and GNU time.
set -euo pipefail
here=$(dirname "$0")
qeldev=$(realpath "${1:-build/linux/tools/qeldev/qeldev}")
megabytes=${2:-50}
runs=${3:-5}
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

echo "booting a Wine prefix in $WINEPREFIX" >&2
wineboot -i >/dev/null 2>&1
wineserver -w

delphi="$WINEPREFIX/drive_c/Program Files (x86)/Borland/Delphi7"
mkdir -p "$delphi/Bin" "$delphi/Lib"
touch "$delphi/Bin/delphi32.exe"
cat >"$work/delphi7.reg" <<'EOF'
REGEDIT4

[HKEY_LOCAL_MACHINE\SOFTWARE\Borland\Delphi\7.0]
"RootDir"="C:\\Program Files (x86)\\Borland\\Delphi7\\"
"App"="C:\\Program Files (x86)\\Borland\\Delphi7\\Bin\\delphi32.exe"
"Version"="CSS"
"Update #1"="Delphi 7.1"

[HKEY_CURRENT_USER\Software\Borland\Delphi\7.0\Library]
"Search Path"="$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports"
"Browsing Path"="$(DELPHI)\\Source\\Rtl\\Common;$(DELPHI)\\Source\\Vcl"
"Package DPL Output"="$(DELPHI)\\Projects\\Bpl"
"Package DCP Output"="$(DELPHI)\\Projects\\Bpl"

[HKEY_CURRENT_USER\Software\Borland\Delphi\7.0\Known Packages]
"$(DELPHI)\\Bin\\dclstd70.bpl"="Borland Standard Components"
"$(DELPHI)\\Bin\\dcldb70.bpl"="Borland Database Components"
EOF
"$qeldev" --wine-prefix "$WINEPREFIX" reg import "$work/delphi7.reg" >/dev/null

# Keys of component sets of many releases, in Wine's layout, until user.reg has the size.
python3 - "$WINEPREFIX/user.reg" "$megabytes" <<'EOF'
import os, sys
path, size = sys.argv[1], int(sys.argv[2]) << 20
with open(path, "a", newline="\n") as out:
    key = 0
    while out.tell() < size:
        lines = ["[Software\\\\Generated\\\\Vendor%d\\\\BDS\\\\%d.0\\\\Package%d] 1700000000" % (key // 500, key % 40, key),
                 "#time=1d9a2b3c4d5e6f7"]
        lines += ['"$(BDSBIN)\\\\pkg%d_%d.bpl"="Component package %d \\xe9"' % (key, v, key) for v in range(8)]
        lines += ['"Flags"=dword:%08x' % (key % 16), '"Data"=hex:' + "00," * 29 + "\\", "  ff", "", ""]
        out.write("\n".join(lines[:-1]) + "\n")
        key += 1
EOF
hives=$(($(stat -c %s "$WINEPREFIX/system.reg") + $(stat -c %s "$WINEPREFIX/user.reg")))

# Milliseconds of one run of a command, its output thrown away.
millis() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$qeldev" --wine-prefix "$WINEPREFIX" list
ours=$(for _ in $(seq "$runs"); do millis "$qeldev" --wine-prefix "$WINEPREFIX" list; done | median)
peer=$(for _ in $(seq "$runs"); do
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  millis wine reg query 'HKCU\Software\Borland\Delphi\7.0\Library' /v 'Search Path'
done | median)
wineserver -k >/dev/null 2>&1 || true
wineserver -w
peakKb=$(/usr/bin/time -f %M "$qeldev" --wine-prefix "$WINEPREFIX" list 2>&1 >/dev/null | tail -1)

awk -v ours="$ours" -v peer="$peer" -v kb="$peakKb" -v hives="$hives" 'BEGIN {
  printf "hives: %.1f MB\n", hives / 1048576
  printf "qeldev list: %d ms, wine reg query (cold server): %d ms\n", ours, peer
  printf "qeldev list / wine reg query\t%.6g\tqeldev list          %6.2fx the time of wine reg query\n", ours / peer, ours / peer
  printf "qeldev list peak RSS / hives'"'"' size\t%.6g\tqeldev list peak RSS %6.2fx the hives'"'"' size (%.1f MB)\n",
         kb * 1024 / hives, kb * 1024 / hives, kb / 1024
}' | "$here/check_ratios.sh" wine_list_ratio.sh
