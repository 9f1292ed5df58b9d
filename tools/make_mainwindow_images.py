#!/usr/bin/env python3
"""Draws the main window's pictures as PNG files (standard library only; the PNG writer and the
antialiasing renderer are those of make_ui_icons.py).

Usage: make_mainwindow_images.py <output folder>
  logo_mini   160x96  splash and about box: a sun behind a cloud, a small aircraft above
  search      32x32   checklist button without an aircraft profile: a magnifying glass
  checklist   32x32   checklist button with a checklist: a clipboard with lines
  ok          32x32   checklist button with a profile but no checklist: a green tick
  icon_drop   32x32   recorded flights, delete a flight: a red cross
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_icons import render, write_png  # noqa: E402


def render_rect(width, height, shade):
    """render() draws squares; a wider picture is drawn as a square and cropped to its top rows."""
    size = max(width, height)
    rows = render(size, shade)
    return [row[:width] for row in rows[:height]]


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)


def near_segment(x, y, a, b, width):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py) <= width / 2


def logo(x, y):
    if y >= 96:
        return None
    # Aircraft: fuselage and wings, flying to the upper right.
    plane = (near_segment(x, y, (98, 30), (130, 14), 4.5)
             or in_triangle(x, y, (110, 25), (124, 34), (117, 20))
             or in_triangle(x, y, (112, 23), (108, 8), (118, 19))
             or in_triangle(x, y, (100, 30), (96, 22), (103, 28)))
    if plane:
        return (40, 60, 110, 255)
    cloud = ((x - 58) ** 2 + (y - 62) ** 2 <= 17 ** 2 or (x - 82) ** 2 + (y - 52) ** 2 <= 22 ** 2
             or (x - 106) ** 2 + (y - 64) ** 2 <= 15 ** 2 or (42 <= x <= 118 and 62 <= y <= 79))
    if cloud and y <= 79:
        shade = 255 - int(max(0, y - 55) * 1.6)
        return (shade, shade, min(255, shade + 6), 255)
    sun = (x - 50) ** 2 + (y - 40) ** 2
    if sun <= 20 ** 2:
        return (255, 186, 48, 255)
    # Rays around the sun.
    r = math.sqrt(sun)
    angle = math.degrees(math.atan2(y - 40, x - 50)) % 45
    if 24 <= r <= 31 and (angle < 7 or angle > 38):
        return (255, 200, 80, 255)
    return None


def search(x, y):
    r = math.hypot(x - 13, y - 13)
    if 7 <= r <= 10.5:
        return (50, 70, 120, 255)
    if r < 7:
        return (200, 225, 255, 160)
    if near_segment(x, y, (20.5, 20.5), (28.5, 28.5), 5):
        return (50, 70, 120, 255)
    return None


def checklist(x, y):
    # Clip at the top.
    if 11 <= x <= 21 and 2 <= y <= 7:
        return (110, 110, 110, 255)
    if not (5 <= x <= 27 and 4 <= y <= 30):
        return None
    if x < 6.5 or x > 25.5 or y < 5.5 or y > 28.5:
        return (120, 80, 40, 255)
    for line_y in (11, 16, 21, 26):
        if line_y - 0.9 <= y <= line_y + 0.9:
            if 9 <= x <= 11:
                return (30, 140, 40, 255)
            if 13 <= x <= 23:
                return (70, 70, 70, 255)
    return (252, 250, 240, 255)


def ok(x, y):
    if near_segment(x, y, (5, 17), (12, 25), 5.5) or near_segment(x, y, (12, 25), (27, 7), 5.5):
        return (30, 150, 45, 255)
    return None


def icon_drop(x, y):
    if near_segment(x, y, (8, 8), (24, 24), 5.0) or near_segment(x, y, (24, 8), (8, 24), 5.0):
        return (190, 35, 35, 255)
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "logo_mini.png"), 160, 96, render_rect(160, 96, logo))
    write_png(os.path.join(folder, "search.png"), 32, 32, render(32, search))
    write_png(os.path.join(folder, "checklist.png"), 32, 32, render(32, checklist))
    write_png(os.path.join(folder, "ok.png"), 32, 32, render(32, ok))
    write_png(os.path.join(folder, "icon_drop.png"), 32, 32, render(32, icon_drop))
    return 0


if __name__ == "__main__":
    sys.exit(main())
