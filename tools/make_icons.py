#!/usr/bin/env python3
"""Draws the HUD's task and player icons and the encyclopedia's animal pictures as PNG files.

Each icon is a round badge in a light colour with a dark side-view silhouette of what the
task counts (a piece of meat, or an animal). The encyclopedia pictures are the same kind of
badge, larger, one per animal of the profile's encyclopedia. Shapes are drawn at four times
the size and averaged down, so the edges are smooth. Only the standard library is used
(zlib, struct).

    python3 tools/make_icons.py            # writes assets/resources/Sprites/Icons/*.png
                                           # and assets/resources/Sprites/Animals/*.png
    python3 tools/make_icons.py OUT_DIR    # both sets into OUT_DIR
"""

import math
import os
import struct
import sys
import zlib

SIZE = 64  # pixels per side of a HUD icon; shapes are given in these units
PICTURE_SIZE = 192  # pixels per side of an encyclopedia picture
SS = 4  # supersampling factor


def png_bytes(width, height, rgba_rows):
    """A PNG file (8-bit RGBA, no interlace) from rows of bytes."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rgba_rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4)) + (255,)


# ---- shapes: each is a test "is this point (in 64-pixel units) inside?" ----

def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit
    return inside


def segment(xa, ya, xb, yb, width):
    """A thick line with round ends."""
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / (dx * dx + dy * dy)))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring segment; angles in degrees, 0 to the right, growing clockwise (y is down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start_deg <= a <= end_deg
    return inside


def legs(xs, top, bottom, width):
    return [rect(x - width / 2, top, x + width / 2, bottom) for x in xs]


# ---- the icons: (badge colour, [(colour, [shapes])]) ----

def quadruped(body, head, leg_xs, leg_top, leg_bottom, leg_w):
    return [ellipse(*body), ellipse(*head)] + legs(leg_xs, leg_top, leg_bottom, leg_w)


ICONS = {
    "Meat": ("#F3D9C4", [
        ("#F2EEE6", [segment(36, 36, 50, 50, 6), ellipse(51, 47, 4, 4), ellipse(47, 51, 4, 4)]),
        ("#A63A2B", [ellipse(27, 27, 15, 13), ellipse(35, 35, 7, 7)]),
        ("#D9735E", [ellipse(23, 23, 6, 4)]),
    ]),
    "Deer": ("#E7D8C2", [
        ("#6E4B2C", quadruped((30, 36, 14, 7), (46, 24, 5, 4), (20, 26, 35, 40), 38, 52, 3)
                    + [segment(38, 34, 44, 24, 5), segment(45, 21, 42, 12, 2), segment(43, 15, 39, 12, 2),
                       segment(47, 21, 50, 12, 2), segment(49, 15, 53, 12, 2)]),
    ]),
    "Rhino": ("#DCDAD6", [
        ("#5E5A56", quadruped((30, 36, 17, 10), (47, 36, 8, 6), (19, 26, 35, 41), 40, 52, 5)
                    + [polygon([(52, 34), (58, 24), (56, 36)]), polygon([(47, 31), (50, 25), (51, 32)])]),
    ]),
    "Ibex": ("#E4DDD2", [
        ("#4E4336", quadruped((30, 37, 13, 7), (45, 26, 5, 4), (21, 27, 35, 39), 39, 52, 3)
                    + [segment(38, 35, 43, 27, 5), arc(40, 24, 7, 3, 180, 330), segment(47, 29, 46, 33, 2)]),
    ]),
    "Morvak": ("#DCE3EA", [
        ("#4A4640", quadruped((29, 36, 15, 7), (46, 30, 6, 5), (19, 24, 34, 39), 38, 51, 4)
                    + [ellipse(44, 25, 2, 2.5), ellipse(49, 25, 2, 2.5), arc(15, 31, 6, 3, 100, 250)]),
        ("#DCE3EA", [ellipse(24, 34, 2, 1.5), ellipse(31, 37, 2, 1.5), ellipse(36, 33, 2, 1.5)]),
    ]),
    "Lioness": ("#F0E0C4", [
        ("#8A5A2A", quadruped((29, 36, 15, 7), (46, 30, 6, 5), (19, 24, 34, 39), 38, 51, 4)
                    + [ellipse(44, 25, 2, 2.5), ellipse(49, 25, 2, 2.5), arc(15, 31, 6, 3, 100, 250),
                       ellipse(10, 35, 2.5, 2.5)]),
    ]),
    "Rabbit": ("#EEE6DC", [
        ("#7A6A56", [ellipse(30, 40, 12, 9), ellipse(43, 31, 6, 5), ellipse(18, 38, 4, 4),
                     segment(41, 27, 38, 12, 4), segment(45, 27, 47, 12, 4),
                     rect(22, 44, 32, 50), rect(36, 42, 40, 50)]),
    ]),
    "Elephant": ("#DDDAD6", [
        ("#6A6661", quadruped((28, 33, 17, 12), (45, 28, 8, 8), (17, 24, 33, 40), 40, 54, 6)
                    + [segment(51, 31, 54, 46, 4), segment(54, 46, 57, 48, 4)]),
        ("#85807B", [ellipse(42, 29, 5, 7)]),
        ("#F4F0E6", [segment(49, 36, 53, 40, 2)]),
    ]),
    "Zebra": ("#9DB8D2", [
        ("#F7F5F0", quadruped((29, 36, 15, 8), (46, 25, 5, 4), (19, 25, 34, 39), 39, 52, 3)
                    + [segment(37, 34, 43, 25, 5)]),
        ("#1E1E1E", [segment(22, 29, 20, 43, 2), segment(28, 28, 27, 44, 2), segment(34, 29, 34, 43, 2),
                     segment(39, 31, 42, 27, 2), segment(44, 20, 41, 29, 2), arc(14, 33, 5, 2, 110, 240),
                     rect(18, 48, 39, 52)]),
    ]),
    "Crocodile": ("#DDE3CF", [
        ("#4B552E", [ellipse(30, 36, 16, 5), ellipse(48, 35, 9, 3), polygon([(14, 34), (2, 37), (14, 39)]),
                     rect(20, 39, 23, 45), rect(36, 39, 39, 45)]),
        ("#F4F0E6", [segment(44, 37, 55, 37, 1)]),
        ("#2E3419", [ellipse(45, 32, 1.5, 1.5)]),
    ]),
    # The cross-promotion icon until the promoted app's own picture has arrived: a star.
    "Promo": ("#FFE9A8", [
        ("#E0862A", [polygon([(32 + (20 if k % 2 == 0 else 8.5) * math.sin(math.radians(36 * k)),
                               33 - (20 if k % 2 == 0 else 8.5) * math.cos(math.radians(36 * k)))
                              for k in range(10)])]),
    ]),
    # The route markers on the minimap: a way point's pennant, a drop point's arrow down
    # onto its spot, a finish's chequered flag.
    "WayPoint": ("#FFF1C9", [
        ("#5A5650", [rect(22, 12, 26, 54)]),
        ("#E0A12A", [polygon([(26, 13), (48, 21), (26, 30)])]),
    ]),
    "DropPoint": ("#D8F0D4", [
        ("#2F7D3A", [rect(28, 12, 36, 32), polygon([(18, 30), (46, 30), (32, 46)]), ellipse(32, 51, 12, 3)]),
    ]),
    "Finish": ("#F4F4F4", [
        ("#5A5650", [rect(17, 12, 21, 54)]),
        ("#1E1E1E", [rect(21, 13, 49, 35)]),
        ("#F4F4F4", [rect(21 + 7 * c, 13 + 5.5 * r, 28 + 7 * c, 18.5 + 5.5 * r)
                     for r in range(4) for c in range(4) if (r + c) % 2 == 0]),
    ]),
    # The on-screen joystick's knob: a plain light disc with the badges' rim.
    "Knob": ("#F2F2F2", []),
}


def clipped(shape, clip):
    """The part of `shape` inside `clip` (stripes on a body)."""
    return lambda x, y: shape(x, y) and clip(x, y)


def stripes(body, xs, width, lean):
    """Leaning bands across `body`."""
    return [clipped(segment(x, 20, x + lean, 56, width), body) for x in xs]


LION_BODY = quadruped((29, 37, 15, 7), (46, 30, 6, 5), (19, 24, 34, 39), 38, 51, 4)
ZEBRA_BODY = quadruped((29, 35, 14, 7), (47, 25, 5, 4), (20, 25, 34, 39), 38, 52, 3) + [
    segment(39, 33, 45, 25, 5)]


def zebra_inside(x, y):
    return any(s(x, y) for s in ZEBRA_BODY)


# The encyclopedia's pictures, in the order of its texts: lion, lioness, crocodile, rabbit,
# zebra, elephant, rhino, cub, ibex, deer.
PICTURES = {
    "Lion": ("#F0E0C4", [
        ("#8A5A2A", LION_BODY + [ellipse(49, 25, 2, 2.5), arc(15, 31, 6, 3, 100, 250),
                                 ellipse(10, 35, 2.5, 2.5)]),
        ("#5A3418", [ellipse(43, 29, 6, 8), ellipse(10, 35, 2.5, 2.5)]),
        ("#8A5A2A", [ellipse(47, 31, 5, 4)]),
    ]),
    "Lioness": ICONS["Lioness"],
    "Crocodile": ("#D5E4C8", [
        ("#3F5A2E", [ellipse(30, 38, 18, 5), polygon([(14, 36), (4, 40), (14, 41)]),
                     polygon([(44, 35), (58, 37), (58, 40), (44, 41)]),
                     rect(20, 40, 23, 46), rect(36, 40, 39, 46),
                     ellipse(24, 33, 2, 1.5), ellipse(30, 33, 2, 1.5), ellipse(36, 33, 2, 1.5)]),
        ("#F2EEE6", [polygon([(48, 40), (49, 42), (50, 40)]), polygon([(52, 40), (53, 42), (54, 40)])]),
        ("#E8D060", [ellipse(45, 35, 1.2, 1)]),
    ]),
    "Rabbit": ICONS["Rabbit"],
    "Zebra": ("#D9E6C4", [
        ("#2E2E2C", ZEBRA_BODY + [segment(18, 32, 13, 40, 2)]),
        ("#F6F6F0", stripes(zebra_inside, [17, 22, 27, 32, 37, 42, 47], 2.2, -5)),
    ]),
    "Elephant": ICONS["Elephant"],
    "Rhino": ICONS["Rhino"],
    "Cub": ("#F2E6CC", [
        ("#A87A44", quadruped((30, 40, 11, 6), (43, 33, 6, 5), (23, 27, 34, 38), 42, 51, 3.5)
                    + [ellipse(40, 28, 2, 2.5), ellipse(46, 28, 2, 2.5), arc(18, 36, 5, 2.5, 110, 250)]),
        ("#4A3420", [ellipse(25, 38, 1.6, 1.3), ellipse(30, 42, 1.6, 1.3), ellipse(34, 37, 1.6, 1.3),
                     ellipse(28, 36, 1.3, 1.1), ellipse(37, 41, 1.3, 1.1)]),
    ]),
    "Ibex": ICONS["Ibex"],
    "Deer": ICONS["Deer"],
}


def draw(badge, layers, size=SIZE):
    n = size * SS
    cx = cy = n / 2
    radius = n / 2 - SS
    outline = hex_colour("#30302E")
    fill = hex_colour(badge)
    painted = [(hex_colour(c), shapes) for c, shapes in layers]
    pixels = [[(0, 0, 0, 0)] * n for _ in range(n)]
    for j in range(n):
        for i in range(n):
            d = math.hypot(i + 0.5 - cx, j + 0.5 - cy)
            if d > radius:
                continue
            colour = outline if d > radius - 2.5 * SS else fill
            x, y = (i + 0.5) / SS * SIZE / size, (j + 0.5) / SS * SIZE / size
            for c, shapes in painted:
                if any(s(x, y) for s in shapes):
                    colour = c
            pixels[j][i] = colour
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            acc = [0, 0, 0, 0]
            for dj in range(SS):
                for di in range(SS):
                    r, g, b, a = pixels[j * SS + dj][i * SS + di]
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3]
            if alpha:
                row += bytes((acc[0] // alpha, acc[1] // alpha, acc[2] // alpha, alpha // (SS * SS)))
            else:
                row += b"\x00\x00\x00\x00"
        rows.append(bytes(row))
    return png_bytes(size, size, rows)


def write_set(out, icons, size):
    os.makedirs(out, exist_ok=True)
    for name, (badge, layers) in icons.items():
        path = os.path.join(out, name + ".png")
        with open(path, "wb") as f:
            f.write(draw(badge, layers, size))
        print(os.path.normpath(path))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sprites = os.path.join(here, "..", "assets", "resources", "Sprites")
    icons_out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(sprites, "Icons")
    pictures_out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(sprites, "Animals")
    write_set(icons_out, ICONS, SIZE)
    write_set(pictures_out, PICTURES, PICTURE_SIZE)


if __name__ == "__main__":
    main()
