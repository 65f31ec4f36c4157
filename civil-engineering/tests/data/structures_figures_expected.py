"""Expected values of the structure figure tests (civil_structures_figures_test.cpp).

Run with CPython 3.11 and mpmath: python3 structures_figures_expected.py
Hydraulics from textbook formulas with g = 9.81 m/s^2 and a unit weight of
water of 9810 N/m^3: the orifice Q = Cd (pi d^2/4) sqrt(2 g h); the V-notch
Q = (8/15) Cd sqrt(2 g) tan(theta/2) H^2.5; the hydraulic jump
y2 = y1/2 (sqrt(1 + 8 Fr1^2) - 1), dE = (y2 - y1)^3 / (4 y1 y2), power
gamma Q dE; the broad-crested weir yc = 2H/3, Q = Cd b sqrt(g) yc^1.5; the
sharp-crested weir L_eff = b - 0.1 n H, Q = (2/3) Cd L_eff sqrt(2 g) H^1.5;
Hazen-Williams pipes hf = k L Q^1.852 / (C^1.852 D^4.871) solved with
mpmath.findroot (parallel split, three-reservoir junction head, the looped
network's loop equations). Pixel positions follow the drawing rules of the
figures: scales, surfaces, plate outlines, marker and node positions. Numbers
in texts are Python's '.4g'; coordinates one decimal.
"""
import math

import mpmath as mp

mp.mp.dps = 30
G = mp.mpf("9.81")
GAMMA = mp.mpf(9810)


def sig4(x):
    return format(float(x), ".4g")


def px(x):
    return format(float(x), ".1f")


def pt(x, y):
    return px(x) + "," + px(y)


def metres(x):
    return sig4(x) + " m"


def section(title):
    print()
    print("# " + title)


# [SECTION] Orifice tank

def orifice():
    section("orifice tank")
    cd, d, h = mp.mpf("0.61"), mp.mpf("0.05"), mp.mpf(3)
    area = mp.pi * d * d / 4
    v = mp.sqrt(2 * G * h)
    q = cd * area * v
    print("Q text", "Q = " + sig4(q * 1000) + " L/s")
    print("V text", "ideal jet speed " + sig4(v) + " m/s")
    print("area text", "orifice area " + sig4(area * 10000) + " cm\u00b2")
    # The tank outline for (d, h): the gap a = d * 180 / h within 4 .. 40 px.
    for d, h in [(0.05, 3), (0.03, 1), (0.05, 2), (1, 2), (0.01, 2)]:
        a = min(max(d * 180 / h, 4), 40)
        print("tank", d, h, "M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0,%s M300.0,%s L300.0,40.0"
              % (px(240 + a / 2), px(240 - a / 2)))
    jet = [(300 + 150 * (i / 20), 240 + 48 * (i / 20) ** 2) for i in range(21)]
    print("jet last", pt(*jet[-1]), "jet middle", pt(*jet[10]))


# [SECTION] V-notch weir

def v_notch_geometry(theta, H):
    phi = theta * 0.017453292519943295 / 2
    t = math.tan(phi)
    s = min(120 / (1.5 * H), 180 / (3 * t * H))
    dN = 1.5 * H * s
    yv = 80 + dN
    xl, xr = 230 - t * dN, 230 + t * dN
    L, R, B = xl - 60, xr + 60, yv + 50
    plate = "M%s L%s L%s L%s L%s L%s L%s Z" % (pt(L, 80), pt(xl, 80), pt(230, yv), pt(xr, 80), pt(R, 80),
                                               pt(R, B), pt(L, B))
    hH = H * s
    yw = yv - hH
    r = min(max(0.45 * hH, 10), 30)
    arc0 = (230 + r * math.cos(math.pi / 2 - phi), yv - r * math.sin(math.pi / 2 - phi))
    water = "M%s L%s L%s Z" % (pt(230, yv), pt(230 - t * hH, yw), pt(230 + t * hH, yw))
    return plate, water, r, arc0, yw, R


