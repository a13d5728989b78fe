#!/usr/bin/env bash
# The sample machine's stand-in compilers, Windows programs run through Wine as the Delphi
# compiler wrapper runs them (the arguments split, the current folder the package's), in a
# copy of the sample machine that qeldev made with its Wine prefix: what they print, the
# files they write, a detailed map a reader can follow, the conditional directives they
# obey, the failures that leave every file as it was; and that they are what
# scripts/make-demo-compilers.sh builds.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1 sourceTree=$2
requireCommand wine "Wine (wine)"

on compilers list >/dev/null
machine=$(machine compilers)
[ -f "$machine/wineprefix/system.reg" ] || fail "qeldev made no Wine prefix in the copy"
# Parallel first uses make one copy with one prefix and leave nothing half made; --demo-reset
# removes the copy's links into the Wine system, not what they lead to.
pids=()
for i in 1 2 3 4; do
  on parallel list >/dev/null &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a parallel first use failed"; done
system32=$(readlink "$(machine parallel)/drive_c/windows/system32")
[ -f "$(machine parallel)/wineprefix/system.reg" ] && [ -d "$system32" ] || fail "the parallel first uses made no prefix"
[ -z "$(find "$work/parallel" -name '*.partial')" ] || fail "left half made: $(find "$work/parallel" -name '*.partial')"
on parallel --demo-reset list >/dev/null
[ -d "$system32" ] && [ -n "$(ls "$system32")" ] || fail "--demo-reset removed the Wine system's $system32"
[ -L "$(machine parallel)/drive_c/windows/system32" ] && [ -f "$(machine parallel)/wineprefix/system.reg" ] ||
  fail "--demo-reset made no prefix again"
drive=$machine/drive_c
d7dcc="$drive/Program Files/Borland/Delphi7/Bin/dcc32.exe"
bcbdcc="$drive/Program Files/Borland/CBuilder6/Bin/dcc32.exe"
packages=$machine/packages
winMachine="Z:$(printf '%s' "$machine" | tr / '\\')"
mkdir -p "$drive/bpl" "$drive/dcp" "$drive/dcu" "$drive/Components/Demo"
cp "$packages"/Demo* "$drive/Components/Demo/"

# The copy without its Wine prefix and the user folders Wine makes on its first run.
snapshot() { (cd "$machine" && find . \( -path ./wineprefix -o -path "./drive_c/Users/$(id -un)" \) -prune -o -print | LC_ALL=C sort); }
# The files a run added, relative to the machine, sorted.
addedSince() { LC_ALL=C comm -13 <(printf '%s\n' "$1") <(snapshot) | sed 's|^\./||'; }
lines() { grep -c '' "$1"; }

# run FOLDER COMPILER ARG...: the output (its CR LF lines as LF) in $output, the status in $status.
run() {
  local folder=$1 compiler=$2
  shift 2
  set +e
  output=$(cd "$folder" && WINEPREFIX=$machine/wineprefix WINEDEBUG=-all wine "$compiler" "$@" | tr -d '\r')
  status=$?
  set -e
}

expectDemoBuild() {  # expectDemoBuild FOLDER (of the package's sources)
  local reg button package
  reg=$(lines "$1/DemoReg.pas") button=$(lines "$1/DemoButton.pas") package=$(lines "$1/Demo.dpk")
  [ "$status" = 0 ] || fail "status $status: $output"
  local expected="Borland Delphi Version 15.0
Copyright (c) 1983,2002 Borland Software Corporation
DemoReg.pas($reg)
DemoButton.pas($button)
Demo.dpk($package)"
  [ "$(printf '%s\n' "$output" | head -5)" = "$expected" ] || fail "output: $output"
  [[ "$(printf '%s\n' "$output" | tail -1)" =~ ^$((reg + button + package))\ lines,\ 0\.01\ seconds,\ [0-9]+\ bytes\ code,\ [0-9]+\ bytes\ data\.$ ]] \
    || fail "summary: $output"
}

