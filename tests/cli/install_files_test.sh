#!/usr/bin/env bash
# qeldev install and uninstall of single files on the sample machine: --platform Win64 puts a
# design-time package into RAD Studio 13's 64-bit IDE, --config reaches the compiler through
# the .dproj beside the package (one of no personality is named by --verbose); several files are built after the packages they require, a
# run-only one built and put on the search path but not registered; -j goes with --manifest,
# where the uninstall takes it too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
mkdir -p "$work/base" "$work/top"
printf "package Base;\r\n{\$RUNONLY}\r\nrequires\r\n  rtl;\r\ncontains\r\n  BaseUnit in 'BaseUnit.pas';\r\nend.\r\n" > "$work/base/Base.dpk"
printf 'unit BaseUnit;\r\ninterface\r\nimplementation\r\nend.\r\n' > "$work/base/BaseUnit.pas"
printf "package Top;\r\n{\$DESCRIPTION 'Top'}\r\n{\$DESIGNONLY}\r\nrequires\r\n  rtl,\r\n  base;\r\nend.\r\n" > "$work/top/Top.dpk"
cat > "$work/top/Top.dproj" <<'XML'
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup Condition="'$(Config)'=='Debug'">
        <DCC_Define>TOPDEBUG;$(DCC_Define)</DCC_Define>
    </PropertyGroup>
    <ProjectExtensions>
        <Borland.Personality>Delphi.Personality.12</Borland.Personality>
    </ProjectExtensions>
</Project>
XML
win64Bpl='C:\Users\Public\Documents\Embarcadero\Studio\37.0\Bpl\Win64\Top.bpl'

log=$(q install d37 "$work/top/Top.dpk" --platform Win64 --config Debug) || fail "install --platform Win64: $log"
grep -q '^"[^"]*\\dcc64\.exe" .* -DTOPDEBUG;' <<<"$log" || fail "the Win64 compiler with the Debug configuration: $log"
[ "$(q packages d37 --ide64)" = "$win64Bpl  Top" ] || fail "in the 64-bit IDE: $(q packages d37 --ide64)"
! q packages d37 | grep -qF 'Top.bpl' || fail "a Win64 package in the 32-bit IDE's list"
log=$(q install d37 "$work/top/Top.dpk" --ide64) || fail "--ide64 as before: $log"
! grep -q -- '-DTOPDEBUG' <<<"$log" || fail "no --config, no Debug define: $log"
q uninstall d37 "$work/top/Top.dpk" --platform Win64 >/dev/null || fail "uninstall --platform Win64"
# A .dproj of no personality is passed by, and --verbose names it.
sed 's|<Borland.Personality>.*</Borland.Personality>||' "$work/top/Top.dproj" > "$work/top/Plain.dproj"
printf 'package Plain;\r\nend.\r\n' > "$work/top/Plain.dpk"
q --verbose compile d37 "$work/top/Plain.dpk" 2>&1 >/dev/null | grep -q "skipped the options of .*Plain\.dproj: its Borland.Personality is not Delphi's (none)" \
  || fail "--verbose on a .dproj of no personality"
[ -z "$(q packages d37 --ide64)" ] || fail "still in the 64-bit IDE after uninstall"

# Top requires the run-only Base: Base is built first, and only Top is registered.
log=$(q install d7 "$work/top/Top.dpk" "$work/base/Base.dpk") || fail "install of both: $log"
[ "$(grep -E '^Delphi 7: ' <<<"$log")" = "Delphi 7: $work/base/Base.dpk: done
Delphi 7: $work/top/Top.dpk: done" ] || fail "the order: $log"
grep -qx 'Run-only package .*Base.dpk: built and added to the search path, not registered' <<<"$log" || fail "the run-only line: $log"
[ "$(q packages d7)" = 'C:\Program Files\Borland\Delphi7\Projects\Bpl\Top.bpl  Top' ] || fail "registered: $(q packages d7)"
q paths d7 --kind search | grep -qF '\base;' || fail "Base's units are not on the search path"
log=$(q uninstall d7 "$work/base/Base.dpk" "$work/top/Top.dpk") || fail "uninstall of both: $log"
[ "$(grep -E '^Delphi 7: ' <<<"$log")" = "Delphi 7: $work/top/Top.dpk: done
Delphi 7: $work/base/Base.dpk: done" ] || fail "the uninstall's order: $log"
[ -z "$(q packages d7)" ] && ! q paths d7 --kind search | grep -qF '\base;' || fail "left after uninstall"

# Usage: each line the message it must give, status 2.
printf '<?xml version="1.0"?><PROJECT/>' > "$work/top/Top.bpk"
while IFS='|' read -r message args; do
  set +e
  read -ra argv <<<"$args"
  err=$(q "${argv[@]}" 2>&1 >/dev/null); status=$?
  set -e
  [ "$status" = 2 ] && grep -qF -- "$message" <<<"$err" || fail "$args: status $status: $err"
done <<EOT
-j goes with --manifest|install d7 $work/top/Top.dpk -j 2
one --platform for single files|install d37 $work/top/Top.dpk --platform Win32 --platform Win64
--ide64 builds for Win64, not Win32|install d37 $work/top/Top.dpk --platform Win32 --ide64
only Delphi sources are built for a platform other than Win32|install d37 $work/top/Top.bpk --platform Win64
EOT

manifest=$XDG_CACHE_HOME/qeldev/demo-machine/suite/suite.json
q install --manifest "$manifest" d29 >/dev/null || fail "the suite's install"
out=$(q uninstall --manifest "$manifest" d29 -j 4) || fail "uninstall --manifest -j 4: $out"
[ "$(q --json list --manifest "$manifest" d29 | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["state"])')" = "absent" ] \
  || fail "the suite is still there: $(q list --manifest "$manifest" d29)"
q help uninstall | grep -q 'one after the other' || fail "the help of uninstall -j"
echo "install of single files: ok"
