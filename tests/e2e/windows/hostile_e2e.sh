#!/usr/bin/env bash
# whirlix.exe under 64-bit Wine with test.gif planted on the Unix side of Wine, as a user's
# folder may hold it, and its GIF library cut short or its headers followed by random bytes. "*"
# writes the snapshot into the file a link names and the link stays a link; a link to /dev/null
# gets the bytes written into the device and stays; a named pipe's reader gets the snapshot and
# the pipe stays a pipe; a link to a folder and a damaged library are refused in a box, nothing is
# left beside test.gif, and the window goes on (with the real library back, "*" saves again).
# One start of the program: the window opens test.gif and loads the library afresh at each "*".
#   hostile_e2e.sh BIN_FOLDER    (the build's bin/: whirlix.exe, hrefgf32.dll, docs/, DeskHelper.exe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BIN=$(cd "${1:?usage: hostile_e2e.sh path/to/build-win64/bin}" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"

need_tools Xvfb xdotool import gif2rgb /usr/bin/python3

APP="$WORK/Whirlix"
CWD="$WORK/pictures"
ELSEWHERE="$WORK/elsewhere"
mkdir -p "$APP" "$CWD" "$ELSEWHERE"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"
helper() { "$WINE_RUN" "$BIN/DeskHelper.exe" "$@" 2>>"$WORK/program.log" </dev/null; }

use_display
start_wine_whirlix "$APP/whirlix.exe" "$CWD"
wait_for_figure
key space  # the figure held still: each snapshot is the same picture
[ "$(stands_still)" = yes ] || fail "space did not stop the figure"

# says_nothing CASE: "*" shows no box: a right click after it opens the help, which waits behind
# the key, and the help is the first box to open.
says_nothing() {
  local box text
  key asterisk
  xdotool mousemove --window "$WINDOW" 200 150 click 3
  box=$(wait_box)
  [ -n "$box" ] || fail "$1: the right click after \"*\" opened no help"
  text=$(helper box-text Whirlix) || fail "the box's text could not be read"
  close_box "$box"
  [[ "$text" == "*-make gif"* ]] || fail "$1: \"*\" showed a box: $text"
}
# refused CASE: the text of the box "*" shows (snapshot_box), once it is closed.
refused() {
  local text
  snapshot_box
  [ -n "$BOX" ] || fail "$1: \"*\" showed no box"
  text=$(helper box-text Whirlix) || fail "the box's text could not be read"
  close_box "$BOX"
  echo "$text"
}
only_test_gif() {
  [ "$(ls -A "$CWD")" = test.gif ] || fail "$1: the folder holds more than test.gif: $(ls -A "$CWD" | tr '\n' ' ')"
}
decodes() { gif2rgb -o /dev/null "$1" 2>/dev/null; }
# garbage_library LIBRARY OUT: the DLL's DOS and PE headers and its section table (SizeOfHeaders
# bytes), then random bytes, always the same ones, to its full length.
garbage_library() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
headers = struct.unpack_from("<I", data, pe + 24 + 60)[0]  # the optional header's SizeOfHeaders
open(sys.argv[2], "wb").write(data[:headers] + random.Random(1).randbytes(len(data) - headers))
PY
}

# 1. A link to a file elsewhere: that file becomes the snapshot, the link stays a link to it.
printf 'an older snapshot' >"$ELSEWHERE/snapshot.gif"
ln -s "$ELSEWHERE/snapshot.gif" "$CWD/test.gif"
says_nothing "a link to a file"
[ -L "$CWD/test.gif" ] && [ "$(readlink "$CWD/test.gif")" = "$ELSEWHERE/snapshot.gif" ] ||
  fail "the link was replaced: $(ls -l "$CWD/test.gif")"
decodes "$ELSEWHERE/snapshot.gif" || fail "the file the link names is not the snapshot"
[ "$(ls -A "$ELSEWHERE")" = snapshot.gif ] || fail "left beside the linked file: $(ls -A "$ELSEWHERE" | tr '\n' ' ')"
only_test_gif "a link to a file"
echo "a link to a file: the file it names is the snapshot, the link stays"

