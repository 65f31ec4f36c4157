#!/usr/bin/env python3
"""Expected values of civil_hydrology_frequency_test.cpp and civil_wells_test.cpp.

Plain CPython floats and the textbook formulas of each method: Gumbel and
log-Pearson III flood frequency by moments, the least-squares unit
hydrograph, the Theis well function and drawdown, superposed well fields
and the Thiem pumping tests. No code of the program is used; CI does not
run this script, the tests hold its output.

    python3 hydrology_wells_expected.py           # prints every expected value
    python3 hydrology_wells_expected.py --check   # and confirms each printed
                                                  # text stands in its test file

Two results are also confirmed by a second, independent road before they
are printed (the script stops with an AssertionError when they disagree):
the well function W(u) by mpmath.e1 at 40 digits, and every gamma quantile
by mpmath.findroot on mpmath's own incomplete gamma function at 40 digits.
The log-Pearson frequency factor then follows the procedure's own Newton
iteration on mpmath.gammainc, to the same 12 digits.

Outputs are rounded and printed, and sums added, as oracle.py describes.
Inputs with units are given in SI, as the engine converts them: 2500 m^3/d
is 2500 / 86400 m^3/s.
"""

import math
import os
import statistics
import sys

import mpmath

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import (bisect, clean, out, print_and_check, require, require_finite, require_number_list,  # noqa: E402
                    require_positive, runtime_sum, shown, snap)

PI = 3.141592653589793
EULER_GAMMA = 0.5772156649015329
DAY = 86400


def normal_quantile(p):
    if not 0.0 < p < 1.0:
        raise ValueError("p must be in the range 0.0 < p < 1.0")
    return statistics.NormalDist().inv_cdf(p)


def solve_linear_system(A, b):
    n = len(b)
    M = [list(row) + [b[i]] for i, row in enumerate(A)]
    for k in range(n):
        p = max(range(k, n), key=lambda i: abs(M[i][k]))
        require(abs(M[p][k]) > 1e-300, "singular loop system")
        M[k], M[p] = M[p], M[k]
        for i in range(k + 1, n):
            f = M[i][k] / M[k][k]
            for j in range(k, n + 1):
                M[i][j] -= f * M[k][j]
    x = [0.0] * n
    for i in range(n - 1, -1, -1):
        x[i] = (M[i][n] - runtime_sum([M[i][j] * x[j] for j in range(i + 1, n)])) / M[i][i]
    return x


# [SECTION] Flood frequency: Gumbel and log-Pearson III


def mean_and_std(values):
    n = len(values)
    mean = runtime_sum(values) / n
    ss = runtime_sum([(v - mean) ** 2 for v in values])
    return mean, math.sqrt(ss / (n - 1))


def gumbel_design_flood(peaks, T):
    x = require_number_list("peaks", peaks, positive=True)
    require(5 <= len(x), "give at least five annual maxima")
    require_finite(T=T)
    require(1 < T, "the return period must exceed 1 year")
    mean, s = mean_and_std(x)
    require(0 < s, "the annual maxima must not all be equal")
    K = (-math.sqrt(6)) / PI * (EULER_GAMMA + math.log(math.log(T / (T - 1))))
    return out(Q_T=mean + K * s, K_T=K, mean=mean, std=s)


NEWTON_STEPS = []  # the number of Newton steps of each quantile, or "bisection"


def gamma_quantile(a, p):
    """P(a, x) = p by the procedure's Newton steps on mpmath's gammainc, then
    bisection: also when the density leaves the float range (the procedure's
    guard against dividing by an underflowed density)."""
    with mpmath.workdps(30):
        def f(x):
            return float(mpmath.gammainc(a, 0, x, regularized=True)) - p

        lg = math.lgamma(a)
        z = normal_quantile(p)
        x0 = a * (1 - 1 / (9 * a) + z * math.sqrt(1 / (9 * a))) ** 3
        x = max(x0, 0.001 * a)
        for step in range(60):
            fx = f(x)
            try:
                d = math.exp((a - 1) * math.log(x) - x - lg)
            except OverflowError:
                break
            if d == 0:
                break
            x_new = x - fx / d
            if x_new <= 0:
                x_new = x / 2
            if abs(x_new - x) <= 1e-15 * x:
                NEWTON_STEPS.append(step + 1)
                return x_new
            x = x_new
        NEWTON_STEPS.append("bisection")
        hi = a + 10 * math.sqrt(a) + 50
        while f(hi) < 0:
            hi = hi * 2
        return bisect(f, 0.0, hi, 200)


