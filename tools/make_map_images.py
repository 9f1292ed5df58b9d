#!/usr/bin/env python3
"""Draws the vector map's pictures as PNG files (standard library only; the PNG writer and the
antialiasing renderer are those of make_ui_icons.py and make_mainwindow_images.py).

Usage: make_map_images.py <resources folder>
  navi/vor.png, dvor.png, dme.png, ndb.png, vortac.png, tacan.png   32x32  navaid symbols
  navi/airport.png     32x8   runway bar, lying east-west (the map turns it to the runway)
  images/waypoint.png  16x16  intersection: a triangle
  images/airplane.png  32x32  own aircraft, nose up (north)
  images/icon_center.png   32x32  "centre on the aircraft": a crosshair with a centre dot
  images/clouds.png        32x32  a cloud with a flat base
  images/airport_icon.png  32x32  airport: a disc with a runway across it
  wind/wind1.png .. wind/wind25.png  48x20  wind barbs for 5, 10, .. 125 kt: the shaft lies
      horizontal with the barbs at its left end (pennant 50 kt, barb 10 kt, half barb 5 kt)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_ui_icons import render, write_png  # noqa: E402
from make_mainwindow_images import in_triangle, near_segment, render_rect  # noqa: E402

VOR_BLUE = (20, 70, 150, 255)
NDB_RED = (140, 30, 70, 255)
FIX_GREEN = (0, 110, 90, 255)
BARB = (20, 20, 60, 255)
CROSSHAIR = (30, 45, 80, 255)
CLOUD_FILL = (200, 210, 225, 255)
CLOUD_EDGE = (80, 95, 125, 255)
AIRPORT_BLUE = (30, 90, 170, 255)


def hexagon(radius, cx=16.0, cy=16.0):
    return [(cx + radius * math.cos(math.radians(a)), cy + radius * math.sin(math.radians(a)))
            for a in range(0, 360, 60)]


def near_outline(x, y, corners, width):
    return any(near_segment(x, y, corners[i], corners[(i + 1) % len(corners)], width)
               for i in range(len(corners)))


def inside_polygon(x, y, corners):
    # Convex corners only: a fan of triangles from the first corner.
    return any(in_triangle(x, y, corners[0], corners[i], corners[i + 1]) for i in range(1, len(corners) - 1))


def centre_dot(x, y):
    return (x - 16) ** 2 + (y - 16) ** 2 <= 2.2 ** 2


def vor(x, y):
    if near_outline(x, y, hexagon(11), 2.4) or centre_dot(x, y):
        return VOR_BLUE
    return None


def dvor(x, y):
    square = [(3, 3), (29, 3), (29, 29), (3, 29)]
    if vor(x, y) or near_outline(x, y, square, 2.2):
        return VOR_BLUE
    return None


def dme(x, y):
    square = [(6, 6), (26, 6), (26, 26), (6, 26)]
    if near_outline(x, y, square, 2.4) or centre_dot(x, y):
        return VOR_BLUE
    return None


def ndb(x, y):
    r = math.hypot(x - 16, y - 16)
    if r <= 3.2:
        return NDB_RED
    angle = math.degrees(math.atan2(y - 16, x - 16)) % 360
    # Rings of dots, as the chart symbol.
    for ring, step in ((8.5, 30), (13.0, 20)):
        nearest = round(angle / step) * step
        dx = x - (16 + ring * math.cos(math.radians(nearest)))
        dy = y - (16 + ring * math.sin(math.radians(nearest)))
        if dx * dx + dy * dy <= 1.3 ** 2:
            return NDB_RED
    return None


def ears(radius):
    """Three blocks standing on every other side of the hexagon."""
    corners = hexagon(radius)
    blocks = []
    for i in (0, 2, 4):
        a, b = corners[i], corners[(i + 1) % 6]
        mx, my = (a[0] + b[0]) / 2 - 16, (a[1] + b[1]) / 2 - 16
        length = math.hypot(mx, my)
        ox, oy = mx / length * 5.5, my / length * 5.5
        blocks.append([a, b, (b[0] + ox, b[1] + oy), (a[0] + ox, a[1] + oy)])
    return blocks


def vortac(x, y):
    if vor(x, y) or any(inside_polygon(x, y, block) for block in ears(9)):
        return VOR_BLUE
    return None


def tacan(x, y):
    if centre_dot(x, y) or near_outline(x, y, hexagon(9), 2.0):
        return VOR_BLUE
    if any(near_outline(x, y, block, 1.6) for block in ears(9)):
        return VOR_BLUE
    return None


def runway_bar(x, y):
    if y >= 8:
        return None
    if 3.2 <= y <= 4.8 and 4 <= x <= 28 and int(x) % 6 < 3:
        return (250, 250, 250, 255)
    if 1 <= y <= 7 and 0.5 <= x <= 31.5:
        return (60, 60, 60, 255)
    return None


def waypoint(x, y):
    corners = [(8, 1.5), (14.5, 14), (1.5, 14)]
    if near_outline(x, y, corners, 2.0):
        return FIX_GREEN
    return None


def airplane(x, y):
    body = near_segment(x, y, (16, 3), (16, 27), 4.6)
    wings = inside_polygon(x, y, [(16, 10), (30, 18), (30, 20), (16, 16), (2, 20), (2, 18)])
    tail = inside_polygon(x, y, [(16, 23), (22, 28), (22, 29.5), (16, 27.5), (10, 29.5), (10, 28)])
    if body or wings or tail:
        return (200, 25, 25, 255)
    return None


def icon_center(x, y):
    r = math.hypot(x - 16, y - 16)
    ring = abs(r - 9.5) <= 1.4
    # Ticks are square-ended and four pixels wide, so they stay whole pixels at half size.
    ticks = ((14 <= x <= 18 and (1 <= y <= 9 or 23 <= y <= 31))
             or (14 <= y <= 18 and (1 <= x <= 9 or 23 <= x <= 31)))
    if ring or ticks or r <= 2.8:
        return CROSSHAIR
    return None


CLOUD_BASE = 24.0
CLOUD_PUFFS = ((10.0, 18.5, 6.0), (17.5, 13.5, 8.0), (24.5, 18.5, 5.5))


def inside_cloud(x, y):
    if y > CLOUD_BASE:
        return False
    if 10.0 <= x <= 24.5 and y >= 18.5:
        return True
    return any((x - cx) ** 2 + (y - cy) ** 2 <= r * r for cx, cy, r in CLOUD_PUFFS)


def clouds(x, y):
    if not inside_cloud(x, y):
        return None
    # Edge where a step of the line width in some direction leaves the cloud.
    edge = 2.0
    for step in range(16):
        a = math.radians(step * 22.5)
        if not inside_cloud(x + edge * math.cos(a), y + edge * math.sin(a)):
            return CLOUD_EDGE
    return CLOUD_FILL


def airport_icon(x, y):
    if (x - 16) ** 2 + (y - 16) ** 2 > 12.5 ** 2:
        return None
    if near_segment(x, y, (9.5, 22.5), (22.5, 9.5), 4.6):
        return (250, 250, 250, 255)
    return AIRPORT_BLUE


def wind_barb(speed):
    shaft_y = 17.0
    left = 6.0
    pennants, rest = divmod(speed, 50)
    barbs, rest = divmod(rest, 10)
    half = rest >= 5
    marks = ["pennant"] * pennants + ["barb"] * barbs
    # A lone half barb sits a step in from the end, so it is not taken for a full one.
    start = left + (4.0 if not marks and half else 0.0)
    shapes = []
    position = start
    for mark in marks:
        if mark == "pennant":
            shapes.append(("triangle", [(position, shaft_y), (position + 5.5, shaft_y), (position - 4.0, 3.0)]))
            position += 7.0
        else:
            shapes.append(("line", [(position, shaft_y), (position - 5.0, 3.0)]))
            position += 4.0
    if half:
        shapes.append(("line", [(position, shaft_y), (position - 2.6, 10.0)]))

    def shade(x, y):
        if y >= 20:
            return None
        if near_segment(x, y, (left, shaft_y), (46.0, shaft_y), 1.6):
            return BARB
        for kind, points in shapes:
            if kind == "triangle" and (in_triangle(x, y, *points) or near_outline(x, y, points, 1.0)):
                return BARB
            if kind == "line" and near_segment(x, y, points[0], points[1], 1.6):
                return BARB
        return None

    return shade


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 1
    folder = sys.argv[1]
    for sub in ("navi", "images", "wind"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for name, shade in (("vor", vor), ("dvor", dvor), ("dme", dme), ("ndb", ndb), ("vortac", vortac),
                        ("tacan", tacan), ("airplane", airplane)):
        sub = "images" if name == "airplane" else "navi"
        write_png(os.path.join(folder, sub, name + ".png"), 32, 32, render(32, shade))
    write_png(os.path.join(folder, "navi", "airport.png"), 32, 8, render_rect(32, 8, runway_bar))
    write_png(os.path.join(folder, "images", "waypoint.png"), 16, 16, render(16, waypoint))
    for name, shade in (("icon_center", icon_center), ("clouds", clouds), ("airport_icon", airport_icon)):
        write_png(os.path.join(folder, "images", name + ".png"), 32, 32, render(32, shade))
    for step in range(1, 26):
        write_png(os.path.join(folder, "wind", "wind%d.png" % step), 48, 20,
                  render_rect(48, 20, wind_barb(5 * step)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
