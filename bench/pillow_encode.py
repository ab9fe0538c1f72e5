#!/usr/bin/python3
"""Pillow's animated GIF of a row of PPM frames, for the side-by-side comparison in compare.sh.

    pillow_encode.py OUT.gif FRAME.ppm...

Every frame is read and decoded before the clock starts, so the time printed as "save-seconds"
is Pillow's save() alone: its conversion of each RGB frame to a palette, its own frame
differencing and the LZW writing. 72 ms a frame, looping forever, Pillow's defaults otherwise.
"""
import sys
import time

from PIL import Image

DURATION_MS = 72


def main(argv):
    if len(argv) < 3:
        sys.exit(f"usage: {argv[0]} OUT.gif FRAME.ppm...")
    out, paths = argv[1], argv[2:]
    frames = []
    for path in paths:
        with Image.open(path) as image:
            frames.append(image.convert("RGB"))  # decoded here, outside the timed save
    start = time.perf_counter()
    frames[0].save(out, save_all=True, append_images=frames[1:], duration=DURATION_MS, loop=0)
    spent = time.perf_counter() - start
    print(f"save-seconds: {spent:.6f}")
    print("timed: save() only; loading the PPMs excluded")


if __name__ == "__main__":
    main(sys.argv)
