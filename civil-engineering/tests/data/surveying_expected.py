#!/usr/bin/env python3
"""Expected values of civil_surveying_test.cpp, computed independently.

Plain CPython 3.11 floats and the textbook methods of the surveying
capabilities: levelling by rise and fall with its arithmetic check, the
elements of a simple circular curve, the trapezoidal and Simpson (prismoidal)
totals of equally spaced values, the equal-tangent vertical parabola with its
turning point, and the closed traverse adjusted by the compass (Bowditch)
rule with its area by coordinates. No code of the program is used. CI does
not run this script; the test holds its output.

    python3 surveying_expected.py           # prints every expected value
    python3 surveying_expected.py --check   # and confirms each printed text
                                            # stands in the test file verbatim

Outputs are rounded as the procedures show them: 12 significant digits,
float(format(x, ".12g")), both zeros as 0.0. A result prints as Python prints
the dict; a refusal prints as "Value: " and its message.
"""

import math
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import (Refused, out, print_and_check, require_finite, require_number_list,  # noqa: E402
                    require_positive, runtime_sum, shown, snap)


# [SECTION] Levelling by rise and fall


def levelling(readings, sights, RL0):
    r = require_number_list("readings", readings, zero_or_positive=True)
    words = [w.strip().upper() for w in re.split(r"[\s,;]+", sights)]
    words = [w for w in words if w]
    if not words or any(w not in ("BS", "IS", "FS") for w in words):
        raise Refused("sights are BS, IS or FS, in reading order")
    if len(words) != len(r):
        raise Refused("give one sight type per reading")
    if words[0] != "BS" or words[-1] != "FS":
        raise Refused("the first reading is a BS and the last an FS")
    for prev, w in zip(words, words[1:]):
        if w == "BS" and prev != "FS":
            raise Refused("a BS (after the first) must follow an FS at the same change point")
        if w == "FS" and prev == "FS":
            raise Refused("two FS readings in a row")
    require_finite(RL0=RL0)
    # Each set-up's staff readings against the one before it; a backsight
    # starts a new set-up at a station already reduced.
    RL, rise, fall, back = [RL0], 0.0, 0.0, r[0]
    for w, x in zip(words[1:], r[1:]):
        if w != "BS":
            change = back - x
            if change >= 0:
                rise += change
            else:
                fall -= change
            RL.append(RL[-1] + change)
        back = x
    check = (runtime_sum(x for w, x in zip(words, r) if w == "BS")
             - runtime_sum(x for w, x in zip(words, r) if w == "FS"))
    return out(RL=RL, rise=rise, fall=fall, last_RL=RL[-1], check=snap(check, max(r)))


