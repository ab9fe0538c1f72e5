#!/usr/bin/env bash
# The Windows program under 64-bit Wine on a virtual X display, driven with real X events: the
# title is the caption, the figure shows with its coloured labels, space and a left click stop and
# restart it, "m" three times leaves the four lines through the centre, a link label takes the
# hot-track colour under the mouse, a right click opens the help, "*" writes a test.gif that three
# decoders read and that equals the window's picture, a library planted in the current folder is
# never loaded, and with no library beside the program "*" keeps the old test.gif and says so in
# a box.
#   whirlix_e2e.sh BIN_FOLDER    (the build's bin/: whirlix.exe, hrefgf32.dll, docs/, planted/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BIN=${1:?usage: whirlix_e2e.sh path/to/build-win64/bin}

need_tools Xvfb xdotool xprop import gif2rgb gifsicle /usr/bin/python3

# The program's own folder, a copy, so that its library can be taken away; the current folder
# holds a library planted under the same name, which leaves a mark if it is ever loaded.
APP="$WORK/Whirlix Program"
CWD="$WORK/pictures"
mkdir -p "$APP" "$CWD"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"
cp "$BIN/planted/planted.dll" "$CWD/hrefgf32.dll"

use_display
start_wine_whirlix "$APP/whirlix.exe" "$CWD"
echo "window $WINDOW: ${WIDTH}x${HEIGHT} at $X,$Y"
[ "$WIDTH" = 403 ] && [ "$HEIGHT" = 403 ] || fail "the client area is ${WIDTH}x${HEIGHT}, not 403x403"

CAPTION="Whirlix - a pair of holons making a cube - whirlix@example.org"
for property in WM_NAME _NET_WM_NAME; do
  line=$(xprop -id "$WINDOW" "$property")
  title=$(sed -n 's/^[A-Z_]*([A-Z0-9_]*) = "\(.*\)"$/\1/p' <<<"$line")
  [ "$title" = "$CAPTION" ] || fail "$property is not the caption: $line"
done

click() { xdotool mousemove --window "$WINDOW" "$1" "$2" click "$3"; }

# 1. The figure: black edges and the coloured labels of the first tetrahedron.
wait_for_figure
shot start
read -r BLACK BLUE RED GREEN <<<"$(analyse colours "$WORK/start.png" | sed 's/[a-z]*=//g')"
echo "start: black=$BLACK blue=$BLUE red=$RED green=$GREEN"
[ "$BLACK" -gt 300 ] || fail "no black edges on the screen"
[ "$BLUE" -gt 5 ] && [ "$RED" -gt 5 ] && [ "$GREEN" -gt 5 ] || fail "the coloured labels are missing"
RADIAL0=$(analyse radial "$WORK/start.png")
echo "start: ${RADIAL0}% of the edges on lines through the centre"
[ "$RADIAL0" -lt 50 ] || fail "the first figure looks like lines through the centre"

# 2. It moves; space stops it and starts it again; so does a left click on the drawing.
moves() {  # moves SHOT: whether the figure changes within a few seconds after SHOT
  local m=no
  for _ in $(seq 15); do
    sleep 0.3; shot later
    m=$(analyse differ "$WORK/$1.png" "$WORK/later.png")
    [ "$m" = yes ] && break
  done
  echo "$m"
}
[ "$(moves start)" = yes ] || fail "the figure does not move"
key space
[ "$(stands_still)" = yes ] || fail "space did not stop the figure"
key space
[ "$(moves still)" = yes ] || fail "space did not start it again"
click 200 150 1
[ "$(stands_still)" = yes ] || fail "a left click did not stop the figure"
click 200 150 1
[ "$(moves still)" = yes ] || fail "a left click did not start it again"

# 3. "m" three times: the four lines through the centre alone (about 85 %; the rest is the one
# black label; the first figure has about 30 %).
key m m m
RADIAL=0
for _ in $(seq 20); do
  sleep 0.25; shot diagonals
  RADIAL=$(analyse radial "$WORK/diagonals.png")
  [ "$RADIAL" -ge 70 ] && break
done
echo "after m m m: ${RADIAL}% of the edges on lines through the centre"
[ "$RADIAL" -ge 70 ] || fail "m m m did not leave the four lines through the centre alone"
key m  # both tetrahedra again, for the snapshot

# 4. The mouse over a link label turns it to the system's hot-track colour; leaving turns it back.
xdotool mousemove --window "$WINDOW" 200 150
sleep 0.3; shot rest
REST=$(analyse link-colour "$WORK/rest.png")
xdotool mousemove --window "$WINDOW" 30 $((HEIGHT - 11))
HOT=$REST
for _ in $(seq 20); do
  sleep 0.2; shot hover
  HOT=$(analyse link-colour "$WORK/hover.png")
  [ "$HOT" != "$REST" ] && break
done
echo "link colour: $REST at rest, $HOT under the mouse"
[ "$REST" != none ] && [ "$HOT" != "$REST" ] || fail "the mouse over a link did not change its colour"
xdotool mousemove --window "$WINDOW" 200 150
BACK=$HOT
for _ in $(seq 20); do
  sleep 0.2; shot left
  BACK=$(analyse link-colour "$WORK/left.png")
  [ "$BACK" = "$REST" ] && break
done
[ "$BACK" = "$REST" ] || fail "the link kept its colour after the mouse left it"

# 5. A right click over the drawing opens the help.
click 200 150 3
HELP=$(wait_box)
[ -n "$HELP" ] || fail "the right click opened no help"
close_box "$HELP"

# 6. "*" with the figure held still: test.gif, read by three decoders, equal to the window's
# picture; the planted library never ran.
key space
[ "$(stands_still)" = yes ] || fail "space did not stop the figure for the snapshot"
snapshot_decodes "$CWD"
shot snapshot
gifsicle --no-warnings -U "$CWD/test.gif" -o "$WORK/unopt.gif" || fail "gifsicle cannot read test.gif"
SAME=$(analyse gif-equals-screen "$CWD/test.gif" "$WORK/snapshot.png")
echo "test.gif against the screen: $SAME"
[ "$SAME" = equal ] || fail "test.gif is not the window's picture: $SAME"
[ ! -e "$CWD/planted-library-ran" ] || fail "the library planted in the current folder was loaded"

# 7. No library beside the program: "*" says why in a box and keeps the old test.gif.
cp "$CWD/test.gif" "$WORK/old.gif"
stop_wine_whirlix
rm "$APP/hrefgf32.dll"
start_wine_whirlix "$APP/whirlix.exe" "$CWD"
wait_for_figure
key asterisk
WHY=$(wait_box)
[ -n "$WHY" ] || fail "\"*\" without the library said nothing"
cmp -s "$CWD/test.gif" "$WORK/old.gif" || fail "the failed snapshot changed test.gif"
close_box "$WHY"
[ ! -e "$CWD/planted-library-ran" ] || fail "the library planted in the current folder was loaded"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: whirlix.exe under Wine"
