#!/usr/bin/env bash
# The installed program, away from the build: install into a temporary prefix, move the prefix
# elsewhere, and check that the moved tree stands on its own. Its binaries resolve every library
# with none from the build tree, its pages, icons and desktop entry are in place, it starts on the
# offscreen platform, and under Xvfb "*" saves a readable test.gif in a foreign current folder
# whose own (broken) hrefgf32.dll must not be the one used.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

BUILD=$(cd "${1:?usage: install_e2e.sh path/to/build}" && pwd)


need_tools Xvfb xdotool import ldd readelf desktop-file-validate gifsicle /usr/bin/python3
unset LD_LIBRARY_PATH

# 1. Install, then move the whole prefix: nothing may remember where it was installed.
cmake --install "$BUILD" --prefix "$WORK/first" >"$WORK/install.log" 2>&1 || fail "install: $(cat "$WORK/install.log")"
mkdir -p "$WORK/elsewhere"
mv "$WORK/first" "$WORK/elsewhere/prefix"
P="$WORK/elsewhere/prefix"
PRIVATE="$P/lib/whirlix"

# 2. The layout: the program, its libraries and its pages side by side; bin/whirlix a relative link.
for f in whirlix whirlix-record hrefgf32.dll libwinapi.so docs/whirlix.html docs/unisphor.html; do
  [ -s "$PRIVATE/$f" ] || fail "lib/whirlix/$f is missing"
