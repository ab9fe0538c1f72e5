# Sourced by the tests that run the program on a virtual X display: a work folder ($WORK) removed
# at the end (kept when KEEP_WORK is set), the processes in PIDS ended at the end, fail, and
# start_xvfb.
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

# Says what failed, with what the server and the program printed, and ends the test.
fail() {
  echo "FAIL: $*" >&2
  [ -s "$WORK/xvfb.log" ] && sed "s/^/xvfb: /" "$WORK/xvfb.log" >&2
  [ -s "$WORK/program.log" ] && sed "s/^/program: /" "$WORK/program.log" >&2
  exit 1
}

# start_xvfb WORKDIR: starts an Xvfb of our own on a free display, exports DISPLAY, and records the
# server's PID in XVFB_PID. A display counts only when our own server is alive, its socket is there
# and it answers; a number another server holds is given up and the next one tried.
start_xvfb() {
  local work=$1 n
  for n in $(seq $((100 + RANDOM % 200)) 1 420); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: the server would otherwise reset when our probe disconnects, and refuse the
    # program while it does.
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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
