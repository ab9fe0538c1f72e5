#!/usr/bin/env bash
# The real program under a file-size limit ("ulimit -f") far below a snapshot's size, on a virtual
# X display: "*" must fail with a message box while the program goes on running, and leave the
# old test.gif byte for byte and nothing beside it. Left at its default, the signal the limit
# raises would end the program on the first write past the limit.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

PROGRAM=$(realpath "${1:?usage: filesize_e2e.sh path/to/whirlix}")

need_tools Xvfb xdotool import cmp /usr/bin/python3

RUN="$WORK/run"
mkdir -p "$RUN" "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
printf 'GIF89a\001\000\001\000 an older snapshot;' >"$RUN/test.gif"
cp "$RUN/test.gif" "$WORK/old.gif"

# Files may grow to 1 KiB; the program's output goes through a pipe, which the limit does not touch.
start_whirlix "$RUN" bash -c 'ulimit -f 1 && exec "$0"' "$PROGRAM"
wait_for_figure

snapshot_box
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended on \"*\" under the file-size limit"
[ -n "$BOX" ] || fail "\"*\" under the file-size limit showed no message"
cmp -s "$RUN/test.gif" "$WORK/old.gif" || fail "test.gif changed"
[ "$(ls -A "$RUN")" = test.gif ] || fail "left in the folder: $(ls -A "$RUN" | tr '\n' ' ')"

# The message closes and the program goes on. The box is gone before the key's release reaches it,
# which xdotool reports as an error.
xdotool key --window "$BOX" Return 2>/dev/null || true
for _ in $(seq 50); do [ -z "$(message_boxes)" ] && break; sleep 0.1; done
[ -z "$(message_boxes)" ] || fail "the message did not close"
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended after the message"
echo "PASS: a snapshot past the file-size limit fails with a message and the program goes on"
