#!/usr/bin/env python3
"""Expected texts of SiteCases (site_cases_test.cpp): the slips an engineer
made that the program once solved, each refused in the words of the
bounds' refusal, and the texts their pages should read. Worked out afresh
with CPython and mpmath from the textbook formulas, not from the program:

  Consolidation:  de = Cc log10(s1/s0) (normally consolidated); over-
                  consolidated, with s1 = s0 + ds > sp:
                  de = Cs log10(sp/s0) + Cc log10(s1/sp); e_final = e0 - de.
  Thick layer:    S = Cc/(1 + e0) * integral_0^H log10((s(z) + ds)/s(z)) dz,
                  s(z) = s_top + gsub z (mpmath quadrature); the mean final
                  void ratio e0 - S (1 + e0)/H.
  Secondary:      Ss = C_alpha H/(1 + ep) log10(t2/t1), a year 31557600 s.
  Compaction:     the least-squares parabola rho = c0 + c1 w + c2 w^2 in
                  exact fractions; w_opt = -c1/(2 c2); zero air voids
                  rho_zav = Gs/(1 + w_opt Gs/100) (water 1 Mg/m^3).
  Effective stress: sigma = sum gamma_i h_i, u = 9.81 kN/m^3 (z - zw),
                  sigma' = sigma - u.
  Strip load:     I = (1/pi)[atan(u/z) + u z/(u^2 + z^2)] from u = x - B/2
                  to x + B/2, at 50 digits: far off the strip it is a few
                  parts in 1e20, below what doubles can tell from 0.

Run by hand after a change of a bound or its words; the test holds the
output."""

from fractions import Fraction
import math

import mpmath

mpmath.mp.dps = 50


def g(v):
    return "%.6g" % v


VOIDS = "a soil keeps some voids: no load closes them all"
LAYER = "a loaded layer neither rises nor settles by its whole thickness"
DENSER = "no compacted soil is denser than with water filling all its voids"
WATER = "soil below the water table weighs more than water: give its saturated unit weight"


