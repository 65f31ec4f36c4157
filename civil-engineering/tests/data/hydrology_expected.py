#!/usr/bin/env python3
"""Expected values of civil_hydrology_test.cpp, computed independently.

Plain CPython floats and the textbook formulas of each method: the risk of
exceedance over a design life and its inverse, the SCS curve number, the
rational method, Kirpich, the phi-index, Horton, Green-Ampt (by bisection),
Muskingum routing, and the Nash-Sutcliffe and Kling-Gupta efficiencies. No
code of the program is used; CI does not run this script, the tests hold its
output.

    python3 hydrology_expected.py           # prints every expected value
    python3 hydrology_expected.py --check   # and confirms each printed text
                                            # stands in the test file verbatim

Every output is rounded as the procedures round what they show: to 12
significant digits, float(format(x, ".12g")). A result prints as Python
prints a dict, a refusal as "Value: " and its message.

Two details of the runtime the formulas are computed with:
- sum() adds floats with Neumaier's compensation, as CPython does from 3.12
  on; the CPython 3.11 of this machine adds plainly, so `runtime_sum` of
  oracle.py (the helpers the expected-value scripts share) does it by hand.
- A depth of kind length (the SCS rainfall P, the phi-index runoff R) is
  given to the procedure in metres, as the engine converts "100 mm" (100 *
  0.001); the methods work with its millimetre figure, metres / 0.001.
"""

import math
from fractions import Fraction
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import (Refused, bisect, clean, out, print_and_check, require, require_finite,  # noqa: E402
                    require_number_list, require_positive, runtime_sum, shown, snap)


def mm(x):
    """A depth stated in millimetres, in metres as the engine gives it."""
    return x * 0.001


def per_hour(x):
    """A rate stated per hour (mm/h, 1/h), per second as the model data holds it."""
    return x * 0.001 / 3600


# [SECTION] Risk and return period


def require_design_life(n):
    require(isinstance(n, int) and 1 <= n <= 1000, "the design life must be a whole number of years, 1 to 1000")


def flood_exceedance_risk(T, n):
    require_finite(T=T)
    require(1 < T, "the return period must exceed 1 year")
    require_design_life(n)
    p = 1.0 / T
    risk = 1 - (1 - p) ** n
    return out(risk=risk, p_annual=p, p_none=1 - risk)


def design_return_period_for_risk(R, n):
    require_finite(R=R)
    require(0 < R < 1, "the acceptable risk must be a fraction between 0 and 1")
    require_design_life(n)
    chance = 1 - (1 - R) ** (1.0 / n)
    require(0 < chance, "the acceptable risk is too small to compute with")
    T = 1.0 / chance
    return out(T=T, p_annual=1 / T)


def risk_values():
    r, d = flood_exceedance_risk, design_return_period_for_risk
    return [
        ("T 100, n 50", shown(r, 100.0, 50)),
        ("T 25, n 10", shown(r, 25.0, 10)),
        ("one year of life", shown(r, 20.0, 1)),
        ("a thousand years", shown(r, 500.0, 1000)),
        ("T just above 1", shown(r, 1.0000001, 3)),
        ("T 1e300", shown(r, 1e300, 50)),
        ("n True", shown(r, 20.0, True)),
        ("R 0.1, n 50", shown(d, 0.1, 50)),
        ("R 0.05, n 25", shown(d, 0.05, 25)),
        ("R 0.5, n 10", shown(d, 0.5, 10)),
        ("R 0.25, n 1", shown(d, 0.25, 1)),
        ("R 0.999, n 1000", shown(d, 0.999, 1000)),
        ("T 0.5", shown(r, 0.5, 10)),
        ("T 1", shown(r, 1.0, 10)),
        ("T infinite", shown(r, math.inf, 10)),
        ("T NaN", shown(r, math.nan, 10)),
        ("n 0", shown(r, 100.0, 0)),
        ("n 1001", shown(r, 100.0, 1001)),
        ("n -5", shown(r, 100.0, -5)),
        ("n 10.0", shown(r, 100.0, 10.0)),
        ("n 2**70", shown(r, 100.0, 2**70)),
        ("T before n", shown(r, 1.0, 0)),
        ("R 1.5", shown(d, 1.5, 10)),
        ("R 0", shown(d, 0.0, 10)),
        ("R 1", shown(d, 1.0, 10)),
        ("R -0.0", shown(d, -0.0, 10)),
        ("R NaN", shown(d, math.nan, 10)),
        ("R before n", shown(d, 1.5, 0)),
        ("R 0.5, n 0", shown(d, 0.5, 0)),
        ("R 1e-14, n 1000", shown(d, 1e-14, 1000)),
        ("R 5e-324, n 50", shown(d, 5e-324, 50)),
    ]


