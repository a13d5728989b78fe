#!/usr/bin/env bash
# qeldev msbuild: eval prints what the file's conditions give for a platform and
# configuration; set changes one property and leaves every other byte of the file; a
# malformed file or condition is status 2 with the message; a machine without a .NET
# framework evaluates without one.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
q() { "$qeldev" msbuild "$@" --msbuild-bin-path "$work"; }

cat > "$work/P.dproj" <<'XML'
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup>
        <Config Condition="'$(Config)'==''">Debug</Config>
        <Platform Condition="'$(Platform)'==''">Win32</Platform>
        <Base>true</Base>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Config)'=='Debug'">
        <Cfg_2>true</Cfg_2>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Base)'!=''">
        <DCC_UnitSearchPath>.\$(Platform)\$(Config);..\lib &amp; more</DCC_UnitSearchPath>
    </PropertyGroup>
    <PropertyGroup Condition="'$(Cfg_2)'!='' and '$(Platform)'=='Win64'">
        <DCC_UnitSearchPath>C:\Win64Debug;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>
    </PropertyGroup>
    <ItemGroup>
        <DCCReference Include="a.pas"/>
        <DCCReference Include="b.pas"/>
    </ItemGroup>
</Project>
XML
[ "$(q eval "$work/P.dproj" --platform Win64 --config Debug --property DCC_UnitSearchPath)" = \
  'DCC_UnitSearchPath=C:\Win64Debug;.\Win64\Debug;..\lib & more' ] || fail "eval Win64 Debug"
[ "$(q eval "$work/P.dproj" --platform Win32 --config Release --property DCC_UnitSearchPath)" = \
  'DCC_UnitSearchPath=.\Win32\Release;..\lib & more' ] || fail "eval Win32 Release"
[ "$(q eval "$work/P.dproj" --raw --property DCC_UnitSearchPath)" = 'DCC_UnitSearchPath=.\$(Platform)\$(Config);..\lib & more' ] \
  || fail "eval --raw"
[ "$(q eval "$work/P.dproj" --items DCCReference)" = $'a.pas\nb.pas' ] || fail "eval --items"

# A property function is not evaluated: its value is empty, and a warning says so (once).
sed 's|<Base>true</Base>|<Base>true</Base><Name>$([System.IO.Path]::GetFileName(\x27a/b.pas\x27))</Name>|' "$work/P.dproj" >"$work/F.dproj"
out=$(q eval "$work/F.dproj" --property Name 2>"$work/err")
[ "$out" = 'Name=' ] || fail "a property function's value: $out"
[ "$(grep -c "warning: the property function \$(\[System.IO.Path\]::GetFileName('a/b.pas')) is not evaluated" "$work/err")" = 1 ] ||
  fail "the warning of a property function: $(cat "$work/err")"

cp "$work/P.dproj" "$work/before.dproj"
q set "$work/P.dproj" Base 'yes & no' >/dev/null
diff <(sed 's|<Base>true</Base>|<Base>yes \&amp; no</Base>|' "$work/before.dproj") "$work/P.dproj" >/dev/null \
  || fail "set changed more than one element: $(diff "$work/before.dproj" "$work/P.dproj")"
[ ! -e "$work/P.~dproj" ] || fail "the backup was left behind"

# set names the element it changed: the one that gives the value for the platform and
# configuration, with its line and its group's condition; a new property goes to the first group.
cp "$work/before.dproj" "$work/S.dproj"
[ "$(q set "$work/S.dproj" DCC_UnitSearchPath 'C:\X' --platform Win64 --config Debug)" = \
  $'DCC_UnitSearchPath=C:\\X\n  line 14, in the PropertyGroup with Condition="\'$(Cfg_2)\'!=\'\' and \'$(Platform)\'==\'Win64\'"' ] \
  || fail "set names the Win64 element"
out=$(q set "$work/S.dproj" NewOne 1 --json)
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert (d["line"], d["groupCondition"], d["oldValue"]) == (6, "", ""), d' "$out" \
  || fail "a new property: $out"
