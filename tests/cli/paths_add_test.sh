#!/usr/bin/env bash
# qeldev paths add on the sample machine: a host folder is written as the machine's path for
# it (a folder of its drive C: as C:\..., any other as Z:\...) and the command says so; a
# relative folder is added with a warning, and doctor then reports it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
q list >/dev/null
driveC=$XDG_CACHE_HOME/qeldev/demo-machine/drive_c

# Each line: the folder given, the entry written, what standard error must say.
while IFS='|' read -r given written said; do
  value=$(q paths d7 add "$given" 2>"$work/err") || fail "add $given: $(cat "$work/err")"
  [ "${value##*;}" = "$written" ] || fail "add $given wrote: $value"
  grep -qxF "$said" "$work/err" || fail "add $given said: $(cat "$work/err")"
done <<EOT
$driveC/Comp|C:\\Comp|qeldev: $driveC/Comp is written as C:\\Comp
/home/u/comp|Z:\\home\\u\\comp|qeldev: /home/u/comp is written as Z:\\home\\u\\comp
..\\Src|..\\Src|qeldev: warning: ..\\Src is relative: the compiler reads it from each project's folder
EOT
[ -z "$(q paths d7 add 'C:\Abs' 2>&1 >/dev/null)" ] || fail "an absolute Windows folder is added without a word"
q doctor | grep -qF 'warning  d7  Win32 search  ..\Src is relative' || fail "doctor on the relative entry: $(q doctor)"
echo "paths add: ok"
