#!/usr/bin/env bash
# whirlix.exe as a user meets it, under 64-bit Wine on a virtual display: installed in a folder
# whose name has letters outside every 8-bit code page, run in French. The loader reads its
# manifest and binds the common controls of version 6; the window carries the program's icon at
# 16 and 32 pixels; a link to a page shipped beside the program opens that very page; a read-only
# test.gif and a test.gif that another program holds open are kept byte for byte, with the
# system's reason shown ungarbled in the box and nothing left beside them, and once the other
# program lets go the next "*" writes the snapshot.
#   desk_e2e.sh BIN_FOLDER    (the build's bin/: whirlix.exe, hrefgf32.dll, docs/, DeskHelper.exe)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb.sh"
. "$here/wine_whirlix.sh"
BIN=$(cd "${1:?usage: desk_e2e.sh path/to/build-win64/bin}" && pwd)
ICON="$here/../../../packaging/windows/whirlix.ico"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"

need_tools Xvfb xdotool xprop import /usr/bin/python3
locale -a 2>/dev/null | grep -i '^fr_FR\.utf-\?8$' >/dev/null || fail "the fr_FR.UTF-8 locale is missing (scripts/deps.sh makes it)"

APP="$WORK/Prüfungen ✓/Whirlix"
CWD="$WORK/Bilder"
mkdir -p "$APP" "$CWD"
cp "$BIN/whirlix.exe" "$BIN/hrefgf32.dll" "$APP/"
cp -r "$BIN/docs" "$APP/"
helper() { "$WINE_RUN" "$BIN/DeskHelper.exe" "$@" 2>>"$WORK/program.log" </dev/null; }
# The display first: the first Wine program of a session starts the desktop process on it.
use_display

# In French, as a French user runs it; the pages it opens are written down in opened.txt.
export LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8
use_page_opener

# 1. The manifest, as Wine's loader reads it when the program starts.
WINEDEBUG=+actctx start_wine_whirlix "$APP/whirlix.exe" "$CWD"
stop_wine_whirlix
/usr/bin/python3 - "$WORK/program.log" <<'PY' || fail "Wine did not take the program's manifest"
import re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
wants = {
    "the program's own assembly": r'parse_assembly_identity_elem name=L"Whirlix\.Whirlix"',
    "long paths": r'got L"longPathAware" L"true"',
    "the common controls 6 bound": r'parsing manifest loaded from L"[^"]*common-controls_6595b64144ccf1df_6\.',
}
for what, pattern in wants.items():
    if not re.search(pattern, log, re.I):
        sys.exit(f"no trace of {what}")
    print(f"manifest: {what}")
PY
: >"$WORK/program.log"

start_wine_whirlix "$APP/whirlix.exe" "$CWD"
wait_for_figure

# 2. The window's icon, as Wine hands it to the X server: the 32- and 16-pixel pictures of the
# program's icon, pixel for pixel (colours where a pixel is not wholly transparent).
xprop -id "$WINDOW" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON >"$WORK/icon.txt"
/usr/bin/python3 - "$WORK/icon.txt" "$ICON" <<'PY' || fail "the window does not carry the program's icon"
import sys
from PIL import Image
text = open(sys.argv[1]).read()
if "=" not in text:
    sys.exit("the window has no icon: " + text.strip())
values = [int(v) for v in text.split("=", 1)[1].replace("\n", "").split(",") if v.strip()]
icon = Image.open(sys.argv[2])
found = {}
i = 0
while i + 2 <= len(values):
    w, h = values[i], values[i + 1]
    found[(w, h)] = values[i + 2:i + 2 + w * h]
    i += 2 + w * h
if sorted(found) != [(16, 16), (32, 32)]:
    sys.exit(f"the window's icons are {sorted(found)}, not 16 and 32 pixels")