def true_gamma_quantile(a, p):
    """The same quantile by an independent road: 40 digits, mpmath's findroot."""
    with mpmath.workdps(40):
        a_, p_ = mpmath.mpf(a), mpmath.mpf(p)
        g = lambda x: mpmath.gammainc(a_, 0, x, regularized=True) - p_
        lo, hi = mpmath.mpf(0), a_ + 10 * mpmath.sqrt(a_) + 50
        while g(hi) < 0:
            hi *= 2
        for _ in range(400):  # bisection to 40 digits, then one polish
            mid = (lo + hi) / 2
            if g(mid) < 0:
                lo = mid
            else:
                hi = mid
            if hi - lo < mpmath.mpf(10) ** -45 * hi:
                break
        return float(mpmath.findroot(g, (lo + hi) / 2))


def checked_gamma_quantile(a, p):
    x = gamma_quantile(a, p)
    truth = true_gamma_quantile(a, p)
    assert abs(x - truth) <= 1e-13 * truth, (a, p, x, truth)
    return x


def log_pearson_iii_design_flood(peaks, T):
    x = require_number_list("peaks", peaks, positive=True)
    require(10 <= len(x), "give at least ten annual maxima")
    require_finite(T=T)
    require(1.0001 < T, "the return period must exceed 1 year")
    y = [math.log10(q) for q in x]
    n = len(y)
    m, s = mean_and_std(y)
    require(0 < s, "the annual maxima must not all be equal")
    G = n * runtime_sum([(v - m) ** 3 for v in y]) / ((n - 1) * (n - 2) * s ** 3)
    P = 1 - 1 / T
    if abs(G) < 1.6e-05:
        K = normal_quantile(P)
    else:
        alpha = 4 / (G * G)
        xq = checked_gamma_quantile(alpha, P) if 0 < G else checked_gamma_quantile(alpha, 1 - P)
        K = (xq - alpha) * G / 2
    return out(Q_T=10 ** (m + K * s), K_T=K, mean_log=m, std_log=s, skew=G)


PEAKS_10 = [420, 380, 510, 290, 640, 455, 370, 520, 600, 330]
PEAKS_12 = [1200, 980, 1450, 1100, 860, 1600, 1320, 1010, 940, 1250, 1380, 1150]
LP3_12 = [420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, 410]
LP3_14 = [1200, 980, 1450, 1100, 860, 1600, 1320, 1010, 940, 1250, 1380, 1150, 2400, 1050]
# Nearly symmetric logarithms: 10 ** y for y symmetric about 2 but for one
# value nudged, so the skew is below 1.6e-05 in magnitude.
LP3_FLAT = [10 ** v for v in (1.7, 1.8, 1.9, 1.95, 2.0, 2.0, 2.05, 2.1, 2.2, 2.3)]


def gumbel_values():
    g = gumbel_design_flood
    return [
        ("documented 1", shown(g, PEAKS_10, 100)),
        ("documented 2", shown(g, PEAKS_12, 50)),
        ("five peaks, T 10", shown(g, [100, 120, 140, 160, 180], 10)),
        ("T 2.3276, Q_T near the mean", shown(g, PEAKS_10, 2.3276)),
        ("T 1.5, negative K_T", shown(g, PEAKS_10, 1.5)),
        ("T just above 1", shown(g, PEAKS_10, 1.0001)),
        ("ints and a tuple", shown(g, (1, 2, 3, 4, 6), 20)),
        ("T 1e16: log(1.0) is 0", shown(g, PEAKS_10, 1e16)),
        ("not a list", shown(g, 5.0, 10)),
        ("empty", shown(g, [], 10)),
        ("a NaN peak", shown(g, [1, 2, math.nan, 4, 5], 10)),
        ("a bool peak", shown(g, [1, 2, True, 4, 5], 10)),
        ("a zero peak", shown(g, [1, 2, 0, 4, 5], 10)),
        ("zero peak before the count", shown(g, [0, 2], 10)),
        ("four peaks", shown(g, [1, 2, 3, 4], 10)),
        ("count before T", shown(g, [1, 2, 3, 4], math.nan)),
        ("T NaN", shown(g, PEAKS_10, math.nan)),
        ("T infinite", shown(g, PEAKS_10, math.inf)),
        ("T a bool", shown(g, PEAKS_10, True)),
        ("T 1", shown(g, PEAKS_10, 1)),
        ("T 0.5", shown(g, PEAKS_10, 0.5)),
        ("equal peaks", shown(g, [250, 250, 250, 250, 250], 10)),
    ]


