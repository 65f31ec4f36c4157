"""Expected values of the channel figure tests (civil_channel_figures_test.cpp).

Run with CPython 3.11 and mpmath: python3 channel_figures_expected.py
Hydraulics from textbook formulas (Manning, critical flow Q^2 T = g A^3,
specific energy E = y + q^2/(2 g y^2), the gradually varied flow equation
dx/dy = (1 - Fr^2)/(S0 - Sf) integrated by mpmath.quad), depths found by
mpmath.findroot, and the pixel positions from the drawing rules of the
section figures (scale by shape, bed line, centre x 270, labels in two
columns). Numbers in texts are Python's '.4g'; coordinates one decimal.
"""
import math

import mpmath as mp

mp.mp.dps = 30
G = 9.81


def sig4(x):
    return format(float(x), ".4g")


def px(x):
    return format(float(x), ".1f")


def metres(x):
    return sig4(x) + " m"


# [SECTION] Section geometry

def rect(b, y):
    A = b * y
    P = b + 2 * y
    return A, P, A / P, b, y


def trap(b, z, y):
    A = (b + z * y) * y
    P = b + 2 * y * mp.sqrt(1 + z * z)
    T = b + 2 * z * y
    return A, P, A / P, T, A / T


def circ(D, y):
    theta = 2 * mp.acos(1 - 2 * mp.mpf(y) / D)
    A = D * D * (theta - mp.sin(theta)) / 8
    P = D * theta / 2
    T = D * mp.sin(theta / 2)
    return A, P, A / P, T, A / T, theta * 180 / mp.pi


def manning_q(A, R, S, n):
    return A * R ** (mp.mpf(2) / 3) * mp.sqrt(S) / n


def critical_depth(section, Q, guess):
    # Q^2 T = g A^3 at the critical depth.
    def f(y):
        g = section(y)
        return Q * Q * g[3] - G * g[0] ** 3
    return mp.findroot(f, guess)


print("# manning_rectangular_discharge b 3, y 1.2, S 0.001, n 0.013")
b, y, S, n = 3, 1.2, 0.001, 0.013
A, P, R, T, Dh = rect(b, y)
Q = manning_q(A, R, S, n)
print(" labels:", ", ".join(["Q = %s m\u00b3/s" % sig4(Q), "V = %s m/s" % sig4(Q / A), "A = %s m\u00b2" % sig4(A),
                             "R = %s m" % sig4(R)]))
h = 1.3 * y
s = min(250 / b, 150 / h)
y_bed = 34 + h * s
print(" s", s, "y_bed", px(y_bed), "y_w", px(y_bed - y * s), "x_l", px(270 - b * s / 2), "x_r", px(270 + b * s / 2),
      "height", px(y_bed + 50 + 17 * 2 + 4))

print("# circular_channel_section D 1, y 0.6")
D, y = 1, 0.6
A, P, R, T, Dh, th = circ(D, y)
print(" labels:", ", ".join(["A = %s m\u00b2" % sig4(A), "P = %s m" % sig4(P), "R = %s m" % sig4(R),
                             "T = %s m" % sig4(T), "D_h = %s m" % sig4(Dh), "\u03b8 = %s\u00b0" % sig4(th)]))
h = max(y, D)
s = min(180 / D, 176 / h)
y_bed = 34 + h * s
r = D * s / 2
cy = y_bed - r
yw = y_bed - y * s
c = math.sqrt(max(0, r * r - (cy - yw) ** 2))
print(" y_bed", px(y_bed), "r", px(r), "cy", px(cy), "y_w", px(yw), "chord", px(270 - c), px(270 + c),
      "height", px(y_bed + 50 + 17 * 3 + 4), "D text at", px(270 + r + 14), px(y_bed - 6))

print("# manning_trapezoidal_discharge b 2, y 1, z 1.5, S 0.0005, n 0.015")
b, y, z, S, n = 2, 1, 1.5, 0.0005, 0.015
A, P, R, T, Dh = trap(b, z, y)
Q = manning_q(A, R, S, n)
print(" caption labels:", ", ".join(["Q = %s m\u00b3/s" % sig4(Q), "V = %s m/s" % sig4(Q / A),
                                     "A = %s m\u00b2" % sig4(A), "R = %s m" % sig4(R)]))
