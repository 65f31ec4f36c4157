#!/usr/bin/env python3
"""Expected values of civil_gradually_varied_flow_test.cpp, computed independently.

The normal depth is Manning's equation solved by bisection in CPython floats
(the same bracket, 0 to 10000 m, and 300 halvings), the critical depth the
closed form (q^2/g)^(1/3), and the length L the integral of the profile
equation dx/dy = (1 - Fr^2) / (S0 - Sf) from y1 to y2 by mpmath 1.3 at 30
digits, so the double-precision quadrature of the program is checked against
a far more precise one. Outputs are rounded to 12 significant digits as the
procedure rounds them. CI does not run this; the test holds its output.

    python3 gradually_varied_flow_expected.py
"""

import math
import os
import sys

import mpmath

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import bisect, clean  # noqa: E402

G = 9.81
LIMIT = 10000.0
MSG_SIDE = "the depths must stay on one side of (and 2% away from) the {} depth"


def manning_discharge(b, S0, n, y):
    A = b * y
    R = A / (b + 2 * y)
    return R ** (2.0 / 3.0) * math.sqrt(S0) / n * b * y


def depths(Q, b, S0, n):
    yc = ((Q / b) ** 2 / G) ** (1.0 / 3.0)
    yn = bisect(lambda y: manning_discharge(b, S0, n, y) - Q, 0.0, LIMIT)
    return yn, yc


def length(Q, b, S0, n, y1, y2):
    """The profile length by mpmath at 30 digits, as an exact-ish reference."""
    with mpmath.workdps(30):
        Q, b, S0, n = (mpmath.mpf(v) for v in (Q, b, S0, n))

        def dxdy(y):
            A = b * y
            R = A / (b + 2 * y)
            Sf = (n * Q / A) ** 2 / R ** (mpmath.mpf(4) / 3)
            Fr2 = Q * Q / (G * A * A * y)
            return (1 - Fr2) / (S0 - Sf)

        return mpmath.quad(dxdy, [mpmath.mpf(y1), mpmath.mpf(y2)])


def solve(Q, b, S0, n, y1, y2):
    yn, yc = depths(Q, b, S0, n)
    lo, hi = min(y1, y2), max(y1, y2)
    for d, name in ((yn, "normal"), (yc, "critical")):
        if lo * 0.98 < d and d < hi * 1.02:
            return "Value: " + MSG_SIDE.format(name)
    zone = 1 if max(yn, yc) < lo else 3 if hi < min(yn, yc) else 2
    letter = "M" if yc < yn else "S"
    L = length(Q, b, S0, n, y1, y2)
    # Twelve digits must not sit on a rounding edge that 1e-13 could cross.
    digits = format(float(L), ".15e")
    assert digits[13:16] not in ("499", "500"), L
    return repr({"L": clean(L), "yn": clean(yn), "yc": clean(yc), "profile": letter + str(zone)})


CASES = [
    ("mild, above both: M1", (20, 5, 0.0004, 0.015, 4, 3)),
    ("mild, swapped", (20, 5, 0.0004, 0.015, 3, 4)),
    ("mild, between: M2", (20, 5, 0.0004, 0.015, 2.4, 1.6)),
    ("mild, below both: M3", (20, 5, 0.0004, 0.015, 0.5, 0.9)),
    ("steep, above both: S1", (20, 5, 0.01, 0.015, 1.6, 2.5)),
    ("steep, between: S2", (20, 5, 0.01, 0.015, 1.1, 0.9)),
    ("steep, below both: S3", (20, 5, 0.01, 0.015, 0.3, 0.55)),
    ("documented check Q 21", (21, 5, 0.0004, 0.015, 4, 3)),
    ("small channel", (0.35, 0.8, 0.002, 0.013, 0.9, 0.6)),
    ("depths 5e-6 apart pass", (20, 5, 0.0004, 0.015, 4, 4 - 5e-6)),
]

for name, args in CASES:
    print(name, args)
    print("   ", solve(*args))

# The band edges: a depth exactly at 0.98 of the smaller given depth passes,
# the next double below it is refused.
yn, yc = depths(20, 5, 0.0004, 0.015)
lo = yn / 0.98
while lo * 0.98 < yn:
    lo = math.nextafter(lo, math.inf)
while lo * 0.98 > yn:
    lo = math.nextafter(lo, -math.inf)
assert lo * 0.98 == yn
inside = math.nextafter(lo, -math.inf)
print("yn =", repr(yn), "at 0.98 of", repr(lo), "; just inside", repr(inside))
print("   ", solve(20, 5, 0.0004, 0.015, lo, 4))
print("   ", solve(20, 5, 0.0004, 0.015, inside, 4))