def levelling_values():
    L1 = [1.525, 2.105, 1.64, 0.985, 2.32]
    return [
        ("worked", shown(levelling, L1, "BS, IS, FS, BS, FS", 100.0)),
        ("second", shown(levelling, [2.15, 1.725, 0.98, 1.315, 2.64, 1.105], "BS, IS, IS, FS, BS, FS", 52.75)),
        ("lower case, semicolon, two blanks", shown(levelling, [1.2, 1.5, 0.9], "bs;is  fs", 10.0)),
        ("separators at both ends", shown(levelling, [1.2, 1.5, 0.9], ", BS IS FS ", 10.0)),
        ("mixed separators", shown(levelling, [1.2, 1.5, 0.9], "BS,,;IS\t\nFS", 10.0)),
        ("mixed case", shown(levelling, [1.2, 1.5, 0.9], "Bs, iS, fS", 10.0)),
        ("level run", shown(levelling, [1.5, 1.5], "BS, FS", 20.0)),
        ("IS after FS", shown(levelling, [1, 2, 3, 4], "BS, FS, IS, FS", 10.0)),
        ("long s upper-cases to S", shown(levelling, [1.2, 0.9], "b\u017f fs", 10.0)),
        ("no-break space separates", shown(levelling, [1.2, 0.9], "BS\u00a0FS", 10.0)),
        ("zero reading", shown(levelling, [0, 2.5], "BS FS", 0.0)),
        ("checked documented", shown(levelling, [1.525, 2.105, 1.64, 0.985, 2.436], "BS, IS, FS, BS, FS", 100.0)),
        ("empty sights", shown(levelling, L1, "", 100.0)),
        ("separators only", shown(levelling, L1, " ,; ", 100.0)),
        ("brackets", shown(levelling, L1, "[BS, IS, FS, BS, FS]", 100.0)),
        ("other word", shown(levelling, L1, "BS, IS, FS, BS, XS", 100.0)),
        ("four words", shown(levelling, L1, "BS, IS, FS, FS", 100.0)),
        ("single", shown(levelling, [1.5], "BS", 100.0)),
        ("no readings", shown(levelling, [], "BS FS", 100.0)),
        ("not a list", shown(levelling, 1.5, "BS FS", 100.0)),
        ("NaN reading before a negative one", shown(levelling, [1, math.nan, -2], "x", 100.0)),
        ("a bool reading", shown(levelling, [1.0, True], "BS FS", 100.0)),
        ("a bad word before the count", shown(levelling, L1, "BS, FX", 100.0)),
        ("count before the ends", shown(levelling, L1, "FS, IS, BS", 100.0)),
        ("ends with IS", shown(levelling, [1, 2], "BS IS", 100.0)),
        ("first fault wins", shown(levelling, [1, 2, 3, 4, 5, 6], "BS IS BS FS FS FS", 100.0)),
        ("FS FS before a later BS", shown(levelling, [1, 2, 3, 4, 5], "BS FS FS IS BS", 100.0)),
        ("FS FS before a later BS fault", shown(levelling, [1, 2, 3, 4, 5], "BS FS FS BS FS", 100.0)),
        ("RL0 last", shown(levelling, [1, 2], "BS BS", math.nan)),
        ("BS BS FS", shown(levelling, [1, 2, 3], "BS, BS, FS", 100.0)),
        ("BS IS BS FS", shown(levelling, [1, 2, 3, 4], "BS, IS, BS, FS", 100.0)),
        ("BS FS FS", shown(levelling, [1, 2, 3], "BS, FS, FS", 100.0)),
        ("negative reading", shown(levelling, [1, -2, 3], "nonsense", 100.0)),
        ("RL0 infinite", shown(levelling, [1, 2], "BS FS", math.inf)),
    ]


# [SECTION] Horizontal circular curve


def horizontal(R, Delta, PI):
    require_positive(R=R)
    require_finite(Delta=Delta, PI=PI)
    if not 0 < Delta < 180:
        raise Refused("the deflection angle must lie between 0 and 180 degrees")
    I = math.radians(Delta)
    T = R * math.tan(I / 2)
    L = R * I
    return out(T=T, L=L, LC=2 * R * math.sin(I / 2), E=R / math.cos(I / 2) - R, M=R - R * math.cos(I / 2),
               PC=PI - T, PT=PI - T + L)


def horizontal_values():
    return [
        ("R 300, 40, 1250", shown(horizontal, 300.0, 40.0, 1250.0)),
        ("R 300, 40, no PI", shown(horizontal, 300.0, 40.0, 0.0)),
        ("R 600, 25.5, 3420.5", shown(horizontal, 600.0, 25.5, 3420.5)),
        ("179.9999", shown(horizontal, 300.0, 179.9999, 0.0)),
        ("Delta 0", shown(horizontal, 300.0, 0.0, 0.0)),
        ("Delta 180", shown(horizontal, 300.0, 180.0, 0.0)),
        ("Delta 190", shown(horizontal, 300.0, 190.0, 1250.0)),
        ("Delta negative", shown(horizontal, 300.0, -40.0, 1250.0)),
        ("PI before the angle", shown(horizontal, 300.0, 400.0, math.nan)),
        ("R 0 before the angle", shown(horizontal, 0.0, 190.0, 1250.0)),
        ("Delta NaN", shown(horizontal, 300.0, math.nan, math.inf)),
        ("PI infinite", shown(horizontal, 300.0, 40.0, -math.inf)),
        ("R infinite", shown(horizontal, math.inf, 40.0, 0.0)),
    ]


# [SECTION] Trapezoidal and Simpson totals


