"""Expected values of the hydrology and groundwater figure tests
(civil_hydrology_figures_test.cpp).

Run with CPython 3.11 and mpmath: python3 hydrology_figures_expected.py
The hydrology and groundwater quantities come from their textbook forms,
not from the model: the phi-index by the k-largest-intervals balance, the
Muskingum coefficients and routing, Weibull plotting positions m/(n + 1),
the Theis drawdown Q E1(u)/(4 pi T) with mpmath's E1, the Thiem cones
s(r) = s1 - (s1 - s2) ln(r/r1)/ln(r2/r1) and
h(r)^2 = h1^2 + (h2^2 - h1^2) ln(r/r1)/ln(r2/r1), the Cooper-Jacob least
squares line with T = 2.303 Q/(4 pi ds), Terzaghi's series for the excess
pore pressure, rise and fall levelling, the trapezoidal and Simpson rules,
and the two halves of a square for the Thiessen cells. Pixel positions
follow the plot frames of the figures: x from 96 to 504, y from 278 up to
44 (the Thiessen map: 40 to 380 at equal scale). Numbers in texts are
Python's format(x, '.4g'); coordinates have one decimal.
"""
import math

import mpmath as mp

mp.mp.dps = 30


def g4(x):
    return format(float(x), ".4g")


def px(x):
    return format(float(x), ".1f")


def sig4_list(xs):
    return ", ".join(g4(x) for x in xs)


PREFIXES = {-12: "p", -9: "n", -6: "\u00b5", -3: "m", 0: "", 3: "k", 6: "M", 9: "G", 12: "T"}


def fmt_si(x, unit):
    # A value with its SI prefix: the decimal exponent in steps of three.
    if x == 0:
        return "0 " + unit
    e = math.floor(math.log10(abs(x)))
    step = max(-12, min(12, 3 * math.floor(e / 3)))
    return g4(x / 10 ** step) + " " + PREFIXES[step] + unit


def frame_x(v, lo, hi, log=False):
    if log:
        return (math.log10(v) - math.log10(lo)) / (math.log10(hi) - math.log10(lo)) * 408 + 96
    return (v - lo) / (hi - lo) * 408 + 96


def frame_y(v, lo, hi):
    return 278 - (v - lo) / (hi - lo) * 234


def show(name, value):
    print(f"{name} = {value!r}")


# [SECTION] Hyetograph: rain [10, 25, 40, 15, 5] mm in 1 h intervals, runoff 40 mm

def phi_index(rain, runoff_mm, dt_h):
    # The k largest intervals contribute; phi must lie between the k-th and
    # (k+1)-th largest rainfall.
    ordered = sorted(rain, reverse=True)
    for k in range(1, len(rain) + 1):
        loss = (sum(ordered[:k]) - runoff_mm) / k
        below = ordered[k] if k < len(ordered) else 0
        if below <= loss <= ordered[k - 1]:
            return loss / dt_h, k
    raise ValueError("no consistent phi")


def hyetograph():
    rain, dt_h, runoff = [10, 25, 40, 15, 5], 1.0, 40.0
    phi, k = phi_index(rain, runoff, dt_h)
    excess = [max(0.0, r - phi * dt_h) for r in rain]
    n = len(rain)
    top = max([phi] + [r / dt_h for r in rain])
    yhi = 1.12 * top
    w = 0.8 * 408 / n
    c = (3 - 0.5) / n * 408 + 96  # the third interval
    y_rain = 278 - rain[2] / dt_h / yhi * 234
    y_phi = 278 - phi / yhi * 234
    show("hyeto.rain_bar3", (px(c - w / 2), px(278 - rain[2] / dt_h / yhi * 234), px(w),
                             px(rain[2] / dt_h / yhi * 234)))
    # The excess is the part of each rain bar above the phi line: from phi up
    # to phi + excess (the top of the rain bar when it rains more than phi).
    for i in range(n):
        ci = (i + 0.5) / n * 408 + 96
        top = 278 - (phi + excess[i] / dt_h) / yhi * 234
        show(f"hyeto.excess_bar{i + 1}", (px(ci - w / 2), px(top), px(w), px(max(0.0, y_phi - top))))
    show("hyeto.phi_line", f"M96,{px(y_phi)} L504,{px(y_phi)}")
    show("hyeto.phi_label", ("\u03c6 = " + g4(phi) + " mm/h", px(498), px(y_phi - 6)))
    show("hyeto.caption",
         f"Hyetograph of a storm (rain [{sig4_list(rain)}] mm per interval of {g4(dt_h)} h) and the returned "
         f"\u03c6-index {g4(phi)} mm/h: the constant loss that leaves the observed runoff of {g4(runoff)} mm. "
         f"Marked: the returned excess rainfall of each interval ({sig4_list(excess)} mm), from {k} "
         f"contributing intervals.")
    # One interval: the bars are 326.4 px wide and centred at 300.
    show("hyeto.one_interval_bar_x_width", (px(300 - 0.8 * 408 / 2), px(0.8 * 408)))


