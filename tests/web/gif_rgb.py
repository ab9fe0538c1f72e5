#!/usr/bin/python3
"""Decodes a GIF of one picture with Pillow, an independent reader of the snapshot. Prints a line
"WIDTH HEIGHT FRAMES" and then the first picture's pixels as RGB bytes, row by row.
    gif_rgb.py FILE.gif"""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as im:
    im.verify()
with Image.open(sys.argv[1]) as im:
    if im.format != "GIF":
        sys.exit(f"{sys.argv[1]} is {im.format}, not a GIF")
    frames = getattr(im, "n_frames", 1)
    rgb = im.convert("RGB")
    out = sys.stdout.buffer
    out.write(f"{rgb.width} {rgb.height} {frames}\n".encode())
    out.write(rgb.tobytes())
