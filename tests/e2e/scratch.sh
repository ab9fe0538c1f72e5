# Sourced by the end-to-end tests that start a display server and the program: a work folder
# ($WORK) removed at the end (kept when KEEP_WORK is set), the processes in PIDS ended at the end
# (also when the test fails), fail, need_tools and wait_until.
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

# The logs fail shows, by name ($WORK/NAME.log): the display server's and the program's.
LOGS=(program)

# Says what failed, with the last lines of each log in LOGS, and ends the test.
fail() {
  local name
  echo "FAIL: $*" >&2
  for name in "${LOGS[@]}"; do
    [ -s "$WORK/$name.log" ] && tail -n 100 "$WORK/$name.log" | sed "s/^/$name: /" >&2
  done
  exit 1
}

# need_tools TOOL...: ends the test, naming the first tool that is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
  done
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every fifth of a second until it succeeds; after
# SECONDS the test fails, saying that WHAT did not happen. A busy machine only makes it wait longer.
wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what (waited ${seconds} s)"
    sleep 0.2
  done
}