# [SECTION] Runoff and time of concentration


def scs_curve_number_runoff(P_m, CN, lam=0.2):
    P = P_m / 0.001
    require_finite(P=P, CN=CN, lam=lam)
    require(0 <= P, "the rainfall depth must be zero or positive")
    require(30 <= CN <= 100, "the curve number must lie between 30 and 100")
    require(0 <= lam <= 0.3, "the initial-abstraction ratio must lie between 0 and 0.3")
    S = 25400.0 / CN - 254.0
    Ia = lam * S
    try:
        Q = (P - Ia) ** 2 / (P - Ia + S) if Ia < P else 0.0
    except OverflowError:
        raise Refused("the rainfall depth is too large to compute with")
    C = Q / P if 0 < P else 0.0
    return out(Q=Q, S=S, Ia=Ia, C=C)


def rational_method_peak_runoff(C, i, A):
    require_finite(C=C)
    require_positive(i=i, A=A)
    require(0 < C <= 1, "the runoff coefficient must lie in (0, 1]")
    require(A <= 8000000.0, "the rational method is for small catchments (at most 800 ha here)")
    Q = C * i * A
    return out(Q=Q, Q_Ls=Q * 1000.0)


def kirpich_time_of_concentration(L, S):
    require_positive(L=L, S=S)
    require(S <= 1, "the slope must be at most 1 (m/m)")
    require(L <= 100000.0, "the flow length must be at most 100 km")
    L_ft = L / 0.3048
    tc_min = 0.0078 * L_ft**0.77 * S ** (-0.385)
    return out(tc=tc_min * 60, tc_min=tc_min, tc_h=tc_min / 60)


# The documented rainfall intensities as the model data holds them.
I50 = 1.3888888888888888e-05  # 50 mm/h
I120 = 3.333333333333333e-05  # 120 mm/h


