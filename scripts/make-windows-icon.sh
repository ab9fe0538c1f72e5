#!/usr/bin/env bash
# Draws the Windows program's icon, packaging/windows/whirlix.ico: the engine-drawn icon (the Linux
# build's whirlix-icon) at 16, 32, 48 and 256 pixels, the largest kept as PNG. The Windows build
# cannot run the Linux drawing tool, so the icon is kept in the tree; a Linux test fails when it no
# longer matches what the engine draws, and this script brings it up to date.
#   scripts/make-windows-icon.sh [BUILD_FOLDER [OUTPUT.ico]]    (default: build, the file above)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=${2:-packaging/windows/whirlix.ico}
tool="$build/bin/whirlix-icon"
[ -x "$tool" ] || { echo "no $tool: build the Linux tree first (scripts/build.sh or ninja -C $build whirlix-icon)" >&2; exit 1; }
command -v icotool >/dev/null || { echo "icotool is missing (scripts/deps.sh installs icoutils)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48 256; do
  QT_QPA_PLATFORM=offscreen "$tool" "$size" "$work/$size.png" 2>/dev/null
done
icotool -c -o "$work/whirlix.ico" "$work/16.png" "$work/32.png" "$work/48.png" --raw="$work/256.png"
mv "$work/whirlix.ico" "$output"
