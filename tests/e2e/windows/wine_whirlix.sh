# Sourced by the tests that run whirlix.exe under Wine on a virtual display, after
# tests/e2e/xvfb.sh (WORK, PIDS, fail, start_xvfb, message_boxes). Needs WINEPREFIX set.
WINE_RUN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/scripts/wine-run.sh"
PICTURES="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/pictures.py"

# analyse READING ARGUMENT...: a reading of screenshots and GIFs (tests/e2e/pictures.py).
analyse() { /usr/bin/python3 "$PICTURES" "$@"; }

# use_display: the display of the whole Windows test run (WHIRLIX_WINE_DISPLAY, which
# scripts/test-windows.sh sets), or else a virtual display of this test's own.
use_display() {
  if [ -n "${WHIRLIX_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$WHIRLIX_WINE_DISPLAY
  else
    start_xvfb "$WORK" || fail "no virtual display could be started"
    PIDS+=("$XVFB_PID")
  fi
}

# use_page_opener: the pages the program opens are written down, one a line, in $WORK/opened.txt.
# Pages open through Wine's browser bridge, which hands them to xdg-open, here a script of the
# test's own; the test prefix has no association for .html (the HTML engine that makes it is left
# out), so it gets one.
use_page_opener() {
  mkdir -p "$WORK/opener"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened.txt"\n' "$WORK" >"$WORK/opener/xdg-open"
  chmod +x "$WORK/opener/xdg-open"
  export PATH="$WORK/opener:$PATH"
  "$WINE_RUN" reg add 'HKLM\Software\Classes\.html' /ve /d htmlfile /f >>"$WORK/program.log" 2>&1 </dev/null ||
    fail "the .html association could not be made"
}

# start_wine_whirlix EXE FOLDER [ARGUMENT]...: starts EXE with the arguments in FOLDER (its output
# added to $WORK/program.log) on the display, and waits for its main window. Sets PROGRAM_PID,
# WINDOW, and X, Y, WIDTH and HEIGHT of its client area.
start_wine_whirlix() {
  local exe=$1 folder=$2
  shift 2
  (cd "$folder" && exec "$WINE_RUN" "$exe" "$@") >>"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
  wait_for_wine_window "$exe"
}

# wait_for_wine_window WHAT: waits for the program's main window (WHAT names the program in
# messages). Without a PROGRAM_PID (a program the shell started) it takes the window's process.
# Sets WINDOW, and X, Y, WIDTH and HEIGHT of its client area.
wait_for_wine_window() {
  WINDOW=""
  for _ in $(seq 600); do
    WINDOW=$(xdotool search --onlyvisible --name '^Whirlix - a pair of holons' 2>/dev/null | head -1 || true)
    [ -n "$WINDOW" ] && break
    [ -z "$PROGRAM_PID" ] || kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$1 ended before showing its window"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "the window of $1 did not appear"
  if [ -z "$PROGRAM_PID" ]; then
    PROGRAM_PID=$(xdotool getwindowpid "$WINDOW") || fail "the window of $1 names no process"
    PIDS+=("$PROGRAM_PID")
  fi
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
}

# stop_wine_whirlix: ends the program started last, and waits until it has ended (one the shell
# started is no child of ours to wait for).
stop_wine_whirlix() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the program did not end"
}

shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$WORK/$1.png"; }
key() { xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true; xdotool key --window "$WINDOW" "$@"; }

# stands_still: "yes" once two shots apart in time are alike (the last left in still.png), "no"
# when the window keeps changing.
stands_still() {
  local s=yes
  for _ in $(seq 15); do
    sleep 0.3; shot still0; sleep 0.5; shot still
    s=$(analyse differ "$WORK/still0.png" "$WORK/still.png")
    [ "$s" = no ] && { echo yes; return; }
  done
  echo no
}

# wait_for_figure: waits until the figure's black edges show in the window.
wait_for_figure() {
  local black=0
  for _ in $(seq 100); do
    shot figure
    black=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print(list(Image.open(sys.argv[1]).convert("RGB").getdata()).count((0, 0, 0)))' "$WORK/figure.png")
    [ "$black" -gt 300 ] && return 0
    sleep 0.2
  done
  fail "the window shows no figure"
}

# snapshot_decodes FOLDER: "*" writes FOLDER/test.gif, with no box saying it failed, and giflib
# and Pillow decode it.
snapshot_decodes() {
  rm -f "$1/test.gif"
  key asterisk
  for _ in $(seq 100); do [ -s "$1/test.gif" ] && break; sleep 0.1; done
  [ -s "$1/test.gif" ] || fail "\"*\" wrote no test.gif"
  sleep 0.5
  [ -z "$(message_boxes)" ] || fail "the snapshot reported a failure"
  gif2rgb -o /dev/null "$1/test.gif" || fail "giflib cannot decode test.gif"
  /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).load()' "$1/test.gif" ||
    fail "Pillow cannot decode test.gif"
}

# wait_box: the first box of the program (titled with its name alone) once it opens, or "".
wait_box() {
  local box=""
  for _ in $(seq 100); do
    box=$(message_boxes | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  echo "$box"
}

# close_box BOX: closes the box with its OK button (Return).
close_box() {
  # A key may reach the box before it has the focus on a busy machine: press again, a few times.
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    xdotool key --window "$1" Return
    for _ in $(seq 30); do
      [ -z "$(message_boxes)" ] && return 0
      sleep 0.1
    done
  done
  fail "the box did not close"
}
