#!/usr/bin/python3
"""Writes the largest picture of the program's icon (an .ico whose large pictures are PNGs) as a PNG
file of its own, for the page's manifest. Standard library only.
    icon-png.py ICON.ico OUT.png"""
import struct
import sys

PNG = b"\x89PNG\r\n\x1a\n"

with open(sys.argv[1], "rb") as f:
    data = f.read()
reserved, kind, count = struct.unpack_from("<HHH", data, 0)
if reserved != 0 or kind != 1:
    sys.exit(f"{sys.argv[1]} is not an icon file")
best = None
for i in range(count):
    width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    picture = data[offset:offset + size]
    if not picture.startswith(PNG):
        continue
    pixels = (width or 256) * (height or 256)
    if best is None or pixels > best[0]:
        best = (pixels, picture)
if best is None:
    sys.exit(f"{sys.argv[1]} holds no PNG picture")
with open(sys.argv[2], "wb") as f:
    f.write(best[1])