# [SECTION] Routing hydrograph: K 12 h, X 0.2, dt 6 h

def routing():
    inflow = [10, 30, 68, 50, 40, 31, 23, 20]
    K, X, dt = 12.0, 0.2, 6.0
    D = 2 * K * (1 - X) + dt
    c0, c1, c2 = (dt - 2 * K * X) / D, (dt + 2 * K * X) / D, (2 * K * (1 - X) - dt) / D
    out = [inflow[0]]
    for j in range(len(inflow) - 1):
        out.append(c0 * inflow[j + 1] + c1 * inflow[j] + c2 * out[j])
    n = len(inflow)
    peak = max(range(n), key=lambda i: (out[i], -i))
    top = max([0] + inflow + out)
    xlo, xhi = -0.6 * dt, (n - 0.4) * dt
    ppx = frame_x(peak * dt, xlo, xhi)
    ppy = frame_y(out[peak], 0, 1.12 * top)
    show("routing.outflow", [round(v, 9) for v in out])
    show("routing.peak_mark", (px(ppx), px(ppy)))
    show("routing.peak_label", ("peak " + g4(out[peak]) + " m\u00b3/s", px(ppx + 10), px(ppy - 8)))
    # The bar is 0.6 of the pixel step of one interval; the axis spans
    # n + 0.2 intervals.
    w = 0.6 * (frame_x(dt, xlo, xhi) - frame_x(0, xlo, xhi))
    show("routing.first_bar", (px(frame_x(0, xlo, xhi) - w / 2), px(frame_y(inflow[0], 0, 1.12 * top)), px(w)))
    # Two equal largest outflows: the earlier one (the third ordinate, 12 h) is marked.
    show("routing.tie_mark_x", px(frame_x(2 * dt, xlo, xhi)))
    show("routing.caption",
         f"A flood wave routed through a river reach by the Muskingum method (K = {g4(K)} h, X = {g4(X)}, "
         f"\u0394t = {g4(dt)} h; C0 = {g4(c0)}, C1 = {g4(c1)}, C2 = {g4(c2)}): inflow per interval as bars, the "
         f"outflow returned by the model as stems, lower and later; peak inflow {g4(max(inflow))} m\u00b3/s, "
         f"marked: peak outflow at t = {g4(peak * dt)} h, Q = {g4(out[peak])} m\u00b3/s (attenuation "
         f"{g4(max(inflow) - out[peak])} m\u00b3/s).")


# [SECTION] Weibull plotting positions

def weibull():
    peaks = [120, 340, 210, 180, 95]
    ranked = sorted(peaks, reverse=True)
    n = len(peaks)
    P = [m / (n + 1) for m in range(1, n + 1)]
    T = [1 / p for p in P]
    xlo, xhi = 0.9 * min(min(T), 1), max(1.6 * max(T), 11)
    pad = 0.12 * (max(ranked) - min(ranked))
    ylo, yhi = min(ranked) - pad, max(ranked) + pad
    show("weibull.first_point", (px(frame_x(T[0], xlo, xhi, True)), px(frame_y(ranked[0], ylo, yhi))))
    show("weibull.caption",
         f"Annual peaks [{sig4_list(peaks)}] ranked from the largest and plotted at the return periods the model "
         f"returned (Weibull, T = (n + 1)/m): T = {sig4_list(T)} years, exceedance probabilities {sig4_list(P)}.")


# [SECTION] Theis cone: Q 0.02 m3/s, T 0.005 m2/s, S 0.0002, r 50 m, t 36000 s

