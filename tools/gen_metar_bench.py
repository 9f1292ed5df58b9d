#!/usr/bin/env python3
"""Writes bench/data/metars.txt: a few thousand varied, realistic METAR lines.

The lines are drawn from a fixed seed, so the file only changes when this script does.
Usage: tools/gen_metar_bench.py [count]
"""
import random
import string
import sys
from pathlib import Path

COUNT = int(sys.argv[1]) if len(sys.argv) > 1 else 4000
rng = random.Random(20261214)


def station():
    return rng.choice("EKLPUZRYCSOVW") + "".join(rng.choice(string.ascii_uppercase) for _ in range(3))


def wind():
    kind = rng.random()
    if kind < 0.1:
        return "VRB%02dKT" % rng.randint(1, 5)
    if kind < 0.15:
        return "%03d%02dMPS" % (rng.randrange(0, 360, 10), rng.randint(1, 15))
    if kind < 0.3:
        speed = rng.randint(12, 30)
        return "%03d%02dG%02dKT" % (rng.randrange(0, 360, 10), speed, speed + rng.randint(8, 20))
    if kind < 0.32:
        return "/////KT"
    return "%03d%02dKT" % (rng.randrange(0, 360, 10), rng.randint(0, 20))


def visibility(american):
    if rng.random() < 0.15:
        return "CAVOK"
    if american:
        return rng.choice(["10SM", "6SM", "P6SM", "3SM", "1 1/2SM", "3/4SM", "1/2SM", "M1/4SM"])
    return rng.choice(["9999", "9999", "8000", "4000", "4000 1500SW", "1200", "0800", "0300", "10KM", "////"])


def weather():
    if rng.random() < 0.6:
        return []
    groups = ["-RA", "RA", "+RA", "-SHRA", "BR", "FG", "HZ", "-SN", "+TSRA", "VCSH", "-DZ", "-SHRASN", "TSRAGR"]
    return rng.sample(groups, rng.randint(1, 2))


def clouds():
    if rng.random() < 0.1:
        return [rng.choice(["NSC", "SKC", "CLR", "VV002"])]
    layers = []
    height = rng.randint(2, 40)
    for _ in range(rng.randint(1, 3)):
        cover = rng.choice(["FEW", "SCT", "BKN", "OVC"])
        suffix = rng.choice(["", "", "", "CB", "TCU"])
        layers.append("%s%03d%s" % (cover, height, suffix))
        height += rng.randint(5, 60)
    if rng.random() < 0.05:
        layers.append("BKN///")
    return layers


def temperature():
    t = rng.randint(-25, 35)
    d = t - rng.randint(0, 12)
    fmt = lambda v: ("M%02d" % -v) if v < 0 else "%02d" % v
    if t < 0 and rng.random() < 0.05:
        return fmt(t) + "/"
    return fmt(t) + "/" + fmt(d)


def pressure(american):
    if american:
        return "A%04d" % rng.randint(2900, 3080)
    return "Q%04d" % rng.randint(980, 1040)


def line():
    american = rng.random() < 0.3
    parts = [station(), "%02d%02d%02dZ" % (rng.randint(1, 28), rng.randint(0, 23), rng.choice([20, 50]))]
    if rng.random() < 0.1:
        parts.append("AUTO")
    parts.append(wind())
    if rng.random() < 0.1:
        start = rng.randrange(0, 360, 10)
        parts.append("%03dV%03d" % (start, (start + 60) % 360))
    vis = visibility(american)
    parts.append(vis)
    if vis in ("0800", "0300", "1200") and rng.random() < 0.5:
        parts.append("R%02dL/%04dN" % (rng.randint(1, 36), rng.randint(300, 1500)))
    if vis != "CAVOK":
        parts += weather()
        parts += clouds()
    parts.append(temperature())
    parts.append(pressure(american))
    if rng.random() < 0.05:
        parts.append("R%02d/290050" % rng.randint(1, 36))
    parts.append(rng.choice(["NOSIG", "", "", "BECMG 4000 BR", "TEMPO SHRA"]))
    return " ".join(p for p in parts if p)


out = Path(__file__).resolve().parent.parent / "bench" / "data" / "metars.txt"
out.write_text("\n".join(line() for _ in range(COUNT)) + "\n")
print("wrote", COUNT, "lines to", out)
