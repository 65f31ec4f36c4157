#!/usr/bin/env python3
"""Expected values of civil_soil_figures_test.cpp.

Computed with CPython 3.11 from textbook formulas (least-squares lines,
Rankine and Coulomb wall pressures, parabolic vertical curves, circular-curve
geometry, soil phase relations) and the pixel mappings the figures use. Run
it and copy the printed values into the test; the test does not need Python.
"""
import math


def fx(v):
    """A coordinate as the figures write it: one decimal."""
    return "%.1f" % v


def sig4(v):
    """4 significant digits, exponent form below 1e-4 or from 1e4."""
    if v != v:
        return "nan"
    s = "%.4g" % v
    if "e" in s:
        mant, exp = s.split("e")
        return mant + "e" + ("-" if exp[0] == "-" else "+") + exp[1:].lstrip("0").rjust(2, "0")
    return s


def section(title):
    print("\n# " + title)


# The closed traverse: the area text of the title line.
section("traverse area text")
for a in (9999.96, 999.5, 2e9):
    t = "%.0f" % a if 1000 <= abs(a) < 1e9 else sig4(a)
    print(a, "->", t)

# Mohr circle at equal scales: s3 100, s1 300, c 0, phi 30.
section("Mohr equal-scale window")
s3, s1, c, phi = 100.0, 300.0, 0.0, 30.0
R = (s1 - s3) / 2
t = math.tan(math.radians(phi))
xe = min(0.0, max(-c / t, -0.6 * R)) if t > 0 else 0.0
x1 = s1 + 0.25 * R
y1 = min(max(c + t * x1, 1.15 * R), 1.6 * R)
x0 = xe - 0.1 * R
y0 = -0.12 * R
k = min(408 / (x1 - x0), 234 / (y1 - y0))
cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
print("k", k, "x", cx, "+-", 204 / k, "y", cy, "+-", 117 / k)

# Footing B 2 m, Df 1 m: the bearing-pressure arrows.
section("footing B 2, Df 1")
B, Df = 2.0, 1.0
k = min(170 / B, 88 / max(Df, 1e-9))
w, d = k * B, k * Df
yb = 92 + d
n = min(max(int(w / 16), 4), 14)
xs = [200 - w / 2 + i * w / n for i in range(n + 1)]
print("k", k, "w", w, "yb", yb, "arrows", len(xs), [fx(x) for x in xs])
print("tail y", fx(yb + 46), "tip y", fx(yb + 2), "shaft end y", fx(yb + 2 + 9))
print("width dimension y", fx(min(yb + 88, 276)), "depth dimension x", fx(200 - w / 2 - 30))
B, Df = 1.0, 0.0
k = min(170 / B, 88 / max(Df, 1e-9))
w, yb = k * B, 92 + k * Df
print("B 1, Df 0: k", k, "column", fx(200 - 0.15 * w), fx(48), fx(0.3 * w), fx(yb - 16 - 48))

# Infinite slope: the surface from A to B.
section("infinite slope")
for beta in (45.0, 25.0):
    t = math.tan(math.radians(beta))
    run = 200 / t
    if run >= 420:
        run = 420
    print(beta, "surface M%s,%s L%s,%s" % (fx(50), fx(270), fx(50 + run), fx(270 - t * run)))

