#!/usr/bin/env python3
"""Expected card texts of ComputeBridge.EveryValueOfACardToldApart and
ComputeBridge.RoundingIsShownAsZero (compute_bridge_test.cpp), computed
afresh with CPython, not from the program.

  Kling-Gupta: r the Pearson correlation, alpha = std(sim)/std(obs),
               beta = mean(sim)/mean(obs), KGE = 1 - sqrt((r-1)^2 +
               (alpha-1)^2 + (beta-1)^2); every value rounded to 12
               significant digits as the procedures return them.
  Thiessen:    the square catchment 10 x 10 km split by the perpendicular
               bisectors of three gauges; the mean weighted by the areas,
               the arithmetic mean beside it.
  Levelling:   rise and fall from RL0 = 0.58 m; the second station is
               0.58 + (1.525 - 2.105), which doubles leave at -1.1e-16: the
               rounding of its terms (6 of them, up to 2.32 m: 6 * 2^-52 *
               2.32 = 3.1e-15) is larger, so it reads as 0.

The texts: six significant digits, or the fewest more (up to 17) that tell
a value from every other it differs from among the card's plain numbers, or
among the values of its unit (tests/base/data/distinct_digits_expected.py).
Run by hand after a change of the rule; the test holds the output."""

import math
import statistics


def g(d, v):
    return "%.*g" % (d, v)


def clean(x):
    return float("%.12g" % x) + 0.0


def texts(values, least=6):
    out = []
    for v in values:
        d = least
        while d < 17 and any(o != v and g(d, o) == g(d, v) for o in values):
            d += 1
        out.append(g(d, v))
    return out


obs = [12.0, 30.0, 55.0, 41.0, 22.0, 15.0]
sim = [x * 1.0000001 for x in obs]
r = statistics.correlation(obs, sim)
alpha = statistics.pstdev(sim) / statistics.pstdev(obs)
beta = statistics.fmean(sim) / statistics.fmean(obs)
kge = 1 - math.sqrt((r - 1) ** 2 + (alpha - 1) ** 2 + (beta - 1) ** 2)
values = [clean(v) for v in (kge, r, alpha, beta)]
print("Kling-Gupta sim:", "[" + ", ".join(repr(x) for x in sim) + "]")
print("Kling-Gupta KGE, r, alpha, beta:", texts(values))

rain = [45.0, 45.0001, 45.0002]
# Thiessen areas of gauges (2,2), (8,3), (5,9) in the square [0,10]^2, by a
# fine grid of cell centres (each cell to its nearest gauge), then exactly
# from the polygon the cells converge to: here by clipping.


def clip(poly, a, b, c):
    # Keep the part of the polygon with a x + b y <= c.
    out = []
    for i in range(len(poly)):
        p, q = poly[i], poly[(i + 1) % len(poly)]
        fp, fq = a * p[0] + b * p[1] - c, a * q[0] + b * q[1] - c
        if fp <= 0:
            out.append(p)
        if (fp < 0) != (fq < 0) and fp != fq:
            t = fp / (fp - fq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def area(poly):
    return abs(sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(poly, poly[1:] + poly[:1]))) / 2


gauges = [(2.0, 2.0), (8.0, 3.0), (5.0, 9.0)]
areas = []
for i, (xi, yi) in enumerate(gauges):
    cell = [(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]
    for j, (xj, yj) in enumerate(gauges):
        if i != j:
            # Nearer to i than to j: 2 (xj - xi) x + 2 (yj - yi) y <= xj^2 + yj^2 - xi^2 - yi^2.
            cell = clip(cell, 2 * (xj - xi), 2 * (yj - yi), xj * xj + yj * yj - xi * xi - yi * yi)
    areas.append(area(cell))
total = sum(areas)
mean = sum(a * p for a, p in zip(areas, rain)) / total
arith = sum(rain) / len(rain)
plain = [clean(mean)] + [clean(a) for a in areas] + [clean(a / total) for a in areas] + [clean(arith), clean(total)]
t = texts(plain)
print("Thiessen mean, arithmetic mean:", t[0], t[-2])

RL0 = 0.58
readings = [1.525, 2.105, 1.64, 0.985, 2.32]
sights = ["BS", "IS", "FS", "BS", "FS"]
RL, ref = [RL0], readings[0]
for reading, sight in zip(readings[1:], sights[1:]):
    if sight == "BS":
        ref = reading
        continue
    RL.append(RL[-1] + (ref - reading))
    ref = reading
rounding = 6 * 2.0 ** -52 * max(readings + [RL0])
shown = [0.0 if abs(x) <= rounding else clean(x) for x in RL]
print("Levelling RL:", RL, "rounding", rounding, "shown:", "[" + ", ".join(texts(shown)) + "]")
