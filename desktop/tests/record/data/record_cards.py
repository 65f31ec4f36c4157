#!/usr/bin/env python3
"""Expected caption and title card documents for record_cards_docs_test.cpp,
computed from the card formulas in 32-bit float arithmetic (every operation
rounded to single precision through struct), with the line widths taken as
inputs from WIDTHS below.

WIDTHS are the widths that the renderer measures on this machine. Each one is
first checked here against the drawn extent computed straight from the
Liberation Sans files (cmap, hmtx, loca, glyf: the pen position of the last
inked glyph plus its xMax, scaled), within the renderer's grids (1/1024
pixel a glyph position, 1/64 pixel an outline extent), so the inputs are
known to be the right edges of the glyph outlines and not anything else.

Writes record_cards.inc beside this script. Run: python3 record_cards.py
"""
import math
import os
import struct
import sys
from decimal import Decimal

REGULAR = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"


# --- 32-bit floats ---------------------------------------------------------

def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    return f32(a / b)


def round_away(x):
    return f32(math.copysign(math.floor(abs(x) + 0.5), x))


def plain(x):
    """Shortest decimal that reads back as the same float32, no exponent."""
    for p in range(1, 10):
        s = "%.*g" % (p, x)
        if f32(float(s)) == x:
            break
    d = Decimal(s)
    text = format(d, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def one_decimal(x):
    return "%.1f" % x


# --- font tables -----------------------------------------------------------

def u16(d, o):
    return struct.unpack(">H", d[o:o + 2])[0]


def i16(d, o):
    return struct.unpack(">h", d[o:o + 2])[0]


class Font:
    def __init__(self, path):
        d = open(path, "rb").read()
        n = u16(d, 4)
        self.t = {}
        for i in range(n):
            tag, _, off, _ = struct.unpack(">4sIII", d[12 + 16 * i:28 + 16 * i])
            self.t[tag.decode()] = off
        self.d = d
        self.upem = u16(d, self.t["head"] + 18)
        self.loc_format = i16(d, self.t["head"] + 50)
        self.metrics = u16(d, self.t["hhea"] + 34)

    def glyph(self, c):
        d, off = self.d, self.t["cmap"]
        for i in range(u16(d, off + 2)):
            pid, eid, sub_off = struct.unpack(">HHI", d[off + 4 + 8 * i:off + 12 + 8 * i])
            s = off + sub_off
            if u16(d, s) != 4 or (pid, eid) not in ((3, 1), (0, 3)):
                continue
            segx2 = u16(d, s + 6)
            ends = s + 14
            starts = ends + segx2 + 2
            deltas = starts + segx2
            ranges = deltas + segx2
            for k in range(segx2 // 2):
                if c > u16(d, ends + 2 * k):
                    continue
                start = u16(d, starts + 2 * k)
                if c < start:
                    return 0
                delta = i16(d, deltas + 2 * k)
                ro = u16(d, ranges + 2 * k)
                if ro == 0:
                    return (c + delta) & 0xFFFF
                g = u16(d, ranges + 2 * k + ro + 2 * (c - start))
                return (g + delta) & 0xFFFF if g else 0
        raise SystemExit("no format-4 cmap")

    def advance(self, g):
        g = min(g, self.metrics - 1)
        return u16(self.d, self.t["hmtx"] + 4 * g)

    def x_max(self, g):
        d, loca = self.d, self.t["loca"]
        if self.loc_format == 0:
            a, b = u16(d, loca + 2 * g) * 2, u16(d, loca + 2 * g + 2) * 2
        else:
            a, b = struct.unpack(">II", d[loca + 4 * g:loca + 4 * g + 8])
        return None if a == b else i16(d, self.t["glyf"] + a + 6)


FONTS = {False: Font(REGULAR), True: Font(BOLD)}


def font_right_edge(text, bold, size):
    f = FONTS[bold]
    pen, right = 0, 0
    for ch in text:
        g = f.glyph(ord(ch))
        assert g != 0, ch
        xm = f.x_max(g)
        if xm is not None:
            right = max(right, pen + xm)
        pen += f.advance(g)
    return right * size / f.upem


# --- measured widths (inputs) ----------------------------------------------

# (bold, size, text) -> the width measure_text_width gives on this machine.
WIDTHS = {
    (False, 34, "&"): 22.140625,
    (False, 34, "&lt;"): 46.0703125,
    (False, 34, "<"): 18.203125,
    (False, 34, "H"): 21.78125,
    (False, 34, "HH"): 46.3359375,
    (True, 70, "Hello"): 168.410156,
    (False, 12, "ll"): 4.5234375,
    (False, 12, "the crest"): 45.9375,
    (False, 12, "the crest and"): 68.609375,
    (False, 12, "the crest and the"): 88.859375,
    (False, 12, "the crest and the weir"): 114.527344,
    (False, 12, "the crest and the weir height"): 150.671875,
    (False, 12, "the crest and the weir height of"): 164.125,
    (False, 12, "the crest and the weir height of the"): 183.578125,
    (False, 12, "the crest and the weir height of the section"): 224.6875,
    (True, 47, "a rectangular"): 294.464844,
    (True, 47, "a rectangular section"): 469.875,
    (False, 34, "Set H"): 82.2617188,
    (False, 34, "Set H to"): 121.410156,
    (False, 34, "Set H to 0.3"): 178.058594,
    (False, 34, "Set H to 0.3 m"): 215.070312,
    (False, 23, "Flow over"): 99.3203125,
    (False, 23, "Flow over a"): 118.882812,
    (False, 23, "Flow over a weir"): 167.0625,
    (False, 23, "Flow over a weir &"): 188.816406,
    (False, 23, "Flow over a weir & its"): 217.734375,
    (False, 23, "Flow over a weir & its <limits>"): 303.078125,
    (False, 12, "The discharge"): 75.5078125,
    (False, 12, "The discharge depends"): 124.984375,
    (False, 12, "The discharge depends on"): 141.320312,
    (False, 12, "The discharge depends on the"): 161.585938,
    (False, 12, "The discharge depends on the head"): 191.378906,
    (False, 12, "The discharge depends on the head over"): 218.625,
    (False, 12, "The discharge depends on the head over the"): 238.304688,
    (False, 12, "The discharge depends on the head over the crest"): 268.09375,
    (False, 12, "The discharge depends on the head over the crest and"): 290.765625,
    (False, 12, "The discharge depends on the head over the crest and the"): 311.015625,
    (False, 12, "The discharge depends on the head over the crest and the weir"): 336.6875,
    (False, 12, "The discharge depends on the head over the crest and the weir height"): 372.828125,
    (False, 12, "The discharge depends on the head over the crest and the weir height of"): 386.28125,
    (False, 12, "The discharge depends on the head over the crest and the weir height of the"): 405.738281,
    (False, 12, "The discharge depends on the head over the crest and the weir height of the section"): 446.84375,
    (False, 12, "Supercalifragilistic"): 96.390625,
    (False, 34, "\"Quoted\" it's"): 184.371094,
    (False, 34, "\"Quoted\" it's done"): 269.1875,
    (True, 70, "Broad-crested weirs"): 670.164062,
    (False, 36, "Discharge over"): 241.507812,
    (False, 36, "Discharge over a"): 272.121094,
    (False, 36, "Discharge over a weir"): 347.539062,
    (True, 47, "Open channel"): 307.460938,
    (True, 47, "Open channel flow"): 417.917969,
    (True, 47, "Open channel flow and"): 511.339844,
    (True, 47, "Open channel flow and the"): 596.390625,
    (True, 47, "Open channel flow and the specific"): 784.71875,
    (True, 47, "Open channel flow and the specific energy"): 953.035156,
    (True, 47, "Open channel flow and the specific energy of"): 1010.80078,
    (True, 47, "Open channel flow and the specific energy of a"): 1050.19922,
    (True, 47, "Open channel flow and the specific energy of a rectangular"): 1318.22656,
    (True, 47, "Open channel flow and the specific energy of a rectangular section"): 1493.63281,
    (False, 24, "Only a"): 69.359375,
    (False, 24, "Only a subtitle"): 151.007812,
    (True, 70, "H &"): 118.359375,
    (True, 70, "H & B"): 187.375,
    (True, 70, "H & B <C>"): 339.476562,
    (False, 36, "1 <"): 49.2890625,
    (False, 36, "1 < 2"): 79.265625,
    (False, 36, "1 < 2 \"quoted\""): 225.210938,
}

NEEDED = []


def width(text, bold, size):
    if text.strip() == "":
        return 0.0
    key = (bold, size, text)
    if key not in WIDTHS:
        NEEDED.append(key)
        return 0.0
    return f32(WIDTHS[key])


def fit(text, bold, size, limit):
    lines, current = [], ""
    for word in text.split():
        if not current:
            current = word
            continue
        candidate = current + " " + word
        if width(candidate, bold, size) > limit:
            lines.append(current)
            current = word
        else:
            current = candidate
    if current:
        lines.append(current)
    return lines


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


FAMILIES = "Liberation Sans, DejaVu Sans"


def text_element(x, y, size, bold, fill, line):
    weight = ' font-weight="700"' if bold else ""
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s"%s fill="%s">%s</text>'
            % (one_decimal(x), one_decimal(y), FAMILIES, plain(size), weight, fill, escape(line)))


# --- caption card ----------------------------------------------------------

def caption(text, W, H):
    s = div(float(H), 1080.0)
    Wf = float(W)
    fs = max(round_away(mul(34.0, s)), 12.0)
    P = round_away(mul(30.0, s))
    V = round_away(mul(18.0, s))
    LH = round_away(mul(f32(1.3), fs))
    limit = sub(mul(f32(0.78), Wf), mul(2.0, P))
    lines = fit(text.strip(), False, fs, limit)
    widths = [width(l, False, fs) for l in lines]
    M = max(widths + [0.0])
    BW = min(float(math.ceil(add(mul(2.0, P), M))), sub(Wf, 8.0))
    BH = float(math.ceil(add(mul(2.0, V), mul(float(len(lines)), LH))))
    rx = round_away(mul(14.0, s))
    sw = max(mul(2.0, s), 1.0)
    out = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s">'
           '<rect x="0" y="0" width="%s" height="%s" rx="%s" fill="#0b0b10" fill-opacity="0.86" '
           'stroke="#f0347a" stroke-opacity="0.55" stroke-width="%s"/>'
           % (plain(BW), plain(BH), plain(BW), plain(BH), plain(rx), plain(sw)))
    for j, (line, w) in enumerate(zip(lines, widths)):
        x = max(mul(sub(BW, w), 0.5), mul(P, 0.5))
        y = add(add(V, mul(float(j), LH)), mul(f32(0.98), fs))
        out += text_element(x, y, fs, False, "#ffffff", line)
    out += "</svg>"
    x_frame = int(round_away(mul(sub(Wf, BW), 0.5)))
    Hf = float(H)
    y_low = max(round_away(sub(sub(Hf, BH), mul(f32(0.05), Hf))), 0.0)
    y_high = round_away(mul(f32(0.06), Hf))
    return out, BW, BH, x_frame, y_low, y_high


