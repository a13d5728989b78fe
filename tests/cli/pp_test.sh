#!/usr/bin/env bash
# qeldev pp: the options and their output, standard input, the encoding kept byte for byte,
# include search path and exclusions, values, and the exit statuses and messages of bad input.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
fixtures=$2

# Nested conditions, a macro with parameters and a loop, as the rules give them.
"$qeldev" pp --all -D DEBUG "$fixtures/demo.pas" > "$work/out"
cmp -s "$work/out" "$fixtures/demo.expected" || fail "demo output"
# Without options the text comes back as it was; from standard input too.
"$qeldev" pp "$fixtures/demo.pas" | cmp -s - "$fixtures/demo.pas" || fail "no options"
"$qeldev" pp - < "$fixtures/demo.pas" | cmp -s - "$fixtures/demo.pas" || fail "standard input"

# -D, -U, -I, --exclude, --value; a Windows-1252 file stays Windows-1252.
mkdir "$work/inc"
printf 'caf\xe9;' > "$work/inc/part.inc"
printf '\xe9\r\n{$IFDEF A}a{$ENDIF}{$IFDEF B}b{$ENDIF}{$I part.inc}{$I skip.inc}[{$NOXINTVALUE N}]\r\n' > "$work/main.pas"
out=$("$qeldev" pp --defines --includes --values -D A -U B -I "$work/inc" --exclude SKIP.inc --value N=7 "$work/main.pas")
[ "$out" = $'\xe9\r\na'$'caf\xe9;''{$I skip.inc}[7]'$'\r' ] || fail "options: $(printf %q "$out")"

# --json: one document with the text (in UTF-8, whatever the file's encoding).
out=$("$qeldev" pp --json --defines -D A "$work/main.pas" 2>/dev/null)
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert d["text"].startswith("\u00e9\r\na{$IFDEF B}"), d' "$out" \
  || fail "--json: $out"

# A stray ENDIF ends the text, as the directive language has it, with a warning.
printf 'a\n{$ENDIF}\nb\n' > "$work/stray.pas"
[ "$("$qeldev" pp --defines "$work/stray.pas" 2>/dev/null)" = "a" ] || fail "stray ENDIF"
"$qeldev" pp --defines "$work/stray.pas" 2>&1 >/dev/null | grep -q "warning: .*(2): a stray {\$ENDIF} ends the text" || fail "warning"

# An empty value is a value.
printf 'a\n[{$NOXSTRVALUE S}]' > "$work/empty.pas"
[ "$("$qeldev" pp --values --value S= "$work/empty.pas")" = $'a\n[]' ] || fail "empty value"

# {$IF} conditions, on by default: decided from the symbols (and a compiler version given),
# kept with their directives when undecided; --no-if leaves them as text.
printf '%s' '{$IFDEF X}{$IF Defined(Y)}a{$ELSE}b{$IFEND}{$ELSE}c{$ENDIF}' > "$work/if.pas"
[ "$("$qeldev" pp --defines -D X -D Y "$work/if.pas")" = a ] || fail "IF decided true"
[ "$("$qeldev" pp --defines -D X -U Y "$work/if.pas")" = b ] || fail "IF decided false"
[ "$("$qeldev" pp --defines -D X "$work/if.pas")" = '{$IF Defined(Y)}a{$ELSE}b{$IFEND}' ] || fail "IF undecided"
printf '%s' '{$IF CompilerVersion >= 33}new{$ELSE}old{$IFEND}' > "$work/version.pas"
[ "$("$qeldev" pp --defines --compiler-version 36 "$work/version.pas")" = new ] || fail "--compiler-version"
[ "$("$qeldev" pp --defines "$work/version.pas")" = '{$IF CompilerVersion >= 33}new{$ELSE}old{$IFEND}' ] || fail "no version"
# Without them the {$ELSE} is a stray one that ends the text, as the directive language has it.
[ "$("$qeldev" pp --defines --no-if "$work/version.pas" 2>/dev/null)" = '{$IF CompilerVersion >= 33}new' ] || fail "--no-if"

set +e
printf 'a\n{$IF Defined(X}b{$IFEND}' > "$work/badif.pas"
msg=$("$qeldev" pp --defines "$work/badif.pas" 2>&1); [ $? = 2 ] || fail "a malformed condition is status 2"
[ "$msg" = "qeldev: $work/badif.pas: (2): Invalid \$IF condition \"Defined(X\": a missing \")\" after Defined(X" ] || fail "message: $msg"
printf 'a\n{$IFDEF X}\nb\n' > "$work/open.pas"
msg=$("$qeldev" pp --defines "$work/open.pas" 2>&1); [ $? = 2 ] || fail "a missing ENDIF is status 2"
[ "$msg" = "qeldev: $work/open.pas: (4): \$ENDIF expected" ] || fail "message: $msg"
"$qeldev" pp --defines --ignore-unterminated "$work/open.pas" > /dev/null || fail "ignored"
printf "s := 'open\n" > "$work/quote.pas"
"$qeldev" pp "$work/quote.pas" 2>/dev/null; [ $? = 2 ] || fail "an unterminated string is status 2"
printf '{$I none.inc}' > "$work/none.pas"
"$qeldev" pp --includes "$work/none.pas" 2>/dev/null; [ $? = 2 ] || fail "a missing include is status 2"
"$qeldev" pp "$work/no-such-file.pas" 2>/dev/null; [ $? = 1 ] || fail "a missing source is status 1"
"$qeldev" pp --value novalue x "$work/none.pas" 2>/dev/null; [ $? = 2 ] || fail "a bad value is status 2"
# Bad input is status 2 at once, with a message that says what is wrong and where.
mkdir "$work/FOLDER"
while IFS='|' read -r text expected; do
  printf "$text" > "$work/bad.pas"
  msg=$(cd "$work" && timeout 10 "$qeldev" pp --all bad.pas 2>&1); status=$?
  [ "$status" = 2 ] && [[ "$msg" == "qeldev: bad.pas: "$expected ]] || fail "$text: $status $msg"
done <<'CASES'
a\n{$NOXDEFINEMACRO M(A) body\nb\n|(2): Unterminated directive {$NOXDEFINEMACRO: it has no closing delimiter
{$NOXSETINTVALUE N 48000000}\n{$NOXLOOP I N x}\n|(2): Loop "I" repeats 48000000 times: the loops of one run may repeat 1000000 times together
a\n{$I /dev/zero}|(2): /dev/zero is a device
a\n{$I FOLDER}|(2): *FOLDER is a folder
{$NOXDEFINEMACRO M(A) x}{$NOXEXPANDMACRO M(1,2,3,4,5)}|unknown macro "M" with 5 parameters
CASES
for version in nan inf 1e400 ""; do
  "$qeldev" pp --defines --compiler-version "$version" "$work/version.pas" >/dev/null 2>&1; [ $? = 2 ] || fail "--compiler-version '$version' is status 2"
  "$qeldev" pp --defines --rtl-version "$version" "$work/version.pas" >/dev/null 2>&1; [ $? = 2 ] || fail "--rtl-version '$version' is status 2"
done
set -e
echo "pp: ok"