def runoff_values():
    scs, rat, kir = scs_curve_number_runoff, rational_method_peak_runoff, kirpich_time_of_concentration
    return [
        ("P 100 mm, CN 80", shown(scs, mm(100), 80.0)),
        ("P 60 mm, CN 70, lam 0.05", shown(scs, mm(60), 70.0, 0.05)),
        ("P 0.1 m, CN 80", shown(scs, 0.1, 80.0)),
        ("CN 30", shown(scs, mm(100), 30.0)),
        ("CN 100", shown(scs, mm(100), 100.0)),
        ("lam 0", shown(scs, mm(100), 80.0, 0.0)),
        ("lam 0.3", shown(scs, mm(100), 80.0, 0.3)),
        ("P 0", shown(scs, 0.0, 80.0)),
        ("P 12.7 mm", shown(scs, mm(12.7), 80.0)),
        ("P 12.71 mm", shown(scs, mm(12.71), 80.0)),
        ("CN 120", shown(scs, mm(100), 120.0)),
        ("CN 29.99", shown(scs, mm(100), 29.99)),
        ("lam 0.31", shown(scs, mm(100), 80.0, 0.31)),
        ("lam -0.01", shown(scs, mm(100), 80.0, -0.01)),
        ("P -1 mm", shown(scs, mm(-1), 80.0)),
        ("P NaN", shown(scs, math.nan, 80.0)),
        ("CN infinite before a negative P", shown(scs, mm(-5), math.inf)),
        ("lam NaN before CN 120", shown(scs, mm(100), 120.0, math.nan)),
        ("P beyond the float range in mm", shown(scs, 1e308, 80.0)),
        ("P 1e300 mm", shown(scs, mm(1e300), 80.0)),
        ("P 1e150 mm", shown(scs, mm(1e150), 80.0)),
        ("C 0.6, 50 mm/h, 20 ha", shown(rat, 0.6, I50, 200000.0)),
        ("C 0.85, 120 mm/h, 2.5 ha", shown(rat, 0.85, I120, 25000.0)),
        ("800 ha", shown(rat, 1.0, I50, 8000000.0)),
        ("above 800 ha", shown(rat, 1.0, I50, 8000000.000000001)),
        ("C 1.5", shown(rat, 1.5, I50, 200000.0)),
        ("C 0", shown(rat, 0.0, I50, 200000.0)),
        ("C NaN", shown(rat, math.nan, I50, 200000.0)),
        ("i 0", shown(rat, 0.6, 0.0, 200000.0)),
        ("C 0.5, i -1, A infinite", shown(rat, 0.5, -1.0, math.inf)),
        ("i -1 before A 0", shown(rat, 0.5, -1.0, 0.0)),
        ("C 2 after the positivity of A", shown(rat, 2.0, I50, -3.0)),
        ("L 1500 m, S 0.02", shown(kir, 1500.0, 0.02)),
        ("L 300 m, S 0.05", shown(kir, 300.0, 0.05)),
        ("S 1, L 100 km", shown(kir, 100000.0, 1.0)),
        ("S -0.02", shown(kir, 1500.0, -0.02)),
        ("S 0", shown(kir, 1500.0, 0.0)),
        ("S above 1", shown(kir, 1500.0, 1.0000000000000002)),
        ("L above 100 km", shown(kir, 100000.00000000001, 0.5)),
        ("L 0 before S infinite", shown(kir, 0.0, math.inf)),
        ("slope before length", shown(kir, 200000.0, 2.0)),
    ]


# [SECTION] Losses and infiltration


def phi_index(rain, dt, R_m):
    depths = require_number_list("rainfall", rain, zero_or_positive=True)
    require_positive(dt=dt)
    R = R_m / 0.001
    require_finite(R=R)
    require(0 < R < runtime_sum(depths), "the runoff depth must be positive and less than the total rainfall")
    ranked = sorted(depths, reverse=True)
    n = len(ranked)
    loss = None
    for k in range(1, n + 1):
        candidate = (runtime_sum(ranked[:k]) - R) / k
        next_depth = ranked[k] if k < n else 0.0
        if next_depth - 1e-15 * ranked[0] <= candidate <= ranked[k - 1]:
            loss = candidate
            break
    require(loss is not None, "no phi-index fits the data")
    excess = []
    for x in depths:
        e = max(x - loss, 0.0)
        excess.append(0.0 if abs(e) <= 1e-12 * abs(ranked[0]) else e)
    require(0 < dt / 3600, "the interval dt is too small to compute with")
    phi = loss / (dt / 3600)
    contributing = sum(1 for e in excess if e > 0)
    return {"phi": clean(phi), "excess": clean(excess), "contributing": contributing}


def horton_infiltration(f0, fc, k, t):
    require_positive(f0=f0, k=k)
    require_finite(fc=fc, t=t)
    require(0 <= fc < f0, "need 0 <= fc < f0")
    require(0 <= t, "the time must be zero or positive")
    e = math.exp(-k * t)
    f = fc + (f0 - fc) * e
    F = fc * t + (f0 - fc) / k * (1 - e)
    return out(f=f, F=F, f_mm_h=f * 3600000.0, F_mm=F * 1000.0)