def v_notch():
    section("V-notch weir")
    plate, water, r, arc0, yw, R = v_notch_geometry(90, 0.3)
    print("plate", plate)
    print("water", water)
    print("arc r", r, "first arc point", pt(*arc0))
    print("level", "M%s L%s" % (pt(80 - 10, yw), pt(R + 10, yw)))
    print("head dimension", "M%s L%s" % (pt(R + 16, 170), pt(R + 16, yw)))
    for theta in [60, 84, 90, 120, 139.5, 170]:
        plate, water, r, arc0, yw, R = v_notch_geometry(theta, 0.3)
        print("theta", theta, "arc radius", r, "first arc point", pt(*arc0), "surface", px(yw))
    cd, theta, H = mp.mpf("0.58"), 90, mp.mpf("0.25")
    q = mp.mpf(8) / 15 * cd * mp.sqrt(2 * G) * mp.tan(mp.radians(theta) / 2) * H ** mp.mpf(2.5)
    print("Q text", "Q = " + sig4(q) + " m\u00b3/s (Cd = 0.58)")


# [SECTION] Hydraulic jump

def jump_surface(y1, y2):
    s = 150 / max(y1, y2)
    h1 = max(y1 * s, 2)
    h2 = y2 * s
    pts = [(40, 250 - h1), (210, 250 - h1)]
    for i in range(1, 21):
        t = i / 20
        pts.append((210 + 120 * t, (250 - h1) - (3 * t * t - 2 * t ** 3) * (h2 - h1)))
    pts.append((490, 250 - h2))
    return pts, h1, h2


def jump():
    section("hydraulic jump")
    pts, h1, h2 = jump_surface(0.2, 1.5)
    print("surface first", pt(*pts[0]), "t=0.5", pt(*pts[11]), "last", pt(*pts[-1]))
    pts, h1, h2 = jump_surface(0.001, 1.5)
    print("shallow first", pt(*pts[0]), "h1", h1)
    Q, b, y1 = mp.mpf(10), mp.mpf(2), mp.mpf("0.4")
    q = Q / b
    fr1 = q / (y1 * mp.sqrt(G * y1))
    y2 = y1 / 2 * (mp.sqrt(1 + 8 * fr1 ** 2) - 1)
    fr2 = q / (y2 * mp.sqrt(G * y2))
    de = (y2 - y1) ** 3 / (4 * y1 * y2)
    power = GAMMA * Q * de
    print("y1 text", "y1 = 0.4 m, Fr1 = " + sig4(fr1))
    print("y2 text", "y2 = " + metres(y2) + ", Fr2 = " + sig4(fr2))
    print("loss text", "head loss \u0394E = " + metres(de))
    print("power text", "power lost " + sig4(power / 1000) + " kW")
    print("ratio text", "y2 / y1 = " + sig4(y2 / y1))
    pts, h1, h2 = jump_surface(float(y1), float(y2))
    print("real surface first", pt(*pts[0]), "last", pt(*pts[-1]))


# [SECTION] Weirs

def weirs():
    section("broad-crested weir")
    H, yc = 0.5, 0.3
    s = 100 / max(H, yc)
    hH, hc = H * s, yc * s
    pts = [(40, 180 - hH), (200, 180 - hH)]
    for i in range(1, 21):
        t = i / 20
        pts.append((200 + 150 * t, (180 - hH) + (3 * t * t - 2 * t ** 3) * (hH - hc)))
    pts.append((410, 180 - hc))
    print("surface first", pt(*pts[0]), "last", pt(*pts[-1]))
    print("H dimension", "M%s L%s" % (pt(160, 180), pt(160, 180 - hH)))
    print("yc text at", pt(404, 180 - hc - 12))
    cd, b, H = mp.mpf("0.95"), mp.mpf(5), mp.mpf("0.6")
    yc = 2 * H / 3
    q = cd * b * mp.sqrt(G) * yc ** mp.mpf(1.5)
    print("yc text", "yc = " + metres(yc))
    print("Q text", "Q = " + sig4(q) + " m\u00b3/s (b = 5 m, Cd = 0.95)")

    section("rectangular weir")
    for b, H in [(1, 0.2), (1, 0.01)]:
        s = min(180 / b, 90 / H)
        hH = H * s
        xl, xr = 250 - b * s / 2, 250 + b * s / 2
        yc = 70 + max(1.5 * hH, 30)
        plate = "M%s L%s L%s L%s L%s L%s L%s L%s Z" % (
            pt(xl - 50, 70), pt(xl, 70), pt(xl, yc), pt(xr, yc), pt(xr, 70), pt(xr + 50, 70), pt(xr + 50, 260),
            pt(xl - 50, 260))
        print("b", b, "H", H, "plate", plate)
        print("   water", "M%s L%s L%s L%s Z" % (pt(xl, yc), pt(xl, yc - hH), pt(xr, yc - hH), pt(xr, yc)))
    cd, b, H, n = mp.mpf("0.62"), mp.mpf(2), mp.mpf("0.35"), 2
    l_eff = b - mp.mpf("0.1") * n * H
    q = mp.mpf(2) / 3 * cd * l_eff * mp.sqrt(2 * G) * H ** mp.mpf(1.5)
    print("Q text", "Q = " + sig4(q) + " m\u00b3/s")
    print("length text", "effective length " + metres(l_eff) + " (2 end contractions, Cd = 0.62)")


