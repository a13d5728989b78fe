#!/usr/bin/env bash
# The sample machine's RAD Studio installations (Delphi 2007, RAD Studio XE2, 10.2, 12, 13): the
# files their registry keys point to, the core modules, the stand-in compilers with the
# options of the BDS command lines; what list, show, paths and compile make of them; last,
# that the core modules are the files the generator builds with mingw (exits 77, skipped,
# without mingw's i686 windres and gcc; fails under CI).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
source=$2
demo=$source/examples/demo-machine
export QELDEV_DEMO_DIR=$demo

# The host file of a C: path of the bundled machine.
hostFile() { printf '%s/drive_c/%s' "$demo" "$(printf '%s' "${1#C:\\}" | tr '\\' /)"; }
# A REG_SZ value of the bundled machine.
regValue() {  # regValue KEY NAME
  q reg list "$1" | sed -n "s/^  $2  REG_SZ  //p"
}

# version key, release, core module, environment options folder under AppData
releases=(
  'HKLM\SOFTWARE\Borland\BDS\5.0|5|coreide100.bpl|Borland\BDS\5.0'
  'HKLM\SOFTWARE\Embarcadero\BDS\9.0|9|coreide160.bpl|Embarcadero\BDS\9.0'
  'HKLM\SOFTWARE\Embarcadero\BDS\19.0|19|coreide250.bpl|Embarcadero\BDS\19.0'
  'HKLM\SOFTWARE\Embarcadero\BDS\23.0|23|coreide290.bpl|Embarcadero\BDS\23.0'
  'HKLM\SOFTWARE\Embarcadero\BDS\37.0|37|coreide370.bpl|Embarcadero\BDS\37.0'
)
appData=$(regValue 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' AppData)
[ "$appData" = 'C:\Users\demo\AppData\Roaming' ] || fail "AppData: $appData"
[ -d "$(hostFile "$(regValue 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' 'Common Documents')")" ] \
  || fail "no Common Documents folder"
[ -d "$(hostFile "$(regValue 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Personal)")" ] \
  || fail "no Personal folder"
for release in "${releases[@]}"; do
  IFS='|' read -r key number core options <<<"$release"
  root=$(regValue "$key" RootDir)
  root=${root%\\}
  [ -n "$root" ] || fail "$key: no RootDir"
  [ "$(regValue "$key" App)" = "$root\\bin\\bds.exe" ] || fail "$key: App"
  q reg list "$key\\Personalities" | grep -q 'Delphi.Win32  REG_SZ' || fail "$key: no Delphi personality"
  [ "$(head -c 2 "$(hostFile "$root\\bin\\bds.exe")")" = MZ ] || fail "$key: bds.exe"
  rsvars=$(hostFile "$root\\bin\\rsvars.bat")
  grep -qxF "@SET BDS=$root"$'\r' "$rsvars" || fail "$key: rsvars.bat does not set BDS to $root"
  grep -q '^@SET LANGDIR=EN'$'\r''$' "$rsvars" || fail "$key: rsvars.bat sets no LANGDIR"
  envOptions=$(hostFile "$appData\\$options\\EnvOptions.proj")
  python3 -c 'import sys, xml.etree.ElementTree as t; t.parse(sys.argv[1])' "$envOptions" || fail "$key: $envOptions"
  # A PE image whose string table holds the words of the folder names, each as its length
  # and its UTF-16 code units.
  python3 - "$(hostFile "$root\\bin\\$core")" <<'EOF' || fail "$key: $core"
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:2] == b'MZ' and data[struct.unpack_from('<I', data, 0x3C)[0]:][:4] == b'PE\0\0'
for text in ('Borland Studio Projects', 'RAD Studio', 'Projects'):
    assert struct.pack('<H', len(text)) + text.encode('utf-16le') in data, text
assert len(data) < 16384
EOF
done
# RAD Studio 13 also has the 64-bit IDE.
[ "$(head -c 2 "$demo/drive_c/Program Files (x86)/Embarcadero/Studio/37.0/bin64/bds.exe")" = MZ ] || fail "37.0: bin64\\bds.exe"
python3 - "$demo/drive_c/Program Files (x86)/Embarcadero/Studio/19.0/bin/coreide250.DE" <<'EOF' || fail "coreide250.DE"
import struct, sys
data = open(sys.argv[1], 'rb').read()
for text in ('Projekte', 'Schlie\u00dfen'):
    assert struct.pack('<H', len(text)) + text.encode('utf-16le') in data, text
EOF

# The stand-in compilers, on the demo package in a copy of the machine: each with its own
# banner, the BDS options taken (the unit output folder is -NU from compiler version 24 on,
# unit scope names come with version 23), the units written into the unit output folder.
# They are Windows programs, run through Wine in the copy's own prefix that qeldev made.
requireCommand wine "Wine (wine)"
on compilers list >/dev/null
drive=$(machine compilers)/drive_c
packages=$(machine compilers)/packages
compilers=(
  'Program Files/CodeGear/RAD Studio/5.0/bin/dcc32.exe|-N||CodeGear Delphi for Win32 compiler version 18.5|Copyright (c) 1983,2007 CodeGear'
  'Program Files (x86)/Embarcadero/RAD Studio/9.0/bin/dcc32.exe|-N|-NSSystem;Vcl|Embarcadero Delphi for Win32 compiler version 23.0|Copyright (c) 1983,2011 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/RAD Studio/9.0/bin/dcc64.exe|-N|-nsSystem;Vcl|Embarcadero Delphi for Win64 compiler version 23.0|Copyright (c) 1983,2011 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/19.0/bin/dcc32.exe|-NU|-NSSystem;Vcl|Embarcadero Delphi for Win32 compiler version 32.0|Copyright (c) 1983,2017 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/19.0/bin/dcc64.exe|-NU|-nsSystem;Vcl|Embarcadero Delphi for Win64 compiler version 32.0|Copyright (c) 1983,2017 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/23.0/bin/dcc32.exe|-NU|-NSSystem;Vcl|Embarcadero Delphi for Win32 compiler version 36.0|Copyright (c) 1983,2023 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/23.0/bin/dcc64.exe|-NU|-nsSystem;Vcl|Embarcadero Delphi for Win64 compiler version 36.0|Copyright (c) 1983,2023 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/23.0/bin/dcclinux64.exe|-NU|-nsSystem|Embarcadero Delphi for Linux 64 compiler version 36.0|Copyright (c) 1983,2023 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/37.0/bin/dcc32.exe|-NU|-NSSystem;Vcl|Embarcadero Delphi for Win32 compiler version 37.0|Copyright (c) 1983,2025 Embarcadero Technologies, Inc.'
  'Program Files (x86)/Embarcadero/Studio/37.0/bin/dcc64.exe|-NU|-nsSystem;Vcl|Embarcadero Delphi for Win64 compiler version 37.0|Copyright (c) 1983,2025 Embarcadero Technologies, Inc.'
)
run() {  # run COMPILER ARG...: the output (CR LF lines as LF) in $output, the status in $status
  local compiler=$1
  shift
  set +e
  output=$(cd "$packages" && WINEPREFIX=$(machine compilers)/wineprefix wine "$drive/$compiler" "$@" | tr -d '\r')
  status=$?
  set -e
}
expectBanner() {  # expectBanner BANNER COPYRIGHT
  [ "$(head -2 <<<"$output")" = "$1"$'\n'"$2" ] || fail "banner: $output"
}
count=0
for row in "${compilers[@]}"; do
  IFS='|' read -r compiler unitOption scopes banner copyright <<<"$row"
  count=$((count + 1))
  out=$work/out$count
  mkdir -p "$out/dcu" "$out/bpl" "$out/dcp"
  run "$compiler" Demo.dpk --no-config "$unitOption$out/dcu" ${scopes:+"$scopes"} '-LUrtl;vcl' "-LE$out/bpl" "-LN$out/dcp"
  [ "$status" = 0 ] || fail "$compiler: status $status: $output"
  expectBanner "$banner" "$copyright"
  grep -qF 'Demo.dpk(' <<<"$output" || fail "$compiler: $output"
  [ "$(ls "$out/dcu")" = $'DemoButton.dcu\nDemoReg.dcu' ] || fail "$compiler: units: $(ls "$out/dcu")"
  [ -f "$out/bpl/Demo.bpl" ] && [ -f "$out/dcp/Demo.dcp" ] || fail "$compiler: no package files"
  run "$compiler" Broken.dpk --no-config
  [ "$status" = 1 ] || fail "$compiler: a failed build gave status $status"
  expectBanner "$banner" "$copyright"
  grep -qF 'Error: This package does not compile on purpose' <<<"$output" || fail "$compiler: $output"
done

# A response file of the 10.2 compiler (CR LF lines) with the same options, and the C++
# outputs of a dual package, which the stand-in leaves out.
studio='Program Files (x86)/Embarcadero/Studio/19.0/bin/dcc32.exe'
mkdir -p "$work/rsp/dcu" "$work/rsp/bpl"
printf -- '--no-config\r\n-NU"%s"\r\n-NSSystem;Vcl\r\n-LU"rtl;vcl"\r\n-LE"%s"\r\n' "$work/rsp/dcu" "$work/rsp/bpl" > "$work/options.rsp"
run "$studio" Demo.dpk "@$work/options.rsp" -JL "-NB$work/rsp/bpi" "-NO$work/rsp/obj" "-NH$work/rsp/hpp"
[ "$status" = 0 ] || fail "response file: status $status: $output"
[ "$(ls "$work/rsp/dcu")" = $'DemoButton.dcu\nDemoReg.dcu' ] && [ -f "$work/rsp/bpl/Demo.bpl" ] || fail "response file: outputs"
run "$studio" Demo.dpk "@$work/missing.rsp"
[ "$status" = 1 ] && grep -qF "Fatal: F1026 File not found: '$work/missing.rsp'" <<<"$output" || fail "missing response file: $output"

# ---- what the library makes of them ----
listing=$(q list --json)
python3 -c 'import json,sys; sys.exit(0 if any(i["kind"]=="bds" for i in json.loads(sys.argv[1])) else 1)' "$listing" || {
  echo "no BDS installation in the listing yet: skipped"
  exit 77
}
# The text listing names each installation's IDEs.
text=$(q list)
grep -qE '^5  d37  +RAD Studio 13 .*Studio\\37\.0  +32-bit, 64-bit$' <<<"$text" || fail "list: $text"
grep -qE '^4  d29  +RAD Studio 12 .*Studio\\23\.0  +32-bit$' <<<"$text" || fail "list: $text"
python3 - "$listing" <<'EOF' || fail "list --json: $listing"
import json, sys
d = json.loads(sys.argv[1])
# In the registry's order of the version keys, as text: "19.0", "23.0", "37.0", then "9.0".
assert [i["name"] for i in d] == ["Delphi 7", "C++Builder 6", "Delphi 2007", "RAD Studio 10.2", "RAD Studio 12",
                                  "RAD Studio 13", "RAD Studio XE2"], d
bds = {i["versionCode"]: i for i in d if i["kind"] == "bds"}
assert sorted(bds) == ["d11", "d16", "d25", "d29", "d37"], bds
assert all(i["valid"] for i in d)
assert bds["d11"]["personalities"] == ["bpDelphi32"], bds["d11"]
assert set(bds["d16"]["personalities"]) == {"bpDelphi32", "bpDelphi64", "bpBCBuilder32"}, bds["d16"]
assert set(bds["d25"]["personalities"]) == {"bpDelphi32", "bpDelphi64", "bpBCBuilder32", "bpBCBuilder64"}, bds["d25"]
assert [bds[c]["edition"] for c in ("d11", "d16", "d25")] == ["Professional", "Enterprise", "Architect"]
assert [bds[c]["packageVersionNumber"] for c in ("d11", "d16", "d25")] == [10, 16, 25]
assert bds["d25"]["installedUpdatePack"] == 3 and not bds["d25"]["updateNeeded"]
assert bds["d25"]["rootDir"] == "C:\\Program Files (x86)\\Embarcadero\\Studio\\19.0"
for code, key in (("d29", "23.0"), ("d37", "37.0")):
    assert set(bds[code]["personalities"]) == {"bpDelphi32", "bpDelphi64", "bpBCBuilder32", "bpBCBuilder64"}, bds[code]
    assert bds[code]["rootDir"] == "C:\\Program Files (x86)\\Embarcadero\\Studio\\" + key, bds[code]
ide = "C:\\Program Files (x86)\\Embarcadero\\Studio\\%s\\%s\\bds.exe"
assert bds["d29"]["ides"] == [ide % ("23.0", "bin")], bds["d29"]
assert bds["d37"]["ides"] == [ide % ("37.0", "bin"), ide % ("37.0", "bin64")], bds["d37"]
EOF

show=$(q show d25)
for line in 'BDS=C:\Program Files (x86)\Embarcadero\Studio\19.0' 'BDSCOMMONDIR=C:\Users\Public\Documents\Embarcadero\Studio\19.0' \
            'MYLIB=C:\Components\MyLib' 'bcc64.exe' 'dcc64.exe'; do
  grep -qF "$line" <<<"$show" || fail "show d25 lacks $line: $show"
done
show=$(q show d37)
grep -qxF 'IDEs                  C:\Program Files (x86)\Embarcadero\Studio\37.0\bin\bds.exe C:\Program Files (x86)\Embarcadero\Studio\37.0\bin64\bds.exe ' <<<"$show" \
  || fail "show d37 does not name both IDEs: $show"
grep -qF 'BDSCOMMONDIR=C:\Users\Public\Documents\RAD Studio\5.0' <<<"$(q show d11)" || fail "show d11: $(q show d11)"

# ide, platform, kind, its raw value or its expanded one (the output folders)
expected=(
  'd11|Win32|search|raw|$(BDS)\lib;$(BDS)\Imports;$(BDSCOMMONDIR)\Dcp'
  'd11|Win32|dcp|expanded|C:\Users\Public\Documents\RAD Studio\5.0\Dcp'
  'd16|Win32|search|raw|$(BDSLIB)\$(Platform)\release;$(BDSUSERDIR)\Imports;$(BDS)\Imports;$(BDSCOMMONDIR)\Dcp;$(BDS)\include'
  'd16|Win64|search|raw|$(BDSLIB)\$(Platform)\release;$(BDSUSERDIR)\Imports;$(BDS)\Imports;$(BDSCOMMONDIR)\Dcp\$(Platform);$(BDS)\include'
  'd16|Win32|bpl|expanded|C:\Users\Public\Documents\RAD Studio\9.0\Bpl'
  'd16|Win64|bpl|expanded|C:\Users\Public\Documents\RAD Studio\9.0\Bpl\Win64'
  'd25|Win64|debugdcu|raw|$(BDSLIB)\$(Platform)\debug'
  'd25|Win64|dcp|expanded|C:\Users\Public\Documents\Embarcadero\Studio\19.0\Dcp\Win64'
  'd25|Win32|bpl|expanded|C:\Users\Public\Documents\Embarcadero\Studio\19.0\Bpl'
)
for row in "${expected[@]}"; do
  IFS='|' read -r ide platform kind form value <<<"$row"
  shown=$(q paths "$ide" --platform "$platform" --kind "$kind" --json)
  python3 -c 'import json,sys; sys.exit(0 if json.loads(sys.argv[1])[sys.argv[2]][sys.argv[3]] == sys.argv[4] else 1)' \
    "$shown" "$kind" "$form" "$value" || fail "paths $ide --platform $platform --kind $kind: $shown"
done
set +e
q paths d11 --platform Win64 2>/dev/null; [ $? = 1 ] || fail "Delphi 2007 has no Win64"
set -e

# A folder added to the 10.2 Win64 search path lands in the registry's Win64 section and
# in the Win64 group of the environment options, nowhere else.
envOptions=$XDG_CACHE_HOME/qeldev/demo-machine/drive_c/Users/demo/AppData/Roaming/Embarcadero/BDS/19.0/EnvOptions.proj
cp "$envOptions" "$work/before.proj"
q paths d25 --platform Win64 add 'C:\Components\New64' >/dev/null
# One line of the file changed (the Win64 search path), every other byte as it was.
[ "$(diff "$work/before.proj" "$envOptions" | grep -c '^[<>]')" = 2 ] || fail "EnvOptions.proj: $(diff "$work/before.proj" "$envOptions")"
q reg list 'HKCU\Software\Embarcadero\BDS\19.0\Library\Win64' | grep -qF 'C:\Components\New64' || fail "Library\\Win64"
q reg list 'HKCU\Software\Embarcadero\BDS\19.0\Library\Win32' | grep -qF 'C:\Components\New64' && fail "Library\\Win32 changed"
python3 - "$envOptions" <<'EOF' || fail "EnvOptions.proj after the change"
import sys, xml.etree.ElementTree as t
ns = '{http://schemas.microsoft.com/developer/msbuild/2003}'
groups = {g.get('Condition'): g.findtext(ns + 'DelphiLibraryPath') for g in t.parse(sys.argv[1]).getroot().iter(ns + 'PropertyGroup')}
assert 'C:\\Components\\New64' in groups["'$(Platform)'=='Win64'"], groups
assert 'C:\\Components\\New64' not in groups["'$(Platform)'=='Win32'"], groups
EOF
q --demo-reset list >/dev/null

# RAD Studio 12 builds for Linux64 too (its compiler is in bin): a folder added to that
# platform's search path changes exactly that registry value and that group of the options.
grep -qx 'platforms             Win32 Win64 Linux64 ' <<<"$(q show d29)" || fail "show d29: $(q show d29)"
envOptions=$XDG_CACHE_HOME/qeldev/demo-machine/drive_c/Users/demo/AppData/Roaming/Embarcadero/BDS/23.0/EnvOptions.proj
cp "$envOptions" "$work/before.proj"
q reg export "$work/before.reg" 'HKCU\Software\Embarcadero\BDS\23.0' >/dev/null
q paths d29 --platform Linux64 add 'C:\Components\Linux' >/dev/null
q reg export "$work/after.reg" 'HKCU\Software\Embarcadero\BDS\23.0' >/dev/null
python3 - "$work/before.reg" "$work/after.reg" <<'EOF' || fail "the registry after the Linux64 change"
import sys
def lines(name):
    data = open(name, 'rb').read()
    return data.decode('utf-16' if data[:2] == b'\xff\xfe' else 'utf-8-sig').splitlines()
before, after = lines(sys.argv[1]), lines(sys.argv[2])
assert len(before) == len(after), (before, after)
changed, section = [], None
for old, new in zip(before, after):
    if old.startswith('['): section = old
    if old != new: changed.append((section, old, new))
assert len(changed) == 1, changed
section, old, new = changed[0]
assert section == '[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\23.0\\Library\\Linux64]', changed
assert old.startswith('"Search Path"=') and new == old[:-1] + ';C:\\\\Components\\\\Linux"', changed
EOF
[ "$(diff "$work/before.proj" "$envOptions" | grep -c '^[<>]')" = 2 ] || fail "EnvOptions.proj: $(diff "$work/before.proj" "$envOptions")"
python3 - "$envOptions" <<'EOF' || fail "EnvOptions.proj after the Linux64 change"
import sys, xml.etree.ElementTree as t
ns = '{http://schemas.microsoft.com/developer/msbuild/2003}'
groups = {g.get('Condition'): g.findtext(ns + 'DelphiLibraryPath') for g in t.parse(sys.argv[1]).getroot().iter(ns + 'PropertyGroup')}
assert groups["'$(Platform)'=='Linux64'"].endswith(';C:\\Components\\Linux'), groups
assert all('Components' not in (v or '') for k, v in groups.items() if k != "'$(Platform)'=='Linux64'"), groups
EOF
# Built with the Linux compiler; a platform whose compiler is missing is refused.
log=$(q compile d29 "$demo/packages/Demo.dpk" --platform Linux64)
grep -qF 'Embarcadero Delphi for Linux 64 compiler version 36.0' <<<"$log" || fail "compile d29 for Linux64: $log"
set +e
q compile d29 "$demo/packages/Demo.dpk" --platform Android64 2>"$work/err"
status=$?
set -e
[ "$status" = 1 ] && grep -qxF 'qeldev: RAD Studio 12 does not build for Android64; it builds for Win32, Win64 and Linux64' "$work/err" || fail "Android64: $status $(cat "$work/err")"
q --demo-reset list >/dev/null

# The 10.2 compiler builds the demo package through the library's command line.
mkdir -p "$work/compiled"
log=$(q compile d25 "$demo/packages/Demo.dpk" --output-dir "$work/compiled")
grep -qF 'Embarcadero Delphi for Win32 compiler version 32.0' <<<"$log" || fail "compile d25: $log"
[ -f "$work/compiled/Demo.bpl" ] || fail "compile d25 wrote no package: $log"
log=$(q compile d25 "$demo/packages/Demo.dpk" --platform Win64 --output-dir "$work/compiled")
grep -qF 'Embarcadero Delphi for Win64 compiler version 32.0' <<<"$log" || fail "compile d25 for Win64: $log"

# Installed into 10.2: its package cache cleaned, registered, listed, and taken out again.
log=$(q install d25 "$demo/packages/Demo.dpk")
grep -qx 'Cleaning package cache for Demo.bpl' <<<"$log" || fail "install d25: $log"
q packages d25 | grep -qF 'Studio\19.0\Bpl\Demo.bpl  QelDevTools demo components' || fail "packages d25: $(q packages d25)"
q uninstall d25 "$demo/packages/Demo.dpk" >/dev/null
[ "$(q --json packages d25)" = "[]" ] || fail "packages d25 after uninstall"

# Installed into the 64-bit IDE of RAD Studio 13: built for Win64, registered under
# "Known Packages x64" only, and taken out again.
x64='HKCU\Software\Embarcadero\BDS\37.0\Known Packages x64'
ide32Packages() { q reg list 'HKCU\Software\Embarcadero\BDS\37.0\Known Packages' 2>&1 || true; }
before=$(ide32Packages)
log=$(q install d37 --ide64 "$demo/packages/Demo.dpk")
grep -qF 'Embarcadero Delphi for Win64 compiler version 37.0' <<<"$log" || fail "install d37 --ide64: $log"
q reg list "$x64" | grep -qF 'Studio\37.0\Bpl\Win64\Demo.bpl  REG_SZ  QelDevTools demo components' || fail "$x64: $(q reg list "$x64")"
[ "$(ide32Packages)" = "$before" ] || fail "install d37 --ide64 changed Known Packages: $(ide32Packages)"
[ "$(q --json packages d37)" = "[]" ] || fail "packages d37: $(q packages d37)"
q uninstall d37 --ide64 "$demo/packages/Demo.dpk" >/dev/null
q reg list "$x64" | grep -qF 'Demo.bpl' && fail "$x64 after uninstall: $(q reg list "$x64")"
[ "$(q --json packages d37 --ide64)" = "[]" ] || fail "packages d37 --ide64 after uninstall"

# A file the 64-bit IDE cannot take is refused before the first file is built; with
# --all-ides only the installations that have a 64-bit IDE are done.
printf 'library Helper;\r\nbegin\r\nend.\r\n' > "$work/Helper.dpr"
registry=$XDG_CACHE_HOME/qeldev/demo-machine/registry.reg
cp "$registry" "$work/before.reg"
set +e
q install d37 --ide64 "$demo/packages/Demo.dpk" "$work/Helper.dpr" >/dev/null 2>&1; status=$?
set -e
[ $status = 2 ] || fail "install --ide64 of a project: status $status"
cmp -s "$work/before.reg" "$registry" || fail "install --ide64 of a project wrote the registry"
[ "$(q install --all-ides --ide64 "$demo/packages/Demo.dpk" | tail -1)" = 'RAD Studio 13: '"$demo"'/packages/Demo.dpk: done' ] ||
  fail "install --all-ides --ide64: $(q --json packages d37 --ide64)"
q reg list "$x64" | grep -qF 'Demo.bpl' || fail "$x64 after install --all-ides --ide64"
q uninstall --all-ides --ide64 "$demo/packages/Demo.dpk" >/dev/null || fail "uninstall --all-ides --ide64"
[ "$(q --json packages d37 --ide64)" = "[]" ] || fail "packages d37 --ide64 after uninstall --all-ides"

# RAD Studio 12 builds and installs it with its own compiler.
log=$(q install d29 "$demo/packages/Demo.dpk")
grep -qF 'Embarcadero Delphi for Win32 compiler version 36.0' <<<"$log" || fail "install d29: $log"
q packages d29 | grep -qF 'Studio\23.0\Bpl\Demo.bpl  QelDevTools demo components' || fail "packages d29: $(q packages d29)"
# The core modules are what the generator builds.
requireCommand i686-w64-mingw32-windres "mingw's windres (i686-w64-mingw32-windres)"
requireCommand i686-w64-mingw32-gcc "mingw's gcc (i686-w64-mingw32-gcc)"
expectGenerated "$source/scripts/make-demo-core-modules.sh" "$work/modules" "$demo/drive_c"
echo "RAD Studio on the sample machine: ok"
