#!/usr/bin/env bash
# whirlix-record as a user runs it: the same arguments give the same bytes; the animation decodes
# to the frames it rendered (composited as a viewer does), with its frame count, size, delays and
# loop; wrong arguments give one line, status 2 and no file; the trace has a line per frame; a view
# set from the start or at a tick shows, and the engine's own view changes no byte.
#   record_e2e.sh PATH/TO/whirlix-record
set -euo pipefail
RECORD=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
PYTHON=/usr/bin/python3
fail() { echo "FAIL: $*" >&2; exit 1; }

# Reproducible: two runs, the same bytes.
"$RECORD" --quiet --frames 40 --keys "mc" --at "20:mR" -o a.gif
"$RECORD" --quiet --frames 40 --keys "mc" --at "20:mR" -o b.gif --dump-frames frames --trace trace.txt
cmp a.gif b.gif || fail "two runs with the same arguments made different files"
[ "$(ls frames | wc -l)" -eq 40 ] || fail "expected 40 dumped frames"
[ "$(wc -l <trace.txt)" -eq 40 ] || fail "expected 40 trace lines"

# The animation against the dumped frames, and its timing.
shows_frames() {
"$PYTHON" - "$1" frames 40 403 403 <<'PY'
import sys
from PIL import Image, ImageSequence
path, folder, count, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
gif = Image.open(path)
assert gif.size == (width, height), gif.size
assert gif.info.get("loop") == 0, "loops for ever"
n = 0
for n, frame in enumerate(ImageSequence.Iterator(gif)):
    assert frame.info.get("duration") == 70, ("delay", n, frame.info.get("duration"))
    want = Image.open(f"{folder}/frame-{n:05d}.ppm").convert("RGB")
    got = frame.convert("RGB")
    assert got.tobytes() == want.tobytes(), f"frame {n} differs from the rendered frame"
assert n + 1 == count, ("frames", n + 1)
PY
}
shows_frames a.gif || fail "the animation does not show the rendered frames"

# The optimizing coder: the same frames from a smaller file, and the same bytes from run to run,
# on one core as on all of them.
"$RECORD" --quiet --frames 40 --keys "mc" --at "20:mR" -O -o optimized.gif
taskset -c 0 "$RECORD" --quiet --frames 40 --keys "mc" --at "20:mR" --optimize -o one-core.gif
cmp optimized.gif one-core.gif || fail "-O made different files on one core and on all"
[ "$(stat -c %s optimized.gif)" -lt "$(stat -c %s a.gif)" ] || fail "-O did not make a smaller file"
shows_frames optimized.gif || fail "the animation made with -O does not show the rendered frames"
taskset -c 0 "$RECORD" --quiet --frames 40 --keys "mc" --at "20:mR" -o one-core.gif
cmp a.gif one-core.gif || fail "the default made different files on one core and on all"

# The trace: frame number, the angle with 21 significant digits, then x,y of each vertex drawn,
# eight of them ("m" at the start, "m" again at frame 20). The points are worked out again here,
# independently, from the angle: the cube's corners at the weighted size, turned about x, y and z
# by the angle, projected with y upward around the picture's centre. "R" at frame 20 makes red the
# heaviest weight, 11 against 10.
"$PYTHON" - trace.txt <<'PY' || fail "the trace is not as described"
import math, sys
SIZE = 403 // 4
CENTRE = 2 * SIZE
# vertex: (weight, signs); vertex k + 4 is the opposite corner of vertex k
CORNERS = {1: ("blue", (1, 1, 1)), 2: ("red", (-1, -1, 1)), 3: ("green", (1, -1, -1)), 4: ("white", (-1, 1, -1))}
def points(angle, weights):
    heaviest = max(weights.values())
    a = math.radians(angle)
    s, c = math.sin(a), math.cos(a)
    out = {}
    for k, (colour, signs) in CORNERS.items():
        v = math.trunc(SIZE * weights[colour] / heaviest)
        for vertex, sign in ((k, 1), (k + 4, -1)):
            x, y, z = (sign * t * v for t in signs)
            y, z = y * c - z * s, y * s + z * c
            x, z = x * c + z * s, -x * s + z * c
            x, y = x * c - y * s, x * s + y * c
            out[vertex] = (CENTRE + round(x), CENTRE - round(y))
    return [out[i] for i in range(1, 9)]
before = 0.0
for n, line in enumerate(open(sys.argv[1])):
    fields = line.split()
    assert int(fields[0]) == n
    digits = fields[1].replace(".", "").lstrip("0")
    assert len(digits) == 21, fields[1]
    angle = float(fields[1])
    assert round(angle - before, 9) in (3.6, 2.6), ("a step is 3.6 degrees less 0 or 1", n, angle - before)
    before = angle
    got = [tuple(map(int, p.split(","))) for p in fields[2:]]
    weights = {"blue": 10, "red": 11 if n >= 20 else 10, "green": 10, "white": 10}
    want = points(angle, weights)
    assert got == want, (n, got, want)
