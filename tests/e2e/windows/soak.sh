#!/usr/bin/env bash
# A soak of whirlix.exe under 64-bit Wine on a virtual X display, the Windows counterpart of
# tests/e2e/soak.sh; the Windows tests run it for one minute, longer runs are made by hand:
#   tests/e2e/windows/soak.sh MINUTES [BIN_FOLDER]     (BIN_FOLDER: build-win64/bin by default)
# It copies whirlix.exe, hrefgf32.dll and docs/ out of BIN_FOLDER and makes a fresh Wine prefix of
# its own; what it sends and when it fails: tests/e2e/soak_lib.sh, with minimising and restoring
# the window too. The memory watched is the program's private memory.
# Settings from the environment: SOAK_WARMUP (seconds, 60), SOAK_MARGIN_MB (8), SOAK_SEED.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"  # WORK, PIDS, cleanup, fail, need_tools, start_xvfb, message_boxes

MINUTES=${1:?usage: soak.sh MINUTES [BIN_FOLDER]}
BIN=${2:-$here/../../../build-win64/bin}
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

# Command characters and space; "*" is left out (the soak types it and waits for its answer).
CHARS='rRgGbBwWxXyYzZmMcC0 '
press_star() { key asterisk; }
MEMORY_NAME="private memory (Private_Clean + Private_Dirty)"
# The private memory of the program's process: Private_Clean + Private_Dirty from smaps_rollup,
# not VmRSS. VmRSS also counts some 17 MB of Wine's DLLs that the process shares with the prefix's
# other processes (explorer.exe, services.exe ...); which of those pages are resident follows what
# the others touch and the page cache (a build meanwhile presses it), not the program: in trials
# VmRSS went up and down by 800 kB while the private figure stood still. The private pages are
# the program's own heap, its DIB sections and window surfaces, and the code pages no one else
# maps: what a leak grows.
memory_kb() {
  awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { print kb + 0 }' "/proc/$PROGRAM_PID/smaps_rollup" 2>/dev/null ||
    echo 0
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

. "$here/../soak_lib.sh"
set_wm_state 1
echo "soak: Wine prefix made in ${PREFIX_TIME} s"
run_soak
echo "PASS: Windows soak"
