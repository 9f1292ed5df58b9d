#!/usr/bin/env python3
"""Draws the small icons of the weather panels as PNG files (standard library only).

Usage: make_ui_icons.py <output folder>
  icon          32x32  program icon: a sun behind a cloud on a blue tile
  icon_restart  16x16  a circular arrow (restart)
  icon_routefinder  16x16  two places joined by a winding route (the planner's route search)
  routefinderexample  a few lines of route text as the paste dialog takes them (its help picture)
"""
import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


def write_png(path, width, height, pixels):
    """pixels: list of rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def render(size, shade):
    """shade(x, y) -> (r, g, b, a) or None at a point in [0, size); averaged over subsamples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = px + (sx + 0.5) / SUPERSAMPLE
                    y = py + (sy + 0.5) / SUPERSAMPLE
                    colour = shade(x, y)
                    if colour is None:
                        continue
                    r, g, b, a = colour
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUPERSAMPLE * SUPERSAMPLE
            alpha = acc[3] / n
            if acc[3] > 0:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def inside_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def program_icon(x, y):
    size = 32
    if not inside_rounded_square(x, y, size, 6):
        return None
    # Cloud: three discs and a flat base.
    cloud = ((x - 13) ** 2 + (y - 20) ** 2 <= 36 or (x - 20) ** 2 + (y - 17) ** 2 <= 49
             or (x - 25) ** 2 + (y - 21) ** 2 <= 20 or (8 <= x <= 27 and 20 <= y <= 26))
    if cloud and y <= 26:
        return (250, 250, 252, 255)
    if (x - 12) ** 2 + (y - 12) ** 2 <= 42:
        return (255, 190, 60, 255)
    # Sky gets lighter towards the bottom.
    t = y / size
    return (int(40 + 60 * t), int(110 + 70 * t), int(200 + 40 * t), 255)


def restart_icon(x, y):
    cx, cy = 8.0, 8.5
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(-dy, dx)) % 360
    colour = (40, 120, 40, 255)
    # Ring with a gap at the upper right, where the arrow head sits.
    if 4.2 <= r <= 6.4 and not (20 <= angle <= 80):
        return colour
    # Arrow head: a triangle pointing down-right at the gap's clockwise end.
    ax, ay = 13.6, 3.2
    bx, by = 13.6, 9.6
    qx, qy = 8.4, 6.0
    d1 = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
    d2 = (qx - bx) * (y - by) - (qy - by) * (x - bx)
    d3 = (ax - qx) * (y - qy) - (ay - qy) * (x - qx)
    if (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0):
        return colour
    return None


def routefinder_icon(x, y):
    # Start and end as discs, the route between them a thick curve.
    if (x - 3.5) ** 2 + (y - 12.5) ** 2 <= 5.5:
        return (40, 120, 40, 255)
    if (x - 12.5) ** 2 + (y - 3.5) ** 2 <= 5.5:
        return (200, 50, 40, 255)
    for step in range(41):
        t = step / 40
        # A cubic curve from the start to the end, bent to the right and then to the left.
        px = (1 - t) ** 3 * 3.5 + 3 * (1 - t) ** 2 * t * 13.0 + 3 * (1 - t) * t ** 2 * 3.0 + t ** 3 * 12.5
        py = (1 - t) ** 3 * 12.5 + 3 * (1 - t) ** 2 * t * 11.0 + 3 * (1 - t) * t ** 2 * 5.0 + t ** 3 * 3.5
        if (x - px) ** 2 + (y - py) ** 2 <= 1.0:
            return (50, 90, 170, 255)
    return None


# A 3x5 pixel font for the example text: each glyph is five rows of three bits.
GLYPHS = {
    " ": ("000", "000", "000", "000", "000"),
    ".": ("000", "000", "000", "000", "010"),
    "0": ("111", "101", "101", "101", "111"),
    "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"),
    "3": ("111", "001", "111", "001", "111"),
    "4": ("101", "101", "111", "001", "001"),
    "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"),
    "7": ("111", "001", "010", "010", "010"),
    "8": ("111", "101", "111", "101", "111"),
    "9": ("111", "101", "111", "001", "111"),
    "A": ("010", "101", "111", "101", "101"),
    "B": ("110", "101", "110", "101", "110"),
    "C": ("011", "100", "100", "100", "011"),
    "D": ("110", "101", "101", "101", "110"),
    "E": ("111", "100", "110", "100", "111"),
    "F": ("111", "100", "110", "100", "100"),
    "G": ("011", "100", "101", "101", "011"),
    "I": ("111", "010", "010", "010", "111"),
    "K": ("101", "101", "110", "101", "101"),
    "L": ("100", "100", "100", "100", "111"),
    "M": ("101", "111", "111", "101", "101"),
    "N": ("110", "101", "101", "101", "101"),
    "O": ("010", "101", "101", "101", "010"),
    "Q": ("010", "101", "101", "110", "011"),
    "R": ("110", "101", "110", "101", "101"),
    "S": ("011", "100", "010", "001", "110"),
    "T": ("111", "010", "010", "010", "010"),
    "U": ("101", "101", "101", "101", "111"),
    "V": ("101", "101", "101", "101", "010"),
    "W": ("101", "101", "111", "111", "101"),
}

EXAMPLE_LINES = (
    "ID     FREQ   TRK  DIST  COORDS",
    "EDDF          0    0     N50 02 E008 34",
    "TAU    116.7  301  24    N50 13 E008 09",
    "NVO    116.7  285  60    N50 29 E007 14",
    "KOK    114.5  293  171   N51 05 E002 39",
    "EGLL          274  96    N51 28 W000 27",
)


def routefinder_example():
    """The example lines in dark text on a light page with a thin frame; returns (w, h, pixels)."""
    scale, margin, advance, line_height = 2, 6, 8, 14
    width = margin * 2 + advance * max(len(line) for line in EXAMPLE_LINES)
    height = margin * 2 + line_height * len(EXAMPLE_LINES)
    paper, ink, frame = (250, 250, 245, 255), (30, 30, 30, 255), (150, 150, 150, 255)
    pixels = [[paper] * width for _ in range(height)]
    for x in range(width):
        pixels[0][x] = pixels[height - 1][x] = frame
    for y in range(height):
        pixels[y][0] = pixels[y][width - 1] = frame
    for row, line in enumerate(EXAMPLE_LINES):
        for column, char in enumerate(line):
            glyph = GLYPHS[char]
            left = margin + column * advance
            top = margin + row * line_height
            for gy, bits in enumerate(glyph):
                for gx, bit in enumerate(bits):
                    if bit != "1":
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[top + gy * scale + dy][left + gx * scale + dx] = ink
    return width, height, pixels


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "icon.png"), 32, 32, render(32, program_icon))
    write_png(os.path.join(folder, "icon_restart.png"), 16, 16, render(16, restart_icon))
    write_png(os.path.join(folder, "icon_routefinder.png"), 16, 16, render(16, routefinder_icon))
    width, height, pixels = routefinder_example()
    write_png(os.path.join(folder, "routefinderexample.png"), width, height, pixels)
    return 0


if __name__ == "__main__":
    sys.exit(main())
