#!/usr/bin/python3
# Readings for the test of the view held by hand on a virtual display (view_e2e.sh).
#   view_probe.py ink SHOT       the figure's black edges above the row of links (labels' halos left
#                                out): their mean and their spread about it (root mean square
#                                distance), "X Y SPREAD"
#   view_probe.py cursor         the pointer's shape the X server shows now, as "WxH HOTX,HOTY
#                                DIGEST" (XFixes; the shapes have no names to read, so a test
#                                compares them with each other); "unreadable" without the
#                                XFixes library
#   view_probe.py size IMAGE     "WIDTHxHEIGHT" of a picture file
#   view_probe.py same-above A B ROWS
#                                "equal" when two pictures of one size (a GIF's one frame, a shot)
#                                are equal above the lowest ROWS rows (the links lie there on the
#                                screen but not in the picture), else where they differ
import ctypes
import ctypes.util
import hashlib
import sys

from PIL import Image, ImageChops

LINKS_ROW = 30  # the link labels' row at the foot, left out where only the figure counts


def ink(path):
    im = Image.open(path).convert("RGB")
    w, h = im.size
    px = im.load()
    # The edges only: a label's halo is black too, but it keeps its size when the figure grows, so
    # black within two pixels of a label's colour (neither black nor the window's) is left out.
    background = max(im.getcolors(w * h), key=lambda c: c[0])[1]
    coloured = {(x, y) for y in range(h) for x in range(w) if px[x, y] not in ((0, 0, 0), background)}
    near = lambda x, y: any((x + dx, y + dy) in coloured for dy in range(-2, 3) for dx in range(-2, 3))
    black = [(x, y) for y in range(h - LINKS_ROW) for x in range(w) if px[x, y] == (0, 0, 0) and not near(x, y)]
    if not black:
        return "none"
    mx = sum(x for x, _ in black) / len(black)
    my = sum(y for _, y in black) / len(black)
    spread = (sum((x - mx) ** 2 + (y - my) ** 2 for x, y in black) / len(black)) ** 0.5
    return f"{mx:.3f} {my:.3f} {spread:.3f}"


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor():
    try:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    except OSError:
        return "unreadable"  # no XFixes library on this machine
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return "no display"
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        x11.XCloseDisplay(display)
        return "no cursor"
    c = image.contents
    # Each pixel is an unsigned long holding 32-bit ARGB.
    pixels = bytes(b for i in range(c.width * c.height) for b in (c.pixels[i] & 0xFFFFFFFF).to_bytes(4, "little"))
    answer = f"{c.width}x{c.height} {c.xhot},{c.yhot} {hashlib.sha1(pixels).hexdigest()[:12]}"
    x11.XFree(image)
    x11.XCloseDisplay(display)
    return answer


def size(path):
    w, h = Image.open(path).size
    return f"{w}x{h}"


def same_above(a, b, rows):
    first, second = Image.open(a), Image.open(b)
    if getattr(first, "n_frames", 1) != 1 or first.size != second.size:
        return f"{getattr(first, 'n_frames', 1)} frame(s) of {first.size}, the other {second.size}"
    w, h = first.size
    cut = (0, 0, w, h - int(rows))
    box = ImageChops.difference(first.convert("RGB").crop(cut), second.convert("RGB").crop(cut)).getbbox()
    return "equal" if box is None else f"differ in {box}"


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    print({"ink": ink, "cursor": cursor, "size": size, "same-above": same_above}[command](*args))
