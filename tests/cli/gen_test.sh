#!/usr/bin/env bash
# qeldev gen excdlg: a dialog template applied with the options' values and --set, the
# placeholders filled, the template's encoding kept, the output file written whole, and the
# exit statuses of bad options and bad templates.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

# A Windows-1252 template with CR LF line breaks: a condition on a Boolean option, inserted
# values, the loop over the ignored exceptions and the three placeholders.
printf 'unit %%MODULENAME%%; // caf\xe9\r\n{$IFDEF SendEMail}\r\nmail {$NOXSTRVALUE EMailAddress}\r\n{$ENDIF}\r\n'\
'T%%FORMNAME%% = class(%%ANCESTORNAME%%) {$NOXSTRVALUE Designer}\r\n'\
'{$NOXLOOP IgnoredExceptionsIndex IgnoredExceptionsCount(*$NOXSTRVALUE IgnoredException*);}\r\n' > "$work/dlg.pas"

# The values after creation; without an output file or --module, %MODULENAME% stays.
"$qeldev" gen excdlg "$work/dlg.pas" > "$work/out"
printf 'unit %%MODULENAME%%; // caf\xe9\r\n\r\nTExceptionDialog = class(TForm) bdVCL\r\n' | cmp -s - "$work/out" ||
  fail "defaults: $(od -c "$work/out")"

# --set writes options of each kind; names in any letter case.
"$qeldev" gen excdlg "$work/dlg.pas" --set sendemail=true --set EMailAddress=help@example.com \
  --set FormName=CrashDialog --set Designer=bdCLX --set 'IgnoredExceptions=EAbort, EConvertError' \
  --module CrashDlg > "$work/out"
printf 'unit CrashDlg; // caf\xe9\r\nmail help@example.com\r\nTCrashDialog = class(TForm) bdCLX\r\nEAbort;EConvertError;\r\n' |
  cmp -s - "$work/out" || fail "--set: $(od -c "$work/out")"

# --output: the module is the file's name; an existing file is replaced and keeps its mode.
printf 'old\n' > "$work/ExcDlg.pas"
chmod 640 "$work/ExcDlg.pas"
[ -z "$("$qeldev" gen excdlg "$work/dlg.pas" -o "$work/ExcDlg.pas")" ] || fail "--output prints nothing"
head -c 15 "$work/ExcDlg.pas" | cmp -s - <(printf 'unit ExcDlg; //') || fail "--output: $(cat "$work/ExcDlg.pas")"
[ "$(stat -c %a "$work/ExcDlg.pas")" = 640 ] || fail "mode not kept"

# --json: the text in UTF-8, whatever the template's encoding.
out=$("$qeldev" gen excdlg --json "$work/dlg.pas")
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert d["text"].startswith("unit %MODULENAME%; // caf\u00e9\r\n"), d' \
  "$out" || fail "--json: $out"

# A UTF-16 template comes back in UTF-16.
python3 -c 'import sys; open(sys.argv[1], "wb").write("\ufeff{$NOXSTRVALUE FormAncestor}\r\n".encode("utf-16-le"))' \
  "$work/u16.pas"
"$qeldev" gen excdlg "$work/u16.pas" --set FormAncestor=TAboutBox > "$work/out"
python3 -c 'import sys; assert open(sys.argv[1], "rb").read() == "\ufeffTAboutBox\r\n".encode("utf-16-le")' "$work/out" ||
  fail "UTF-16: $(od -c "$work/out")"

set +e
expect() {  # expect STATUS MESSAGE ARGUMENTS...
  local status=$1 message=$2 got
  shift 2
  got=$("$qeldev" gen excdlg "$@" 2>&1 >/dev/null)
  local code=$?
  [ "$code" = "$status" ] || fail "$* gave status $code: $got"
  [ "$got" = "qeldev: $message" ] || fail "$*: $got"
}
expect 2 '--set SendEmial: the exception dialog has no property of that name (did you mean "SendEMail"?)' \
  "$work/dlg.pas" --set SendEmial=true
expect 2 '--set Designer=bdQt: Designer takes bdVCL or bdCLX' "$work/dlg.pas" --set Designer=bdQt
expect 2 "--set ModalDialog=maybe: 'maybe' is not a valid boolean value" "$work/dlg.pas" --set ModalDialog=maybe
expect 2 '--set ReportMainThread: the property is computed, not set' "$work/dlg.pas" --set ReportMainThread=false
expect 2 '--set takes NAME=VALUE, not "SendEMail"' "$work/dlg.pas" --set SendEMail
expect 2 "--set IgnoredExceptionsIndex=4294967296: '4294967296' is not a valid integer value" "$work/dlg.pas" \
  --set IgnoredExceptionsIndex=4294967296
printf 'a\r\n\r\n{$NOXSTRVALUE Caption}\r\n' > "$work/bad.pas"
expect 2 "$work/bad.pas: (3): Property Caption does not exist" "$work/bad.pas"
printf '{$NOXSTRVALUE IgnoredException}' > "$work/index.pas"
"$qeldev" gen excdlg "$work/index.pas" 2>/dev/null; [ $? = 2 ] || fail "reading past the list is status 2"
"$qeldev" gen excdlg "$work/none.pas" 2>/dev/null; [ $? = 1 ] || fail "a missing template is status 1"
# A read-only output file is refused and left as it was.
printf 'kept\n' > "$work/ro.pas"
chmod 444 "$work/ro.pas"
"$qeldev" gen excdlg "$work/dlg.pas" -o "$work/ro.pas" 2>/dev/null; [ $? = 1 ] || fail "a read-only output is status 1"
[ "$(cat "$work/ro.pas")" = kept ] || fail "the read-only file changed"
set -e
echo "gen: ok"