h = 1.25 * y
s = min(330 / (b + 2 * z * h), 150 / h)
y_bed = 48 + h * s
yw = y_bed - y * s
print(" y_bed", px(y_bed), "y_w", px(yw), "bottom", px(270 - b * s / 2), px(270 + b * s / 2), "water",
      px(270 - (b / 2 + z * y) * s), px(270 + (b / 2 + z * y) * s), "top", px(270 - (b / 2 + z * h) * s),
      px(270 + (b / 2 + z * h) * s), "height", y_bed + 50 + 34 + 4)

print("# normal_depth_rectangular Q 6, b 3, S 0.001, n 0.013")
Q, b, S, n = 6, 3, 0.001, 0.013
yn = mp.findroot(lambda t: manning_q(*rect(b, t)[0:1], rect(b, t)[2], S, n) - Q, 1)
V = Q / (b * yn)
Fr = V / mp.sqrt(G * yn)
yc = (mp.mpf(Q / b) ** 2 / G) ** (mp.mpf(1) / 3)
print(" yn", sig4(yn), "V", sig4(V), "Fr", sig4(Fr), "yc", sig4(yc))
h = 1.3 * max(yn, yc)
s = min(250 / b, 150 / h)
y_bed = 34 + h * s
print(" y_bed", px(y_bed), "y_w", px(y_bed - yn * s), "y_l", px(y_bed - yc * s), "dash", px(270 - b * s / 2 + 2),
      px(270 + b * s / 2 - 2), "label at", px(270 + b * s / 2 + 10), px(y_bed - yc * s + 4))

print("# channel_froude_number Q 6, b 3, y 1.5")
Q, b, y = 6, 3, 1.5
V = Q / (b * y)
Fr = V / math.sqrt(G * y)
yc = (4 / G) ** (1 / 3)
print(" V", sig4(V), "Fr", sig4(Fr), "regime", "subcritical" if Fr < 1 else "supercritical", "yc", sig4(yc), repr(yc))
h = 1.3 * max(y, yc)
s = min(250 / b, 150 / h)
print(" height with three labels", px(34 + h * s + 50 + 34 + 4))

print("# critical_depth_circular Q 0.5, D 1")
Q, D = 0.5, 1
yc = critical_depth(lambda t: circ(D, t), Q, 0.4)
A, P, R, T, Dh, th = circ(D, yc)
Vc = Q / A
Emin = yc + Vc * Vc / (2 * G)
print(" yc", sig4(yc), "Ac", sig4(A), "Vc", sig4(Vc), "Emin", sig4(Emin))
h = max(yc, Emin, D)
s = min(180 / D, 176 / h)
y_bed = 34 + h * s
r = D * s / 2
print(" y_l", px(y_bed - Emin * s), "dash", px(270 - r - 12), px(270 + r + 12), "y_w", px(y_bed - yc * s),
      "height with four labels", px(y_bed + 50 + 34 + 4))

print("# critical_depth_trapezoidal Q 10, b 3, z 1")
Q, b, z = 10, 3, 1
yc = critical_depth(lambda t: trap(b, z, t), Q, 0.8)
A, P, R, T, Dh = trap(b, z, yc)
Vc = Q / A
Emin = yc + Vc * Vc / (2 * G)
print(" yc", sig4(yc), "Ac", sig4(A), "Vc", sig4(Vc), "Emin", sig4(Emin))
h = 1.25 * max(yc, Emin)
s = min(330 / (b + 2 * z * h), 150 / h)
y_bed = 48 + h * s
hw = (b / 2 + z * Emin) * s
print(" y_l", px(y_bed - Emin * s), "dash", px(270 - hw), px(270 + hw), "label end at", px(270 + hw - 30),
      px(y_bed - Emin * s - 6))

print("# normal_depth_trapezoidal Q 10, b 3, z 1.5, S 0.0005, n 0.015")
Q, b, z, S, n = 10, 3, 1.5, 0.0005, 0.015
yn = mp.findroot(lambda t: manning_q(trap(b, z, t)[0], trap(b, z, t)[2], S, n) - Q, 1)
A = trap(b, z, yn)[0]
T = trap(b, z, yn)[3]
V = Q / A
Fr = V / mp.sqrt(G * A / T)
yc = critical_depth(lambda t: trap(b, z, t), Q, 0.8)
print(" yn", sig4(yn), "V", sig4(V), "A", sig4(A), "Fr", sig4(Fr), "yc", sig4(yc))

print("# trapezoidal_channel_section b 2, y 1, z 1.5")
A, P, R, T, Dh = trap(2, 1.5, 1)
print(" A", sig4(A), "P", sig4(P), "R", sig4(R), "T", sig4(T), "Dh", sig4(Dh))

# [SECTION] Sections drawn directly

