#!/usr/bin/env bash
# qeldev project: each kind of package and project file says what it is, its directives,
# clauses and binary, as text and as JSON; a .dproj reads the .dpk beside it; a missing file
# is status 1, another extension status 2. Corpus files are read when the corpus is there.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
corpus=${2:-}
# One key of the JSON report.
key() { python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)[sys.argv[1]]))' "$1"; }

printf "package Tools;\r\n{\$DESCRIPTION 'It''s tools'}\r\n{\$LIBSUFFIX '230'}\r\n{\$runonly}\r\n\r\nrequires\r\n  rtl,\r\n  vcl;\r\n\r\ncontains\r\n  A in 'src\\\\A.pas',\r\n  B;\r\n\r\nend.\r\n" > "$work/Tools.dpk"
expected="file: $work/Tools.dpk
kind: Delphi package
description: It's tools
libSuffix: 230
runOnly: true
designOnly: false
requires:
  rtl
  vcl
contains:
  A in 'src\\A.pas'
  B
binary: $work/Tools230.bpl"
[ "$("$qeldev" project "$work/Tools.dpk")" = "$expected" ] || fail "the .dpk as text: $("$qeldev" project "$work/Tools.dpk")"
json=$("$qeldev" project "$work/Tools.dpk" --json)
[ "$(key contains <<<"$json")" = '[{"file": "src\\A.pas", "name": "A"}, {"file": "", "name": "B"}]' ] || fail "contains as JSON: $json"
[ "$(key runOnly <<<"$json")" = true ] || fail "runOnly as JSON"
# A relative name is found from the current folder.
[ "$(cd "$work" && "$qeldev" --json project Tools.dpk | key binary)" = "\"$work/Tools230.bpl\"" ] || fail "a relative name"

printf 'library Cpl;\n{$E cpl}\nuses A;\nbegin end.\n' > "$work/Cpl.dpr"
json=$("$qeldev" --json project "$work/Cpl.dpr")
[ "$(key kind <<<"$json")" = '"Delphi project"' ] || fail "the .dpr's kind: $json"
[ "$(key binary <<<"$json")" = "\"$work/Cpl.cpl\"" ] || fail "the .dpr's binary: $json"

printf '<?xml version="1.0"?>\n<PROJECT value=\n  "Pkg60.bpl"/>\n<LFLAGS value="-D&quot;C++ tools&quot; -Tpp -Gpr\n  -x"/>\n' > "$work/Pkg.bpk"
json=$("$qeldev" project "$work/Pkg.bpk" --json)
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert d["kind"]=="C++Builder package" and d["description"]=="C++ tools" and d["runOnly"] and d["binary"]==sys.argv[2], d' \
  "$json" "$work/Pkg60.bpl" || fail "the .bpk: $json"
printf '<PROJECT value="..\\Bin\\App.exe"/>\n' > "$work/App.bpr"
[ "$("$qeldev" project "$work/App.bpr" | grep '^kind')" = 'kind: C++Builder project' ] || fail "the .bpr's kind"

# The .dproj gives its options; the .dpk named by MainSource gives the clauses and the binary.
mkdir "$work/proj"
cat > "$work/proj/Tools.dproj" <<'XML'
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup>
        <MainSource>Main.dpk</MainSource>
        <AppType>Package</AppType>
        <DllSuffix>270</DllSuffix>
        <DesignOnlyPackage>true</DesignOnlyPackage>
        <DCC_Description>From MSBuild</DCC_Description>
    </PropertyGroup>
    <Import Project="$(BDS)\Bin\CodeGear.Delphi.Targets" Condition="Exists('$(BDS)\Bin\CodeGear.Delphi.Targets')"/>
    <Import Project="$(MSBuildProjectDirectory)\missing.targets"/>
    <ProjectExtensions>
        <Borland.Personality>Delphi.Personality.12</Borland.Personality>
    </ProjectExtensions>