def log_pearson_values():
    lp = log_pearson_iii_design_flood
    NEWTON_STEPS.clear()
    rows = [
        ("documented 1", shown(lp, LP3_12, 100)),
        ("documented 2", shown(lp, LP3_14, 50)),
        ("negative skew", shown(lp, [1000 - q / 2 for q in LP3_12], 100)),
        ("T 1.0002", shown(lp, LP3_12, 1.0002)),
        ("T 2", shown(lp, LP3_12, 2)),
        ("T 1000", shown(lp, LP3_12, 1000)),
        ("skew below 1.6e-05: the normal quantile", shown(lp, LP3_FLAT, 100)),
        # A low outlier: strongly negative skew, and at a return period of
        # 1e15 years the quantile sits at 1 - P = 1e-15.
        ("negative skew at T 1e15", shown(lp, [1000 - q / 2 for q in LP3_12], 1e15)),
        ("T 1.0001", shown(lp, LP3_12, 1.0001)),
        ("T 1", shown(lp, LP3_12, 1)),
        ("T NaN", shown(lp, LP3_12, math.nan)),
        ("T 2 ** 54: P rounds to 1", shown(lp, LP3_12, 2.0 ** 54)),
        ("nine peaks", shown(lp, LP3_12[:9], 100)),
        ("count before T", shown(lp, LP3_12[:2], math.nan)),
        ("not a list", shown(lp, None, 100)),
        ("a negative peak", shown(lp, LP3_12[:11] + [-1], 100)),
        ("equal peaks", shown(lp, [300] * 10, 100)),
    ]
    rows.append(("Newton steps", repr(NEWTON_STEPS)))
    return rows


def gamma_quantile_values():
    rows = []
    for a, p in [(1.0, 0.5), (11.177, 0.99), (0.5, 0.1), (2.5, 1e-6), (400.0, 0.999), (0.01, 0.9)]:
        rows.append((f"gamma_quantile({a}, {p})", repr(true_gamma_quantile(a, p))))
    return rows


# The case the procedure guards: a low outlier gives a moderate negative
# skew, and at T = 1e15 the quantile sits at 1 - P ~ 1e-15. The first Newton
# step overshoots so far that the density at the second point underflows to
# 0: the procedure leaves Newton for the bisection there instead of dividing
# by it. The printed rows show the underflow; the test holds the result.
LP3_LOW_OUTLIER = LP3_12[:11] + [160]


def density_underflow_values():
    y = [math.log10(q) for q in LP3_LOW_OUTLIER]
    n = len(y)
    m, s = mean_and_std(y)
    G = n * runtime_sum([(v - m) ** 3 for v in y]) / ((n - 1) * (n - 2) * s ** 3)
    a, p = 4 / (G * G), 1 - (1 - 1 / 1e15)
    lg = math.lgamma(a)
    z = normal_quantile(p)
    x = max(a * (1 - 1 / (9 * a) + z * math.sqrt(1 / (9 * a))) ** 3, 0.001 * a)
    with mpmath.workdps(30):
        fx = float(mpmath.gammainc(a, 0, x, regularized=True)) - p
    d = math.exp((a - 1) * math.log(x) - x - lg)
    x1 = x - fx / d
    d1 = math.exp((a - 1) * math.log(x1) - x1 - lg)
    NEWTON_STEPS.clear()
    result = shown(log_pearson_iii_design_flood, LP3_LOW_OUTLIER, 1e15)
    return [("second density", repr(d1)), ("Newton steps", repr(NEWTON_STEPS)),
            ("a low outlier at T 1e15", result)]


# [SECTION] Unit hydrograph derivation by least squares


