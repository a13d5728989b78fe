# The common start of the command-line tests; each sources it first, as
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# It turns on strict mode, makes the test's empty folder $work, points HOME and the XDG
# folders to folders beside it, so that no test reads the user's Wine prefix or writes into
# the user's demo copy or change journal, and no two tests running side by side share one,
# and removes all of them when the test ends (however it ends: a skip's status 77 is kept).

set -euo pipefail

scratch=$(mktemp -d)
work=$scratch/work
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
mkdir -p "$work" "$HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
unset WINEPREFIX

atExitCommands=()
# atExit COMMAND: run COMMAND (evaluated then, so it sees the variables' last values) when
# the test ends, before the folders go; its failure does not change the test's status.
atExit() { atExitCommands+=("$1"); }
# The wineservers of the sample machine's copies the test made (their compilers ran in them).
endDemoWineServers() {
  local prefix
  command -v wineserver >/dev/null || return 0
  find "$scratch" -name wineprefix -type d -prune 2>/dev/null | while IFS= read -r prefix; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
}
removeScratch() {
  local command
  for command in "${atExitCommands[@]}"; do eval "$command" || true; done
  endDemoWineServers
  chmod -R u+w "$scratch" 2>/dev/null || true  # the tests' read-only files and folders too
  rm -rf "$scratch"
}
trap removeScratch EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Whether the test runs under CI (CI set, and neither "0" nor "false"), where every tool a
# test needs is installed (scripts/install-deps.sh).
runningInCI() { [ -n "${CI:-}" ] && [ "$CI" != 0 ] && [ "$CI" != false ]; }
# skipOrFail WHAT: ends the test as skipped (status 77, SKIP_RETURN_CODE in CTest) for WHAT
# missing; under CI that is a failure naming WHAT.
skipOrFail() {
  if runningInCI; then fail "$1 is missing (CI is set)"; fi
  echo "skipped: $1 is absent"
  exit 77
}
# requireCommand COMMAND [WHAT]: skipOrFail WHAT (COMMAND by default) unless COMMAND is on PATH.
requireCommand() { command -v "$1" >/dev/null || skipOrFail "${2:-$1}"; }

# qeldev on the bundled sample machine (its copy under $XDG_CACHE_HOME); a test of another
# machine defines its own q.
q() { "$qeldev" --demo "$@"; }

# The options of diff -r that compare two copies of the sample machine as qeldev leaves
# them: without the change journal, and without the Wine prefix and the user's folder on
# drive C: that Wine itself keeps up while the copy's compilers run.
wineUser=$(id -un 2>/dev/null || echo "${USER:-}")
copyDiffOptions=(-x registry.reg.qeldev-journal -x wineprefix -x "$wineUser")

# expectGenerated SCRIPT FOLDER DRIVE_C: SCRIPT (a generator of the sample machine's
# files) builds into FOLDER the files DRIVE_C holds, byte for byte; the files' count is
# left in $generated.
expectGenerated() {
  local file
  bash "$1" "$2"
  while IFS= read -r file; do
    cmp -s "$2/$file" "$3/$file" || fail "$file differs from what $(basename "$1") builds"
  done < <(cd "$2" && find . -type f)
  generated=$(cd "$2" && find . -type f | wc -l)
}

# A copy of the sample machine of its own per NAME, for tests that compare copies.
machine() { echo "$work/$1/qeldev/demo-machine"; }
on() {  # on NAME ARG...: qeldev --demo ARG... on the copy NAME
  local name=$1
  shift
  XDG_CACHE_HOME=$work/$name "$qeldev" --demo "$@"
}

# waitFor COMMAND [SECONDS]: waits until COMMAND (evaluated) succeeds, looking again every
# 20 ms; fails the test when it has not after SECONDS (10 by default) of looking.
waitFor() {
  local command=$1 seconds=${2:-10} tries
  for ((tries = seconds * 50; tries > 0; tries--)); do
    eval "$command" && return 0
    sleep 0.02
  done
  fail "not so after $seconds s: $command"
}

# Whether process PID shows NAME as its first argument.
showsName() { [ "$(tr '\0' '\n' <"/proc/$1/cmdline" 2>/dev/null | head -n 1)" = "$2" ]; }

# runAsWineProgram PREFIX WINDOWS_PATH: a process that shows WINDOWS_PATH as its name, as a
# program under Wine does, in the Wine prefix PREFIX; its id in $ide once the host shows it.
runAsWineProgram() {
  (export WINEPREFIX=$1 && exec -a "$2" sleep 60) &
  ide=$!
  waitFor "showsName $ide $(printf %q "$2")"
}

# A Wine prefix at PREFIX whose drive C: is the folder DRIVE_C (a copy's drive_c).
winePrefixOver() {  # winePrefixOver PREFIX DRIVE_C
  mkdir -p "$1/dosdevices"
  ln -sfn "$2" "$1/dosdevices/c:"
}