PY

# A single picture, at another size; a space pauses, so the frames repeat.
"$RECORD" --quiet --frames 1 --size 200x150 -o one.gif
"$PYTHON" -c "
from PIL import Image
im = Image.open('one.gif'); assert im.size == (200, 150) and getattr(im, 'n_frames', 1) == 1
" || fail "--frames 1 --size 200x150"
"$RECORD" --quiet --frames 6 --at "2: " -o paused.gif --dump-frames paused
cmp paused/frame-00002.ppm paused/frame-00005.ppm || fail "a paused animation changed"
cmp -s paused/frame-00000.ppm paused/frame-00001.ppm && fail "the animation did not move before the pause"
# A pause makes one frame that stays as long; --every-tick makes a frame a tick. Either way a viewer
# shows the same pictures for the same times.
"$RECORD" --quiet --frames 6 --at "2: " --every-tick -o every-tick.gif
"$PYTHON" - paused.gif every-tick.gif <<'PY' || fail "a frame per change and a frame per tick show differently"
import sys
from PIL import Image

def shown(path):
    runs, frames = [], 0
    with Image.open(path) as im:
        for k in range(im.n_frames):
            im.seek(k)
            picture = im.convert("RGB").tobytes()
            frames += 1
            if runs and runs[-1][0] == picture:
                runs[-1][1] += im.info["duration"]
            else:
                runs.append([picture, im.info["duration"]])
    return frames, runs

(merged, a), (ticks, b) = shown(sys.argv[1]), shown(sys.argv[2])
assert (merged, ticks) == (2, 6), (merged, ticks)
assert [t for _, t in a] == [70, 350], [t for _, t in a]
assert a == b
PY

# Wrong arguments: one line on stderr, status 2, no output file.
refuse() {
  local status=0
  "$RECORD" "$@" -o refused.gif >out.txt 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "$* gave status $status"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$* gave more than one line: $(cat err.txt)"
  [ ! -s out.txt ] || fail "$* wrote to stdout"
  [ ! -e refused.gif ] || fail "$* left an output file"
}
refuse --frames 0
refuse --frames 32769
refuse --bogus
refuse --size 10x10
# A wrong view or zoom: the one line names the option and the value.
refuse_saying() {
  local says=$1
  shift
  refuse "$@"
  [ "$(cat err.txt)" = "whirlix-record: $says (try --help)" ] || fail "$*: $(cat err.txt)"
}
refuse_saying "--view takes Y,X, the degrees about Y and about X, each a decimal from -100000 to 100000, not '1e3,0'" \
  --view 1e3,0
refuse_saying "--view takes Y,X, the degrees about Y and about X, each a decimal from -100000 to 100000, not '100001,0'" \
  --view=100001,0
refuse_saying "--zoom takes a decimal from 0.25 to 4, not '5'" --zoom 5
refuse_saying "--at 3: --view takes Y,X, the degrees about Y and about X, each a decimal from -100000 to 100000, not 'x'" \
  --at 3:--view=x
refuse_saying "--at 3: --zoom takes a decimal from 0.25 to 4, not '0'" --at 3:--zoom=0
refuse_saying "--at takes TICK:KEYS, TICK:--view=Y,X or TICK:--zoom=F with TICK from 0 to 32767, not '3:--frames=2'" \
  --at 3:--frames=2
refuse_saying "--at 9: the recording has 5 ticks, numbered 0 to 4" --frames 5 --at 9:--zoom=2
mkdir readonly && chmod a-w readonly
if ! touch readonly/probe 2>/dev/null; then
  status=0
  "$RECORD" --quiet --frames 2 -o readonly/x.gif 2>err.txt || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <err.txt)" -eq 1 ] || fail "an unwritable folder gave status $status"
  [ -z "$(ls readonly)" ] || fail "something was left in the unwritable folder"
fi
status=0
"$RECORD" --quiet --frames 2 -o missing/x.gif 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "a missing folder gave status $status"
grep -q "does not exist" err.txt || fail "a missing folder: $(cat err.txt)"

# A key character without a command does nothing: the same picture as without it.
"$RECORD" --quiet --frames 3 -o plain.gif
"$RECORD" --quiet --frames 3 --keys "qQ?!" -o keys.gif
cmp plain.gif keys.gif || fail "characters without a command changed the animation"

