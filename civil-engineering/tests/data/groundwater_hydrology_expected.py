#!/usr/bin/env python3
"""Expected values of civil_groundwater_test.cpp and civil_hydrology_areas_test.cpp.

Plain CPython floats and the textbook formulas of each method: layered
Darcy flow, the falling-head permeameter, Dupuit flow with recharge, the
Cooper-Jacob straight line, Thiessen polygons (the catchment clipped by the
perpendicular bisectors of the gauges, Sutherland-Hodgman), the discrete
unit-hydrograph convolution and the Weibull plotting positions. No code of
the program is used; CI does not run this script, the tests hold its output.

    python3 groundwater_hydrology_expected.py           # prints every expected value
    python3 groundwater_hydrology_expected.py --check   # and confirms each printed
                                                        # text stands in its test file

Outputs are rounded and printed, and sums added, as oracle.py describes.
Inputs with units are given in SI, as the engine converts them: 10 m/d is
10 / 86400 m/s, 300 mm/yr is 0.3 / (365.25 * 86400) m/s.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import (fit_line, out, print_and_check, require, require_finite, require_number_list,  # noqa: E402
                    require_positive, runtime_sum, shown, snap)

PI = 3.141592653589793
DAY = 86400
YEAR = 365.25 * 86400


# [SECTION] Groundwater: layered Darcy flow and the falling-head test


def darcy_flow_layered_soil(H, K, A, dh):
    H = require_number_list("thicknesses", H, positive=True)
    K = require_number_list("conductivities", K, count=len(H), positive=True)
    require_positive(A=A)
    require_finite(dh=dh)
    require(0 < dh, "the head difference must be positive")
    total = runtime_sum(H)
    Kv = total / runtime_sum([h / k for h, k in zip(H, K)])
    Kh = runtime_sum([h * k for h, k in zip(H, K)]) / total
    q = Kv * dh / total
    # The head at the downstream face of each layer, from the inlet at dh.
    faces, h = [], dh
    for Hi, Ki in zip(H, K):
        h = h - q * Hi / Ki
        faces.append(snap(h, dh))
    heads = faces[:-1] or [0.0]
    return out(Q=q * A, q=q, Kv=Kv, Kh=Kh, heads=heads)


def falling_head_permeability(d, D, L, h1, h2, t):
    require_positive(d=d, D=D, L=L, h1=h1, h2=h2, t=t)
    require(h2 < h1, "the head must fall: h2 < h1")
    a = PI * d * d / 4
    A = PI * D * D / 4
    K = a * L / (A * t) * math.log(h1 / h2)
    return out(K=K, K_cm_s=K * 100)


def darcy_values():
    return [
        ("documented, one layer", shown(darcy_flow_layered_soil, [2.0], [1e-05], 10.0, 0.5)),
        ("documented, three layers",
         shown(darcy_flow_layered_soil, [1.5, 2.0, 1.0], [2e-05, 5e-07, 0.0001], 50.0, 3.0)),
        ("two equal layers", shown(darcy_flow_layered_soil, [1, 1], [1e-4, 1e-6], 1.0, 1.0)),
        ("four layers", shown(darcy_flow_layered_soil, [0.5, 1.2, 2.0, 0.8], [3e-4, 2e-6, 5e-5, 1e-7], 12.5, 4.0)),
        ("a face within 1e-12 dh of zero", shown(darcy_flow_layered_soil, [1, 1], [1e-3, 1e12], 1.0, 1.0)),
        ("a face just above the snap", shown(darcy_flow_layered_soil, [1, 1], [1e-3, 1e8], 1.0, 1.0)),
        ("ints and a tuple", shown(darcy_flow_layered_soil, (3, 1), [2, 1], 4, 2)),
        ("not a list", shown(darcy_flow_layered_soil, 2.0, [1e-5], 10.0, 0.5)),
        ("empty thicknesses", shown(darcy_flow_layered_soil, [], [1e-5], 10.0, 0.5)),
        ("zero thickness", shown(darcy_flow_layered_soil, [1, 0], [1e-5, 1e-5], 10.0, 0.5)),
        ("three thicknesses, two conductivities",
         shown(darcy_flow_layered_soil, [1.5, 2, 1], [2e-5, 5e-7], 50.0, 3.0)),
        ("three thicknesses, four conductivities",
         shown(darcy_flow_layered_soil, [1.5, 2, 1], [2e-5, 5e-7, 1e-4, 1e-4], 50.0, 3.0)),
        ("zero conductivity before the count",
         shown(darcy_flow_layered_soil, [1.5, 2, 1], [2e-5, 0.0], 50.0, 3.0)),
        ("thicknesses before conductivities", shown(darcy_flow_layered_soil, [math.nan], [0.0], 50.0, 3.0)),
        ("A zero", shown(darcy_flow_layered_soil, [2.0], [1e-5], 0.0, 0.5)),
        ("A infinite before dh", shown(darcy_flow_layered_soil, [2.0], [1e-5], math.inf, math.nan)),
        ("dh NaN", shown(darcy_flow_layered_soil, [2.0], [1e-5], 10.0, math.nan)),
        ("dh zero", shown(darcy_flow_layered_soil, [2.0], [1e-5], 10.0, 0.0)),
        ("dh negative", shown(darcy_flow_layered_soil, [2.0], [1e-5], 10.0, -0.5)),
        ("every resistance underflows", shown(darcy_flow_layered_soil, [5e-324], [1e308], 10.0, 0.5)),
        ("falling head documented 1", shown(falling_head_permeability, 0.01, 0.075, 0.15, 1.0, 0.6, 600.0)),
        ("falling head documented 2", shown(falling_head_permeability, 0.006, 0.1, 0.12, 0.8, 0.4, 1800.0)),
        ("standpipe wider than the sample", shown(falling_head_permeability, 0.1, 0.075, 0.15, 1.0, 0.6, 600.0)),
        ("heads rising", shown(falling_head_permeability, 0.01, 0.075, 0.15, 0.6, 1.0, 600.0)),
        ("heads equal", shown(falling_head_permeability, 0.01, 0.075, 0.15, 1.0, 1.0, 600.0)),
        ("t zero", shown(falling_head_permeability, 0.01, 0.075, 0.15, 1.0, 0.6, 0.0)),
        ("h1 infinite before t zero", shown(falling_head_permeability, 0.01, 0.075, 0.15, math.inf, 0.6, 0.0)),
        ("d negative", shown(falling_head_permeability, -0.01, 0.075, 0.15, 1.0, 0.6, 600.0)),
        ("signs after finiteness", shown(falling_head_permeability, -0.01, 0.075, 0.15, 1.0, 0.6, math.nan)),
        ("D before L", shown(falling_head_permeability, 0.01, 0.0, -0.15, 1.0, 0.6, 600.0)),
    ]


# [SECTION] Groundwater: Dupuit flow with recharge


def dupuit_head_squared(h1, h2, L, W, K):
    return lambda x: (h1 * h1 - (h1 * h1 - h2 * h2) * x / L) + (W / K) * (L - x) * x


def dupuit_flow_with_recharge(K, h1, h2, L, W):
    require_positive(K=K, h1=h1, h2=h2, L=L, W=W)
    G = (h1 * h1 - h2 * h2) / (2 * L)
    q0 = K * G - W * L / 2
    qL = K * G + W * L / 2
    x_divide = L / 2 - K * (h1 * h1 - h2 * h2) / (2 * W * L)
    if 0 < x_divide < L:
        h_max = math.sqrt(dupuit_head_squared(h1, h2, L, W, K)(x_divide))
    else:
        h_max = max(h1, h2)
    ref = abs(K * G) + W * L
    return out(q0=snap(q0, ref), qL=snap(qL, ref), x_divide=x_divide, h_max=h_max)


def dupuit_values():
    return [
        ("documented, divide behind the first body",
         shown(dupuit_flow_with_recharge, 10 / DAY, 12.0, 9.0, 600.0, 300 * 0.001 / YEAR)),
        ("documented, equal heads", shown(dupuit_flow_with_recharge, 2 / DAY, 8.0, 8.0, 400.0, 500 * 0.001 / YEAR)),
        ("divide between the bodies", shown(dupuit_flow_with_recharge, 1e-4, 10.0, 8.0, 1000.0, 1e-8)),
        ("second head higher", shown(dupuit_flow_with_recharge, 1e-4, 8.0, 10.0, 1000.0, 1e-8)),
        ("divide exactly at 0", shown(dupuit_flow_with_recharge, 0.5, 2.5, 1.5, 4.0, 0.125)),
        ("divide exactly at L", shown(dupuit_flow_with_recharge, 0.5, 1.5, 2.5, 4.0, 0.125)),
        ("divide beyond L", shown(dupuit_flow_with_recharge, 1e-4, 9.0, 12.0, 600.0, 1e-9)),
        ("a flow of rounding residue only", shown(dupuit_flow_with_recharge, 0.3, 0.2, 0.1, 0.3, 0.1)),
        ("W zero", shown(dupuit_flow_with_recharge, 1e-4, 12.0, 9.0, 600.0, 0.0)),
        ("K NaN", shown(dupuit_flow_with_recharge, math.nan, 12.0, 9.0, 600.0, 1e-8)),
        ("finiteness before signs", shown(dupuit_flow_with_recharge, -1.0, 12.0, 9.0, 600.0, math.inf)),
        ("h2 negative", shown(dupuit_flow_with_recharge, 1e-4, 12.0, -9.0, 600.0, 1e-8)),
        ("L before W", shown(dupuit_flow_with_recharge, 1e-4, 12.0, 9.0, 0.0, -1e-8)),
    ]


def dupuit_head_values():
    f = dupuit_head_squared(10.0, 8.0, 1000.0, 1e-8, 1e-4)
    return [(f"head squared at {x}", repr(f(x))) for x in (0.0, 320.0, 1000.0)]


# [SECTION] Groundwater: the Cooper-Jacob straight line


def cooper_jacob_analysis(times, drawdowns, Q, r):
    times = require_number_list("times", times, positive=True)
    drawdowns = require_number_list("drawdowns", drawdowns, count=len(times))
    require(2 <= len(times), "give at least two readings")
    require_positive(Q=Q, r=r)
    b, a = fit_line([math.log10(t) for t in times], drawdowns)
    require(0 < b, "the drawdown must increase with time")
    T = 2.303 * Q / (4 * PI * b)
    # The zero-drawdown time in minutes, then seconds; past the float range
    # either way, the readings are refused.
    try:
        t0_s = 10 ** (-a / b) * 60
    except OverflowError:
        t0_s = math.inf
    require(math.isfinite(t0_s), "the zero-drawdown time of the fitted line is too large to compute with")
    S = 2.25 * T * t0_s / (r * r)
    return out(T=T, S=S, ds_per_cycle=b, t0_min=t0_s / 60, T_m2_d=T * 86400)


TIMES_1 = [10.0, 20.0, 50.0, 100.0, 200.0, 500.0]
DRAWDOWNS_1 = [0.62, 0.79, 1.02, 1.19, 1.36, 1.59]


def cooper_jacob_values():
    cj = cooper_jacob_analysis
    return [
        ("documented 1", shown(cj, TIMES_1, DRAWDOWNS_1, 2000 / DAY, 50.0)),
        ("documented 2", shown(cj, [30.0, 60.0, 120.0, 240.0, 480.0], [1.1, 1.32, 1.55, 1.77, 2.0], 1500 / DAY, 30.0)),
        ("two readings", shown(cj, [1, 10], [0.5, 1.0], 0.01, 10.0)),
        ("negative and zero drawdowns", shown(cj, [1, 10, 100], [-0.2, 0.0, 0.3], 0.01, 10.0)),
        ("zero-drawdown time below the float range", shown(cj, [1, 10], [1000.0, 1001.0], 0.01, 10.0)),
        ("zero-drawdown time beyond the float range", shown(cj, [1, 10], [-1000.0, -999.0], 0.01, 10.0)),
        ("zero-drawdown time, three readings", shown(cj, [10, 100, 1000], [-350.0, -349.0, -348.0], 0.01, 10.0)),
        ("zero-drawdown time in range, its seconds not", shown(cj, [1, 10], [-308.0, -307.0], 0.01, 10.0)),
        ("zero-drawdown time in seconds just in range", shown(cj, [1, 10], [-306.0, -305.0], 0.01, 1e10)),
        ("six times, five drawdowns", shown(cj, TIMES_1, DRAWDOWNS_1[:5], 0.01, 50.0)),
        ("six times, seven drawdowns", shown(cj, TIMES_1, DRAWDOWNS_1 + [1.7], 0.01, 50.0)),
        ("a zero time", shown(cj, [0.0, 10.0], [0.5, 1.0], 0.01, 10.0)),
        ("a negative time", shown(cj, [5.0, -10.0], [0.5, 1.0], 0.01, 10.0)),
        ("times before drawdowns", shown(cj, [0.0, 10.0], [math.nan], 0.01, 10.0)),
        ("a drawdown NaN before the count", shown(cj, [1, 10, 100], [0.5, math.nan], 0.01, 10.0)),
        ("one reading", shown(cj, [10.0], [0.5], 0.01, 10.0)),
        ("all times equal", shown(cj, [10.0, 10.0, 10.0], [0.5, 0.6, 0.7], 0.01, 10.0)),
        ("constant drawdowns", shown(cj, [1, 10, 100], [0.5, 0.5, 0.5], 0.01, 10.0)),
        ("falling drawdowns", shown(cj, [1, 10], [1.0, 0.5], 0.01, 10.0)),
        ("Q zero", shown(cj, [1, 10], [0.5, 1.0], 0.0, 10.0)),
        ("r NaN after Q zero", shown(cj, [1, 10], [0.5, 1.0], 0.0, math.nan)),
        ("r negative", shown(cj, [1, 10], [0.5, 1.0], 0.01, -10.0)),
        ("r squared underflows", shown(cj, [1, 10], [0.5, 1.0], 0.01, 1e-200)),
    ]


# [SECTION] Hydrology: Thiessen polygons


def orient2d(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def segments_cross(p1, p2, q1, q2):
    d1, d2 = orient2d(q1, q2, p1), orient2d(q1, q2, p2)
    d3, d4 = orient2d(p1, p2, q1), orient2d(p1, p2, q2)
    if not (((0 < d1) != (0 < d2)) or d1 == 0 or d2 == 0):
        return False
    if not (((0 < d3) != (0 < d4)) or d3 == 0 or d4 == 0):
        return False
    return (min(p1[0], p2[0]) <= max(q1[0], q2[0]) and min(q1[0], q2[0]) <= max(p1[0], p2[0])
            and min(p1[1], p2[1]) <= max(q1[1], q2[1]) and min(q1[1], q2[1]) <= max(p1[1], p2[1]))


def is_simple_polygon(pts):
    n = len(pts)
    if len(set(pts)) != n:
        return False
    for i in range(n):
        for j in range(i + 1, n):
            if j == i + 1 or (i == 0 and j == n - 1):
                continue
            if segments_cross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n]):
                return False
    return True


def clip_polygon_half_plane(poly, a, b, c):
    result = []
    n = len(poly)
    for i in range(n):
        P, Q = poly[i], poly[(i + 1) % n]
        sP = a * P[0] + b * P[1] - c
        sQ = a * Q[0] + b * Q[1] - c
        if sP <= 0:
            result.append(P)
        if (sP < 0 and 0 < sQ) or (sQ < 0 and 0 < sP):
            t = sP / (sP - sQ)
            result.append((P[0] + t * (Q[0] - P[0]), P[1] + t * (Q[1] - P[1])))
    return result


def polygon_area(pts):
    n = len(pts)
    if n < 3:
        return 0.0
    return 0.5 * runtime_sum([pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1] for i in range(n)])


SIMPLE = "the catchment boundary must be a simple polygon (no crossing or repeated vertices)"


def thiessen_polygon_rainfall(gx, gy, rain, bx, by):
    gx = require_number_list("gauge x", gx)
    gy = require_number_list("gauge y", gy, count=len(gx))
    rain = require_number_list("rainfall", rain, count=len(gx), zero_or_positive=True)
    bx = require_number_list("boundary x", bx)
    by = require_number_list("boundary y", by, count=len(bx))
    require(len(gx) >= 2, "give at least two gauges")
    require(len(bx) >= 3, "the catchment boundary needs at least three vertices")
    gauges = list(zip(gx, gy))
    require(len(set(gauges)) == len(gauges), "two gauges share a location")
    boundary = list(zip(bx, by))
    require(is_simple_polygon(boundary), SIMPLE)
    A = polygon_area(boundary)
    require(0 < abs(A), "the boundary encloses no area")
    if A < 0:
        boundary, A = boundary[::-1], -A
    areas = []
    for i, (xi, yi) in enumerate(gauges):
        cell = boundary
        for j, (xj, yj) in enumerate(gauges):
            if j == i or not cell:
                continue
            a, b = 2 * (xj - xi), 2 * (yj - yi)
            c = xj * xj + yj * yj - xi * xi - yi * yi
            cell = clip_polygon_half_plane(cell, a, b, c)
        areas.append(abs(polygon_area(cell)))
    areas = [snap(s, A) for s in areas]
    weights = [s / A for s in areas]
    mean = runtime_sum([w * r for w, r in zip(weights, rain)])
    return out(mean=mean, areas=areas, weights=weights, arithmetic_mean=runtime_sum(rain) / len(rain), catchment_area=A)


SQUARE_X, SQUARE_Y = [0, 10, 10, 0], [0, 0, 10, 10]


def thiessen_values():
    th = thiessen_polygon_rainfall
    rows = [
        ("documented 1", shown(th, [2, 8, 5], [2, 3, 9], [45, 60, 38], SQUARE_X, SQUARE_Y)),
        ("documented 2", shown(th, [1, 6, 9, 4], [1, 2, 7, 8], [80, 95, 70, 110], [0, 12, 10, 2], [0, 0, 10, 9])),
        ("clockwise square", shown(th, [2, 8, 5], [2, 3, 9], [45, 60, 38], [0, 0, 10, 10], [0, 10, 10, 0])),
        ("a gauge whose cell misses the catchment",
         shown(th, [2, 8, 50], [2, 3, 9], [45, 60, 38], SQUARE_X, SQUARE_Y)),
        ("a sliver left by rounding",
         shown(th, [7.7, 7.7, -0.4], [10.2, 9.8, 1.4], [20, 30, 40], SQUARE_X, SQUARE_Y)),
        ("gauges differing in y only", shown(th, [5, 5], [2, 8], [10, 30], SQUARE_X, SQUARE_Y)),
        ("negative coordinates", shown(th, [-3, 3], [-1, 1], [0, 20], [-5, 5, 5, -5], [-5, -5, 5, 5])),
        ("a gauge on a bisector corner", shown(th, [0, 10, 10, 0], [0, 0, 10, 10], [1, 2, 3, 4], SQUARE_X, SQUARE_Y)),
        ("a triangle", shown(th, [1, 3], [1, 1], [12.5, 7.5], [0, 4, 0], [0, 0, 3])),
        ("a concave boundary", shown(th, [2, 8], [8, 8], [20, 40], [0, 10, 10, 5, 0], [0, 0, 10, 3, 10])),
        ("a vertex in the middle of a side", shown(th, [2, 8], [5, 5], [10, 20], [0, 5, 10, 10, 0], [0, 0, 0, 10, 10])),
        ("one gauge", shown(th, [2], [2], [45], SQUARE_X, SQUARE_Y)),
        ("rainfall of the wrong length", shown(th, [2, 8, 5], [2, 3, 9], [45, 60], SQUARE_X, SQUARE_Y)),
        ("negative rainfall", shown(th, [2, 8, 5], [2, 3, 9], [45, -60, 38], SQUARE_X, SQUARE_Y)),
        ("rainfall entries before its count", shown(th, [2, 8, 5], [2, 3, 9], [math.nan], SQUARE_X, SQUARE_Y)),
        ("gauge y of the wrong length", shown(th, [2, 8, 5], [2, 3], [45, 60, 38], SQUARE_X, SQUARE_Y)),
        ("gauge x empty", shown(th, [], [2, 3], [45, 60], SQUARE_X, SQUARE_Y)),
        ("boundary y of the wrong length", shown(th, [2, 8, 5], [2, 3, 9], [45, 60, 38], SQUARE_X, [0, 0, 10])),
        ("two boundary vertices", shown(th, [2, 8], [2, 3], [45, 60], [0, 10], [0, 0])),
        ("one gauge before two vertices", shown(th, [2], [2], [45], [0, 10], [0, 0])),
        ("two gauges at one point", shown(th, [2, 8, 2], [2, 3, 2], [45, 60, 38], SQUARE_X, SQUARE_Y)),
        ("bow-tie", shown(th, [2, 8, 5], [2, 3, 9], [45, 60, 38], [0, 10, 10, 0], [0, 10, 0, 10])),
        ("repeated vertex", shown(th, [2, 8, 5], [2, 3, 9], [45, 60, 38], [0, 10, 0, 0], [0, 0, 0, 10])),
        ("a vertex touching another edge", shown(th, [2, 8, 5], [2, 3, 9], [45, 60, 38], [0, 10, 10, 5], [0, 0, 10, 0])),
        ("collinear boundary", shown(th, [2, 8], [2, 3], [45, 60], [0, 1, 2], [0, 0, 0])),
        ("gauges at one point before the boundary",
         shown(th, [2, 2], [2, 2], [45, 60], [0, 10, 10, 0], [0, 10, 0, 10])),
    ]
    return rows


def polygon_values():
    square = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
    rows = []
    for name, pts in (
        ("square", [(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]),
        ("square clockwise", [(0.0, 0.0), (0.0, 10.0), (10.0, 10.0), (10.0, 0.0)]),
        ("quadrilateral", [(0.0, 0.0), (12.0, 0.0), (10.0, 10.0), (2.0, 9.0)]),
        ("bow-tie", [(0.0, 0.0), (10.0, 10.0), (10.0, 0.0), (0.0, 10.0)]),
        ("repeated vertex", [(0.0, 0.0), (10.0, 0.0), (0.0, 0.0), (0.0, 10.0)]),
        ("vertex on a far edge", [(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (5.0, 0.0)]),
        ("vertex in a straight side", [(0.0, 0.0), (5.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]),
        ("point repeated later", [(0.0, 0.0), (10.0, 0.0), (5.0, 5.0), (10.0, 10.0), (0.0, 10.0), (5.0, 5.0)]),
        ("three collinear points", [(0.0, 0.0), (1.0, 0.0), (2.0, 0.0)]),
        ("zero and minus zero", [(0.0, 0.0), (1.0, 0.0), (-0.0, 0.0)]),
        ("no points", []),
        ("one point", [(1.0, 2.0)]),
        ("two points", [(1.0, 2.0), (3.0, 4.0)]),
        ("two equal points", [(1.0, 2.0), (1.0, 2.0)]),
        ("a crossing pentagram", [(0.0, 0.0), (2.0, 6.0), (4.0, 0.0), (-1.0, 4.0), (5.0, 4.0)]),
    ):
        rows.append((f"simple: {name}", repr(is_simple_polygon(pts))))
    for name, seg in (
        ("collinear, apart", ((0.0, 0.0), (1.0, 0.0), (2.0, 0.0), (3.0, 0.0))),
        ("collinear, overlapping", ((0.0, 0.0), (2.0, 0.0), (1.0, 0.0), (3.0, 0.0))),
        ("shared end point", ((0.0, 0.0), (1.0, 1.0), (1.0, 1.0), (2.0, 0.0))),
        ("proper crossing", ((0.0, 0.0), (2.0, 2.0), (0.0, 2.0), (2.0, 0.0))),
        ("parallel", ((0.0, 0.0), (2.0, 0.0), (0.0, 1.0), (2.0, 1.0))),
        ("end on the other segment", ((0.0, 0.0), (2.0, 0.0), (1.0, 0.0), (1.0, 5.0))),
        ("line crosses, segment short", ((0.0, 0.0), (2.0, 0.0), (3.0, -1.0), (3.0, 1.0))),
        ("collinear vertical, apart", ((0.0, 0.0), (0.0, 1.0), (0.0, 2.0), (0.0, 3.0))),
    ):
        rows.append((f"cross: {name}", repr(segments_cross(*seg))))
    rows.append(("orient2d counter-clockwise", repr(orient2d((0.0, 0.0), (1.0, 0.0), (0.0, 1.0)))))
    rows.append(("orient2d clockwise", repr(orient2d((0.0, 0.0), (0.0, 1.0), (1.0, 0.0)))))
    for name, args in (
        ("empty", ([], 1.0, 0.0, 0.5)),
        ("wholly inside", (square, 1.0, 0.0, 5.0)),
        ("wholly outside", (square, 1.0, 0.0, -1.0)),
        ("x <= 0.5", (square, 1.0, 0.0, 0.5)),
        ("x <= 1, the right side", (square, 1.0, 0.0, 1.0)),
        ("x <= 0, the left side", (square, 1.0, 0.0, 0.0)),
        ("touching one vertex from outside", (square, 1.0, 1.0, 0.0)),
        ("x + y <= 1, the diagonal", (square, 1.0, 1.0, 1.0)),
        ("y >= 0.25 as -y <= -0.25", (square, 0.0, -1.0, -0.25)),
        ("a = b = 0, c = 0", (square, 0.0, 0.0, 0.0)),
        ("a = b = 0, c < 0", (square, 0.0, 0.0, -1.0)),
        ("x <= 1/3", (square, 3.0, 0.0, 1.0)),
        ("clockwise square, x <= 0.5", (square[::-1], 1.0, 0.0, 0.5)),
    ):
        rows.append((f"clip: {name}", repr(clip_polygon_half_plane(*args))))
    return rows


# [SECTION] Hydrology: unit-hydrograph convolution


def unit_hydrograph_convolution(excess, uh, baseflow=0.0):
    P = require_number_list("excess", excess, zero_or_positive=True)
    U = require_number_list("uh", uh, zero_or_positive=True)
    require_finite(baseflow=baseflow)
    require(0 <= baseflow, "the base flow must be zero or positive")
    n, m = len(P), len(U)
    DRO = []
    for k in range(n + m - 1):
        lo, hi = max(0, k - m + 1), min(n, k + 1)
        DRO.append(runtime_sum([P[i] * U[k - i] for i in range(lo, hi)]))
    total = [q + baseflow for q in DRO]
    k_peak = max(range(len(total)), key=lambda k: total[k])
    return out(DRO=DRO, total=total, peak=total[k_peak], peak_period=k_peak + 1)


def convolution_values():
    uc = unit_hydrograph_convolution
    return [
        ("documented 1", shown(uc, [1.5, 2.5, 1], [0, 10, 30, 22, 12, 5, 0], 0.0)),
        ("documented 2", shown(uc, [2, 0.8], [5, 25, 40, 28, 15, 6], 10.0)),
        ("flat top", shown(uc, [1], [0, 5, 5, 0], 0.0)),
        ("all-zero excess", shown(uc, [0, 0], [3, 7, 2], 4.5)),
        ("one by one", shown(uc, [2], [3], 0.0)),
        ("more depths than ordinates", shown(uc, [1, 2, 3, 4], [10, 5], 0.0)),
        ("equal peaks apart", shown(uc, [1, 0, 1], [4, 1], 0.0)),
        ("base flow zero", shown(uc, [1.5], [2, 1], 0.0)),
        ("negative depth", shown(uc, [1.5, -2.5], [0, 10], 0.0)),
        ("negative ordinate", shown(uc, [1.5], [0, -10, 5], 0.0)),
        ("negative base flow", shown(uc, [1.5], [0, 10], -1.0)),
        ("base flow NaN", shown(uc, [1.5], [0, 10], math.nan)),
        ("empty excess", shown(uc, [], [0, 10], 0.0)),
        ("excess before uh", shown(uc, [math.inf], [], -1.0)),
        ("uh before the base flow", shown(uc, [1.0], [math.nan], -1.0)),
    ]


# [SECTION] Hydrology: Weibull plotting positions


def weibull_plotting_positions(peaks):
    x = require_number_list("peaks", peaks)
    n = len(x)
    require(n >= 2, "give at least two values")
    ranked = sorted(x)[::-1]
    return out(ranked=ranked, T=[(n + 1) / m for m in range(1, n + 1)], P=[m / (n + 1) for m in range(1, n + 1)])


def weibull_values():
    wb = weibull_plotting_positions
    return [
        ("documented 1", shown(wb, [420, 380, 510, 290, 640])),
        ("documented 2", shown(wb, [12.5, 18.2, 9.7, 22.1, 15.3, 11, 19.8])),
        ("ties", shown(wb, [5, 5, 3])),
        ("two values", shown(wb, [1, 2])),
        ("negative and zero values", shown(wb, [-3.5, 0, 2, -7])),
        ("a non-finite value", shown(wb, [1.0, math.inf, 3.0])),
        ("one value", shown(wb, [4.0])),
        ("empty", shown(wb, [])),
    ]


# [SECTION] Output and the check against the test files

SECTIONS = [
    ("civil_groundwater_test.cpp", [darcy_values, dupuit_values, dupuit_head_values, cooper_jacob_values]),
    ("civil_hydrology_areas_test.cpp", [thiessen_values, polygon_values, convolution_values, weibull_values]),
]


if __name__ == "__main__":
    sys.exit(print_and_check(SECTIONS, heading="# {file}: {section}", stands_in="the tests"))
