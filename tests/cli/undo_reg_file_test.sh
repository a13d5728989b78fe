#!/usr/bin/env bash
# Undo on a .reg machine gives back the file byte for byte, whatever the change did to its
# keys: a key deleted and put back, a key added and taken away again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

# Written as regedit writes it: each key's block ends with a blank line.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Odd]\r\n"Name"="x"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Odd\\Sub]\r\n"A"=dword:00000001\r\n\r\n' \
  > "$work/original.reg"
patches=(
  '[-HKEY_CURRENT_USER\\Software\\Odd\\Sub]'
  '[HKEY_CURRENT_USER\\Software\\Odd\\New]\r\n"B"="y"'
)
for patch in "${patches[@]}"; do
  rm -rf "$work/machine.reg" "$work/machine.reg.qeldev-journal"
  cp "$work/original.reg" "$work/machine.reg"
  printf "Windows Registry Editor Version 5.00\r\n\r\n$patch\r\n\r\n" > "$work/patch.reg"
  "$qeldev" --registry "$work/machine.reg" reg import "$work/patch.reg" >/dev/null
  cmp -s "$work/original.reg" "$work/machine.reg" && fail "$patch: the import changed nothing"
  "$qeldev" --registry "$work/machine.reg" undo >/dev/null || fail "$patch: undo failed"
  cmp "$work/original.reg" "$work/machine.reg" >&2 || fail "$patch: undo did not give back the file"
done
echo "ok"
