#!/usr/bin/env bash
# The view held by hand in the real program on a virtual X display, with real X events from
# xdotool: the pointer's shapes over the drawing and while it is held; paused, a drag turns the
# figure and leaves it paused, Home gives back the picture from before it, the arrows there and
# back give the same picture, the wheel zooms about the centre, a drag released outside the window
# ends there; running, a drag leaves it running and a click still pauses; a resize while paused
# shows the figure at the new size and "*" saves a test.gif of it.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

PROGRAM=${1:?usage: view_e2e.sh path/to/whirlix}
need_tools Xvfb xdotool import /usr/bin/python3

mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
start_whirlix "$WORK" "$PROGRAM"
wait_for_figure
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"  # X, Y, WIDTH, HEIGHT

probe() { /usr/bin/python3 "$(dirname "$0")/view_probe.py" "$@"; }
pictures() { /usr/bin/python3 "$(dirname "$0")/pictures.py" "$@"; }
key() { xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true; xdotool key --window "$WINDOW" "$@"; }
# settled NAME: a shot of the window once two in a row are equal (a paused figure's change is on
# the screen a moment after the event).
settled() { holds_still "$1" "$1.again" || fail "the window never held still for shot $1"; }
same() { [ "$(pictures differ "$WORK/$1.png" "$WORK/$2.png")" = no ]; }
# drag FROM_X FROM_Y TO_X TO_Y: a press, five moves with the button held, the release, in the
# window's coordinates (the screen's without a window manager, less the window's place).
drag() {
  local steps=5 i
  local args=(mousemove $((X + $1)) $((Y + $2)) mousedown 1)
  for i in $(seq $steps); do
    args+=(sleep 0.05 mousemove $((X + $1 + ($3 - $1) * i / steps)) $((Y + $2 + ($4 - $2) * i / steps)))
  done
  xdotool "${args[@]}" sleep 0.05 mouseup 1
}
CX=$((WIDTH / 2)) CY=$(((HEIGHT - 30) / 2))

# 1. The pointer: an open hand over the drawing, a closed one while it is held (also outside the
# window), neither the links' hand nor the bare screen's; the release outside gives the screen
# its own again. The shapes have no names here, so they are told apart.
xdotool mousemove $((X + WIDTH + 200)) $((Y + 100)); sleep 0.3; SCREEN_SHAPE=$(probe cursor)
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 10)); sleep 0.3; LINK_SHAPE=$(probe cursor)
xdotool mousemove $((X + CX)) $((Y + CY)); sleep 0.3; OPEN_SHAPE=$(probe cursor)
xdotool mousedown 1 sleep 0.05 mousemove $((X + CX + 20)) $((Y + CY)) sleep 0.05 mousemove $((X + CX + 40)) $((Y + CY))
sleep 0.3; HELD_SHAPE=$(probe cursor)
xdotool mousemove $((X + WIDTH + 200)) $((Y + 100)); sleep 0.3; HELD_OUTSIDE_SHAPE=$(probe cursor)
xdotool mouseup 1; sleep 0.3; RELEASED_SHAPE=$(probe cursor)
echo "pointer: screen $SCREEN_SHAPE, link $LINK_SHAPE, drawing $OPEN_SHAPE, held $HELD_SHAPE"
[ "$OPEN_SHAPE" != "$SCREEN_SHAPE" ] && [ "$OPEN_SHAPE" != "$LINK_SHAPE" ] ||
  fail "the drawing shows the pointer of the screen or of a link: $OPEN_SHAPE"
[ "$HELD_SHAPE" != "$OPEN_SHAPE" ] && [ "$HELD_SHAPE" != "$LINK_SHAPE" ] && [ "$HELD_SHAPE" != "$SCREEN_SHAPE" ] ||
  fail "the held drawing shows no pointer of its own: $HELD_SHAPE"
[ "$HELD_OUTSIDE_SHAPE" = "$HELD_SHAPE" ] || fail "outside the window the held pointer changed: $HELD_OUTSIDE_SHAPE"
[ "$RELEASED_SHAPE" = "$SCREEN_SHAPE" ] || fail "released outside, the pointer stayed: $RELEASED_SHAPE"
kill -0 "$PROGRAM_PID" || fail "the program ended"

# 2. Paused: a drag turns the figure and leaves it paused; Home gives back the picture from before.
xdotool mousemove $((X + CX)) $((Y + CY))
key Home space
settled paused
drag "$CX" "$CY" $((CX + 60)) $((CY - 40))
settled dragged
same paused dragged && fail "the drag did not turn the paused figure"
sleep 0.5; window_shot dragged.later
same dragged dragged.later || fail "the drag's release started the figure again"
xdotool mousemove $((X + CX)) $((Y + CY)); sleep 0.3
[ "$(probe cursor)" = "$OPEN_SHAPE" ] || fail "after the drag the pointer is not the open hand again"
key Home
settled home
same paused home || fail "Home did not give back the picture from before the drag"

