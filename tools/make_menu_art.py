#!/usr/bin/env python3
"""Draws the menu's pictures as PNG files: the level buttons' lock icon, the normal and the
selected level button, and the two environment cards (a snowy mountain, a jungle).

Shapes are drawn at four times the size and averaged down, so the edges are smooth. Only
the standard library is used (zlib, struct); the output is deterministic.

    python3 tools/make_menu_art.py            # writes assets/resources/Sprites/Menu/*.png
    python3 tools/make_menu_art.py OUT_DIR
"""

import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling factor


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def render(width, height, paint):
    """paint(x, y) -> (r, g, b, a) in 0..255 for a point in picture pixels (y down)."""
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = paint(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if acc[3] > 0:
                row += bytes(int(round(acc[i] / acc[3])) for i in range(3))
            else:
                row += b"\x00\x00\x00"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return png_bytes(width, height, rows)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def mix(c0, c1, t):
    return tuple(int(c0[i] + (c1[i] - c0[i]) * t) for i in range(3))


CLEAR = (0, 0, 0, 0)


def lock(x, y):
    # A padlock on a 64 x 64 picture: a shackle ring above a body with a keyhole.
    dark, light = (40, 44, 52), (238, 196, 74)
    if rounded_rect(x, y, 14, 28, 50, 58, 5):
        if (x - 32) ** 2 + (y - 40) ** 2 <= 16 or (30 <= x <= 34 and 40 <= y <= 50):
            return dark + (255,)
        return light + (255,)
    d = math.hypot(x - 32, y - 26)
    if y <= 30 and 9 <= d <= 14:
        return (200, 204, 212, 255)
    return CLEAR


def button(fill, edge):
    def paint(x, y):
        if not rounded_rect(x, y, 1, 1, 127, 127, 18):
            return CLEAR
        if not rounded_rect(x, y, 7, 7, 121, 121, 13):
            return edge + (255,)
        return mix(fill, (255, 255, 255), 0.25 * (1 - y / 128)) + (255,)
    return paint


def snow(x, y):
    # A blue sky over a white-capped mountain, 256 x 160.
    if not rounded_rect(x, y, 0, 0, 256, 160, 16):
        return CLEAR
    ridge = 150 - 110 * max(0.0, 1 - abs(x - 128) / 120)
    ridge2 = 150 - 70 * max(0.0, 1 - abs(x - 200) / 70)
    top = min(ridge, ridge2)
    if y >= top:
        cap = top + 28
        return ((245, 248, 252) if y < cap and y > 40 - 0 else (120, 134, 156)) + (255,)
    return mix((110, 170, 230), (210, 230, 248), y / 160) + (255,)


def jungle(x, y):
    # Green hills under a warm sky with two palm crowns, 256 x 160.
    if not rounded_rect(x, y, 0, 0, 256, 160, 16):
        return CLEAR
    hill = 120 + 12 * math.sin(x / 22.0)
    for cx, cy in ((70, 62), (190, 54)):
        if abs(x - cx) <= 3 and cy <= y <= hill + 2:
            return (110, 78, 40, 255)
        for k in range(5):
            a = math.pi * (0.1 + 0.2 * k)
            lx, ly = cx + 34 * math.cos(a + math.pi), cy - 10 * math.sin(a)
            # leaf: distance from the segment centre -> leaf tip
            t = max(0.0, min(1.0, ((x - cx) * (lx - cx) + (y - cy) * (ly - cy)) /
                             ((lx - cx) ** 2 + (ly - cy) ** 2)))
            px, py = cx + t * (lx - cx), cy + t * (ly - cy)
            if (x - px) ** 2 + (y - py) ** 2 <= (6 * (1 - t) + 1) ** 2:
                return (40, 120, 50, 255)
            lx2 = cx + 34 * math.cos(-a)
            t = max(0.0, min(1.0, ((x - cx) * (lx2 - cx) + (y - cy) * (ly - cy)) /
                             ((lx2 - cx) ** 2 + (ly - cy) ** 2)))
            px, py = cx + t * (lx2 - cx), cy + t * (ly - cy)
            if (x - px) ** 2 + (y - py) ** 2 <= (6 * (1 - t) + 1) ** 2:
                return (40, 120, 50, 255)
    if y >= hill:
        return mix((60, 140, 60), (30, 90, 40), (y - hill) / 40) + (255,)
    return mix((250, 200, 120), (255, 236, 190), y / 120) + (255,)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources", "Sprites", "Menu")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "Lock": (64, 64, lock),
        "LevelButton": (128, 128, button((52, 110, 170), (28, 60, 100))),
        "LevelButtonSelected": (128, 128, button((236, 170, 40), (150, 90, 10))),
        "Snow": (256, 160, snow),
        "Jungle": (256, 160, jungle),
    }
    for name, (w, h, paint) in pictures.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(render(w, h, paint))


if __name__ == "__main__":
    main()
