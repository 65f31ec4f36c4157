#!/usr/bin/env python3
"""Expected values of the shear strength, effective stress, slope, earth
pressure, bearing capacity and stress-below-load tests, computed independently.

The numbers asserted in civil_soils_strength_test.cpp and
civil_foundations_test.cpp come from this script: plain CPython 3.11 floats,
the textbook formulas of each method written out in the order the procedures
evaluate them, and no code of the program. CI does not run it; the tests hold
its output.

    python3 soils_foundations_expected.py           # prints every expected value
    python3 soils_foundations_expected.py --check   # and confirms each printed
                                                    # text stands in its test file

Every output is rounded as the procedures round what they show: to 12
significant digits, float(format(x, ".12g")). A result prints as Python prints
a dict; a refusal prints as "Value: " and its message, which is how the tests
write them.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import (fit_line, out, print_and_check, require, require_finite, require_number_list,  # noqa: E402
                    require_positive, runtime_sum, shown)

GAMMA_W = 9810.0  # N/m^3, unit weight of water
PI = math.pi


# [SECTION] Shear strength


def triaxial(s3, s1):
    s3 = require_number_list("s3", s3, zero_or_positive=True)
    n = len(s3)
    s1 = require_number_list("s1", s1, count=n)
    require(2 <= n, "give at least two tests")
    require(all(b < a for a, b in zip(s1, s3)), "each s1 must exceed its s3")
    p = [(a + b) / 2 for a, b in zip(s1, s3)]
    q = [(a - b) / 2 for a, b in zip(s1, s3)]
    m, a = fit_line(p, q)
    require(0 < m < 1, "the stress points do not define a friction angle between 0 and 90 degrees")
    phi = math.asin(m)
    c = a / math.cos(phi)
    tol = 1e-9 * max(q)
    require(-1e-9 * max(q) <= c, "the fitted cohesion is negative: the data do not fit Mohr-Coulomb with c >= 0")
    if abs(c) < tol:
        c = max(c, 0.0)
    return out(phi=math.degrees(phi), c=c, alpha=math.degrees(math.atan(m)))


def mohr_coulomb(s3, c, phi):
    require_finite(s3=s3, c=c, phi=phi)
    require(0 <= s3 and 0 <= c, "s3 and c must be zero or positive")
    require(0 < phi < 60, "the friction angle must lie between 0 and 60 degrees")
    p = math.radians(phi)
    t = math.tan(PI / 4 + p / 2)
    s1 = s3 * t * t + 2 * c * t
    centre, r = (s1 + s3) / 2, (s1 - s3) / 2
    return out(s1=s1, sigma_f=centre - r * math.sin(p), tau_f=r * math.cos(p), theta=45 + phi / 2)


def direct_shear(sigma, tau):
    sigma = require_number_list("normal stresses", sigma, zero_or_positive=True)
    tau = require_number_list("shear stresses", tau, count=len(sigma), positive=True)
    require(2 <= len(sigma), "give at least two tests")
    b, a = fit_line(sigma, tau)
    require(0 < b, "the shear strength must rise with normal stress")
    c = 0.0 if abs(a) <= 1e-12 * abs(max(tau)) else a
    return out(phi=math.degrees(math.atan(b)), c=c, tan_phi=b)


# [SECTION] Effective stress and the infinite slope


def effective_stress(H, gam, zw, z):
    H = require_number_list("thicknesses", H, positive=True)
    gam = require_number_list("unit weights", gam, count=len(H), positive=True)
    g = [x * 1000.0 for x in gam]
    require_finite(zw=zw, z=z)
    require(0 <= zw, "the water table depth must be zero or positive")
    require(0 < z and z <= runtime_sum(H) + 1e-12, "the depth must lie within the layers")
    sigma, top = 0.0, 0.0
    for h, w in zip(H, g):
        if z <= top:
            break
        sigma += w * (min(z, top + h) - top)
        top += h
    u = GAMMA_W * max(z - zw, 0.0)
    return out(sigma=sigma, u=u, sigma_eff=sigma - u, sigma_eff_kPa=(sigma - u) / 1000.0)


def infinite_slope(c, phi, gam, z, beta, m=0.0):
    require_finite(c=c, phi=phi, beta=beta, m=m)
    require_positive(gam=gam, z=z)
    require(0 <= c, "the cohesion must be zero or positive")
    require(0 <= phi < 60, "the friction angle must lie in [0, 60) degrees")
    require(1 <= beta <= 80, "the slope angle must lie between 1 and 80 degrees")
    require(0 <= m <= 1, "the water-table ratio m must lie between 0 (dry) and 1 (at the surface)")
    require(m == 0 or GAMMA_W < gam, "a submerged slope needs a unit weight above that of water")
    b, p = math.radians(beta), math.radians(phi)
    cb, sb = math.cos(b), math.sin(b)
    tau = gam * z * sb * cb
    se = (gam - m * GAMMA_W) * z * cb * cb
    return out(FS=(c + se * math.tan(p)) / tau, tau=tau, sigma_eff=se)


# [SECTION] Earth pressure


def rankine_checks(phi, gam, H, c, q):
    require_finite(phi=phi, c=c, q=q)
    require_positive(gam=gam, H=H)
    require(10 <= phi <= 50, "the friction angle must lie between 10 and 50 degrees")
    require(0 <= c and 0 <= q, "c and q must be zero or positive")


def rankine_passive(phi, gam, H, c=0.0, q=0.0):
    rankine_checks(phi, gam, H, c, q)
    s = math.sin(math.radians(phi))
    Kp = (1 + s) / (1 - s)
    k = math.sqrt(Kp)
    top = Kp * q + 2 * c * k
    base = Kp * (gam * H + q) + 2 * c * k
    return out(Kp=Kp, sigma_base=base, Pp=(top + base) / 2 * H, ybar=H * (2 * top + base) / (3 * (top + base)))


def rankine_active_diagram(gam, H, c, q, Ka):
    """The active pressure diagram with a tension crack: what the active
    procedure returns once its inputs have passed."""
    k = math.sqrt(Ka)

    def sigma(z):
        return Ka * (gam * z + q) - 2 * c * k

    z0 = min(H, max(0.0, (2 * c / k - q) / gam))
    Pa = ybar = 0.0
    if z0 < H:
        top, bottom, h = sigma(z0), sigma(H), H - z0
        Pa = (top + bottom) / 2 * h
        if Pa > 0:
            ybar = h * (2 * top + bottom) / (3 * (top + bottom))
    return out(Ka=Ka, sigma_base=sigma(H), Pa=Pa, z_crack=z0, ybar=ybar)


def rankine_active(phi, gam, H, c=0.0, q=0.0):
    rankine_checks(phi, gam, H, c, q)
    s = math.sin(math.radians(phi))
    return rankine_active_diagram(gam, H, c, q, (1 - s) / (1 + s))


def coulomb_checks(phi, delta, beta, gam, H):
    require_finite(phi=phi, delta=delta, beta=beta)
    require(15 <= phi <= 50, "the friction angle must lie between 15 and 50 degrees")
    require(0 <= delta <= phi, "the wall friction angle must lie between 0 and phi")
    require(0 <= beta < phi, "the backfill slope must lie between 0 and phi")
    require_positive(gam=gam, H=H)


def coulomb_active(phi, delta, beta, gam, H):
    coulomb_checks(phi, delta, beta, gam, H)
    f, d, b = math.radians(phi), math.radians(delta), math.radians(beta)
    r = math.sqrt(math.sin(f + d) * math.sin(f - b) / (math.cos(d) * math.cos(b)))
    Ka = math.cos(f) ** 2 / (math.cos(d) * (1 + r) ** 2)
    Pa = 0.5 * Ka * gam * H * H
    return out(Ka=Ka, Pa=Pa, Pa_h=Pa * math.cos(d), Pa_v=Pa * math.sin(d))


def coulomb_passive_root(phi, delta, beta):
    f, d, b = math.radians(phi), math.radians(delta), math.radians(beta)
    return math.sqrt(math.sin(f + d) * math.sin(f + b) / (math.cos(d) * math.cos(b)))


def coulomb_passive(phi, delta, beta, gam, H):
    coulomb_checks(phi, delta, beta, gam, H)
    require(phi + delta + beta < 90, "phi + delta + beta must stay below 90 degrees for a plane passive wedge")
    r = coulomb_passive_root(phi, delta, beta)
    require(r < 1, "no plane passive wedge exists for these angles")
    f, d = math.radians(phi), math.radians(delta)
    Kp = math.cos(f) ** 2 / (math.cos(d) * (1 - r) ** 2)
    Pp = 0.5 * Kp * gam * H * H
    return out(Kp=Kp, Pp=Pp, Pp_h=Pp * math.cos(d), Pp_v=Pp * math.sin(d))


# [SECTION] Bearing capacity

SHAPES = {"strip": (1.0, 0.5), "square": (1.3, 0.4), "circular": (1.3, 0.3)}


def terzaghi(c, gam, B, Df, Nc, Nq, Ngamma, shape="strip", FS=3.0):
    require_finite(c=c, Df=Df, Nc=Nc, Nq=Nq, Ngamma=Ngamma)
    require_positive(gam=gam, B=B, FS=FS)
    require(0 <= c and 0 <= Df, "c and Df must be zero or positive")
    require(5.14 <= Nc and 1 <= Nq and 0 <= Ngamma,
            "the bearing capacity factors must satisfy Nc >= 5.14, Nq >= 1, Ngamma >= 0")
    require(shape in SHAPES, "the footing must be strip, square or circular")
    sc, sg = SHAPES[shape]
    qu = sc * c * Nc + gam * Df * Nq + sg * gam * B * Ngamma
    return out(qu=qu, qa=qu / FS, q_net=qu - gam * Df)


def strip_footing(c, phi, gam, B, Df, FS=3.0):
    require_finite(c=c, phi=phi)
    require_positive(gam=gam, B=B, FS=FS)
    require_finite(Df=Df)
    require(0 <= c and 0 <= Df, "c and Df must be zero or positive")
    require(20 <= phi <= 45, "the friction angle must lie between 20 and 45 degrees")
    p = math.radians(phi)
    Nq = math.exp(PI * math.tan(p)) * math.tan(PI / 4 + p / 2) ** 2
    Nc = (Nq - 1) / math.tan(p)
    Ngamma = 2 * (Nq + 1) * math.tan(p)
    qu = c * Nc + gam * Df * Nq + 0.5 * gam * B * Ngamma
    return out(qu=qu, qa=qu / FS, Nc=Nc, Nq=Nq, Ngamma=Ngamma)


# [SECTION] Stress below surface loads


def strip_load(q, B, z, x=0.0):
    require_positive(q=q, B=B, z=z)
    require_finite(x=x)

    def edge(u):
        return math.atan(u / z) + u * z / (u * u + z * z)

    I = (edge(x + B / 2) - edge(x - B / 2)) / PI
    return out(dsigma=q * I, I=I)


def corner_factor(m, n):
    """Newmark's influence factor below the corner of an m z by n z rectangle."""
    s = m * m + n * n + 1
    A = 2 * m * n * math.sqrt(s)
    mn2 = m * m * n * n
    return (A / (s + mn2) * (s + 1) / s + math.atan2(A, s - mn2)) / (4 * PI)


