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
  Consolidation:  de = Cc log10((s0 + ds)/s0), e_final = e0 - de,
                  Sc = de H/(1 + e0).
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
# A void ratio below 0 on a layer that settles by less than its thickness
# (de between e0 and 1 + e0), and one that would settle by more than it.
de = 0.9 * math.log10((50000.0 + 1.5e6) / 50000.0)
assert 0.8 < de < 1.8
rows.append(("refused", "a void ratio below 0", "consolidation_settlement_nc",
             {"Cc": 0.9, "H": 4.0, "ds": 1.5e6, "e0": 0.8, "s0": 50000.0}, "e_final", g(6, 0.8 - de)))
de = 0.9 * math.log10((80000.0 + 8e7) / 80000.0)
Sc = de * 4.0 / (1 + 0.92)
assert Sc > 4.0
rows.append(("refused", "a settlement beyond its layer", "consolidation_settlement_nc",
             {"Cc": 0.9, "H": 4.0, "ds": 8e7, "e0": 0.92, "s0": 80000.0}, "Sc", g(6, Sc)))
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


# Flows no channel carries and pressures no footing allows: the refusal
# word for word. A depth, a Froude number or an energy implies the mean
# velocity V = Q/(b y) (Fr sqrt(g y) of a Froude number, g = 9.81), beyond
# the 100 m/s no channel or pipe reaches; qa = qu/FS is never above qu.
VELOCITY_WHY = "no flow of water in a channel or pipe reaches 100 m/s"


def velocity_refusal(name, output, meaning, value, unit, v, drivers):
    unit = " " + unit if unit else ""
    return ("%s: %s (%s) comes out at %s%s, a flow velocity of %s m/s, above 100 m/s, where no real value lies (%s); "
            "it follows from %s: check them." % (name, output, meaning, g(6, value), unit, g(6, v), VELOCITY_WHY,
                                                  drivers))


exact = []
q1 = 10.0 / 2.0
fr1 = q1 / (0.01 * math.sqrt(9.81 * 0.01))
exact.append(("a jump from a 1 cm depth", "hydraulic_jump_rectangular", {"Q": 10.0, "b": 2.0, "y1": 0.01},
              velocity_refusal("Hydraulic jump in a rectangular channel", "Fr1", "upstream Froude number", fr1, "",
                               fr1 * math.sqrt(9.81 * 0.01), "Q, b and y1")))
q = 6.0 / 2.0
E = 0.01 + q * q / (2 * 9.81 * 0.01 * 0.01)
exact.append(("alternate depths of a 1 cm flow", "alternate_depth_rectangular", {"Q": 6.0, "b": 2.0, "y": 0.01},
              velocity_refusal("Specific energy and alternate depth in a rectangular channel", "E",
                               "specific energy y + V^2/2g", E, "m", q / 0.01, "Q, b and y")))


def gvf_length(Q, b, S0, n, y1, y2, steps=200000):
    # dx/dy = (1 - Fr^2)/(S0 - Sf), Sf = (n V)^2 / R^(4/3), by Simpson's rule.
    def f(y):
        A, P = b * y, b + 2 * y
        R, V = A / P, Q / (b * y)
        return (1 - V * V / (9.81 * y)) / (S0 - (n * V) ** 2 / R ** (4 / 3))
    h = (y2 - y1) / steps
    return h / 3 * (f(y1) + f(y2) + sum((4 if i % 2 else 2) * f(y1 + i * h) for i in range(1, steps)))


L = gvf_length(20.0, 5.0, 0.0004, 0.015, 0.001, 0.002)
exact.append(("a profile 1 and 2 mm deep", "gradually_varied_flow_length",
              {"Q": 20.0, "S0": 0.0004, "b": 5.0, "n": 0.015, "y1": 0.001, "y2": 0.002},
              velocity_refusal("Length of a gradually varied flow profile (rectangular channel)", "L",
                               "distance from section 1 to section 2, positive downstream", L, "m",
                               20.0 / (5.0 * 0.001), "Q, b, y1 and y2")))
