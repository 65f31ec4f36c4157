#!/usr/bin/env python3
"""Advance widths of a few characters, as fractions of the em, read straight
from the installed TrueType files (head, hhea, hmtx and the cmap's format-4
subtable), for the expected run widths of typeset_test.cpp. Prints C++ rows.
"""
import struct

FONTS = {
    "math": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "math-it": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
    "math-bf": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "prose": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
}
CASES = [
    ("math", "1"), ("math", "2"), ("math", "="), ("math", "\u2212"), ("math", "sin"), ("math", "\u2211"),
    ("math-it", "x"), ("math-it", "K"), ("math-it", "ab"), ("math-bf", "v"), ("prose", "ha"),
    ("math", "ln"), ("math", "az"), ("math-it", "d"),
]


def tables(data):
    n = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(n):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode()] = (off, length)
    return out


def glyph_id(data, t, ch):
    off = t["cmap"][0]
    n = struct.unpack(">H", data[off + 2:off + 4])[0]
    for i in range(n):
        pid, eid, sub = struct.unpack(">HHI", data[off + 4 + 8 * i:off + 12 + 8 * i])
        s = off + sub
        if struct.unpack(">H", data[s:s + 2])[0] != 4 or (pid, eid) not in ((3, 1), (0, 3)):
            continue
        segx2 = struct.unpack(">H", data[s + 6:s + 8])[0]
        ends = s + 14
        starts = ends + segx2 + 2
        deltas = starts + segx2
        ranges = deltas + segx2
        c = ord(ch)
        for k in range(segx2 // 2):
            end = struct.unpack(">H", data[ends + 2 * k:ends + 2 * k + 2])[0]
            if c > end:
                continue
            start = struct.unpack(">H", data[starts + 2 * k:starts + 2 * k + 2])[0]
            if c < start:
                return 0
            delta = struct.unpack(">h", data[deltas + 2 * k:deltas + 2 * k + 2])[0]
            ro = struct.unpack(">H", data[ranges + 2 * k:ranges + 2 * k + 2])[0]
            if ro == 0:
                return (c + delta) & 0xFFFF
            at = ranges + 2 * k + ro + 2 * (c - start)
            g = struct.unpack(">H", data[at:at + 2])[0]
            return (g + delta) & 0xFFFF if g else 0
    raise SystemExit("no format-4 cmap")


def advance_em(path, text):
    data = open(path, "rb").read()
    t = tables(data)
    upem = struct.unpack(">H", data[t["head"][0] + 18:t["head"][0] + 20])[0]
    nmetrics = struct.unpack(">H", data[t["hhea"][0] + 34:t["hhea"][0] + 36])[0]
    total = 0
    for ch in text:
        g = glyph_id(data, t, ch)
        assert g != 0, (path, ch)
        g = min(g, nmetrics - 1)
        total += struct.unpack(">H", data[t["hmtx"][0] + 4 * g:t["hmtx"][0] + 4 * g + 2])[0]
    return total / upem


for family, text in CASES:
    print('    {"%s", "%s", %.9g},' % (family, text, advance_em(FONTS[family], text)))
