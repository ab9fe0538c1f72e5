# The soak itself, shared by the Linux program's (tests/e2e/soak.sh) and the Windows program's
# (tests/e2e/windows/soak.sh): for the given time, in a scratch current folder, it sends as fast as
# the program takes them bursts of characters, "*" snapshots, left clicks on the figure, right
# clicks (whose help box it closes again), window resizes and, where the platform has them,
# minimise and restore. It fails when the program dies, when any box other than the help appears,
# when a "*" brings neither a new test.gif nor a box, when test.gif does not decode as one
# picture, when anything but test.gif appears in the folder, or when the program's memory grows
# past the warm-up's by more than the margin; it prints the length, the events sent and the
# memory figures, at the end and at a failure.
#
# Sourced after tests/e2e/xvfb.sh, with the program started and its figure drawn. Expects:
#   WINDOW, WIDTH, HEIGHT, PROGRAM_PID, RUN (the current folder), LENGTH and WARMUP (seconds),
#   MARGIN_KB, SEED, CHARS (the characters typed);
#   press_star (types "*" into the window), memory_kb (the figure watched), MEMORY_NAME (its name),
#   and optionally minimise (minimises and restores the window, counting its events).

EVENTS=0 KEYS=0 SNAPSHOTS=0 LEFT=0 RIGHT=0 RESIZES=0 MINIMISED=0 DECODES=0
START=$SECONDS

report() {
  local minimised=""
  declare -F minimise >/dev/null && minimised=", ${MINIMISED} minimised and restored"
  echo "soak: length $((SECONDS - START)) s; ${EVENTS} events sent: ${KEYS} characters, ${SNAPSHOTS} \"*\"," \
       "${LEFT} left clicks, ${RIGHT} right clicks (help boxes closed), ${RESIZES} resizes${minimised};" \
       "test.gif decoded ${DECODES} times"
  [ -n "${MEM_START:-}" ] || return 0
  local last="${MEM_END:-} kB"
  [ -n "${MEM_END:-}" ] || { alive && last="$(memory_kb) kB"; } || last="no figure (the program is gone)"
  if [ -z "${MEM_WARM:-}" ]; then
    echo "soak: ${MEMORY_NAME} ${MEM_START} kB at the start, ${last} at the end (before the warm-up ended)"
    return 0
  fi
  echo "soak: ${MEMORY_NAME} ${MEM_START} kB at the start, ${MEM_WARM} kB after the warm-up, ${last} at the" \
       "end (highest after the warm-up ${MEM_MAX} kB; bound ${MEM_WARM} + $((MARGIN_KB / 1024)) MiB)"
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
# from outside the program: a crash or an abort ends it with an exit status or a SEGV or ABRT).
died() {
  local status=0
  wait "$PROGRAM_PID" 2>/dev/null || status=$?
  if [ "$status" -gt 128 ]; then
    soak_fail "the program died $1 (signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128))))"
  fi
  soak_fail "the program died $1 (exit status $status)"
}

# The keyboard focus on the main window, a few tries: on a busy machine it may take a while to
# come back after a box.
focus() {
  local _
  for _ in 1 2 3 4 5; do
    timeout 5 xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ] && return 0
    sleep 0.2
  done
}

box_size() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

