"""Expected values of the civil figure shape tests (civil_figure_shapes_test.cpp).

Run with CPython 3.11: python3 figure_shapes_expected.py
Each block prints what the test holds, computed here from the drawing rules
themselves (arrow heads 9 px long and 10 px wide, ground hatches every 9 px,
the Mohr window at equal scales, arcs in 48 steps), not from the C++ code.
"""
import math


print("// arrow (0,0) -> (0,100): shaft end and head")
x1, y1, x2, y2 = 0.0, 0.0, 0.0, 100.0
L = math.hypot(x2 - x1, y2 - y1)
ux, uy = (x2 - x1) / L, (y2 - y1) / L
bx, by = x2 - 9 * ux, y2 - 9 * uy
print(f"M{x1:.1f},{y1:.1f} L{bx:.1f},{by:.1f}")
print(f"M{x2:.1f},{y2:.1f} L{bx - 5 * uy:.1f},{by + 5 * ux:.1f} L{bx + 5 * uy:.1f},{by - 5 * ux:.1f} Z")
print("// arrow (10,20) -> (40,60)")
x1, y1, x2, y2 = 10.0, 20.0, 40.0, 60.0
L = math.hypot(x2 - x1, y2 - y1)
ux, uy = (x2 - x1) / L, (y2 - y1) / L
bx, by = x2 - 9 * ux, y2 - 9 * uy
print(f"M{x1:.1f},{y1:.1f} L{bx:.1f},{by:.1f}")
print(f"M{x2:.1f},{y2:.1f} L{bx - 5 * uy:.1f},{by + 5 * ux:.1f} L{bx + 5 * uy:.1f},{by - 5 * ux:.1f} Z")

print("// ground strokes 100..130 at 200")
strokes = []
x = 100 + 4
while x < 130:
    strokes.append(f"M{x:.1f},{200:.1f} L{x - 7:.1f},{208:.1f}")
    x += 9
print(" ".join(strokes))

print("// design-life samples")
def design_life(n):
    m = math.floor(max(2 * n, 100) + 0.5)
    s = [math.floor(m ** (k / 14) + 0.5) for k in range(15)] + [math.floor(n + 0.5)]
    return sorted(set(s))
for n in (50, 10, 80, 500, 1, 3.5):
    print(n, design_life(n))

print("// mohr equal scales: s3 100, s1 300 kPa, c 0, phi 30")
s3k, s1k, ck, phi = 100.0, 300.0, 0.0, 30.0
R = (s1k - s3k) / 2
t = math.tan(math.radians(phi))
xe = 0.0
if t > 0:
    xe = min(0.0, max(-ck / t, -0.6 * R))
x1 = s1k + 0.25 * R
y1 = min(max(ck + t * x1, 1.15 * R), 1.6 * R)
x0 = xe - 0.1 * R
y0 = -0.12 * R
k = min(408 / max(x1 - x0, 1e-300), 234 / max(y1 - y0, 1e-300))
cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
print(repr(cx - 204 / k), repr(cx + 204 / k), repr(cy - 117 / k), repr(cy + 117 / k))

print("// mohr_semicircle c 200 r 100 on the frame above: first, middle, last pixel point")
xlo, xhi, ylo, yhi = cx - 204 / k, cx + 204 / k, cy - 117 / k, cy + 117 / k
def mp(x, y):
    return ((504 - 96) * (x - xlo) / (xhi - xlo) + 96, (44 - 278) * (y - ylo) / (yhi - ylo) + 278)
for i in (0, 30, 60):
    a = i * math.pi / 60
    px, py = mp(200 + 100 * math.cos(a), 100 * math.sin(a))
    print(i, f"{px:.1f}", f"{py:.1f}")

print("// arc_points delta 90 deg, R 100: points 0, 24, 48")
for i in (0, 24, 48):
    a = i * (math.pi / 2) / 48
    print(i, repr(100 * math.sin(a)), repr(100 - 100 * math.cos(a)))