def totals(name, short, first, second, values, d):
    y = require_number_list(name, values, zero_or_positive=True)
    if len(y) < 2:
        raise Refused(short)
    require_positive(d=d)
    # Trapezoidal: d (y1/2 + y2 + ... + yn/2); Simpson for an odd count:
    # (d/3)(y1 + 4 y2 + 2 y3 + ... + 4 y(n-1) + yn).
    result = {first: d * (y[0] / 2 + runtime_sum(y[1:-1]) + y[-1] / 2)}
    if len(y) % 2 == 1:
        weights = [1] + [4 if k % 2 else 2 for k in range(1, len(y) - 1)] + [1]
        result[second] = d / 3 * runtime_sum(w * v for w, v in zip(weights, y))
    return out(**result)


def volumes(areas, d):
    return totals("areas", "give at least two cross-section areas", "V_end_area", "V_prismoidal", areas, d)


def offsets(values, d):
    return totals("offsets", "give at least two offsets", "A_trapezoidal", "A_simpson", values, d)


def totals_values():
    return [
        ("volumes, five sections", shown(volumes, [12.5, 18.2, 25.6, 20.1, 15.8], 20.0)),
        ("volumes, four sections", shown(volumes, [30, 42, 51, 47], 25.0)),
        ("volumes, zero area", shown(volumes, [0, 10, 0], 10.0)),
        ("offsets, seven", shown(offsets, [0, 2.5, 3.5, 5, 4.6, 3.2, 0], 10.0)),
        ("offsets, six", shown(offsets, [3.2, 5.1, 6.8, 7.5, 6.2, 4.9], 15.0)),
        ("offsets, three", shown(offsets, [1, 2, 3], 1.0)),
        ("offsets, two", shown(offsets, [4, 4], 2.0)),
        ("volumes, one", shown(volumes, [5], 10.0)),
        ("offsets, one", shown(offsets, [5], 10.0)),
        ("volumes, none", shown(volumes, [], 10.0)),
        ("offsets, not a list", shown(offsets, "1 2 3", 10.0)),
        ("volumes, negative before d", shown(volumes, [1, 2, -0.5], 0.0)),
        ("offsets, negative", shown(offsets, [1, -1, 2], 10.0)),
        ("offsets, NaN before negative", shown(offsets, [1, math.nan, -2], 10.0)),
        ("volumes, d 0", shown(volumes, [1, 2], 0.0)),
        ("offsets, short before d", shown(offsets, [1], -1.0)),
        ("volumes, d infinite", shown(volumes, [1, 2], math.inf)),
    ]


# [SECTION] Vertical parabolic curve


def vertical(g1, g2, L, PVI, elev_PVI, x):
    require_finite(g1=g1, g2=g2, PVI=PVI, elev_PVI=elev_PVI, x=x)
    require_positive(L=L)
    if not (abs(g1) < 0.3 and abs(g2) < 0.3):
        raise Refused("grades are fractions (or %) below 30%")
    if g1 == g2:
        raise Refused("the grades must differ")
    BVC = PVI - L / 2
    if not (BVC - 1e-9 <= x <= BVC + L + 1e-9):
        raise Refused("the station must lie on the curve (between BVC and EVC)")
    # An elevation within 1e-12 of the size of the terms it is the sum of
    # is rounding, and 0 (elev_PVI = 1.2 m below turns at 0 m exactly).
    y_BVC = snap(elev_PVI - g1 * L / 2, abs(elev_PVI) + abs(g1 * L / 2))
    r = (g2 - g1) / L
    size = abs(y_BVC) + abs(g1) * L + abs(g2 - g1) * L / 2

    def y(s):
        u = s - BVC
        return snap(y_BVC + g1 * u + r * u ** 2 / 2, size)

    # The grade g1 + r u vanishes at u = -g1/r; off the curve the extreme
    # elevation is at an end: the higher one on a crest, the lower on a sag.
    # A grade change that underflows to zero leaves no vertex: the grade
    # keeps its sign along the curve, as for a vertex off it.
    x_turn = BVC - g1 / r if r != 0 else math.inf
    if not BVC < x_turn < BVC + L:
        yB, yE = y(BVC), y(BVC + L)
        x_turn = BVC if (yE < yB) == (g2 < g1) else BVC + L
    return out(elev=y(x), x_turn=x_turn, elev_turn=y(x_turn), r=r * 100, BVC=BVC, elev_BVC=y_BVC)