# 2. A link to /dev/null: the device takes the bytes and stays; no file takes the link's place.
rm "$CWD/test.gif"
ln -s /dev/null "$CWD/test.gif"
says_nothing "a link to /dev/null"
[ -L "$CWD/test.gif" ] && [ -c /dev/null ] || fail "the link to /dev/null was replaced: $(ls -l "$CWD/test.gif")"
only_test_gif "a link to /dev/null"
echo "a link to /dev/null: written into the device, the link stays"

# 3. A named pipe with a reader: it reads the snapshot, and the pipe stays a pipe.
rm "$CWD/test.gif"
mkfifo "$CWD/test.gif"
timeout 60 cat "$CWD/test.gif" >"$WORK/read.gif" &
READER=$!
PIDS+=("$READER")
says_nothing "a named pipe"
wait "$READER" || fail "the pipe's reader got no end of file"
decodes "$WORK/read.gif" || fail "the pipe's reader did not get the snapshot ($(wc -c <"$WORK/read.gif") bytes)"
[ -p "$CWD/test.gif" ] || fail "the pipe was replaced: $(ls -l "$CWD/test.gif")"
only_test_gif "a named pipe"
echo "a named pipe: its reader got the snapshot, the pipe stays"

# 4. A link to a folder: refused in a box, the link stays.
rm "$CWD/test.gif"
ln -s "$ELSEWHERE" "$CWD/test.gif"
TEXT=$(refused "a link to a folder")
[[ "$TEXT" == "The GIF snapshot failed: Cannot create file \"test.gif\". It is a folder."* ]] ||
  fail "a link to a folder: the box says: $TEXT"
[ -L "$CWD/test.gif" ] && [ "$(ls -A "$ELSEWHERE")" = snapshot.gif ] || fail "a link to a folder: something changed"
only_test_gif "a link to a folder"
echo "a link to a folder: refused in a box"

# 5. The GIF library cut short: the usual box, the old test.gif kept.
rm "$CWD/test.gif"
printf 'an older snapshot' >"$CWD/test.gif"
head -c 4096 "$BIN/hrefgf32.dll" >"$APP/hrefgf32.dll"
TEXT=$(refused "a library cut short")
[[ "$TEXT" == "The GIF snapshot failed: the GIF library \"hrefgf32.dll\" in the program's folder is not a library that can be loaded."* ]] ||
  fail "a library cut short: the box says: $TEXT"
[ "$(cat "$CWD/test.gif")" = "an older snapshot" ] || fail "a library cut short: test.gif was changed"
only_test_gif "a library cut short"
echo "a library cut short: refused in a box"

# 6. The GIF library's headers followed by random bytes, which made Wine's loader crash inside
# LoadLibraryExW and wait for its debugger: the usual box, the old test.gif kept, and the window
# goes on: with the real library back, "*" saves the snapshot.
garbage_library "$BIN/hrefgf32.dll" "$APP/hrefgf32.dll"
TEXT=$(refused "a library of random bytes")
[[ "$TEXT" == "The GIF snapshot failed: the GIF library \"hrefgf32.dll\" in the program's folder is not a library that can be loaded."* ]] ||
  fail "a library of random bytes: the box says: $TEXT"
[ "$(cat "$CWD/test.gif")" = "an older snapshot" ] || fail "a library of random bytes: test.gif was changed"
only_test_gif "a library of random bytes"
kill -0 "$PROGRAM_PID" || fail "a library of random bytes: the program ended"
cp "$BIN/hrefgf32.dll" "$APP/hrefgf32.dll"
says_nothing "the real library back"
decodes "$CWD/test.gif" || fail "the real library back: test.gif is not the snapshot"
only_test_gif "the real library back"
echo "a library of random bytes: refused in a box, and the window goes on"

kill -0 "$PROGRAM_PID" || fail "the program ended"
stop_wine_whirlix
echo "PASS: whirlix.exe with test.gif planted on the Unix side of Wine"
