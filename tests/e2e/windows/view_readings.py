#!/usr/bin/python3
# Readings of the window's screenshots for the test of the view held by hand (view_e2e.sh).
#   view_readings.py figure SHOT     where the figure's edges are: "LEFT TOP RIGHT BOTTOM" of the
#                                    black pixels above the row of links, the right and bottom
#                                    edges excluded, leaving out the halos round the labels (black
#                                    pixels beside a label's coloured ink)
#   view_readings.py scaled BEFORE AFTER CENTRE FACTOR
#                                    "yes" when the figure of the shot AFTER is that of BEFORE
#                                    grown by FACTOR about the point (CENTRE, CENTRE), each edge
#                                    within a few pixels; else the edges found and expected
#   view_readings.py size GIF        "WIDTH HEIGHT" of a GIF
import sys
from collections import Counter

from PIL import Image

LINKS_ROW = 30  # the link labels' row at the foot, left out where only the figure counts
SLACK = 4  # pixels an edge may miss by: sizes rounded, a label's halo at the figure's edge


def figure(path):
    im = Image.open(path).convert("RGB")
    w, h = im.size
    px = im.load()
    background = Counter(im.getdata()).most_common(1)[0][0]
    h -= LINKS_ROW

    def coloured(x, y):
        return 0 <= x < w and 0 <= y < h and px[x, y] not in ((0, 0, 0), background)

    xs, ys = [], []
    for y in range(h):
        for x in range(w):
            if px[x, y] != (0, 0, 0):
                continue
            if any(coloured(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                continue  # a label's halo
            xs.append(x)
            ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def scaled(before, after, centre, factor):
    b, a = figure(before), figure(after)
    if b is None or a is None:
        return "no figure"
    expected = tuple(centre + factor * (v - centre) for v in b)
    if all(abs(e - v) <= SLACK for e, v in zip(expected, a)):
        return "yes"
    return "found %s, expected %s" % (" ".join(map(str, a)), " ".join("%.0f" % e for e in expected))


def main():
    reading = sys.argv[1]
    if reading == "figure":
        box = figure(sys.argv[2])
        print("none" if box is None else " ".join(map(str, box)))
    elif reading == "scaled":
        print(scaled(sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])))
    elif reading == "size":
        print("%d %d" % Image.open(sys.argv[2]).size)
    else:
        sys.exit("unknown reading " + reading)


if __name__ == "__main__":
    main()