# Horizontal curve R 100 m, Delta 90 deg, PI at chainage 1000 m.
section("horizontal curve R 100, Delta 90")
R, D, PI = 100.0, 90.0, 1000.0
d = math.radians(D)
T = R * math.tan(d / 2)
L = R * d
LC = 2 * R * math.sin(d / 2)
E = R * (1 / math.cos(d / 2) - 1)
M = R * (1 - math.cos(d / 2))
PC = PI - T
PT = PC + L
end = (T + T * math.cos(d), T * math.sin(d))
mid = (R * math.sin(d / 2), R - R * math.cos(d / 2))
ahead = (end[0] + 0.45 * T * math.cos(d), end[1] + 0.45 * T * math.sin(d))
pts = [(-0.45 * T, 0), (T, 0), end, ahead, mid]
xmin = min(p[0] for p in pts); xmax = max(p[0] for p in pts)
ymin = min(p[1] for p in pts); ymax = max(p[1] for p in pts)
k = min(330 / max(xmax - xmin, 1e-9), 250 / max(ymax - ymin, 1e-9))
ox = (330 - (xmax - xmin) * k) / 2 + 170
oy = 290 - (250 - (ymax - ymin) * k) / 2
p = lambda q: ((q[0] - xmin) * k + ox, oy - (q[1] - ymin) * k)
print("T", T, "L", L, "LC", LC, "E", E, "M", M, "PC", PC, "PT", PT)
print("window x", xmin, xmax, "y", ymin, ymax, "k", k, "ox", ox, "oy", oy)
for name, q in (("PC", (0, 0)), ("PI", (T, 0)), ("PT", end), ("K", mid)):
    print(name, fx(p(q)[0]), fx(p(q)[1]))
print("list", ["R = " + sig4(R) + " m", "T = " + sig4(T) + " m", "L = " + sig4(L) + " m",
               "LC = " + sig4(LC) + " m (dashed)", "E = " + sig4(E) + " m", "M = " + sig4(M) + " m",
               "PC " + sig4(PC), "PT " + sig4(PT)])

# Vertical curve of the model's example.
section("vertical curve")
g1, g2, L, PVI, ePVI, x = 0.03, -0.02, 200.0, 1500.0, 120.0, 1450.0
BVC = PVI - L / 2
eBVC = ePVI - g1 * L / 2
EVC = BVC + L
elev = lambda s: eBVC + g1 * (s - BVC) + (g2 - g1) / (2 * L) * (s - BVC) ** 2
curve = [(BVC + i * L / 40, elev(BVC + i * L / 40)) for i in range(41)]
e = 0.35 * L
tan = [(BVC - e, ePVI - (PVI - (BVC - e)) * g1), (PVI, ePVI), (EVC + e, ePVI + (EVC + e - PVI) * g2)]
levels = [c[1] for c in curve] + [t[1] for t in tan]
lo, hi = min(levels), max(levels)
pad = 0.08 * (hi - lo)
ylo, yhi = lo - pad, hi + pad
xlo, xhi = BVC - e, EVC + e
mp = lambda s, v: (96 + (s - xlo) / (xhi - xlo) * 408, 278 - (v - ylo) / (yhi - ylo) * 234)
print("x range", xlo, xhi, "tangent ends", tan[0], tan[2])
print("tangent path", " ".join(("M" if i == 0 else "L") + fx(mp(*t)[0]) + "," + fx(mp(*t)[1]) for i, t in enumerate(tan)))
xt = BVC - g1 * L / (g2 - g1)
print("BVC mark", [fx(v) for v in mp(BVC, eBVC)], "EVC mark", [fx(v) for v in mp(EVC, elev(EVC))],
      "turn", xt, elev(xt), [fx(v) for v in mp(xt, elev(xt))], "answer", elev(x), [fx(v) for v in mp(x, elev(x))])

# Isochrone names.
section("isochrone names")
year, day = 31557600.0, 86400.0
for t in (31557600.0, 86400.0, 1e6):
    names = []
    for f in (0.25, 1, 4):
        tf = t * f
        names.append("t = %s yr" % sig4(tf / year) if tf >= year / 10 else "t = %s d" % sig4(tf / day))
    print(t, names)

# Stresses with depth of the model's example, in Pa as the answer holds
# them (gamma_w = 9810 N/m3), shown in kPa.
section("stresses with depth")
H, gam, zw, z, gw = [3.0, 5.0], [17500.0, 19500.0], 3.0, 8.0, 9810.0
def stresses(depth):
    s, top = 0.0, 0.0
    for h, g in zip(H, gam):
        s += g * max(0.0, min(depth, top + h) - top)
        top += h
    u = gw * max(0.0, depth - zw)
    return s, u, s - u
