#!/usr/bin/env bash
# RAD Studio 10.3 to 13 on a machine of a .reg file and a drive folder: an edition without
# dcc32.exe listed and refused for compile and install with nothing written, the Linux64
# search path of release 12 changed in exactly its registry value and its EnvOptions.proj
# group, platforms and the 64-bit IDE refused where the installation lacks them, and
# version keys no release carries shown without harm and never taken for a release.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
c=$work/c
reg=$work/machine.reg
q() { "$qeldev" --registry "$reg" --drive "C=$c" "$@"; }
backslashes() { printf '%s' "${1//\\/\\\\}"; }

# Release n (BDS n.0) with the files named in its bin folder and Delphi as its personality.
release() {
  local n=$1; shift
  local root="C:\\RAD\\$n.0" host=$c/RAD/$n.0
  mkdir -p "$host/bin" "$c/Users/me/AppData/Roaming/Embarcadero/BDS/$n.0"
  for file in bds.exe "$@"; do echo MZ > "$host/bin/$file"; done
  printf '@SET BDS=%s\r\n@SET BDSCOMMONDIR=C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\%s.0\r\n' "$root" "$n" \
    > "$host/bin/rsvars.bat"
  printf '<?xml version="1.0" encoding="utf-8"?>\r\n<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">\r\n  <PropertyGroup Condition="'"'"'$(Platform)'"'"'=='"'"'Win32'"'"'">\r\n    <DelphiLibraryPath>$(BDSLIB)\\$(Platform)\\release</DelphiLibraryPath>\r\n  </PropertyGroup>\r\n</Project>\r\n' \
    > "$c/Users/me/AppData/Roaming/Embarcadero/BDS/$n.0/EnvOptions.proj"
  printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Embarcadero\\BDS\\%s.0]\r\n"RootDir"="%s\\\\"\r\n"App"="%s\\\\bin\\\\bds.exe"\r\n\r\n' \
    "$n" "$(backslashes "$root")" "$(backslashes "$root")" >> "$reg"
  printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Embarcadero\\BDS\\%s.0\\Personalities]\r\n"Delphi.Win32"="Delphi"\r\n\r\n' "$n" >> "$reg"
  printf '[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\%s.0\\Library\\Win32]\r\n"Search Path"="$(BDSLIB)\\\\$(Platform)\\\\release"\r\n\r\n' \
    "$n" >> "$reg"
}

mkdir -p "$c/windows/Microsoft.NET/Framework/v4.0.30319" "$c/Users/me/Documents"
echo MZ > "$c/windows/Microsoft.NET/Framework/v4.0.30319/MSBuild.exe"
printf 'Windows Registry Editor Version 5.00\r\n\r\n' > "$reg"
printf '[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\r\n"AppData"="C:\\\\Users\\\\me\\\\AppData\\\\Roaming"\r\n"Personal"="C:\\\\Users\\\\me\\\\Documents"\r\n\r\n' >> "$reg"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n"SystemRoot"="C:\\\\windows"\r\n\r\n' >> "$reg"
release 22                                             # a Community Edition: no dcc32.exe
release 23 dcc32.exe dcc64.exe dcclinux64.exe
release 30 dcc32.exe
release 31 dcc32.exe                                   # d37 by the rule of the older releases
release 37 dcc32.exe
release 99 dcc32.exe

listing=$(q list)
for expected in 'd28  *RAD Studio 11' 'd29  *RAD Studio 12' 'Borland Developer Studio \*\*\*30\*\*\*' \
                'Borland Developer Studio \*\*\*99\*\*\*'; do
  grep -q "$expected" <<<"$listing" || fail "list lacks $expected: $listing"
done
q show d28 >/dev/null || fail "show of the Community Edition"
q show 2 >/dev/null && q show 5 >/dev/null || fail "show of a release no table row names"
q paths 5 show >/dev/null || fail "paths of a release no table row names"
# A version code that a key no release carries shares with a release names the release.
grep -q '^description  *RAD Studio 13' <<<"$(q show d37)" || fail "d37 is not RAD Studio 13: $(q show d37 | head -1)"

snapshot() { (cd "$work" && find c -type f | sort | xargs md5sum; md5sum machine.reg); }
printf 'package Demo;\r\nrequires rtl;\r\nend.\r\n' > "$work/Demo.dpk"
before=$(snapshot)
for command in compile install; do
  set +e
  out=$(q $command d28 "$work/Demo.dpk" 2>"$work/err"); status=$?
  set -e
  [ $status = 1 ] || fail "$command on the Community Edition: status $status"
  [ -z "$out" ] || fail "$command on the Community Edition printed: $out"
  grep -qx 'qeldev: This edition has no command-line compiler (dcc32.exe)' "$work/err" || fail "$command: $(cat "$work/err")"
done
[ "$(snapshot)" = "$before" ] || fail "a refused compile or install wrote something"

# Linux64 of release 12: its registry value and its own EnvOptions.proj group, nothing else.
options=$c/Users/me/AppData/Roaming/Embarcadero/BDS/23.0/EnvOptions.proj
cp "$reg" "$work/before.reg"; cp "$options" "$work/before.proj"
q paths d29 --platform Linux64 add 'C:\Linux\Lib' >/dev/null
[ "$(q paths d29 --platform linux64 --kind search show | head -1)" = 'search (raw)      C:\Linux\Lib' ] ||
  fail "the Linux64 search path read back: $(q paths d29 --platform Linux64 --kind search show)"
changes=$(diff "$work/before.reg" "$reg" | tr -d '\r' | grep '^[<>] *[^ ]' || true)
[ "$changes" = "$(printf '%s\n' '> [HKEY_CURRENT_USER\Software\Embarcadero\BDS\23.0\Library\Linux64]' \
                                 '> "Search Path"="C:\\Linux\\Lib"')" ] ||
  fail "the registry changes: $changes"
grep -q "Condition=\"'\$(Platform)'=='Linux64'\"" "$options" || fail "no Linux64 group: $(cat "$options")"
python3 - "$options" <<'EOF' || fail "the options file: $(cat "$options")"
import sys, xml.etree.ElementTree as ET
ns = {"m": "http://schemas.microsoft.com/developer/msbuild/2003"}
groups = ET.parse(sys.argv[1]).getroot().findall("m:PropertyGroup", ns)
values = {g.get("Condition"): [p.text for p in g.findall("m:DelphiLibraryPath", ns)] for g in groups}
assert values == {"'$(Platform)'=='Win32'": ["$(BDSLIB)\\$(Platform)\\release"],
                  "'$(Platform)'=='Linux64'": ["C:\\Linux\\Lib"]}, values
EOF

# Platforms and IDEs the installation lacks are refused, naming what it has.
set +e
q paths d29 --platform Android show >/dev/null 2>"$work/err"; status=$?
set -e
[ $status != 0 ] && grep -q 'Linux64' "$work/err" || fail "Android on release 12: status $status, $(cat "$work/err")"
set +e
q paths d29 --platform OSX32 show >/dev/null 2>&1; status=$?
set -e
[ $status != 0 ] || fail "OSX32 on release 12 without dccosx.exe"
cp "$reg" "$work/before.reg"
set +e
q packages d29 --ide64 add 'C:\Bpl\X.bpl' >/dev/null 2>"$work/err"; status=$?
set -e
[ $status != 0 ] || fail "packages --ide64 on a release without the 64-bit IDE"
cmp -s "$work/before.reg" "$reg" || fail "packages --ide64 without the 64-bit IDE wrote the registry"
echo ok
