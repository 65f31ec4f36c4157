#!/usr/bin/env python3
"""Expected geometry of the bar chart, heat cells, heat map, series figure
and sample ranges, computed afresh from the drawing rules (CPython 3.11).
Writes bars_expected.inc beside this script; run it by hand after a change
of the rules, never from the tests."""
import math
import os

OUT = []


def f1(x):
    return "%.1f" % x


def emit(line):
    OUT.append(line)


def y_map(lo, hi, v, log=False):
    if log:
        t = (math.log10(v) - math.log10(lo)) / (math.log10(hi) - math.log10(lo))
    else:
        t = (v - lo) / (hi - lo)
    return 278 - 234 * t


def bar_case(name, labels, series):
    vals = [v for s in series for v in s if v is not None]
    vmax, vmin = max(vals), min(vals)
    log = vmin > 0 and vmax / vmin > 10000
    # Every case writes its values: the tallest bar leaves them two lines
    # (36 px) above it.
    room = 36 / 234

    def widened(lo, hi, v):
        return hi if hi - v >= room * (hi - lo) else (v - room * lo) / (1 - room)

    if log:
        lo, hi = vmin / 1.3, 1.3 * vmax
        hi = 10 ** widened(math.log10(lo), math.log10(hi), math.log10(vmax))
    else:
        top, bottom = max(vmax, 0.0), min(vmin, 0.0)
        if not top > bottom:
            d = 1.0 if bottom == 0 else 0.1 * abs(bottom)
            bottom, top = bottom - d, top + d
        pad = 0.06 * (top - bottom)
        # Below a negative bar there is room for its text: twice the pad.
        lo, hi = bottom - (2 * pad if vmin < 0 else pad), top + pad
        if vmax > 0:
            hi = widened(lo, hi, vmax)
    n, s = len(labels), max(len(series), 1)
    step = 408 / n
    w = min(0.78 * step / s, 60)
    base = 278 if log else y_map(lo, hi, 0)
    rects = []
    for k in range(n):
        c = 96 + (k + 0.5) * step
        for j, ser in enumerate(series):
            if k >= len(ser) or ser[k] is None:
                continue
            v = ser[k]
            x = c - s * w / 2 + j * w
            y = y_map(lo, hi, v, log)
            top = min(y, base)
            h = abs(y - base)
            # A negative bar's text always below its end.
            ty = top - 4 if (log or v >= 0) else top + h + 13
            ty = max(ty, 55)
            rects.append((x, top, max(w - 1, 1), max(h, 0.5), x + w / 2, ty))
    emit("const BarExpected %s = {\"%s\", {" % (name, f1(base)))
    for r in rects:
        emit("    {%s}," % ", ".join('"%s"' % f1(v) for v in r))
    emit("}};")


bar_case("kBarsAbc", ["a", "b", "c"], [[1, 2, 3]])
bar_case("kBarsLog", ["a", "b"], [[1, 100000]])
bar_case("kBarsNegative", ["a", "b"], [[-2, 3]])
bar_case("kBarsZero", ["a"], [[0]])
bar_case("kBarsTwoSeries", ["a", "b", "c"], [[1, 2, 3], [3, 1, 2]])
bar_case("kBarsUneven", ["a", "b"], [[1, 2, 9], [4]])


def heat_cells_case(name, rows):
    c, r = len(rows[0]), len(rows)
    a = min(394 / c, 254 / r, 70)
    m = max([abs(v) for row in rows for v in row if math.isfinite(v)] or [0])
    x0 = 110 + (394 - a * c) / 2
    f = min(max(0.32 * a, 8), 14)
    emit("const HeatCellsExpected %s = {\"%s\", \"%s\", %d, {" % (name, f1(a), f1(x0), round(f)))
    for i, row in enumerate(rows):
        for j, v in enumerate(row):
            x, y = x0 + j * a, 52 + i * a
            if not math.isfinite(v):
                emit('    {"zup-f", "%s", "%s", ""},' % (f1(x), f1(y)))
                continue
            op = 0.12 if m == 0 else 0.78 * abs(v) / m + 0.12
            emit('    {"%s", "%s", "%s", "%.2f"},' % ("zup-hn" if v < 0 else "zup-hp", f1(x), f1(y), op))
    emit("}};")


heat_cells_case("kCellsOneRow", [[4, -2]])
heat_cells_case("kCellsSquare", [[1, -3, 0.5], [2, float("nan"), -1], [0, 6, 3]])


