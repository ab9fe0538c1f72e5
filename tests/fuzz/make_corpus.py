#!/usr/bin/env python3
"""Writes the fuzzing harnesses' seed inputs into corpus/<harness>/, field by field in the order in
which each harness reads them (see FuzzInput.h: little-endian numbers from the front). Run it again
after a harness changes the order of what it reads; the files it writes are kept in the repository.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent


class Seed:
    def __init__(self):
        self.data = bytearray()

    def u8(self, v):
        self.data += struct.pack("<B", v & 0xFF)
        return self

    def u16(self, v):
        self.data += struct.pack("<H", v & 0xFFFF)
        return self

    def u32(self, v):
        self.data += struct.pack("<I", v & 0xFFFFFFFF)
        return self

    def raw(self, b):
        self.data += bytes(b)
        return self


def write(harness, name, data):
    folder = HERE / "corpus" / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(bytes(data))


def write_regression(harness, name, data):
    """An input of an open fault: regressions/<harness>/ (see regressions/README.md)."""
    folder = HERE / "regressions" / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(bytes(data))


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


# ---- ILTDib_fuzz: the input is the block -----------------------------------------------------

def dib_block(width, height, bits, clr_used=0, size_image=None, table=(), pixels=b""):
    if size_image is None:
        size_image = stride(width, bits) * abs(height)
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, size_image, 0, 0, clr_used, 0)
    quads = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0) for c in table)
    return head + quads + bytes(pixels)


def iltdib_seeds():
    h = "ILTDib_fuzz"
    grey = [i * 0x010101 for i in range(256)]
    write(h, "eight-bit-full-table", dib_block(4, 2, 8, 0, None, grey, bytes(8)))
    write(h, "eight-bit-three-colours", dib_block(3, -2, 8, 3, None, [0xFF0000, 0x00FF00, 0x0000FF], bytes(8)))
    write(h, "four-bit", dib_block(5, 1, 4, 0, None, [0x111111 * (i % 15) for i in range(16)], bytes(4)))
    write(h, "four-bit-in-eight", dib_block(2, 2, 8, 16, None, [0x0A0B0C + i for i in range(16)], bytes(8)))
    write(h, "one-bit", dib_block(9, 1, 1, 0, None, [0, 0xFFFFFF], bytes(4)))
    write(h, "true-colour", dib_block(2, 2, 24, 0, None, (), bytes(16)))
    write(h, "sixteen-bits", dib_block(2, 1, 16, 0, None, (), bytes(4)))
    write(h, "table-cut-short", dib_block(1, 1, 8, 0, None, grey[:10]))
    write(h, "colour-count-overflow", dib_block(1, 1, 8, 0x20000000, None, grey[:4]))
    write(h, "negative-colour-count", dib_block(1, 1, 8, 0x80000000, None, grey[:4]))
    write(h, "image-size-overflow", dib_block(1, 1, 8, 0, 0xFFFFFFF0, grey))
    # Blocks shorter than the header: the holder once read past their end.
    write(h, "short-header-one-byte", b"\n")
    write(h, "short-header-to-bit-count", dib_block(1, 1, 8)[:16])
    write(h, "short-header-to-colour-count", dib_block(1, 1, 8, 3)[:36])


# ---- GifStream_fuzz ----------------------------------------------------------------------------

K_BITS = [1, 4, 8, 8, 4, 1, 2, 24]


def gif_call(s, frames, width, height, bits, comments=0, loop=0, options=1, capacity=None, background=0):
    s.u8(0)  # no wild argument
    s.u8(frames - 1).u8(width - 1).u8(height - 1).u16(background).u8(bits - 1).u8(comments).u16(loop)
    s.u8(options).u8(0)  # the coder "unilzw"
    if capacity is None:
        s.u8(0)  # the big capacity
    else:
        s.u8(128).u16(capacity)


def gif_dib(s, width, height, bits, colors, pixels, top_down=False):
    """A well-formed DIB with its table (colours 0xRRGGBB) and pixel bytes, indexes kept inside."""
    s.u8(0).u8(width - 1).u8(height - 1).u8(K_BITS.index(bits)).u8(1 if top_down else 0)
    max_colors = 1 << bits
    if len(colors) == max_colors:
        s.u8(0)
    else:
        s.u8(1).u8(len(colors) - 1)
    for c in colors:
        s.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF).u8(0)
    s.u8(1)  # indexes folded into the table
    assert len(pixels) == stride(width, bits) * height
    s.raw(pixels)
    s.u8(0).u8(0)  # no damage, the block's own size


def gif_frame(s, dib, left, top, width, height, values=None, answer=0):
    s.u8(dib).u8(1).u8(left).u8(top).u8(width - 1).u8(height - 1)
    if values is None:
        s.u8(0)
    else:
        disposal, interlace, control, own, transparent, delay, index = values
        s.u8(1).u8(disposal).u8(interlace).u8(0).u8(255).u8(0).u8(1 if control else 0).u8(own).u8(transparent)
        s.u16(delay).u8(index)


def gif_answer(s, value=0):
    s.u8(value)  # below 240: go on


def gifstream_seeds():
    h = "GifStream_fuzz"
    # One 8-bit frame covering the screen, the screen's table from it.
    s = Seed()
    gif_call(s, 1, 4, 3, 8)
    s.u8(0)  # one DIB
    gif_dib(s, 4, 3, 8, [0x000000, 0xFF0000, 0x00FF00, 0x0000FF], bytes([0, 1, 2, 3] * 3))
    gif_answer(s)                      # progress 0
    gif_frame(s, 0, 0, 0, 4, 3)
    gif_answer(s)                      # the frame
    gif_answer(s)                      # progress 100
    write(h, "one-frame", s.data)

    # Two frames of 4 bits with a comment, a loop, control blocks and transparency.
    s = Seed()
    gif_call(s, 2, 6, 4, 4, comments=1, loop=3)
    s.u8(1)  # two DIBs
    gif_dib(s, 6, 4, 4, [0x102030 * i & 0xFFFFFF for i in range(16)], bytes([0x01, 0x23, 0x45, 0]) * 4)
    gif_dib(s, 3, 2, 4, [0xFFFFFF - i for i in range(16)], bytes([0x12, 0x30, 0, 0]) * 2, top_down=True)
    gif_answer(s)
    gif_frame(s, 0, 0, 0, 6, 4, (1, 0, True, 0, 0, 10, 0))
    s.u8(2).u8(5).raw(b"hello")        # the comment
    gif_answer(s)
    gif_answer(s)                      # progress 50
    gif_frame(s, 1, 2, 1, 3, 2, (2, 0, True, 1, 1, 20, 3))
    gif_answer(s)
    gif_answer(s)
    write(h, "two-frames-comment-loop", s.data)

    # A 1-bit frame, interlaced, every frame with its own table.
    s = Seed()
    gif_call(s, 1, 9, 10, 1, options=0)
    s.u8(0)
    gif_dib(s, 9, 10, 1, [0x000000, 0xFFFFFF], bytes([0xAA, 0x80, 0, 0]) * 10)
    gif_answer(s)
    gif_frame(s, 0, 0, 0, 9, 10, (0, 1, False, 0, 0, 0, 0))
    gif_answer(s)
    gif_answer(s)
    write(h, "one-bit-interlaced", s.data)

    # Three frames with transparency drawn over each other, the screen table and kGifOptionSameLook.
    s = Seed()
    gif_call(s, 3, 5, 5, 8, options=3)
    s.u8(0)
    gif_dib(s, 5, 5, 8, [0x000000, 0xFF0000, 0x00FF00], bytes([0, 1, 2, 1, 0, 0, 0, 0]) * 5)
    gif_answer(s)
    gif_frame(s, 0, 0, 0, 5, 5, (1, 0, True, 0, 0, 5, 2))
    gif_answer(s)
    gif_answer(s)
    gif_frame(s, 0, 0, 0, 5, 5, (1, 0, True, 0, 1, 5, 0))
    gif_answer(s)
    gif_answer(s)
    gif_frame(s, 0, 1, 1, 4, 4, (3, 0, True, 0, 1, 5, 1))
    gif_answer(s)
    gif_answer(s)
    write(h, "three-frames-same-look", s.data)

    # The same single frame into a buffer too small for it.
    s = Seed()
    gif_call(s, 1, 4, 3, 8, capacity=30)
    s.u8(0)
    gif_dib(s, 4, 3, 8, [0x000000, 0xFF0000, 0x00FF00, 0x0000FF], bytes([0, 1, 2, 3] * 3))
    gif_answer(s)
    gif_frame(s, 0, 0, 0, 4, 3)
    gif_answer(s)
    gif_answer(s)
    write(h, "too-small-a-buffer", s.data)

    # Arguments outside their range: a negative frame count and screen.
    s = Seed()
    s.u8(0x83).u8(0xF0).u32(0xFFFFFFFF).u32(70000)
    write(h, "wild-arguments", s.data)


# ---- IDDBtoDIB_fuzz ------------------------------------------------------------------------------

def side(s, n):
    if n == 0:
        s.u8(0)
    elif n == 1:
        s.u8(1)
    elif n == 32767:
        s.u8(3)
    elif n <= 64:
        s.u8(4).u8(n - 1)
    else:
        s.u8(2).u16(n - 1)


def iddb_picture(s, width, height, mode, seed=1):
    side(s, width)
    side(s, height)
    s.u8(mode).u32(seed)


def iddbtodib_seeds():
    h = "IDDBtoDIB_fuzz"
    # bits pick: 0 -> 4, 1 -> 8, 3 -> any value; palette pick: 0 none, 1 made, 3 the bitmap, 4 any handle.
    s = Seed()
    iddb_picture(s, 0, 5, 0)
    s.u8(1).u8(0).u8(0)
    write(h, "no-pixels", s.data)

    s = Seed()
    iddb_picture(s, 1, 1, 0)
    s.raw(b"\x10\x20\x30\xff").u8(1).u8(0).u8(0)
    write(h, "one-pixel", s.data)

    for name, count, bits in (("few-colours-four-bits", 5, 0), ("seventeen-colours-four-bits", 17, 0)):
        s = Seed()
        iddb_picture(s, 9, 7, 1)
        s.u8(count - 1)
        for i in range(count):
            s.u32(0x00102030 * (i + 1) + i)
        s.raw(bytes((i * 7) % 251 for i in range(63)))
        s.u8(bits).u8(0).u8(0)
        write(h, name, s.data)

    s = Seed()
    iddb_picture(s, 40, 30, 3, seed=12345)
    s.u16(299).u8(1).u8(0).u8(0)  # 300 colours at 8 bits: a median cut
    write(h, "three-hundred-colours", s.data)

    s = Seed()
    iddb_picture(s, 64, 64, 2, seed=777)
    s.u8(1).u8(0).u8(0)
    write(h, "many-colours", s.data)

    s = Seed()
    iddb_picture(s, 8, 8, 3, seed=99)
    s.u16(40).u8(0).u8(1).u16(15)  # a palette of 16 entries at 4 bits
    for i in range(16):
        if i % 2 == 0:
            s.u8(1).u32(i * 3)  # some pixel's colour
        else:
            s.u8(0).u32(0x0F0F0F * i)
        s.u8(0)
    s.u8(0)
    write(h, "palette-of-sixteen", s.data)

    s = Seed()
    iddb_picture(s, 8, 8, 3, seed=5)
    s.u16(3).u8(1).u8(1).u16(299)  # a palette of 300 entries is too big for 8 bits
    for i in range(300):
        s.u8(0).u32(i * 0x010203).u8(0)
    s.u8(0)
    write(h, "palette-too-big", s.data)

    s = Seed()
    iddb_picture(s, 32767, 1, 1)
    s.u8(2).u32(0xFF0000).u32(0x00FF00).u32(0x0000FF)
    s.raw(bytes(i % 3 for i in range(64)))
    s.u8(1).u8(0).u8(0)
    write(h, "longest-row", s.data)

    for name, bits in (("sixteen-bits", 16), ("no-bits", 0), ("negative-bits", -4)):
        s = Seed()
        iddb_picture(s, 3, 3, 0)
        s.raw(bytes(range(36))).u8(3).u32(bits).u8(0).u8(0)
        write(h, name, s.data)

    s = Seed()
    iddb_picture(s, 3, 3, 0)
    s.raw(bytes(range(36))).u8(1).u8(3).u8(0)
    write(h, "bitmap-as-palette", s.data)


# ---- LzwRoundTrip_fuzz ---------------------------------------------------------------------------

MOST_PIXELS = 1 << 18
MOST_NOISE_PIXELS = 1 << 13
SCALES = [64, 4096, 1 << 16, MOST_PIXELS]
FUZZER_PIXELS, PATTERN, NOISE, FEW_VALUE_NOISE = range(4)
# limit kinds: the whole data, one byte less, any below it, a little more, small, any at all
LIMIT_WHOLE, LIMIT_SHORT_BY_ONE, LIMIT_BELOW, LIMIT_ABOVE, LIMIT_SMALL, LIMIT_ANY = range(6)


def below(s, n, v):
    """A number below n, in as many bytes as the harness reads for n (TFuzzInput::Below)."""
    assert 0 <= v < n
    if n <= 0x100:
        s.u8(v)
    elif n <= 0x10000:
        s.u16(v)
    else:
        s.u32(v)


def lzw_frame(s, min_code_size, width, height, source, limit=(LIMIT_WHOLE, 0, 0), prefix=0):
    s.u8(min_code_size - 2)
    s.u8(source)
    scale = next(m for m in SCALES if width * height <= m and (width <= 64 or width <= min(m, 65535)))
    s.u8(SCALES.index(scale))
    most = min(scale, MOST_NOISE_PIXELS) if source == NOISE else scale
    assert width * height <= most
    if width <= 64:
        s.u8(0)
        below(s, min(64, most), width - 1)
    else:
        s.u8(1)
        below(s, min(most, 65535), width - 1)
    below(s, max(min(most // width, 65535), 1), height - 1)
    kind, small, any_value = limit
    s.u8(kind).u8(small).u32(any_value)
    s.u8(prefix)


def pattern(s, count, values, steps, seed=1):
    """The pattern program of a frame of count pixels. steps: ("run", value index, length) |
    ("copy", distance, length) | ("noise", over every value, length) | ("pixels", bytes)."""
    assert 1 <= len(values) <= 8 and 1 <= len(steps) <= 64
    s.u8(len(values) - 1)
    for v in values:
        s.u8(v)
    s.u32(seed)
    s.u8(len(steps) - 1)
    at = 0
    for step in steps:
        kind = step[0]
        if kind == "run":
            _, index, length = step
            s.u8(0x80 if length > 256 else 0).u8(index)
            s.u16(length - 1) if length > 256 else s.u8(length - 1)
        elif kind == "copy":
            _, distance, length = step
            assert at > 0
            s.u8(0x81 if length > 256 else 1)
            below(s, min(at, 0xFFFF), distance - 1)
            s.u16(length - 1) if length > 256 else s.u8(length - 1)
        elif kind == "noise":
            _, every_value, length = step
            s.u8(0x82 if every_value else 2).u8(length - 1)
        else:
            _, pixels = step
            length = len(pixels)
            assert 1 <= length <= 16
            s.u8(3 | ((length - 1) << 4)).raw(pixels)
        at = min(count, at + length)


def lzwroundtrip_seeds():
    h = "LzwRoundTrip_fuzz"
    s = Seed()
    lzw_frame(s, 2, 8, 8, NOISE)
    s.u32(12345)
    write(h, "small-noise-two-bits", s.data)

    s = Seed()
    lzw_frame(s, 5, 7, 3, FUZZER_PIXELS, (LIMIT_SHORT_BY_ONE, 0, 0), prefix=3)
    s.raw(bytes((i * 11) % 32 for i in range(21)))
    write(h, "own-pixels-limit-one-short", s.data)

    # One value over the largest frame: the runs' strings grow one pixel a code.
    s = Seed()
    lzw_frame(s, 8, 512, 512, PATTERN, (LIMIT_SMALL, 40, 0))
    pattern(s, 512 * 512, [200], [("run", 0, 1)])
    write(h, "one-value-largest-frame", s.data)

    # Noise over all 256 values: the table fills every few thousand pixels and is cleared.
    s = Seed()
    lzw_frame(s, 8, 8192, 1, NOISE, (LIMIT_BELOW, 0, 4999))
    s.u32(777)
    write(h, "eight-bit-noise-one-row", s.data)

    # The widest frame a GIF holds, of few values in short runs.
    s = Seed()
    lzw_frame(s, 8, 65535, 4, FEW_VALUE_NOISE, (LIMIT_BELOW, 0, 99999))
    s.u32(99).u8(2)  # four values
    write(h, "few-values-widest-frame", s.data)

    # Runs, repeats with overlap and a little noise over three values, repeated to 64 K pixels.
    s = Seed()
    lzw_frame(s, 4, 256, 256, PATTERN, (LIMIT_ABOVE, 17, 0), prefix=7)
    pattern(s, 256 * 256, [1, 9, 15], [("run", 0, 300), ("run", 1, 7), ("copy", 7, 200), ("noise", False, 64),
                                       ("pixels", bytes([2, 3, 4, 5])), ("copy", 311, 1000), ("noise", True, 16),
                                       ("run", 2, 3000)])
    write(h, "pattern-of-three-values", s.data)

    s = Seed()
    lzw_frame(s, 3, 1000, 60, FEW_VALUE_NOISE, (LIMIT_ANY, 0, 0xFFFFFFFF))
    s.u32(4242).u8(1)  # three values
    write(h, "few-value-runs", s.data)

    s = Seed()
    lzw_frame(s, 6, 1, 1, FUZZER_PIXELS)
    s.u8(63)
    write(h, "one-pixel", s.data)

    # 57 zeros: the last code's table entry reaches 16, and the end code's fifth bit alone fills
    # a byte of its own.
    s = Seed()
    lzw_frame(s, 2, 57, 1, FUZZER_PIXELS)
    write(h, "end-code-one-bit-narrow", s.data)

    # A limit of 2 bytes for data of 6: out holds no more than 2 at any time.
    s = Seed()
    lzw_frame(s, 2, 4, 1, NOISE, (LIMIT_SMALL, 2, 0))
    s.u32(12345)
    write(h, "gives-up-past-the-limit", s.data)


# ---- RecordOptions_fuzz: the arguments joined by NUL bytes ------------------------------------------

def arguments(*args):
    return b"\0".join(a.encode() for a in args)


def recordoptions_seeds():
    h = "RecordOptions_fuzz"
    write(h, "every-option", arguments("-o", "out.gif", "-n", "100", "--size", "640x480", "--keys", "mm c",
                                       "--at", "5:rrr", "--at", "5:x", "--dump-frames", "frames", "--trace",
                                       "trace.txt", "-q"))
    write(h, "inline-values", arguments("--output=a.gif", "--frames=1", "--size=16", "--keys=", "--at=0:m"))
    write(h, "help-stops-reading", arguments("-n", "7", "--help", "--bogus"))
    write(h, "version", arguments("--version"))
    write(h, "no-arguments", b"")
    write(h, "largest-values", arguments("--frames", "32768", "--size", "4096X4096", "--at", "32767:z"))
    write(h, "values-out-of-range", arguments("--size", "15x4097"))
    write(h, "frame-count-zero", arguments("-n", "0"))
    write(h, "frame-count-too-long", arguments("--frames", "1234567890123"))
    write(h, "at-without-colon", arguments("--at", "12"))
    write(h, "at-past-the-last-frame", arguments("--at", "32768:x"))
    write(h, "missing-value", arguments("-o"))
    write(h, "empty-output", arguments("-o", ""))
    write(h, "empty-dump-folder", arguments("--dump-frames="))
    write(h, "value-on-a-flag", arguments("--quiet=yes"))
    write(h, "unknown-option", arguments("--colour"))
    write(h, "stray-argument", arguments("out.gif"))
    write(h, "signed-number", arguments("-n", "+5"))

    # An argument with a line break: the message writes it out and stays one line.
    write(h, "line-break-in-an-unknown-option", arguments("-o", "a.gif", "--colour\nred"))

    # The view and the zoom, from the start and at a tick, good and bad.
    write(h, "view-and-zoom", arguments("--view", "15,-10", "--zoom", "1.5", "--at", "5:--view=-170.25,95",
                                        "--at", "5:--zoom=0.25", "--at", "5:mm"))
    write(h, "view-inline", arguments("--view=0,0", "--zoom=1"))
    write(h, "view-out-of-range", arguments("--view", "100001,0"))
    write(h, "view-not-a-decimal", arguments("--view", "1e3,nan"))
    write(h, "zoom-out-of-range", arguments("--zoom", "4.0001"))
    write(h, "at-unknown-option", arguments("--at", "3:--tilt=4"))
    write(h, "at-a-lone-dash", arguments("--at", "3:-"))
    write(h, "state-and-comment", arguments("--state", "A_w12,9,10,10_syz_m2_c1_p1_v-37.25,12_z1.5_a200.6_t200",
                                            "--comment-state", "--at", "3:m"))
    write(h, "state-with-a-view", arguments("--state=A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0", "--view", "1,2"))


def figurestate_seeds():
    h = "FigureState_fuzz"
    write(h, "start", b"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0")
    write(h, "every-field-moved", b"A_w-100000,100000,0,-1_sy_m3_c2_p1_v-180,179.99999999999999_z0.25_a1079.9_t1000000000000000")
    write(h, "long-digits", b"A_w12,9,10,10_syz_m2_c1_p0_v-37.2500000000000000001,1.5e-10_z1.18920711500272106672_"
                            b"a723.600000000000000853_t1234")
    write(h, "no-axes", b"A_w10,10,10,10_s_m0_c0_p0_v0,0_z4_a0_t0")
    write(h, "wrong-version", b"B_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0")
    write(h, "truncated", b"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a")
    write(h, "out-of-range", b"A_w10,10,10,10_sxyz_m0_c0_p0_v180,0_z1_a0_t0")
    write(h, "odd-characters", b"A_w10,10,10,10_sxyz_m0_c0_p0_v0,0_z1_a0_t0\n\x00\xff")
    write(h, "empty", b"")


if __name__ == "__main__":
    iltdib_seeds()
    gifstream_seeds()
    iddbtodib_seeds()
    lzwroundtrip_seeds()
    recordoptions_seeds()
    figurestate_seeds()
