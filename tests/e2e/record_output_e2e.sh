#!/usr/bin/env bash
# whirlix-record's output where it is not a plain new file: standard output, a pipe read by
# another program, a character device, a name of the longest legal length, a file-size limit,
# Ctrl-C and SIGTERM at several points of the final write, and a damaged GIF library beside it.
# A regular file must be replaced whole or not at all with nothing left beside it; anything else
# must stay what it is and get the GIF's bytes.
#   record_output_e2e.sh PATH/TO/whirlix-record PATH/TO/hrefgf32.dll PATH/TO/break_library.py
set -euo pipefail
RECORD=$(realpath "$1")
LIBRARY=$(realpath "$2")
BREAK=$(realpath "$3")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
only() { [ "$(ls -A "${2:-.}" | tr '\n' ' ')" = "$1" ] || fail "${3:-the folder} holds: $(ls -A "${2:-.}" | tr '\n' ' ')"; }

"$RECORD" -q -n 20 -o want.gif

# Standard output, by "-" and by the names the system gives it, into a pipe.
for name in - /dev/stdout /proc/self/fd/1; do
  "$RECORD" -q -n 20 -o "$name" | cat >got.gif
  cmp -s want.gif got.gif || fail "-o $name into a pipe gave other bytes"
done
"$RECORD" -q -n 20 -o - >got.gif
cmp -s want.gif got.gif || fail "-o - into a file gave other bytes"
rm got.gif

# A named pipe read by another program, also through a link; the recorder waits for its reader.
mkdir pipes && mkfifo pipes/fifo && ln -s fifo pipes/link.gif
for name in fifo link.gif; do
  "$RECORD" -q -n 20 -o "pipes/$name" &
  recorder=$!
  sleep 0.5  # the recorder is done and waits for a reader
  cat pipes/fifo >read.gif
  wait "$recorder" || fail "-o pipes/$name: status $?"
  cmp -s want.gif read.gif || fail "the pipe's reader got other bytes (-o pipes/$name)"
  [ -p pipes/fifo ] || fail "the pipe is a pipe no more"
done
[ -L pipes/link.gif ] || fail "the link to the pipe is a link no more"
only "fifo link.gif " pipes

# A reader that goes away early: one line, status 1.
status=0
"$RECORD" -q -n 350 -o - 2>err.txt | head -c 100 >/dev/null || status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] && grep -q "Broken pipe" err.txt || fail "a reader that went away: status $status, $(cat err.txt)"

# A character device of our own (a null device made in the scratch folder, never the system's).
mkdir devices
if mknod devices/null c 1 3 2>/dev/null; then
  ln -s null devices/test.gif
  for name in null test.gif; do
    "$RECORD" -q -n 20 -o "devices/$name" || fail "-o devices/$name: status $?"
    [ -c devices/null ] || fail "the device became $(stat -c %F devices/null)"
  done
  only "null test.gif " devices
else
  echo "note: no device can be made here (mknod refused), the device case is not run"
fi

# Refused before any rendering: a socket, a folder, a link to nothing; nothing is made.
python3 -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' sock
ln -s nowhere.gif dangling.gif
for name in sock . dangling.gif; do
  status=0
  "$RECORD" -q -n 2 -o "$name" 2>err.txt || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <err.txt)" -eq 1 ] || fail "-o $name: status $status, $(cat err.txt)"
done
[ -S sock ] || fail "the socket is a socket no more"
[ ! -e nowhere.gif ] || fail "a file was made where the dangling link points"

# The longest names a folder takes, replaced as any other.
for length in 249 255; do
  name=$(printf 'n%.0s' $(seq "$length"))
  "$RECORD" -q -n 20 -o "$name" && "$RECORD" -q -n 20 -o "$name" || fail "a name of $length bytes"
  cmp -s want.gif "$name" || fail "a name of $length bytes: other bytes"
  rm "$name"
done

# A file-size limit far below the GIF: one line, status 1, the old file as it was, nothing beside.
mkdir limited && printf 'GIF89a an older recording' >limited/old.gif && cp limited/old.gif old-copy.gif
for run in 1 2; do
  status=0
  (ulimit -f 50 && exec "$RECORD" -q -o limited/old.gif) 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "under a file-size limit: status $status (run $run)"
  [ "$(cat err.txt)" = 'whirlix-record: Cannot create file "limited/old.gif". File too large' ] ||
    fail "under a file-size limit: $(cat err.txt)"
  cmp -s old-copy.gif limited/old.gif || fail "under a file-size limit the old file changed"
  only "old.gif " limited "under a file-size limit the folder"
