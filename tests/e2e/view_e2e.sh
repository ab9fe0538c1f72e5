#!/usr/bin/env bash
# The view held by hand in the real program on a virtual X display, with real X events from
# xdotool: the pointer's shapes over the drawing and while it is held, also after the help box took
# a drag's release; paused, a drag turns the figure and leaves it paused, Home gives back the
# picture from before it, the arrows there and back give the same picture, the wheel zooms about
# the figure's centre, a drag released outside the window ends there; running, a drag leaves it
# running and a click still pauses; a resize while paused shows the figure at the new size and "*"
# saves a test.gif of it.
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
# shapes_differ A B and shapes_equal A B compare two readings; where none can be made, both hold.
SHAPES=yes
if [ "$SCREEN_SHAPE" = unreadable ]; then
  echo "the pointer's shape cannot be read here (no XFixes library): its checks are skipped"
  SHAPES=no
fi
shapes_differ() { [ "$SHAPES" = no ] || [ "$1" != "$2" ]; }
shapes_equal() { [ "$SHAPES" = no ] || [ "$1" = "$2" ]; }
shapes_differ "$OPEN_SHAPE" "$SCREEN_SHAPE" && shapes_differ "$OPEN_SHAPE" "$LINK_SHAPE" ||
  fail "the drawing shows the pointer of the screen or of a link: $OPEN_SHAPE"
shapes_differ "$HELD_SHAPE" "$OPEN_SHAPE" && shapes_differ "$HELD_SHAPE" "$LINK_SHAPE" &&
  shapes_differ "$HELD_SHAPE" "$SCREEN_SHAPE" ||
  fail "the held drawing shows no pointer of its own: $HELD_SHAPE"
shapes_equal "$HELD_OUTSIDE_SHAPE" "$HELD_SHAPE" ||
  fail "outside the window the held pointer changed: $HELD_OUTSIDE_SHAPE"
shapes_equal "$RELEASED_SHAPE" "$SCREEN_SHAPE" || fail "released outside, the pointer stayed: $RELEASED_SHAPE"
kill -0 "$PROGRAM_PID" || fail "the program ended"

# A drag whose release the help box took (a right click while the left button is held): once the
# box is closed the drag is over, and the pointer over the drawing is the open hand again.
xdotool mousemove $((X + CX)) $((Y + CY)) mousedown 1 sleep 0.05 mousemove $((X + CX + 20)) $((Y + CY)) \
  sleep 0.05 mousemove $((X + CX + 40)) $((Y + CY)) sleep 0.1 click 3
wait_until 10 "the right click opened no help box" test -n "$(message_boxes)"
xdotool mouseup 1
BOX=$(message_boxes | head -1)
xdotool windowfocus --sync "$BOX" key Return >/dev/null 2>&1 || true
wait_until 10 "the help box did not close" test -z "$(message_boxes)"
xdotool mousemove $((X + CX + 10)) $((Y + CY + 10)) sleep 0.1 mousemove $((X + CX)) $((Y + CY)); sleep 0.3
AFTER_BOX_SHAPE=$(probe cursor)
shapes_equal "$AFTER_BOX_SHAPE" "$OPEN_SHAPE" ||
  fail "after the help box took the release the pointer is $AFTER_BOX_SHAPE"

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
shapes_equal "$(probe cursor)" "$OPEN_SHAPE" || fail "after the drag the pointer is not the open hand again"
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

# 4. The wheel zooms about the figure's centre (twice a quarter of the height from the top-left
# corner): two notches toward by 2^(-1/2), then one away back to 2^(-1/4). The figure's black
# edges tell: their spread grows by the factor, and so does their mean's distance from the centre.
# Only smaller than at the start: a figure grown past the row of links is cut off there, which
# would move its mean.
xdotool mousemove $((X + CX)) $((Y + CY)) click 5 click 5
settled wheel-down
xdotool click 4
settled wheel-up
INK0=$(probe ink "$WORK/paused.png") INK1=$(probe ink "$WORK/wheel-down.png") INK2=$(probe ink "$WORK/wheel-up.png")
echo "the figure's ink (mean, spread): $INK0; two notches toward $INK1; then one away $INK2"
/usr/bin/python3 - $((2 * (HEIGHT / 4))) "$INK0" "$INK1" "$INK2" <<'PY' ||
import sys
centre = int(sys.argv[1])
(x0, y0, s0), down, up = ([float(v) for v in a.split()] for a in sys.argv[2:])
for (x, y, s), factor in ((down, 2 ** -0.5), (up, 2 ** -0.25)):
    assert abs(s / s0 - factor) < 0.025, (s / s0, factor)
    # Within 4 pixels: the labels' boxes, which keep their size, hide a few edge pixels near them
    # (a zoom about another point, the corner say, would move the mean by tens of pixels).
    assert abs((x - centre) - factor * (x0 - centre)) < 4 and abs((y - centre) - factor * (y0 - centre)) < 4, (x, y)
PY
  fail "the wheel did not zoom about the figure's centre"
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

# 7. Paused, a resize shows the figure at the new size at once (its size follows the height: 300
# for 403 shrinks its ink's spread to 75/100), and "*" saves that picture.
key Home
settled before.resize
xdotool windowsize --sync "$WINDOW" 520 300
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
[ "$WIDTH" = 520 ] && [ "$HEIGHT" = 300 ] || fail "the window is ${WIDTH}x$HEIGHT, not 520x300"
settled resized
INK_BEFORE=$(probe ink "$WORK/before.resize.png") INK_AFTER=$(probe ink "$WORK/resized.png")
echo "the figure's ink (mean, spread) before the resize: $INK_BEFORE; after: $INK_AFTER"
SPREAD_BEFORE=$(cut -d' ' -f3 <<<"$INK_BEFORE") SPREAD_AFTER=$(cut -d' ' -f3 <<<"$INK_AFTER")
awk -v a="$SPREAD_BEFORE" -v b="$SPREAD_AFTER" 'BEGIN { d = b / a - 0.75; exit (d < -0.03 || d > 0.03) }' ||
  fail "the figure did not follow the new height"
key asterisk
wait_until 20 "\"*\" wrote no test.gif" test -s "$WORK/test.gif"
sleep 0.3
[ "$(probe size "$WORK/test.gif")" = 520x300 ] || fail "test.gif is $(probe size "$WORK/test.gif"), not 520x300"
RESULT=$(probe same-above "$WORK/test.gif" "$WORK/resized.png" 30)
[ "$RESULT" = equal ] || fail "test.gif is not the picture on the screen: $RESULT"
[ -z "$(message_boxes)" ] || fail "\"*\" showed a message"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: the view held by hand under Xvfb"