# --- title card ------------------------------------------------------------

COLOURS = {True: ("#0b0b10", "#eeedf3", "#a4a1ad", "#f0347a"),
           False: ("#f6f4ef", "#19171f", "#57545f", "#c8155a")}


def title(title_text, subtitle, W, H, dark):
    bg, fg, sub_fg, accent = COLOURS[dark]
    s = div(float(H), 1080.0)
    Wf, Hf = float(W), float(H)
    T = round_away(mul(70.0, s))
    S2 = round_away(mul(36.0, s))
    TLH = mul(f32(1.18), T)
    SLH = mul(f32(1.35), S2)
    G = mul(40.0, s)
    limit = mul(f32(0.8), Wf)
    tl = fit(title_text, True, T, limit)
    sl = fit(subtitle, False, S2, limit)
    total = mul(float(len(tl)), TLH)
    if sl:
        total = add(total, add(mul(float(len(sl)), SLH), G))
    top = mul(sub(Hf, total), 0.5)
    out = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="%d" height="%d" fill="%s"/>'
           % (W, H, W, H, bg))
    for line in tl:
        w = width(line, True, T)
        out += text_element(mul(sub(Wf, w), 0.5), add(top, mul(f32(0.95), T)), T, True, fg, line)
        top = add(top, TLH)
    if sl:
        bar = mul(120.0, s)
        out += ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
                % (one_decimal(mul(sub(Wf, bar), 0.5)), one_decimal(add(top, mul(f32(0.35), G))),
                   one_decimal(bar), one_decimal(mul(6.0, s)), one_decimal(mul(3.0, s)), accent))
        top = add(top, G)
        for line in sl:
            w = width(line, False, S2)
            out += text_element(mul(sub(Wf, w), 0.5), add(top, mul(f32(0.95), S2)), S2, False, sub_fg, line)
            top = add(top, SLH)
    out += "</svg>"
    return out


