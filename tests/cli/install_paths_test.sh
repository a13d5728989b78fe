#!/usr/bin/env bash
# An install into every IDE of the sample machine, then the uninstall, leaves each IDE's
# library paths as they were and doctor with nothing new to report: the install adds no
# folder the path holds in another spelling ($(DELPHI)\Projects\Bpl for the compiled-package
# folder), and the uninstall takes out what the install added, the compiled-package folder too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
qeldev=$1
packages=$2

# Every raw library path of every installation, one "CODE KIND VALUE" line each.
allPaths() {
  local code
  for code in $(q --json list | python3 -c 'import json,sys; print(" ".join(i["versionCode"] for i in json.load(sys.stdin)))'); do
    q --json paths "$code" | python3 -c '
import json, sys
for kind, value in sorted(json.load(sys.stdin).items()):
    if isinstance(value, dict) and "raw" in value: print(sys.argv[1], kind, value["raw"])' "$code"
  done
}
doctorNow() { q doctor || true; }

pathsBefore=$(allPaths)
doctorBefore=$(doctorNow)
q install --all-ides "$packages/Demo.dpk" >/dev/null
pathsInstalled=$(allPaths)
[ "$pathsInstalled" != "$pathsBefore" ] || fail "the install added no folder"
grep -qF 'd7 search $(DELPHI)\Lib;$(DELPHI)\Bin;$(DELPHI)\Imports;$(DELPHI)\Projects\Bpl;' <<<"$pathsInstalled" \
  && ! grep -q 'd7 search .*C:\\Program Files\\Borland\\Delphi7\\Projects\\Bpl' <<<"$pathsInstalled" \
  || fail "Delphi 7's compiled-package folder added in another spelling: $(grep '^d7 search' <<<"$pathsInstalled")"
q uninstall --all-ides "$packages/Demo.dpk" >/dev/null
diff <(echo "$pathsBefore") <(allPaths) >&2 || fail "the uninstall left the paths changed"
[ "$(doctorNow)" = "$doctorBefore" ] || fail "doctor after the uninstall: $(doctorNow)"
