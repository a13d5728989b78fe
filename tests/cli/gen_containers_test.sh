#!/usr/bin/env bash
# qeldev gen containers: the sample stack template expanded for every known type, its
# declarations and footers for Integer and TObject as the stack family gives them, the alias
# declarations of "string"; the per-index flags; and the whole output compiled as a unit by
# Free Pascal. Exits 77 (skipped) without fpc, after the checks that need none (fails under CI).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
source=$2
crlf() { printf '%s' "$1" | sed 's/$/\r/'; }  # the generated text's line breaks

"$qeldev" gen containers "$source/examples/templates/stacks.pas" -o "$work/stacks.pas"
out=$(cat "$work/stacks.pas")
contains() { grep -qF -- "$1" <<<"$out" || fail "no \"$1\" in the output"; }
for line in \
  'TQelIntegerStack = class(TQelIntegerAbstractContainer, IQelIntfCloneable, IQelCloneable,' \
  'IQelIntegerContainer, IQelIntegerStack, IQelIntegerEqualityComparer)' \
  'FElements: TDynIntegerArray;' \
  'function Contains(AValue: Integer): Boolean;' \
  'TQelStack = class(TQelAbstractContainer, IQelIntfCloneable, IQelCloneable, IQelObjectOwner,' \
  'IQelContainer, IQelStack, IQelEqualityComparer)' \
  'constructor Create(ASize: Integer; AOwnsObjects: Boolean);' \
  'function Contains(AObject: TObject): Boolean;' \
  'function CreateEmptyContainer: TQelAbstractContainerBase; override;' \
  'Result := TQelIntegerStack.Create(FSize);' \
  'Result := TQelStack.Create(FSize, False);' \
  '{$IFDEF SUPPORTS_UNICODE_STRING}'; do
  contains "$line"
done
# The nine guarded alias lines of "string", in the real types' order.
python3 - "$work/stacks.pas" <<'PY' || fail "the alias declarations of string"
import sys
lines = [l.strip() for l in open(sys.argv[1], newline='').read().splitlines()]
start = lines.index('{$IFDEF CONTAINER_ANSISTR}')
assert lines[start:start + 9] == [
    '{$IFDEF CONTAINER_ANSISTR}', 'TQelStrStack = TQelAnsiStrStack;', '{$ENDIF CONTAINER_ANSISTR}',
    '{$IFDEF CONTAINER_WIDESTR}', 'TQelStrStack = TQelWideStrStack;', '{$ENDIF CONTAINER_WIDESTR}',
    '{$IFDEF CONTAINER_UNICODESTR}', 'TQelStrStack = TQelUnicodeStrStack;', '{$ENDIF CONTAINER_UNICODESTR}'], lines[start:start + 9]
PY
# The Integer footer, character for character.
grep -qF "$(crlf $'function TQelIntegerStack.CreateEmptyContainer: TQelAbstractContainerBase;\nbegin\n  Result := TQelIntegerStack.Create(FSize);\n  AssignPropertiesTo(Result);\nend;')" "$work/stacks.pas" \
  || fail "the Integer footer"

# A template of one type's text, repeated for each index of the flag.
printf '{$NOXDEFINEMACRO QELSTACKINT(SelfClassName, TypeName)SelfClassName=TypeName;}(*$NOXEXPANDMACRO QELSTACKINT(,)*)\n' > "$work/one.pas"
[ "$("$qeldev" gen containers "$work/one.pas" --true-types | tr -d '\r' | grep -c '=')" = 12 ] || fail "--true-types"
"$qeldev" gen containers "$work/one.pas" --all-types | tr -d '\r' | grep -qx 'TQelStrStack = TQelAnsiStrStack;' || fail "--all-types"
set +e
"$qeldev" gen containers "$work/missing.pas" 2>/dev/null; [ $? = 1 ] || fail "a missing template"
"$qeldev" gen containers "$work/one.pas" --true-types --all-maps 2>/dev/null; [ $? = 2 ] || fail "two loops"
set -e

requireCommand fpc "Free Pascal (fpc)"
cat "$source/tests/templates/stacks_unit.pas" "$source/examples/templates/stacks.pas" \
    "$source/tests/templates/stacks_unit_end.pas" > "$work/unit.pas"
mkdir "$work/fpc"
"$qeldev" gen containers "$work/unit.pas" -o "$work/fpc/generatedstacks.pas"
(cd "$work/fpc" && fpc -Mdelphi -vew generatedstacks.pas >"$work/fpc.log" 2>&1) || fail "fpc: $(cat "$work/fpc.log")"
echo "gen containers: ok"
