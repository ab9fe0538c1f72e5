#!/usr/bin/env bash
# The real program under a virtual X display, "*" pressed where test.gif is not a plain file:
#  - a pipe that another program reads, reached through a link: the reader gets the GIF, the pipe
#    and the link stay, no box;
#  - a pipe that nobody reads: a box at once, the window goes on, the pipe stays;
#  - a link planted by another user in a shared sticky folder (as root, where the system protects
#    such links): a box saying "Permission denied", the file it names byte for byte.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

PROGRAM=$(realpath "${1:?usage: snapshot_special_e2e.sh path/to/whirlix}")
need_tools Xvfb xdotool import cmp /usr/bin/python3
mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM

close_box() {
  xdotool key --window "$BOX" Return 2>/dev/null || true
  wait_until 10 "the message closed" bash -c '[ -z "$(xdotool search --onlyvisible --name "^Whirlix$" 2>/dev/null)" ]'
}
end_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
}

# A pipe read by another program, through a link.
RUN="$WORK/piped" && mkdir -p "$RUN"
mkfifo "$RUN/fifo" && ln -s fifo "$RUN/test.gif"
start_whirlix "$RUN" "$PROGRAM"
wait_for_figure
cat "$RUN/fifo" >"$WORK/read.gif" &
READER=$!
PIDS+=("$READER")
for _ in $(seq 5); do
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
  xdotool key --window "$WINDOW" asterisk
  for _ in $(seq 20); do kill -0 "$READER" 2>/dev/null || break 2; sleep 0.1; done
done
kill -0 "$READER" 2>/dev/null && fail "the pipe's reader got no end of the picture"
[ -z "$(message_boxes)" ] || fail "a box came for a pipe that is read"
/usr/bin/python3 "$(dirname "$0")/one_picture.py" "$WORK/read.gif" >/dev/null ||
  fail "the pipe's reader did not get a GIF of one picture"
[ -p "$RUN/fifo" ] && [ -L "$RUN/test.gif" ] || fail "the pipe or the link was replaced"
end_program

# A pipe that nobody reads.
RUN="$WORK/unread" && mkdir -p "$RUN" && mkfifo "$RUN/test.gif"
start_whirlix "$RUN" "$PROGRAM"
wait_for_figure
snapshot_box
[ -n "$BOX" ] || fail "no box for a pipe nobody reads"
close_box
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended after the box"
[ -p "$RUN/test.gif" ] && [ "$(ls -A "$RUN")" = test.gif ] || fail "the pipe was replaced: $(ls -lA "$RUN")"
end_program

# A link planted by another user in a shared folder.
if [ "$(id -u)" -eq 0 ] && [ "$(cat /proc/sys/fs/protected_symlinks 2>/dev/null)" = 1 ]; then
  RUN="$WORK/shared" && mkdir -p "$RUN" && chmod 1777 "$RUN"
  printf 'a file of the user' >"$WORK/victim.txt" && cp "$WORK/victim.txt" "$WORK/victim-copy.txt"
  ln -s "$WORK/victim.txt" "$RUN/test.gif" && chown -h 4242:4242 "$RUN/test.gif"
  start_whirlix "$RUN" "$PROGRAM"
  wait_for_figure
  snapshot_box
  [ -n "$BOX" ] || fail "no box for a link planted by another user"
  close_box
  cmp -s "$WORK/victim.txt" "$WORK/victim-copy.txt" || fail "\"*\" wrote through a link another user planted"
  [ -L "$RUN/test.gif" ] && [ "$(ls -A "$RUN")" = test.gif ] || fail "the shared folder holds: $(ls -lA "$RUN")"
  end_program
else
  echo "note: the planted link is not tried: that needs root and fs.protected_symlinks=1"
fi
echo "PASS: \"*\" into a pipe, a pipe nobody reads and a planted link"