# The view: --view 0,0 --zoom 1 is the engine's own, byte for byte the GIF of no option, paused
# from the start as well; another view gives another GIF with the spin's angles unchanged.
"$RECORD" --quiet --frames 3 --view 0,0 --zoom 1 -o own-view.gif
cmp plain.gif own-view.gif || fail "--view 0,0 --zoom 1 changed the animation"
"$RECORD" --quiet --frames 3 --keys " " -o paused-plain.gif
"$RECORD" --quiet --frames 3 --keys " " --view=0,0 --zoom=1 -o paused-own.gif
cmp paused-plain.gif paused-own.gif || fail "--view 0,0 --zoom 1 changed the animation paused from the start"
"$RECORD" --quiet --frames 3 --view 15,-10 --zoom 1.5 -o turned.gif
cmp -s plain.gif turned.gif && fail "--view 15,-10 --zoom 1.5 gave the default's animation"
"$RECORD" --quiet --frames 40 --keys "mc" --at "20:mR" --view -400.5,12 --zoom 0.25 -o /dev/null \
  --trace trace-view.txt
[ "$(cut -d' ' -f1-2 trace-view.txt)" = "$(cut -d' ' -f1-2 trace.txt)" ] || fail "a view changed the spin's angles"
[ "$(cut -d' ' -f3- trace-view.txt)" != "$(cut -d' ' -f3- trace.txt)" ] || fail "a view left the points where they were"

# A view set at a tick: the same pictures before it, others from it on.
"$RECORD" --quiet --frames 8 -o /dev/null --dump-frames at-plain
"$RECORD" --quiet --frames 8 --at "5:--view=30,0" -o /dev/null --dump-frames at-view
for n in 0 1 2 3 4; do
  cmp -s "at-plain/frame-0000$n.ppm" "at-view/frame-0000$n.ppm" || fail "--at 5:--view=30,0 changed tick $n"
done
for n in 5 6 7; do
  cmp -s "at-plain/frame-0000$n.ppm" "at-view/frame-0000$n.ppm" && fail "--at 5:--view=30,0 left tick $n as it was"
done

# Paused, a command is drawn at once: "m" typed at tick 4 makes the GIF's next frame, which shows
# both tetrahedra, and stays to the end.
"$RECORD" --quiet --frames 6 --at "2: " --at "4:m" -o paused-m.gif --dump-frames paused-m
"$PYTHON" - paused-m.gif paused-m <<'PY' || fail "a command typed while paused is not the GIF's next frame"
import sys
from PIL import Image
path, folder = sys.argv[1], sys.argv[2]
dumped = [Image.open(f"{folder}/frame-{n:05d}.ppm").convert("RGB").tobytes() for n in range(6)]
assert dumped[1] == dumped[2] == dumped[3], "paused, nothing changed"
assert dumped[4] != dumped[3] and dumped[5] == dumped[4], "the change shows at tick 4 and stays"
with Image.open(path) as im:
    frames = []
    for k in range(im.n_frames):
        im.seek(k)
        frames.append((im.convert("RGB").tobytes(), im.info["duration"]))
assert [t for _, t in frames] == [70, 210, 140], [t for _, t in frames]
assert [p for p, _ in frames] == [dumped[0], dumped[1], dumped[4]]
PY

# Without the GIF library beside it: one line saying so, status 1, no file; and it stops rendering
# at once rather than after every frame asked for (the trace has a line per frame rendered).
mkdir alone
cp "$RECORD" alone/
status=0
alone/whirlix-record --quiet --frames 32768 --trace alone/trace.txt -o alone/none.gif 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "without the library: status $status"
grep -q 'the GIF library "hrefgf32.dll" could not be loaded' err.txt || fail "without the library: $(cat err.txt)"
[ ! -e alone/none.gif ] || fail "without the library a file was written"
[ "$(wc -l <alone/trace.txt)" -lt 1000 ] || fail "without the library it rendered on: $(wc -l <alone/trace.txt) frames"

