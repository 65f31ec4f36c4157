#!/usr/bin/env python3
"""Expected outcomes of CivilOutputBounds (civil_output_bounds_test.cpp),
computed afresh with CPython from the textbook formulas, not from the
program: the value a capability returns at inputs no real case has (which
must be refused, naming the output, its value and the inputs), and the
sentence it adds at inputs beyond the range its method was fitted to
(which must stay SOLVED with that warning).

  Cooper-Jacob:   s = a + b log10 t (least squares), T = 2.303 Q/(4 pi b),
                  t0 = 10^(-a/b) min, S = 2.25 T t0/r^2; with that S,
                  u = r^2 S/(4 T t) = 0.5625 t0/t, largest at the first t.
  Hazen-Williams: hf = 10.666829500036352 L Q^1.852/(C^1.852 D^4.871),
                  V = Q/(pi D^2/4); fitted to velocities up to about 3 m/s.
  Parallel pipes: equal hf, Q_i = (hf/k_i)^(1/1.852) with the pipes'
                  flows summing to Q.
  Consolidation:  de = Cc log10((s0 + ds)/s0), e_final = e0 - de.
  Effective stress: sigma = sum gamma_i h_i, u = gamma_w (z - zw) below the
                  water table (gamma_w = 9.81 kN/m^3), sigma' = sigma - u.

Run by hand after a change of a formula or a bound; the test holds the
output."""

import math


def g(d, v):
    return "%.*g" % (d, v)


def cooper_jacob(times, drawdowns, Q, r):
    x = [math.log10(t) for t in times]
    n = len(x)
    mx, my = sum(x) / n, sum(drawdowns) / n
    sxx = sum((xi - mx) ** 2 for xi in x)
    sxy = sum((xi - mx) * (yi - my) for xi, yi in zip(x, drawdowns))
    b = sxy / sxx
    a = my - b * mx
    T = 2.303 * Q / (4 * math.pi * b)
    t0 = 10 ** (-a / b)
    S = 2.25 * T * t0 * 60 / r ** 2
    u = 0.5625 * t0 / min(times)
    return T, S, t0, u


def hw_k(L, D, C):
    return 10.666829500036352 * L / (C ** 1.852 * D ** 4.871)


def hw_velocity(Q, D):
    return Q / (math.pi * D * D / 4)


def hw_warning(lead, v):
    return (lead + g(3, v) + " m/s, faster than the velocities Hazen-Williams was fitted to (up to about 3 m/s): "
            "the friction loss may be well off")


def parallel_flows(Q, L, D_mm, C):
    k = [hw_k(l, d / 1000, c) for l, d, c in zip(L, D_mm, C)]
    s = sum(ki ** (-1 / 1.852) for ki in k)
    hf = (Q / s) ** 1.852
    return [(hf / ki) ** (1 / 1.852) for ki in k]


def cj_warning(times, t0, u):
    return ("u = r^2 S/(4 T t) is " + g(3, u) + " at the earliest reading (" + g(4, min(times)) +
            " min), above the 0.05 below which the straight line holds: T and S may be well off; fit only the "
            "readings after " + g(3, t0 * 0.5625 / 0.05) + " min")


CJ_TIMES = [10.0, 20.0, 50.0, 100.0, 200.0, 500.0]
CJ_DRAWDOWNS = [0.62, 0.79, 1.02, 1.19, 1.36, 1.59]
CJ_Q = 2000 / 86400

rows = []

# Refusals: (name, key, inputs, the output named, its value as the card writes it).
T, S, t0, u = cooper_jacob(CJ_TIMES, CJ_DRAWDOWNS, CJ_Q, 0.5)
rows.append(("refused", "storativity above 1", "cooper_jacob_analysis",
             {"times": CJ_TIMES, "drawdowns": CJ_DRAWDOWNS, "Q": CJ_Q, "r": 0.5}, "S", g(6, S)))
V = hw_velocity(50.0, 0.05)
rows.append(("refused", "a velocity no pipe carries", "hazen_williams_head_loss",
             {"Q": 50.0, "D": 0.05, "L": 100000.0, "C": 130.0}, "V", g(6, V)))
de = 0.9 * math.log10((80000.0 + 8e7) / 80000.0)
rows.append(("refused", "a void ratio below 0", "consolidation_settlement_nc",
             {"Cc": 0.9, "H": 4.0, "ds": 8e7, "e0": 0.92, "s0": 80000.0}, "e_final", g(6, 0.92 - de)))
