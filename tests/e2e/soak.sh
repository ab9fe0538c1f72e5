#!/usr/bin/env bash
# A soak of the real program on a virtual X display, run by hand (not part of the test suite):
#   tests/e2e/soak.sh [minutes] [build-dir]        10 minutes and build/ by default
# For the given time, in a scratch current folder, it sends as fast as the program takes them:
# bursts of command characters, "*" snapshots, left clicks on the figure, right clicks (whose
# help box it closes again), and window resizes. It fails when the program dies, when any
# message box other than the help appears (a failed snapshot's message, an error), when a
# "*" brings neither a new test.gif nor a message, when test.gif does not decode, when anything
# but test.gif appears in the folder, or when the resident memory grows past the warm-up's by
# more than the margin. At the end it prints the length, the events sent and the memory figures.
# Settings from the environment: SOAK_WARMUP (seconds, 60), SOAK_RSS_MARGIN_MB (8), SOAK_SEED.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/xvfb.sh"

MINUTES=${1:-10}
BUILD=${2:-build}
[ -x "$BUILD/bin/whirlix" ] || fail "no program at $BUILD/bin/whirlix (build it first)"
PROGRAM=$(realpath "$BUILD/bin/whirlix")
LENGTH=$((MINUTES * 60))
WARMUP=${SOAK_WARMUP:-60}
[ "$WARMUP" -le $((LENGTH / 2)) ] || WARMUP=$((LENGTH / 2))
MARGIN_KB=$(( ${SOAK_RSS_MARGIN_MB:-8} * 1024 ))
SEED=${SOAK_SEED:-$$}
RANDOM=$SEED

need_tools Xvfb xdotool import /usr/bin/python3

RUN="$WORK/run"
mkdir -p "$RUN" "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
start_whirlix "$RUN" "$PROGRAM"
wait_for_figure

EVENTS=0 KEYS=0 SNAPSHOTS=0 LEFT=0 RIGHT=0 RESIZES=0 DECODES=0
WIDTH=403 HEIGHT=403

# Evidence is kept when the soak fails.
soak_fail() {
  KEEP_WORK=1
  import -window root "$WORK/screen-at-failure.png" 2>/dev/null || true
  fail "$* (after $((SECONDS - START)) s, $EVENTS events; seed $SEED; screen in $WORK/screen-at-failure.png)"
}

