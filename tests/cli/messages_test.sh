#!/usr/bin/env bash
# The errors a user meets first on the sample machine: an installation code that is not
# there lists the codes there are; a file the user named is given back as typed, not as the
# machine's path for it (Z:\...).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
printf '{\n' > "$work/bad.json"

# Each line: the status, standard error as it must be (its start, for the longer ones), the arguments.
while IFS='|' read -r expected message args; do
  read -ra argv <<<"$args"
  set +e
  err=$(q "${argv[@]}" 2>&1 >/dev/null); status=$?
  set -e
  [ "$status" = "$expected" ] && [ "${err:0:${#message}}" = "$message" ] || fail "$args: status $status: $err"
done <<EOT
1|qeldev: no installation "d12"; there are d7, c6, d11, d25, d29, d37 and d16 (or their positions, 0 to 6; see qeldev list)|show d12
2|qeldev: $work/bad.json, line 2: malformed JSON|install --manifest $work/bad.json d7
2|qeldev: $work/bad.json, line 2: malformed JSON|list --manifest $work/bad.json
1|qeldev: no help file $work/x.hlp with its contents file $work/x.cnt|helpfiles d7 add $work/x.hlp X
EOT
echo "messages: ok"
