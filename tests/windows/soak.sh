#!/usr/bin/env bash
# A soak of whirlix.exe under 64-bit Wine on a virtual X display, the Windows counterpart of
# tests/e2e/soak.sh; the Windows tests run it for one minute, longer runs are made by hand:
#   tests/windows/soak.sh MINUTES [BIN_FOLDER]     (BIN_FOLDER: build-win64/bin by default)
# It copies whirlix.exe, hrefgf32.dll and docs/ out of BIN_FOLDER, makes a fresh Wine prefix of its
# own, and for the given time, in a scratch current folder, sends as fast as the program takes
# them: bursts of command characters, "*" snapshots, left clicks on the figure, right clicks (whose
# help box it closes again), window resizes, and minimising and restoring the window. It fails when
# the program dies, when any box other than the help appears (a failed snapshot's message, an
# error, Wine's own), when a "*" brings neither a new test.gif nor a box, when test.gif does not
# decode, when anything but test.gif appears in the folder, or when the program's private memory
# grows past the warm-up's by more than the margin. At the end it prints the length, the events
# sent and the memory figures.
# Settings from the environment: SOAK_WARMUP (seconds, 60), SOAK_MARGIN_MB (8), SOAK_SEED.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/xvfb.sh"  # WORK, PIDS, cleanup, fail, need_tools, start_xvfb, message_boxes

MINUTES=${1:?usage: soak.sh MINUTES [BIN_FOLDER]}
BIN=${2:-$here/../../build-win64/bin}
for item in whirlix.exe hrefgf32.dll docs; do
  [ -e "$BIN/$item" ] || fail "no $item in $BIN (build the Windows program first)"
done
LENGTH=$((MINUTES * 60))
WARMUP=${SOAK_WARMUP:-60}
[ "$WARMUP" -le $((LENGTH / 2)) ] || WARMUP=$((LENGTH / 2))
MARGIN_KB=$(( ${SOAK_MARGIN_MB:-8} * 1024 ))
SEED=${SOAK_SEED:-$$}
RANDOM=$SEED

need_tools Xvfb xdotool import gif2rgb timeout /usr/bin/python3

# The three items the program needs, copied at the start, so that a build in BIN_FOLDER meanwhile
# cannot change the program under the soak. A space in the folder's name, as in an installed one.
APP="$WORK/Whirlix Program"
RUN="$WORK/pictures"
mkdir -p "$APP" "$RUN"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"

# A prefix of our own, quiet, and with no dialog offering to install Mono or Gecko (which would
# wait for ever).
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEARCH=win64
. "$here/wine_whirlix.sh"  # WINE_RUN, use_display, start_wine_whirlix, key, shot, wait_for_figure
server=/usr/lib/wine/wineserver
[ -x "$server" ] || server=$(command -v wineserver)

# A display of our own even inside a Windows test run: Wine's desktop process draws on the
# display of whoever started it, and in our own prefix that is this soak.
unset WHIRLIX_WINE_DISPLAY
use_display

# One server for the whole soak, started before the prefix is made so that the services Wine
# starts with it belong to it; ended at the end with everything running in the prefix. The prefix
# is half a gigabyte: when the work folder is kept for its evidence, the prefix goes.
mkdir -p "$WINEPREFIX"
"$server" -f -p </dev/null >/dev/null 2>&1 &
SERVER_PID=$!
end_wine() {
  "$server" -k 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  [ -z "${KEEP_WORK:-}" ] || rm -rf "$WINEPREFIX"
}
trap 'end_wine; cleanup' EXIT
PREFIX_START=$SECONDS
timeout 300 "$WINE_RUN" wineboot -i </dev/null >"$WORK/wineboot.log" 2>&1 ||
  fail "Wine could not make its prefix: $(tail -5 "$WORK/wineboot.log")"
PREFIX_TIME=$((SECONDS - PREFIX_START))

start_wine_whirlix "$APP/whirlix.exe" "$RUN"
wait_for_figure

# The process whose memory is measured must be the program itself: the loader started through
# wine-run.sh's chain of execs keeps its process id and takes the program's name.
tr '\0' '\n' <"/proc/$PROGRAM_PID/cmdline" | head -1 | grep -q 'whirlix\.exe$' ||
  fail "process $PROGRAM_PID is not whirlix.exe: $(tr '\0' ' ' <"/proc/$PROGRAM_PID/cmdline")"

EVENTS=0 KEYS=0 SNAPSHOTS=0 LEFT=0 RIGHT=0 RESIZES=0 MINIMISED=0 DECODES=0

