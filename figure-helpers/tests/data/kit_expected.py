"""Expected values of the figure helpers' kit tests (kit_test.cpp).

Run with CPython 3.11: python3 kit_expected.py
Each block prints C++ table rows that the test holds. The computations are
written here from the drawing rules themselves (tick steps of 1, 2 or 5 times
a power of ten by repeated addition, decades on a log axis, Python's '.4g'
for numbers), not from the C++ code.
"""
import math


def sig4(x):
    return format(x, ".4g")


def nice_ticks(lo, hi, n):
    d = hi - lo
    if not (math.isfinite(d) and d > 0):
        return []
    raw = d / n
    mag = 10.0 ** math.floor(math.log10(raw))
    r = raw / mag
    factor = 1 if r < 1.5 else 2 if r < 3 else 5 if r < 7 else 10
    step = factor * mag
    eps = step * 1e-9
    out = []
    t = math.floor(lo / step) * step + step
    while t < hi - eps and len(out) < 12:
        if t > lo + eps:
            out.append(0.0 if abs(t) < eps else t)
        t += step
    return out


def decade_ticks(lo, hi, log, n):
    if log and lo > 0:
        l = math.ceil(math.log10(lo))
        h = math.floor(math.log10(hi))
        if h >= l:
            count = h - l + 1
            step = max(1, math.ceil(count / 6))
            return [10.0 ** e for e in range(l, h + 1, step)]
    t = nice_ticks(lo, hi, n)
    if len(t) >= 2:
        return t
    return [lo] + t + [hi]


def cpp_list(values):
    return "{" + ", ".join(repr(float(v)) for v in values) + "}"


print("// nice_ticks: lo, hi, n -> values")
for lo, hi, n in [(0, 10, 5), (0, 1, 6), (-3, 3, 5), (-0.7, 0.7, 7), (0, 1, 1), (0, 100, 4),
                  (2.5, 2.5, 3), (1, 0, 3), (0.5, 60, 5), (-1e-3, 2e-3, 6)]:
    print(f"{{{lo!r}, {hi!r}, {n}, {cpp_list(nice_ticks(lo, hi, n))}}},")

print("// decade_ticks: lo, hi, log, n -> values")
for lo, hi, log, n in [(1, 1e9, True, 6), (0.5, 2000, True, 6), (2, 8, True, 6), (0, 1, False, 1),
                       (0, 1.4, False, 1), (1e-3, 10, True, 6), (0, 100, True, 5)]:
    print(f"{{{lo!r}, {hi!r}, {str(log).lower()}, {n}, {cpp_list(decade_ticks(lo, hi, log, n))}}},")

print("// padded_range: values, fraction -> lo, hi")
def padded(values, f):
    v = [x for x in values if not math.isnan(x)]
    lo, hi = min(v), max(v)
    if hi > lo:
        pad = f * (hi - lo)
    else:
        pad = 0.1 * max(abs(lo), 1)
    return lo - pad, hi + pad
for values, f in [([2, 4], 0.08), ([5, 5], 0.08), ([0.2, 0.2], 0.08), ([3, float("nan"), -1], 0.5)]:
    lo, hi = padded(values, f)
    print(f"{{{values!r}, {f!r}}} -> {lo!r}, {hi!r}")

# Text widths from the advance widths of the fonts the figures are drawn in
# (DejaVu Sans, Sans Bold and Sans Mono from fonts-dejavu-core), read with the
# TrueType reader beside the engine's table generator.
import importlib.util
import os
_spec = importlib.util.spec_from_file_location(
    "font_advances", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                  "../../../zu-engine/figures/tools/make_font_advances.py"))
_source = open(_spec.origin).read().rsplit("main()", 1)[0]
_fonts = {}
exec(_source, _fonts)
FACES = {"zup-t": ("DejaVuSansMono.ttf", 14), "zup-mt": ("DejaVuSansMono.ttf", 15), "zup-lt": ("DejaVuSans.ttf", 13)}


def width(text, cls):
    file, size = FACES[cls]
    em, adv, _ = _fonts["advances"](_fonts["FONT_DIR"] + file)
    return sum(adv[ord(c)] for c in text) / em * size


print("// clamped_text: anchor, class, text, x -> written x (measured widths)")
def clamped_x(anchor, cls, text, x):
    w = width(text, cls)
    left = x - w if anchor == "end" else x - w / 2 if anchor == "middle" else x
    shift = 0.0
    if left < 4:
        shift = 4 - left
    elif left + w > 516:
        shift = 516 - (left + w)
    return format(x + shift, ".1f")
for anchor, cls, text, x in [("end", "zup-t", "aaaaa", 20), ("middle", "zup-t", "aaaaa", 510),
                             ("start", "zup-mt", "aaaaa", 500), ("middle", "zup-t", "aaaaa", 200)]:
    print(f'{{"{anchor}", "{cls}", {len(text)}, {x}, "{clamped_x(anchor, cls, text, x)}"}},')
# 70 characters of mono 14 px are wider than the 512 px inside the edges:
# cut to whole characters that fit with the ellipsis.
cell = width("a", "zup-t")
print("cut to", int((512 - width("\u2026", "zup-t")) // cell), "characters and the ellipsis")

print("// legend widths: characters -> width (label in 13 px Sans, plus 30)")
for ch, n in (("a", 10), ("b", 12), ("c", 8), ("a", 20), ("b", 20), ("c", 12)):
    print(ch, n, width(ch * n, "zup-lt") + 30)

print("// axis_label: symbol, meaning, unit -> label (34 characters at most where possible)")
SMALL = {"a", "an", "at", "by", "in", "of", "on", "to", "the", "and", "for", "from", "with"}
def sup(u):
    for a, b in [("^-1", "\u207b\u00b9"), ("^-2", "\u207b\u00b2"), ("^-3", "\u207b\u00b3"), ("^2", "\u00b2"),
                 ("^3", "\u00b3"), ("^4", "\u2074"), ("*", "\u00b7")]:
        u = u.replace(a, b)
    return u
def axis_label(sym, meaning, unit):
    unit = "" if unit == "1" else unit
    full = f"{sym}, {meaning} ({sup(unit)})" if unit else f"{sym}, {meaning}"
    if len(full) <= 34:
        return full
    part = f" ({sup(unit)})" if unit else ""
    room = max(0, 34 - (len(sym) + len(part) + 2))
    kept = []
    length = 0
    for w in meaning.split():
        add = (1 if kept else 0) + len(w)
        if length + add > room:
            break
        kept.append(w)
        length += add
    while len(kept) > 1 and kept[-1] in SMALL:
        kept.pop()
    text = " ".join(kept)
    return f"{sym}, {text}{part}" if text else f"{sym}{part}"
for sym, meaning, unit in [("Q", "discharge through the channel section in the given flow", "m^3/s"),
                           ("tc_min", "time of concentration of the catchment", "1"),
                           ("Q", "extraordinarilylongwordthatcannotfit at all", "m^3/s"),
                           ("rho", "mass density of the pore water", "kg*m^-3"),
                           ("ab", "x" * 30, "1"), ("ab", "x" * 31, "1"),
                           ("ab", "x" * 20 + " of the " + "y" * 20, "1")]:
    label = axis_label(sym, meaning, unit)
    print(f'{{"{sym}", "{meaning}", "{unit}", "{label}"}},  // {len(label)} characters')
