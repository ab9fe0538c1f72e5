#!/usr/bin/python3
# Readings for the test of the view held by hand on a virtual display (view_e2e.sh).
#   view_probe.py box SHOT       the box around the figure's black pixels above the row of links,
#                                as "LEFT TOP RIGHT BOTTOM" ("none" without any)
#   view_probe.py cursor         the pointer's shape the X server shows now, as "WxH HOTX,HOTY
#                                DIGEST" (XFixes; the shapes have no names to read, so a test
#                                compares them with each other)
#   view_probe.py size IMAGE     "WIDTHxHEIGHT" of a picture file
import ctypes
import ctypes.util
import hashlib
import sys

from PIL import Image, ImageChops

LINKS_ROW = 30  # the link labels' row at the foot, left out where only the figure counts


def box(path):
    im = Image.open(path).convert("RGB")
    w, h = im.size
    # 255 where all three channels are 0 (the figure's edges), else 0; the box of those pixels.
    black = [c.point(lambda v: 255 if v == 0 else 0) for c in im.crop((0, 0, w, h - LINKS_ROW)).split()]
    found = ImageChops.multiply(ImageChops.multiply(black[0], black[1]), black[2]).getbbox()
    return "none" if found is None else "%d %d %d %d" % (found[0], found[1], found[2] - 1, found[3] - 1)


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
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


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    print({"box": box, "cursor": cursor, "size": size}[command](*args))
