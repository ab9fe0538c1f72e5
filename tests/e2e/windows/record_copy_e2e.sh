#!/usr/bin/env bash
# Copying and recording in the Windows program under 64-bit Wine on a virtual X display, with
# real X keys: Ctrl+C puts the picture on the screen on the clipboard, where another Windows
# program (ClipboardReader.exe) finds it as CF_DIB and as "PNG", both the screen's pixels, and X
# sees the same PNG as image/png; the window opened with --state shows that state, paused, and
# Ctrl+R records from it into whirlix.gif while the window goes on (the caption says how far it
# is, and "m" typed meanwhile shows at once); the GIF's first frame is the picture on the screen,
# and the whole file is byte for byte a second recording of the same state by the program started
# again; Escape stops a recording and leaves no file.
#   record_copy_e2e.sh BIN_FOLDER    (the build's bin/: whirlix.exe, hrefgf32.dll, docs/,
#                                     ClipboardReader.exe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BIN=${1:?usage: record_copy_e2e.sh path/to/build-win64/bin}

need_tools Xvfb xdotool import xclip cmp /usr/bin/python3

APP="$WORK/Whirlix Program"
mkdir -p "$APP" "$WORK/first" "$WORK/second" "$WORK/reader"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"
cp "$BIN/ClipboardReader.exe" "$WORK/reader/"

caption() { xdotool getwindowname "$WINDOW"; }
recording() { caption | grep -q '^Recording whirlix.gif: [0-9]*% (Esc stops) - Whirlix - '; }
not_recording() { ! recording; }
# As large as the display lets a window be, so that a recording lasts long enough to type into
# the window while it runs.
SIZE_W=1000 SIZE_H=720
STATE="A_w12,9,10,10_syz_m2_c1_p1_v-37.25,12_z1.5_a200.6_t200"

# open_window FOLDER: the program in FOLDER with the state, at the large size, standing still (its
# picture in still.png).
open_window() {
  start_wine_whirlix "$APP/whirlix.exe" "$1" --state "$STATE"
  xdotool windowsize "$WINDOW" "$SIZE_W" "$SIZE_H"
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$WIDTH" = "$SIZE_W" ] && [ "$HEIGHT" = "$SIZE_H" ] && break
    sleep 0.1
  done
  [ "$WIDTH" = "$SIZE_W" ] && [ "$HEIGHT" = "$SIZE_H" ] || fail "the window did not take the size ${SIZE_W}x${SIZE_H}: ${WIDTH}x${HEIGHT}"
  wait_for_figure
  [ "$(stands_still)" = yes ] || fail "the window opened with a paused state keeps changing"
  [ -z "$(message_boxes)" ] || fail "a good state gave a message box"
}

# record: Ctrl+R, then waits until the caption says the recording is under way.
record() {
  key ctrl+r
  for _ in $(seq 100); do
    recording && return 0
    [ -s "$1/whirlix.gif" ] && fail "the recording ended before its caption was seen"
    sleep 0.05
  done
  fail "the caption did not show the recording"
}

use_display

# 1. Opened with a paused state; Ctrl+C: another Windows program reads the screen's picture from
# the clipboard as CF_DIB and as "PNG", and X gets the same PNG.
open_window "$WORK/first"
cp "$WORK/still.png" "$WORK/before.png"
key ctrl+c
# Its lines end in "\r\n" as a Windows program's.
read_clipboard() {
  (cd "$WORK/reader" && rm -f clipboard.png clipboard-dib.bmp && "$WINE_RUN" ClipboardReader.exe) >"$WORK/reader.out" 2>&1
  local status=$?
  tr -d '\r' <"$WORK/reader.out" >"$WORK/reader.txt"
  return $status
}
wait_until 10 "another program to read the picture from the clipboard" read_clipboard
echo "ClipboardReader: $(tr '\n' ';' <"$WORK/reader.txt")"
grep -qx "CF_DIB ${SIZE_W}x${SIZE_H}" "$WORK/reader.txt" || fail "the clipboard's DIB is not the drawing's size"
grep -qx "PNG ${SIZE_W}x${SIZE_H}" "$WORK/reader.txt" || fail "the clipboard's PNG is not the drawing's size"
for found in clipboard-dib.bmp clipboard.png; do
  result=$(analyse gif-equals-screen "$WORK/reader/$found" "$WORK/before.png")
  [ "$result" = equal ] || fail "the clipboard's $found is not the picture on the screen: $result"
done
xclip -selection clipboard -t image/png -o >"$WORK/x.png" 2>/dev/null || fail "X sees no image/png on the clipboard"
cmp -s "$WORK/x.png" "$WORK/reader/clipboard.png" || fail "X's image/png is not the PNG on the clipboard"

# 2. Ctrl+R: the recording runs while the window answers ("m" shows at once).
record "$WORK/first"
key m
answered=no
for _ in $(seq 40); do
  shot during
  if [ "$(analyse differ "$WORK/before.png" "$WORK/during.png")" = yes ]; then
    recording && answered=yes || answered=late
    break
  fi
  recording || break
  sleep 0.05
done
[ "$answered" = yes ] || fail "\"m\" typed during the recording did not show while it ran ($answered)"
echo "during the recording: $(caption)"
wait_until 120 "the recording to end" not_recording
sleep 0.5
[ -z "$(message_boxes)" ] || fail "the recording gave a message box"
[ -s "$WORK/first/whirlix.gif" ] || fail "no whirlix.gif was written"
result=$(analyse first-frame-equals-screen "$WORK/first/whirlix.gif" "$WORK/before.png")
[ "$result" = equal ] || fail "the recording's first frame is not the picture on the screen: $result"
stop_wine_whirlix

# 3. The program started again with the same state records the same file; Escape stops a
# recording and writes nothing.
open_window "$WORK/second"
result=$(analyse differ "$WORK/before.png" "$WORK/still.png")
[ "$result" = no ] || fail "the same state opened again shows another picture"
record "$WORK/second"
wait_until 120 "the second recording to end" not_recording
sleep 0.5
[ -s "$WORK/second/whirlix.gif" ] || fail "the second recording wrote no whirlix.gif"
cmp "$WORK/first/whirlix.gif" "$WORK/second/whirlix.gif" ||
  fail "two recordings of the same state differ"
echo "two recordings of the same state: $(stat -c %s "$WORK/first/whirlix.gif") bytes each, the same"
rm "$WORK/second/whirlix.gif"
record "$WORK/second"
key Escape
wait_until 30 "the cancelled recording to end" not_recording
sleep 1
[ ! -e "$WORK/second/whirlix.gif" ] || fail "a cancelled recording wrote whirlix.gif"
[ -z "$(message_boxes)" ] || fail "a cancelled recording gave a message box"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: copying and recording in whirlix.exe under Wine"
