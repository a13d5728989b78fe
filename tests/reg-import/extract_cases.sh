#!/usr/bin/env bash
# Extracts the importer's conformance cases from Wine's test of reg.exe import
# (programs/reg/tests/import.c of Debian's wine source package): the functions
# test_import, test_unicode_import and the two whitespace tests, made callable and put
# behind our stand-in header. Usage: extract_cases.sh IMPORT_C OUTPUT_C
set -euo pipefail
source=$1
output=$2
{
  echo '#include "wine_test_stand_in.h"'
  # The original line numbers, so that a failing check names the line of import.c.
  awk '
    /^static void (test_import|test_unicode_import|test_import_with_whitespace|test_unicode_import_with_whitespace)\(void\)$/ {
      printf "#line %d \"import.c\"\n", NR
      sub(/^static /, "")
      copying = 1
    }
    copying { print }
    copying && /^}$/ { copying = 0 }
  ' "$source"
} > "$output.tmp"
count=$(grep -c '^void test_' "$output.tmp" || true)
if [ "$count" -ne 4 ]; then
  echo "extract_cases.sh: found $count of the 4 test functions in $source" >&2
  rm -f "$output.tmp"
  exit 1
fi
mv "$output.tmp" "$output"
