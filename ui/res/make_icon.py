#!/usr/bin/env python3
"""Draws the program's icon, a page under a magnifying glass, and writes it as
scan.ico with 16, 32 and 48 pixel images (32-bit, alpha). Run it again after
changing the drawing; the .ico is kept in the repository so that the build
needs no Python."""
import math
import struct
import sys

SUPERSAMPLE = 4


def shape_colour(x, y):
    """The colour (r, g, b, a) at a point of the unit square, y down."""
    # Magnifying glass: a lens ring at the upper right, handle to the lower right.
    cx, cy, r = 0.56, 0.42, 0.25
    d = math.hypot(x - cx, y - cy)
    # Handle: a thick segment from the ring towards the corner.
    hx0, hy0, hx1, hy1 = cx + r * 0.72, cy + r * 0.72, 0.94, 0.92
    vx, vy = hx1 - hx0, hy1 - hy0
    t = max(0.0, min(1.0, ((x - hx0) * vx + (y - hy0) * vy) / (vx * vx + vy * vy)))
    dh = math.hypot(x - (hx0 + t * vx), y - (hy0 + t * vy))
    if dh < 0.07:
        return (120, 70, 20, 255)
    if r - 0.06 <= d <= r:
        return (40, 40, 60, 255)
    if d < r - 0.06:
        # Lens: the page seen through blue glass, with a red mark found.
        if abs(y - 0.42) < 0.035 and 0.44 < x < 0.68:
            return (200, 30, 30, 255)
        return (170, 210, 245, 255)
    # Page: a white sheet with a folded corner and grey lines.
    if 0.10 <= x <= 0.62 and 0.06 <= y <= 0.90:
        if x - 0.10 + 0.90 - y < 0.0:
            return None
        if x > 0.48 and y < 0.06 + (x - 0.48):
            return None  # folded corner
        if x <= 0.12 or x >= 0.60 or y <= 0.08 or y >= 0.88:
            return (90, 90, 90, 255)
        if int((y - 0.06) * 14) % 2 == 1 and 0.16 < x < 0.52 and y > 0.2:
            return (150, 150, 160, 255)
        return (255, 255, 255, 255)
    return None


def render(size):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    c = shape_colour((px + (sx + 0.5) / SUPERSAMPLE) / size,
                                     (py + (sy + 0.5) / SUPERSAMPLE) / size)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * c[3]
                        acc[3] += c[3]
            n = SUPERSAMPLE * SUPERSAMPLE
            a = acc[3] // n
            if acc[3]:
                row.append(tuple(acc[i] // acc[3] for i in range(3)) + (a,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(size):
    pixels = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    for row in reversed(pixels):  # bottom-up
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    body += bytes(mask_row * size)  # AND mask unused: alpha decides
    return header + bytes(body)


def main(path):
    sizes = [16, 32, 48]
    images = [dib(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'scan.ico')
