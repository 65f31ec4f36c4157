#!/usr/bin/env python3
"""Expected rows of FigurePrimitives.AxisTickTextsTable (primitives_test.cpp),
computed afresh with CPython's own formatting. Each tick in 4 significant
digits or as many more as tell two different ticks apart; exponent texts
that needed more than 4 digits or run past 8 characters as multiples of
10^floor(log10(largest)), the title naming "×10^e". Texts still longer than
8 characters (the room of the generic plots' y axis in their monospaced
font) on an axis whose span is below a thousandth of its largest magnitude
are written, when that is narrower, as steps from the roundest value near
them (a step within a millionth of the span of it, or within 16 units of
the last place of the value it is a step from, as 0): for p
from floor(log10(largest)) down to ceil(log10(10 span)), the lowest tick cut
to a multiple of 10^p, else the middle rounded to one, the first that is
not 0 and leaves every step within ten spans; the title names it once as
"+" (or "−") and the value, plain or in as many significant digits as
reach 10^p in the exponent form, whichever is shorter ("40", "1e+09").
Run by hand after a change of the rule; the test holds the output."""

import decimal
import math


def g(d, v):
    return "%.*g" % (d, v)


def tick_texts(values):
    for d in range(4, 16):
        out = [g(d, v) for v in values]
        if all(values[i] == values[j] or out[i] != out[j]
               for i in range(len(values)) for j in range(i + 1, len(values))):
            return out
    return out


def scaled(values, texts):
    exponent = any("e" in t for t in texts)
    longer = any(g(4, v) != t or len(t) > 8 for v, t in zip(values, texts))
    if not exponent or not longer:
        return None
    p = math.floor(math.log10(max(abs(v) for v in values)))
    return tick_texts([v / 10.0 ** p for v in values]), "\u00D710^%d" % p


def offset(values):
    lo, hi = min(values), max(values)
    largest = max(abs(v) for v in values)
    span = hi - lo
    if not (span > 0 and span < 1e-3 * largest):
        return None
    for place in range(math.floor(math.log10(largest)), math.ceil(math.log10(10 * span)) - 1, -1):
        unit = 10.0 ** place
        for c in (math.floor(lo / unit) * unit, round((lo + hi) / 2 / unit) * unit):
            if c == 0 or max(hi - c, c - lo) > 10 * span:
                continue
            digits = max(math.floor(math.log10(abs(c))) - place + 1, 1)
            plain = format(decimal.Decimal(repr(abs(c))).normalize(), "f")
            exponent = g(digits, abs(c))
            shown = exponent if len(exponent) < len(plain) else plain
            noise = max(1e-6 * span, min(0.1 * span, 16 * 2.0 ** -52 * abs(c)))
            steps = [0.0 if abs(v - c) < noise else v - c for v in values]
            return tick_texts(steps), ("\u2212" if c < 0 else "+") + shown
    return None


def axis_tick_texts(values):
    out = tick_texts(values), ""
    s = scaled(values, out[0])
    if s:
        out = s
    if any(len(t) > 8 for t in out[0]):
        o = offset(values)
        if o and max(len(t) for t in o[0]) < max(len(t) for t in out[0]):
            return o
    return out


ACCUMULATED = [8639999.9985]
for _ in range(3):
    ACCUMULATED.append(ACCUMULATED[-1] + 0.0005)

CASES = [
    ("elevations near 1e9", [1e9 - 0.5, 1e9, 1e9 + 0.5, 1e9 + 1.0, 1e9 + 1.5, 1e9 + 2.0]),
    ("a head a few tenths of a micrometre apart", [40.00000025, 40.0000005, 40.00000075, 40.000001]),
    ("northings a few metres apart", [5123450.0, 5123455.0, 5123460.0, 5123465.0]),
    ("negative levels", [-2000.004, -2000.003, -2000.002]),
    ("a tick a rounding off its round value", [99.9999985, 99.9999990, 99.9999995, 100.0 - 1.4210854715202004e-14]),
    ("an ordinary axis", [0.0, 0.5, 1.0, 1.5]),
    ("a thousandth apart stays", [1000.0, 1001.0, 1002.0]),
    ("tiny rates in the exponent form", [5.5562e-05, 5.5563e-05, 5.5564e-05]),
    # Half-millimetre steps added up from 8639999.9985 m: the last lands two
    # units of the last place (3.7e-9 m) short of 8640000.
    ("levels half a millimetre apart near 8.64 Mm", ACCUMULATED),
]

for name, values in CASES:
    texts, scale = axis_tick_texts(values)
    print('      {"%s", {%s}, {%s}, "%s"},' % (name, ", ".join(repr(v) for v in values),
                                               ", ".join('"%s"' % t for t in texts), scale))