# A recording's state, written as a comment only when asked: recorded again from that state, with
# the same mid-recording commands, it gives the same file byte for byte (the same comment too), and
# the default file is that file without the comment block.
"$RECORD" --quiet --frames 60 --keys "mmRc" --at "30:x" --comment-state -o commented.gif
"$RECORD" --quiet --frames 60 --keys "mmRc" --at "30:x" -o plain.gif
STATE=$("$PYTHON" -c 'import sys; from PIL import Image; print(Image.open(sys.argv[1]).info["comment"].decode())' commented.gif)
[ "$STATE" = "A_w11,10,10,10_sxyz_m2_c1_p0_v0,0_z1_a3.6_t1" ] || fail "the comment is not the first picture's state: $STATE"
"$RECORD" --quiet --frames 60 --state "$STATE" --at "30:x" --comment-state -o again.gif
cmp commented.gif again.gif || fail "recorded again from its state, the recording differs"
[ $(($(stat -c %s commented.gif) - $(stat -c %s plain.gif))) -eq $((${#STATE} + 4)) ] ||
  fail "the comment block is not all that the commented file adds"
"$PYTHON" - commented.gif plain.gif <<'PY' || fail "the comment changes the frames"
import sys
from PIL import Image, ImageSequence
a, b = (Image.open(p) for p in sys.argv[1:3])
assert [f.convert("RGB").tobytes() for f in ImageSequence.Iterator(a)] == \
       [f.convert("RGB").tobytes() for f in ImageSequence.Iterator(b)]
PY
# A paused state is recorded running; a wrong one is refused before anything is written.
"$RECORD" --quiet --frames 5 --state "${STATE/_p0_/_p1_}" --comment-state -o paused.gif
cmp paused.gif <("$RECORD" --quiet --frames 5 --state "$STATE" --comment-state -o -) ||
  fail "a paused state is not recorded as the running one"
status=0
"$RECORD" --quiet --state "A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z9_a0_t0" -o bad.gif 2>err.txt || status=$?
[ "$status" -eq 2 ] && [ ! -e bad.gif ] || fail "a wrong state: status $status"
grep -q "the zoom 'z9' is not a decimal from 0.25 to 4" err.txt || fail "a wrong state: $(cat err.txt)"

# An image's colours as dots: the GIF is exactly the pictures rendered, which hold the dots; images
# the system cannot read, a truncated one, one whose header claims 60000x60000 pixels (refused
# before any is decoded, so within a small address space too) and a missing one each give one
# line that names the file and why, status 2 and no GIF.
"$PYTHON" - <<'PY'
import struct, zlib
from PIL import Image
im = Image.new("RGB", (300, 200))
px = im.load()
for y in range(200):
    for x in range(300):
        px[x, y] = (x * 255 // 299, y * 255 // 199, (x + y) % 256)
im.save("colours.png")
im.save("colours.jpg", quality=90)
data = open("colours.png", "rb").read()
open("cut.png", "wb").write(data[: len(data) // 2])
open("words.png", "w").write("not an image at all\n")
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
header = struct.pack(">IIBBBBB", 60000, 60000, 8, 2, 0, 0, 0)
open("huge.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0" * 1000)) +
                             chunk(b"IEND", b""))
PY
rm -rf frames
"$RECORD" --quiet --frames 40 --keys mm --image colours.png --dump-frames frames -o dots.gif
shows_frames dots.gif || fail "the animation with an image's dots does not show the rendered frames"
"$PYTHON" -c 'import sys; from PIL import Image; sys.exit(0 if len(set(Image.open(sys.argv[1]).getdata())) > 60 else 1)' \
  frames/frame-00000.ppm || fail "the image's colours are not in the pictures"
"$RECORD" --quiet --frames 40 --keys mm --image colours.jpg -o dots-jpeg.gif || fail "a JPEG image"
# A build under the address sanitizer cannot start at all in so small an address space (its shadow
# memory); there the files are tried without the limit.
LIMIT=2000000
(ulimit -v "$LIMIT"; "$RECORD" --version) >/dev/null 2>&1 || LIMIT=unlimited
for bad in "words.png:it is not an image of a kind this system reads" \
           "cut.png:it cannot be read" \
           "huge.png:it says it has 60000x60000 pixels, more than the 100 million this program opens" \
           "missing.png:there is no such file"; do
  file=${bad%%:*} why=${bad#*:}
  status=0
  (ulimit -v "$LIMIT"; "$RECORD" --quiet --image "$file" -o bad.gif) 2>err.txt || status=$?
  [ "$status" -eq 2 ] && [ ! -e bad.gif ] || fail "--image $file: status $status"
  grep -q "^whirlix-record: cannot open the image '$file': $why" err.txt || fail "--image $file: $(cat err.txt)"
done

# Read whole first: grep -q stops reading at its match, which would cut the writer's pipe.
"$RECORD" --help >help.txt
grep -q -- "--dump-frames" help.txt || fail "--help"
grep -q -- "--at N:--view=Y,X" help.txt || fail "--help has no --at N:--view"
grep -q -- "--image FILE" help.txt || fail "--help has no --image"
"$RECORD" --version | grep -Eq "^whirlix-record [0-9]+\.[0-9]+" || fail "--version"
# On a terminal a bar shows the recording (frames rendered and encoded) up to 100 %; --quiet keeps it off.
script -qec "'$RECORD' --frames 30 -o tty.gif" /dev/null >tty.txt </dev/null
grep -q "Recording.*100%" tty.txt || fail "no progress bar on a terminal"
script -qec "'$RECORD' --frames 30 --quiet -o tty.gif" /dev/null >tty.txt </dev/null
[ ! -s tty.txt ] || fail "--quiet printed on a terminal: $(cat tty.txt)"
# No progress bar when stderr is not a terminal.
"$RECORD" --frames 3 -o quiet.gif 2>err.txt
[ ! -s err.txt ] || fail "printed on stderr without a terminal: $(cat err.txt)"
echo "PASS"