def vertical_values():
    return [
        ("crest", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 120.0, 1450.0)),
        ("sag", shown(vertical, -0.025, 0.015, 160.0, 820.0, 64.2, 840.0)),
        ("sag through its vertex", shown(vertical, -0.02, 0.04, 300.0, 1000.0, 50.0, 1000.0)),
        ("crest rising throughout", shown(vertical, 0.03, 0.01, 200.0, 1500.0, 120.0, 1500.0)),
        ("sag falling throughout", shown(vertical, -0.03, -0.01, 200.0, 1500.0, 120.0, 1500.0)),
        ("sag rising throughout", shown(vertical, 0.01, 0.03, 200.0, 1500.0, 120.0, 1500.0)),
        ("crest from a level grade", shown(vertical, 0.0, -0.02, 200.0, 1500.0, 120.0, 1400.0)),
        ("sag from a level grade", shown(vertical, 0.0, 0.02, 200.0, 1500.0, 120.0, 1400.0)),
        ("crest to a level grade", shown(vertical, 0.02, 0.0, 200.0, 1500.0, 120.0, 1600.0)),
        ("crest turning at 0 m", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 1.2, 1450.0)),
        ("BVC at 0 m", shown(vertical, 0.009, -0.02, 200.0, 1500.0, 0.9, 1500.0)),
        ("station at the BVC", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 120.0, 1400.0)),
        ("station at the EVC", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 120.0, 1600.0)),
        ("2e-9 before the BVC", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 120.0, 1400.0 - 2e-9)),
        ("2e-9 after the EVC", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 120.0, 1600.0 + 2e-9)),
        ("5e-10 before the BVC", shown(vertical, -0.02, 0.04, 300.0, 1000.0, 50.0, 850.0 - 5e-10)),
        ("5e-10 after the EVC", shown(vertical, -0.02, 0.04, 300.0, 1000.0, 50.0, 1150.0 + 5e-10)),
        ("2e-9 before the BVC of the sag", shown(vertical, -0.02, 0.04, 300.0, 1000.0, 50.0, 850.0 - 2e-9)),
        ("2e-9 after the EVC of the sag", shown(vertical, -0.02, 0.04, 300.0, 1000.0, 50.0, 1150.0 + 2e-9)),
        ("station 1700", shown(vertical, 0.03, -0.02, 200.0, 1500.0, 120.0, 1700.0)),
        ("grade 0.3", shown(vertical, 0.3, -0.02, 200.0, 1500.0, 120.0, 1450.0)),
        ("grade -0.3", shown(vertical, 0.03, -0.3, 200.0, 1500.0, 120.0, 1450.0)),
        ("grade 0.2999", shown(vertical, 0.2999, -0.02, 200.0, 1500.0, 120.0, 1450.0)),
        ("grade 3", shown(vertical, 3.0, -0.02, 200.0, 1500.0, 120.0, 1450.0)),
        ("equal grades", shown(vertical, 0.02, 0.02, 200.0, 1500.0, 120.0, 1450.0)),
        ("zeros of both signs", shown(vertical, 0.0, -0.0, 200.0, 1500.0, 120.0, 1450.0)),
        ("L 0", shown(vertical, 0.03, -0.02, 0.0, 1500.0, 120.0, 1450.0)),
        ("L NaN after x", shown(vertical, 0.03, -0.02, math.nan, 1500.0, 120.0, math.inf)),
        ("L NaN", shown(vertical, 0.03, -0.02, math.nan, 1500.0, 120.0, 1450.0)),
        ("g1 first", shown(vertical, *[math.nan] * 6)),
        ("elev_PVI before x", shown(vertical, 0.03, -0.02, 200.0, 1500.0, -math.inf, math.nan)),
        ("L before the grades", shown(vertical, 3.0, 3.0, -1.0, 1500.0, 120.0, 1450.0)),
        ("grades before the station", shown(vertical, 0.02, 0.02, 200.0, 1500.0, 120.0, 9999.0)),
        ("grade change underflows, crest", shown(vertical, 5e-324, 0.0, 200.0, 1500.0, 120.0, 1450.0)),
        ("grade change underflows, sag", shown(vertical, -5e-324, 0.0, 200.0, 1500.0, 120.0, 1450.0)),
    ]