def green_ampt_infiltration(K, psi, dtheta, t):
    require_positive(K=K, psi=psi, dtheta=dtheta, t=t)
    require(dtheta < 1, "the moisture deficit is a fraction below 1")
    sd = psi * dtheta
    require(0 < sd, "K t or psi dtheta is too small to compute with")
    upper = K * t + 2 * math.sqrt(2 * K * sd * t) + sd
    F = bisect(lambda F: F - sd * math.log1p(F / sd) - K * t, 0.0, upper)
    require(0 < F, "K t or psi dtheta is too small to compute with")
    f = K * (1 + sd / F)
    return out(F=F, f=f, F_mm=F * 1000.0, f_mm_h=f * 3600000.0)


# The documented Horton and Green-Ampt inputs as the model data holds them.
HORTON_1 = (2.0833333333333333e-05, 2.7777777777777775e-06, 0.0011111111111111111, 3600.0)
HORTON_2 = (1.3888888888888888e-05, 1.6666666666666667e-06, 0.0006944444444444445, 1800.0)
GREEN_AMPT_1 = (3.0277777777777776e-06, 0.1101, 0.247, 3600.0)
GREEN_AMPT_2 = (9.444444444444443e-07, 0.1668, 0.34, 7200.0)
STORM_1 = [4.0, 9.0, 18.0, 12.0, 3.0, 1.0]
STORM_2 = [2.5, 7.5, 12.0, 5.0, 1.5]


def infiltration_values():
    phi, hor, ga = phi_index, horton_infiltration, green_ampt_infiltration
    f0, fc, k, _ = HORTON_1
    K, psi, _, t = GREEN_AMPT_1
    return [
        ("storm 1, 1 h, 20 mm", shown(phi, STORM_1, 3600.0, mm(20))),
        ("storm 2, 0.5 h, 9 mm", shown(phi, STORM_2, 1800.0, mm(9))),
        ("storm 1, 2 h", shown(phi, STORM_1, 7200.0, mm(20))),
        ("storm 1, 0.02 m", shown(phi, STORM_1, 3600.0, 0.02)),
        ("one interval", shown(phi, [10.0], 3600.0, mm(4))),
        ("one interval, a trace of runoff", shown(phi, [10.0], 3600.0, mm(1e-13))),
        ("dry intervals", shown(phi, [0.0, 0.0, 10.0], 3600.0, mm(5))),
        ("equal depths", shown(phi, [5.0, 5.0], 3600.0, mm(2))),
        ("runoff = total", shown(phi, STORM_1, 3600.0, mm(47))),
        ("runoff 0", shown(phi, STORM_1, 3600.0, 0.0)),
        ("runoff negative", shown(phi, STORM_1, 3600.0, mm(-3))),
        ("runoff NaN", shown(phi, STORM_1, 3600.0, math.nan)),
        ("no intervals", shown(phi, [], 3600.0, mm(20))),
        ("a negative interval", shown(phi, [4.0, -1.0, 18.0], 3600.0, mm(5))),
        ("an infinite interval before a negative one", shown(phi, [4.0, math.inf, -1.0], 3600.0, mm(5))),
        ("a bool interval", shown(phi, [4.0, True, 18.0], 3600.0, mm(5))),
        ("not a list", shown(phi, 4.0, 3600.0, mm(5))),
        ("dt 0", shown(phi, STORM_1, 0.0, mm(20))),
        ("dt before the runoff", shown(phi, STORM_1, -1.0, math.nan)),
        ("dt 5e-324", shown(phi, STORM_1, 5e-324, mm(20))),
        ("dt 1e-308", shown(phi, STORM_1, 1e-308, mm(20))),
        ("Horton 75/10 mm/h, 4 1/h, 1 h", shown(hor, *HORTON_1)),
        ("Horton 50/6 mm/h, 2.5 1/h, 0.5 h", shown(hor, *HORTON_2)),
        ("Horton t 0", shown(hor, f0, fc, k, 0.0)),
        ("Horton fc 0", shown(hor, f0, 0.0, k, 3600.0)),
        ("Horton t 1e9", shown(hor, f0, fc, k, 1e9)),
        ("Horton fc > f0", shown(hor, fc, f0, k, 3600.0)),
        ("Horton fc = f0", shown(hor, f0, f0, k, 3600.0)),
        ("Horton fc < 0", shown(hor, f0, -fc, k, 3600.0)),
        ("Horton t < 0", shown(hor, f0, fc, k, -1.0)),
        ("Horton k 0", shown(hor, f0, fc, 0.0, 3600.0)),
        ("Horton k NaN before f0 < 0", shown(hor, -f0, fc, math.nan, 3600.0)),
        ("Horton f0 < 0 before fc NaN", shown(hor, -f0, math.nan, k, 3600.0)),
        ("Horton t infinite", shown(hor, f0, fc, k, math.inf)),
        ("Green-Ampt 10.9 mm/h, 110.1 mm, 0.247, 1 h", shown(ga, *GREEN_AMPT_1)),
        ("Green-Ampt 3.4 mm/h, 166.8 mm, 0.34, 2 h", shown(ga, *GREEN_AMPT_2)),
        ("Green-Ampt dtheta 0.999", shown(ga, K, psi, 0.999, t)),
        ("Green-Ampt dtheta 1", shown(ga, K, psi, 1.0, t)),
        ("Green-Ampt dtheta 0", shown(ga, K, psi, 0.0, t)),
        ("Green-Ampt t 0", shown(ga, K, psi, 0.247, 0.0)),
        ("Green-Ampt K NaN before psi 0", shown(ga, math.nan, 0.0, 0.247, t)),
        ("Green-Ampt psi 0 before dtheta 2", shown(ga, K, 0.0, 2.0, t)),
        ("Green-Ampt t 5e-324", shown(ga, K, psi, 0.247, 5e-324)),
        ("Green-Ampt K 5e-324, t 0.5", shown(ga, 5e-324, psi, 0.247, 0.5)),
        ("Green-Ampt psi 5e-324", shown(ga, K, 5e-324, 0.247, t)),
        ("Green-Ampt t 1e-300", shown(ga, K, psi, 0.247, 1e-300)),
    ]