# [SECTION] Hazen-Williams pipes

K = mp.mpf("10.666829500036352")  # SI Hazen-Williams factor (about 10.67)


def resistance(L, Dmm, C):
    return K * L / (mp.mpf(C) ** mp.mpf("1.852") * (mp.mpf(Dmm) / 1000) ** mp.mpf("4.871"))


def parallel():
    section("parallel pipes")
    for n in [2, 3, 5]:
        print(n, "pipes at y", [px(90 + 180 * i / (n - 1)) for i in range(n)])
    Q, L, D, C = mp.mpf("0.3"), [800, 1200], [300, 400], [120, 110]
    k = [resistance(*p) for p in zip(L, D, C)]
    hf = mp.findroot(lambda h: sum((h / ki) ** (1 / mp.mpf("1.852")) for ki in k) - Q, 5)
    flows = [(hf / ki) ** (1 / mp.mpf("1.852")) for ki in k]
    print("hf", sig4(hf), "flows L/s", [sig4(f * 1000) for f in flows])


def reservoir_y(v, lo, hi):
    return 250 - 210 * (v - lo) / (hi - lo)


def reservoirs():
    section("three reservoirs")
    z, hj = [120, 90, 40], 80
    e_lo, e_hi = min(z + [hj]), max(z + [hj])
    w = max(e_hi - e_lo, 1e-6)
    lo, hi = e_lo - 0.45 * w, e_hi + 0.22 * w
    yJ = reservoir_y(e_lo - 0.32 * w, lo, hi)
    print("lo", lo, "hi", hi, "y(120)", px(reservoir_y(120, lo, hi)), "y_h", px(reservoir_y(hj, lo, hi)),
          "y_J", px(yJ))
    for i, x in enumerate([130, 300, 440]):
        y = reservoir_y(z[i], lo, hi)
        mx, my = (x + 300) / 2, (y + 30 + yJ) / 2
        dx = 300 - x
        if abs(dx) < 1:
            lx, ly = mx + 14, my
        else:
            dy = yJ - (y + 30)
            ln = max(math.hypot(dx, dy), 1)
            s = -1 if math.copysign(1, dy / ln) < 0 else 1
            lx, ly = mx + 14 * abs(dy) / ln, my - 14 * s * dx / ln
        print("reservoir", i + 1, "water rect y", px(y), "pipe", "M%s L%s" % (pt(x, y + 30), pt(300, yJ)),
              "marker", pt(lx, ly))
    # The real problem: the junction head where the flows balance.
    z, L, D, C = [120, 90, 40], [2000, 1500, 2500], [400, 300, 350], [120, 120, 120]
    k = [resistance(*p) for p in zip(L, D, C)]

    def net(h):
        return sum(mp.sign(zi - h) * (abs(zi - h) / ki) ** (1 / mp.mpf("1.852")) for zi, ki in zip(z, k))
    h = mp.findroot(net, (41, 119), solver="anderson")
    flows = [mp.sign(zi - h) * (abs(zi - h) / ki) ** (1 / mp.mpf("1.852")) for zi, ki in zip(z, k)]
    print("h_junction", sig4(h), "flows L/s", [sig4(f * 1000) for f in flows])


# [SECTION] Looped network

def node_box(label, px_, py_):
    w = len(label) * 7.2 + 18
    return '<rect x="%s" y="%s" width="%s">' % (px(px_ - w / 2), px(py_ - 12), px(w))