alive() {
  [ -r "/proc/$PROGRAM_PID/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$PROGRAM_PID/status"
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$PROGRAM_PID/status" 2>/dev/null || echo 0; }

focus() { timeout 2 xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true; }

box_size() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

# Closes a help box; any other box ends the soak.
close_box() {
  local box=$1 size
  size=$(box_size "$box")
  [ -n "$size" ] || return 0  # closed in the meantime
  if [ "$size" != "$HELP_SIZE" ]; then
    import -window "$box" "$WORK/unexpected-box.png" 2>/dev/null || true
    soak_fail "a message box other than the help appeared (${size}, the help is ${HELP_SIZE}; picture in $WORK/unexpected-box.png)"
  fi
  # A click on its OK button, at the middle of its foot; Return to the box if the click missed
  # (the box is gone before the key's release reaches it, which xdotool reports as an error).
  local w=${size%x*} h=${size#*x} attempt
  for attempt in click key; do
    if [ $attempt = click ]; then
      xdotool mousemove --window "$box" $((w / 2)) $((h - 23)) click 1 2>/dev/null || true
    else
      timeout 2 xdotool windowfocus --sync "$box" >/dev/null 2>&1 || true
      xdotool key --window "$box" Return 2>/dev/null || true
    fi
    EVENTS=$((EVENTS + 1))
    for _ in $(seq 50); do [ -z "$(box_size "$box")" ] && return 0; sleep 0.02; done
  done
  soak_fail "the help box did not close"
}

check_boxes() {
  local box
  for box in $(message_boxes); do close_box "$box"; done
}

# The right click over the drawing and the help box it opens; the first one learns the help's size.
right_click() {
  local x=$((10 + RANDOM % (WIDTH - 20))) y=$((10 + RANDOM % (HEIGHT - 60))) box=""
  xdotool mousemove --window "$WINDOW" "$x" "$y" click 3
  EVENTS=$((EVENTS + 1)); RIGHT=$((RIGHT + 1))
  for _ in $(seq 250); do
    box=$(message_boxes | head -1)
    [ -n "$box" ] && break
    alive || soak_fail "the program died on a right click"
    sleep 0.02
  done
  [ -n "$box" ] || soak_fail "a right click opened no help box"
  [ -n "${HELP_SIZE:-}" ] || HELP_SIZE=$(box_size "$box")
  close_box "$box"
}

# "*" and its answer: a new test.gif (a new file takes the name each time) or a message box.
snapshot() {
  local before after box
  before=$(stat -c %i "$RUN/test.gif" 2>/dev/null || echo none)
  focus
  xdotool type -- '*'
  EVENTS=$((EVENTS + 1)); SNAPSHOTS=$((SNAPSHOTS + 1))
  for _ in $(seq 250); do
    after=$(stat -c %i "$RUN/test.gif" 2>/dev/null || echo none)
    [ "$after" != "$before" ] && return 0
    box=$(message_boxes | head -1)
    [ -n "$box" ] && { close_box "$box"; return 0; }
    alive || soak_fail "the program died on \"*\""
    sleep 0.02
  done
  soak_fail "\"*\" brought neither a new test.gif nor a message"
}

# Command characters, "*" left out (snapshot() types it and waits for its answer), a few that are
# no command, and space.
CHARS='RrGgBbWwXxYyZzMmCc0 RrGgBbWwXxYyZzMmCc q1.'
typing() {
  local n=$((1 + RANDOM % 12)) burst="" i
  for ((i = 0; i < n; i++)); do burst+=${CHARS:$((RANDOM % ${#CHARS})):1}; done
  focus
  xdotool type --delay 2 -- "$burst"
  EVENTS=$((EVENTS + n)); KEYS=$((KEYS + n))
}

left_click() {
  # Over the drawing, clear of the link labels at the foot (they open pages in a browser).
  xdotool mousemove --window "$WINDOW" $((10 + RANDOM % (WIDTH - 20))) $((10 + RANDOM % (HEIGHT - 60))) click 1
  EVENTS=$((EVENTS + 1)); LEFT=$((LEFT + 1))
}

resize() {
  WIDTH=$((200 + RANDOM % 700)) HEIGHT=$((200 + RANDOM % 500))
  xdotool windowsize "$WINDOW" "$WIDTH" "$HEIGHT"
  EVENTS=$((EVENTS + 1)); RESIZES=$((RESIZES + 1))
}

# test.gif decodes whole, and nothing else is in the folder.
check_folder() {
  local others
  others=$(ls -A "$RUN" | grep -vx 'test.gif' || true)
  [ -z "$others" ] || soak_fail "left in the folder: $(tr '\n' ' ' <<<"$others")"
  [ -e "$RUN/test.gif" ] || return 0
  cp "$RUN/test.gif" "$WORK/check.gif"
  /usr/bin/python3 - "$WORK/check.gif" >"$WORK/decode.log" 2>&1 <<'PY' || soak_fail "test.gif does not decode: $(cat "$WORK/decode.log")"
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

# The help's size, learned before any other box can appear.
right_click
echo "soak: ${MINUTES} min, seed $SEED, warm-up ${WARMUP} s, margin $((MARGIN_KB / 1024)) MiB; help box ${HELP_SIZE}"

START=$SECONDS
END=$((START + LENGTH))
NEXT_RSS=$START NEXT_DECODE=$((START + 30))
RSS_WARM="" RSS_MAX=0 RSS_START=$(rss_kb)
while [ "$SECONDS" -lt "$END" ]; do
  alive || soak_fail "the program died"
  check_boxes
  roll=$((RANDOM % 100))
  if [ $roll -lt 45 ]; then typing
  elif [ $roll -lt 70 ]; then snapshot
  elif [ $roll -lt 83 ]; then left_click
  elif [ $roll -lt 90 ]; then right_click
  else resize
  fi
  if [ "$SECONDS" -ge "$NEXT_RSS" ]; then
    RSS=$(rss_kb)
    if [ -z "$RSS_WARM" ] && [ $((SECONDS - START)) -ge "$WARMUP" ]; then
      RSS_WARM=$RSS
      echo "soak: after the warm-up (${WARMUP} s): VmRSS ${RSS_WARM} kB, ${EVENTS} events so far"
    elif [ -n "$RSS_WARM" ]; then
      [ "$RSS" -gt "$RSS_MAX" ] && RSS_MAX=$RSS
      [ "$RSS" -le $((RSS_WARM + MARGIN_KB)) ] ||
        soak_fail "resident memory grew from ${RSS_WARM} kB after the warm-up to ${RSS} kB"
    fi
    NEXT_RSS=$((SECONDS + 5))
  fi
  if [ "$SECONDS" -ge "$NEXT_DECODE" ]; then
    check_folder
    NEXT_DECODE=$((SECONDS + 30))
  fi
done

alive || soak_fail "the program died"
check_boxes
# One last snapshot, and the file it leaves must decode.
snapshot
sleep 0.5
check_folder
RSS_END=$(rss_kb)
[ "$RSS_END" -le $((RSS_WARM + MARGIN_KB)) ] ||
  soak_fail "resident memory grew from ${RSS_WARM} kB after the warm-up to ${RSS_END} kB at the end"
echo "soak: length $((SECONDS - START)) s; ${EVENTS} events sent: ${KEYS} command characters, ${SNAPSHOTS} \"*\"," \
     "${LEFT} left clicks, ${RIGHT} right clicks (help boxes closed), ${RESIZES} resizes; test.gif decoded ${DECODES} times"
echo "soak: VmRSS ${RSS_START} kB at the start, ${RSS_WARM} kB after the warm-up, ${RSS_END} kB at the end" \
     "(highest after the warm-up ${RSS_MAX} kB; bound ${RSS_WARM} + $((MARGIN_KB / 1024)) MiB)"
echo "PASS: soak"
