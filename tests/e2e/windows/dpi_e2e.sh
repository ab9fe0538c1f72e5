#!/usr/bin/env bash
# whirlix.exe on scaled desktops, under 64-bit Wine. With the desktop's DPI at 96, 144 and 192 the
# client area is 403 logical pixels at that DPI; "*" saves the picture at that size, the figure
# taking the same share of it, and the window shows it pixel for pixel; the row of links is drawn
# at the scale, and a click where a link is shown opens its page. Told by another program that its
# screen's DPI changed (WM_DPICHANGED, which Wine never sends), the window takes the size for the
# new DPI and its next test.gif follows.
#   dpi_e2e.sh BIN_FOLDER    (the build's bin/: whirlix.exe, hrefgf32.dll, docs/, DeskHelper.exe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BIN=$(cd "${1:?usage: dpi_e2e.sh path/to/build-win64/bin}" && pwd)

need_tools Xvfb xdotool import gif2rgb /usr/bin/python3

# A prefix, server and display of the test's own. The desktop's DPI is a setting of the prefix
# that Wine reads when its server starts, so the server ends before each DPI; the suite's shared
# prefix and server go on untouched. At 192 DPI the window is taller than the suite's display.
export WINEPREFIX="$WORK/prefix"
SERVER=/usr/lib/wine/wineserver
[ -x "$SERVER" ] || SERVER=$(command -v wineserver)
XVFB_SCREEN=1600x1200x24 start_xvfb "$WORK" || fail "no virtual display could be started"
PIDS+=("$XVFB_PID")
trap '"$SERVER" -k 2>/dev/null || true; cleanup' EXIT
timeout 300 "$WINE_RUN" wineboot -i >>"$WORK/program.log" 2>&1 </dev/null || fail "Wine could not make the test's prefix"

APP="$WORK/Whirlix"
CWD="$WORK/pictures"
mkdir -p "$APP" "$CWD"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"
use_page_opener
CAPTION="Whirlix - a pair of holons making a cube - whirlix@example.org"
helper() { "$WINE_RUN" "$BIN/DeskHelper.exe" "$@" 2>>"$WORK/program.log" </dev/null; }

# scaled V DPI: V logical pixels in device pixels at DPI, rounded as MulDiv rounds.
scaled() { echo $((($1 * $2 + 48) / 96)); }

# desktop_dpi DPI: the desktop's DPI for the programs started after it.
desktop_dpi() {
  "$WINE_RUN" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >>"$WORK/program.log" 2>&1 \
    </dev/null || fail "the desktop's DPI could not be set"
  "$SERVER" -k 2>/dev/null || true
  "$SERVER" -w
}

LINKS_96=""  # the height of the row of links at 96 DPI, the first case

# shows_dpi DPI CASE: the window as it should be at DPI (CASE names it in messages).
shows_dpi() {
  local dpi=$1 case=$2 side left right top bottom want share off same
  side=$(scaled 403 "$dpi")
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  echo "$case: client area ${WIDTH}x${HEIGHT}"
  [ "$WIDTH" = "$side" ] && [ "$HEIGHT" = "$side" ] || fail "$case: the client area is ${WIDTH}x${HEIGHT}, not ${side}x${side}"

  # The row of links, the mouse away: from 8 logical pixels in on the left to 8 on the right
  # (the last link's text ends at most a pixel past its label), its height the scale times 96's.
  xdotool mousemove 0 0
  sleep 0.5
  shot links
  read -r left right top bottom <<<"$(analyse link-row "$WORK/links.png")"
  echo "$case: links drawn in x $left-$right, y $top-$bottom"
  [ "$left" = "$(scaled 8 "$dpi")" ] || fail "$case: the first link starts at $left, not $(scaled 8 "$dpi")"
  want=$(scaled 395 "$dpi")
  [ "$right" -ge $((want - 3)) ] && [ "$right" -le $((want + 1)) ] || fail "$case: the last link ends at $right, not about $want"
  [ "$bottom" -le "$(scaled 399 "$dpi")" ] || fail "$case: the links reach down to $bottom, below their labels"
  [ -n "$LINKS_96" ] || LINKS_96=$((bottom - top))
  want=$(scaled "$LINKS_96" "$dpi")
  [ $((bottom - top)) -ge $((want - 2)) ] && [ $((bottom - top)) -le $((want + 2)) ] ||
    fail "$case: the row of links is $((bottom - top)) pixels high, not about $want"

  # The last link, "Whirlix", where it is shown, opens the page beside the program.
  rm -f "$WORK/opened.txt"
  xdotool mousemove --window "$WINDOW" $((right - $(scaled 10 "$dpi"))) $(((top + bottom) / 2)) click 1
  for _ in $(seq 100); do [ -s "$WORK/opened.txt" ] && break; sleep 0.1; done
  grep -q 'whirlix\.html' "$WORK/opened.txt" 2>/dev/null || fail "$case: a click on the \"Whirlix\" link opened nothing"
  xdotool mousemove 0 0

  # The figure held still: test.gif is the picture at the client size, the figure's share of it
  # as at 96 DPI (in the middle, its vertices sqrt(2)/4 of the side from its centre at every
  # angle), and the window shows it pixel for pixel above the row of links.
  key space
  [ "$(stands_still)" = yes ] || fail "$case: space did not stop the figure"
  snapshot_decodes "$CWD"
  shot snapshot
  /usr/bin/python3 -c 'import sys; from PIL import Image; sys.exit(Image.open(sys.argv[1]).size != (int(sys.argv[2]),) * 2)' \
    "$CWD/test.gif" "$side" || fail "$case: test.gif is not ${side}x${side}"
  read -r share off <<<"$(analyse figure-share "$CWD/test.gif")"
  same=$(analyse gif-equals-screen "$CWD/test.gif" "$WORK/snapshot.png")
  echo "$case: ${side}x${side} test.gif, figure share $share, $off off the middle; against the screen: $same"
  /usr/bin/python3 -c 'import sys; s, o = map(float, sys.argv[1:]); sys.exit(0 if 0.335 <= s <= 0.372 and o <= 0.02 else 1)' \
    "$share" "$off" || fail "$case: the figure reaches $share of the picture, $off off its middle, not about 0.354 in it"
  [ "$same" = equal ] || fail "$case: test.gif is not the window's picture: $same"
  key space
}

# 1. The desktop at each DPI from the program's start.
for dpi in 96 144 192; do
  desktop_dpi "$dpi"
  start_wine_whirlix "$APP/whirlix.exe" "$CWD"
  wait_for_figure
  shows_dpi "$dpi" "at $dpi DPI"
  stop_wine_whirlix
done

# 2. Started at 144, the window moves to screens of 192 and then 96 DPI.
desktop_dpi 144
start_wine_whirlix "$APP/whirlix.exe" "$CWD"
wait_for_figure
from=144
for to in 192 96; do
  suggested=$(helper dpi-changed "$CAPTION" "$to" "$from") || fail "the helper could not tell the window of $to DPI"
  echo "from $from to $to DPI: the client area suggested is $suggested"
  sleep 0.5  # a frame at the new size
  shows_dpi "$to" "moved from $from to $to DPI"
  from=$to
done
kill -0 "$PROGRAM_PID" || fail "the program ended"
stop_wine_whirlix
echo "PASS: whirlix.exe at 96, 144 and 192 DPI, and moved between them"