def unit_hydrograph_derivation(dro, excess):
    dro = require_number_list("dro", dro)
    P = require_number_list("excess", excess, zero_or_positive=True)
    n, N = len(P), len(dro)
    m = N - n + 1
    require(m >= 2, "the runoff hydrograph must have at least n + 1 ordinates for n excess periods")
    require(runtime_sum(P) > 0, "the excess rainfall must not be all zero")
    A = [[P[k - j] if 0 <= k - j < n else 0.0 for j in range(m)] for k in range(N)]
    G = [[runtime_sum([A[k][i] * A[k][j] for k in range(N)]) for j in range(m)] for i in range(m)]
    c = [runtime_sum([A[k][i] * dro[k] for k in range(N)]) for i in range(m)]
    u = solve_linear_system(G, c)
    fit = [runtime_sum([A[k][j] * u[j] for j in range(m)]) for k in range(N)]
    rms = math.sqrt(runtime_sum([(fit[k] - dro[k]) ** 2 for k in range(N)]) / N)
    scale = max(abs(q) for q in dro)
    return {"uh": clean([snap(v, scale) for v in u]), "rms_residual": clean(snap(rms, scale)), "peak": clean(max(u))}


def derivation_values():
    d = unit_hydrograph_derivation
    return [
        ("documented 1", shown(d, [0, 15, 61, 77, 52, 29, 11, 3], [1.5, 2])),
        ("documented 2", shown(d, [2, 20, 70, 105, 85, 50, 25, 9, 2], [1, 2.5, 0.8])),
        ("an exact convolution", shown(d, [1, 5, 8, 4], [1, 2])),
        ("a leading period without excess", shown(d, [1, 2, 3], [0, 1])),
        ("one period of excess", shown(d, [0, 3, 6, 2], [2])),
        ("all-zero runoff", shown(d, [0, 0, 0], [1])),
        ("negative ordinates pass", shown(d, [-1, 4, 2, -0.5], [1, 0.5])),
        ("three ordinates, two periods", shown(d, [4, 9, 2], [1, 2])),
        ("two ordinates, two periods", shown(d, [4, 9], [1, 2])),
        ("excess all zero", shown(d, [1, 2, 3], [0, 0])),
        ("a negative excess", shown(d, [1, 2, 3], [1, -1])),
        ("excess 1e-200", shown(d, [1, 2], [1e-200])),
        ("dro not a list", shown(d, 3.0, [1])),
        ("dro empty before excess", shown(d, [], [-1])),
        ("dro infinite", shown(d, [1, math.inf, 2], [1])),
        ("excess empty", shown(d, [1, 2], [])),
        ("excess NaN", shown(d, [1, 2], [math.nan])),
        ("negative excess before the count", shown(d, [1], [-1, 1])),
        ("count before the all-zero test", shown(d, [1], [0])),
    ]


# [SECTION] The Theis well function and drawdown


def theis_well_function(u):
    if u <= 1.0:
        total, term, k = 0.0, 1.0, 1
        while True:
            term = term * (-u if k == 1 else -u / k)
            contrib = -term / k
            total = total + contrib
            if abs(contrib) < 1e-17 * abs(total) or 200 < k:
                break
            k += 1
        return (-EULER_GAMMA) - math.log(u) + total
    b = u + 1.0
    c = 1.0 / 1e-300
    d = 1.0 / b
    h = d
    for i in range(1, 500):
        a = (-i) * i
        b = b + 2.0
        d = 1.0 / (a * d + b)
        c = b + a / c
        delta = c * d
        h = h * delta
        if abs(delta - 1.0) < 1e-16:
            break
    return h * math.exp(-u)


def checked_w(u):
    """W(u) by the procedure's series or fraction, confirmed by mpmath.e1."""
    w = theis_well_function(u)
    with mpmath.workdps(40):
        truth = float(mpmath.e1(mpmath.mpf(u)))
    assert clean(w) == clean(truth) or abs(w - truth) <= 2e-15 * truth, (u, w, truth)
    return w


def theis_drawdown(Q, T, S, r, t):
    require_positive(Q=Q, T=T, S=S, r=r, t=t)
    require(S < 1, "the storativity is a fraction below 1")
    u = ((r * r) * S) / ((4 * T) * t)
    require(u <= 50, "u exceeds 50: the drawdown is negligible (below 1e-23 of Q/(4 pi T))")
    W = checked_w(u)
    s = (Q / ((4 * PI) * T)) * W
    return out(s=s, u=u, W=W)


def well_field_drawdown(wx, wy, Qs, T, S, t, x0, y0):
    wx = require_number_list("well x", wx)
    n = len(wx)
    wy = require_number_list("well y", wy, count=n)
    Qs = require_number_list("pumping rates", Qs, count=n)
    require_positive(T=T, S=S, t=t)
    require(S < 1, "the storativity is a fraction below 1")
    require_finite(x0=x0, y0=y0)
    parts = []
    for x, y, q in zip(wx, wy, Qs):
        r = math.hypot(x - x0, y - y0)
        require(0.05 <= r, "the point is at (or within 5 cm of) a well: give a point away from the wells")
        u = ((r * r) * S) / ((4 * T) * t)
        parts.append(0.0 if u > 50 else ((q / 86400) / ((4 * PI) * T)) * checked_w(u))
    return {"s": clean(runtime_sum(parts)), "parts": clean(parts)}


