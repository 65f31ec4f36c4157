#!/usr/bin/env python3
"""Expected values of the civil procedure tests, computed independently.

The numbers asserted in civil_open_channel_test.cpp, civil_critical_flow_test.cpp,
civil_weirs_test.cpp, civil_pipes_test.cpp and civil_network_test.cpp come from
this script: plain CPython 3.11 floats, the textbook formulas of each method
(Manning, Chezy, critical depth by bisection, the hydraulic jump, weirs, the
orifice, Hazen-Williams, parallel pipes, three reservoirs, Hardy Cross) and no
code of the program. CI does not run it; the tests hold its output.

    python3 expected_values.py           # prints every expected value
    python3 expected_values.py --check   # and confirms each printed text
                                         # stands in its test file verbatim

Every output is rounded as the procedures round what they show: to 12
significant digits, float(format(x, ".12g")). Dicts print as Python prints
them, which is how the tests write a procedure's result; the open-channel
test writes "name value, ..." pairs instead.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the test sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle import bisect, clean, out, print_and_check, snap  # noqa: E402

G = 9.81  # m/s^2
GAMMA_W = 9810.0  # N/m^3, unit weight of water
# Hazen-Williams in SI: hf = K L Q^1.852 / (C^1.852 D^4.871). The procedures
# use this constant in full; the method text shows it as 10.6668.
HW_K = 10.666829500036352
HW_N = 1.852


def regime(Fr):
    if abs(Fr - 1) <= 1e-9:
        return "critical"
    return "subcritical" if Fr < 1 else "supercritical"


# [SECTION] Channel sections, Manning and Chezy, normal depth


def rect_geometry(b, y):
    return b * y, b + 2 * y, b


def trap_geometry(b, y, z):
    return (b + z * y) * y, b + 2 * y * math.sqrt(1 + z * z), b + 2 * z * y


def circ_segment(D, y):
    theta = 2 * math.acos(1 - 2 * y / D)
    A = D * D / 8 * (theta - math.sin(theta))
    return A, D * theta / 2, D * math.sin(theta / 2), theta


def section(A, P, T):
    return out(A=A, P=P, R=A / P, T=T, Dh=A / T)


def manning_v(R, S, n):
    return R ** (2 / 3) * math.sqrt(S) / n


def manning_q(A, P, S, n):
    R = A / P
    V = manning_v(R, S, n)
    return out(Q=V * A, V=V, A=A, R=R)


def partially_full_pipe(D, y, S, n):
    if y == D:
        A, P = math.pi * D * D / 4, math.pi * D
    else:
        A, P, _, _ = circ_segment(D, y)
    r = manning_q(A, P, S, n)
    Q_full = math.pi * D * D / 4 * manning_v(D / 4, S, n)
    # The ratio divides the shown (rounded) Q by the unrounded capacity.
    r.update(Q_full=clean(Q_full), ratio=clean(r["Q"] / Q_full))
    return r


def normal_depth_rect(Q, b, S, n):
    def q(y):
        return 0.0 if y <= 0 else manning_v(b * y / (b + 2 * y), S, n) * b * y

    yn = bisect(lambda y: q(y) - Q, 0.0, 10000.0)
    V = Q / (b * yn)
    return out(yn=yn, V=V, Fr=V / math.sqrt(G * yn))


def normal_depth_trap(Q, b, z, S, n):
    def q(y):
        if y <= 0:
            return 0.0
        A, P, _ = trap_geometry(b, y, z)
        return manning_v(A / P, S, n) * A

    yn = bisect(lambda y: q(y) - Q, 0.0, 10000.0)
    A, _, T = trap_geometry(b, yn, z)
    V = Q / A
    return out(yn=yn, V=V, A=A, Fr=V / math.sqrt(G * A / T))


def pairs(d):
    return ", ".join(f"{k} {v!r}" for k, v in d.items())


def open_channel():
    rows = [
        ("rectangular_channel_section 3, 1.2", section(*rect_geometry(3, 1.2))),
        ("rectangular_channel_section 0.6, 0.25", section(*rect_geometry(0.6, 0.25))),
        ("trapezoidal_channel_section 4, 1.5, 2", section(*trap_geometry(4, 1.5, 2))),
        ("trapezoidal_channel_section 0, 0.8, 1", section(*trap_geometry(0, 0.8, 1))),
        ("trapezoidal_channel_section 3, 1.2, 0", section(*trap_geometry(3, 1.2, 0))),
    ]
    for D, y in [(1, 0.6), (0.45, 0.1), (1, 0.5)]:
        A, P, T, theta = circ_segment(D, y)
        r = section(A, P, T)
        r["theta"] = clean(math.degrees(theta))
        rows.append((f"circular_channel_section {D}, {y}", r))
    rows += [
        ("manning_velocity 0.8, 0.0005, 0.015", out(V=manning_v(0.8, 0.0005, 0.015))),
        ("manning_velocity 1, 0.0004, 0.2", out(V=manning_v(1, 0.0004, 0.2))),
        ("manning_velocity 1, 0.0004, 0.005", out(V=manning_v(1, 0.0004, 0.005))),
        ("manning_rectangular_discharge 3, 1.2, 0.001, 0.013", manning_q(*rect_geometry(3, 1.2)[:2], 0.001, 0.013)),
        ("manning_trapezoidal_discharge 4, 1.5, 2, 0.0008, 0.025",
         manning_q(*trap_geometry(4, 1.5, 2)[:2], 0.0008, 0.025)),
        ("manning_partially_full_pipe 0.6, 0.3, 0.005, 0.013", partially_full_pipe(0.6, 0.3, 0.005, 0.013)),
        ("manning_partially_full_pipe 0.6, 0.6, 0.005, 0.013", partially_full_pipe(0.6, 0.6, 0.005, 0.013)),
        ("manning_from_chezy 60, 1.2", out(n=1.2 ** (1 / 6) / 60)),
        ("chezy_velocity 55, 1.1, 0.0004", out(V=55 * math.sqrt(1.1 * 0.0004))),
        ("chezy_from_manning 0.013, 0.75", out(C=0.75 ** (1 / 6) / 0.013)),
        ("normal_depth_rectangular 10, 4, 0.0005, 0.015", normal_depth_rect(10, 4, 0.0005, 0.015)),
        ("normal_depth_trapezoidal 20, 5, 2, 0.0004, 0.025", normal_depth_trap(20, 5, 2, 0.0004, 0.025)),
    ]
    return [(name, pairs(r)) for name, r in rows]


# [SECTION] Critical flow, Froude number, alternate depth, hydraulic jump


def critical_rect(Q, b):
    q = Q / b
    yc = (q * q / G) ** (1 / 3)
    return out(yc=yc, Vc=q / yc, Emin=1.5 * yc, q=q)


def critical_flow(Q, yc, Ac):
    Vc = Q / Ac
    return out(yc=yc, Ac=Ac, Vc=Vc, Emin=yc + Vc ** 2 / (2 * G))


def critical_trap(Q, b, z):
    def f(y):
        A, _, T = trap_geometry(b, y, z)
        return Q * Q * T - G * A ** 3

    yc = bisect(f, 1e-12, 10000.0)
    return critical_flow(Q, yc, trap_geometry(b, yc, z)[0])


def critical_circ(Q, D):
    def f(y):
        A, _, T, _ = circ_segment(D, y)
        return Q * Q * T - G * A ** 3

    if not f(0.95 * D) < 0:
        raise ValueError("the critical depth would exceed 0.95 D")
    yc = bisect(f, 1e-12 * D, 0.95 * D)
    return critical_flow(Q, yc, circ_segment(D, yc)[0])


def froude(Q, b, y):
    V = Q / (b * y)
    Fr = V / math.sqrt(G * y)
    return {"Fr": clean(Fr), "V": clean(V), "regime": regime(Fr)}


def alternate(Q, b, y):
    q = Q / b
    yc = (q * q / G) ** (1 / 3)
    E = y + q * q / (2 * G * y * y)
    Fr = q / (y * math.sqrt(G * y))

    def f(t):
        return t + q * q / (2 * G * t * t) - E

    y_alt = bisect(f, yc, E) if y < yc else bisect(f, 1e-300 + yc * 1e-9, yc)
    return {"E": clean(E), "y_alt": clean(y_alt), "yc": clean(yc), "Fr": clean(Fr), "regime": regime(Fr)}


def jump(Q, b, y1):
    q = Q / b
    Fr1 = q / (y1 * math.sqrt(G * y1))
    y2 = y1 / 2 * (math.sqrt(1 + 8 * Fr1 * Fr1) - 1)
    dE = (y2 - y1) ** 3 / (4 * y1 * y2)
    return out(y2=y2, Fr1=Fr1, Fr2=q / (y2 * math.sqrt(G * y2)), dE=dE, power_loss=GAMMA_W * Q * dE, ratio=y2 / y1)


def critical_flow_values():
    return [
        ("rectangle 8, 3", critical_rect(8, 3)),
        ("rectangle 0.5, 1.2", critical_rect(0.5, 1.2)),
        ("trapezoid 15, 3, 2", critical_trap(15, 3, 2)),
        ("triangle 0.8, 0, 1", critical_trap(0.8, 0, 1)),
        ("circle 0.5, 1", critical_circ(0.5, 1)),
        ("circle 0.05, 0.4", critical_circ(0.05, 0.4)),
        ("Froude 12, 4, 0.5", froude(12, 4, 0.5)),
        ("Froude 3, 2.5, 1.4", froude(3, 2.5, 1.4)),
        ("alternate of a supercritical depth", alternate(6, 2, 0.4)),
        ("alternate of a subcritical depth", alternate(6, 2, 1.8)),
        ("jump 3, 1.5, 0.25", jump(3, 1.5, 0.25)),
    ]


# [SECTION] Weirs and the orifice


def v_notch(Cd, theta, H):
    return out(Q=8 / 15 * Cd * math.sqrt(2 * G) * math.tan(math.radians(theta) / 2) * H ** 2.5)


def rect_weir(Cd, b, H, n):
    L_eff = b - 0.1 * n * H
    return out(Q=2 / 3 * Cd * L_eff * math.sqrt(2 * G) * H ** 1.5, L_eff=L_eff)


def broad_crested(Cd, b, H):
    yc = 2 * H / 3
    return out(Q=Cd * b * math.sqrt(G) * yc ** 1.5, yc=yc)


def orifice(Cd, d, h):
    area = math.pi * d * d / 4
    V = math.sqrt(2 * G * h)
    return out(Q=Cd * area * V, V_ideal=V, area=area)


def weir_values():
    rows = [
        ("V-notch", v_notch(0.58, 90, 0.25)),
        ("rectangular, no contractions", rect_weir(0.62, 2, 0.35, 0)),
        ("rectangular, two contractions", rect_weir(0.6, 1.5, 0.4, 2)),
        ("broad-crested", broad_crested(0.95, 5, 0.6)),
        ("orifice", orifice(0.61, 0.05, 3)),
    ]
    for n in (0, 1, 2):
        rows.append((f"effective crest length, {n} contractions", repr(rect_weir(0.6, 2, 0.4, n)["L_eff"])))
    for Cd in (0.5, 0.95, 1.2):
        for b in (0.3, 5.0):
            rows.append((f"broad crest yc, Cd {Cd}, b {b}", repr(broad_crested(Cd, b, 0.6)["yc"])))
    return rows


# [SECTION] Hazen-Williams pipes


def hw_k(L, D, C):
    """k of hf = k Q^1.852, D in metres."""
    return HW_K * L / (C ** HW_N * D ** 4.871)


def hw_head_loss(Q, D, L, C):
    hf = hw_k(L, D, C) * Q ** HW_N
    return out(hf=hf, V=Q / (math.pi * D * D / 4), Sf=hf / L)


def hw_flow(hf, D, L, C):
    Q = (hf / hw_k(L, D, C)) ** (1 / HW_N)
    return out(Q=Q, V=Q / (math.pi * D * D / 4))


def parallel(Q, L, D_mm, C):
    k = [hw_k(l, d / 1000, c) for l, d, c in zip(L, D_mm, C)]
    hf = (Q / sum(ki ** (-1 / HW_N) for ki in k)) ** HW_N
    return {"hf": clean(hf), "flows": clean([(hf / ki) ** (1 / HW_N) for ki in k])}


def three_reservoirs(z, L, D_mm, C):
    k = [hw_k(l, d / 1000, c) for l, d, c in zip(L, D_mm, C)]

    def flow(zi, h, ki):  # from the reservoir toward the junction
        return math.copysign((abs(zi - h) / ki) ** (1 / HW_N), zi - h)

    h = bisect(lambda h: sum(flow(zi, h, ki) for zi, ki in zip(z, k)), min(z), max(z))
    q = [flow(zi, h, ki) for zi, ki in zip(z, k)]
    scale = max(abs(qi) for qi in q)
    return {"h_junction": clean(h), "flows": clean([snap(qi, scale) for qi in q])}


def pipe_values():
    return [
        ("resistance 1000 m, 0.3 m, C 120 (unrounded)", repr(hw_k(1000, 0.3, 120))),
        ("head loss 0.05, 0.3, 1000, 120", hw_head_loss(0.05, 0.3, 1000, 120)),
        ("flow 5, 0.3, 1500, 110", hw_flow(5, 0.3, 1500, 110)),
        ("flow of that head loss", hw_flow(2.06455521352, 0.3, 1000, 120)),
        ("parallel 0.3", parallel(0.3, [800, 1200], [300, 400], [120, 110])),
        ("parallel 0.3 reversed", parallel(0.3, [1200, 800], [400, 300], [110, 120])),
        ("parallel 0.15", parallel(0.15, [500, 650, 900], [200, 250, 300], [130, 120, 100])),
        ("middle reservoir receives",
         three_reservoirs([120, 90, 40], [2000, 1500, 2500], [400, 300, 350], [120, 120, 120])),
        ("reservoir order carries through",
         three_reservoirs([40, 120, 90], [2500, 2000, 1500], [350, 400, 300], [120, 120, 120])),
        ("middle reservoir feeds",
         three_reservoirs([100, 95, 60], [1000, 1200, 800], [300, 250, 300], [130, 110, 100])),
        ("junction at a reservoir level",
         three_reservoirs([100, 50, 0], [1000, 1000, 1000], [300, 300, 300], [120, 120, 120])),
        ("zero and negative levels",
         three_reservoirs([0, -50, -100], [1000, 1000, 1000], [300, 300, 300], [120, 120, 120])),
    ]


# [SECTION] Pipe networks: spanning tree, loops, Hardy Cross


def read_pipes(text):
    return [tuple(int(name) for name in pipe.strip().split("-")) for pipe in text.split(",")]


def tree_and_loops(ends, N):
    """Breadth-first spanning tree from node 1 (neighbours in pipe order) and
    one loop per pipe outside it: along the pipe, up the tree from its second
    node, down the tree to its first; tree pipes above the meeting node
    cancel. A loop maps pipe -> +1 where it walks the pipe's own way."""
    adjacency = {v: [] for v in range(1, N + 1)}
    for i, (a, b) in enumerate(ends):
        adjacency[a].append((b, i, 1))
        adjacency[b].append((a, i, -1))
    parents, order = {1: None}, [1]
    for u in order:
        for v, i, s in adjacency[u]:
            if v not in parents:
                parents[v] = (u, i, s)
                order.append(v)
    if len(order) != N:
        raise ValueError("the network must be connected")
    tree = {parents[v][1] for v in order[1:]}
    loops = []
    for j, (a, b) in enumerate(ends):
        if j in tree:
            continue
        loop = {j: 1}
        for node, sign in ((b, -1), (a, 1)):
            while parents[node] is not None:
                u, i, s = parents[node]
                loop[i] = loop.get(i, 0) + sign * s
                node = u
        loops.append({p: c for p, c in loop.items() if c})
    return parents, order, loops