done
for program in whirlix whirlix-record; do
  [ -x "$PRIVATE/$program" ] || fail "$program is not executable"
  [ -L "$P/bin/$program" ] || fail "bin/$program is not a link"
  case "$(readlink "$P/bin/$program")" in
    /*) fail "bin/$program points to an absolute path: $(readlink "$P/bin/$program")" ;;
  esac
  [ "$(readlink -f "$P/bin/$program")" = "$(readlink -f "$PRIVATE/$program")" ] ||
    fail "bin/$program does not lead to $program"
done
# The recorder's manual page, made from its --help, names its options.
MAN="$P/share/man/man1/whirlix-record.1"
[ -s "$MAN" ] || fail "the manual page of whirlix-record is missing"
grep -q '^\.TH WHIRLIX-RECORD "1"' "$MAN" || fail "the manual page has no title line: $(head -3 "$MAN")"
grep -qF -- '\-\-frames' "$MAN" || fail "the manual page does not name --frames"

# 3. Every library resolves, winapi from the moved prefix, nothing from the build tree.
for bin in "$PRIVATE/whirlix" "$PRIVATE/whirlix-record" "$PRIVATE/hrefgf32.dll"; do
  ldd "$bin" >"$WORK/ldd.txt" 2>&1 || fail "ldd $(basename "$bin"): $(cat "$WORK/ldd.txt")"
  ! grep -q "not found" "$WORK/ldd.txt" || fail "$(basename "$bin") misses libraries: $(grep "not found" "$WORK/ldd.txt")"
  ! grep -qF "$BUILD" "$WORK/ldd.txt" || fail "$(basename "$bin") takes a library from the build tree"
  grep -q "libwinapi.so => $PRIVATE/libwinapi.so " "$WORK/ldd.txt" ||
    fail "$(basename "$bin") does not find libwinapi.so beside itself: $(grep winapi "$WORK/ldd.txt")"
  ! readelf -d "$bin" | grep -E "RPATH|RUNPATH" | grep -qF "$BUILD" || fail "$(basename "$bin") searches the build tree"
done

# 4. The desktop entry validates and names the installed program and icon; the icons are
# square pictures of the asked sizes with the figure on them.
DESKTOP="$P/share/applications/whirlix.desktop"
[ -s "$DESKTOP" ] || fail "the desktop entry is missing"
desktop-file-validate "$DESKTOP" || fail "the desktop entry does not validate"
grep -qx "Exec=whirlix" "$DESKTOP" || fail "the desktop entry does not start bin/whirlix"
grep -qx "Icon=whirlix" "$DESKTOP" || fail "the desktop entry does not name the icon"
/usr/bin/python3 - "$P/share/icons/hicolor" <<'PY' || fail "the icons are wrong"
import sys
from PIL import Image
for size in (48, 128, 256):
    path = f"{sys.argv[1]}/{size}x{size}/apps/whirlix.png"
    im = Image.open(path).convert("RGBA")
    assert im.size == (size, size), f"{path}: {im.size}"
    alphas = [a for (_, _, _, a) in im.getdata()]
    opaque = sum(1 for a in alphas if a > 0)
    # A figure of thin lines on a transparent ground: neither empty nor a filled square.
    assert 0.02 * size * size < opaque < 0.8 * size * size, f"{path}: {opaque} drawn pixels"
    hues = {(r >> 6, g >> 6, b >> 6) for (r, g, b, a) in im.getdata() if a > 128}
    assert len(hues) >= 4, f"{path}: only {len(hues)} colours, the labels are missing"
PY

# 5. A foreign current folder, holding a file named like the GIF library that is not one.
RUN="$WORK/run"
mkdir -p "$RUN" "$WORK/runtime" && chmod 700 "$WORK/runtime"
echo "not a library" >"$RUN/hrefgf32.dll"
export XDG_RUNTIME_DIR="$WORK/runtime"

# 6. The installed recorder, started through bin/ from the foreign folder, writes a GIF there
# through the installed GIF library, not the one in the current folder.
(cd "$RUN" && "$P/bin/whirlix-record" --frames 3 --size 60 -o rec.gif) >"$WORK/record.log" 2>&1 ||
  fail "the installed whirlix-record failed: $(cat "$WORK/record.log")"
gifsicle --info "$RUN/rec.gif" >"$WORK/recinfo.txt" 2>&1 || fail "gifsicle cannot read rec.gif: $(cat "$WORK/recinfo.txt")"
grep -q "3 images" "$WORK/recinfo.txt" || fail "rec.gif does not hold 3 frames: $(head -2 "$WORK/recinfo.txt")"
rm "$RUN/rec.gif"

# 7. On the offscreen platform the installed program starts and keeps running.
(cd "$RUN" && QT_QPA_PLATFORM=offscreen exec "$P/bin/whirlix") >"$WORK/program.log" 2>&1 &
OFFSCREEN_PID=$!
PIDS+=("$OFFSCREEN_PID")
sleep 1
kill -0 "$OFFSCREEN_PID" 2>/dev/null || fail "the installed program ended on the offscreen platform"
kill "$OFFSCREEN_PID"

# 8. Under Xvfb with real X events, "*" saves test.gif through the installed GIF library.
unset QT_QPA_PLATFORM
start_whirlix "$RUN" "$P/bin/whirlix"
# "*" saves the picture as it is: wait until the first frame of the figure is on the screen.
wait_for_figure
# A key typed while the window is still being mapped can be lost on a busy machine: type "*"
# again while no picture has come.
for _ in $(seq 6); do
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
  xdotool key --window "$WINDOW" asterisk
  for _ in $(seq 50); do [ -s "$RUN/test.gif" ] && break 2; sleep 0.1; done
done
[ -s "$RUN/test.gif" ] || fail "\"*\" saved no test.gif in the current folder"
# The file may still be being written: wait until its size stops changing.
SIZE=-1
while [ "$(stat -c %s "$RUN/test.gif")" != "$SIZE" ]; do SIZE=$(stat -c %s "$RUN/test.gif"); sleep 0.3; done
gifsicle --info "$RUN/test.gif" >"$WORK/gifinfo.txt" 2>&1 || fail "gifsicle cannot read test.gif: $(cat "$WORK/gifinfo.txt")"
/usr/bin/python3 "$(dirname "$0")/one_picture.py" "$RUN/test.gif" 3 || fail "test.gif does not decode as one picture of the figure"
kill -0 "$PROGRAM_PID" || fail "the program ended"
echo "PASS: the installed program, moved to another prefix"
