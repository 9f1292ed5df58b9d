#!/usr/bin/env python3
"""Writes the navigation data set bench_navdata reads: PMDG fixed-column files and the same
airports as Carenado comma files, about the size of a real add-on's data (15,000 airports with
runways, 10,000 navaids, 100,000 fixes). Invented from a fixed seed; nothing real.

usage: gen_navdata_bench.py <output folder>   (creates <folder>/pmdg and <folder>/carenado)
"""
import os
import random
import string
import sys

AIRPORTS = 15000
NAVAIDS = 10000
FIXES = 100000
LETTERS = string.ascii_uppercase


def code(index, length):
    text = ""
    for _ in range(length):
        text = LETTERS[index % 26] + text
        index //= 26
    return text


def main():
    out = sys.argv[1]
    rnd = random.Random(20261214)
    pmdg = os.path.join(out, "pmdg")
    carenado = os.path.join(out, "carenado")
    os.makedirs(pmdg, exist_ok=True)
    os.makedirs(carenado, exist_ok=True)

    airports = []
    for i in range(AIRPORTS):
        ident = code(i * 7 + 3, 4)
        lat = rnd.uniform(-60.0, 70.0)
        lon = rnd.uniform(-179.0, 179.0)
        elev = rnd.randint(0, 9000)
        runways = []
        for r in range(rnd.randint(1, 3)):
            heading = rnd.randint(1, 36)
            runways.append((f"{heading:02d}", heading * 10, rnd.randint(3000, 13000),
                            lat + rnd.uniform(-0.02, 0.02), lon + rnd.uniform(-0.02, 0.02)))
        airports.append((ident, f"FIELD {i}", lat, lon, elev, runways))

    with open(os.path.join(pmdg, "airports.dat"), "w", newline="\r\n") as f:
        f.write("; generated airport positions\n")
        for ident, _, lat, lon, _, _ in airports:
            f.write(f"{ident}{lat:10.6f} {lon:10.5f}\n")
    with open(os.path.join(pmdg, "wpNavAPT.txt"), "w", newline="\r\n") as f:
        f.write("; generated runways\n")
        for ident, name, _, _, elev, runways in airports:
            for designator, heading, length, rlat, rlon in runways:
                body = f"{name:<24}{ident}{designator:<4}{heading:03d} {length:05d} 110.10 {rlat:10.6f} {rlon:10.5f}"
                f.write(f"{body:<69}"[:69] + f"{elev:>5}\n")

    with open(os.path.join(carenado, "airports.txt"), "w", newline="\r\n") as f:
        f.write("X,2613,14DEC2026/11JAN2027,generated\n")
        for ident, name, lat, lon, elev, runways in airports:
            longest = max(r[2] for r in runways)
            f.write(f"A,{ident},{name},{lat:.6f},{lon:.6f},{elev},5000,0,{longest}\n")
            for designator, heading, length, rlat, rlon in runways:
                f.write(f"R,{designator},{heading},{length},150,1,110.10,{elev},{rlat:.6f},{rlon:.6f},{elev}\n")
            f.write("\n")

    types = ["VORD", "VOR ", "NDB ", "ILSD", "DME "]
    flags = [(1, 1), (1, 0), (0, 0), (0, 1), (0, 1)]
    with open(os.path.join(pmdg, "wpNavAID.txt"), "w", newline="\r\n") as f, \
            open(os.path.join(carenado, "navaids.txt"), "w", newline="\r\n") as g:
        f.write("; generated navaids\n")
        for i in range(NAVAIDS):
            ident = code(i * 11 + 5, 3)
            kind = rnd.randrange(len(types))
            lat = rnd.uniform(-60.0, 70.0)
            lon = rnd.uniform(-179.0, 179.0)
            freq = f"{rnd.uniform(108.0, 117.95):6.2f}"
            f.write(f"{'NAVAID ' + str(i):<24}{ident:<5}{types[kind]}{lat:10.6f} {lon:10.5f}{freq}\n")
            vor, dme = flags[kind]
            g.write(f"{ident},NAVAID {i},{freq},{vor},{dme},195,{lat:.6f},{lon:.6f},1000,XX\n")

    with open(os.path.join(pmdg, "wpNavFIX.txt"), "w", newline="\r\n") as f, \
            open(os.path.join(carenado, "waypoints.txt"), "w", newline="\r\n") as g:
        f.write("; generated fixes\n")
        for i in range(FIXES):
            ident = code(i * 13 + 7, 5)
            lat = rnd.uniform(-60.0, 70.0)
            lon = rnd.uniform(-179.0, 179.0)
            f.write(f"{ident:<24}{ident}{lat:10.6f} {lon:10.5f}\n")
            g.write(f"{ident},{lat:.6f},{lon:.6f},XX\n")


if __name__ == "__main__":
    main()