# 3. Paused: Right three times and Left three times give the same picture.
key Right Right Right
settled right
same paused right && fail "Right did not turn the figure"
key Left Left Left
settled back
same paused back || fail "Right x3 then Left x3 did not give back the same picture"

# 4. The wheel zooms about the figure's centre: a notch away larger by 2^(1/4), two toward smaller.
read -r L0 T0 R0 B0 <<<"$(probe box "$WORK/paused.png")"
xdotool mousemove $((X + CX)) $((Y + CY)) click 4
settled wheel-up
read -r L1 T1 R1 B1 <<<"$(probe box "$WORK/wheel-up.png")"
xdotool click 5 click 5
settled wheel-down
read -r L2 T2 R2 B2 <<<"$(probe box "$WORK/wheel-down.png")"
echo "figure: $((R0 - L0)) wide, a notch away $((R1 - L1)), then two toward $((R2 - L2))"
/usr/bin/python3 - "$L0 $T0 $R0 $B0" "$L1 $T1 $R1 $B1" "$L2 $T2 $R2 $B2" <<'PY' || fail "the wheel did not zoom about the centre"
import sys
boxes = [[int(v) for v in a.split()] for a in sys.argv[1:]]
(l0, t0, r0, b0), up, down = boxes
step = 2 ** 0.25
for (l, t, r, b), factor in ((up, step), (down, 1 / step)):
    assert abs((r - l) / (r0 - l0) - factor) < 0.04, ((r - l) / (r0 - l0), factor)
    assert abs((l + r) / 2 - (l0 + r0) / 2) <= 2 and abs((t + b) / 2 - (t0 + b0) / 2) <= 2, (l, t, r, b)
PY
key Home
settled home2
same paused home2 || fail "Home did not undo the zoom"

# 5. A drag released outside the window ends there: the figure stays paused, and moving back over
# it with no button held turns nothing.
xdotool mousemove $((X + CX)) $((Y + CY)) mousedown 1 sleep 0.05 mousemove $((X + CX + 60)) $((Y + CY)) \
  sleep 0.05 mousemove $((X + WIDTH + 150)) $((Y + CY)) sleep 0.05 mouseup 1
settled outside
same paused outside && fail "the drag outside did not turn the figure"
xdotool mousemove $((X + CX + 50)) $((Y + CY + 30)) sleep 0.1 mousemove $((X + 60)) $((Y + 60))
settled outside.after
same outside outside.after || fail "the drag went on after its release outside the window"

# 6. Running: a drag leaves the figure running, and a click still pauses.
xdotool mousemove $((X + CX)) $((Y + CY)) click 1
MOVING=no
for _ in $(seq 15); do
  sleep 0.3; window_shot running
  [ "$(pictures differ "$WORK/outside.after.png" "$WORK/running.png")" = yes ] && MOVING=yes && break
done
[ "$MOVING" = yes ] || fail "a click did not start the figure again"
drag "$CX" "$CY" $((CX - 50)) $((CY + 30))
window_shot drag.end
MOVING=no
for _ in $(seq 15); do
  sleep 0.3; window_shot drag.later
  [ "$(pictures differ "$WORK/drag.end.png" "$WORK/drag.later.png")" = yes ] && MOVING=yes && break
done
[ "$MOVING" = yes ] || fail "the drag paused the running figure"
xdotool mousemove $((X + CX)) $((Y + CY)) click 1
holds_still clicked clicked.again || fail "a click no longer pauses"

# 7. Paused, a resize shows the figure at the new size at once, and "*" saves that picture.
xdotool windowsize --sync "$WINDOW" 520 300
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
[ "$WIDTH" = 520 ] && [ "$HEIGHT" = 300 ] || fail "the window is ${WIDTH}x$HEIGHT, not 520x300"
settled resized
read -r L3 T3 R3 B3 <<<"$(probe box "$WORK/resized.png")"
echo "resized: the figure's box $L3 $T3 $R3 $B3"
[ "$B3" != "" ] && [ "$B3" -lt $((300 - 30)) ] || fail "the figure does not fit the new height: $L3 $T3 $R3 $B3"
/usr/bin/python3 -c 'import sys; h0, h3 = int(sys.argv[1]), int(sys.argv[2]); sys.exit(not 0.6 < h3 / h0 < 0.9)' \
  $((B0 - T0)) $((B3 - T3)) || fail "the figure did not follow the height: $((B0 - T0)) then $((B3 - T3)) high"
key asterisk
wait_until 20 "\"*\" wrote no test.gif" test -s "$WORK/test.gif"
sleep 0.3
[ "$(probe size "$WORK/test.gif")" = 520x300 ] || fail "test.gif is $(probe size "$WORK/test.gif"), not 520x300"
RESULT=$(pictures gif-equals-screen "$WORK/test.gif" "$WORK/resized.png")
[ "$RESULT" = equal ] || fail "test.gif is not the picture on the screen: $RESULT"
[ -z "$(message_boxes)" ] || fail "\"*\" showed a message"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: the view held by hand under Xvfb"
