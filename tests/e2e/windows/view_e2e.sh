#!/usr/bin/env bash
# The view held by hand in the Windows program under 64-bit Wine on a virtual X display, driven
# with real X events: a drag (press, moves, release) while the figure spins leaves it spinning,
# and a click without moving pauses it; paused, a drag turns the figure at once and Home gives back
# the picture before it, three turns right and three left give the same picture, each notch of
# the wheel shrinks or grows the figure by a zoom step about its centre, a resize shows the figure at the new size and "*" saves a test.gif of that size
# equal to the window, and "m" and "c" show at once.
#   view_e2e.sh BIN_FOLDER    (the build's bin/: whirlix.exe, hrefgf32.dll, docs/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BIN=${1:?usage: view_e2e.sh path/to/build-win64/bin}

need_tools Xvfb xdotool import /usr/bin/python3

APP="$WORK/Whirlix Program"
mkdir -p "$APP"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"

reading() { /usr/bin/python3 "$here/view_readings.py" "$@"; }

use_display
start_wine_whirlix "$APP/whirlix.exe" "$APP"
[ "$WIDTH" = 403 ] && [ "$HEIGHT" = 403 ] || fail "the client area is ${WIDTH}x${HEIGHT}, not 403x403"
# The figure's centre, in the window's pixels: twice a quarter of the client height.
CENTRE=$((2 * (HEIGHT / 4)))

# drag X0 Y0 X1 Y1: the left button pressed at the first point of the client area, the mouse
# moved to the second in five steps and the button released there.
drag() {
  local steps=(mousemove --window "$WINDOW" "$1" "$2" mousedown 1) i
  for i in 1 2 3 4 5; do
    steps+=(sleep 0.05 mousemove --window "$WINDOW" $(($1 + ($3 - $1) * i / 5)) $(($2 + ($4 - $2) * i / 5)))
  done
  xdotool "${steps[@]}" sleep 0.05 mouseup 1
}

# moves: "yes" when the figure changes within a few seconds (the last shot in later.png).
moves() {
  local m=no
  shot moving
  for _ in $(seq 15); do
    sleep 0.3; shot later
    m=$(analyse differ "$WORK/moving.png" "$WORK/later.png")
    [ "$m" = yes ] && break
  done
  echo "$m"
}

# changed NAME: "yes" once the picture, paused, differs from NAME.png and then stands still
# (left in still.png), "no" when it keeps NAME's picture for a few seconds.
changed() {
  for _ in $(seq 20); do
    sleep 0.2; shot now
    if [ "$(analyse differ "$WORK/$1.png" "$WORK/now.png")" = yes ]; then
      stands_still
      return
    fi
  done
  echo no
}

# back_to NAME: "yes" once the picture is NAME.png's again, else "no" after a few seconds.
back_to() {
  for _ in $(seq 20); do
    sleep 0.2; shot now
    [ "$(analyse differ "$WORK/$1.png" "$WORK/now.png")" = no ] && { echo yes; return; }
  done
  echo no
}

keep() { cp "$WORK/still.png" "$WORK/$1.png"; }

# 1. Running, a drag turns the figure and leaves it running; a click without moving pauses it.
wait_for_figure
drag 150 200 260 230
[ "$(moves)" = yes ] || fail "the figure stopped after a drag"
xdotool mousemove --window "$WINDOW" 200 150 click 1
[ "$(stands_still)" = yes ] || fail "a click without moving did not pause the figure"
keep paused

# 2. Paused: Home shows the first view at once; a drag turns it at once and leaves it paused;
# Home gives back the picture before the drag.
key Home
[ "$(changed paused)" = yes ] || fail "Home did not give back the first view of the dragged figure"
keep home
drag 200 150 140 110
[ "$(changed home)" = yes ] || fail "a drag while paused did not turn the figure"
keep dragged
key Home
[ "$(back_to home)" = yes ] || fail "Home after a drag did not give back the picture before it"

# 3. Three turns right and three left: the same picture.
key Right Right Right
[ "$(changed home)" = yes ] || fail "the right arrow did not turn the figure"
key Left Left Left
[ "$(back_to home)" = yes ] || fail "three turns right and three left changed the picture"

# 4. The wheel, over the figure: a notch toward the user shrinks it by a zoom step (the fourth
# root of two, on a half edge of a hundred pixels: to 84) about its centre, a second notch by
# another (to 71), and a notch away grows it back to the picture after the first. (Smaller, the
# figure always stays above the row of links, which a larger one may reach.)
xdotool mousemove --window "$WINDOW" 200 150 click 5
[ "$(changed home)" = yes ] || fail "a notch of the wheel did not change the figure"
keep shrunk
SHRUNK=$(reading scaled "$WORK/home.png" "$WORK/shrunk.png" "$CENTRE" 0.84)
echo "a notch toward: $(reading figure "$WORK/home.png") to $(reading figure "$WORK/shrunk.png"), a step smaller about the centre: $SHRUNK"
[ "$SHRUNK" = yes ] || fail "a notch of the wheel did not shrink the figure by a step about its centre: $SHRUNK"
xdotool click 5
[ "$(changed shrunk)" = yes ] || fail "a second notch of the wheel did not change the figure"
keep smaller
SMALLER=$(reading scaled "$WORK/home.png" "$WORK/smaller.png" "$CENTRE" 0.71)
echo "another notch toward: $(reading figure "$WORK/smaller.png"), two steps smaller: $SMALLER"
[ "$SMALLER" = yes ] || fail "a second notch did not shrink the figure by another step: $SMALLER"
xdotool click 4
[ "$(back_to shrunk)" = yes ] || fail "a notch away did not grow the figure back by a step"
key Home
[ "$(back_to home)" = yes ] || fail "Home did not give back the first size"

# 5. A resize while paused shows the figure at the new size at once: a half edge of a quarter of
# the new height, its centre twice that; "*" saves a test.gif of that size, equal to the window.
xdotool windowsize "$WINDOW" 480 440
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  [ "$WIDTH" = 480 ] && [ "$HEIGHT" = 440 ] && break
  sleep 0.1
done
[ "$WIDTH" = 480 ] && [ "$HEIGHT" = 440 ] || fail "the window did not take the size 480x440: ${WIDTH}x${HEIGHT}"
sleep 0.5
[ "$(stands_still)" = yes ] || fail "the picture kept changing after the resize"
keep resized
RESIZED=$(reading scaled "$WORK/home.png" "$WORK/resized.png" 0 1.1)
echo "resized to 480x440: $(reading figure "$WORK/resized.png"), at the new size: $RESIZED"
[ "$RESIZED" = yes ] || fail "the paused figure was not shown at the window's new size: $RESIZED"
snapshot_decodes "$APP"
SIZE=$(reading size "$APP/test.gif")
[ "$SIZE" = "480 440" ] || fail "test.gif is $SIZE, not the window's 480x440"
SAME=$(analyse gif-equals-screen "$APP/test.gif" "$WORK/resized.png")
[ "$SAME" = equal ] || fail "test.gif is not the window's picture: $SAME"

# 6. Paused, "m" and "c" show at once.
key m
[ "$(changed resized)" = yes ] || fail "\"m\" did not show while paused"
keep mode
key c
[ "$(changed mode)" = yes ] || fail "\"c\" did not show while paused"

kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: the view held by hand in whirlix.exe under Wine"