def rectangular_load(q, B, L, z, position="corner"):
    require_positive(q=q, B=B, L=L, z=z)
    require(position in ("corner", "centre"), "position is corner or centre")
    if position == "corner":
        I = corner_factor(B / z, L / z)
    else:
        I = 4 * corner_factor(B / 2 / z, L / 2 / z)
    return out(dsigma=q * I, I=I)


def circular_load(q, a, z):
    require_positive(q=q, a=a, z=z)
    I = 1 - (1 / (1 + (a / z) ** 2)) ** 1.5
    return out(dsigma=q * I, I=I)


# [SECTION] The rows of each test file


INF, NAN = math.inf, math.nan


def strength_rows():
    s3 = [100.0, 200.0, 300.0]
    rows = [
        ("triaxial, first question", shown(triaxial, s3, [330, 590, 860])),
        ("triaxial, second question", shown(triaxial, [50, 150], [210, 480])),
        ("triaxial, s1 = 3 s3 + 20 sqrt 3", shown(triaxial, s3, [3 * x + 20 * math.sqrt(3) for x in s3])),
        ("triaxial, an unconfined test", shown(triaxial, [0, 100, 200], [150, 420, 700])),
        ("triaxial, a line through the origin", shown(triaxial, [10, 30, 70], [30, 90, 210])),
        # s1 = 4 s3 exactly, so the true intercept is 0: the fit leaves
        # -3.6e-14 (snapped to 0.0) and +3.6e-14 (kept) respectively.
        ("triaxial, a tiny negative intercept", shown(triaxial, [35.4, 228.3, 141.7], [141.6, 913.2, 566.8])),
        ("triaxial, a tiny positive intercept", shown(triaxial, [236.6, 28.2, 8.5], [946.4, 112.8, 34.0])),
        ("triaxial, s1 shorter", shown(triaxial, s3, [330, 590])),
        ("triaxial, coincident p", shown(triaxial, [100, 200], [400, 300])),
        ("triaxial, slope above 1", shown(triaxial, [200, 100], [300, 500])),
        ("triaxial, falling q", shown(triaxial, [100, 200], [400, 400])),
        ("triaxial, negative cohesion", shown(triaxial, [100, 200], [200, 500])),
        ("mohr-coulomb, first question", shown(mohr_coulomb, 100000.0, 15000.0, 28.0)),
        ("mohr-coulomb, second question", shown(mohr_coulomb, 200000.0, 0.0, 35.0)),
        ("mohr-coulomb, phi 30 without cohesion", shown(mohr_coulomb, 100000.0, 0.0, 30.0)),
        ("mohr-coulomb, nothing to carry", shown(mohr_coulomb, 0.0, 0.0, 30.0)),
        ("direct shear, first worked example", shown(direct_shear, [50, 100, 200], [45, 73, 131])),
        ("direct shear, second worked example", shown(direct_shear, [100, 200, 300, 400], [68, 132, 195, 262])),
        ("direct shear, intercept snapped to zero", shown(direct_shear, [10, 30, 70], [3, 9, 21])),
        ("direct shear, zero normal stress", shown(direct_shear, [0, 100], [10, 110])),
        ("direct shear, negative intercept", shown(direct_shear, [100, 200], [50, 150])),
        ("effective stress, first worked example", shown(effective_stress, [3, 5], [17.5, 19.5], 3.0, 8.0)),
        ("effective stress, three layers", shown(effective_stress, [2, 4, 6], [16.8, 18.9, 20.1], 1.5, 9.0)),
        ("effective stress, water table below", shown(effective_stress, [3, 5], [17.5, 19.5], 10.0, 8.0)),
        ("effective stress, on a boundary", shown(effective_stress, [3, 5], [17.5, 19.5], 0.0, 3.0)),
        ("effective stress, inside the first layer", shown(effective_stress, [3, 5], [17.5, 19.5], 1.0, 2.0)),
        ("effective stress, a hair below the layers", shown(effective_stress, [3, 5], [17.5, 19.5], 3.0, 8 + 1e-12)),
        ("infinite slope, worked example", shown(infinite_slope, 5000.0, 30.0, 18000.0, 3.0, 25.0)),
        ("infinite slope, water table at the surface", shown(infinite_slope, 0.0, 32.0, 20000.0, 2.0, 20.0, 1.0)),
        ("infinite slope, beta equal to phi", shown(infinite_slope, 0.0, 30.0, 18000.0, 3.0, 30.0)),
        ("infinite slope, no friction", shown(infinite_slope, 5000.0, 0.0, 18000.0, 3.0, 25.0)),
        ("infinite slope, half submerged", shown(infinite_slope, 5000.0, 30.0, 9811.0, 3.0, 25.0, 0.5)),
    ]
    return rows


