#!/usr/bin/env bash
# whirlix-record beside other GIF encoders of the very same frames, in one run:
#   whirlix-record          the whole program (render and encode), best of RUNS, and its peak memory
#   whirlix-record -O       the same with the optimizing LZW coder, best of RUNS, and its peak memory
#   ImageMagick             convert -delay 7 -loop 0 frames -layers Optimize, the whole program, one run
#   gifsicle -O3            of the bare giflib animation, the whole program, best of RUNS
#   Pillow                  save(save_all=True) of the loaded frames, save() alone, best of RUNS
#   giflib, bare            every frame whole under one colour table, encoding alone, best of RUNS
# Every output is decoded again and must hold exactly the recorded frame count. The table is markdown.
#
# Run from the top folder after building whirlix-record and giflib-encode:
#   bench/compare.sh [build folder] [frames]           (defaults: build, 350)
# RUNS (default 3) sets the repeats of the fast rows; IMAGEMAGICK_TIMEOUT (default 600 s) bounds ImageMagick.
# KEYS (default none) are typed before the first frame, e.g. KEYS=m for both tetrahedra; without a
# space in them, which would pause the picture. SIZE (default 403) is the picture's size, WxH or one
# number for a square. The figures against gifsicle -O3 (size and speed) close the output, with the
# processors' load while it ran.
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and in every printed number

build=${1:-build}
frames=${2:-350}
runs=${RUNS:-3}
keys=${KEYS:-}
size=${SIZE:-403}
im_timeout=${IMAGEMAGICK_TIMEOUT:-600}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

die() {
  echo "compare.sh: $*" >&2
  exit 1
}

[[ $frames =~ ^[1-9][0-9]*$ ]] || die "frames must be a positive whole number, not '$frames'"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive whole number, not '$runs'"
[[ $keys != *" "* ]] || die "KEYS must not hold a space: it would pause the picture"
[[ $size =~ ^[1-9][0-9]*([xX][1-9][0-9]*)?$ ]] || die "SIZE must be WxH or one number, not '$size'"
[[ $im_timeout =~ ^[1-9][0-9]*$ ]] || die "IMAGEMAGICK_TIMEOUT must be a whole number of seconds"

# --- the tools, each with the Debian package or build target that provides it ---
[ -d "$build/bin" ] || die "no $build/bin: configure and build first (cmake -S . -B $build -G Ninja)"
bin=$(cd "$build/bin" && pwd)
recorder=$bin/whirlix-record
bare_encoder=$bin/giflib-encode
[ -x "$recorder" ] || die "whirlix-record is missing: cmake --build $build --target whirlix-record hrefgf32"
[ -x "$bare_encoder" ] || die "giflib-encode is missing: cmake --build $build --target giflib-encode"
python=/usr/bin/python3
[ -x "$python" ] || die "$python is missing: install the Debian package python3"
"$python" -c 'import PIL' 2> /dev/null || die "Pillow is missing for $python: install the Debian package python3-pil"
[ -x /usr/bin/time ] || die "/usr/bin/time is missing: install the Debian package time"
command -v timeout > /dev/null || die "timeout is missing: install the Debian package coreutils"
command -v gifsicle > /dev/null || die "gifsicle is missing: install the Debian package gifsicle"
# ImageMagick 7 answers to "magick". Debian 12's imagemagick is 6.x with no "magick": there "convert" is an
# alternatives link to convert-im6.q16, and that name is asked for first so that the timing is
# ImageMagick's own even when something else sits earlier on PATH under the name "convert".
magick=
for candidate in magick convert-im6.q16 convert; do
  if command -v "$candidate" > /dev/null && "$candidate" -version 2> /dev/null | grep -q ImageMagick; then
    magick=$(command -v "$candidate")
    break
  fi
done
[ -n "$magick" ] || die "ImageMagick (magick or convert) is missing: install the Debian package imagemagick"

