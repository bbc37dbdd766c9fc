#!/usr/bin/env python3
"""Draws the application icon and writes it as app/app.ico: seven square images (16, 24, 32, 48, 64,
128 and 256 pixels), 32 bits per pixel with alpha, uncompressed. Standard library only, so the icon can
be redrawn anywhere; the result is committed, the build does not run this.

The picture: an eye above three rows of text on a blue tile, eye-tracking data turned into rows.

    python3 scripts/draw_icon.py            # writes app/app.ico next to this script's repository root
    python3 scripts/draw_icon.py OUT.ico
"""

import math
import struct
import sys
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)

TILE_TOP = (0x2A, 0x7F, 0xC4)
TILE_BOTTOM = (0x0E, 0x3D, 0x6B)
EYE_WHITE = (0xF7, 0xFA, 0xFC)
IRIS = (0x2F, 0xA8, 0x9E)
PUPIL = (0x0A, 0x1C, 0x2E)
ROW = (0xE8, 0xF1, 0xF8)


def rounded_square(x, y, inset, radius):
    """True inside a square of the unit tile inset by `inset`, with corners of `radius`."""
    lo, hi = inset + radius, 1.0 - inset - radius
    dx = max(lo - x, 0.0, x - hi)
    dy = max(lo - y, 0.0, y - hi)
    return dx * dx + dy * dy <= radius * radius and inset <= x <= 1.0 - inset and inset <= y <= 1.0 - inset


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_almond(x, y, cx, cy, half_width, half_height):
    """The eye's outline: the lens where two circles through both corners of the eye overlap."""
    radius = (half_width ** 2 + half_height ** 2) / (2 * half_height)
    offset = radius - half_height
    return in_circle(x, y, cx, cy + offset, radius) and in_circle(x, y, cx, cy - offset, radius)


def in_bar(x, y, x0, x1, yc, half_thickness):
    if not (yc - half_thickness <= y <= yc + half_thickness):
        return False
    if x0 <= x <= x1:
        return True
    return in_circle(x, y, x0, yc, half_thickness) or in_circle(x, y, x1, yc, half_thickness)


def sample(x, y, size):
    """Straight RGBA of one sample point in unit coordinates (y grows downwards)."""
    if not rounded_square(x, y, 0.02, 0.2):
        return (0, 0, 0, 0.0)
    t = y
    color = tuple(round(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM))
    # Small sizes get a bigger eye and thicker rows so that they stay legible.
    small = size <= 24
    eye_cy, eye_hw, eye_hh = (0.40, 0.42, 0.24) if small else (0.38, 0.38, 0.20)
    if in_almond(x, y, 0.5, eye_cy, eye_hw, eye_hh):
        color = EYE_WHITE
        iris_r = eye_hh * 0.78
        if in_circle(x, y, 0.5, eye_cy, iris_r):
            color = IRIS
            if in_circle(x, y, 0.5, eye_cy, iris_r * 0.48):
                color = PUPIL
            if not small and in_circle(x, y, 0.5 + iris_r * 0.35, eye_cy - iris_r * 0.35, iris_r * 0.18):
                color = EYE_WHITE
    rows = ((0.76, 0.74),) if small else ((0.70, 0.76), (0.80, 0.62), (0.90, 0.70))
    thickness = 0.055 if small else 0.03
    for yc, x1 in rows:
        if in_bar(x, y, 0.26, x1, yc, thickness):
            color = ROW
    return (*color, 1.0)


def render(size):
    """Rows of straight BGRA bytes, top row first."""
    steps = max(2, min(8, 512 // size))
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(steps):
                for sx in range(steps):
                    x = (px + (sx + 0.5) / steps) / size
                    y = (py + (sy + 0.5) / steps) / size
                    cr, cg, cb, ca = sample(x, y, size)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0:
                row += bytes(4)
                continue
            n = steps * steps
            row += bytes((round(b / a), round(g / a), round(r / a), round(255 * a / n)))
        rows.append(bytes(row))
    return rows


def dib(size, rows):
    """One icon image: a BITMAPINFOHEADER of double height, the BGRA pixels bottom-up, the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for px in range(size):
            if row[px * 4 + 3] == 0:
                bits[px // 8] |= 0x80 >> (px % 8)
        mask += bits
    return header + pixels + bytes(mask)


def write_icon(path):
    images = [dib(size, render(size)) for size in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        edge = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    Path(path).write_bytes(bytes(out))


def main():
    default = Path(__file__).resolve().parent.parent / "app" / "app.ico"
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    write_icon(target)
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
