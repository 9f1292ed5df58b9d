#!/usr/bin/env python3
"""Writes the golden theme files from the file layout alone (not from the program's writer).

The model: the aircraft point twice (range 17 NM or less gives no grid), columns = rows = 0, each
point filled from the one record described in weatherfixtures.h (GoldenRecord)."""
import struct

e = 100  # station elevation, metres


def wind(height, speed, gust, direction, variance, turbulence, shear):
    return struct.pack('<5f2I', height, speed, gust, direction, variance, turbulence, shear)


def point():
    out = struct.pack('<8HI4si', 2, 0, 2, 0, 1, 0, 2, 0, 0, b'    ', 127)
    # Surface: gust = speed + gust, directions in exact degrees.
    out += wind(600 - e, 10, 15, 16384 * 360 * (1 / 65536), 1820 * 360 * (1 / 65536), 2, 1)
    # Layers: gust alone, whole degrees rounded (180.55 degrees give 181).
    out += wind(600 - e, 10, 5, round(16384 * 360 / 65536), round(1820 * 360 / 65536), 2, 1)
    out += wind(3000 - e, 30, 0, round(32868 * 360 / 65536), 0, 0, 0)
    # Visibility: hundredths of a statute mile to metres, no elevation taken off.
    out += struct.pack('<3f', 1000 / 100 * 1609.344, -100, 500)
    out += struct.pack('<3f', 2000 / 100 * 1609.344, 5000, 9000)
    # Cloud: deviation always 0.
    out += struct.pack('<HH3f4IfII', 8, 0, 1000 - e, 2000 - e, 0, 5, 2, 1, 1, -50, 3, 2)
    out += struct.pack('<4f', 100 - e, 15, 3.0, 10)
    out += struct.pack('<4f', 4000 - e, 25, 3.0, -5)
    out += struct.pack('<If', 0, 1012.0)
    return out


data = struct.pack('<I2B', 9, 0x01, 0xFD)
data += point()
data += struct.pack('<f2B2i', 3.0, 0x02, 0xFD, 0, 0)
offset = len(data)
data += struct.pack('<HH', 1, (offset + 9) & 0xFFFF)
data += struct.pack('<f', 3.0)
data += point()
data += struct.pack('<f', 3.0)
open('smallest.WTB', 'wb').write(data)

text = ('[Main]\r\n'
        'Title = "Nimbrava"\r\n'
        'Description = "This is the weather model of Nimbrava. For further information '
        'https://www.nimbrava.example. Size:  Date: Mon Dec 14 18:22:50 2026\r\n'
        '"\r\n'
        'Version = 9.00')
open('smallest.wt', 'wb').write(text.encode('ascii'))