for size, pixels in sorted(found.items()):
    want = icon.ico.getimage(size).convert("RGBA")
    for n, (r, g, b, a) in enumerate(want.getdata()):
        v = pixels[n]
        got = ((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24)
        if got[3] != a or (a and got[:3] != (r, g, b)):
            sys.exit(f"the {size[0]}-pixel icon differs at {n % size[0]},{n // size[0]}: {got} for {(r, g, b, a)}")
    print(f"icon: {size[0]} pixels, ours")
PY

# 3. The "Whirlix" link, the rightmost at the foot, opens the page beside the program in the
# folder with the accented name.
xdotool mousemove --window "$WINDOW" $((WIDTH - 20)) $((HEIGHT - 11)) click 1
for _ in $(seq 100); do [ -s "$WORK/opened.txt" ] && break; sleep 0.1; done
[ -s "$WORK/opened.txt" ] || fail "the link opened nothing"
/usr/bin/python3 - "$WORK/opened.txt" "$APP/docs/whirlix.html" <<'PY' || fail "the link did not open the page beside the program"
import os, sys, urllib.parse
address = open(sys.argv[1], encoding="utf-8").read().splitlines()[0]
print("opened:", address)
path = urllib.parse.unquote(urllib.parse.urlparse(address).path) if address.startswith("file:") else address
if not os.path.exists(path) or not os.path.samefile(path, sys.argv[2]):
    sys.exit(f"{path!r} is not {sys.argv[2]!r}")
PY

# snapshot_kept WHY: "*" shows a box whose text holds the system's reason for error WHY, in
# French, test.gif stays byte for byte, nothing is left beside it.
snapshot_kept() {
  local reason text box
  reason=$(LC_ALL=fr_FR.UTF-8 helper system-text "$1")
  [ "$reason" != "$(LC_ALL=C.UTF-8 helper system-text "$1")" ] || fail "the system's reason for error $1 is not French: $reason"
  key asterisk
  box=$(wait_box)
  [ -n "$box" ] || fail "\"*\" said nothing about a test.gif it could not replace"
  text=$(helper box-text Whirlix) || fail "the box's text could not be read"
  echo "box: $text"
  [[ "$text" == *"$reason"* ]] || fail "the box does not give the system's reason \"$reason\": $text"
  close_box "$box"
  cmp -s "$CWD/test.gif" "$WORK/old.gif" || fail "test.gif was changed"
  [ "$(ls -A "$CWD")" = test.gif ] || fail "the folder holds more than test.gif: $(ls -A "$CWD" | tr '\n' ' ')"
}

# 4. A read-only test.gif (a file without write permission is read-only to Wine). Its reason,
# "Accès refusé", has a letter outside ASCII, which an 8-bit message box would garble.
/usr/bin/python3 -c 'import sys; sys.exit(0 if any(ord(c) > 127 for c in sys.argv[1]) else 1)' "$(helper system-text 5)" ||
  fail "the French reason for a denied access has no letter outside ASCII: $(helper system-text 5)"
printf 'an older snapshot' >"$CWD/test.gif"
cp "$CWD/test.gif" "$WORK/old.gif"
chmod a-w "$CWD/test.gif"
snapshot_kept 5  # access denied
chmod u+w "$CWD/test.gif"

# 5. test.gif held open by another program that shares it with no one, as picture viewers do.
rm -f "$WORK/release"
(cd "$CWD" && exec "$WINE_RUN" "$BIN/DeskHelper.exe" hold test.gif ..\\release) >"$WORK/hold.txt" 2>>"$WORK/program.log" </dev/null &
HOLDER=$!
PIDS+=("$HOLDER")
for _ in $(seq 100); do grep -q held "$WORK/hold.txt" 2>/dev/null && break; sleep 0.1; done
grep -q held "$WORK/hold.txt" || fail "the helper could not hold test.gif"
snapshot_kept 32  # sharing violation
touch "$WORK/release"
wait "$HOLDER" || fail "the helper did not let go"
key asterisk
for _ in $(seq 100); do cmp -s "$CWD/test.gif" "$WORK/old.gif" || break; sleep 0.1; done
cmp -s "$CWD/test.gif" "$WORK/old.gif" && fail "once the other program let go, \"*\" still did not replace test.gif"
# No box said the snapshot failed: the first box after it is the help a right click asks for.
xdotool mousemove --window "$WINDOW" 200 150 click 3
BOX=$(wait_box)
[ -n "$BOX" ] || fail "the right click opened no help"
TEXT=$(helper box-text Whirlix) || fail "the box's text could not be read"
[[ "$TEXT" == "*-make gif"* ]] || fail "a box other than the help came after the snapshot: $TEXT"
close_box "$BOX"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).load()' "$CWD/test.gif" ||
  fail "the new test.gif does not decode"
[ "$(ls -A "$CWD")" = test.gif ] || fail "the folder holds more than test.gif: $(ls -A "$CWD" | tr '\n' ' ')"
kill -0 "$PROGRAM_PID" || fail "the program ended"
stop_wine_whirlix
echo "PASS: whirlix.exe on a French desk, from a folder named \"Prüfungen ✓\""