def well_function_values():
    rows = []
    for u in [1e-10, 0.0001, 0.001, 0.01, 0.048, 0.1, 0.5, 1.0, 1.0000001, 1.5, 2.0, 5.0, 10.0, 20.0, 50.0]:
        rows.append((f"W({u!r})", repr(clean(checked_w(u)))))
    return rows


def theis_values():
    td = theis_drawdown
    return [
        ("documented 1", shown(td, 2500 / DAY, 500 / DAY, 0.0002, 100, 86400)),
        ("documented 2", shown(td, 1000 / DAY, 150 / DAY, 0.001, 60, 10800)),
        ("u = 50 exactly", shown(td, 1, 0.25, 0.5, 10, 1)),
        ("u 4: the continued fraction", shown(td, 1, 0.25, 0.01, 20.000001, 1)),
        ("S 0.999", shown(td, 1, 0.25, 0.999, 1, 1)),
        ("u just above 50", shown(td, 1, 0.25, 0.5, 10.000001, 1)),
        ("S 1", shown(td, 1, 0.25, 1.0, 10, 1)),
        ("finiteness first", shown(td, 1, -0.25, 0.5, math.nan, 1)),
        ("Q zero", shown(td, 0.0, 0.25, 0.5, 10, 1)),
        ("t negative", shown(td, 1, 0.25, 0.5, 10, -1)),
        ("S infinite", shown(td, 1, 0.25, math.inf, 10, 1)),
        ("T a bool", shown(td, 1, True, 0.5, 10, 1)),
        ("u NaN", shown(td, 1, 1e308, 0.5, 1e308, 1e308)),
        ("4 T t underflows to 0", shown(td, 1, 5e-324, 0.5, 10, 1e-308)),
    ]


def well_field_values():
    wf = well_field_drawdown
    return [
        ("documented 1", shown(wf, [0, 200], [0, 0], [2000, 1500], 400 / DAY, 0.0003, 432000, 100, 50)),
        ("documented 2", shown(wf, [-150, 150, 0], [0, 0, 200], [1800, -1000, 1200], 800 / DAY, 0.0001, 172800, 0, 0)),
        ("u just above 50: no share", shown(wf, [0], [0], [86400], 0.25, 0.5, 1, 10.000001, 0)),
        ("a point 0.05 m away", shown(wf, [0], [0], [86400], 0.25, 0.5, 1, 0.05, 0)),
        ("a well far and one near", shown(wf, [0, 1000], [0, 0], [500, 500], 0.001, 0.2, 3600, 10, 0)),
        ("negative coordinates", shown(wf, [-30.5], [-40.25], [1000], 0.005, 0.0002, 86400, -10, 5)),
        ("a point 0.049 m away", shown(wf, [0], [0], [86400], 0.25, 0.5, 1, 0.049, 0)),
        ("the first near well stops it", shown(wf, [0, 1000], [0, 0], [1, 1], 0.25, 0.5, 1, 1000, 0.01)),
        ("one rate for two wells", shown(wf, [0, 200], [0, 0], [2000], 0.005, 0.0003, 432000, 100, 50)),
        ("empty wells", shown(wf, [], [], [], 0.005, 0.0003, 432000, 100, 50)),
        ("well y short", shown(wf, [0, 200], [0], [2000, 1500], 0.005, 0.0003, 432000, 100, 50)),
        ("well y NaN before its count", shown(wf, [0, 200], [math.nan], [1], 0.005, 0.0003, 432000, 100, 50)),
        ("rates infinite", shown(wf, [0], [0], [math.inf], 0.005, 0.0003, 432000, 100, 50)),
        ("lists before scalars", shown(wf, [0], [0], [1, 2], -1.0, 0.0003, 432000, 100, 50)),
        ("T zero", shown(wf, [0], [0], [1], 0.0, 0.0003, 432000, 100, 50)),
        ("S 1", shown(wf, [0], [0], [1], 0.005, 1.0, 432000, 100, 50)),
        ("storativity before the point", shown(wf, [0], [0], [1], 0.005, 1.5, 432000, math.nan, 50)),
        ("y0 infinite", shown(wf, [0], [0], [1], 0.005, 0.0003, 432000, 100, math.inf)),
    ]


