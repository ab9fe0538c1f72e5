#!/usr/bin/python3
# Readings of the window's screenshots, for the tests that drive the program on a virtual display
# (Linux and, under Wine, Windows).
#   pictures.py colours SHOT        black, blue, red and green pixel counts above the link labels,
#                                   as "black=N blue=N red=N green=N"
#   pictures.py gif-in-window GIF SHOT AREA SCALE
#                                   "at X,Y" when the GIF's one frame is in the shot of a window
#                                   (on a screen of that SCALE) at X,Y, wherever a title bar of the
#                                   window's own puts it, pixel for pixel above the row of links;
#                                   AREA gets that part of the shot. Else what was found
#   pictures.py differ A B          "yes" when two shots differ anywhere, else "no"
#   pictures.py radial SHOT         the share (percent) of black pixels on at most four lines
#                                   through the figure's centre
#   pictures.py repeats SHOT        "R E": rows and columns of the figure that repeat the one
#                                   before them, and rows and columns that hold some of it
#   pictures.py link-colour SHOT    the commonest colour of the first link label, "R,G,B"
#   pictures.py link-row SHOT       where the link labels are drawn: "LEFT RIGHT TOP BOTTOM" of the
#                                   pixels in the first link's colour in the lowest eighth, the
#                                   right and bottom edges excluded
#   pictures.py figure-share GIF    where the first figure is, from its four vertices (the top-left
#                                   corners of their labels), as "SHARE OFF": the root mean square
#                                   of their distances from their mean, which is the figure's
#                                   centre, over the picture's side (the same at every angle:
#                                   sqrt(2)/4 for a figure sized as the program sizes it), and how
#                                   far that centre is from the picture's, over the side
#   pictures.py gif-equals-screen GIF SHOT
#                                   "equal" when the GIF has one frame equal to the shot above the
#                                   row of links (at any scale of the screen), else what differs
#                                   (any other one-picture file, a PNG say, as well)
#   pictures.py first-frame-equals-screen GIF SHOT
#                                   the same for the first frame of an animation
import math
import statistics
import sys
from collections import Counter

from PIL import Image, ImageChops

LINKS_ROW = 30  # the link labels' row at the foot, left out where only the figure counts
LINK_LABELS = 22  # the labels' own height at scale 1, over the drawing but not in its picture


def rgb(path):
    return Image.open(path).convert("RGB")


def colours(path):
    im = rgb(path)
    w, h = im.size
    px = im.load()
    want = {"black": (0, 0, 0), "blue": (0, 0, 255), "red": (255, 0, 0), "green": (0, 128, 0)}
    counts = {k: 0 for k in want}
    for y in range(h - LINKS_ROW):
        for x in range(w):
            for k, c in want.items():
                if px[x, y] == c:
                    counts[k] += 1
    return " ".join(f"{k}={v}" for k, v in counts.items())


def differ(a, b):
    return "yes" if ImageChops.difference(rgb(a), rgb(b)).getbbox() else "no"