phi = math.radians(30.0)
Nq = math.exp(math.pi * math.tan(phi)) * math.tan(math.radians(45 + 30.0 / 2)) ** 2
Nc = (Nq - 1) / math.tan(phi)
Ng = 2 * (Nq + 1) * math.tan(phi)
qu = 10000.0 * Nc + 18000.0 * 1.0 * Nq + 2.0 * 18000.0 * Ng / 2
exact.append(("a factor of safety of 0.5", "strip_footing_bearing_capacity",
              {"c": 10000.0, "phi": 30.0, "gam": 18000.0, "B": 2.0, "Df": 1.0, "FS": 0.5},
              "Ultimate bearing capacity of a strip footing: qa (allowable bearing pressure qu/FS) comes out at %s Pa, "
              "above qu at %s Pa, where no real value lies (an allowable pressure is the ultimate one divided by a "
              "factor of safety of 1 or more); it follows from FS: check it." % (g(6, qu / 0.5), g(6, qu))))

# Terzaghi's square footing of the worked example at a factor of safety of 0.9.
qu_t = 1.3 * 20000.0 * 37.16 + 18000.0 * 1.5 * 22.46 + 0.4 * 18000.0 * 2.0 * 19.13
exact.append(("Terzaghi's square footing at a factor of safety of 0.9", "terzaghi_bearing_capacity",
              {"c": 20000.0, "gam": 18000.0, "B": 2.0, "Df": 1.5, "Nc": 37.16, "Nq": 22.46, "Ngamma": 19.13,
               "shape": "square", "FS": 0.9},
              "Terzaghi bearing capacity with stated factors: qa (allowable bearing capacity qu/FS) comes out at %s "
              "Pa, above qu at %s Pa, where no real value lies (an allowable pressure is the ultimate one divided by "
              "a factor of safety of 1 or more); it follows from FS: check it." % (g(6, qu_t / 0.9), g(6, qu_t))))
# Two parallel pipes of 30 and 40 mm sharing 1.5 m^3/s: each pipe's own velocity.
flows = parallel_flows(1.5, [800.0, 1200.0], [30.0, 40.0], [120.0, 110.0])
speeds = [hw_velocity(f, d / 1000) for f, d in zip(flows, [30.0, 40.0])]
assert speeds[0] > 100
exact.append(("two parallel pipes of a few centimetres", "parallel_pipes_hazen_williams",
              {"Q": 1.5, "L": [800.0, 1200.0], "D": [30.0, 40.0], "C": [120.0, 110.0]},
              "Flow division among parallel pipes (Hazen-Williams): item 1 of flows (flow in each pipe) comes out at %s m^3/s, a flow "
              "velocity of %s m/s, above 100 m/s, where no real value lies (%s); it follows from Q, L, D and C: "
              "check them." % (g(6, flows[0]), g(6, speeds[0]), VELOCITY_WHY)))
# A factor of safety of exactly 1: the allowable pressure is the ultimate one.
exact.append(("a factor of safety of 1", "strip_footing_bearing_capacity",
              {"c": 10000.0, "phi": 30.0, "gam": 18000.0, "B": 2.0, "Df": 1.0, "FS": 1.0}, ""))


def json_text(inputs):
    parts = []
    for k, v in inputs.items():
        if isinstance(v, list):
            parts.append('"%s":[%s]' % (k, ",".join(repr(float(x)) for x in v)))
        else:
            parts.append('"%s":%s' % (k, '"%s"' % v if isinstance(v, str) else repr(float(v))))
    return "{" + ",".join(parts) + "}"


for row in rows:
    kind, name, key, inputs = row[:4]
    rest = row[4:]
    if kind == "refused":
        print('      {Expect::Refused, "%s", "%s", R"(%s)", "%s", "%s"},' % (name, key, json_text(inputs), rest[0], rest[1]))
    else:
        print('      {Expect::%s, "%s", "%s", R"(%s)", "", "%s"},' % (kind.capitalize(), name, key, json_text(inputs),
                                                                   rest[0]))

print()
for name, key, inputs, message in exact:
    print('      {"%s", "%s", R"(%s)",\n       "%s"},' % (name, key, json_text(inputs), message))
