# step TEXT: one line on standard error as a step of the set-up starts (packages, configure,
# build, tests), so that minutes of quiet work show what they are. Sourced by the scripts.
step() { echo "==> $*" >&2; }