sigma = 9.0e3 * 10.0
u = 9.81e3 * (10.0 - 0.0)
rows.append(("refused", "a layer below the water table lighter than water", "effective_stress_at_depth",
             {"H": [10.0], "gam": [9.0], "zw": 0.0, "z": 10.0}, "sigma_eff", g(6, sigma - u)))
rows.append(("refused", "a negative outflow", "muskingum_routing",
             {"K": 43200.0, "X": 0.2, "dt": 21600.0, "inflow": [10.0, 30.0, 68.0, 50.0], "O1": -5.0},
             "outflow", g(6, -5.0)))

# Warnings: (name, key, inputs, the sentence).
LATE = [0.3, 0.47, 0.7, 0.87, 1.04, 1.27]  # the same line, reaching zero later
T, S, t0, u = cooper_jacob(CJ_TIMES, LATE, CJ_Q, 50.0)
assert u > 0.05 and S < 1
rows.append(("warned", "early readings off the straight line", "cooper_jacob_analysis",
             {"times": CJ_TIMES, "drawdowns": LATE, "Q": CJ_Q, "r": 50.0}, cj_warning(CJ_TIMES, t0, u)))
V = hw_velocity(0.3, 0.3)
assert 3.05 < V < 100
rows.append(("warned", "one pipe beyond the fitted velocities", "hazen_williams_head_loss",
             {"C": 120.0, "D": 0.3, "L": 1000.0, "Q": 0.3}, hw_warning("The water runs at ", V)))
V = hw_velocity((100.0 / hw_k(1500.0, 0.3, 110.0)) ** (1 / 1.852), 0.3)
assert 3.05 < V < 100
rows.append(("warned", "a head that drives the water too fast", "hazen_williams_flow",
             {"C": 110.0, "D": 0.3, "L": 1500.0, "hf": 100.0}, hw_warning("The water runs at ", V)))
flows = parallel_flows(1.5, [800.0, 1200.0], [300.0, 400.0], [120.0, 110.0])
speeds = [hw_velocity(q, d / 1000) for q, d in zip(flows, [300.0, 400.0])]
fastest = max(range(2), key=lambda i: speeds[i])
assert 3.05 < speeds[fastest] < 100
rows.append(("warned", "the fastest of two parallel pipes", "parallel_pipes_hazen_williams",
             {"C": [120.0, 110.0], "D": [300.0, 400.0], "L": [800.0, 1200.0], "Q": 1.5},
             hw_warning("Pipe %d carries its water at " % (fastest + 1), speeds[fastest])))

# Within every range: solved, and nothing said.
rows.append(("quiet", "the documented pipe", "hazen_williams_head_loss",
             {"C": 120.0, "D": 0.3, "L": 1000.0, "Q": 0.05}, ""))
T, S, t0, u = cooper_jacob(CJ_TIMES, CJ_DRAWDOWNS, CJ_Q, 50.0)
assert u < 0.05
rows.append(("quiet", "the documented pumping test", "cooper_jacob_analysis",
             {"times": CJ_TIMES, "drawdowns": CJ_DRAWDOWNS, "Q": CJ_Q, "r": 50.0}, ""))
# A layer as heavy as water: no effective stress, and no refusal.
assert 9.81e3 * 10.0 - 9.81e3 * 10.0 == 0
rows.append(("quiet", "a layer as heavy as water", "effective_stress_at_depth",
             {"H": [10.0], "gam": [9.81], "zw": 0.0, "z": 10.0}, ""))


def json_text(inputs):
    parts = []
    for k, v in inputs.items():
        if isinstance(v, list):
            parts.append('"%s":[%s]' % (k, ",".join(repr(float(x)) for x in v)))
        else:
            parts.append('"%s":%r' % (k, float(v)))
    return "{" + ",".join(parts) + "}"


for row in rows:
    kind, name, key, inputs = row[:4]
    rest = row[4:]
    if kind == "refused":
        print('      {Expect::Refused, "%s", "%s", R"(%s)", "%s", "%s"},' % (name, key, json_text(inputs), rest[0], rest[1]))
    else:
        print('      {Expect::%s, "%s", "%s", R"(%s)", "", "%s"},' % (kind.capitalize(), name, key, json_text(inputs),
                                                                   rest[0]))