def signed_loss(k, Q):
    return math.copysign(k * abs(Q) ** HW_N, Q)


def solve_linear(A, b):
    n = len(b)
    M = [row[:] + [bi] for row, bi in zip(A, b)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(M[r][c]))
        if not abs(M[p][c]) > 1e-300:
            raise ValueError("singular loop system")
        M[c], M[p] = M[p], M[c]
        for r in range(c + 1, n):
            f = M[r][c] / M[c][c]
            M[r] = [x - f * y for x, y in zip(M[r], M[c])]
    x = [0.0] * n
    for r in reversed(range(n)):
        x[r] = (M[r][n] - sum(M[r][j] * x[j] for j in range(r + 1, n))) / M[r][r]
    return x


def hardy_cross(pipes, L, D_mm, C, demands, sweeps_allowed=2000, newton_steps=60):
    ends = read_pipes(pipes)
    N = len(demands)
    k = [hw_k(l, d / 1000, c) for l, d, c in zip(L, D_mm, C)]
    parents, order, loops = tree_and_loops(ends, N)
    total = sum(demands)
    # Initial flows: each tree pipe carries what the subtree below it draws.
    Q = [0.0] * len(ends)
    load = {v: demands[v - 1] for v in range(1, N + 1)}
    for v in reversed(order[1:]):
        u, p, s = parents[v]
        Q[p] = s * load[v]
        load[u] += load[v]
    # Hardy Cross sweeps: each loop corrected in turn.
    settled, sweeps = False, 0
    while not settled and sweeps < sweeps_allowed:
        sweeps += 1
        largest, undefined = 0.0, False
        for loop in loops:
            num = sum(s * signed_loss(k[p], Q[p]) for p, s in loop.items())
            den = sum(HW_N * k[p] * max(abs(Q[p]), 1e-12 * total) ** 0.852 for p in loop)
            dQ = -num / den
            for p, s in loop.items():
                Q[p] += s * dQ
            largest = max(largest, abs(dQ))
            undefined = undefined or math.isnan(dQ)
        settled = largest < 1e-6 * total and not undefined
    if not settled:
        raise ValueError(f"the loop flows did not settle within {sweeps_allowed} Hardy Cross sweeps")
    # Newton over all loops at once.
    for _ in range(newton_steps if loops else 0):
        F = [-sum(s * signed_loss(k[p], Q[p]) for p, s in loop.items()) for loop in loops]
        J = [[sum(s * other.get(p, 0) * HW_N * k[p] * abs(Q[p]) ** 0.852 for p, s in loop.items()) for other in loops]
             for loop in loops]
        d = solve_linear(J, F)
        for loop, di in zip(loops, d):
            for p, s in loop.items():
                Q[p] += s * di
        if max(abs(di) for di in d) <= 1e-15 * total:
            break
    # Heads below node 1 along the tree.
    head = {1: 0.0}
    for v in order[1:]:
        u, p, s = parents[v]
        head[v] = head[u] - s * signed_loss(k[p], Q[p])
    return {
        "flows": clean([snap(q, total) for q in Q]),
        "head_loss": clean([snap(-head[v], 1.0) for v in range(1, N + 1)]),
        "loops": len(loops),
        "iterations": sweeps,
    }


