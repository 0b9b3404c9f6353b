#!/usr/bin/env python3
"""Draws the home-screen icons of the web game (a morvak's head on the game's night blue) as
PNG files: make_icons.py OUT_DIR writes icon-192.png and icon-512.png."""
import math
import struct
import sys
import zlib

BACK = (0x1D, 0x2B, 0x3A)
FUR = (0xF0, 0xB0, 0x3C)
DARK = (0x2A, 0x1E, 0x14)


def inside_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def colour(u, v):
    """The colour at (u, v), both from 0 to 1."""
    x, y = u - 0.5, v - 0.55
    head = x * x + y * y < 0.29 ** 2
    ears = inside_triangle(u, v, (0.24, 0.42), (0.30, 0.14), (0.45, 0.32)) or \
        inside_triangle(u, v, (0.76, 0.42), (0.70, 0.14), (0.55, 0.32))
    if head or ears:
        for ex in (0.39, 0.61):
            if (u - ex) ** 2 + ((v - 0.52) * 1.6) ** 2 < 0.045 ** 2:
                return DARK
        if inside_triangle(u, v, (0.46, 0.62), (0.54, 0.62), (0.5, 0.67)):
            return DARK
        return FUR
    return BACK


def write_png(path, size):
    rows = bytearray()
    for j in range(size):
        rows.append(0)
        for i in range(size):
            # Four samples a pixel: smooth edges.
            acc = [0, 0, 0]
            for su, sv in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                c = colour((i + su) / size, (j + sv) / size)
                for k in range(3):
                    acc[k] += c[k]
            rows.extend(bytes(a // 4 for a in acc))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for s in (192, 512):
        write_png(f"{out}/icon-{s}.png", s)
