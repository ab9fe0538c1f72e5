#!/usr/bin/env bash
# The real program as a native Wayland client, under a headless sway of the test's own, driven
# with keys from wtype and photographed with grim: the title and the application id it asks for,
# the figure in the window, space stopping and restarting it, "*" writing a test.gif equal to the
# drawing shown, the arrows turning the paused figure and back, and a snapshot that cannot be
# written showing a message box that Return closes.
# Three times: with the compositor's decorations (the window is the drawing area, at the size the
# program gives it) and with the program's own (Qt's title bar, as under compositors that draw none:
# the drawing sits inside the window at a place the test looks for), on a screen of scale 1; then
# with the compositor's decorations on a screen the compositor scales by 2, where Qt takes the
# scale from the output: the figure is drawn at the screen's pixels, twice as many each way, and
# "*" saves those. Mouse clicks are not tried: a headless sway has no pointer, and no command-line
# tool of Debian's gives it one (ydotool makes a kernel input device, which a headless sway does
# not read).
set -euo pipefail
. "$(dirname "$0")/scratch.sh"

PROGRAM=$(realpath "${1:?usage: wayland_e2e.sh path/to/whirlix}")
CAPTION="Whirlix - a pair of holons making a cube - whirlix@example.org"
CLIENT_SIDE=403
CLIENT_SIZE=${CLIENT_SIDE}x$CLIENT_SIDE

need_tools sway swaymsg wtype grim setpriv /usr/bin/python3

# sway will not run as root: as root the test runs it as nobody, in a folder that user owns.
SWAY_DIR="$WORK/sway"
mkdir -m 700 "$SWAY_DIR"
SWAY_AS=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$SWAY_DIR"
  chmod 711 "$WORK"
  SWAY_AS=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
fi
# Every window floats at the size it asks for; the compositor's own decorations are drawn as none.
cat >"$SWAY_DIR/config" <<'CONFIG'
xwayland disable
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
CONFIG
[ "$(id -u)" -ne 0 ] || chown nobody: "$SWAY_DIR/config"

env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK HOME="$SWAY_DIR" XDG_RUNTIME_DIR="$SWAY_DIR" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    ${SWAY_AS[@]+"${SWAY_AS[@]}"} sway -c "$SWAY_DIR/config" >"$WORK/sway.log" 2>&1 &
PIDS+=($!)
SWAY_PID=$!
LOGS=(sway)

# The compositor is ready when its Wayland socket is there and its control socket answers.
sway_ready() {
  kill -0 "$SWAY_PID" 2>/dev/null || fail "sway ended"
  local socket ipc
  socket=$(find "$SWAY_DIR" -maxdepth 1 -type s -name 'wayland-*' | head -1)
  ipc=$(find "$SWAY_DIR" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -1)
  [ -n "$socket" ] && [ -n "$ipc" ] && swaymsg -s "$ipc" -t get_version >/dev/null 2>&1 || return 1
  export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
}
wait_until 30 "sway did not start" sway_ready

