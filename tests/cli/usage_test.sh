#!/usr/bin/env bash
# qeldev help [COMMAND [VERB]] gives the usage of qeldev or of the command, with no machine
# to work on (none is set up here); a name that is no command is status 2; the bash
# completion knows help and helpfiles.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1

[ "$("$qeldev" help)" = "$("$qeldev" --help)" ] || fail "help alone is --help"
# Each line: the words after "help", the usage line they must give, and the command line
# whose --help prints the same.
while IFS='|' read -r words usage same; do
  read -ra argv <<<"$words"
  read -ra sameArgv <<<"$same"
  out=$("$qeldev" help "${argv[@]}") || fail "help $words: status $?"
  grep -qxF "$usage" <<<"$out" || fail "help $words: $out"
  [ "$out" = "$("$qeldev" "${sameArgv[@]}" --help)" ] || fail "help $words is not $same --help"
done <<'EOT'
install|Usage: qeldev install [OPTIONS] [IDE FILE...]|install
paths add|Usage: qeldev paths add [OPTIONS] FOLDERS...|paths d7 add
helpfiles|Usage: qeldev helpfiles [OPTIONS] IDE [SUBCOMMAND]|helpfiles
EOT
set +e
err=$("$qeldev" help paths nope 2>&1); status=$?
set -e
[ "$status" = 2 ] && [ "$err" = "qeldev: no command nope in qeldev paths (qeldev --help lists them)" ] || fail "help paths nope: $status $err"
# The bash completion offers the commands after help, and helpfiles' verbs.
completion=$(dirname "${BASH_SOURCE[0]}")/../../tools/qeldev/qeldev.bash
complete() { bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _qeldev; echo "${COMPREPLY[*]}"' _ "$completion" "$@"; }
[ "$(complete qeldev help ins)" = "install" ] || fail "completion after help: $(complete qeldev help ins)"
[ "$(complete qeldev helpf)" = "helpfiles" ] || fail "completion of helpfiles"
[ "$(complete qeldev helpfiles d7 a)" = "add" ] || fail "completion of a helpfiles verb"
echo "help: ok"
