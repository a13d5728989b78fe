#!/usr/bin/env bash
# The bash completion, sourced and called as bash calls it: each case is the words typed (the
# last one being completed) and the words offered. IDE codes come from the sample machine.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1 completion=$2

# complete WORD...: what _qeldev offers for the last WORD, with COMP_WORDS[0] the tool.
complete() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _qeldev; echo "${COMPREPLY[*]}"' \
    _ "$completion" "$qeldev" "$@"
}

# The values qeldev's own help lists, as in "--platform TEXT  Win32 (default), Win64, ...: those"
# and "--kind TEXT  search, ... or cpp-include (default: ...)".
helpValues() {  # helpValues OPTION
  "$qeldev" paths --help | sed -n "s/^ *$1 TEXT *//p" | sed 's/ (default)//; s/[(:].*//; s/ or /, /; s/, */ /g; s/ *$//'
}
kinds=$(helpValues --kind) platforms=$(helpValues --platform)
[ -n "$kinds" ] && [ -n "$platforms" ] || fail "the values in qeldev paths --help"
cases=(
  "--demo paths d7 --kind |$kinds"
  "--demo paths d7 --platform |$platforms"
  "--demo pa|packages palette paths"
  "paths d7 a|add"
  "--demo show d|d7 d11 d25 d29 d37 d16"
  "--demo install c|c6"
  "paths --demo d|d7 d11 d25 d29 d37 d16"
  "--demo paths d7 --kind cpp-i|cpp-include"
  "--demo compile d29 Demo.dpk --platform Win6|Win64 Win64x"
  "--demo install --platform L|Linux64"
)
for entry in "${cases[@]}"; do
  read -ra words <<<"${entry%%|*}"
  [[ ${entry%%|*} == *" " ]] && words+=("")
  got=$(complete "${words[@]}")
  [ "$got" = "${entry#*|}" ] || fail "completing '${entry%%|*}': got '$got', expected '${entry#*|}'"
done

# --all-ides stands for the installation: the next word is a file.
mkdir -p "$work/files" && touch "$work/files/Demo.dpk"
got=$(cd "$work/files" && complete --demo install --all-ides D)
[ "$got" = "Demo.dpk" ] || fail "completing a file after --all-ides: got '$got'"
# The IDE codes are those of the machine chosen: a registry file without installations has none.
printf 'Windows Registry Editor Version 5.00\n' >"$work/empty.reg"
got=$(complete --registry "$work/empty.reg" show d)
[ -z "$got" ] || fail "IDE codes of an empty machine: got '$got'"
echo "bash completion: ok"