print("# direct sections")
b, y = 2, 1
s = min(250 / b, 150 / (1.3 * y))
y_bed = 34 + 1.3 * y * s
print(" rect b 2 y 1: y_bed", px(y_bed), "height no labels", px(y_bed + 54), "three labels", px(y_bed + 50 + 34 + 4))
# The level 1 above the depth 0.5 scales the drawing as a depth of 1 would.
print(" rect b 2 y 0.5 level 1: y_w", px(y_bed - 0.5 * s), "y_l", px(y_bed - 1 * s))
b, z, y = 0, 1, 1
h = 1.25 * y
s = min(330 / (b + 2 * z * h), 150 / h)
y_bed = 48 + h * s
print(" triangle z 1 y 1: y_bed", px(y_bed), "top", px(270 - z * h * s), px(270 + z * h * s), "y_w", px(y_bed - y * s))
for y in (0.5, 0.5000001):
    s = 176
    y_bed = 34 + 176
    r = 88
    cy = y_bed - r
    yw = y_bed - y * s
    print(" circle D 1 y", y, "flag", 1 if cy > yw else 0, "chord", px(270 - math.sqrt(max(0, r * r - (cy - yw) ** 2))))

# [SECTION] Specific energy

def energy(q, y):
    return y + q * q / (2 * G * y * y)


def geometric(n, lo, hi):
    return [lo * (hi / lo) ** (i / (n - 1)) for i in range(n)]


def accepted(q, y):
    Fr = q / (y * math.sqrt(G * y))
    return abs(Fr - 1) > 0.001


print("# critical_depth_rectangular Q 8, b 3")
Q, b = 8, 3
q = Q / b
yc = (q * q / G) ** (1 / 3)
Emin = 1.5 * yc
depths = [d for d in geometric(33, 0.4 * yc, 3 * yc) if accepted(q, d)]
Emax = max(energy(q, d) for d in depths)
print(" yc", sig4(yc), "Emin", sig4(Emin), "Vc", sig4(q / yc), "q", sig4(q), "depths", len(depths))
print(" marker cx", px(96 + Emin / Emax * 408), "E = y ends at x", px(96 + max(depths) / Emax * 408))

print("# alternate_depth_rectangular Q 6, b 2, y 0.4")
Q, b, y = 6, 2, 0.4
q = Q / b
yc = (q * q / G) ** (1 / 3)
E = energy(q, y)
y_alt = float(mp.findroot(lambda t: energy(q, t) - E, (yc, E), solver="bisect"))
Fr = q / (y * math.sqrt(G * y))
lo = 0.85 * min(y, y_alt, yc / 2)
hi = 1.15 * max(y, y_alt, 2.5 * yc)
depths = [d for d in geometric(33, lo, hi) if accepted(q, d)]
Emax = max([energy(q, d) for d in depths] + [E])
print(" E", sig4(E), "y_alt", sig4(y_alt), "yc", sig4(yc), "Fr", sig4(Fr), "Emin", sig4(1.5 * yc), "depths",
      len(depths), "lo", lo, "hi", hi)
print(" marker cx", px(96 + 1.5 * yc / Emax * 408))

# [SECTION] Gradually varied flow

print("# gradually_varied_flow_length Q 20, b 5, S0 0.0004, n 0.015, y1 4, y2 3")
Q, b, S0, n, y1, y2 = 20, 5, 0.0004, 0.015, 4, 3


def dxdy(yy):
    A = b * yy
    P = b + 2 * yy
    Fr2 = Q * Q / (G * b * b * yy ** 3)
    Sf = n * n * Q * Q * P ** (mp.mpf(4) / 3) / A ** (mp.mpf(10) / 3)
    return (1 - Fr2) / (S0 - Sf)


yn = mp.findroot(lambda t: manning_q(b * t, b * t / (b + 2 * t), S0, n) - Q, 2)
yc = (mp.mpf(Q / b) ** 2 / G) ** (mp.mpf(1) / 3)
Ls = [mp.quad(dxdy, [y1, y1 + i * (y2 - y1) / 10]) for i in range(1, 11)]
L = Ls[-1]
print(" L", sig4(L), "yn", sig4(yn), "yc", sig4(yc), "profile", "M1" if y1 > yn > yc else "?")
xs = [0] + [float(v) for v in Ls]
print(" surface x px:", ", ".join(px(96 + (x - float(L)) / (0 - float(L)) * 408) for x in xs))
print(" after five re-solves, x px:", ", ".join(px(96 + (x - float(L)) / (0 - float(L)) * 408) for x in xs[:6] + [xs[-1]]))