def theis_s(Q, T, S, r, t):
    u = mp.mpf(r) ** 2 * S / (4 * T * t)
    return Q * mp.e1(u) / (4 * mp.pi * T)


def theis():
    Q, T, S, r, t = 0.02, 0.005, 0.0002, 50.0, 36000.0
    s = theis_s(Q, T, S, r, t)
    for f in (1, 10, 100):
        tf = t * f
        print("theis curve name:", f"t = {g4(tf / 86400)} d" if tf >= 86400 else f"t = {g4(tf / 3600)} h")
    rmin, rmax = r / 20, 10 * r
    radii = [rmin * (rmax / rmin) ** (k / 24) for k in range(25)]
    show("theis.radii_5_12_24", (radii[5], radii[12], radii[24]))
    # r = 0.01 m: r/20 = 0.0005 m is raised to 0.001 m; the far end is 10 r.
    show("theis.small_r_ends", (max(0.01 / 20, 0.001), 10 * 0.01))
    show("theis.s", float(s))
    show("theis.caption",
         f"Drawdown cone round a well pumping Q = {g4(Q)} m\u00b3/s from a confined aquifer (T = {g4(T)} "
         f"m\u00b2/s, S = {g4(S)}) at the given time and 10 and 100 times it, drawdown solved by the model at 25 "
         f"distances from {fmt_si(rmin, 'm')} to {fmt_si(rmax, 'm')} (shown on both sides of the well). Marked: "
         f"r = {fmt_si(r, 'm')}, t = {g4(t)} s, s = {fmt_si(float(s), 'm')}.")
    show("theis.marker_title", f"s = {fmt_si(float(s), 'm')} at r = {fmt_si(r, 'm')}")
    # The sampler's points at 10, 20 and 30 m, and at 25 m ten times later.
    show("theis.sampler", [(rr, -float(theis_s(Q, T, S, rr, t))) for rr in (10.0, 20.0, 30.0)])
    show("theis.sampler_25m_10t", -float(theis_s(Q, T, S, 25.0, 10 * t)))


# [SECTION] Excess pore pressure: u0 100 kPa, cv 1e-7 m2/s, Hdr 5 m, t 1e7 s

def terzaghi_u(u0, cv, t, H, z):
    Tv = cv * t / H ** 2
    total = mp.mpf(0)
    for m in range(200):
        M = mp.pi * (2 * m + 1) / 2
        total += 2 * u0 / M * mp.sin(M * z / H) * mp.exp(-M * M * Tv)
    return total


def pore_pressure():
    u0, cv, t, H = 100000.0, 1e-7, 1e7, 5.0
    show("pore.points", [(float(terzaghi_u(u0, cv, t, H, z)) / 1000, -z) for z in (1.0, 2.5, 4.0)])


# [SECTION] Thiem cones: Q 0.02 m3/s, r1 10 m, r2 40 m

def thiem():
    r1, r2 = 10.0, 40.0
    radii = [(r1 / 8) * ((1.5 * r2) / (r1 / 8)) ** (k / 15) for k in range(16)]
    show("thiem.radii", radii)
    s1, s2 = 2.1, 1.3
    show("thiem.confined_y", [-(s1 - (s1 - s2) * math.log(r / r1) / math.log(r2 / r1)) for r in radii])
    h1, h2 = 18.0, 19.5
    show("thiem.unconfined_y",
         [math.sqrt(h1 ** 2 + (h2 ** 2 - h1 ** 2) * math.log(r / r1) / math.log(r2 / r1)) for r in radii])
    Q = 0.02
    T = Q * math.log(r2 / r1) / (2 * math.pi * (s1 - s2))
    note = f"T = {g4(T * 86400)} m\u00b2/day"
    show("thiem.confined_note", note)
    show("thiem.confined_caption",
         f"Steady radial flow to a well pumping Q = {g4(Q)} m\u00b3/s, observed at r1 = {fmt_si(r1, 'm')} and "
         f"r2 = {fmt_si(r2, 'm')} (drawdowns {fmt_si(s1, 'm')} and {fmt_si(s2, 'm')}, the observation points "
         f"marked). Each point of the cone is the drawdown that, put in place of one observation, makes the model "
         f"return the same transmissivity ({note}); drawn on both sides of the well.")
    K = Q * math.log(r2 / r1) / (math.pi * (h2 ** 2 - h1 ** 2))
    show("thiem.unconfined_note", f"K = {g4(K * 86400)} m/day")