dmax = max(sum(H), z)
smax = max(stresses(dmax)[0] / 1000, 0)
xhi, ylo, yhi = 1.08 * smax, -1.04 * dmax, 0.02 * dmax
mp = lambda s, v: (96 + s / xhi * 408, 278 - (v - ylo) / (yhi - ylo) * 234)
print("smax", smax, "layer rect x", fx(mp(0, 0)[0]), "y", fx(mp(0, 0)[1]), "w", fx(408),
      "h", fx(mp(0, -3)[1] - mp(0, 0)[1]))
print("water table M96,%s L504,%s" % (fx(mp(0, -zw)[1]), fx(mp(0, -zw)[1])))
s, u, se = stresses(z)
print("answer", s, u, se, "mark", [fx(v) for v in mp(se / 1000, -z)], "labels", sig4(se / 1000) + " kPa")

# Rankine active wall of the model's example: H 6, gamma 18 kN/m3, phi 30.
section("Rankine active wall")
H, g, phi = 6.0, 18000.0, 30.0
Ka = math.tan(math.radians(45 - phi / 2)) ** 2
zs = [i / 20 * H for i in range(21)]
main = [Ka * g * zz for zz in zs]
comp = [Ka * (g * zz + 20000.0) for zz in zs]
pmax = max(max(main), max(comp))
kx, ky = 160 / pmax, 190 / H
at = lambda zz, pp: (262 - pp * kx, 82 + zz * ky)
Pa = 0.5 * Ka * g * H * H
print("Ka", Ka, "base", main[-1], "comparison base", comp[-1], "Pa", Pa)
print("main last", [fx(v) for v in at(zs[-1], main[-1])], "comparison last", [fx(v) for v in at(zs[-1], comp[-1])])
yr = 272 - ky * H / 3
print("y_r", fx(yr), "arrow tail", fx(280 + 92), "comparison label x", fx(262 - kx * max(comp[-1], main[-1]) - 8),
      "texts", sig4(comp[-1] / 1000) + " kPa", sig4(main[-1] / 1000) + " kPa", sig4(Pa / 1000) + " kN/m")

# Coulomb wall H 6 m with a thrust of 90 kN/m.
section("Coulomb wall P 90 kN/m")
H, P = 6.0, 90000.0
pb = 2 * P / H
kx = 160 / pb
print("pb", pb, "at x", fx(262 - pb * kx), "y_r", fx(272 - 190 / H * H / 3), "base label x", fx(262 - kx * pb - 8))

# Phase diagram e 0.6, S 1 (w = e / Gs).
section("phase diagram e 0.6, S 1")
Gs, e = 2.7, 0.6
w = e / Gs
fs, fw = 1 / (1 + e), 1.0 * e / (1 + e)
print("w", w, "water rect y", fx(40), "h", fx(210 * fw), "solids rect y", fx(40 + 210 * fw), "h", fx(210 * fs))
print("Mw/(rho_w Vs)", sig4(w * Gs))

# Direct shear of the model's example: least squares tau = c + sigma tan(phi).
section("direct shear")
sig, tau = [50.0, 100.0, 200.0], [45.0, 73.0, 131.0]
n = len(sig)
mx, my = sum(sig) / n, sum(tau) / n
b = sum((a - mx) * (t - my) for a, t in zip(sig, tau)) / sum((a - mx) ** 2 for a in sig)
c = my - b * mx
print("c", sig4(c), "tan_phi", sig4(b), "phi", sig4(math.degrees(math.atan(b))), "x end", 1.15 * max(sig))

# Liquid limit: least squares w = a + b log10(N), LL at 25 blows.
section("liquid limit")
N, wc, PL = [15.0, 22.0, 30.0, 38.0], [42.1, 40.3, 38.7, 37.6], 21.0
X = [math.log10(v) for v in N]
mx, my = sum(X) / len(X), sum(wc) / len(wc)
b = sum((a - mx) * (t - my) for a, t in zip(X, wc)) / sum((a - mx) ** 2 for a in X)
LL = my + b * (math.log10(25) - mx)
lo, hi = min(min(N), 25), max(max(N), 25)
print("LL", sig4(LL), "flow index", sig4(-b), "PI", sig4(LL - PL), "flow line", 0.8 * lo, "to", 1.25 * hi)