# [SECTION] Routing


def muskingum_routing(inflow, K, X, dt, O1=None):
    I = require_number_list("inflow", inflow, zero_or_positive=True)
    require_positive(K=K, dt=dt)
    require_finite(X=X)
    require(0 <= X <= 0.5, "the weighting factor X must lie between 0 and 0.5")
    require(len(I) >= 2, "give at least two inflow ordinates")
    D = 2 * K * (1 - X) + dt
    C0 = (dt - 2 * K * X) / D
    C1 = (dt + 2 * K * X) / D
    C2 = (2 * K * (1 - X) - dt) / D
    require(-1e-12 <= min(C0, C1, C2), "a routing coefficient is negative: choose 2 K X <= dt <= 2 K (1 - X)")
    O = [I[0] if O1 is None else float(O1)]
    for j in range(1, len(I)):
        O.append(C0 * I[j] + C1 * I[j - 1] + C2 * O[j - 1])
    return out(outflow=O, C0=C0, C1=C1, C2=C2, peak_outflow=max(O), attenuation=max(I) - max(O))


FLOOD_1 = [10.0, 30.0, 68.0, 50.0, 40.0, 31.0, 23.0, 15.0, 10.0]
FLOOD_2 = [20.0, 80.0, 210.0, 240.0, 190.0, 130.0, 80.0, 45.0, 30.0, 22.0]
SHORT = [10.0, 30.0, 68.0, 50.0]


