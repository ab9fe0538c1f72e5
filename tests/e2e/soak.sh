#!/usr/bin/env bash
# A soak of the real program on a virtual X display, run by hand (not part of the test suite):
#   tests/e2e/soak.sh [minutes] [build-dir]        10 minutes and build/ by default
# What it sends and when it fails: tests/e2e/soak_lib.sh. The memory watched is the program's
# resident memory (VmRSS).
# Settings from the environment: SOAK_WARMUP (seconds, 60), SOAK_RSS_MARGIN_MB (8), SOAK_SEED.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/xvfb.sh"

MINUTES=${1:-10}
BUILD=${2:-build}
[ -x "$BUILD/bin/whirlix" ] || fail "no program at $BUILD/bin/whirlix (build it first)"
PROGRAM=$(realpath "$BUILD/bin/whirlix")
LENGTH=$((MINUTES * 60))
WARMUP=${SOAK_WARMUP:-60}
[ "$WARMUP" -le $((LENGTH / 2)) ] || WARMUP=$((LENGTH / 2))
MARGIN_KB=$(( ${SOAK_RSS_MARGIN_MB:-8} * 1024 ))
SEED=${SOAK_SEED:-$$}
RANDOM=$SEED

need_tools Xvfb xdotool import gif2rgb timeout /usr/bin/python3

RUN="$WORK/run"
mkdir -p "$RUN" "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
start_whirlix "$RUN" "$PROGRAM"
wait_for_figure
WIDTH=403 HEIGHT=403

# Command characters, "*" left out (the soak types it and waits for its answer), a few that are
# no command, and space.
CHARS='RrGgBbWwXxYyZzMmCc0 RrGgBbWwXxYyZzMmCc q1.'
press_star() { xdotool type -- '*'; }
MEMORY_NAME=VmRSS
memory_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status" 2>/dev/null || echo 0; }

. "$HERE/soak_lib.sh"
run_soak
echo "PASS: soak"
