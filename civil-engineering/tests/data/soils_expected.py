#!/usr/bin/env python3
"""Expected values of the soil-mechanics procedure tests, computed independently.

The numbers asserted in civil_soils_phase_test.cpp, civil_soils_index_test.cpp,
civil_soils_consolidation_test.cpp and civil_soils_settlement_test.cpp come
from this script: plain CPython 3.11 floats running the textbook formulas
(phase relations, Atterberg indices, a least-squares compaction parabola, the
Casagrande flow curve, log-linear grading, Terzaghi's consolidation series and
its inverse by bisection, Cc/Cs settlement, a thick layer integrated in closed
form, secondary compression) and no code of the program. mpmath, where
present, confirms the series against its exact value. CI does not run it; the
tests hold its output.

    python3 soils_expected.py           # prints every expected value
    python3 soils_expected.py --check   # and confirms each printed text
                                        # stands in its test file verbatim

Every output is rounded as the procedures round what they show: to 12
significant digits, float(format(x, ".12g")). Results print as Python prints a
dict; a refusal prints as "Value: <message>".
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import (Refused, bisect, clean, out, print_and_check, require, require_finite,  # noqa: E402
                    require_number_list, require_positive, shown)

GAMMA_W = 9810.0  # N/m^3
RHO_W = 1000.0  # kg/m^3
G = 9.81  # m/s^2
YEAR = 31557600.0  # s, 365.25 days
PI = 3.141592653589793


# [SECTION] Phase relations


def soil_phase_relations(Gs, e, w):
    require_finite(Gs=Gs, e=e, w=w)
    require(2.0 <= Gs <= 3.0, "the specific gravity of solids must lie between 2.0 and 3.0")
    require(0 < e <= 4, "the void ratio must lie between 0 and 4")
    require(0 <= w, "the water content must be zero or positive")
    S = w * Gs / e
    require(S <= 1 + 1e-12, "w Gs exceeds e: the soil would be more than saturated")
    gamma_sat = (Gs + e) * GAMMA_W / (1 + e)
    return out(n=e / (1 + e), S=min(S, 1.0), gamma_d=Gs * GAMMA_W / (1 + e),
               gamma=Gs * GAMMA_W * (1 + w) / (1 + e), gamma_sat=gamma_sat, gamma_sub=gamma_sat - GAMMA_W)


def soil_phase_from_lab_masses(M, Md, V, Gs):
    require_positive(M=M, Md=Md, V=V)
    require_finite(Gs=Gs)
    require(Md <= M, "the wet mass cannot be less than the dry mass")
    require(2.0 <= Gs <= 3.0, "the specific gravity of solids must lie between 2.0 and 3.0")
    w = (M - Md) / Md
    rho, rho_d = M / V, Md / V
    e = Gs * RHO_W / rho_d - 1
    require(0 < e, "the dry density exceeds that of the solids: check the masses and volume")
    S = w * Gs / e
    require(S <= 1 + 1e-9, "the data imply more than full saturation: check the masses and volume")
    return out(w=w, rho=rho, rho_d=rho_d, e=e, n=e / (1 + e), S=S, gamma=rho * G, gamma_d=rho_d * G)


def relative_density(gd, gd_min, gd_max):
    require_positive(gd=gd, gd_min=gd_min, gd_max=gd_max)
    require(gd_min < gd_max, "the minimum dry unit weight must be below the maximum")
    require(gd_min <= gd <= gd_max, "the dry unit weight must lie between the minimum and the maximum")
    Dr = gd_max * (gd - gd_min) / (gd * (gd_max - gd_min))
    return out(Dr=Dr, Dr_percent=100 * Dr)


def phase_values():
    return [
        ("phase 2.7 0.65 0.18", shown(soil_phase_relations, 2.7, 0.65, 0.18)),
        ("phase 2.65 0.9 0.3", shown(soil_phase_relations, 2.65, 0.9, 0.3)),
        ("phase 2.7 0.8 0.2", shown(soil_phase_relations, 2.7, 0.8, 0.2)),
        ("phase saturated 2.5 1.0 0.4", shown(soil_phase_relations, 2.5, 1.0, 0.4)),
        ("phase dry 2.7 0.65 0", shown(soil_phase_relations, 2.7, 0.65, 0.0)),
        ("phase e 4", shown(soil_phase_relations, 2.0, 4.0, 0.1)),
        ("phase just above saturation", shown(soil_phase_relations, 2.5, 0.7, 0.28)),
        ("phase 1e-12 above saturation", shown(soil_phase_relations, 2.5, 0.7, 0.28 * (1 + 0.5e-12))),
        ("phase beyond the tolerance", shown(soil_phase_relations, 2.5, 0.7, 0.28 * (1 + 2e-12))),
        ("phase oversaturated", shown(soil_phase_relations, 2.7, 0.5, 0.4)),
        ("lab 1.85 1.6 0.001 2.7", shown(soil_phase_from_lab_masses, 1.85, 1.6, 0.001, 2.7)),
        ("lab 0.205 0.178 0.000105 2.68", shown(soil_phase_from_lab_masses, 0.205, 0.178, 0.000105, 2.68)),
        ("lab M = Md", shown(soil_phase_from_lab_masses, 1.6, 1.6, 0.001, 2.7)),
        ("lab Gs 3.0", shown(soil_phase_from_lab_masses, 1.85, 1.6, 0.001, 3.0)),
        ("lab dry density too high", shown(soil_phase_from_lab_masses, 3.0, 2.8, 0.001, 2.7)),
        ("lab dry density of the solids", shown(soil_phase_from_lab_masses, 3000.0, 2700.0, 1.0, 2.7)),
        ("lab oversaturated", shown(soil_phase_from_lab_masses, 2.2, 1.6, 0.001, 2.7)),
        ("lab S within 1e-9 above 1", shown(soil_phase_from_lab_masses, 2.0074074076, 1.6, 0.001, 2.7)),
        ("lab S beyond 1e-9 above 1", shown(soil_phase_from_lab_masses, 2.00740741, 1.6, 0.001, 2.7)),
        ("Dr 16200 14500 17800", shown(relative_density, 16200.0, 14500.0, 17800.0)),
        ("Dr 15000 13800 18100", shown(relative_density, 15000.0, 13800.0, 18100.0)),
        ("Dr at min", shown(relative_density, 14500.0, 14500.0, 17800.0)),
        ("Dr at max", shown(relative_density, 17800.0, 14500.0, 17800.0)),
    ]


# [SECTION] Consistency limits, compaction, flow curve, grading


def plasticity(LL, PL, w=None):
    require_finite(LL=LL, PL=PL)
    require(5 <= LL <= 1000, "give the liquid limit in percent (5 to 1000)")
    require(0 <= PL < LL, "the plastic limit must lie below the liquid limit")
    PI_ = LL - PL
    r = out(PI=PI_, A_line_PI=0.73 * (LL - 20))
    if w is None:
        return r
    require_finite(w=w)
    require(0 <= w <= 2000, "give the natural water content in percent")
    r.update(out(LI=(w - PL) / PI_, CI=(LL - w) / PI_))
    return r


def solve3(A, b):
    """Gaussian elimination with partial pivoting on an augmented copy."""
    n = len(A)
    M = [list(A[i]) + [b[i]] for i in range(n)]
    for k in range(n):
        p = max(range(k, n), key=lambda r: (abs(M[r][k]), -r))
        require(abs(M[p][k]) > 1e-300, "singular loop system")
        M[k], M[p] = M[p], M[k]
        for r in range(k + 1, n):
            f = M[r][k] / M[k][k]
            if f:
                for c in range(k, n + 1):
                    M[r][c] = M[r][c] - f * M[k][c]
    x = [0.0] * n
    for k in range(n - 1, -1, -1):
        s = sum([M[k][c] * x[c] for c in range(k + 1, n)])
        x[k] = (M[k][n] - s) / M[k][k]
    return x


def proctor(w, rho_d, Gs=None):
    ws = require_number_list("water contents", w, positive=True)
    rhos = require_number_list("dry densities", rho_d, len(ws), positive=True)
    require(3 <= len(ws), "give at least three compaction points")
    try:
        A = [[sum([x ** (i + j) for x in ws]) for j in range(3)] for i in range(3)]
        b = [sum([y * x ** i for x, y in zip(ws, rhos)]) for i in range(3)]
    except OverflowError:
        # A power sum past the float range refuses the data.
        raise Refused("the water contents are too large to fit a parabola")
    c0, c1, c2 = solve3(A, b)
    require(c2 < 0, "the points do not form a peak (the fitted parabola opens upward)")
    w_opt = -c1 / (2 * c2)
    require(min(ws) <= w_opt <= max(ws), "the fitted optimum lies outside the tested water contents")
    r = out(w_opt=w_opt, rho_dmax=(c0 + c1 * w_opt) + (c2 * w_opt) * w_opt)
    if Gs is None:
        return r
    require_finite(Gs=Gs)
    require(2.0 <= Gs <= 3.0, "the specific gravity must lie between 2.0 and 3.0")
    r.update(out(rho_zav=Gs * 1.0 / (1 + w_opt / 100 * Gs)))
    return r


def fit_line(x, y):
    n = len(x)
    mx, my = sum(x) / n, sum(y) / n
    sxx = sum([(xi - mx) ** 2 for xi in x])
    require(0 < sxx, "the times must not all be equal")
    sxy = sum([(xi - mx) * (yi - my) for xi, yi in zip(x, y)])
    slope = sxy / sxx
    return slope, my - slope * mx


def liquid_limit(blows, w, PL=None):
    blows = require_number_list("blows", blows, positive=True)
    w = require_number_list("water contents", w, len(blows), positive=True)
    require(2 <= len(blows), "give at least two cup tests")
    b, a = fit_line([math.log10(N) for N in blows], w)
    require(b < 0, "the water content must fall as the number of blows rises")
    LL = a + b * math.log10(25)
    r = out(LL=LL, flow_index=-b)
    if PL is not None:
        require_finite(PL=PL)
        require(0 <= PL < LL, "the plastic limit must lie below the liquid limit")
        r.update(out(PI=LL - PL))
    return r


def unrounded_liquid_limit(blows, w):
    b, a = fit_line([math.log10(N) for N in blows], w)
    return a + b * math.log10(25)


def grain_size(sizes, passing):
    sizes = require_number_list("sizes", sizes, positive=True)
    passing = require_number_list("percent passing", passing, len(sizes))
    require(2 <= len(sizes), "give at least two sieves")
    pts = sorted(zip(sizes, passing))
    require(all(pts[i][0] < pts[i + 1][0] and pts[i][1] < pts[i + 1][1] for i in range(len(pts) - 1)),
            "the percent passing must rise strictly with sieve size (no repeated sizes or equal percentages)")
    require(pts[0][1] <= 10 and 60 <= pts[-1][1], "the curve must span 10% to 60% passing")
    require(0 <= pts[0][1] and pts[-1][1] <= 100, "percentages must lie between 0 and 100")

    def D(P):
        for (x1, p1), (x2, p2) in zip(pts, pts[1:]):
            if p1 <= P <= p2:
                return 10 ** (math.log10(x1) + (P - p1) / (p2 - p1) * (math.log10(x2) - math.log10(x1)))
        raise Refused("percentage outside the curve")

    D10, D30, D60 = D(10), D(30), D(60)
    return out(D10=D10, D30=D30, D60=D60, Cu=D60 / D10, Cc=D30 * D30 / (D10 * D60))


def index_values():
    sieves = [4.75, 2.0, 0.85, 0.425, 0.25, 0.15, 0.075]
    passed = [95, 82, 64, 43, 27, 14, 6]
    return [
        ("PI 45 22 30", shown(plasticity, 45.0, 22.0, 30.0)),
        ("PI 62 28", shown(plasticity, 62.0, 28.0)),
        ("PI LL 5", shown(plasticity, 5.0, 0.0)),
        ("PI w = 0", shown(plasticity, 45.0, 22.0, 0.0)),
        ("PI w = PL", shown(plasticity, 45.0, 22.0, 22.0)),
        ("PI w = LL", shown(plasticity, 45.0, 22.0, 45.0)),
        ("proctor five points", shown(proctor, [8, 10, 12, 14, 16], [1.72, 1.8, 1.84, 1.82, 1.76], 2.68)),
        ("proctor six points", shown(proctor, [12, 14, 16, 18, 20, 22], [1.58, 1.64, 1.68, 1.69, 1.66, 1.61])),
        ("proctor three points", shown(proctor, [10, 12, 14], [1.80, 1.84, 1.80], 2.7)),
        ("proctor reversed", shown(proctor, [16, 14, 12, 10, 8], [1.76, 1.82, 1.84, 1.8, 1.72], 2.68)),
        ("proctor Gs 2.0", shown(proctor, [10, 12, 14], [1.80, 1.84, 1.80], 2.0)),
        ("proctor Gs 3.0", shown(proctor, [10, 12, 14], [1.80, 1.84, 1.80], 3.0)),
        ("proctor upward", shown(proctor, [8, 10, 12], [1.80, 1.75, 1.80])),
        ("proctor beyond", shown(proctor, [8, 10, 12], [1.70, 1.78, 1.82])),
        ("proctor straight line", shown(proctor, [8, 10, 12], [1.70, 1.75, 1.80])),
        ("proctor singular", shown(proctor, [10, 10, 10], [1.70, 1.75, 1.80])),
        ("proctor overflow", shown(proctor, [10, 12, 1e200], [1.80, 1.84, 1.80])),
        ("LL four tests", shown(liquid_limit, [15, 22, 30, 38], [42.1, 40.3, 38.7, 37.6], 21.0)),
        ("LL no PL", shown(liquid_limit, [12, 20, 28, 35], [58, 54.6, 52.1, 50.5])),
        ("LL two tests", shown(liquid_limit, [10, 40], [50, 44])),
        ("LL PL 0", shown(liquid_limit, [10, 40], [50, 44], 0.0)),
        ("LL unrounded", repr(unrounded_liquid_limit([10, 40], [50, 44]))),
        ("LL PL = unrounded LL", shown(liquid_limit, [10, 40], [50, 44], unrounded_liquid_limit([10, 40], [50, 44]))),
        ("LL PL just below", shown(liquid_limit, [10, 40], [50, 44],
                                 math.nextafter(unrounded_liquid_limit([10, 40], [50, 44]), 0))),
        ("grading worked", shown(grain_size, sieves, passed)),
        ("grading ascending", shown(grain_size, sieves[::-1], passed[::-1])),
        ("grading coarse", shown(grain_size, [19, 9.5, 4.75, 2.36, 1.18, 0.6, 0.3, 0.15],
                               [100, 88, 70, 52, 36, 22, 11, 4])),
        ("grading one segment", shown(grain_size, [1, 10], [10, 60])),
        ("grading ends 10", shown(grain_size, [4.75, 2, 1], [95, 50, 10])),
        ("grading ends 60", shown(grain_size, [4.75, 2, 1], [60, 30, 5])),
    ]


# [SECTION] Consolidation: the series, its inverse and the four procedures


def consolidation_degree(Tv, count=None):
    s, m = 0.0, 0
    while True:
        M = PI * (2 * m + 1) / 2
        term = 2 / (M * M) * math.exp(-M * M * Tv)
        s += term
        if term < 1e-18:
            break
        m += 1
    if count is not None:
        count.append(m + 1)
    return 1 - s


def time_factor(U):
    return bisect(lambda Tv: consolidation_degree(Tv) - U, 1e-7, 20.0, 300)


def degree_of_consolidation(cv, t, Hdr, Sc=None):
    require_positive(cv=cv, t=t, Hdr=Hdr)
    # Hdr * Hdr underflowing to 0 leaves a time factor beyond every float.
    require(Hdr * Hdr != 0, "the time factor must lie between 1e-4 and 5")
    Tv = cv * t / (Hdr * Hdr)
    require(1e-4 <= Tv <= 5, "the time factor must lie between 1e-4 and 5")
    U = consolidation_degree(Tv)
    r = out(Tv=Tv, U=U, U_percent=100 * U)
    if Sc is not None:
        require_positive(Sc=Sc)
        r.update(out(St=U * Sc))
    return r


def consolidation_time(cv, Hdr, U):
    require_positive(cv=cv, Hdr=Hdr)
    require_finite(U=U)
    require(0.01 <= U <= 0.99, "the degree of consolidation must lie between 1% and 99%")
    Tv = time_factor(U)
    t = Tv * Hdr * Hdr / cv
    return out(Tv=Tv, t=t, t_days=t / 86400)


def coefficient_of_consolidation(Hdr, t, U):
    require_positive(Hdr=Hdr, t=t)
    require_finite(U=U)
    require(0.01 <= U <= 0.99, "the degree of consolidation must lie between 1% and 99%")
    Tv = time_factor(U)
    cv = Tv * Hdr * Hdr / t
    return out(cv=cv, Tv=Tv, cv_m2_yr=cv * YEAR)


def isochrone(u0, cv, t, Hdr, z):
    require_positive(u0=u0, cv=cv, t=t, Hdr=Hdr)
    require_finite(z=z)
    require(0 <= z <= 2 * Hdr, "the depth must lie between 0 and 2 Hdr (the drainage faces)")
    require(Hdr * Hdr != 0, "the time factor must lie between 0.001 and 3")
    Tv = cv * t / (Hdr * Hdr)
    require(0.001 <= Tv <= 3, "the time factor must lie between 0.001 and 3")
    Z = z / Hdr
    s, m = 0.0, 0
    while True:
        M = PI * (2 * m + 1) / 2
        s += 2 / M * math.sin(M * Z) * math.exp(-M * M * Tv)
        if 2 / M * math.exp(-M * M * Tv) < 1e-18:
            break
        m += 1
    u = u0 * s
    if abs(u) <= 1e-12 * abs(u0):
        u = 0.0
    return out(u=u, Uz=1 - u / u0, Tv=Tv)


def series_values():
    rows = []
    for Tv in [1e-7, 1e-4, 0.001, 0.01, 0.1, 0.2, 0.197, 0.5, 1, 2, 5, 20.0]:
        count = []
        U = consolidation_degree(Tv, count)
        rows.append((f"U({Tv!r})", repr(U)))
        rows.append((f"terms U({Tv!r})", str(count[0])))
    for U in [0.01, 0.1, 0.5, 0.9, 0.99, 1.0, 0.00035682482323773357, 0.0003, 1.0000001]:
        rows.append((f"Tv({U!r})", shown(time_factor, U)))
    try:
        import mpmath

        mpmath.mp.dps = 40
        # The exact series at Tv = 1e-7 is 2 sqrt(Tv/pi) to far below a float's
        # resolution; the float sum differs from it in its last digits because
        # 1 - sum cancels the leading 0.9996 of the sum.
        exact = mpmath.nsum(lambda m: 2 / (mpmath.pi * (2 * m + 1) / 2) ** 2
                            * mpmath.exp(-(mpmath.pi * (2 * m + 1) / 2) ** 2 * mpmath.mpf("1e-7")), [0, mpmath.inf])
        rows.append(("mpmath U(1e-7)", mpmath.nstr(1 - exact, 20)))
        root = mpmath.findroot(lambda T: 1 - mpmath.nsum(lambda m: 2 / (mpmath.pi * (2 * m + 1) / 2) ** 2 * mpmath.exp(
            -(mpmath.pi * (2 * m + 1) / 2) ** 2 * T), [0, mpmath.inf]) - mpmath.mpf("0.5"), 0.2)
        rows.append(("mpmath Tv(0.5)", mpmath.nstr(root, 20)))
    except ImportError:
        pass
    return rows


def consolidation_values():
    return [
        ("degree 7.92202e-08 3.15576e+07 3", shown(degree_of_consolidation, 7.92202e-08, 3.15576e+07, 3.0)),
        ("degree with Sc", shown(degree_of_consolidation, 1.26752e-07, 1.57788e+07, 2.5, 0.18)),
        ("degree 4 m2/yr half a year", shown(degree_of_consolidation, 4 / YEAR, 0.5 * YEAR, 2.5, 0.18)),
        ("degree Tv 1e-4", shown(degree_of_consolidation, 1e-4, 1.0, 1.0)),
        ("degree Tv 5", shown(degree_of_consolidation, 5.0, 1.0, 1.0)),
        ("degree Tv 9.9e-5", shown(degree_of_consolidation, 9.9e-5, 1.0, 1.0)),
        ("degree Hdr 1e-200", shown(degree_of_consolidation, 1e-7, 1.0, 1e-200)),
        ("time 9.50643e-08 2.5 0.9", shown(consolidation_time, 9.50643e-08, 2.5, 0.9)),
        ("time U 0.01", shown(consolidation_time, 1.0, 1.0, 0.01)),
        ("time U 0.99", shown(consolidation_time, 1.0, 1.0, 0.99)),
        ("cv 0.01 750 0.5", shown(coefficient_of_consolidation, 0.01, 750.0, 0.5)),
        ("cv 0.0095 2880 0.9", shown(coefficient_of_consolidation, 0.0095, 2880.0, 0.9)),
        ("isochrone z 1.5", shown(isochrone, 1e5, 6.33762e-08, 3.15576e+07, 3.0, 1.5)),
        ("isochrone z 3", shown(isochrone, 1e5, 6.33762e-08, 3.15576e+07, 3.0, 3.0)),
        ("isochrone z 0", shown(isochrone, 1e5, 6.33762e-08, 3.15576e+07, 3.0, 0.0)),
        ("isochrone z 6", shown(isochrone, 1e5, 6.33762e-08, 3.15576e+07, 3.0, 6.0)),
        ("isochrone Tv 0.001", shown(isochrone, 1e5, 0.001, 1.0, 1.0, 0.5)),
        ("isochrone Tv 3", shown(isochrone, 1e5, 3.0, 1.0, 1.0, 0.5)),
        ("isochrone Hdr 1e-200", shown(isochrone, 1e5, 1e-7, 1.0, 1e-200, 0.0)),
    ]


# [SECTION] Settlement


def settlement_nc(Cc, e0, H, s0, ds):
    require_positive(Cc=Cc, e0=e0, H=H, s0=s0, ds=ds)
    de = Cc * math.log10((s0 + ds) / s0)
    return out(Sc=H * de / (1 + e0), de=de, e_final=e0 - de)


def settlement_oc(Cc, Cs, e0, H, s0, ds, sp):
    require_positive(Cc=Cc, Cs=Cs, e0=e0, H=H, s0=s0, ds=ds, sp=sp)
    require(Cs < Cc, "the swelling index must be smaller than the compression index")
    require(s0 <= sp, "the preconsolidation stress cannot be below the present effective stress")
    s1 = s0 + ds
    if s1 <= sp:
        de, case = Cs * math.log10(s1 / s0), "stays overconsolidated"
    else:
        de, case = Cs * math.log10(sp / s0) + Cc * math.log10(s1 / sp), "passes the preconsolidation stress"
    return out(Sc=H * de / (1 + e0), de=de, OCR=sp / s0, case=case)


def F(x):
    return x * math.log(x) - x


def thick_layer(H, s_top, gsub, ds, Cc, e0):
    require_positive(H=H, s_top=s_top, gsub=gsub, ds=ds, Cc=Cc, e0=e0)
    s_bot = s_top + gsub * H
    J = (((F(s_bot + ds) - F(s_top + ds)) - F(s_bot)) + F(s_top)) / gsub
    S = Cc / ((1 + e0) * math.log(10)) * J
    s_mid = s_top + gsub * H / 2
    return out(S=S, S_one_layer=Cc * H / (1 + e0) * math.log10((s_mid + ds) / s_mid))


def secondary(Ca, H, ep, t1, t2):
    require_finite(Ca=Ca, ep=ep)
    require_positive(H=H, t1=t1, t2=t2)
    require(0 < Ca <= 0.2, "the secondary compression index must lie in (0, 0.2]")
    require(0 < ep <= 10, "the void ratio at the end of primary consolidation must lie in (0, 10]")
    require(t1 < t2, "the later time must exceed the end of primary consolidation")
    m = Ca / (1 + ep)
    Ss = m * H * math.log10(t2 / t1)
    return out(Ss=Ss, Ss_mm=Ss * 1000.0, C_alpha_mod=m)


def settlement_values():
    return [
        ("nc 0.32 0.92 4 80000 60000", shown(settlement_nc, 0.32, 0.92, 4.0, 80000.0, 60000.0)),
        ("nc 0.5 1.4 6 55000 100000", shown(settlement_nc, 0.5, 1.4, 6.0, 55000.0, 100000.0)),
        ("nc 0.4 1.1 5 160000 80000", shown(settlement_nc, 0.4, 1.1, 5.0, 160000.0, 80000.0)),
        ("oc passes", shown(settlement_oc, 0.4, 0.06, 1.1, 5.0, 90000.0, 150000.0, 160000.0)),
        ("oc stays", shown(settlement_oc, 0.35, 0.05, 0.95, 3.0, 70000.0, 40000.0, 130000.0)),
        ("oc s1 = sp", shown(settlement_oc, 0.4, 0.06, 1.1, 5.0, 90000.0, 70000.0, 160000.0)),
        ("oc s0 = sp", shown(settlement_oc, 0.4, 0.06, 1.1, 5.0, 160000.0, 80000.0, 160000.0)),
        ("thick 10 40000 8000 100000 0.45 1.2", shown(thick_layer, 10.0, 40000.0, 8000.0, 100000.0, 0.45, 1.2)),
        ("thick 16 25000 7000 60000 0.6 1.6", shown(thick_layer, 16.0, 25000.0, 7000.0, 60000.0, 0.6, 1.6)),
        ("thick 4 50000 9000 80000 0.3 0.9", shown(thick_layer, 4.0, 50000.0, 9000.0, 80000.0, 0.3, 0.9)),
        ("secondary 1 to 20 yr", shown(secondary, 0.02, 5.0, 1.1, YEAR, 20 * YEAR)),
        ("secondary 2 to 30 yr", shown(secondary, 0.008, 3.0, 0.8, 2 * YEAR, 30 * YEAR)),
        ("secondary bounds", shown(secondary, 0.2, 5.0, 10.0, 1.0, 10.0)),
        ("F(1.0)", repr(F(1.0))),
        ("F(2.0)", repr(clean(F(2.0)))),
    ]


# [SECTION] Output and the check against the test files

SECTIONS = [
    ("civil_soils_phase_test.cpp", [phase_values]),
    ("civil_soils_index_test.cpp", [index_values]),
    ("civil_soils_consolidation_test.cpp", [series_values]),
    ("civil_soils_consolidation_test.cpp", [consolidation_values]),
    ("civil_soils_settlement_test.cpp", [settlement_values]),
]


if __name__ == "__main__":
    # The mpmath confirmations and term counts are printed for the reader only.
    sys.exit(print_and_check(SECTIONS, skip=lambda name: name.startswith(("mpmath", "terms"))))