def foundation_rows():
    s30 = math.sin(math.radians(30))
    ka30 = (1 - s30) / (1 + s30)
    rows = [
        ("rankine passive, first question", shown(rankine_passive, 32.0, 18000.0, 2.0)),
        ("rankine passive, with cohesion", shown(rankine_passive, 25.0, 19000.0, 3.0, 12000.0)),
        ("rankine passive, phi 30", shown(rankine_passive, 30.0, 20000.0, 3.0)),
        ("rankine passive, surcharge", shown(rankine_passive, 30.0, 18000.0, 2.0, 0.0, 10000.0)),
        ("rankine active, first question", shown(rankine_active, 30.0, 18000.0, 6.0)),
        ("rankine active, cohesion and surcharge", shown(rankine_active, 25.0, 19000.0, 5.0, 10000.0, 15000.0)),
        ("rankine active, phi 20 with cohesion", shown(rankine_active, 20.0, 18000.0, 4.0, 10000.0)),
        ("rankine active, crack to the base", shown(rankine_active, 25.0, 19000.0, 1.0, 30000.0)),
        ("rankine active, surcharge outweighs cohesion", shown(rankine_active, 30.0, 18000.0, 3.0, 5000.0, 40000.0)),
        ("active diagram, triangle", repr(rankine_active_diagram(18000.0, 6.0, 0.0, 0.0, ka30))),
        ("active diagram, trapezoid", repr(rankine_active_diagram(18000.0, 6.0, 0.0, 20000.0, ka30))),
        ("active diagram, all in tension", repr(rankine_active_diagram(18000.0, 2.0, 100000.0, 0.0, ka30))),
        ("coulomb active, sloping backfill", shown(coulomb_active, 30.0, 20.0, 10.0, 18000.0, 6.0)),
        ("coulomb active, level backfill", shown(coulomb_active, 35.0, 23.0, 0.0, 19000.0, 4.0)),
        ("coulomb active, smooth wall", shown(coulomb_active, 30.0, 0.0, 0.0, 18000.0, 6.0)),
        ("coulomb passive, level backfill", shown(coulomb_passive, 30.0, 15.0, 0.0, 18000.0, 2.0)),
        ("coulomb passive, sloping backfill", shown(coulomb_passive, 34.0, 12.0, 5.0, 19000.0, 3.0)),
        ("coulomb passive, smooth wall", shown(coulomb_passive, 30.0, 0.0, 0.0, 18000.0, 2.0)),
        ("coulomb passive, next to 90 degrees", shown(coulomb_passive, 40.0, 40.0, 9.99, 18000.0, 2.0)),
        ("coulomb passive, exactly 90 degrees", shown(coulomb_passive, 40.0, 40.0, 10.0, 18000.0, 2.0)),
        # The sum is 89.99999999999999, yet the rounded root is 1.0.
        ("coulomb passive, root rounded to 1", shown(coulomb_passive, 31.0, 29.0, 29.99999999999999, 18000.0, 2.0)),
        ("terzaghi, first question", shown(terzaghi, 20000.0, 18000.0, 2.0, 1.5, 37.16, 22.46, 19.13, "square")),
        ("terzaghi, second question", shown(terzaghi, 0.0, 19000.0, 1.5, 1.0, 57.75, 41.44, 45.41)),
        ("terzaghi, circular", shown(terzaghi, 10000.0, 18000.0, 1.5, 1.0, 37.16, 22.46, 19.13, "circular", 2.5)),
        ("terzaghi, strip", shown(terzaghi, 20000.0, 18000.0, 2.0, 1.5, 37.16, 22.46, 19.13, "strip")),
        ("terzaghi, lowest factors at the surface", shown(terzaghi, 20000.0, 18000.0, 2.0, 0.0, 5.14, 1, 0)),
        ("strip footing, first question", shown(strip_footing, 10000.0, 30.0, 18000.0, 1.5, 1.0)),
        ("strip footing, second question", shown(strip_footing, 0.0, 35.0, 19000.0, 2.0, 1.5, 2.5)),
        ("strip footing, phi 20", shown(strip_footing, 10000.0, 20.0, 18000.0, 1.5, 1.0)),
        ("strip footing, phi 45 at the surface", shown(strip_footing, 10000.0, 45.0, 18000.0, 1.5, 0.0)),
        ("strip load, first question", shown(strip_load, 100000.0, 2.0, 3.0)),
        ("strip load, offset", shown(strip_load, 150000.0, 3.0, 2.0, 2.5)),
        ("strip load, below an edge", shown(strip_load, 100000.0, 2.0, 1.0, 1.0)),
        ("rectangle, first question", shown(rectangular_load, 200000.0, 2.0, 3.0, 4.0)),
        ("rectangle, second question", shown(rectangular_load, 120000.0, 4.0, 6.0, 3.0, "centre")),
        ("rectangle, square centre", shown(rectangular_load, 100000.0, 6.0, 6.0, 3.0, "centre")),
        ("rectangle, m = n = 1", shown(rectangular_load, 100000.0, 3.0, 3.0, 3.0)),
        ("rectangle, wide and shallow", shown(rectangular_load, 100000.0, 10.0, 10.0, 1.0)),
        ("circle, first question", shown(circular_load, 150000.0, 2.0, 3.0)),
        ("circle, second question", shown(circular_load, 100000.0, 5.0, 10.0)),
    ]
    for m, n in [(0.5, 0.75), (1.0, 1.0), (2.0, 3.0), (1000.0, 1000.0), (0.0, 2.0)]:
        rows.append((f"corner factor ({m}, {n})", repr(corner_factor(m, n))))
    return rows


SECTIONS = [
    ("civil_soils_strength_test.cpp", [strength_rows]),
    ("civil_foundations_test.cpp", [foundation_rows]),
]


if __name__ == "__main__":
    sys.exit(print_and_check(SECTIONS))
