#!/usr/bin/env python3
"""Expected float texts of the action language's canonical form.

The canonical text writes a 32-bit float as the shortest decimal that reads
back as the same 32-bit value, never in exponent form. This script computes
that text with CPython's struct module (round to float32, then search the
shortest %g precision that round-trips) and prints the rows used by
action_text_test.cpp. Run: python3 action_float_text.py
"""
import struct
from decimal import Decimal


def f32(x: float) -> float:
    return struct.unpack("<f", struct.pack("<f", x))[0]


def shortest_f32_text(x: float) -> str:
    v = f32(x)
    for digits in range(1, 10):
        t = "%.*g" % (digits, v)
        if f32(float(t)) == v:
            # Written out without an exponent.
            d = Decimal(t)
            s = format(d, "f")
            if "." in s:
                s = s.rstrip("0").rstrip(".")
            return s
    raise AssertionError(x)


def seconds_from_ms(ms_text: str) -> float:
    # "1500ms": the number read as float32, divided by 1000 in float32.
    return f32(f32(float(ms_text)) / f32(1000.0))


cases = [
    ("resize 1600.3x1000.7", "resize", [1600.3, 1000.7]),
    ("scroll answer -0.1", "scroll", [-0.1]),
    ("scroll answer 120.5", "scroll", [120.5]),
    ("caption hi 333ms", "caption", [seconds_from_ms("333")]),
    ("zoom search box 1500ms", "zoom", [seconds_from_ms("1500")]),
    ("highlight answer 0.1s", "highlight", [0.1]),
    ("parse_size 639x480", "size", [639.0, 480.0]),
    ("parse_size 7680.5x1000", "size", [7680.5, 1000.0]),
    ("parse_size 1e3x1e9", "size", [1000.0, 1e9]),
]
for name, kind, values in cases:
    print(name, "->", " ".join(shortest_f32_text(v) for v in values))
