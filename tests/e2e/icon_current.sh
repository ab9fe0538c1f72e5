#!/usr/bin/env bash
# The Windows program's icon kept in the tree (packaging/windows/whirlix.ico) is what the engine
# draws today, size for size and pixel for pixel; when the figure's drawing changes, this fails
# until scripts/make-windows-icon.sh has drawn the icon again. The icon is drawn and scaled in
# integers, so it is the same on every processor.
#   icon_current.sh LINUX_BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: icon_current.sh path/to/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/scripts/make-windows-icon.sh" "$build" "$work/drawn.ico"
/usr/bin/python3 - "$here/packaging/windows/whirlix.ico" "$work/drawn.ico" <<'PY'
import sys
from PIL import Image
kept, drawn = Image.open(sys.argv[1]), Image.open(sys.argv[2])
sizes = sorted(kept.ico.sizes())
if sizes != [(16, 16), (32, 32), (48, 48), (256, 256)] or sizes != sorted(drawn.ico.sizes()):
    sys.exit(f"the kept icon has the sizes {sizes}, the drawn one {sorted(drawn.ico.sizes())}")
for size in sizes:
    a = kept.ico.getimage(size).convert("RGBA")
    b = drawn.ico.getimage(size).convert("RGBA")
    if a.tobytes() != b.tobytes():
        pixels = [(p, q) for p, q in zip(a.getdata(), b.getdata()) if p != q]
        most = max(abs(x - y) for p, q in pixels for x, y in zip(p, q))
        sys.exit(f"the {size[0]}-pixel icon is not what the engine draws ({len(pixels)} pixels differ, by up to "
                 f"{most} levels): run scripts/make-windows-icon.sh")
print("the kept icon is what the engine draws, at", ", ".join(str(s[0]) for s in sizes))
PY