# What was sent and the memory figures: at the end, and at a failure up to it.
report() {
  echo "soak: length $((SECONDS - START)) s; ${EVENTS} events sent: ${KEYS} command characters, ${SNAPSHOTS} \"*\"," \
       "${LEFT} left clicks, ${RIGHT} right clicks (help boxes closed), ${RESIZES} resizes," \
       "${MINIMISED} minimised and restored; test.gif decoded ${DECODES} times"
  [ -n "${MEM_START:-}" ] || return 0
  local last="${MEM_END:-} kB"
  [ -n "${MEM_END:-}" ] || { alive && last="$(private_kb) kB"; } || last="no figure (the program is gone)"
  if [ -z "$MEM_WARM" ]; then
    echo "soak: private memory (Private_Clean + Private_Dirty) ${MEM_START} kB at the start, ${last} at the end" \
         "(before the warm-up ended)"
    return 0
  fi
  echo "soak: private memory (Private_Clean + Private_Dirty) ${MEM_START} kB at the start, ${MEM_WARM} kB after" \
       "the warm-up, ${last} at the end (highest after the warm-up ${MEM_MAX} kB;" \
       "bound ${MEM_WARM} + $((MARGIN_KB / 1024)) MiB)"
}

# Evidence is kept when the soak fails.
soak_fail() {
  KEEP_WORK=1
  import -window root "$WORK/screen-at-failure.png" 2>/dev/null || true
  report
  fail "$* (after $((SECONDS - START)) s, $EVENTS events; seed $SEED; screen in $WORK/screen-at-failure.png)"
}

alive() {
  [ -r "/proc/$PROGRAM_PID/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$PROGRAM_PID/status"
}

# How the program ended: its exit status, or the signal that ended it (a TERM or a KILL comes
# from outside the program: a crash or an abort ends it with an exit status).
died() {
  local status=0
  wait "$PROGRAM_PID" 2>/dev/null || status=$?
  if [ "$status" -gt 128 ]; then
    soak_fail "the program died $1 (signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128))))"
  fi
  soak_fail "the program died $1 (exit status $status)"
}

# The private memory of the program's process: Private_Clean + Private_Dirty from smaps_rollup,
# not VmRSS. VmRSS also counts some 17 MB of Wine's DLLs that the process shares with the prefix's
# other processes (explorer.exe, services.exe ...); which of those pages are resident follows what
# the others touch and the page cache (a build meanwhile presses it), not the program: in trials
# VmRSS went up and down by 800 kB while the private figure stood still. The private pages are
# the program's own heap, its DIB sections and window surfaces, and the code pages no one else
# maps: what a leak grows.
private_kb() {
  awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { print kb + 0 }' "/proc/$PROGRAM_PID/smaps_rollup" 2>/dev/null ||
    echo 0
}

# The keyboard focus on the main window, a few tries: on a busy machine Wine takes a while to
# give it back after a box.
focus() {
  local _
  for _ in 1 2 3 4 5; do
    timeout 5 xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ] && return 0
    sleep 0.2
  done
}

box_size() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

# Closes a help box; any other box ends the soak. The help box is told apart by its size (its text
# is drawn by Wine, not readable from X).
close_help_box() {
  local box=$1 size
  size=$(box_size "$box")
  [ -n "$size" ] || return 0  # closed in the meantime
  if [ "$size" != "$HELP_SIZE" ]; then
    import -window "$box" "$WORK/unexpected-box.png" 2>/dev/null || true
    soak_fail "a box other than the help appeared (${size}, the help is ${HELP_SIZE}; picture in $WORK/unexpected-box.png)"
  fi
  # A click on its OK button, at the middle of its foot; then Return to the box, a few times, if
  # the click missed or Wine was slow to give the box the focus.
  local w=${size%x*} h=${size#*x} attempt
  for attempt in click key key key; do
    if [ $attempt = click ]; then
      xdotool mousemove --window "$box" $((w / 2)) $((h - 23)) click 1 2>/dev/null || true
    else
      timeout 5 xdotool windowfocus --sync "$box" >/dev/null 2>&1 || true
      xdotool key --window "$box" Return 2>/dev/null || true
    fi
    EVENTS=$((EVENTS + 1))
    for _ in $(seq 100); do [ -z "$(box_size "$box")" ] && return 0; sleep 0.05; done
  done
  soak_fail "the help box did not close"
}

# Every window on the screen but the main one: boxes of the program (titled with its name alone)
# are closed when they are the help; a window with any other name (Wine's report of a crash, a
# dialog of Wine's own) ends the soak. Windows without a name are the program's tooltips over the
# link labels, which the pointer may rest on after a resize.
check_boxes() {
  local box name
  for box in $(message_boxes); do close_help_box "$box"; done
  for box in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    [ "$box" = "$WINDOW" ] && continue
    name=$(xdotool getwindowname "$box" 2>/dev/null) || continue
    case $name in '' | Whirlix) continue ;; esac
    import -window "$box" "$WORK/unexpected-window.png" 2>/dev/null || true
    soak_fail "a window \"$name\" appeared (picture in $WORK/unexpected-window.png)"
  done
}