</Project>
XML
printf "package Main;\n{\$LIBSUFFIX '27'}\nrequires designide;\nend.\n" > "$work/proj/Main.dpk"
json=$("$qeldev" project "$work/proj/Tools.dproj" --json)
python3 -c '
import json, sys
d = json.loads(sys.argv[1])
want = {"kind": "Delphi package", "personality": "Delphi.Personality.12", "description": "From MSBuild", "libSuffix": "270",
        "designOnly": True, "runOnly": False, "requires": ["designide"], "contains": [], "binary": sys.argv[2] + "/Main27.bpl",
        "source": sys.argv[2] + "/Main.dpk"}
for k, v in want.items(): assert d.get(k) == v, (k, d.get(k), v)
' "$json" "$work/proj" || fail "the .dproj: $json"
# Without MainSource, the source of the same name; without any, the options alone.
sed -i '/MainSource/d' "$work/proj/Tools.dproj"
mv "$work/proj/Main.dpk" "$work/proj/Tools.dpk"
[ "$("$qeldev" --json project "$work/proj/Tools.dproj" | key binary)" = "\"$work/proj/Tools27.bpl\"" ] || fail "the .dpk of the same name"
rm "$work/proj/Tools.dpk"
"$qeldev" project "$work/proj/Tools.dproj" --verbose 2>"$work/err" | grep -q '^libSuffix: 270$' || fail "a .dproj alone"
grep -q 'no .dpk or .dpr beside it' "$work/err" || fail "--verbose names the missing source"

cat > "$work/proj/Lib.cbproj" <<'XML'
<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup>
        <ProjectType>CppPackage</ProjectType>
        <MainSource>Lib.cpp</MainSource>
        <Description>C++ library</Description>
        <RuntimeOnlyPackage>true</RuntimeOnlyPackage>
    </PropertyGroup>
</Project>
XML
json=$("$qeldev" --json project "$work/proj/Lib.cbproj")
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert d["kind"]=="C++Builder package" and d["runOnly"] and d["description"]=="C++ library" and d["source"]=="Lib.cpp", d' \
  "$json" || fail "the .cbproj: $json"

set +e
"$qeldev" project "$work/Missing.dpk" 2>"$work/err"; [ $? = 1 ] || fail "a missing file is status 1"
grep -q 'Missing.dpk' "$work/err" || fail "the message names the missing file"
echo 'x' > "$work/notes.txt"
"$qeldev" project "$work/notes.txt" 2>"$work/err"; [ $? = 2 ] || fail "another extension is status 2"
grep -q 'not a package or project file' "$work/err" || fail "the message for another extension"
echo 'unit U; interface implementation end.' > "$work/Unit.dpk"
"$qeldev" project "$work/Unit.dpk" 2>"$work/err"; [ $? = 2 ] || fail "a .dpk that is no package is status 2"
grep -q 'Unit.dpk: Invalid package at line 1' "$work/err" || fail "the message names the file and line: $(cat "$work/err")"
set -e

if [ -z "$corpus" ] || [ ! -d "$corpus" ]; then
  if [ -n "${CI:-}" ] && [ "${CI}" != false ] && [ "${CI}" != 0 ]; then fail "the corpus is missing (CI is set)"; fi
  echo "qeldev project: ok (no corpus)"
  exit 0
fi
n=0
for file in "$corpus"/dpk/*.dpk "$corpus"/dpr/*.dpr "$corpus"/bpk_bpr/*.bp[kr] "$corpus"/dproj/*.dproj; do
  "$qeldev" --json project "$file" | python3 -c 'import json,sys; json.load(sys.stdin)' || fail "$file"
  n=$((n + 1))
done
json=$("$qeldev" --json project "$corpus/dpk/lynxnake_TurboPower-Abbrevia_D10.2_Abbrevia.dpk")
[ "$(key description <<<"$json")" = '"Abbrevia Run-time package - RTL"' ] || fail "a corpus description"
[ "$(key requires <<<"$json")" = '["rtl"]' ] || fail "a corpus requires clause"
echo "qeldev project: ok ($n corpus files)"