# [SECTION] Levelling by rise and fall

def rise_and_fall(readings, sights, rl0):
    rl, rise, fall = [rl0], 0.0, 0.0
    for i in range(1, len(readings)):
        d = readings[i - 1] - readings[i]
        if d >= 0:
            rise += d
        else:
            fall -= d
        rl.append(rl[-1] + d)
    return rl, rise, fall


def levelling():
    readings, sights, rl0 = [1.5, 2.1, 1.2, 0.8, 1.9], "BS IS IS IS FS", 100.0
    rl, rise, fall = rise_and_fall(readings, sights, rl0)
    n = len(rl)
    margin = 0.15 * (max(rl) - min(rl))
    ylo, yhi = min(rl) - margin, max(rl) + margin
    xs = [(k - 0.6) / (n - 0.2) * 408 + 96 for k in range(1, n + 1)]
    ys = [frame_y(v, ylo, yhi) for v in rl]
    show("level.profile", " ".join(("M" if k == 0 else "L") + px(xs[k]) + "," + px(ys[k]) for k in range(n)))
    # Station 2 lies lower than station 1: its text goes below the point.
    show("level.texts", [(g4(rl[k]), px(xs[k]), px(ys[k] + (18 if k and rl[k] < rl[k - 1] else -9)))
                         for k in range(n)])
    check = readings[0] - readings[-1]
    show("level.caption",
         f"Reduced levels of a levelling run (staff readings [{sig4_list(readings)}] m, sights {sights}, benchmark "
         f"RL {fmt_si(rl0, 'm')}) by rise and fall: the reduced level of every station as returned "
         f"({sig4_list(rl)}). Marked: total rise {g4(rise)} m, total fall {g4(fall)} m, \u03a3BS \u2212 \u03a3FS = "
         f"{g4(check)} m.")
    show("level.title_line", f"rise {g4(rise)} m, fall {g4(fall)} m")
    show("level.two_stations", (px(96 + 0.4 / 1.8 * 408), px(96 + 1.4 / 1.8 * 408)))
    show("level.twelve_numbers", [str(k) for k in range(1, 13, 2)])


# [SECTION] Area from offsets

def offsets():
    ys, d = [0, 2.5, 3.5, 5, 4.6, 3.2, 0], 10.0
    n = len(ys)
    trap = d * (ys[0] / 2 + sum(ys[1:-1]) + ys[-1] / 2)
    simp = d / 3 * (ys[0] + ys[-1] + 4 * sum(ys[1:-1:2]) + 2 * sum(ys[2:-1:2]))
    L = (n - 1) * d
    ylo, yhi = 0, 1.18 * max(ys) + 1e-9
    pts = [(i * d / L * 408 + 96, frame_y(y, ylo, yhi)) for i, y in enumerate(ys)]
    pb = frame_y(0, ylo, yhi)
    poly = [(96, pb)] + pts + [(504, pb)]
    show("offsets.area_path", " ".join(("M" if k == 0 else "L") + px(x) + "," + px(y) for k, (x, y) in enumerate(poly))
         + " Z")
    show("offsets.texts", ("trapezoidal " + g4(trap) + " m\u00b2", "Simpson " + g4(simp) + " m\u00b2"))
    head = (f"Offsets [{sig4_list(ys)}] m taken every {fmt_si(d, 'm')} from a base line, joined by straight lines "
            f"(the trapezoidal reading). Marked: the returned areas by the trapezoidal rule {g4(trap)} m\u00b2")
    show("offsets.caption", head + f" and Simpson's rule {g4(simp)} m\u00b2.")
    show("offsets.caption_without_simpson", head + ".")
    # Negative offsets: [2, -1, 3] every 5 m; the base line lies above the bottom.
    ys2, d2 = [2, -1, 3], 5.0
    lo2, hi2 = -1, 1.18 * 3 + 1e-9
    pb2 = frame_y(0, lo2, hi2)
    show("offsets.negative_line", f"M{px(300)},{px(pb2)} L{px(300)},{px(frame_y(-1, lo2, hi2))}")


# [SECTION] Thiessen polygons on the square 0..10 with gauges at (2, 5) and (8, 5)