# --- a scratch folder for the frames and every output, removed at the end ---
work=$(mktemp -d "${TMPDIR:-/tmp}/whirlix-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir frames
export MAGICK_TMPDIR=$work  # ImageMagick's pixel cache spills to disk for long animations; keep it here
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Runs a command once; prints its wall-clock seconds. Its output lands in out.txt and err.txt; a failure ends
# the comparison with that output shown.
wall_seconds() {
  local start=$EPOCHREALTIME status=0
  "$@" > out.txt 2> err.txt || status=$?
  local end=$EPOCHREALTIME
  if [ "$status" -ne 0 ]; then
    local command="$*"
    [ ${#command} -le 160 ] || command="${command:0:160} ..."  # not every frame's name
    echo "compare.sh: failed (exit status $status): $command" >&2
    cat out.txt err.txt >&2
    return "$status"
  fi
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# The smaller of two numbers of seconds (the first may be empty). Each run is measured into a variable of
# its own first, so that a failed run ends the script rather than vanishing inside an argument.
least() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b + 0 < a + 0) print b; else print a }'; }

# The seconds an encoder printed about itself on a line "NAME: seconds" in out.txt.
reported() {
  local value
  value=$(sed -n "s/^$1: //p" out.txt)
  [ -n "$value" ] || die "no '$1' line in the output of the last run"
  echo "$value"
}

echo "frames: $frames of $size; fast rows best of $runs; ImageMagick one run, at most $im_timeout s"
echo "processors: $(nproc); load average at the start: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "ImageMagick: $magick ($("$magick" -version | sed -n '1s/^Version: //p'))"
echo "gifsicle: $(gifsicle --version | head -n 1); Pillow: $("$python" -c 'import PIL; print(PIL.__version__)')"

# 1. The frames, once, untimed; then whirlix-record alone.
echo "recording $frames frames with --dump-frames ..."
wall_seconds "$recorder" --frames "$frames" --size "$size" --keys "$keys" --dump-frames frames -o dumped.gif --quiet > /dev/null
dumped=$(find frames -maxdepth 1 -name 'frame-*.ppm' | wc -l)
[ "$dumped" -eq "$frames" ] || die "whirlix-record --dump-frames wrote $dumped frames, not $frames"
[ -s frames/frame-00000.ppm ] || die "no frames/frame-00000.ppm from whirlix-record --dump-frames"

# The recorder with the arguments given (and -O or none): the best wall-clock seconds of RUNS, then
# one more run under /usr/bin/time for the peak resident memory in KiB and the processor seconds
# (user and system) that the run took, printed as "seconds KiB cpu-seconds".
time_recorder() {
  local output=$1 best= seconds
  shift
  for _ in $(seq "$runs"); do
    seconds=$(wall_seconds "$recorder" --frames "$frames" --size "$size" --keys "$keys" -o "$output" --quiet "$@")
    best=$(least "$best" "$seconds")
  done
  /usr/bin/time -f '%M %U %S' -o rss.txt "$recorder" --frames "$frames" --size "$size" --keys "$keys" -o "$output" \
    --quiet "$@" > /dev/null 2>&1 || die "whirlix-record $* failed under /usr/bin/time"
  tail -n 1 rss.txt | awk -v s="$best" '{ printf "%s %s %.2f\n", s, $1, $2 + $3 }'
}

echo "timing whirlix-record ..."
read -r record_seconds record_rss_kib record_cpu < <(time_recorder whirlix.gif)
echo "timing whirlix-record -O ..."
read -r optimized_seconds optimized_rss_kib optimized_cpu < <(time_recorder optimized.gif -O)

# 2d. The bare giflib animation (also gifsicle's input): its own encoding time, frames already read.
echo "timing the bare giflib encoding ..."
giflib_seconds=
giflib_whole=
for _ in $(seq "$runs"); do
  seconds=$(wall_seconds "$bare_encoder" bare.gif frames/frame-*.ppm)
  giflib_whole=$(least "$giflib_whole" "$seconds")
  seconds=$(reported encode-seconds)
  giflib_seconds=$(least "$giflib_seconds" "$seconds")
done

# 2b. gifsicle -O3 of the bare animation, the whole program.
echo "timing gifsicle -O3 ..."
gifsicle_seconds=
for _ in $(seq "$runs"); do
  seconds=$(wall_seconds gifsicle -O3 bare.gif -o gifsicle.gif)
  gifsicle_seconds=$(least "$gifsicle_seconds" "$seconds")
done
/usr/bin/time -f '%U %S' -o cpu.txt gifsicle -O3 bare.gif -o gifsicle.gif || die "gifsicle failed under /usr/bin/time"
gifsicle_cpu=$(tail -n 1 cpu.txt | awk '{ printf "%.2f\n", $1 + $2 }')

# 2c. Pillow: save() alone, as the script reports it.
echo "timing Pillow ..."
pillow_seconds=
for _ in $(seq "$runs"); do
  wall_seconds "$python" "$here/pillow_encode.py" pillow.gif frames/frame-*.ppm > /dev/null
  seconds=$(reported save-seconds)
  pillow_seconds=$(least "$pillow_seconds" "$seconds")
done

# 2a. ImageMagick, the whole program, once: it takes tens of seconds on a full climb.
echo "timing ImageMagick (this may take a minute or more) ..."
im_status=0
im_seconds=$(wall_seconds timeout "$im_timeout" "$magick" -delay 7 -loop 0 frames/frame-*.ppm -layers Optimize imagemagick.gif) ||
  im_status=$?
if [ "$im_status" -eq 124 ]; then
  die "ImageMagick did not finish within $im_timeout s (IMAGEMAGICK_TIMEOUT raises the limit)"
elif [ "$im_status" -ne 0 ]; then
  die "ImageMagick failed with exit status $im_status"
fi

# 3 and 4. Every output decoded again, then the table.
echo "decoding every output ..."
"$python" - "$frames" "$runs" "$record_rss_kib" "$giflib_whole" \
  "$record_seconds" "$im_seconds" "$gifsicle_seconds" "$pillow_seconds" "$giflib_seconds" \
  "$optimized_seconds" "$optimized_rss_kib" "$record_cpu" "$optimized_cpu" "$gifsicle_cpu" << 'PY'
import glob, os, sys
from PIL import Image

frames, runs, rss_kib, giflib_whole = int(sys.argv[1]), f"best of {sys.argv[2]}", int(sys.argv[3]), float(sys.argv[4])
record, im, gifsicle, pillow, giflib, optimized = map(float, sys.argv[5:11])
optimized_rss_kib = int(sys.argv[11])
record_cpu, optimized_cpu, gifsicle_cpu = map(float, sys.argv[12:15])
rows = [  # tool, output, seconds, what the seconds cover
    ("whirlix-record", "whirlix.gif", record, f"whole program: render and encode every frame; {runs}"),
    ("whirlix-record -O", "optimized.gif", optimized, f"whole program, the optimizing LZW coder; {runs}"),
    ("ImageMagick -layers Optimize", "imagemagick.gif", im, "whole program: read the PPMs, optimise, write; one run"),
    ("gifsicle -O3", "gifsicle.gif", gifsicle, f"whole program: read the bare GIF, optimise, write; {runs}"),
    ("Pillow save", "pillow.gif", pillow, f"save() alone, frames already loaded; {runs}"),
    ("giflib, bare", "bare.gif", giflib, f"encoding alone (colour table, indexing, EGif writes), frames already read; {runs}"),
]

# The frames as the recorder dumped them, to tell which outputs show exactly those pixels.
originals = []
for path in sorted(glob.glob("frames/frame-*.ppm")):
    with Image.open(path) as image:
        originals.append(image.convert("RGB").tobytes())

failed = []
exact = {}
for tool, path, _, _ in rows:
    try:
        with Image.open(path) as gif:
            count = gif.n_frames
            differing = 0
            for i in range(min(count, frames)):
                gif.seek(i)
                if gif.convert("RGB").tobytes() != originals[i]:
                    differing += 1
    except Exception as error:  # any decoding failure is a failed row
        failed.append(f"{tool}: {path} does not decode: {error}")
        continue
    if count != frames:
        failed.append(f"{tool}: {path} holds {count} frames, not {frames}")
    exact[tool] = "yes" if differing == 0 else f"no ({differing} frames differ)"
if failed:
    print("compare.sh: FAILED:", *failed, sep="\n  ", file=sys.stderr)
    sys.exit(1)

base_bytes = os.path.getsize("whirlix.gif")
base_seconds = rows[0][2]
header = ("tool", "seconds", "bytes", "bytes / whirlix-record", "seconds / whirlix-record", "frames/s", "same pixels")
table = [header]
for tool, path, seconds, _ in rows:
    size = os.path.getsize(path)
    table.append((tool, f"{seconds:.3f}", f"{size}", f"{size / base_bytes:.3f}", f"{seconds / base_seconds:.2f}",
                  f"{frames / seconds:.0f}", exact[tool]))
widths = [max(len(row[c]) for row in table) for c in range(len(header))]
right = [False, True, True, True, True, True, False]

def line(cells):
    return "| " + " | ".join(c.rjust(w) if r else c.ljust(w) for c, w, r in zip(cells, widths, right)) + " |"

print()
print(line(header))
print("|" + "|".join((("-" * (w + 1)) + ":") if r else ("-" * (w + 2)) for w, r in zip(widths, right)) + "|")
for row in table[1:]:
    print(line(row))
print()
print(f"whirlix-record peak resident memory: {rss_kib / 1024:.1f} MiB ({rss_kib} KiB, /usr/bin/time %M); "
      f"with -O {optimized_rss_kib / 1024:.1f} MiB")
print(f"processor seconds (user and system, one run): whirlix-record {record_cpu:.2f}, with -O {optimized_cpu:.2f}, "
      f"gifsicle -O3 {gifsicle_cpu:.2f}")
sizes = {tool: os.path.getsize(path) for tool, path, _, _ in rows}
print("against gifsicle -O3: "
      f"default size {sizes['whirlix-record'] / sizes['gifsicle -O3']:.4f}, "
      f"-O size {sizes['whirlix-record -O'] / sizes['gifsicle -O3']:.4f}, "
      f"default speed {gifsicle / record:.2f}x, -O speed {gifsicle / optimized:.2f}x")
print(f"{frames} frames, the same pictures in every row; what each row's seconds cover (wall clock):")
for tool, _, _, covers in rows:
    print(f"  {tool}: {covers}")
print(f"  (giflib-encode as a whole program, reading the PPMs included: {giflib_whole:.3f} s)")
PY
echo "  keys typed before the first frame: ${keys:-none}"
echo "  load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