[ "$(q set "$work/S.dproj" NewOne 1)" = $'NewOne=1\n  unchanged' ] || fail "setting the same value"

printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003"><Bogus/></Project>' > "$work/bad.dproj"
set +e
q eval "$work/bad.dproj" 2>"$work/err"; status=$?
[ "$status" = 2 ] && grep -q 'Unknown element "Bogus"' "$work/err" || fail "malformed file: $status $(cat "$work/err")"
printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003"><PropertyGroup Condition="'"'"'a"/></Project>' > "$work/cond.dproj"
q eval "$work/cond.dproj" 2>"$work/err"; status=$?
[ "$status" = 2 ] && grep -q 'end of string in condition' "$work/err" || fail "malformed condition: $status $(cat "$work/err")"
printf '<Project' > "$work/xml.dproj"
q eval "$work/xml.dproj" 2>/dev/null; [ $? = 2 ] || fail "malformed XML"
printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003"><Import Project="NotHere.targets"/></Project>' > "$work/imp.dproj"
q eval "$work/imp.dproj" --verbose 2>&1 >/dev/null | grep -q 'skipped the import .*NotHere.targets' || fail "--verbose on imports"
cp "$work/P.dproj" "$work/before.dproj"
for name in 'bad name' '' 'a<b' '1abc'; do
  q set "$work/P.dproj" "$name" v 2>/dev/null; [ $? = 2 ] || fail "the property name \"$name\" was taken"
done
cmp -s "$work/P.dproj" "$work/before.dproj" || fail "a refused name changed the file"
for name in MSBuildProjectName MSBuildProjectDirectory; do
  q set "$work/P.dproj" "$name" v 2>"$work/err"; status=$?
  [ "$status" = 2 ] && grep -q 'reserved MsBuild property' "$work/err" || fail "reserved $name: $status $(cat "$work/err")"
done
cmp -s "$work/P.dproj" "$work/before.dproj" || fail "a reserved name changed the file"

# Input built to exhaust the stack or the memory ends soon with status 2 and a message
# (the timeout only guards against a hang).
project() { printf '<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">\n%s</Project>' "$1" > "$work/$2"; }
project "<PropertyGroup>$(printf '<a>%.0s' $(seq 100000))$(printf '</a>%.0s' $(seq 100000))</PropertyGroup>" deep.dproj
doubling="<P0>x</P0>"
for i in $(seq 1 30); do doubling+="<P$i>\$(P$((i - 1)))\$(P$((i - 1)))</P$i>"; done
project "<PropertyGroup>$doubling</PropertyGroup>" doubling.dproj
project "<PropertyGroup Condition=\"'yes'\"/>" yes.dproj
printf '<?xml /><a>\xf5\xff\xff\xff?><a></a></a>' > "$work/bytes.dproj"
for case in 'deep.dproj:deep.dproj, line 2, column 778: elements nested more than 256 levels deep' \
            'doubling.dproj:Property "P24" takes the evaluation past its limit' \
            "yes.dproj:'yes' is not a valid boolean value" \
            'bytes.dproj:bytes.dproj, line 1, column'; do
  file=${case%%:*}
  timeout 20 "$qeldev" msbuild eval "$work/$file" --msbuild-bin-path "$work" 2>"$work/err"; status=$?
  [ "$status" = 2 ] && grep -qF -- "${case#*:}" "$work/err" || fail "$file: $status $(head -c 300 "$work/err")"
done
# Without a framework on the machine the file is evaluated without one, which --verbose tells.
out=$(cd "$work" && HOME=/nonexistent WINEPREFIX= "$qeldev" msbuild eval P.dproj --platform Win64 --config Debug \
  --property DCC_UnitSearchPath --verbose 2>"$work/err"); status=$?
[ "$status" = 0 ] && [ "$out" = 'DCC_UnitSearchPath=C:\Win64Debug;.\Win64\Debug;..\lib & more' ] \
  && grep -q 'no .NET framework on the machine: evaluated without one' "$work/err" || fail "no framework: $status $out $(cat "$work/err")"
set -e
echo "qeldev msbuild: ok"