# Over the drawing, clear of the link labels at the foot (they open pages in a browser).
over_drawing() { echo "$((10 + RANDOM % (WIDTH - 20))) $((10 + RANDOM % (HEIGHT - 60)))"; }

# The right click over the drawing and the help box it opens; the first one learns the help's size.
right_click() {
  local box=""
  # shellcheck disable=SC2046  # x and y, two words
  xdotool mousemove --window "$WINDOW" $(over_drawing) click 3
  EVENTS=$((EVENTS + 1)); RIGHT=$((RIGHT + 1))
  for _ in $(seq 400); do
    box=$(message_boxes | head -1)
    [ -n "$box" ] && break
    alive || died "on a right click"
    sleep 0.05
  done
  [ -n "$box" ] || soak_fail "a right click opened no help box"
  if [ -z "${HELP_SIZE:-}" ]; then
    # A box is mapped before Wine has given it its size: the size counts once it holds still.
    local last=""
    for _ in $(seq 20); do
      HELP_SIZE=$(box_size "$box")
      [ -n "$HELP_SIZE" ] && [ "$HELP_SIZE" = "$last" ] && break
      last=$HELP_SIZE
      sleep 0.1
    done
  fi
  close_help_box "$box"
}

# "*" and its answer: a new test.gif (the program writes a file beside it that then takes the
# name, so a new inode each time) or a box.
snapshot() {
  local before after box
  before=$(stat -c %i "$RUN/test.gif" 2>/dev/null || echo none)
  focus
  key asterisk
  EVENTS=$((EVENTS + 1)); SNAPSHOTS=$((SNAPSHOTS + 1))
  for _ in $(seq 400); do
    after=$(stat -c %i "$RUN/test.gif" 2>/dev/null || echo none)
    [ "$after" != "$before" ] && return 0
    box=$(message_boxes | head -1)
    [ -n "$box" ] && { close_help_box "$box"; return 0; }
    alive || died "on \"*\""
    sleep 0.05
  done
  soak_fail "\"*\" brought neither a new test.gif nor a box"
}