# A detailed map: CR LF lines, the sections in order, each module's segment, its publics
# by name and by value, its line numbers inside its segment.
checkMap() {  # checkMap FILE MODULE...
  local map=$1
  shift
  python3 - "$map" "$@" <<'EOF' || fail "map $map"
import re, sys
data = open(sys.argv[1], 'rb').read().decode()
assert data.endswith('\r\n') and '\n' not in data.replace('\r\n', ''), 'CR LF lines'
text = data.replace('\r\n', '\n')
titles = [' Start         Length     Name                   Class', 'Detailed map of segments',
          '  Address         Publics by Name', '  Address         Publics by Value', 'Line numbers for ',
          'Program entry point at 0001:']
positions = [text.find(t) for t in titles]
assert all(p >= 0 for p in positions) and positions == sorted(positions), positions
segments = {m: (int(a, 16), int(a, 16) + int(l, 16)) for a, l, m in
            re.findall(r'^ 0001:([0-9A-F]{8}) ([0-9A-F]{8}) C=CODE     S=\.text    G=\(none\)   M=(\S+) +ACBP=A9$', text, re.M)}
modules = sys.argv[2:]
assert list(segments) == modules, segments
total = int(re.search(r'^ 0001:00000000 ([0-9A-F]{8})H \.text {19}CODE$', text, re.M).group(1), 16)
assert max(end for _, end in segments.values()) <= total
byName = text[positions[2]:positions[3]]
byValue = text[positions[3]:positions[4]]
public = r'^ 0001:([0-9A-F]{8})       (\S+)$'
names = re.findall(public, byName, re.M)
values = re.findall(public, byValue, re.M)
assert sorted(names) == sorted(values) and names, (names, values)
assert [n for _, n in names] == sorted((n for _, n in names), key=str.upper), names
assert [a for a, _ in values] == sorted(a for a, _ in values), values
assert set(modules) <= {n for _, n in names}, names
for address, _ in names:
    assert any(start <= int(address, 16) < end for start, end in segments.values()), address
for module, body in re.findall(r'^Line numbers for (\S+)\(\S+\) segment \.text\n\n((?: *\d+ 0001:[0-9A-F]{8})+\n(?:(?: *\d+ 0001:[0-9A-F]{8})+\n)*)', text, re.M):
    start, end = segments[module]
    addresses = [int(a, 16) for a in re.findall(r'0001:([0-9A-F]{8})', body)]
    assert addresses == sorted(addresses) and all(start <= a < end for a in addresses), module
EOF
}

