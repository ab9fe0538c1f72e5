#!/usr/bin/env bash
# Recording, copying and opening a state in the real program on a virtual X display, with real X
# keys from xdotool: opened with --state, the window shows that state's picture; Ctrl+R records
# from it into whirlix.gif while the window goes on (the caption says how far it is, and a command
# typed meanwhile shows at once); the GIF's first frame is the picture on the screen, and the whole
# file is byte for byte what whirlix-record --state makes of the same state; Escape stops a
# recording and leaves no file; Ctrl+C puts on the clipboard what the screen shows, which another
# program (xclip) reads back; a wrong state is said in a box and the window opens as without one.
#   record_window_e2e.sh PATH/TO/whirlix PATH/TO/whirlix-record
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

PROGRAM=$(realpath "${1:?usage: record_window_e2e.sh path/to/whirlix path/to/whirlix-record}")
RECORD=$(realpath "${2:?usage: record_window_e2e.sh path/to/whirlix path/to/whirlix-record}")
need_tools Xvfb xdotool import xclip cmp /usr/bin/python3
pictures() { /usr/bin/python3 "$(dirname "$0")/pictures.py" "$@"; }
key() { xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true; xdotool key --window "$WINDOW" "$@"; }
settled() { holds_still "$1" "$1.again" || fail "the window never held still for shot $1"; }
caption() { xdotool getwindowname "$WINDOW"; }
recording() { caption | grep -q '^Recording whirlix.gif: [0-9]*% (Esc stops) - Whirlix - '; }
# The caption is the window's own again (a reading that fails, on a busy display, is not that).
not_recording() { [ "$(caption 2>/dev/null)" = "Whirlix - a pair of holons making a cube - whirlix@example.org" ]; }

mkdir -p "$WORK/runtime" "$WORK/run" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
# A large window, so that a recording lasts long enough to type into the window while it runs.
export XVFB_SCREEN=2600x2000x24
STATE="A_w12,9,10,10_syz_m2_c1_p1_v-37.25,12_z1.5_a200.6_t200"
start_whirlix "$WORK/run" "$PROGRAM" --state "$STATE"
wait_for_figure
xdotool windowsize --sync "$WINDOW" 2400 1800
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"  # X, Y, WIDTH, HEIGHT
[ -z "$(message_boxes)" ] || fail "a good state gave a message box"
settled before

# 1. Ctrl+R: the recording runs while the window answers.
key ctrl+r
wait_until 10 "the caption to show the recording" recording
key m
holds_still during during.again || fail "the window never held still during the recording"
[ "$(pictures differ "$WORK/before.png" "$WORK/during.png")" = yes ] ||
  fail "a command typed during the recording did not show"
recording || fail "the recording ended before the window had answered a command (it took too little time to tell)"
echo "during the recording: $(caption)"
wait_until 120 "the recording to end" not_recording
[ -z "$(message_boxes)" ] || fail "the recording gave a message box"
[ -s "$WORK/run/whirlix.gif" ] || fail "no whirlix.gif was written"
result=$(pictures first-frame-equals-screen "$WORK/run/whirlix.gif" "$WORK/before.png")
[ "$result" = equal ] || fail "the recording's first frame is not the picture on the screen: $result"
"$RECORD" --quiet --state "$STATE" --size "${WIDTH}x${HEIGHT}" -o "$WORK/recorder.gif"
cmp "$WORK/run/whirlix.gif" "$WORK/recorder.gif" ||
  fail "the window's recording differs from whirlix-record --state of the same state"
echo "the window's recording: $(stat -c %s "$WORK/run/whirlix.gif") bytes, equal to whirlix-record's"

# 2. Escape stops a recording, and nothing is written.
rm "$WORK/run/whirlix.gif"
key ctrl+r
wait_until 10 "the caption to show the second recording" recording
key Escape
wait_until 30 "the cancelled recording to end" not_recording
sleep 0.5
[ ! -e "$WORK/run/whirlix.gif" ] || fail "a cancelled recording wrote whirlix.gif"
[ -z "$(message_boxes)" ] || fail "a cancelled recording gave a message box"

# 3. Ctrl+C: the picture shown, read back by another program.
settled shown
key ctrl+c
clipboard_png() { xclip -selection clipboard -t image/png -o >"$WORK/clipboard.png" 2>/dev/null && [ -s "$WORK/clipboard.png" ]; }
wait_until 10 "the clipboard to hold a PNG" clipboard_png
result=$(pictures gif-equals-screen "$WORK/clipboard.png" "$WORK/shown.png")
[ "$result" = equal ] || fail "the clipboard's picture is not the one on the screen: $result"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true

# 4. A wrong state: the window as it starts, running, with one box over it; the reason on stderr.
start_whirlix "$WORK/run" "$PROGRAM" --state "A_w10,10,10,10_sxyz_m9_c0_p0_v0,0_z1_a0_t0"
boxes_shown() { [ "$(message_boxes | wc -l)" -ge 1 ]; }
wait_until 10 "the wrong state's message box" boxes_shown
sleep 0.5
[ "$(message_boxes | wc -l)" -eq 1 ] || fail "a wrong state gave $(message_boxes | wc -l) boxes"
grep -q "^whirlix: not a state of the figure: the mode 'm9' is not one of 0, 1, 2, 3$" "$WORK/program.log" ||
  fail "a wrong state was not said on standard error"
echo "PASS"
