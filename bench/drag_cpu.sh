#!/usr/bin/env bash
# What a held drag costs, as a user would see it in a process monitor: the program on a virtual X
# display, the left button held on the drawing and the pointer moved round a circle RATE times a
# second for SECONDS (xdotool), running and paused; beside each drag as long a while without one.
# The program's processor time (user + system, from /proc) as a share of one core, and the X
# server's.
#   bench/drag_cpu.sh [COMMAND [ARGUMENT...]]
# COMMAND starts the program (default build/bin/whirlix). The Windows program under Wine:
#   SCALES=1 bench/drag_cpu.sh scripts/wine-run.sh build-win64/bin/whirlix.exe
# (make Wine's prefix first, scripts/wine-run.sh wineboot, or its first start outlasts the wait
# for the window). The share counted is that of the process owning the window (_NET_WM_PID), which
# under Wine is the Windows program's own, not the wine script's or the wineserver's.
# Settings: SECONDS_RUN (10), RATE (60 moves a second), SCALES ("1 2": QT_SCALE_FACTOR, for the
# Linux program; Wine keeps its own DPI), RADIUS (80 logical pixels).
set -euo pipefail
ROOT=$(realpath "$(dirname "$0")/..")
[ $# -gt 0 ] || set -- "$ROOT/build/bin/whirlix"
# The program runs in a scratch folder: the files the command names are given by their full paths.
COMMAND=()
for word in "$@"; do
  if [ -e "$word" ]; then COMMAND+=("$(realpath "$word")"); else COMMAND+=("$word"); fi
done
[ -x "${COMMAND[0]}" ] || command -v "${COMMAND[0]}" >/dev/null ||
  { echo "no program at ${COMMAND[0]} (build it first)" >&2; exit 1; }
cd "$ROOT"
SECONDS_RUN=${SECONDS_RUN:-10}
RATE=${RATE:-60}
RADIUS=${RADIUS:-80}
read -r -a SCALE_LIST <<<"${SCALES:-1 2}"

# A screen large enough for the window at scale 2.
export XVFB_SCREEN=2048x1536x24
source tests/e2e/xvfb.sh
need_tools Xvfb xdotool awk
mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM

TICKS=$(getconf CLK_TCK)
# Processor time a process has used, in clock ticks (fields 14 and 15 of its stat line, counted
# after the name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# The moves of one drag: a press on the circle's right, then RATE * SECONDS_RUN moves round it (a
# turn every two seconds at 60 a second), each after 1/RATE s, then the release.
drag_args() {
  awk -v cx="$1" -v cy="$2" -v r="$3" -v rate="$RATE" -v secs="$SECONDS_RUN" 'BEGIN {
    n = rate * secs; pause = sprintf("%.4f", 1 / rate)
    printf "mousemove %d %d mousedown 1", cx + r, cy
    for (i = 1; i <= n; ++i) {
      a = 2 * 3.14159265358979 * i / (2 * rate)
      printf " sleep %s mousemove %d %d", pause, cx + r * cos(a), cy + r * sin(a)
    }
    print " mouseup 1"
  }'
}

# measure WHAT COMMAND...: runs COMMAND and prints one line: the wall time, the moves a second it
# made (MOVES of them), the program's and the X server's processor shares.
measure() {
  local what=$1 p0 x0 t0 p1 x1 t1
  shift
  p0=$(cpu_ticks "$OWNER"); x0=$(cpu_ticks "$XVFB_PID"); t0=$(date +%s.%N)
  "$@"
  p1=$(cpu_ticks "$OWNER"); x1=$(cpu_ticks "$XVFB_PID"); t1=$(date +%s.%N)
  awk -v s="$SCALE" -v what="$what" -v moves="$MOVES" -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v t0="$t0" \
      -v t1="$t1" -v hz="$TICKS" 'BEGIN {
        wall = t1 - t0
        printf "%-6s %-22s %-8.1f %-10s %-12s %s\n", s, what, wall, moves ? sprintf("%.1f", moves / wall) : "-",
               sprintf("%.2f %%", 100 * p / hz / wall), sprintf("%.2f %%", 100 * x / hz / wall)
      }'
}

printf '%-6s %-22s %-8s %-10s %-12s %s\n' scale what seconds moves/s program X-server
for SCALE in "${SCALE_LIST[@]}"; do
  QT_SCALE_FACTOR=$SCALE start_whirlix "$WORK" "${COMMAND[@]}"
  wait_for_figure
  sleep 2  # settled: the first frames and the fonts are made
  OWNER=$(xdotool getwindowpid "$WINDOW" 2>/dev/null || echo "$PROGRAM_PID")
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  # The drawing's middle, above the row of links; the circle in the screen's pixels.
  CX=$((X + WIDTH / 2)) CY=$((Y + (HEIGHT - 30 * SCALE) / 2))
  R=$(awk -v r="$RADIUS" -v s="$SCALE" 'BEGIN { printf "%d", r * s }')
  read -r -a DRAG <<<"$(drag_args "$CX" "$CY" "$R")"
  xdotool mousemove "$CX" "$CY"
  for state in running paused; do
    if [ "$state" = paused ]; then
      xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
      xdotool key --window "$WINDOW" space
      sleep 1
    fi
    MOVES=0 measure "$state, no input" sleep "$SECONDS_RUN"
    MOVES=$((RATE * SECONDS_RUN)) measure "$state, drag" xdotool "${DRAG[@]}"
  done
  kill "$PROGRAM_PID" "$XVFB_PID" 2>/dev/null || true
  [ "$OWNER" != "$PROGRAM_PID" ] && kill "$OWNER" 2>/dev/null || true
  wait "$PROGRAM_PID" "$XVFB_PID" 2>/dev/null || true
done