def routing_values():
    mu = muskingum_routing
    return [
        ("K 12 h, X 0.2, dt 6 h", shown(mu, FLOOD_1, 43200.0, 0.2, 21600.0)),
        ("K 8 h, X 0.25, dt 4 h", shown(mu, FLOOD_2, 28800.0, 0.25, 14400.0)),
        ("K 2 h, X 0, dt 1 h", shown(mu, [0.0, 20.0, 50.0, 30.0, 10.0], 7200.0, 0.0, 3600.0)),
        ("C0 a hair below zero", shown(mu, SHORT, 3.0, 0.1, 0.6)),
        ("X 0.5, dt = K", shown(mu, SHORT, 43200.0, 0.5, 43200.0)),
        ("O1 0", shown(mu, SHORT, 43200.0, 0.2, 21600.0, 0.0)),
        ("O1 above the peak", shown(mu, SHORT, 43200.0, 0.2, 21600.0, 100.0)),
        ("constant 10", shown(mu, [10.0] * 5, 43200.0, 0.2, 21600.0)),
        ("constant 7.3", shown(mu, [7.3] * 6, 28800.0, 0.1, 14400.0)),
        ("dt 30 h", shown(mu, SHORT, 43200.0, 0.2, 108000.0)),
        ("dt below 2KX", shown(mu, SHORT, 43200.0, 0.2, 10000.0)),
        ("X 0.6", shown(mu, SHORT, 43200.0, 0.6, 21600.0)),
        ("X -0.1", shown(mu, SHORT, 43200.0, -0.1, 21600.0)),
        ("X NaN", shown(mu, SHORT, 43200.0, math.nan, 21600.0)),
        ("one ordinate", shown(mu, [10.0], 43200.0, 0.2, 21600.0)),
        ("X before the ordinate count", shown(mu, [10.0], 43200.0, 0.6, 21600.0)),
        ("a negative ordinate first", shown(mu, [10.0, -1.0], 0.0, 0.6, 21600.0)),
        ("K 0", shown(mu, SHORT, 0.0, 0.2, 0.0)),
        ("dt NaN before K 0", shown(mu, SHORT, 0.0, 0.2, math.nan)),
        ("dt 0", shown(mu, SHORT, 43200.0, 0.2, 0.0)),
        ("no ordinates", shown(mu, [], 43200.0, 0.2, 21600.0)),
    ]


# [SECTION] Efficiency scores


def require_pairs(obs, sim):
    O = require_number_list("observed", obs)
    S = require_number_list("simulated", sim, count=len(O))
    require(len(O) >= 3, "give at least three pairs")
    return O, S


def nash_sutcliffe_efficiency(obs, sim):
    O, S = require_pairs(obs, sim)
    n = len(O)
    m = runtime_sum(O) / n
    SST = runtime_sum([(o - m) ** 2 for o in O])
    require(0 < SST, "the observed series must vary")
    require(runtime_sum(O) != 0, "the observed total must not be zero")
    SSE = runtime_sum([(o - s) ** 2 for o, s in zip(O, S)])
    # Totals that agree to 1e-12 of the values summed have no bias.
    D = snap(runtime_sum([o - s for o, s in zip(O, S)]), runtime_sum([abs(o) + abs(s) for o, s in zip(O, S)]))
    return out(NSE=1 - SSE / SST, RMSE=math.sqrt(SSE / n), PBIAS=100 * D / runtime_sum(O))


def kling_gupta_efficiency(obs, sim):
    O, S = require_pairs(obs, sim)
    n = len(O)
    mo, ms = runtime_sum(O) / n, runtime_sum(S) / n
    so = math.sqrt(runtime_sum([(o - mo) ** 2 for o in O]) / n)
    ss = math.sqrt(runtime_sum([(s - ms) ** 2 for s in S]) / n)
    require(0 < so and 0 < ss, "both series must vary")
    require(runtime_sum(O) != 0, "the observed total must not be zero")
    C = runtime_sum([(o - mo) * (s - ms) for o, s in zip(O, S)])
    r = C / (n * so * ss)
    alpha = ss / so
    beta = runtime_sum(S) / runtime_sum(O)
    KGE = 1 - math.sqrt((r - 1) ** 2 + (alpha - 1) ** 2 + (beta - 1) ** 2)
    return out(KGE=KGE, r=r, alpha=alpha, beta=beta)