def elevation_values():
    # y0 + g1 (s - s0) + r (s - s0)^2 / 2
    y = lambda s, y0, g1, s0, r: y0 + g1 * (s - s0) + r * (s - s0) ** 2 / 2
    return [
        ("elevation at 1450", repr(y(1450.0, 117.0, 0.03, 1400.0, -0.00025))),
        ("elevation at the BVC", repr(y(1400.0, 117.0, 0.03, 1400.0, -0.00025))),
    ]


# [SECTION] Closed traverse, compass rule


def traverse(az, d, E0, N0):
    a = require_number_list("azimuths", az)
    s = require_number_list("distances", d, len(a), positive=True)
    if len(a) < 3:
        raise Refused("a closed traverse needs at least three legs")
    require_finite(E0=E0, N0=N0)
    if not all(0 <= x < 360 for x in a):
        raise Refused("azimuths are whole-circle bearings from 0 to 360 degrees")
    dep = [di * math.sin(math.radians(ai)) for ai, di in zip(a, s)]
    lat = [di * math.cos(math.radians(ai)) for ai, di in zip(a, s)]
    eE, eN, total = runtime_sum(dep), runtime_sum(lat), runtime_sum(s)
    linear = math.hypot(eE, eN)
    E, N = [E0], [N0]
    for i in range(len(a) - 1):
        E.append(E[-1] + dep[i] - eE * s[i] / total)
        N.append(N[-1] + lat[i] - eN * s[i] / total)
    n = len(E)
    area = abs(runtime_sum(E[i] * N[(i + 1) % n] - E[(i + 1) % n] * N[i] for i in range(n)) / 2)
    return out(misclosure_E=snap(eE, total), misclosure_N=snap(eN, total), linear_misclosure=snap(linear, total),
               precision=total / linear if linear > 1e-12 * total else 0.0, E=E, N=N, area=area)


def traverse_values():
    return [
        ("documented", shown(traverse, [45, 135.01, 225, 315], [100, 100.02, 99.98, 100], 0.0, 0.0)),
        ("documented with a start",
         shown(traverse, [30.5, 112.25, 201.75, 290.1], [250.4, 310.25, 280.9, 240.55], 1000.0, 2000.0)),
        ("square from a start", shown(traverse, [0, 90, 180, 270], [50] * 4, 500.0, 800.0)),
        ("square clockwise", shown(traverse, [90, 180, 270, 0], [10] * 4, 0.0, 0.0)),
        ("azimuth 359.999", shown(traverse, [0, 120, 240, 359.999], [10, 10, 10, 0.5], 0.0, 0.0)),
        ("azimuth 360", shown(traverse, [0, 120, 360], [10, 10, 10], 0.0, 0.0)),
        ("azimuth below 0", shown(traverse, [0, -120, 240], [10, 10, 10], 0.0, 0.0)),
        ("length 0", shown(traverse, [0, 120, 240], [10, 0, 10], 0.0, 0.0)),
        ("NaN length before a negative one", shown(traverse, [0, 120, 240], [math.nan, -1, 10], 0.0, 0.0)),
        ("bad length before the count", shown(traverse, [0, 90, 180, 270], [10, -10, 10], 0.0, 0.0)),
        ("four azimuths, three lengths", shown(traverse, [0, 90, 180, 270], [10, 10, 10], 0.0, 0.0)),
        ("two legs", shown(traverse, [0, 180], [10, 10], 0.0, 0.0)),
        ("azimuth infinite", shown(traverse, [0, math.inf, 240], [10, 10, 10], 0.0, 0.0)),
        ("no azimuths", shown(traverse, [], [10, 10, 10], 0.0, 0.0)),
        ("E0 infinite before the range", shown(traverse, [0, 400, 240], [10, 10, 10], math.inf, 0.0)),
        ("N0 NaN", shown(traverse, [0, 120, 240], [10, 10, 10], 0.0, math.nan)),
    ]


# [SECTION] Output and the check against the test file

SECTIONS = [
    ("civil_surveying_test.cpp",
     [levelling_values, horizontal_values, totals_values, vertical_values, elevation_values, traverse_values]),
]


if __name__ == "__main__":
    sys.exit(print_and_check(SECTIONS, heading="# {section}", stands_in="the test", differ_from="the test"))
