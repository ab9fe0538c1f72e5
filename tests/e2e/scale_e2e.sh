#!/usr/bin/env bash
# The real program on virtual X displays scaled by 1, 1.5 and 2: the window's client area is its
# 403 pixels times the scale, the figure is drawn there at the screen's pixels (not scaled up), and
# "*" saves the picture the screen shows, at those pixels. The frames go to the screen straight
# through the window's buffer, which the X server reads from shared memory; once more at scale 1
# with Qt told not to share it, so that every frame is sent to the server.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

PROGRAM=$(realpath "${1:?usage: scale_e2e.sh path/to/whirlix}")
need_tools Xvfb xdotool import /usr/bin/python3
export XVFB_SCREEN=2048x1536x24  # room for the window at a scale of 2
mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
analyse() { /usr/bin/python3 "$(dirname "$0")/pictures.py" "$@"; }

for case in 1:403 1:403:unshared 1.5:605 2:806; do
  IFS=: read -r scale side buffer <<<"$case"
  echo "scale $scale ${buffer:-}"
  rm -f "$WORK/test.gif"
  if [ "$buffer" = unshared ]; then
    QT_XCB_NO_MITSHM=1 QT_SCALE_FACTOR=$scale start_whirlix "$WORK" "$PROGRAM"
  else
    QT_SCALE_FACTOR=$scale start_whirlix "$WORK" "$PROGRAM"
  fi
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"  # X, Y, WIDTH, HEIGHT
  [ "$WIDTH"x"$HEIGHT" = "$side"x"$side" ] || fail "at scale $scale the client area is ${WIDTH}x$HEIGHT, not ${side}x$side"
  wait_for_figure
  # The frames reach the screen, not only the first picture.
  window_shot turning1; sleep 0.4; window_shot turning2
  [ "$(analyse differ "$WORK/turning1.png" "$WORK/turning2.png")" = yes ] ||
    fail "at scale $scale ${buffer:-} the figure does not turn on the screen"

  # Paused, so the screen holds still for the snapshot.
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
  xdotool key --window "$WINDOW" space
  holds_still paused1 paused2 || fail "space did not stop the figure at scale $scale"
  read -r black _ <<<"$(analyse colours "$WORK/paused2.png" | sed 's/[a-z]*=//g')"
  echo "  black pixels: $black"
  [ "$black" -gt 600 ] || fail "no figure at scale $scale"
  # Drawn at the screen's pixels, not a picture of the window's pixels scaled up.
  read -r repeated extent <<<"$(analyse repeats "$WORK/paused2.png")"
  echo "  rows and columns repeating the one before: $repeated of $extent"
  [ $((repeated * 10)) -lt "$extent" ] || fail "at scale $scale the figure looks scaled up: $repeated of $extent lines repeat"

  xdotool key --window "$WINDOW" asterisk
  for _ in $(seq 50); do [ -s "$WORK/test.gif" ] && break; sleep 0.1; done
  [ -s "$WORK/test.gif" ] || fail "\"*\" wrote no test.gif at scale $scale"
  sleep 0.3
  same=$(analyse gif-equals-screen "$WORK/test.gif" "$WORK/paused2.png")
  [ "$same" = equal ] || fail "at scale $scale test.gif is not what the screen shows: $same"
  [ -n "${SCALE_SHOTS:-}" ] && cp "$WORK/paused2.png" "$SCALE_SHOTS/scale$scale.png"

  kill "$PROGRAM_PID" "$XVFB_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" "$XVFB_PID" 2>/dev/null || true
done
echo "PASS"