def radial(path):
    # The figure's centre sits at (height/2, height/2); pixels near it say nothing and are left out.
    im = rgb(path)
    w, h = im.size
    px = im.load()
    c = h // 2
    bins = [0] * 90
    total = 0
    for y in range(h - LINKS_ROW):
        for x in range(w):
            if px[x, y] == (0, 0, 0) and math.hypot(x - c, y - c) > 15:
                bins[int((math.degrees(math.atan2(y - c, x - c)) % 180.0) // 2) % 90] += 1
                total += 1
    best, taken = 0, set()
    for _ in range(4):
        i = max((j for j in range(90) if j not in taken), key=lambda j: bins[j] + bins[(j + 1) % 90] + bins[j - 1])
        for j in (i - 1, i, (i + 1) % 90):
            if j % 90 not in taken:
                best += bins[j % 90]
                taken.add(j % 90)
    return str(int(100 * best / total) if total else 0)


def repeats(path):
    # Rows and columns of the figure (above the row of links) that repeat the one before them
    # exactly, and how many rows and columns hold some of the figure. A picture drawn at a scale of
    # 1 and scaled up by 1.5 or 2 repeats a third or a half of them; one drawn at the screen's
    # pixels hardly any.
    im = rgb(path)
    w, h = im.size
    h -= round(22 * h / 403)
    px = im.load()
    face = px[w // 2, 2]
    rows = [tuple(px[x, y] for x in range(w)) for y in range(h)]
    cols = [tuple(px[x, y] for y in range(h)) for x in range(w)]
    def figure(line):
        return any(p != face for p in line)
    repeated = sum(1 for lines in (rows, cols) for a, b in zip(lines, lines[1:]) if a == b and figure(b))
    extent = sum(1 for lines in (rows, cols) for line in lines if figure(line))
    return f"{repeated} {extent}"


def link_colour(path):
    im = rgb(path)
    w, h = im.size
    background = im.getpixel((w // 2, h - 2))
    counts = Counter(im.getpixel((x, y)) for x in range(6, 60) for y in range(h - 20, h - 2))
    counts.pop(background, None)
    return "%d,%d,%d" % counts.most_common(1)[0][0] if counts else "none"


def link_row(path):
    colour = link_colour(path)
    if colour == "none":
        return "none"
    colour = tuple(int(c) for c in colour.split(","))
    im = rgb(path)
    w, h = im.size
    px = im.load()
    found = [(x, y) for y in range(h - h // 8, h) for x in range(w) if px[x, y] == colour]
    xs, ys = [p[0] for p in found], [p[1] for p in found]
    return f"{min(xs)} {max(xs) + 1} {min(ys)} {max(ys) + 1}"


def figure_share(gif_path):
    # The first figure's labels: blue, red, green and yellow, each at its vertex.
    im = Image.open(gif_path).convert("RGB")
    w, h = im.size
    px = im.load()
    corners = []
    for colour in [(0, 0, 255), (255, 0, 0), (0, 128, 0), (255, 255, 0)]:
        found = [(x, y) for y in range(h) for x in range(w) if px[x, y] == colour]
        if not found:
            return f"no label in {colour}"
        corners.append((min(p[0] for p in found), min(p[1] for p in found)))
    cx = statistics.fmean(x for x, _ in corners)
    cy = statistics.fmean(y for _, y in corners)
    mean_square = statistics.fmean((x - cx) ** 2 + (y - cy) ** 2 for x, y in corners)
    return "%.3f %.3f" % (math.sqrt(mean_square) / h, math.hypot(cx - w / 2, cy - h / 2) / h)


def gif_equals_screen(gif_path, shot, animation=False):
    gif = Image.open(gif_path)
    frames = 0
    try:
        while True:
            gif.load()
            frames += 1
            gif.seek(gif.tell() + 1)
    except EOFError:
        pass
    gif.seek(0)
    picture = gif.convert("RGB")
    screen = rgb(shot)
    if (frames != 1 and not animation) or picture.size != screen.size:
        return f"{frames} frame(s) of {picture.size}, screen {screen.size}"
    w, h = picture.size
    # The row of links: 22 of the window's 403 pixels, as many more as the screen's scale makes.
    cut = (0, 0, w, h - round(22 * h / 403))
    box = ImageChops.difference(picture.crop(cut), screen.crop(cut)).getbbox()
    return "equal" if box is None else f"differ in {box}"


def gif_in_window(gif_path, shot, area_path, scale):
    # A window that draws its own title bar and borders has them at sizes the toolkit chooses:
    # the GIF's picture is looked for at every place it fits. The labels are as many screen pixels
    # high as the screen's scale makes them.
    gif = Image.open(gif_path)
    frames = gif.n_frames
    picture, screen = gif.convert("RGB"), rgb(shot)
    (w, h), (sw, sh) = picture.size, screen.size
    labels = round(LINK_LABELS * float(scale))
    if frames != 1 or w > sw or h > sh or h <= labels:
        return f"{frames} frame(s) of {picture.size}, window {screen.size}"
    above_links = picture.crop((0, 0, w, h - labels))
    closest = None
    for top in range(sh - h + 1):
        for left in range(sw - w + 1):
            shown = screen.crop((left, top, left + w, top + h - labels))
            box = ImageChops.difference(above_links, shown).getbbox()
            if box is None:
                screen.crop((left, top, left + w, top + h)).save(area_path)
                return f"at {left},{top}"
            size = (box[2] - box[0]) * (box[3] - box[1])
            if closest is None or size < closest[0]:
                closest = (size, left, top, box)
    return (f"nowhere in the window; closest at {closest[1]},{closest[2]}, where it differs in {closest[3]}"
            f" (picture {picture.size}, window {screen.size})")


COMMANDS = {"colours": colours, "differ": differ, "radial": radial, "repeats": repeats, "link-colour": link_colour,
            "link-row": link_row, "figure-share": figure_share, "gif-equals-screen": gif_equals_screen,
            "first-frame-equals-screen": lambda gif, shot: gif_equals_screen(gif, shot, animation=True),
            "gif-in-window": gif_in_window}

if __name__ == "__main__":
    print(COMMANDS[sys.argv[1]](*sys.argv[2:]))