# The screen: 1280x720 in the compositor's logical pixels (its headless output's own size), each
# of them SCALE by SCALE of the screen's pixels; Qt reads the scale from the output.
SCREEN_WIDTH=1280 SCREEN_HEIGHT=720
screen_scaled_by() { swaymsg -t get_outputs | /usr/bin/python3 -c 'import json, sys
scale, width, height = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
sys.exit(not all((o["scale"], o["rect"]["width"], o["rect"]["height"]) == (scale, width, height)
                 for o in json.load(sys.stdin)))' "$1" "$SCREEN_WIDTH" "$SCREEN_HEIGHT"; }
scale_screen() {
  swaymsg "output * mode $((SCREEN_WIDTH * $1))x$((SCREEN_HEIGHT * $1)) scale $1" >/dev/null
  wait_until 30 "the compositor did not scale its output by $1" screen_scaled_by "$1"
}

# The program, grim and wtype: clients of that socket only, with a runtime folder of their own.
mkdir -m 700 "$WORK/runtime" "$WORK/cache"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CACHE_HOME="$WORK/cache"
unset DISPLAY

# A headless compositor has no keyboard: the seat has one only while some wtype's virtual keyboard
# is there, and a client binds it only when told so. Were each wtype the only keyboard, its first
# key would go out before the program had bound it; so one wtype stays for the whole test (it
# sleeps for 2000 s, longer than the test may take).
wtype -s 2000000 &
PIDS+=($!)
KEYBOARD_PID=$!

# The program's windows in the compositor's tree, one a line: grim's "X,Y WxH", a tab, the title.
program_views() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def views(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
for v in views(json.load(sys.stdin)):
    r = v["rect"]
    if v.get("pid") == int(sys.argv[1]) and v.get("visible") and r["width"] > 0 and r["height"] > 0:
        print("%d,%d %dx%d\t%s" % (r["x"], r["y"], r["width"], r["height"], v.get("name") or ""))' "$PROGRAM_PID"
}
# The main window's place; nothing while it has none.
window_geometry() { program_views | awk -F '\t' -v caption="$CAPTION" '$2 == caption && !n++ { print $1 }'; }
# A message box: a window titled with the program's name alone.
box_shown() { program_views | grep $'\tWhirlix$' >/dev/null; }
box_gone() { local views; views=$(program_views); [ -n "$views" ] && ! grep $'\tWhirlix$' <<<"$views" >/dev/null; }
window_shown() {
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
  [ -n "$(window_geometry)" ]
}
# What the program logged of the protocol (WAYLAND_DEBUG; a line opens with a time in brackets,
# padded with spaces while it has fewer than seven digits): the arguments of each request
# xdg_toplevel.NAME("..."), one a line; whether the keyboard has entered its window; the mode the
# compositor last gave its decorations (1 the program's own, 2 the compositor's).
requests() { sed -n "s/^.* -> xdg_toplevel@[0-9]*\.$1(\"\(.*\)\")$/\1/p" "$LOG"; }
keyboard_on_window() { grep -aq '^\[ *[0-9.]*\] wl_keyboard@[0-9]*\.enter(' "$LOG"; }
decoration_mode() {
  sed -n 's/^\[ *[0-9.]*\] zxdg_toplevel_decoration_v1@[0-9]*\.configure(\([0-9]*\))$/\1/p' "$LOG" | tail -1
}
decorated_by() { [ "$(decoration_mode)" = "$1" ]; }

# The window on the screen, read where the compositor has it now, at the screen's pixels.
shot() { grim -g "$(window_geometry)" "$WORK/$1.png"; }
analyse() { /usr/bin/python3 "$(dirname "$0")/pictures.py" "$@"; }
key() {
  kill -0 "$KEYBOARD_PID" 2>/dev/null || fail "the wtype that holds the keyboard ended"
  wtype "$@"
}

# The coloured labels of the figure in the window (no title bar has their colours).
figure_shown() {
  local blue red green
  shot start
  read -r _ blue red green <<<"$(analyse colours "$WORK/start.png" | sed 's/[a-z]*=//g')"
  [ "$blue" -gt 5 ] && [ "$red" -gt 5 ] && [ "$green" -gt 5 ]
}
moved_from() { shot now; [ "$(analyse differ "$WORK/$1.png" "$WORK/now.png")" = yes ]; }
same_as() { shot now; [ "$(analyse differ "$WORK/$1.png" "$WORK/now.png")" = no ]; }
# Stopped: three shots over more than a second, a dozen ticks, are the same.
still() {
  local n
  shot still0
  for n in 1 2; do
    sleep 0.6
    shot "still$n"
    [ "$(analyse differ "$WORK/still0.png" "$WORK/still$n.png")" = no ] || return 1
  done
}

one_picture() { /usr/bin/python3 "$(dirname "$0")/one_picture.py" "$RUN/test.gif" "$@"; }
gif_written() { [ -s "$RUN/test.gif" ] && one_picture 3 >/dev/null 2>&1; }
# test.gif's size, "WxH".
gif_size() { one_picture | sed 's/^.*: \([0-9]*x[0-9]*\),.*$/\1/'; }

# whirlix.gif is there (it is written whole or not at all) with more than a hundred frames.
recorded() {
  [ -s "$RUN/whirlix.gif" ] && /usr/bin/python3 -c '
import sys
from PIL import Image
sys.exit(0 if Image.open(sys.argv[1]).n_frames > 100 else 1)' "$RUN/whirlix.gif" 2>/dev/null
}

# check_window DECORATIONS SCALE: the program in a fresh current folder, its window decorated by
# the compositor ("server-side") or by itself ("client-side"), on the screen scaled by SCALE (a
# whole number); ended again at the end.
check_window() {
  local decorations=$1 scale=$2 found geometry picture black blue red green repeated extent
  local run="$decorations, scale $scale"
  RUN="$WORK/run-$decorations-$scale" LOG="$WORK/program-$decorations-$scale.log"
  LOGS=(sway "program-$decorations-$scale")
  mkdir "$RUN"
  scale_screen "$scale"
  (cd "$RUN" && QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 exec "$PROGRAM") >"$LOG" 2>&1 &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
  wait_until 60 "the window did not appear" window_shown
  if [ "$decorations" = client-side ]; then
    swaymsg "[pid=$PROGRAM_PID] border csd" >/dev/null
    wait_until 30 "the compositor did not leave the decorations to the program" decorated_by 1
  else
    wait_until 30 "the compositor did not take the decorations on" decorated_by 2
  fi
  wait_until 30 "the window did not get the keyboard focus" keyboard_on_window

  # 0. The title and the application id the program asks for: the caption exactly, with nothing
  # added, and the desktop entry's name (whirlix.desktop), by which desktops find its icon.
  local titles app_ids
  titles=$(requests set_title)
  [ -n "$titles" ] || fail "the program set no title"
  [ "$(sort -u <<<"$titles")" = "$CAPTION" ] || fail "the titles asked for are not the caption: $titles"
  app_ids=$(requests set_app_id)
  [ "$(sort -u <<<"$app_ids")" = whirlix ] || fail "the application ids asked for are not \"whirlix\": $app_ids"

  # 1. The figure's coloured labels show; the black edges are counted in the drawing area once the
  # GIF has shown where it lies (step 3).
  wait_until 30 "the window shows no coloured labels of the figure" figure_shown

  # 2. It moves; space stops it; space starts it again.
  wait_until 20 "the figure does not move" moved_from start
  key -k space
  wait_until 30 "space did not stop the figure" still
  key -k space
  wait_until 20 "space did not start the figure again" moved_from still2

  # 3. Stopped again, "*" writes test.gif in the current folder: one picture, the one the window
  # shows, pixel for pixel, at the screen's pixels: the whole window when the compositor decorates
  # it (the window's logical size times the scale), below the title bar when the program does.
  key -k space
  wait_until 30 "space did not stop the figure the second time" still
  key '*'
  wait_until 30 "\"*\" wrote no test.gif that decodes as one picture" gif_written
  geometry=$(window_geometry)
  shot paused
  found=$(analyse gif-in-window "$RUN/test.gif" "$WORK/paused.png" "$WORK/area.png" "$scale")
  picture=$(gif_size)
  echo "$run: window $geometry, test.gif $picture in it $found"
  [[ "$found" == at* ]] || fail "test.gif is not what the window shows: $found"
  if [ "$decorations" = server-side ]; then
    [ "${geometry#* }" = "$CLIENT_SIZE" ] || fail "the window is not $CLIENT_SIZE: $geometry"
    [ "$found" = "at 0,0" ] || fail "the drawing does not fill the window: test.gif $found"
    [ "$picture" = $((CLIENT_SIDE * scale))x$((CLIENT_SIDE * scale)) ] ||
      fail "test.gif is $picture, not the window's $CLIENT_SIZE at the screen's scale of $scale"
  else
    [ "${found#at *,}" -gt 0 ] || fail "no title bar above the drawing: test.gif $found"
  fi
  read -r black blue red green <<<"$(analyse colours "$WORK/area.png" | sed 's/[a-z]*=//g')"
  echo "$run: drawing area black=$black blue=$blue red=$red green=$green"
  [ "$black" -gt 300 ] || fail "no black edges in the drawing area"
  [ "$blue" -gt 5 ] && [ "$red" -gt 5 ] && [ "$green" -gt 5 ] || fail "the coloured labels are missing"
  # On a scaled screen, drawn at its pixels: a picture drawn at the window's logical size and
  # scaled up repeats a third to a half of the figure's rows and columns; one drawn at the
  # screen's pixels hardly any.
  if [ "$scale" -gt 1 ]; then
    read -r repeated extent <<<"$(analyse repeats "$WORK/area.png")"
    echo "$run: rows and columns repeating the one before: $repeated of $extent"
    [ $((repeated * 10)) -lt "$extent" ] || fail "the figure looks scaled up: $repeated of $extent lines repeat"
  fi
  [ "$(ls -A "$RUN")" = test.gif ] || fail "left in the folder: $(ls -A "$RUN" | tr '\n' ' ')"

  # 3b. Still paused, the arrows turn the view at once, and as many the other way give back the
  # picture pixel for pixel; "m" shows at once too.
  key -k Right -k Right -k Right
  wait_until 10 "Right did not turn the paused figure" moved_from paused
  key -k Left -k Left -k Left
  wait_until 10 "Left as often as Right did not give back the picture" same_as paused
  key m
  wait_until 10 "\"m\" did not show at once while paused" moved_from paused

  # 3c. Ctrl+R records whirlix.gif from the paused picture, spinning on: a file of many frames,
  # its first the picture shown (where the window is the drawing alone).
  wait_until 10 "the paused figure did not hold still after \"m\"" still
  shot before-recording
  key -M ctrl r -m ctrl
  wait_until 60 "Ctrl+R wrote no whirlix.gif of many frames" recorded
  if [ "$decorations" = server-side ]; then
    found=$(analyse first-frame-equals-screen "$RUN/whirlix.gif" "$WORK/before-recording.png")
    [ "$found" = equal ] || fail "whirlix.gif does not begin with the picture shown: $found"
  fi
  rm "$RUN/whirlix.gif"

  # 4. A snapshot that cannot be written (test.gif is a folder): a message box, a dialog of the
  # main window titled with the program's name, which has the keyboard, so that Return closes it;
  # the program goes on.
  rm "$RUN/test.gif"
  mkdir "$RUN/test.gif"
  key '*'
  wait_until 30 "\"*\" into a folder named test.gif showed no message box" box_shown
  grep -aq ' -> xdg_toplevel@[0-9]*\.set_parent(xdg_toplevel@[0-9]*)$' "$LOG" ||
    fail "the message box is not a dialog of the main window"
  key -k Return
  wait_until 30 "Return did not close the message box" box_gone
  [ "$(ls -A "$RUN")" = test.gif ] && [ -z "$(ls -A "$RUN/test.gif")" ] ||
    fail "the failed snapshot left something: $(ls -AR "$RUN" | tr '\n' ' ')"

  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended"
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  unset 'PIDS[-1]'
}

check_window server-side 1
check_window client-side 1
check_window server-side 2
echo "PASS: the program as a Wayland client under sway"
