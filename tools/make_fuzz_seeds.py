#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/ from the test fixtures.

Each seed is named after the SHA-1 of its bytes, as libFuzzer names the inputs it keeps, so that
running the script again adds nothing twice and kept inputs never clash with seeds. Nothing is
deleted. Run from anywhere: python3 tools/make_fuzz_seeds.py
"""

import gzip
import hashlib
import os
import re
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tests", "data")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
# Between the files of an input that stands for several (fuzz/support/fuzzsupport.cpp).
SEPARATOR = b"\n~~~~\n"
MAX_SIZE = 64 * 1024


def read(*path):
    with open(os.path.join(*path), "rb") as file:
        return file.read()


def data(path):
    return read(DATA, path)


def literals(test, pattern):
    """Wide string literals of a test source that match the pattern (escapes left as they are)."""
    text = read(ROOT, "tests", test).decode("utf-8")
    return [m.encode("utf-8") for m in re.findall(r'L"((?:[^"\\]|\\.)*)"', text) if re.match(pattern, m)]


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        if len(seed) > MAX_SIZE:
            raise SystemExit("%s: a seed of %d bytes is over %d" % (target, len(seed), MAX_SIZE))
        path = os.path.join(folder, hashlib.sha1(seed).hexdigest())
        if not os.path.exists(path):
            with open(path, "wb") as file:
                file.write(seed)


def lines(text):
    return [line for line in text.replace(b"\r", b"").split(b"\n") if line.strip()]


def section(bundle, name):
    start = bundle.find(b"[" + name + b"]")
    end = bundle.find(b"[/" + name + b"]")
    return bundle[start + len(name) + 2:end] if 0 <= start < end else b""


def shape_pair(shape_type, records, stated_index_length=None):
    """A shape file and its index, separated, with one record per entry of records (a list of parts,
    each a list of (x, y)); point types take the first vertex. stated_index_length overrides the
    index header's length in bytes."""
    contents = []
    for parts in records:
        vertices = [v for part in parts for v in part]
        xs = [v[0] for v in vertices]
        ys = [v[1] for v in vertices]
        if shape_type == 1:
            contents.append(struct.pack("<idd", 1, xs[0], ys[0]))
            continue
        starts, start = [], 0
        for part in parts:
            starts.append(start)
            start += len(part)
        contents.append(struct.pack("<i4dii", shape_type, min(xs), min(ys), max(xs), max(ys), len(parts),
                                    len(vertices)) +
                        struct.pack("<%di" % len(starts), *starts) +
                        b"".join(struct.pack("<dd", x, y) for x, y in vertices))
    everything = [v for parts in records for part in parts for v in part]
    box = struct.pack("<4d", min(v[0] for v in everything), min(v[1] for v in everything),
                      max(v[0] for v in everything), max(v[1] for v in everything)) + struct.pack("<4d", 0, 0, 0, 0)

    def header(length):
        return struct.pack(">7i", 9994, 0, 0, 0, 0, 0, length // 2) + struct.pack("<ii", 1000, shape_type) + box

    body, index, offset = b"", b"", 100
    for number, content in enumerate(contents, 1):
        body += struct.pack(">ii", number, len(content) // 2) + content
        index += struct.pack(">ii", offset // 2, len(content) // 2)
        offset += 8 + len(content)
    index_length = 100 + len(index) if stated_index_length is None else stated_index_length
    return header(100 + len(body)) + body + SEPARATOR + header(index_length) + index


def frame(command, msg_id, payload):
    return b"@%04d;%04d;%08d;" % (command, msg_id, len(payload)) + payload


def png(width, height, rows=None):
    """A PNG of grey points; rows=None writes the pixels, else the given (possibly wrong) data."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    if rows is None:
        rows = zlib.compress(b"".join(b"\0" + bytes([(x * 7 + y) & 0xFF for x in range(width)]) for y in range(height)))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", rows) + chunk(b"IEND", b""))


def version_record(ms, ls, translations, stated_size=None, stated_count=None):
    """A program file's version record as the platform appends it: the record, its size, "NVRE"."""
    body = struct.pack("<IIIIII", 0xFEEF04BD, ms, ls, ms, ls, len(translations) if stated_count is None else stated_count)
    body += b"".join(struct.pack("<HH", language, page) for language, page in translations)
    record = b"NVRS" + struct.pack("<I", (8 + len(body)) if stated_size is None else stated_size) + body
    return record + struct.pack("<I", len(record)) + b"NVRE"


def main():
    bundles = [data("services/bundle.txt"), data("downloads/bundle.txt")]

    metars = lines(data("weather/metar_section.txt")) + lines(data("ui/search_metars.txt"))
    for bundle in bundles:
        metars += lines(section(bundle, b"METAR"))
    metars += literals("aviation/tst_metar.cpp", r"[A-Z0-9]{3,4} \d{6}Z")
    metars += lines(read(ROOT, "bench", "data", "metars.txt"))[:150]
    # Slow for a matcher that backtracks: the line a fuzzer found (minutes at 20 letters), and runs
    # of direction letters, runway-range slashes and signs.
    metars += [b"XAGJ 122350Z 0500NNNN350Z 0500NNNNNNNNNNNNNNNNNNNN4KD 1H Y",
               b"EDDF 131150Z 27010KT 1500" + b"NDVS" * 60 + b"X FEW030 15/08 Q1013",
               b"EDDF 131150Z 27010KT 9999 R27" + b"/N" * 200 + b"X FEW030",
               b"EDDF 131150Z 27010KT 9999 " + b"+" * 300 + b"RA FEW030"]
    write("metar", metars)

    synop_text = [data("weather/synop_section.txt")] + [section(b, b"SYNOP") for b in bundles]
    synops = [piece.strip() for text in synop_text for piece in text.split(b"=") if piece.strip()]
    synops += literals("aviation/tst_synop.cpp", r"(AAXX|BBXX|OOXX) ")
    synops += literals("aviation/tst_stores.cpp", r"(AAXX|BBXX|OOXX) ")
    # Slow for a matcher that backtracks: long runs of blanks in a ship's and a mobile's header.
    synops += [b"BBXX" + b" " * 900 + b"X", b"OOXX" + b" " * 900 + b"X"]
    write("synop", synops)

    tafs = data("weather/taf_section.txt")
    # The layouts a section may have: one TAF a line, change groups indented or at the margin, a
    # station's report without the word TAF, date lines between reports.
    one_a_line = (b"TAF EDDF 171500Z 1715/1818 09025G35KT 1200 +RA BKN005\n"
                  b"TAF EHAM 171500Z 1715/1818 31045G60KT 9999 FEW020 TEMPO 1715/1720 32050G70KT\n"
                  b"TAF EDDM 171500Z 1715/1818 24008KT CAVOK\n")
    layouts = [one_a_line, one_a_line.replace(b"\n", b"\r\n"),
               one_a_line.replace(b" TEMPO", b"\n     TEMPO").replace(b" BKN005", b"\n\tBKN005"),
               one_a_line.replace(b" TEMPO", b"\nTEMPO").replace(b"TAF EDDM ", b"EDDM "),
               b"TAF AMD\nEDDF 171530Z 1716/1818 09025G35KT\nEDDS 1715/1818 22005KT 9999\n",
               b"2026/12/17 15:00\n" + one_a_line.replace(b"\nTAF", b"\n2026/12/17 15:00\nTAF")]
    # TAF lines indented as deep as their change groups (blanks, a tab), and lines ended by a lone CR.
    indented = [b"TAF LOWI 171700Z 1718/1824 VRB03KT 9999 FEW045", b"TEMPO 1718/1722 4000 -SN BKN020",
                b"TAF NZWN 171709Z 1718/1906 34025G40KT 9999 BKN025", b"RJTT 171704Z 1718/1824 33008KT 9999 FEW030",
                b"FM180300 12010KT 9999 SCT020"]
    layouts += [b"  " + b"\n  ".join(indented) + b"\n", b"\t" + b"\r\n\t".join(indented) + b"\r\n",
                b"\r".join(indented) + b"\r", b"  " + b"\r  ".join(indented) + b"\r\r"]
    # Slow for a reader that walks a TAF again for each line: a long run of amendment words, then
    # many station lines; many short TAFs; long blank lines.
    deep = [b"TAF" + b" AMD" * 4000 + b"\n" + b"EDDF 171500Z 1715/1818\n" * 1500,
            b"TAF EDDF 171500Z 1715/1818 X\n" * 2000,
            b" " * 30000 + b"TAF EDDF 171500Z\n" + b"\t" * 30000]
    write("taf", [tafs] + [b"TAF" + block for block in tafs.split(b"TAF")[1:]] +
          [section(b, b"TAF") for b in bundles] + layouts + deep)

    upper = data("weather/upperair_section.txt")
    # A converted file's header names its grid: a place outside it has no upper air from it.
    converted = (b"# own upper-air address TIME:1797163200 AREA:50.0,51.0,8.0,9.0 STEP:0.5000,0.5000\n" +
                 b"\n".join(lines(upper)[1:]))
    # An own file's grid points without sea-level pressure, without 2 m humidity, without either.
    unmarked = (b"# own upper-air address TIME:1797163200 AREA:50.0,51.0,8.0,8.0 STEP:1.0000,0.0000\n"
                b"GRIB 13180 00000 99500 10080 99/// 06034 22008 0000110 07042 25025 8501500 00138 27040\n"
                b"GRIB 13180 00000 99510 10080 99002 060// 22008 0000110 07042 25025 8501500 00138 27040\n")
    # Answers of a 200 that are no upper air: empty, an error page, a file cut after its first line,
    # and a page whose title never ends.
    not_upper = [b"", b"<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>502</body>\r\n</html>\r\n",
                 lines(upper)[0] + b"\n", b"<!DOCTYPE html><title>" + b"x" * 8000]
    write("upperair", [upper, data("weather/upperair_error.txt"), converted, unmarked] + lines(upper)[1:] +
          literals("aviation/tst_grib.cpp", r"GRIB \d") + not_upper)
    stored_wind = gzip.compress(upper, mtime=0)
    write("storedupperair", [data("history/grib_0600.gz"), stored_wind, stored_wind[:len(stored_wind) // 2],
                             gzip.compress(data("weather/upperair_error.txt"), mtime=0), upper,
                             zlib.compress(upper)])

    program = b"MZ\x90\x00" + b"\x00" * 60 + b"program code"
    write("versionrecord", [program + version_record(0x00030000, 0x00020000, [(0x0409, 0x04B0)]),
                            version_record(0x00010002, 0x00030004, [(0x0407, 0x04E4), (0x0409, 0x04B0)]),
                            program + version_record(0x00030000, 0, []),
                            program + version_record(0x00030000, 0, [(0x0409, 0x04B0)], stated_count=0x40000000),
                            program + version_record(0x00030000, 0, [(0x0409, 0x04B0)], stated_size=12),
                            b"\xff\xff\xff\x7fNVRE", program, b""])

    tile = png(16, 16)
    write("tileprobe", [tile, tile[:len(tile) // 2], png(100000, 100000, rows=zlib.compress(b"\0" * 64)),
                        png(4097, 1), b"<html><body>404 Not Found</body></html>",
                        b"GIF89a\x01\x00\x01\x00\x00\x00\x00;", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00"])

    metar_section = data("weather/metar_section.txt")
    synop_section = data("weather/synop_section.txt")
    write("bundle", bundles + [
        data("services/bundle.txt.gz"),
        data("downloads/bundle.gz"),
        gzip.compress(b"[METAR]\n" + metar_section + b"[/METAR]\n[SYNOP]\n" + synop_section +
                      b"[/SYNOP]\n[TAF]\n" + tafs + b"[/TAF]\n", mtime=0),
        data("history/metar_1000.gz") + SEPARATOR + data("history/synop_1000.gz"),
        metar_section + SEPARATOR + synop_section,
        # The user's own addresses in the layouts of public sources.
        data("downloads/own_cycle.txt") + SEPARATOR + data("downloads/own_synops_lines.txt"),
        data("downloads/own_prefixed.txt") + SEPARATOR + synop_section,
        data("downloads/own_metars.csv") + SEPARATOR + data("downloads/own_synops_lines.txt.gz"),
        data("downloads/own_metars.csv.gz") + SEPARATOR + b"AAXX 13121 10637\x00 41560\n",
        # SYNOPs one a line with "=" on some lines, over two lines, a zero byte on a last line; a bulletin.
        metar_section + SEPARATOR + data("downloads/own_synops_mixed.txt"),
        metar_section + SEPARATOR + data("downloads/own_synops_mixed.txt").replace(b"333 82630 =", b"333 8\x002630 ="),
        b"[SYNOP]\nAAXX 13121\n10637 41560 82412 10080\n      20040 39987=\n03772 41560 72514=\n[/SYNOP]\n",
    ])

    # The GRIB2 converter's CSV: two levels at four grid points, surface values, a later time.
    def csv_line(variable, level, lon, lat, value, valid=b"2026-12-13 18:00:00"):
        return (b'"2026-12-13 12:00:00","' + valid + b'","' + variable + b'","' + level + b'",' +
                b"%g,%g,%g\n" % (lon, lat, value))
    grid = [(8, 51), (9, 51), (8, 50), (350.25, -33.5)]
    levels = b""
    for level, height, kelvin in ((b"850 mb", 1500, 271.15), (b"500 mb", 5600, 250.15)):
        for i, (lon, lat) in enumerate(grid):
            levels += csv_line(b"HGT", level, lon, lat, height + i)
            levels += csv_line(b"TMP", level, lon, lat, kelvin + i)
            levels += csv_line(b"RH", level, lon, lat, 40 + 10 * i)
            levels += csv_line(b"UGRD", level, lon, lat, 10 - 8 * i)
            levels += csv_line(b"VGRD", level, lon, lat, -5 + 30 * i)
    surface = (csv_line(b"PRMSL", b"mean sea level", 8, 51, 101325) +
               csv_line(b"TMP", b"2 m above ground", 8, 51, 280.5) +
               csv_line(b"UGRD", b"10 m above ground", 8, 51, 3) +
               csv_line(b"VGRD", b"10 m above ground", 8, 51, -4) +
               csv_line(b"UGRD", b"500 mb", 8, 51, 70, b"2026-12-13 21:00:00"))
    write("upperaircsv", [levels, levels + surface, read(DATA, "core", "fake_grib2csv.sh")])

    # The GRIB2 converter: the small upper-air file, one record of it, one cut short, and records
    # whose grid sides, point count or stated length were damaged (four bytes each), whose unit of
    # forecast time is none (ecCodes' validity never returned) or whose grid has a side of no points
    # (ecCodes' grid walk crashed), a record whose start mark was changed (its bytes then belong to
    # no record) and one of a product template ecCodes does not know.
    grib = data("core/upperair_small.grib2")

    def damaged(offset, replacement):
        return grib[:offset] + replacement + grib[offset + len(replacement):]

    write("grib2csv", [grib, grib[:191], grib[:300], damaged(67, bytes.fromhex("6b000000")),
                       damaged(43, bytes.fromhex("7fffffff")), damaged(12, bytes.fromhex("7fffffff")),
                       damaged(508, bytes.fromhex("1d")), damaged(70, bytes.fromhex("00")),
                       damaged(192, b"X"), damaged(307, bytes.fromhex("fde8"))])

    aircraft = data("bridge/aircraft_answer.txt").rstrip(b"\n")
    answers = [
        frame(1, 1, b"SERVERAPI=3.3"),
        frame(7, 81, b"FS_CONNECTED=1;SIMID=13;SIMNAME=X-Plane 12;INTERFACEID=4;INTERFACENAME=Nimbrava-Bridge"),
        frame(7, 2, aircraft),
        frame(7, 3, b"NumOfStation=2:FuelWeight=6.700000:StationID=3|Name=Left Main|Capacity=50.000000|"
                    b"Level=40.000000:StationID=7|Name=Right Main|Capacity=50.000000|Level=40.000000"),
        frame(7, 4, b"NumOfStation=2:StationName=Pilot|Type=1|MaxWeight=300.000000|Weight=170.000000:"
                    b"StationName=Rear Cargo|Type=5|MaxWeight=120.000000|Weight=40.000000"),
        frame(7, 18, b"comm1active=11800:comm1standby=11800:comm2active=11800:comm2standby=11800:"
                     b"nav1active=11030:nav1standby=11030:nav2active=11030:nav2standby=11030"),
        frame(7, 23, b"Time=1765712400"),
        frame(8, 11, b"Error: request refused by the bridge"),
    ]
    # The first byte is the size of the pieces the stream arrives in, less one.
    write("bridgestream", [b"\xff" + b"".join(answers), b"\x00" + b"".join(answers[:3]),
                           b"\x06noise" + answers[2] + answers[3]] + [b"\x13" + a for a in answers])
    write("bridgedatagram", [frame(7, 2, aircraft), frame(7, 2, aircraft) + b"\0tail", frame(7, 3, aircraft)])

    write("navdatapmdg", [SEPARATOR.join(data("navdata/pmdg/" + name) for name in
                                         ("airports.dat", "wpNavAPT.txt", "wpNavAID.txt", "wpNavFIX.txt"))])
    write("navdatacarenado", [SEPARATOR.join(data("navdata/carenado/" + name) for name in
                                             ("airports.txt", "navaids.txt", "waypoints.txt"))])
    # A SID named, and one with a point, longer than any real one: left out.
    write("procedures", [data("navdata/PROC/EDDT.txt"),
                         b"SID,ABC1A,26R,1\nIF,ABC,52.5,13.2\n\nSID," + b"N" * 300 + b",26R,1\nIF,ABC,52.5,13.2\n\n"
                         b"SID,DEF1B,08L,1\nTF," + b"P" * 4000 + b",52.6,13.3\n\n"])
    write("infofile", [data("updates/nimbrava_v3_info.php"), data("services/typedvalue.ini")])
    write("historylist", [data("history/history_list.xml"), data("ui/history_list.xml")])
    write("plancoordinates", ["N47\u00b0 30' 0\",W122\u00b0 15' 0\",+429.00".encode("utf-8"),
                              b"N47* 30' 0\", W122* 15' 0\", +429.00", b"S33* 56' 46\", E151* 10' 38\", -12.00",
                              b"N50* 2' 0\"", b"", b"X,*,"])
    routefinder = data("flightplanner/routefinder.txt")
    write("routefindertext", [routefinder, routefinder.replace(b"\n", b"\r\n"),
                              routefinder.replace(b"Tracks are magnetic", b"tracks are magnetic"),
                              b"EDDF" + b" " * 24 + b"N50* 1' 59\"" + b" " * 5 + b"E8* 34' 14\"" + b" " * 7 + b" X\n",
                              b"Tracks are magnetic\n" + routefinder, b""])
    fpd = os.path.join(DATA, "flightplanner", "fpd")
    write("fpdreplies", [read(fpd, name) for name in sorted(os.listdir(fpd))] +
          [b"<html><body>Down for maintenance</body></html>", b'{"message":"Internal error"}',
           # A node's name longer than any real one: that plan is left out.
           read(fpd, "plans.json").replace(b'"Wurzburg"', b'"' + b"W" * 60000 + b'"')])
    plans = os.path.join(DATA, "flightplanner", "planfiles")
    fs2004 = (b"[flightplan]\r\ntitle=EDDF to EDDM\r\ncruising_altitude=24000\r\n"
              b"departure_id=EDDF, N50* 1.98', E8* 34.28', +000364.00\r\n"
              b"destination_id=EDDM, N48* 21.23', E11* 47.17', +001487.00\r\n"
              b"departure_name=Frankfurt, Main\r\n"
              b"waypoint.0=ED, RID, , RID, V, N49* 46.34', E8* 22.42', +000000.00,\r\n"
              b"waypoint.1=V, N49* 46.34', E8* 22.42', +0,\r\nwaypoint.3=ED, X, , X, N, N1*, E1*, +0,\r\n")
    # Idents and titles longer than any real one, as long as a seed may hold: refused.
    long_texts = [read(plans, "twoairports_fsx.pln").replace(b">EDDM</ICAOIdent>", b">" + b"W" * 60000 + b"</ICAOIdent>"),
                  read(plans, "twoairports_fsx.pln").replace(b"EDDF to EDDM", b"T" * 60000)]
    long_fs9 = [read(plans, "twoairports_fs9.pln").replace(b"EDDF to EDDM", b"T" * 60000),
                read(plans, "twoairports_fs9.pln").replace(b"ED, EDDM, ,EDDM,", b"ED, " + b"W" * 60000 + b", ,X,")]
    write("planfsx", long_texts + [read(plans, name) for name in ("twoairports_fsx.pln", "pacific_fsx.pln")] +
          [b"<SimBase.Document><Descr>AceXML Document</Descr></SimBase.Document>",
           b"<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"x\">]><d>&a;</d>",
           # A title nesting 21,000 elements deep, left open: the largest a seed may be. The fuzz
           # run takes inputs of 512 KB for this target, so that it reaches 100,000 and more.
           b"<SimBase.Document><FlightPlan.FlightPlan><Title>" + b"<a>" * 21000])
    write("planfs9", [read(plans, name) for name in ("twoairports_fs9.pln", "pacific_fs9.pln", "pacific.fms")] +
          [fs2004, b"[flightplan]\r\n"] + long_fs9)
    write("weatherevents", [b'[{"date":"2026-12-13","title":"Storm front","icao":"EDDF"}]', b"[]"])

    cfgs = os.path.join(DATA, "aircraft", "cfg")
    write("aircraftcfg", [read(cfgs, name) for name in sorted(os.listdir(cfgs))])
    typed = data("services/typedvalue.ini")
    write("aircraftprofile", [data("aircraft/profiles/C172.cfg"), data("aircraft/profiles/aircrafts.cfg"), typed])
    samples = b"".join(b"Positions\\%d\\lat=%s\nPositions\\%d\\lon=%s\nPositions\\%d\\height=%d\n"
                       b"Positions\\%d\\time=%s\nPositions\\%d\\state=%d\n"
                       % (i, lat, i, lon, i, height, i, time, i, state)
                       for i, lat, lon, height, time, state in ((1, b"50.03", b"8.57", 364, b"10:00:00", 1),
                                                                 (2, b"50.87", b"7.14", 302, b"10:40:00", 9)))
    header = (b"[Flight]\n%23Comment=Landingrate in ft/min\nAircraftName=Cessna 172 Skyhawk\nAircraftReg=D-EABC\n"
              b"Dep=EDDF\nDest=EDDK\nTakeOffTime=15.12.2026 10:00:00\nLandingTime=15.12.2026 10:40:00\n"
              b"LandingRate=-180\n")
    write("flightfile", [header + samples + b"Positions\\size=2\n", header + b"Positions\\size=2000000000\n", typed])
    main_ini = (b"[General]\nunknown=kept\n\n[interface]\nip=127.0.0.1\nport=1234\n\n[main]\n"
                b"profile=night.ini\nwindowstate=@ByteArray(\\0\\0\\0\\xff\\0)\n\n[map]\nlastpos=\"51.3:13.5\"\n\n"
                b"[paths]\nsim=C:\\\\Sim\n\n[url]\nhost=https://host.example\n")
    profile = (b"[weather]\nrange=100\nupdatetime=600\nsynopoff=false\n\n[waather]\n"
               b"urlexternmetar=\"http://127.0.0.1/m, n\"\nlist=a, b , \" c\"\n; comment\n")
    escapes = b"\xef\xbb\xbf[%General]\nx=\\x20ac\\101\\t\\\n\n[a%20b]\nk%3D=@@at\nf=@Variant(\\0\\0\\0\\x87@ \\0\\0)\n"
    write("settingsini", [main_ini, profile, escapes, typed, b"[weather\nrange=100\n[x]\njunk\n"])
    write("settingsprofile", [profile, escapes, typed, b"[weather]\nrange=far\nupdatetime=9"])
    write("siteaccount", [b'{"userid": 7, "username": "pilot1", "aircraftconfigfolder": "x"}', b"{}", b"[1, 2]",
                          b'{"userid": "7"}', b"Login=success\nUserID=42", b"Login=failed", b"a=b=c",
                          b"Login=success\r\nUserID=42\r\n", b"Login\nUserID", b""])

    def station_record(ident, lat, lon, elev, name):
        return ident.ljust(4, b"\0") + struct.pack("<fffB", lat, lon, elev, len(name)) + name

    stations = b"EDDFKSFOABC\0EGLL"
    records = (station_record(b"EDDF", 50.0333, 8.5706, 111.0, b"FRANKFURT MAIN, Germany") +
               station_record(b"ABC", 37.5, 359.5, 2.0, "M\u00fcnchen-Riem, Deutschland".encode("utf-8")) +
               station_record(b"LONG", -33.9, 151.2, 6.0, b"N" * 200))
    write("wxstationfiles", [stations + SEPARATOR + records,
                             stations + b"ED" + SEPARATOR + records + records[:30],
                             SEPARATOR + station_record(b"EDDF", 50.0, 8.5, 111.0, b"")])

    stored = data("history/stored_202612131150.xml")
    write("storedweather", [stored, stored.replace(b"<filewx>", b"<filewx>../").replace(b"</location>", b"</location><<"),
                            b"<weather time=\"2026-12-13 11:50\"><title>&lt;b&gt;x</title><filewind>C:\\w.gz</filewind>"
                            b"</weather>"])
    write("airportsadd", [data("navdata/airportsadd.dat"), data("ui/airportsadd.dat"),
                          b"# icao;name;country;elev;lat;lon;\nZZA0;Name;DE;100;50,5;8,25;\n;;;;;\nZZA1;x;y;z;NaN;1e999;\n"])
    write("icaosoldnew", [data("ui/airportsadd.dat") + SEPARATOR + data("ui/icaosoldnew.dat"),
                          SEPARATOR + b"EDDT,EDDB\n#,x\nLOWW\n,,,\n"])

    square = [(0.0, 0.0), (0.0, 10.0), (10.0, 10.0), (10.0, 0.0), (0.0, 0.0)]
    hole = [(2.0, 2.0), (4.0, 2.0), (4.0, 4.0), (2.0, 4.0), (2.0, 2.0)]
    river = [(-8.0, -8.0), (-6.0, -7.0), (-4.0, -6.0)]
    # The last seed is the damaged pair whose index states 27 million records.
    write("shapefile", [shape_pair(5, [[square, hole], [[(20.0, 20.0), (21.0, 22.0), (22.0, 20.0)]]]),
                        shape_pair(3, [[river], [river, [(1.0, 1.0), (2.0, 3.0)]]]),
                        shape_pair(1, [[[(8.5, 50.0)]], [[(-73.8, 40.6)]]]),
                        shape_pair(8, [[[(1.0, 2.0), (3.0, 4.0)]]]),
                        shape_pair(5, [[square]], stated_index_length=100 + 8 * 27000000)])

    # A typed number, as a field's text (the first byte picks the locale's separator).
    write("typednumber", [b"\x001234.5", b"\x0112,5", b"\x001l0", b"\x011l0,5", b"\x001,000,000", b"\x00-5",
                          b"\x011.000,5", b"\x00 601 ", b"\x00" + b"9" * 400, b"\x00."])


if __name__ == "__main__":
    main()