# The wrapper's absolute form: the package by its Z: path, C: folders, a list ending in a
# separator, a detailed map; the C++Builder compiler is the same stand-in.
for compiler in "$d7dcc" "$bcbdcc"; do
  rm -f "$drive"/bpl/* "$drive"/dcp/* "$drive"/dcu/*
  before=$(snapshot)
  run "$packages" "$compiler" "$winMachine\\packages\\Demo.dpk" --no-config '-UC:\Program Files\Borland\Delphi7\Lib' \
    '-UC:\dcp;..\lib' '-LNC:\dcp' '-LEC:\bpl\' '-NC:\dcu' '-$D+' -GD -B
  expectDemoBuild "$packages"
  [ "$(addedSince "$before" | tr '\n' ' ')" = "drive_c/bpl/Demo.bpl drive_c/bpl/Demo.map drive_c/dcp/Demo.dcp drive_c/dcu/DemoButton.dcu drive_c/dcu/DemoReg.dcu " ] \
    || fail "files of the absolute form: $(addedSince "$before")"
  head -c 2 "$drive/bpl/Demo.bpl" | grep -qx MZ || fail "the package is not a stand-in binary"
  checkMap "$drive/bpl/Demo.map" DemoReg DemoButton Demo
  grep -q '^Line numbers for DemoButton(DemoButton.pas) segment .text' "$drive/bpl/Demo.map" || fail "line numbers"
  grep -q '^ 0001:[0-9A-F]\{8\}       TDemoButton.Click' "$drive/bpl/Demo.map" || fail "the publics"
done

# The long-path form: folders relative to the package's, no map, no unit output folder.
before=$(snapshot)
run "$drive/Components/Demo" "$d7dcc" Demo.dpk '-U..\..\Program Files\Borland\Delphi7\Lib' \
  '-LN..\..\Program Files\Borland\Delphi7\Projects\Bpl' '-LE..\..\Program Files\Borland\Delphi7\Projects\Bpl'
expectDemoBuild "$drive/Components/Demo"
[ "$(addedSince "$before" | tr '\n' ' ')" = "drive_c/Program Files/Borland/Delphi7/Projects/Bpl/Demo.bpl drive_c/Program Files/Borland/Delphi7/Projects/Bpl/Demo.dcp " ] \
  || fail "files of the relative form: $(addedSince "$before")"
# A second build replaces the files and leaves nothing beside them.
before=$(snapshot)
run "$drive/Components/Demo" "$d7dcc" Demo.dpk '-LE..\..\Program Files\Borland\Delphi7\Projects\Bpl' \
  '-LN..\..\Program Files\Borland\Delphi7\Projects\Bpl'
[ "$status" = 0 ] && [ -z "$(addedSince "$before")" ] || fail "a second build: $output $(addedSince "$before")"

# A response file (CR LF, quoted lists, a doubled final backslash) with every option; the
# package's suffix names the binary and the map, not the compiled package.
sed 's/^package Demo;/package Suffixed;\n\n{$LIBSUFFIX '\''70'\''}/' "$packages/Demo.dpk" > "$packages/Suffixed.dpk"
printf '%s\r\n' '-U"C:\Program Files\Borland\Delphi7\Lib;C:\Components\Demo"' '-LE"C:\bpl\\"' '-LN"C:\dcp"' -GD \
  > "$work/options.rsp"
rm -f "$drive"/bpl/* "$drive"/dcp/*
before=$(snapshot)
run "$packages" "$d7dcc" Suffixed.dpk "@Z:$(printf '%s' "$work" | tr / '\\')\\options.rsp"
[ "$status" = 0 ] || fail "response file: $output"
[ "$(addedSince "$before" | tr '\n' ' ')" = "drive_c/bpl/Suffixed70.bpl drive_c/bpl/Suffixed70.map drive_c/dcp/Suffixed.dcp " ] \
  || fail "files of the response file: $(addedSince "$before")"
checkMap "$drive/bpl/Suffixed70.map" DemoReg DemoButton Suffixed

# A program: its executable and map into -E; messages inside comments are not directives,
# a warning is shown and does not stop the build.
cat > "$packages/Hello.dpr" <<'EOF'
program Hello;

{$APPTYPE CONSOLE}
// {$MESSAGE ERROR 'not a directive'}
(* {$MESSAGE ERROR 'not a directive'} *)
{$MESSAGE WARN 'a warning'}

procedure Greet;
begin
  WriteLn('Hello { not a comment');
end;

begin
  Greet;
end.
EOF
before=$(snapshot)
run "$packages" "$d7dcc" Hello '-EC:\bpl' -GD
[ "$status" = 0 ] && [[ "$output" == *$'\nHello.dpr(6) Warning: a warning\nHello.dpr(15)\n'* ]] || fail "program: $output"
[ "$(addedSince "$before" | tr '\n' ' ')" = "drive_c/bpl/Hello.exe drive_c/bpl/Hello.map " ] \
  || fail "files of the program: $(addedSince "$before")"
checkMap "$drive/bpl/Hello.map" Hello
grep -q "^Program entry point at 0001:00000018" "$drive/bpl/Hello.map" || fail "the entry point is the main block"

# Failures: status 1, the compiler's message, and no file added or changed.
sed 's/^requires/{$MESSAGE ERROR '\''stop here'\''}\n\nrequires/' "$packages/Demo.dpk" > "$packages/Stopped.dpk"
sed 's/DemoReg in '\''DemoReg.pas'\''/Missing in '\''Missing.pas'\''/' "$packages/Demo.dpk" > "$packages/Incomplete.dpk"
stopLine=$(grep -n 'MESSAGE ERROR' "$packages/Stopped.dpk" | cut -d: -f1)
brokenLine=$(grep -n 'MESSAGE ERROR' "$packages/BrokenUnit.pas" | cut -d: -f1)
failures=(
  "Missing.dpk|Fatal: File not found: 'Missing.dpk'|"
  "Broken.dpk|BrokenUnit.pas($brokenLine) Error: This package does not compile on purpose|"
  "Stopped.dpk|Stopped.dpk($stopLine) Error: stop here|-LEC:\\bpl"
  "Incomplete.dpk|Fatal: File not found: 'Missing.pas'|"
  "Demo.dpk|Fatal: Could not create output file 'C:\\NoSuchFolder\\Demo.bpl'|-LEC:\\NoSuchFolder"
  "Demo.dpk|Fatal: Could not create output file 'C:\\NoSuchFolder\\Demo.dcp'|-LEC:\\bpl|-LNC:\\NoSuchFolder"
  "Demo.dpk|Fatal: Could not create output file 'C:\\NoSuchFolder\\DemoReg.dcu'|-LEC:\\bpl|-NC:\\NoSuchFolder"
  "Demo.dpk|Fatal: Could not create output file 'C:\\dcp\\Demo.dcp'|-LEC:\\bpl|-LNC:\\dcp"
)
printf 'the last build\r\n' > "$drive/bpl/Demo.bpl"
mkdir "$drive/dcp/Demo.dcp"
for row in "${failures[@]}"; do
  IFS='|' read -r -a fields <<<"$row"
  source=${fields[0]} message=${fields[1]}
  options=()
  for option in "${fields[@]:2}"; do [ -z "$option" ] || options+=("$option"); done
  before=$(snapshot)
  bplBefore=$(cat "$drive"/bpl/* | md5sum)
  run "$packages" "$d7dcc" "$source" "${options[@]}"
  [ "$status" = 1 ] || fail "$source ${options[*]}: status $status"
  [ "$(printf '%s\n' "$output" | tail -1)" = "$message" ] || fail "$source ${options[*]}: $output"
  [ -z "$(addedSince "$before")" ] && [ "$(cat "$drive"/bpl/* | md5sum)" = "$bplBefore" ] \
    || fail "$source ${options[*]} wrote files: $(addedSince "$before")"
done
run "$packages" "$d7dcc" -B
[ "$status" = 1 ] || fail "no source: status $status"

# Conditional directives: only those of the branches the release's compiler reads count,
# symbols as that compiler defines them, an {$IF} it cannot evaluate counts as true; a file
# named in another case is found.
d37dcc="$drive/Program Files (x86)/Embarcadero/Studio/37.0/bin/dcc64.exe"
cat > "$packages/Conditions.dpr" <<'EOF'
program Conditions;
{$IF CompilerVersion < 24} {$MESSAGE ERROR 'an old compiler'} {$IFEND}
{$IFDEF VER150} {$MESSAGE WARN 'Delphi 7'} {$ELSE} {$MESSAGE WARN 'not Delphi 7'} {$ENDIF}
{$IFNDEF UNICODE} {$MESSAGE WARN 'ANSI'} {$ENDIF}
{$IF Defined(WIN64) and not Defined(CPUX86) or (RTLVersion = 0)}
  {$MESSAGE WARN '64-bit'}
  {$IFDEF VER370} {$DEFINE NEW} {$ELSE} {$MESSAGE ERROR 'nested'} {$ENDIF}
{$ELSEIF CompilerVersion >= 15}
  {$MESSAGE WARN '32-bit'}
{$ELSE}
  {$MESSAGE ERROR 'no branch'}
{$ENDIF}
{$IFDEF NEW} {$MESSAGE WARN 'defined here'} {$ENDIF}
{$IF Declared(Something)} {$MESSAGE WARN 'unknown counts as true'} {$IFEND}
begin
end.
EOF
warnings() { printf '%s\n' "$output" | sed -n 's/^Conditions.dpr([0-9]*) Warning: //p' | tr '\n' '|'; }
run "$packages" "$d37dcc" Conditions.dpr
[ "$status" = 0 ] && [ "$(warnings)" = "not Delphi 7|64-bit|defined here|unknown counts as true|" ] || fail "RAD Studio 13: $output"
run "$packages" "$d7dcc" Conditions.dpr
[ "$status" = 1 ] && [ "$(warnings)" = "Delphi 7|ANSI|32-bit|unknown counts as true|" ] \
  && [[ "$output" == *"Conditions.dpr(2) Error: an old compiler"* ]] || fail "Delphi 7: $output"
sed 's/DemoReg in '\''DemoReg.pas'\''/DemoReg in '\''DEMOREG.PAS'\''/' "$packages/Demo.dpk" > "$packages/Cased.dpk"
run "$packages" "$d37dcc" Cased.dpk
[ "$status" = 0 ] || fail "a unit named in another case: $output"
# An include file (found beside the source, named in another case, as named in messages)
# counts where it is included;
# a missing one stops the build.
printf '{$DEFINE FROM_INCLUDE}\r\n{$IFDEF VER370} {$MESSAGE WARN '\''in the include'\''} {$ENDIF}\r\n' > "$packages/Options.inc"
printf 'program Included;\r\n{$I OPTIONS.INC}\r\n{$IFNDEF FROM_INCLUDE} {$MESSAGE ERROR '\''not included'\''} {$ENDIF}\r\n{$I Gone.inc}\r\nbegin\r\nend.\r\n' \
  > "$packages/Included.dpr"
run "$packages" "$d37dcc" Included.dpr
[ "$status" = 1 ] && [ "$(printf '%s\n' "$output" | sed -n '3,4p')" = "OPTIONS.INC(2) Warning: in the include
Included.dpr(4) Fatal: File not found: 'Gone.inc'" ] || fail "include files: $output"

# The binaries are what the generator builds, byte for byte; 64-bit where the tool is.
requireCommand i686-w64-mingw32-gcc "mingw's gcc (i686-w64-mingw32-gcc)"
requireCommand x86_64-w64-mingw32-gcc "mingw's gcc (x86_64-w64-mingw32-gcc)"
expectGenerated "$sourceTree/scripts/make-demo-compilers.sh" "$work/built" "$sourceTree/examples/demo-machine/drive_c"
[ "$generated" = 23 ] || fail "the generator builds $generated tools"
file "$d37dcc" | grep -q 'PE32+ executable (console) x86-64' || fail "dcc64.exe: $(file "$d37dcc")"
file "$d7dcc" | grep -q 'PE32 executable (console) Intel 80386' || fail "dcc32.exe: $(file "$d7dcc")"

echo "the sample machine's compilers: ok"

