# Sourced by the tests that run the program on a virtual X display: the scratch pieces
# (scratch.sh: $WORK, PIDS, fail ...), start_xvfb, start_whirlix, wait_for_figure, message_boxes
# and snapshot_box.
. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
LOGS=(xvfb program)

# start_xvfb WORKDIR: starts an Xvfb of our own (its screen XVFB_SCREEN, 1024x768x24 unless set) on
# a free display, exports DISPLAY, and records the server's PID in XVFB_PID. A display counts only
# when our own server is alive, its socket is there and it answers; a number another server holds
# is given up and the next one tried.
start_xvfb() {
  local work=$1 n
  for n in $(seq $((100 + RANDOM % 200)) 1 420); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: the server would otherwise reset when our probe disconnects, and refuse the
    # program while it does.
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
      [ -S "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1 && break
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ] &&
       DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    echo "no X server of ours on :$n; trying the next display" >&2
  done
  return 1
}

# start_whirlix FOLDER COMMAND...: starts a virtual display and on it the program (COMMAND, run in
# FOLDER, its output in $WORK/program.log), and waits for its main window. Now and then a fresh
# virtual display refuses the program's first connection; the program then ends at once and is
# started again on another display. Sets PROGRAM_PID and WINDOW; adds both processes to PIDS.
start_whirlix() {
  local folder=$1 attempt
  shift
  WINDOW=""
  for attempt in 1 2 3; do
    start_xvfb "$WORK" || fail "no virtual display could be started"
    PIDS+=("$XVFB_PID")
    (cd "$folder" && exec "$@") >"$WORK/program.log" 2>&1 &
    PROGRAM_PID=$!
    PIDS+=("$PROGRAM_PID")
    for _ in $(seq 300); do
      WINDOW=$(xdotool search --onlyvisible --name '^Whirlix - a pair of holons' 2>/dev/null | head -1 || true)
      [ -n "$WINDOW" ] && break
      kill -0 "$PROGRAM_PID" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$WINDOW" ] && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program runs but shows no window"
    echo "attempt $attempt: the program could not reach $DISPLAY: $(head -1 "$WORK/program.log")" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  fail "the window did not appear"
}

# wait_for_figure: waits until the first frame of the figure is on the screen in WINDOW, so that
# "*" has a picture to save.
wait_for_figure() {
  local drawn=0 geometry x y w h
  geometry=$(xdotool getwindowgeometry --shell "$WINDOW")
  x=$(sed -n 's/^X=//p' <<<"$geometry"); y=$(sed -n 's/^Y=//p' <<<"$geometry")
  w=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  for _ in $(seq 100); do
    import -window root -crop "${w}x${h}+${x}+${y}" "$WORK/figure.png"
    drawn=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print(list(Image.open(sys.argv[1]).convert("RGB").getdata()).count((0, 0, 0)))' "$WORK/figure.png")
    [ "$drawn" -gt 300 ] && return 0
    sleep 0.2
  done
  fail "the window shows no figure"
}

# message_boxes: the ids of the program's message boxes on the screen (their title is the
# program's name alone), one a line.
message_boxes() { xdotool search --onlyvisible --name '^Whirlix$' 2>/dev/null || true; }

# snapshot_box: types "*" in WINDOW until a message box comes (a key typed while the window is
# still being mapped can be lost on a busy machine) and sets BOX to it, "" when none came within
# some 30 seconds; fails when the program ends meanwhile.
snapshot_box() {
  local _
  BOX=""
  for _ in $(seq 6); do
    xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
    xdotool key --window "$WINDOW" asterisk
    for _ in $(seq 50); do
      BOX=$(message_boxes | head -1)
      [ -n "$BOX" ] && return 0
      kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended on \"*\""
      sleep 0.1
    done
  done
}

# window_shot NAME: the window's area of the screen (X, Y, WIDTH, HEIGHT, as xdotool's
# getwindowgeometry --shell sets them) as $WORK/NAME.png.
window_shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$WORK/$1.png"; }

# holds_still A B: shots A and B of the window a moment apart, again until they are equal (for
# about nine seconds at most); fails when they never are.
holds_still() {
  local _
  for _ in $(seq 15); do
    sleep 0.2; window_shot "$1"; sleep 0.4; window_shot "$2"
    [ "$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/pictures.py" differ "$WORK/$1.png" "$WORK/$2.png")" = no ] &&
      return 0
  done
  return 1
}