# Closes a help box; any other box ends the soak. The help box is told apart by its size.
close_help_box() {
  local box=$1 size
  size=$(box_size "$box")
  [ -n "$size" ] || return 0  # closed in the meantime
  if [ "$size" != "$HELP_SIZE" ]; then
    import -window "$box" "$WORK/unexpected-box.png" 2>/dev/null || true
    soak_fail "a box other than the help appeared (${size}, the help is ${HELP_SIZE}; picture in $WORK/unexpected-box.png)"
  fi
  # A click on its OK button, at the middle of its foot; then Return to the box, a few times, if
  # the click missed or the box was slow to take the focus (a box gone before the key's release
  # reaches it is an error to xdotool, and nothing more).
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
# are closed when they are the help; a window with any other name (a crash report, a dialog of the
# platform's own) ends the soak. Windows without a name are tooltips over the link labels.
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
    # A box may be mapped before it has its size: the size counts once it holds still.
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
  press_star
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

MAX_WIDTH=899 MAX_HEIGHT=699
resize() {
  WIDTH=$((200 + RANDOM % (MAX_WIDTH - 199))) HEIGHT=$((200 + RANDOM % (MAX_HEIGHT - 199)))
  xdotool windowsize "$WINDOW" "$WIDTH" "$HEIGHT"
  EVENTS=$((EVENTS + 1)); RESIZES=$((RESIZES + 1))
}

# test.gif decodes whole with giflib and Pillow as one picture, and nothing else is in the folder.
check_folder() {
  local others
  others=$(ls -A "$RUN" | grep -vx 'test.gif' || true)
  [ -z "$others" ] || soak_fail "left in the folder: $(tr '\n' ' ' <<<"$others")"
  [ -e "$RUN/test.gif" ] || return 0
  cp "$RUN/test.gif" "$WORK/check.gif"
  gif2rgb -o /dev/null "$WORK/check.gif" >"$WORK/decode.log" 2>&1 ||
    soak_fail "giflib cannot decode test.gif (kept as $WORK/check.gif): $(cat "$WORK/decode.log")"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/one_picture.py" "$WORK/check.gif" >"$WORK/decode.log" 2>&1 ||
    soak_fail "Pillow cannot decode test.gif as one picture (kept as $WORK/check.gif): $(cat "$WORK/decode.log")"
  DECODES=$((DECODES + 1))
}

# run_soak: the soak, from the help's size to the verdict.
run_soak() {
  START=$SECONDS
  # The help's size, learned before any other box can appear.
  right_click
  # The largest window the soak makes, once before the warm-up: the window's buffers and the
  # drawing's picture grow with the largest size yet, and that growth belongs to the warm-up.
  xdotool windowsize "$WINDOW" "$MAX_WIDTH" "$MAX_HEIGHT"
  sleep 1
  resize
  echo "soak: $((LENGTH / 60)) min, seed $SEED, warm-up ${WARMUP} s, margin $((MARGIN_KB / 1024)) MiB;" \
       "help box ${HELP_SIZE}; program pid $PROGRAM_PID"

  START=$SECONDS
  local end=$((START + LENGTH)) next_memory=$START next_decode=$((START + 30)) memory roll
  MEM_WARM="" MEM_MAX=0 MEM_START=$(memory_kb)
  while [ "$SECONDS" -lt "$end" ]; do
    alive || died "between events"
    check_boxes
    roll=$((RANDOM % 100))
    if [ $roll -lt 42 ]; then typing
    elif [ $roll -lt 65 ]; then snapshot
    elif [ $roll -lt 78 ]; then left_click
    elif [ $roll -lt 85 ]; then right_click
    elif [ $roll -lt 94 ] || ! declare -F minimise >/dev/null; then resize
    else minimise
    fi
    if [ "$SECONDS" -ge "$next_memory" ]; then
      memory=$(memory_kb)
      if [ -z "$MEM_WARM" ] && [ $((SECONDS - START)) -ge "$WARMUP" ]; then
        MEM_WARM=$memory MEM_MAX=$memory
        echo "soak: after the warm-up (${WARMUP} s): ${MEMORY_NAME} ${MEM_WARM} kB, ${EVENTS} events so far"
      elif [ -n "$MEM_WARM" ]; then
        [ "$memory" -gt "$MEM_MAX" ] && MEM_MAX=$memory
        [ "$memory" -le $((MEM_WARM + MARGIN_KB)) ] || {
          MEM_END=$memory
          soak_fail "${MEMORY_NAME} grew from ${MEM_WARM} kB after the warm-up to ${memory} kB"
        }
      fi
      next_memory=$((SECONDS + 5))
    fi
    if [ "$SECONDS" -ge "$next_decode" ]; then
      check_folder
      next_decode=$((SECONDS + 30))
    fi
  done

  alive || died "between events"
  check_boxes
  # One last snapshot, and the file it leaves must decode.
  snapshot
  sleep 0.5
  check_folder
  MEM_END=$(memory_kb)
  [ "$MEM_END" -gt "$MEM_MAX" ] && MEM_MAX=$MEM_END
  [ "$MEM_END" -le $((MEM_WARM + MARGIN_KB)) ] ||
    soak_fail "${MEMORY_NAME} grew from ${MEM_WARM} kB after the warm-up to ${MEM_END} kB at the end"
  report
}
