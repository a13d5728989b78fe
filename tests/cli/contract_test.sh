#!/usr/bin/env bash
# contract_test.sh STATUS TEXT COMMAND [ARG...]: COMMAND exits with STATUS exactly, and its
# output (standard output and error together) holds TEXT. For the tool's fixed contracts:
# --help and --version succeed with their text, a bad option is a usage error (status 2).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
expected=$1
text=$2
shift 2

set +e
output=$("$@" 2>&1)
status=$?
set -e
[ "$status" = "$expected" ] || fail "$* exited with status $status, not $expected: $output"
grep -qF -- "$text" <<<"$output" || fail "$* printed no \"$text\": $output"
echo "$*: status $status, \"$text\": ok"