done

# Ctrl-C and SIGTERM while the GIF is written: at the flush of the unnamed new file, right after it
# is given a name beside the target, and at the rename; and at once, while rendering. strace holds
# the recorder at that call (1.5 s) while the signal comes. A script's background commands start
# with SIGINT ignored, which the recorder keeps ignored (as under nohup): env gives it back.
mkdir signalled && cp old-copy.gif signalled/old.gif
points=("fsync:delay_enter" "linkat:delay_exit" "renameat:delay_enter")
for signal in INT TERM; do
  for point in "${points[@]}"; do
    call=${point%%:*}
    env --default-signal=INT strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:${point#*:}=1500000" \
      "$RECORD" -q -n 40 -o signalled/old.gif &
    tracer=$!
    sleep 0.8
    pkill "-$signal" -f "^$RECORD -q -n 40 -o signalled/old.gif" || fail "no recorder to signal at $point"
    status=0 && wait "$tracer" || status=$?
    [ "$status" -gt 128 ] || fail "SIG$signal at $call: status $status, not ended by the signal"
    only "old.gif " signalled "after SIG$signal at $call, the folder"
    cmp -s old-copy.gif signalled/old.gif || { "$RECORD" -q -n 40 -o check.gif && cmp -s check.gif signalled/old.gif &&
                                               rm check.gif && cp old-copy.gif signalled/old.gif; } ||
      fail "after SIG$signal at $call the target is neither the old file nor the whole new one"
  done
  env --default-signal=INT "$RECORD" -q -n 2000 --every-tick -o signalled/old.gif &
  recorder=$!
  sleep 0.3
  kill "-$signal" "$recorder"
  status=0 && wait "$recorder" || status=$?
  [ "$status" -gt 128 ] || fail "SIG$signal while rendering: status $status"
  only "old.gif " signalled "after SIG$signal while rendering, the folder"
  cmp -s old-copy.gif signalled/old.gif || fail "SIG$signal while rendering changed the file"
done

# A link that another user planted in a shared folder (sticky and writable by all, as /tmp),
# leading to a file of ours: the system does not let us follow it, and neither does the recorder.
# Root makes the link and hands it to a user id of no one; the system must protect such links.
if [ "$(id -u)" -eq 0 ] && [ "$(cat /proc/sys/fs/protected_symlinks 2>/dev/null)" = 1 ]; then
  mkdir shared && chmod 1777 shared
  cp old-copy.gif victim.gif
  ln -s "$WORK/victim.gif" shared/test.gif && chown -h 4242:4242 shared/test.gif
  status=0
  "$RECORD" -q -n 20 -o shared/test.gif 2>err.txt || status=$?
  [ "$status" -eq 2 ] && grep -q "Permission denied" err.txt || fail "a planted link: status $status, $(cat err.txt)"
  cmp -s old-copy.gif victim.gif || fail "the recorder wrote through a link planted by another user"
  only "test.gif " shared
  [ -L shared/test.gif ] || fail "the planted link is a link no more"
else
  echo "note: the planted link is not tried: that needs root and fs.protected_symlinks=1"
fi

# A damaged GIF library beside a copy of the recorder: one line, status 1, soon; never a crash or
# a recorder that waits for ever.
for damage in truncated garbage pipe; do
  mkdir "lib-$damage"
  cp "$RECORD" "lib-$damage/"
  python3 "$BREAK" "$damage" "$LIBRARY" "lib-$damage/hrefgf32.dll"
  status=0
  timeout 60 "lib-$damage/whirlix-record" -q -n 20 -o "lib-$damage/out.gif" 2>err.txt || status=$?
  [ "$status" -eq 1 ] || fail "with a $damage library: status $status, $(cat err.txt)"
  grep -q 'the GIF library "hrefgf32.dll" could not be loaded' err.txt || fail "with a $damage library: $(cat err.txt)"
  [ ! -e "lib-$damage/out.gif" ] || fail "with a $damage library a file was written"
done
echo "PASS"
