"""Expected texts of the field-map tests (civil_field_map_test.cpp).

Run with CPython 3.11: python3 field_map_expected.py
The test model maps z over x (m, given 2) and y (m/s, given 4): each input is
swept from half to one and a half times its given value, z is solved at every
cell, and the caption states the sweep, the range of z, the iso-line levels
(multiples of a 1-2-5 step strictly inside the range) and the given point.
Numbers are written as Python's format(x, '.4g').
"""
import math


def g4(x):
    return format(x, ".4g")


def linspace(lo, hi, n):
    return [i / (n - 1) * (hi - lo) + lo for i in range(n)]


def geomspace(lo, hi, n):
    return [lo * (hi / lo) ** (i / (n - 1)) for i in range(n)]


def nice(lo, hi, n):
    d = hi - lo
    if not (math.isfinite(d) and d > 0):
        return []
    raw = d / n
    mag = 10.0 ** math.floor(math.log10(raw))
    r = raw / mag
    step = (1 if r < 1.5 else 2 if r < 3 else 5 if r < 7 else 10) * mag
    eps = step * 1e-9
    out, t = [], math.floor(lo / step) * step + step
    while t < hi - eps and len(out) < 12:
        if t > lo + eps:
            out.append(0.0 if abs(t) < eps else t)
        t += step
    return out


def with_unit(v, unit):
    # m takes an SI prefix; a compound unit is written after the number.
    if unit == "":
        return g4(v)
    if unit == "m":
        e = math.floor(math.log10(abs(v))) if v != 0 else 0
        if -3 <= e < 0:
            return g4(v * 1000) + " mm"
        if e >= 3:
            return g4(v / 1000) + " km"
        return g4(v) + " m"
    return g4(v) + " " + unit


def linear_caption(gx, gy, nx, ny, solved_all=True):
    xlo, xhi = min(0.5 * gx, 1.5 * gx), max(0.5 * gx, 1.5 * gx)
    ylo, yhi = min(0.5 * gy, 1.5 * gy), max(0.5 * gy, 1.5 * gy)
    xs, ys = linspace(xlo, xhi, nx), linspace(ylo, yhi, ny)
    z = [2.5 * (x - 1) + 1.25 * (y - 2) for x in xs for y in ys]
    zmin, zmax = min(z), max(z)
    gz = 2.5 * (gx - 1) + 1.25 * (gy - 2)
    levels = nice(zmin, zmax, 5)
    return ("z (field value) over x (distance along the reach) from " + with_unit(xs[0], "m") + " to " +
            with_unit(xs[-1], "m") + " and y (mean velocity) from " + with_unit(ys[0], "m/s") + " to " +
            with_unit(ys[-1], "m/s") + ": each of the " + str(nx) + " \u00d7 " + str(ny) +
            " cells is one solve of the model, shaded by its value (light " + g4(zmin) + " to dark " + g4(zmax) +
            ")" + ("" if solved_all else "; blank cells: inputs the model refuses") + "; iso-lines at z = " +
            ", ".join(g4(l) for l in levels) + ". Marked: the given point, x = " + with_unit(gx, "m") + ", y = " +
            with_unit(gy, "m/s") + ", z = " + g4(gz) + ".")


print("// 21 x 15, given (2, 4)")
print(linear_caption(2, 4, 21, 15))
print("// 11 x 9, given (2, 4)")
print(linear_caption(2, 4, 11, 9))
print("// 21 x 15, given (-2, 4): x from -3 to -1")
print(linear_caption(-2, 4, 21, 15))

print("// log field: z = 0.5 * 120 ** ((x - 1) / 2) over x 1..3")
zs = [0.5 * 120 ** ((x - 1) / 2) for x in linspace(1, 3, 21)]
lo, hi = min(zs), max(zs)
print("min", g4(lo), "max", g4(hi), "ratio", hi / lo)
levels = [e for e in range(math.ceil(math.log10(lo)), math.floor(math.log10(hi)) + 1)
          if math.log10(lo) < e < math.log10(hi)][:8]
print("levels", levels, "texts", [g4(10.0 ** e) for e in levels])

print("// decade levels")
for a, b in [(0.01, 100), (0.001, 1e12), (0.5, 60), (1, 10)]:
    la, lb = math.log10(a), math.log10(b)
    print(a, b, [float(e) for e in range(math.ceil(la), math.floor(lb) + 1) if la < e < lb][:8])

print("// design life over T = 100, n = 50")
ts = geomspace(10, 1000, 21)
print("T samples", [g4(t) for t in ts])
m = math.floor(max(2 * 50, 100) + 0.5)
ns = sorted(set([math.floor(m ** (k / 14) + 0.5) for k in range(15)] + [50]))
print("n samples", ns, len(ns) * 21)
print("opening: risk (risk of exceedance) over T (return period) from " + g4(ts[0]) + " to " + g4(ts[-1]) +
      " and n (design life, years) from " + g4(ns[0]) + " to " + g4(ns[-1]) +
      " (logarithmic axes where marked).")
risk = [1 - (1 - 1 / t) ** n for t in ts for n in ns]
print("risk range", g4(min(risk)), g4(max(risk)), "log shading", min(risk) > 0 and max(risk) / min(risk) > 100)

print("// well markers on a frame x 0..100 -> 96..504 px: a well at x 99.5 and its label")
px = 96 + 408 * 99.5 / 100
label = "Q = " + g4(1200) + " m\u00b3/d"
w = len(label) * 7.6
left = px - w / 2
shift = 4 - left if left < 4 else (516 - (left + w) if left + w > 516 else 0)
print(f"{px:.1f}", len(label), f"{px + shift:.1f}")

print("// the marked value '5' (bold width 7.9 x 1.15 a character) beside the given point (2, 4)")
for lo, hi in [(1, 2.05), (1.95, 3)]:
    px = 96 + 408 * (2 - lo) / (hi - lo)
    py = 278 - 234 * (4 - 2) / (6 - 2)
    w = 1 * 7.9 * 1.15
    x = px + 12 if px + 12 + w < 504 else max(px - 12 - w, 98)
    print(lo, hi, f"{x:.1f}", f"{max(py - 8, 58):.1f}")
