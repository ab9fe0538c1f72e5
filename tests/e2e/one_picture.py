#!/usr/bin/python3
"""Decodes a GIF snapshot with Pillow: it must verify, be a GIF of exactly one picture of a
sensible size, and have at least MIN_COLOURS colours (default 1). Prints its size and colours.
    one_picture.py FILE.gif [MIN_COLOURS]"""
import sys

from PIL import Image

path = sys.argv[1]
least = int(sys.argv[2]) if len(sys.argv) > 2 else 1
with Image.open(path) as im:
    im.verify()
with Image.open(path) as im:
    assert im.format == "GIF", im.format
    frames = 0
    while True:
        im.load()
        frames += 1
        try:
            im.seek(im.tell() + 1)
        except EOFError:
            break
    assert frames == 1, f"{frames} frames"
    assert 1 <= im.size[0] <= 4096 and 1 <= im.size[1] <= 4096, im.size
with Image.open(path) as im:
    colours = im.convert("RGB").getcolors(1 << 16)
assert colours and len(colours) >= least, f"a picture of {len(colours or [])} colours"
print(f"{path.rsplit('/', 1)[-1]}: {im.size[0]}x{im.size[1]}, {len(colours)} colours")
