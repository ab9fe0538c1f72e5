#!/usr/bin/env bash
# The figure's trace on the desktop and in the page's build, side by side: whirlix-record --trace
# (Linux, long double the 80-bit extended type) and whirlix-trace under node (the page's
# WebAssembly, long double IEEE binary128 in software), the same ticks from the same random start,
# with one tetrahedron and with both (--keys m). For each it prints how many traced frames
# differ, the largest difference in the spin angle (in degrees and in units of the last place of
# the 80-bit type; a whole turn apart, where one side wrapped the angle a tick before the other,
# counted on its own) and the largest difference of any label point's coordinate (in pixels).
# A comparison, no pass or fail.
#
# Run from the top folder after building whirlix-record (preset linux) and whirlix-trace (preset web):
#   bench/web_trace.sh [ticks] [linux build folder] [web build folder]   (defaults: 2000, build, build-web)
set -euo pipefail
export LC_ALL=C

ticks=${1:-2000}
build=${2:-build}
web=${3:-build-web}

die() {
  echo "web_trace.sh: $*" >&2
  exit 1
}
[[ $ticks =~ ^[1-9][0-9]*$ ]] || die "ticks must be a positive whole number, not '$ticks'"
record=$build/bin/whirlix-record
trace=$web/bin/whirlix-trace.js
[ -x "$record" ] || die "no $record: cmake --build --preset linux --target whirlix-record"
[ -f "$trace" ] || die "no $trace: cmake --build --preset web --target whirlix-trace"
command -v node >/dev/null || die "node is needed to run $trace"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for keys in "" m; do
  args=(-n "$ticks")
  [ -z "$keys" ] || args+=(--keys "$keys")
  start=$EPOCHREALTIME
  "$record" --quiet "${args[@]}" -o "$scratch/figure.gif" --trace "$scratch/desktop.txt"
  desk=$(echo "$EPOCHREALTIME - $start" | bc)
  start=$EPOCHREALTIME
  node "$trace" "${args[@]}" >"$scratch/page.txt"
  page=$(echo "$EPOCHREALTIME - $start" | bc)
  echo "== ${ticks} ticks${keys:+, --keys $keys} (desktop ${desk}s with the GIF, node ${page}s)"
  /usr/bin/python3 - "$scratch/desktop.txt" "$scratch/page.txt" <<'PY'
import sys
from fractions import Fraction

def read(path):
    with open(path) as f:
        return [line.split() for line in f]

desktop, page = read(sys.argv[1]), read(sys.argv[2])
if len(desktop) != len(page):
    print(f"  the traces differ in length: {len(desktop)} and {len(page)} lines")

def ulp80(x):
    # The last place of the 80-bit type (64 bits of mantissa) at x.
    x = abs(x)
    if x == 0:
        return Fraction(1, 2**16445)
    e = 0
    while x >= 2:
        x /= 2
        e += 1
    while x < 1:
        x *= 2
        e -= 1
    return Fraction(2) ** (e - 63)

worst_pixels, worst_pixels_at = 0, None
frames = angle_frames = point_frames = count_frames = 0
turn_ticks = []
worst_angle, worst_ulps, worst_angle_at = Fraction(0), Fraction(0), None
for d, p in zip(desktop, page):
    if d == p:
        continue
    frames += 1
    a, b = Fraction(d[1]), Fraction(p[1])
    if a != b:
        angle_frames += 1
        turns = round((a - b) / 360)
        if turns != 0:
            turn_ticks.append(d[0])
        off = abs(a - b - 360 * turns)
        if off > worst_angle:
            worst_angle, worst_angle_at = off, d[0]
        worst_ulps = max(worst_ulps, off / ulp80(a))
    if len(d) != len(p):
        count_frames += 1
    elif d[2:] != p[2:]:
        point_frames += 1
        for u, v in zip(d[2:], p[2:]):
            (ux, uy), (vx, vy) = (map(int, u.split(",")), map(int, v.split(",")))
            if max(abs(ux - vx), abs(uy - vy)) > worst_pixels:
                worst_pixels, worst_pixels_at = max(abs(ux - vx), abs(uy - vy)), d[0]

n = min(len(desktop), len(page))
print(f"  traced frames that differ: {frames} of {n}")
print(f"  ... in the angle (as printed, 21 digits): {angle_frames}; in the points: {point_frames}; in the number of points: {count_frames}")
print(f"  ticks where the angles are whole turns apart (wrapped a tick apart): {len(turn_ticks)}"
      + (f" (ticks {', '.join(turn_ticks[:10])}{' ...' if len(turn_ticks) > 10 else ''})" if turn_ticks else ""))
print(f"  largest angle difference besides whole turns: {float(worst_angle):.3e} degrees"
      + (f" (tick {worst_angle_at})" if worst_angle_at else ""))
print(f"  ... in units of the 80-bit type's last place: {float(worst_ulps):.1f}")
print(f"  largest point coordinate difference: {worst_pixels} px" + (f" (tick {worst_pixels_at})" if worst_pixels_at else ""))
PY
done