OBS_1 = [12.0, 30.0, 55.0, 41.0, 22.0, 15.0]
SIM_1 = [10.0, 34.0, 50.0, 44.0, 20.0, 17.0]
# Documented 1 at a tenth, as typed: both totals are 17.5 exactly, though
# the floats' differences add up to -4.4e-16.
TENTH_OBS_1 = [1.2, 3.0, 5.5, 4.1, 2.2, 1.5]
TENTH_SIM_1 = [1.0, 3.4, 5.0, 4.4, 2.0, 1.7]
assert sum(Fraction(str(o)) - Fraction(str(s)) for o, s in zip(TENTH_OBS_1, TENTH_SIM_1)) == 0
OBS_2 = [3.2, 4.1, 8.7, 15.2, 9.4, 5.5, 4.0]
SIM_2 = [3.0, 4.5, 7.9, 13.8, 10.1, 6.0, 3.6]


def shown_square_overflow(f, *args):
    """A series whose squares leave the float range: CPython raises
    OverflowError there, which the procedures refuse with their message."""
    try:
        return shown(f, *args)
    except OverflowError:
        return "Value: the values are too large to compute with"


def efficiency_values():
    rows = []
    for tag, f in (("NSE", nash_sutcliffe_efficiency), ("KGE", kling_gupta_efficiency)):
        rows += [
            (f"{tag} documented 1", shown(f, OBS_1, SIM_1)),
            (f"{tag} documented 2", shown(f, OBS_2, SIM_2)),
            (f"{tag} perfect", shown(f, OBS_1, OBS_1)),
            (f"{tag} negative values", shown(f, [-2.0, 5.0, 1.0], [-1.0, 4.0, 2.0])),
            (f"{tag} mean as simulation", shown(f, [1.0, 2.0, 3.0, 4.0], [2.5, 2.5, 2.5, 2.5])),
            (f"{tag} total zero", shown(f, [-1.0, 0.0, 1.0], [1.0, 2.0, 3.0])),
            (f"{tag} constant observed", shown(f, [5.0, 5.0, 5.0], [1.0, 2.0, 3.0])),
            (f"{tag} 0.1 three times", shown(f, [0.1, 0.1, 0.1], [0.1, 0.2, 0.3])),
            (f"{tag} six against five", shown(f, OBS_1, SIM_1[:5])),
            (f"{tag} non-finite simulated before the count", shown(f, OBS_1, [1.0, math.nan])),
            (f"{tag} observed before simulated", shown(f, [1.0, math.inf, 3.0], [])),
            (f"{tag} empty observed", shown(f, [], SIM_1)),
            (f"{tag} two pairs", shown(f, [1.0, 2.0], [1.0, 3.0])),
            (f"{tag} three pairs", shown(f, [1.0, 2.0, 4.0], [1.0, 3.0, 4.0])),
            (f"{tag} equal totals a tenth of documented 1", shown(f, TENTH_OBS_1, TENTH_SIM_1)),
            (f"{tag} totals 1e-9 apart", shown(f, [1.0, 2.0, 4.0], [1.0, 2.0, 4.000000001])),
            (f"{tag} squares beyond the float range", shown_square_overflow(f, [1e200, 0.0, 1.0], [0.0, 1.0, 2.0])),
        ]
    return rows


# [SECTION] Output and the check against the test file

SECTIONS = [
    ("civil_hydrology_test.cpp", [risk_values, runoff_values, infiltration_values, routing_values, efficiency_values]),
]


if __name__ == "__main__":
    sys.exit(print_and_check(SECTIONS, heading="# {section}", stands_in="the test", differ_from="the test"))