def network_result(*args):
    try:
        return repr(hardy_cross(*args))
    except ValueError as e:
        return f'Value("{e}")'


def network_values():
    L5, D5, C5, q4 = [600, 500, 600, 500, 780], [300, 250, 200, 250, 200], [120] * 5, [0, 0.04, 0.05, 0.03]
    rows = [("resistance of the first pipe of the example", f"{hw_k(600, 0.3, 120):.7f}")]
    for pipes, N in [("1-2, 2-3, 3-4, 4-1, 2-4", 4), ("1-2, 2-3, 2-4, 3-4", 4), ("1-2, 1-2", 2),
                     ("1-2, 2-3, 3-1", 3), ("2-1, 3-2", 3)]:
        parents, order, loops = tree_and_loops(read_pipes(pipes), N)
        rows.append((f"tree and loops of {pipes}", f"{parents!r}\n{order!r}\n{loops!r}"))
    rows += [
        ("first documented question", network_result("1-2, 2-3, 3-4, 4-1, 2-4", L5, D5, C5, q4)),
        ("first pipe reversed", network_result("2-1, 2-3, 3-4, 4-1, 2-4", L5, D5, C5, q4)),
        ("second documented question", network_result("1-2, 2-3, 3-4, 4-1", [1000, 800, 1000, 800],
                                                      [400, 300, 300, 300], [130, 110, 110, 120], [0, 0.05, 0.06, 0.04])),
        ("tree", network_result("1-2, 2-3", [600, 500], [300, 250], [120, 120], [0, 0.04, 0.05])),
        ("triangle", network_result("01-2, 2-3, 3-1", [600, 500, 400], [300, 250, 200], [120] * 3, [0, 0.04, 0.05])),
        ("idle loop", network_result("1-2, 2-3, 3-1, 1-4", [100] * 4, [100] * 4, [120] * 4, [0, 0, 0, 0.05])),
        ("unsettled sweeps", network_result("1-2, 1-2, 1-2", [1000] * 3, [100, 2000, 2000], [120] * 3, [0, 0.1])),
        ("resistance beyond the float range", network_result("1-2, 1-2", [1e308, 600], [300, 250], [120, 120],
                                                             [0, 0.04])),
    ]
    return rows


# [SECTION] Output and the check against the test files

SECTIONS = [
    ("civil_open_channel_test.cpp", [open_channel]),
    ("civil_critical_flow_test.cpp", [critical_flow_values]),
    ("civil_weirs_test.cpp", [weir_values]),
    ("civil_pipes_test.cpp", [pipe_values]),
    ("civil_network_test.cpp", [network_values]),
]


if __name__ == "__main__":
    sys.exit(print_and_check(SECTIONS))