def drivers(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def refusal(capability, output, meaning, value, unit, implied, where, why, inputs):
    text = "%s: %s (%s) comes out at %s%s, " % (capability, output, meaning, g(value), " " + unit if unit else "")
    if implied:
        text += implied + ", "
    return text + "%s, where no real value lies (%s); it follows from %s: check %s." % (
        where, why, drivers(inputs), "it" if len(inputs) == 1 else "them")


rows = []

# Over-consolidated clay with one zero too many in the load increase.
Cc, Cs, e0, s0, ds, sp = 0.9, 0.08, 0.8, 50.0, 1500.0, 80.0
de = Cs * math.log10(sp / s0) + Cc * math.log10((s0 + ds) / sp)
rows.append(("an over-consolidated clay under 1500 kPa", refusal(
    "Primary consolidation settlement of an overconsolidated clay", "de", "change in void ratio", de, "",
    "a final void ratio of " + g(e0 - de), "at or below 0", VOIDS, ["Cc", "Cs", "e0", "H", "s0", "ds", "sp"])))

# The normally consolidated clay under the same load.
de = Cc * math.log10((s0 + ds) / s0)
rows.append(("a normally consolidated clay under 1500 kPa", refusal(
    "Primary consolidation settlement of a normally consolidated clay", "e_final", "final void ratio", e0 - de, "",
    "", "at or below 0", VOIDS, ["Cc", "e0", "H", "s0", "ds"])))

# The thick layer under 100 MPa.
H, st, gsub, ds, Cc, e0 = 10, 40e3, 8e3, 100e6, 0.45, 1.2
S = Cc / (1 + e0) * mpmath.quad(lambda z: mpmath.log10((st + gsub * z + ds) / (st + gsub * z)), [0, H])
rows.append(("a thick layer under 100 MPa", refusal(
    "Consolidation settlement of a thick clay layer integrated over depth", "S", "settlement integrated over depth",
    float(S), "m", "a mean final void ratio of " + g(float(e0 - S * (1 + e0) / H)), "at or below 0", VOIDS,
    ["H", "s_top", "gsub", "ds", "Cc", "e0"])))

# Secondary compression from one second to fifty years.
Ca, H, ep, t1, t2 = 0.2, 5.0, 0.5, 1.0, 50 * 31557600.0
Ss = Ca / (1 + ep) * H * math.log10(t2 / t1)
rows.append(("secondary compression from one second", refusal(
    "Secondary compression (creep) settlement of a clay layer", "Ss", "secondary compression settlement", Ss, "m",
    "", "at or above H at " + g(H) + " m", LAYER, ["Ca", "H", "ep", "t1", "t2"])))


def peak(ws, rhos):
    ws = [Fraction(w) for w in ws]
    rhos = [Fraction(r) for r in rhos]
    A = [[sum(w ** (i + j) for w in ws) for j in range(3)] for i in range(3)]
    b = [sum(r * w ** i for w, r in zip(ws, rhos)) for i in range(3)]
    # Gaussian elimination in exact fractions.
    for k in range(3):
        for i in range(k + 1, 3):
            f = A[i][k] / A[k][k]
            A[i] = [a - f * c for a, c in zip(A[i], A[k])]
            b[i] -= f * b[k]
    c = [Fraction(0)] * 3
    for i in (2, 1, 0):
        c[i] = (b[i] - sum(A[i][j] * c[j] for j in range(i + 1, 3))) / A[i][i]
    w_opt = -c[1] / (2 * c[2])
    return w_opt, c[0] + c[1] * w_opt + c[2] * w_opt * w_opt


def zav(Gs, w):
    return Gs / (1 + w / 100 * Gs)


COMPACTION = "Optimum water content and maximum dry density from a compaction test"
# Dry densities typed in kN/m^3.
w_opt, rho = peak([8, 10, 12, 14, 16], ["17.2", "18.0", "18.4", "18.2", "17.6"])
rows.append(("dry densities in kN/m^3", refusal(
    COMPACTION, "rho_dmax", "maximum dry density", float(rho), "", "",
    "above rho_zav at " + g(zav(2.68, float(w_opt))), DENSER, ["w", "rho_d", "Gs"])))
# The wet side: a peak above the zero-air-voids curve.
w_opt, rho = peak([18, 20, 22, 24, 26], ["1.72", "1.8", "1.84", "1.82", "1.76"])
rows.append(("a peak wetter than it can be", refusal(
    COMPACTION, "rho_dmax", "maximum dry density", float(rho), "", "",
    "above rho_zav at " + g(zav(2.68, float(w_opt))), DENSER, ["w", "rho_d", "Gs"])))

# The submerged weight typed for the saturated one.
sigma = 3 * 17.5 + 5 * 8.0
u = 9.81 * (8 - 3)
rows.append(("a submerged weight below the water table", refusal(
    "Total, pore-water and effective vertical stress at a depth", "sigma_eff", "effective vertical stress",
    (sigma - u) * 1000, "Pa", "the unit weight of a layer below the water table (item 2 of gam) of 8 kN/m^3",
    "below 9.81 kN/m^3", WATER, ["gam", "H", "zw"])))

for name, text in rows:
    print('      {"%s", "%s"},' % (name, text))

# The strip load far off its strip: the true influence, and what doubles
# leave of it.
B, z, x = mpmath.mpf(2), mpmath.mpf("0.01"), mpmath.mpf(1000)


def term(u):
    return mpmath.atan(u / z) + u * z / (u * u + z * z)


I = (term(x + B / 2) - term(x - B / 2)) / mpmath.pi
h = 1.0
dterm = lambda u: math.atan(u / 0.01) + u * 0.01 / (u * u + 0.01 * 0.01)
in_doubles = (dterm(1000.0 + h) - dterm(1000.0 - h)) / math.pi
print("strip load at x = 1000 m, z = 0.01 m: I = %s (doubles give %r)" % (mpmath.nstr(I, 6), in_doubles))
assert 0 < I < 1e-15 and in_doubles < 0

# The thick layer under 10 MPa: a sweep of Cc over its 41 samples from a
# quarter of 0.45 to 1.75 times it keeps the samples whose mean final void
# ratio stays above 0 (S grows with Cc in proportion).
H, st, gsub, ds, e0 = 10, 40e3, 8e3, 10e6, 1.2
per_Cc = 1 / (1 + e0) * mpmath.quad(lambda z: mpmath.log10((st + gsub * z + ds) / (st + gsub * z)), [0, H])
Cc_max = e0 * H / (1 + e0) / per_Cc
samples = [0.45 / 4 + k * (1.75 * 0.45 - 0.45 / 4) / 40 for k in range(41)]
kept = [c for c in samples if c < Cc_max]
print("thick layer under 10 MPa: S(0.45) = %s m, Cc at most %s: the sweep runs from %s to %s (%d samples)" % (
    g(float(0.45 * per_Cc)), mpmath.nstr(Cc_max, 6), "%.4g" % kept[0], "%.4g" % kept[-1], len(kept)))