def padded(values, f):
    lo, hi = min(values), max(values)
    if hi > lo:
        return lo - f * (hi - lo), hi + f * (hi - lo)
    p = 0.1 * max(abs(lo), 1)
    return lo - p, hi + p


def thiessen():
    bx, by = [0, 10, 10, 0], [0, 0, 10, 10]
    gx, gy = [2, 8], [5, 5]
    xlo, xhi = padded(bx + gx, 0.06)
    ylo, yhi = padded(by + gy, 0.06)
    s = min(340 / (xhi - xlo), 234 / (yhi - ylo))
    cx, cy = (xlo + xhi) / 2, (ylo + yhi) / 2
    X0, X1, Y0, Y1 = cx - 170 / s, cx + 170 / s, cy - 117 / s, cy + 117 / s

    def m(p):
        return (40 + (p[0] - X0) / (X1 - X0) * 340, 278 - (p[1] - Y0) / (Y1 - Y0) * 234)

    def d(points):
        return " ".join(("M" if k == 0 else "L") + px(x) + "," + px(y) for k, (x, y) in enumerate(map(m, points)))

    # The halves left and right of x = 5, each starting where the boundary's
    # walk first enters it.
    show("thiessen.left_cell", d([(0, 0), (5, 0), (5, 10), (0, 10)]) + " Z")
    show("thiessen.right_cell", d([(5, 0), (10, 0), (10, 10), (5, 10)]) + " Z")
    show("thiessen.gauge_marks", [tuple(px(v) for v in m(p)) for p in zip(gx, gy)])
    show("thiessen.caption",
         "Thiessen polygons of 2 rain gauges (at x = [2, 8], y = [5, 5], rainfall [20, 30] mm) inside the catchment "
         "boundary (x = [0, 10, 10, 0], y = [0, 0, 10, 10]); each polygon is the boundary cut by the perpendicular "
         "bisectors to the other gauges, drawn only because its area agrees with the area the model returned. "
         "Marked: areas 50, 50, the returned Thiessen mean 25 mm and arithmetic mean 25 mm.")
    # A mismatch of 0.2 % of the total area (0.2 of 100) exceeds the 0.1 % allowed.
    show("thiessen.allowed", 0.001 * 100)


# [SECTION] Cooper-Jacob

def cooper_jacob():
    times = [1, 2, 5, 10, 20, 50, 100]
    s = [0.2, 0.3, 0.45, 0.55, 0.65, 0.8, 0.9]
    Q, r = 0.01, 30.0
    xs = [math.log10(t) for t in times]
    n = len(xs)
    mx, my = sum(xs) / n, sum(s) / n
    b = sum((x - mx) * (y - my) for x, y in zip(xs, s)) / sum((x - mx) ** 2 for x in xs)
    a = my - b * mx
    t0 = 10 ** (-a / b)
    T = 2.303 * Q / (4 * math.pi * b)
    S = 2.25 * T * (t0 * 60) / r ** 2
    show("cj.marker_title", f"T = {g4(T * 86400)} m\u00b2/day, S = {g4(S)}")
    show("cj.caption",
         f"Cooper-Jacob analysis of a pumping test (Q = {g4(Q)} m\u00b3/s, observation well at r = {fmt_si(r, 'm')}): "
         f"drawdowns [{sig4_list(s)}] m at [{sig4_list(times)}] min on a semi-log plot, and the straight line with "
         f"the returned slope {g4(b)} m per log cycle and zero-drawdown intercept t0 = {g4(t0)} min. Returned: "
         f"transmissivity {g4(T * 86400)} m\u00b2/day, storativity {g4(S)}.")


# [SECTION] Well field: one well at (0, 0), the point at (0, 0)

def well_field():
    span = 10
    pad = 0.35 * span
    xlo, xhi = -0.1 - pad + 0.013 * span, 0.1 + pad + 0.013 * span
    ylo, yhi = -0.1 - pad + 0.017 * span, 0.1 + pad + 0.017 * span
    show("well.ranges", (g4(xlo), g4(xhi), g4(ylo), g4(yhi)))


def scs():
    P = 0.05
    show("scs.range", (fmt_si(P / 10, "m"), fmt_si(10 * P, "m")))


if __name__ == "__main__":
    hyetograph()
    routing()
    weibull()
    theis()
    pore_pressure()
    thiem()
    levelling()
    offsets()
    thiessen()
    cooper_jacob()
    well_field()
    scs()
