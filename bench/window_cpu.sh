#!/usr/bin/env bash
# What the running window costs, as a user would see it in a process monitor: the program on a
# virtual X display, animating, for a while; its processor time (user + system, from /proc) as a
# share of one core, at each scale; the X server's share beside it.
#   bench/window_cpu.sh [PROGRAM [SECONDS [SCALE...]]]
# defaults: build/bin/whirlix, 30 s, scales 1 and 2.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=$(realpath "${1:-build/bin/whirlix}")
SECONDS_RUN=${2:-30}
shift $(( $# > 2 ? 2 : $# ))
SCALES=("$@")
[ ${#SCALES[@]} -gt 0 ] || SCALES=(1 2)
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM (build it first)" >&2; exit 1; }

# A screen large enough for the window at scale 2.
export XVFB_SCREEN=2048x1536x24
source tests/e2e/xvfb.sh
need_tools Xvfb xdotool

TICKS=$(getconf CLK_TCK)
# Processor time a process has used, in clock ticks (fields 14 and 15 of its stat line, counted
# after the name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

printf '%-6s %-10s %-12s %-12s %s\n' scale seconds whirlix X-server window
for scale in "${SCALES[@]}"; do
  QT_SCALE_FACTOR=$scale start_whirlix "$WORK" "$PROGRAM"
  # Settled: the first frames and the fonts are made.
  sleep 2
  p0=$(cpu_ticks "$PROGRAM_PID"); x0=$(cpu_ticks "$XVFB_PID"); t0=$(date +%s.%N)
  sleep "$SECONDS_RUN"
  p1=$(cpu_ticks "$PROGRAM_PID"); x1=$(cpu_ticks "$XVFB_PID"); t1=$(date +%s.%N)
  size=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ { print $2 }')
  awk -v s="$scale" -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$TICKS" \
      -v size="$size" 'BEGIN {
        wall = t1 - t0
        printf "%-6s %-10.1f %-12s %-12s %s\n", s, wall,
               sprintf("%.2f %%", 100 * p / hz / wall), sprintf("%.2f %%", 100 * x / hz / wall), size
      }'
  kill "$PROGRAM_PID" "$XVFB_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" "$XVFB_PID" 2>/dev/null || true
done
