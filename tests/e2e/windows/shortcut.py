#!/usr/bin/python3
"""Reads a Windows shortcut (.lnk): prints the program it starts and the folder it starts it in,
separated by a tab.
    shortcut.py FILE.lnk"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The optional strings, in the order they follow the header and its blocks.
STRINGS = ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder"), (0x20, "arguments"), (0x40, "icon"))


def read(data):
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shortcut")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags, _, local = struct.unpack_from("<IIIII", data, pos)
        if info_flags & 1:  # a path on a local volume
            if header_size >= 0x24:  # its UTF-16 form is there too
                start = end = pos + struct.unpack_from("<I", data, pos + 28)[0]
                while end + 1 < len(data) and data[end:end + 2] != b"\0\0":
                    end += 2
                target = data[start:end].decode("utf-16-le")
            else:
                start = pos + local
                target = data[start:data.index(b"\0", start)].decode("mbcs" if sys.platform == "win32" else "latin-1")
        pos += size
    strings = {}
    for bit, name in STRINGS:
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            length = 2 * count if flags & IS_UNICODE else count
            strings[name] = data[pos:pos + length].decode("utf-16-le" if flags & IS_UNICODE else "latin-1").rstrip("\0")
            pos += length
    return target, strings.get("working folder", "")


if __name__ == "__main__":
    target, folder = read(open(sys.argv[1], "rb").read())
    print(f"{target}\t{folder}")