# [SECTION] Thiem steady pumping tests


def thiem_confined_transmissivity(Q, r1, r2, s1, s2, b=None):
    require_positive(Q=Q, r1=r1, r2=r2)
    require_finite(s1=s1, s2=s2)
    require(r1 < r2, "the second observation well must be farther from the pumped well: r2 > r1")
    require(s2 < s1 and 0 <= s2, "the drawdown must decrease with distance: s1 > s2 >= 0")
    T = (Q * math.log(r2 / r1)) / ((2 * PI) * (s1 - s2))
    result = {"T": clean(T), "T_m2_d": clean(T * 86400)}
    if b is not None:
        require_positive(b=b)
        result["K"] = clean(T / b)
    return result


def thiem_unconfined_conductivity(Q, r1, r2, h1, h2):
    require_positive(Q=Q, r1=r1, r2=r2, h1=h1, h2=h2)
    require(r1 < r2, "need r2 > r1")
    require(h1 < h2, "the saturated thickness must rise with distance: h2 > h1")
    K = (Q * math.log(r2 / r1)) / (PI * ((h2 * h2) - (h1 * h1)))
    return out(K=K, K_m_d=K * 86400)


def thiem_values():
    tc, tu = thiem_confined_transmissivity, thiem_unconfined_conductivity
    return [
        ("confined, documented 1", shown(tc, 2500 / DAY, 15, 60, 2.8, 1.1)),
        ("confined, documented 2", shown(tc, 1200 / DAY, 10, 100, 4.2, 0.9, 20)),
        ("confined, s2 zero", shown(tc, 0.01, 10, 50, 1.5, 0.0)),
        ("confined, documented invalid", shown(tc, 2500 / DAY, 60, 15, 2.8, 1.1)),
        ("confined, r1 = r2", shown(tc, 0.01, 20, 20, 2.8, 1.1)),
        ("confined, s2 negative", shown(tc, 0.01, 10, 50, 1.5, -0.1)),
        ("confined, s1 = s2", shown(tc, 0.01, 10, 50, 1.5, 1.5)),
        ("confined, b zero after T", shown(tc, 0.01, 10, 50, 1.5, 0.5, 0.0)),
        ("confined, b NaN", shown(tc, 0.01, 10, 50, 1.5, 0.5, math.nan)),
        ("confined, b zero after the radii", shown(tc, 0.01, 50, 10, 1.5, 0.5, 0.0)),
        ("confined, radii before drawdowns", shown(tc, 0.01, 50, 10, 0.5, 1.5)),
        ("confined, drawdowns finite before radii compared", shown(tc, 0.01, 50, 10, math.nan, 1.5)),
        ("confined, r2 zero before s1 NaN", shown(tc, 0.01, 10, 0.0, math.nan, 1.5)),
        ("confined, Q NaN before r1 zero", shown(tc, math.nan, 0.0, 50, 1.5, 0.5)),
        ("unconfined, documented 1", shown(tu, 1500 / DAY, 20, 80, 18.2, 19.6)),
        ("unconfined, documented 2", shown(tu, 800 / DAY, 12, 45, 9.5, 11)),
        ("unconfined, radii reversed", shown(tu, 0.01, 100, 10, 9.5, 11)),
        ("unconfined, h1 = h2", shown(tu, 0.01, 10, 100, 11, 11)),
        ("unconfined, h1 zero first", shown(tu, 0.01, 100, 10, 0.0, 0.0)),
        ("unconfined, radii before heads", shown(tu, 0.01, 100, 10, 12, 11)),
    ]


# [SECTION] Output and the check against the test files

SECTIONS = [
    ("civil_hydrology_frequency_test.cpp",
     [gumbel_values, log_pearson_values, gamma_quantile_values, density_underflow_values, derivation_values]),
    ("civil_wells_test.cpp", [well_function_values, theis_values, well_field_values, thiem_values]),
]

# Rows printed for the reader that stand in no test as text.
NOT_IN_TESTS = {"Newton steps", "second density"}


if __name__ == "__main__":
    sys.exit(print_and_check(SECTIONS, heading="# {file}: {section}", stands_in="the tests",
                             skip=lambda name: name in NOT_IN_TESTS))
