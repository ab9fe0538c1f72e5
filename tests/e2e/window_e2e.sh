#!/usr/bin/env bash
# The real program on a virtual X display, driven with real X events: the title is the caption,
# the figure shows, space stops and restarts it, "m" three times leaves the four lines through the
# centre, the frames never cover the link labels, and a right click opens the help window.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

PROGRAM=${1:?usage: window_e2e.sh path/to/whirlix}


need_tools Xvfb xdotool xprop import /usr/bin/python3

start_xvfb "$WORK" || fail "no virtual display could be started"
PIDS+=("$XVFB_PID")

mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
(cd "$WORK" && exec "$PROGRAM") >"$WORK/program.log" 2>&1 &
PIDS+=($!)
PROGRAM_PID=$!

WINDOW=""
for _ in $(seq 100); do
  WINDOW=$(xdotool search --name '^Whirlix - a pair of holons' 2>/dev/null | head -1 || true)
  [ -n "$WINDOW" ] && break
  sleep 0.1
done
[ -n "$WINDOW" ] || fail "the window did not appear: $(cat "$WORK/program.log")"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"  # X, Y, WIDTH, HEIGHT

# 0. The title that window managers and task bars show, in both of its properties, is the caption
# exactly, with nothing added.
CAPTION="Whirlix - a pair of holons making a cube - whirlix@example.org"
for property in WM_NAME _NET_WM_NAME; do
  line=$(xprop -id "$WINDOW" "$property")
  title=$(sed -n 's/^[A-Z_]*([A-Z0-9_]*) = "\(.*\)"$/\1/p' <<<"$line")
  [ "$title" = "$CAPTION" ] || fail "$property is not the caption: $line"
done

key() { xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true; xdotool key --window "$WINDOW" "$@"; }

# Counts of black pixels and of label colours, whether two shots differ, the share on lines through
# the centre.
analyse() { /usr/bin/python3 "$(dirname "$0")/pictures.py" "$@"; }

# 1. The figure: black edges and the coloured labels of the first tetrahedron.
window_shot start
read -r BLACK BLUE RED GREEN <<<"$(analyse colours "$WORK/start.png" | sed 's/[a-z]*=//g')"
echo "start: black=$BLACK blue=$BLUE red=$RED green=$GREEN"
[ "$BLACK" -gt 300 ] || fail "no black edges on the screen"
[ "$BLUE" -gt 5 ] && [ "$RED" -gt 5 ] && [ "$GREEN" -gt 5 ] || fail "the coloured labels are missing"
RADIAL0=$(analyse radial "$WORK/start.png")
echo "start: ${RADIAL0}% of the edges on lines through the centre"
[ "$RADIAL0" -lt 80 ] || fail "the first figure looks like lines through the centre"

# 2. It moves; space stops it; space starts it again.
sleep 0.3; window_shot moving
[ "$(analyse differ "$WORK/start.png" "$WORK/moving.png")" = yes ] || fail "the figure does not move"
key space
holds_still paused1 paused2 || fail "space did not stop the figure"
key space
MOVED=no
for _ in $(seq 15); do
  sleep 0.3; window_shot resumed
  MOVED=$(analyse differ "$WORK/paused2.png" "$WORK/resumed.png")
  [ "$MOVED" = yes ] && break
done
[ "$MOVED" = yes ] || fail "space did not start it again"

# 3. "m" three times: the four lines through the centre alone. The keys may take a few frames to
# show on a busy machine, so look again for a while.
key m m m
RADIAL3=0
for _ in $(seq 20); do
  sleep 0.25; window_shot diagonals
  RADIAL3=$(analyse radial "$WORK/diagonals.png")
  [ "$RADIAL3" -ge 85 ] && break
done
echo "after m m m: ${RADIAL3}% of the edges on lines through the centre"
[ "$RADIAL3" -ge 85 ] || fail "m m m did not leave the four lines through the centre alone"

# 4. In a short, wide window the figure reaches the row of links: the frames go to the screen
# around the links, never over them.
LINK=$(analyse link-colour "$WORK/start.png")
[ "$LINK" != none ] || fail "no link label at the foot of the first shot"
xdotool windowsize --sync "$WINDOW" 700 200
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
for n in $(seq 12); do
  window_shot short
  [ "$(analyse link-colour "$WORK/short.png")" = "$LINK" ] ||
    fail "a frame went over the link labels in a 700x200 window (shot $n)"
  sleep 0.25
done

# 5. A right click over the drawing opens the help window.
xdotool mousemove --window "$WINDOW" 200 150 click 3
HELP=""
for _ in $(seq 50); do
  HELP=$(xdotool search --name '^Whirlix$' 2>/dev/null | head -1 || true)
  [ -n "$HELP" ] && break
  sleep 0.1
done
[ -n "$HELP" ] || fail "the right click opened no help window"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: window under Xvfb"