def network():
    section("looped network")
    corners = [(90, 67), (430, 67), (430, 303), (90, 303)]
    print("source box", node_box("1: source", *corners[0]))
    print("node 2 box", node_box("2: \u221240 L/s", *corners[1]))
    for n in [3, 5, 10]:
        pos = []
        for i in range(n):
            a = math.radians(135 - 360 * i / n)
            pos.append(pt(260 + 170 * math.cos(a), 185 - 118 * math.sin(a)))
        print(n, "nodes at", pos)
    # On the ring of ten, neighbouring nodes lie closer than the two box
    # clearances together, so an arrow cut back by the full clearance at both
    # ends would point backwards: the figure keeps a short arrow instead.
    a0, a1 = math.radians(135), math.radians(99)
    A = (260 + 170 * math.cos(a0), 185 - 118 * math.sin(a0))
    B = (260 + 170 * math.cos(a1), 185 - 118 * math.sin(a1))
    ln = math.hypot(B[0] - A[0], B[1] - A[1])
    ux, uy = (B[0] - A[0]) / ln, (B[1] - A[1]) / ln
    m = min(48 / abs(ux), 20 / abs(uy)) + 6
    print("ring of ten: node distance", round(ln, 1), "two clearances", round(2 * m, 1))
    # The Hardy Cross example: flows that satisfy continuity at the nodes and
    # a zero head-loss sum round both loops (1-2-4-1 and 2-3-4-2).
    pipes = [(1, 2), (2, 3), (3, 4), (4, 1), (2, 4)]
    L, D, C = [600, 500, 600, 500, 780], [300, 250, 200, 250, 200], [120] * 5
    demand = {1: 0, 2: 0.04, 3: 0.05, 4: 0.03}
    k = [resistance(*p) for p in zip(L, D, C)]

    def hl(i, q):
        return k[i] * q * abs(q) ** mp.mpf("0.852")

    # Continuity at nodes 1 to 3 (node 4 follows) and a zero sum of head
    # losses round the loops 1-2-4-1 and 2-3-4-2; the source at node 1
    # supplies the 0.12 m^3/s the other nodes take.
    def system(q12, q23, q34, q41, q24):
        return [
            q12 - q41 - sum(v for n, v in demand.items() if n != 1),
            q12 - q23 - q24 - demand[2],
            q23 - q34 - demand[3],
            hl(0, q12) + hl(4, q24) + hl(3, q41),
            hl(1, q23) + hl(2, q34) - hl(4, q24),
        ]
    sol = mp.findroot(system, (0.07, 0.03, -0.02, -0.05, 0.01))
    print("flows L/s", [sig4(f * 1000) for f in sol])
    # The ring 1-2, 2-3, 3-4, 4-1 on the rectangle with flows -10, 20, 30,
    # 40 L/s: each arrow runs the way its water flows and stops 6 px beyond
    # the 96 x 40 box of a node.
    for (a, b), q in zip([(1, 2), (2, 3), (3, 4), (4, 1)], [-0.01, 0.02, 0.03, 0.04]):
        A, B = corners[a - 1], corners[b - 1]
        if q < 0:
            A, B = B, A
        dx, dy = B[0] - A[0], B[1] - A[1]
        ln = max(math.hypot(dx, dy), 1)
        ux, uy = dx / ln, dy / ln
        m = min(48 / max(abs(ux), 1e-9), 20 / max(abs(uy), 1e-9)) + 6
        x1, y1, x2, y2 = A[0] + m * ux, A[1] + m * uy, B[0] - m * ux, B[1] - m * uy
        shaft_end = (x2 - 9 * ux, y2 - 9 * uy)
        if abs(ux) > 0.5:
            s = -1 if ux > 0 else 1
        else:
            s = 1 if uy < 0 else -1
        mx, my = (A[0] + B[0]) / 2, (A[1] + B[1]) / 2
        p = -uy * s
        anchor = "middle" if abs(p) < 0.3 else ("start" if p > 0 else "end")
        print("pipe %d-%d" % (a, b), "shaft M%s L%s" % (pt(x1, y1), pt(*shaft_end)), "text",
              pt(mx - 12 * uy * s, my + 12 * ux * s + 4), anchor, sig4(abs(q) * 1000) + " L/s")


if __name__ == "__main__":
    orifice()
    v_notch()
    jump()
    weirs()
    parallel()
    reservoirs()
    network()