# --- fade keys -------------------------------------------------------------

def fade_keys(seconds, fps):
    n = max(int(round_away(mul(f32(seconds), float(fps)))), 1)
    fade = max(min(n // 3, int(round_away(mul(0.5, float(fps))))), 1)
    keys = []
    for i in range(1, n + 1):
        opacity = div(float(i), float(fade)) if i <= fade else 1.0
        keys.append(int(mul(opacity, 1000.0)))
    return n, fade, keys


# --- cases -----------------------------------------------------------------

CAPTIONS = [
    ("Set H to 0.3 m", 1920, 1080),
    ("Flow over a weir & its <limits>", 1280, 720),
    ("The discharge depends on the head over the crest and the weir height of the section", 320, 360),
    ("Supercalifragilistic", 100, 200),
    ("  \"Quoted\" it's\tdone\n", 1920, 1080),
]

TITLES = [
    ("Broad-crested weirs", "Discharge over a weir", 1920, 1080, True),
    ("Open channel flow and the specific energy of a rectangular section", "", 1280, 720, False),
    ("", "Only a subtitle", 1280, 720, True),
    ("H & B <C>", "1 < 2 \"quoted\"", 1920, 1080, False),
]

# Lines whose widths the tests also check directly (the escaping cases).
MEASURED = [("&", False, 34.0), ("&lt;", False, 34.0), ("<", False, 34.0), ("H", False, 34.0), ("HH", False, 34.0),
            ("Hello", True, 70.0), ("ll", False, 12.0)]

FADES = [(3.0, 30), (0.0, 30), (1.0, 24), (2.5, 60), (0.1, 30)]

FLOATS = [36.0, f32(37.8), f32(2.0 / 3.0) * 2.0, f32(0.1), 20000.0, f32(1.3) * 23.0, 0.5, 12.0]


def lit(x):
    """A float32 as a C++ float literal of its shortest digits."""
    text = plain(x)
    return (text if "." in text else text + ".0") + "f"


def cxx(text):
    out = '"'
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif ch == "\n":
            out += "\\n"
        elif ch == "\t":
            out += "\\t"
        else:
            out += ch
    return out + '"'


def main():
    for text, bold, size in MEASURED:
        width(text, bold, size)
    captions = [caption(*c) for c in CAPTIONS]
    titles = [title(*t) for t in TITLES]
    if NEEDED:
        for bold, size, text in dict.fromkeys(NEEDED):
            print("%d\t%s\t%s" % (bold, plain(size), text))
        sys.exit("widths missing")
    for (bold, size, text), w in WIDTHS.items():
        ref = font_right_edge(text, bold, size)
        # The renderer places each glyph on a 1/1024-pixel grid and takes
        # outline extents in 1/64 pixel.
        assert abs(ref - w) <= len(text) / 1024 + 1 / 64, (text, bold, size, w, ref)

    lines = ["// Generated by record_cards.py: do not edit.", ""]
    lines.append("// bold, size, text, the width measured, the right edge from the font tables.")
    lines.append("inline const MeasuredWidth kMeasuredWidths[] = {")
    for (bold, size, text), w in WIDTHS.items():
        lines.append("    {%s, %s, %s, %s, %.9g}," % ("true" if bold else "false", lit(size), cxx(text), lit(f32(w)),
                                                     font_right_edge(text, bold, size)))
    lines.append("};")
    lines.append("")
    lines.append("inline const CaptionCase kCaptionCases[] = {")
    for (text, W, H), (doc, bw, bh, x, y_low, y_high) in zip(CAPTIONS, captions):
        lines.append("    {%s, %d, %d, %s, %s, %d, %s, %s,\n     %s}," % (cxx(text), W, H, lit(bw), lit(bh), x,
                                                                     lit(y_low), lit(y_high), cxx(doc)))
    lines.append("};")
    lines.append("")
    lines.append("inline const TitleCase kTitleCases[] = {")
    for (t, st, W, H, dark), doc in zip(TITLES, titles):
        lines.append("    {%s, %s, %d, %d, %s,\n     %s}," % (cxx(t), cxx(st), W, H, "true" if dark else "false", cxx(doc)))
    lines.append("};")
    lines.append("")
    lines.append("inline const FadeCase kFadeCases[] = {")
    for seconds, fps in FADES:
        n, fade, keys = fade_keys(seconds, fps)
        lines.append("    {%s, %d, %d, %d, {%s}}," % (lit(f32(seconds)), fps, n, fade, ", ".join(map(str, keys))))
    lines.append("};")
    lines.append("")
    lines.append("inline const FloatText kFloatTexts[] = {")
    for x in FLOATS:
        lines.append("    {%s, \"%s\"}," % (lit(f32(x)), plain(f32(x))))
    lines.append("};")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "record_cards.inc")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