# The command characters and space; "*" is left out (snapshot() types it and waits for its answer).
CHARS='rRgGbBwWxXyYzZmMcC0 '
typing() {
  local n=$((1 + RANDOM % 12)) burst="" i
  for ((i = 0; i < n; i++)); do burst+=${CHARS:$((RANDOM % ${#CHARS})):1}; done
  focus
  xdotool type --delay 2 -- "$burst"
  EVENTS=$((EVENTS + n)); KEYS=$((KEYS + n))
}

left_click() {
  # shellcheck disable=SC2046  # x and y, two words
  xdotool mousemove --window "$WINDOW" $(over_drawing) click 1
  EVENTS=$((EVENTS + 1)); LEFT=$((LEFT + 1))
}

# xdotool windowsize sets the X window, which under Wine with no window manager is the client area.
MAX_WIDTH=899 MAX_HEIGHT=699
resize() {
  WIDTH=$((200 + RANDOM % (MAX_WIDTH - 199))) HEIGHT=$((200 + RANDOM % (MAX_HEIGHT - 199)))
  xdotool windowsize "$WINDOW" "$WIDTH" "$HEIGHT"
  EVENTS=$((EVENTS + 1)); RESIZES=$((RESIZES + 1))
}

# Minimising and restoring. With no window manager, xdotool windowminimize only asks one that is
# not there, and windowmap (the window was never unmapped) and windowactivate (which needs a
# window manager's _NET_ACTIVE_WINDOW) do not restore. Wine follows the ICCCM WM_STATE property
# that a window manager sets: Iconic, and it minimises the window as the user's minimise does
# (SC_MINIMIZE: the client area goes to nothing), Normal, and it restores it (SC_RESTORE). So the
# soak plays the window manager's part and sets the property itself (with WINEDEBUG=+event,+win
# Wine logs "minimizing win" and WM_SYSCOMMAND f020, then "restoring win"). Wine takes the first
# state after none as the window manager taking the window over and acts on the later ones only,
# so Normal is set once at the start.
set_wm_state() {  # set_wm_state 1 (Normal) | 3 (Iconic)
  /usr/bin/python3 - "$WINDOW" "$1" <<'PY' || soak_fail "WM_STATE could not be set on the window"
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
wm_state = x11.XInternAtom(display, b"WM_STATE", 0)
state = (ctypes.c_long * 2)(int(sys.argv[2]), 0)  # the state, and no icon window
x11.XChangeProperty(display, int(sys.argv[1]), wm_state, wm_state, 32, 0, state, 2)  # PropModeReplace
x11.XSync(display, 0)
x11.XCloseDisplay(display)
PY
}
minimise() {
  set_wm_state 3
  # The clock ticks on while the window is an icon.
  sleep "0.$((2 + RANDOM % 8))"
  alive || died "while minimised"
  set_wm_state 1
  EVENTS=$((EVENTS + 2)); MINIMISED=$((MINIMISED + 1))
}

# test.gif decodes whole with giflib and Pillow, is one picture, and nothing else is in the folder.
check_folder() {
  local others
  others=$(ls -A "$RUN" | grep -vx 'test.gif' || true)
  [ -z "$others" ] || soak_fail "left in the folder: $(tr '\n' ' ' <<<"$others")"
  [ -e "$RUN/test.gif" ] || return 0
  cp "$RUN/test.gif" "$WORK/check.gif"
  gif2rgb -o /dev/null "$WORK/check.gif" >"$WORK/decode.log" 2>&1 ||
    soak_fail "giflib cannot decode test.gif (kept as $WORK/check.gif): $(cat "$WORK/decode.log")"
  /usr/bin/python3 - "$WORK/check.gif" >"$WORK/decode.log" 2>&1 <<'PY' || soak_fail "Pillow cannot decode test.gif (kept as $WORK/check.gif): $(cat "$WORK/decode.log")"
import sys
from PIL import Image
with Image.open(sys.argv[1]) as im:
    im.verify()
with Image.open(sys.argv[1]) as im:
    assert im.format == "GIF", im.format
    frames = 0
    while True:
        im.load()
        frames += 1
        try:
            im.seek(im.tell() + 1)
        except EOFError:
            break
    assert frames == 1, f"{frames} frames"
    assert 1 <= im.size[0] <= 4096 and 1 <= im.size[1] <= 4096, im.size
PY
  DECODES=$((DECODES + 1))
}

START=$SECONDS
set_wm_state 1
# The help's size, learned before any other box can appear.
right_click
# The largest window the soak makes, once before the warm-up: the window's surface and the
# drawing's picture grow with the largest size yet, and that growth belongs to the warm-up.
xdotool windowsize "$WINDOW" "$MAX_WIDTH" "$MAX_HEIGHT"
sleep 1
resize
echo "soak: ${MINUTES} min, seed $SEED, warm-up ${WARMUP} s, margin $((MARGIN_KB / 1024)) MiB;" \
     "prefix made in ${PREFIX_TIME} s; help box ${HELP_SIZE}; program pid $PROGRAM_PID"

START=$SECONDS
END=$((START + LENGTH))
NEXT_MEM=$START NEXT_DECODE=$((START + 30))
MEM_WARM="" MEM_MAX=0 MEM_START=$(private_kb)
while [ "$SECONDS" -lt "$END" ]; do
  alive || died "between events"
  check_boxes
  roll=$((RANDOM % 100))
  if [ $roll -lt 42 ]; then typing
  elif [ $roll -lt 65 ]; then snapshot
  elif [ $roll -lt 78 ]; then left_click
  elif [ $roll -lt 85 ]; then right_click
  elif [ $roll -lt 94 ]; then resize
  else minimise
  fi
  if [ "$SECONDS" -ge "$NEXT_MEM" ]; then
    MEM=$(private_kb)
    if [ -z "$MEM_WARM" ] && [ $((SECONDS - START)) -ge "$WARMUP" ]; then
      MEM_WARM=$MEM MEM_MAX=$MEM
      echo "soak: after the warm-up (${WARMUP} s): private memory ${MEM_WARM} kB, ${EVENTS} events so far"
    elif [ -n "$MEM_WARM" ]; then
      [ "$MEM" -gt "$MEM_MAX" ] && MEM_MAX=$MEM
      [ "$MEM" -le $((MEM_WARM + MARGIN_KB)) ] || {
        MEM_END=$MEM
        soak_fail "private memory grew from ${MEM_WARM} kB after the warm-up to ${MEM} kB"
      }
    fi
    NEXT_MEM=$((SECONDS + 5))
  fi
  if [ "$SECONDS" -ge "$NEXT_DECODE" ]; then
    check_folder
    NEXT_DECODE=$((SECONDS + 30))
  fi
done

alive || died "between events"
check_boxes
# One last snapshot, and the file it leaves must decode.
snapshot
sleep 0.5
check_folder
MEM_END=$(private_kb)
[ "$MEM_END" -gt "$MEM_MAX" ] && MEM_MAX=$MEM_END
[ "$MEM_END" -le $((MEM_WARM + MARGIN_KB)) ] ||
  soak_fail "private memory grew from ${MEM_WARM} kB after the warm-up to ${MEM_END} kB at the end"
report
echo "PASS: Windows soak"