def heat_map_case(name, xs, ys, cols, xlog, ylog, ring):
    vals = [v for col in cols for v in col if v is not None]
    vmin, vmax = min(vals), max(vals)
    if abs(vmin) < 1e-12 * abs(vmax):
        vmin = 0.0

    def axis(v, log):
        lo, hi = v[0], v[-1]
        if log:
            if lo <= 0:
                lo = hi / 10
            if not lo < hi:
                hi = 10 * lo
        elif hi <= lo:
            d = 1.0 if lo == 0 else 0.1 * abs(lo)
            lo, hi = lo - d, hi + d
        return lo, hi

    def mp(v, lo, hi, log, a, b):
        if log:
            t = (math.log10(v) - math.log10(lo)) / (math.log10(hi) - math.log10(lo))
        else:
            t = (v - lo) / (hi - lo)
        return a + (b - a) * t

    def mid(a, b, log):
        return math.sqrt(a * b) if log else (a + b) / 2

    def edge(v, i, log):
        lower = v[0] if i == 0 else mid(v[i - 1], v[i], log)
        upper = v[i] if i + 1 == len(v) else mid(v[i], v[i + 1], log)
        return lower, upper

    xl, xh = axis(xs, xlog)
    yl, yh = axis(ys, ylog)
    emit("const HeatMapExpected %s = {\"%s to %s\", \"%s\", \"%s\", {" %
         (name, "%.4g" % vmin, "%.4g" % vmax, f1(mp(ring[0], xl, xh, xlog, 96, 504)),
          f1(mp(ring[1], yl, yh, ylog, 278, 44))))
    for i in range(min(len(xs), len(cols))):
        left, right = edge(xs, i, xlog)
        lx, rx = mp(left, xl, xh, xlog, 96, 504), mp(right, xl, xh, xlog, 96, 504)
        for j in range(min(len(ys), len(cols[i]))):
            v = cols[i][j]
            if v is None:
                continue
            lower, upper = edge(ys, j, ylog)
            ly, uy = mp(lower, yl, yh, ylog, 278, 44), mp(upper, yl, yh, ylog, 278, 44)
            op = 0.08 + 0.82 * (v - vmin) / (vmax - vmin) if vmin < vmax else 0.5
            emit('    {"%s", "%s", "%s", "%s", "%.2f"},' % (f1(lx), f1(uy), f1(abs(rx - lx) + 0.6),
                                                        f1(abs(ly - uy) + 0.6), op))
    emit("}};")


heat_map_case("kMapLinear", [0, 1, 2], [10, 20], [[1, 2], [3, None], [5, 6]], False, False, (1, 15))
heat_map_case("kMapLog", [1, 10, 100], [0.1, 1], [[1e-15, 5], [2, 3], [4, 1]], True, True, (10, 0.3))


def series_against(name, t, ys):
    def padded(lo, hi):
        if not lo < hi:
            d = 1.0 if lo == 0 else 0.1 * abs(lo)
            lo, hi = lo - d, hi + d
        p = 0.06 * (hi - lo)
        return lo - p, hi + p

    xl, xh = padded(min(t), max(t))
    allv = [v for y in ys for v in y]
    yl, yh = padded(min(allv), max(allv))
    zero = 278 - 234 * (0 - yl) / (yh - yl)
    emit("const SeriesExpected %s = {\"%s\", {" % (name, f1(zero)))
    for y in ys:
        for x, v in zip(t, y):
            emit('    {"%s", "%s"},' % (f1(96 + 408 * (x - xl) / (xh - xl)), f1(278 - 234 * (v - yl) / (yh - yl))))
    emit("}};")


series_against("kSeriesAgainst", [0, 1, 2, 3], [[0.5, 1.5, 2.5, 3.5]])
series_against("kSeriesTwo", [1, 2, 4, 8, 16], [[0.5, 0.25, 0.125, 0.0625, 0.03125], [-1.5, 2.5, 0.5, 1.5, 3.25]])


def sample(count, log, low, high):
    n = count if count >= 3 else 2
    if log and low > 0 and high > 0:
        return [low * (high / low) ** (i / (n - 1)) for i in range(n)]
    return [i / (n - 1) * (high - low) + low for i in range(n)]


emit("const SampleRangeCase kSampleRanges[] = {")
for c in [(5, False, 0.0, 1.0), (0, False, 2.0, 4.0), (1, False, 2.0, 4.0), (3, True, 1.0, 100.0),
          (3, True, -1.0, 100.0), (4, True, 0.5, 4000.0), (6, False, 10.0, -5.0)]:
    emit("    {%d, %s, %r, %r, {%s}}," % (c[0], "true" if c[1] else "false", c[2], c[3],
                                        ", ".join(repr(v) for v in sample(*c))))
emit("};")

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "bars_expected.inc"), "w") as fh:
    fh.write("// Generated by bars_expected.py; do not edit.\n" + "\n".join(OUT) + "\n")
