#!/usr/bin/env python3
"""Expected numbers and texts of the capability page's tests.

Run with CPython 3.11: python3 window_page_values.py
The output is pasted into window_page_test.cpp, window_answer_test.cpp and
window_inputs_test.cpp; the tests do not run this script.
"""
import math


def estimate(result):
    """The answer card's wanted height for a result (None: not computed)."""
    if result is None:
        return 150.0
    if not result["solved"]:
        return math.ceil(len(result["message"].encode()) / 70) * 20 + 110
    n = len(result["values"])
    first_long = n > 0 and len(result["values"][0]) >= 41
    e = (max(n, 1) - 1) * 30 + (156 if first_long else 142)
    if result["equation"]:
        e += 26
    return e


def cell(n, c, rw, g, a):
    r = math.ceil(n / c)
    by_w = (rw - 36 - 12 * (c - 1)) / c
    by_h = ((g - 64 - 12 * (r - 1)) / r - 24) / a
    return min(by_w, by_h)


def best(n, rw, g, a):
    cols, width = 1, -math.inf
    for c in range(1, n + 1):
        s = cell(n, c, rw, g, a)
        if s > width:
            cols, width = c, s
    return cols, width


def layout(L, R, Y0, B, n, a, E):
    H, W = B - Y0, R - L
    out = {}
    if W < 880:
        A = min(min(max(0.38 * H, 130), max(130, E)), max(H - 252, 110))
        out.update(name="narrow", answer=(L, Y0, R, Y0 + A), tabs=(L, Y0 + A + 10, R, Y0 + A + 44),
                   content=(L, Y0 + A + 52, R, B))
        return out
    LW = min(600, max(360, 0.42 * W))
    A = min(max(0.5 * H, 140), max(140, E))
    out.update(answer=(L, Y0, L + LW, Y0 + A), inputs=(L, Y0 + A + 14, L + LW, B))
    X = L + LW + 14
    RW = R - X
    if n == 0:
        out["name"] = "wide"
        F = min(0.3 * H, 120)
    else:
        G1 = min(max(0.64 * H, 220), max(H - 184, 0))
        S1 = best(n, RW, G1, a)[1]
        out["S1"] = S1
        if H < 600 and S1 < 250:
            out.update(name="wide, figures and explanation as tabs", tabs=(X, Y0, X + RW, Y0 + 32),
                       content=(X, Y0 + 40, R, B))
            return out
        out["name"] = "wide"
        G = max(0.64 * H, 220) if H >= 600 else G1
        C, S = best(n, RW, G, a)
        out["S"] = S
        if n == 1 or S >= 250:
            r = math.ceil(n / C)
            F = min(G, r * (S * a + 24) + 12 * (r - 1) + 70)
        else:
            F = G
    out.update(figures=(X, Y0, X + RW, Y0 + F), details=(X, Y0 + F + 14, R, B))
    return out


def fmt_rect(r):
    return "{" + ", ".join(f"{v:.4f}f" for v in r) + "}" if r else "{}"


print("// [estimates]")
for label, res in [
    ("none", None),
    ("message 141", {"solved": False, "message": "x" * 141}),
    ("message 140", {"solved": False, "message": "x" * 140}),
    ("message 0", {"solved": False, "message": ""}),
    ("solved 0 values", {"solved": True, "values": [], "equation": ""}),
    ("solved 1 of 40", {"solved": True, "values": ["1" * 40], "equation": ""}),
    ("solved 3, first 41, equation", {"solved": True, "values": ["1" * 41, "2", "3"], "equation": "V = 1"}),
]:
    print(f'  // {label}: {estimate(res)}')

print("// [layouts] L, R, Y0, B, n, aspect, E -> name, answer, inputs, tabs, content, figures, details")
cases = [
    (0, 880, 0, 700, 0, 340 / 520, 150),
    (0, 879.9, 0, 700, 0, 340 / 520, 150),
    (18, 1018, 100, 699, 6, 340 / 520, 150),
    (18, 1018, 100, 700, 6, 340 / 520, 150),
    (18, 1018, 100, 800, 1, 2.0, 150),
    (18, 1018, 100, 800, 2, 2.0, 150),
    (0, 1400, 50, 850, 0, 340 / 520, 242),
    (0, 700, 0, 300, 3, 340 / 520, 400),
    (0, 700, 0, 900, 3, 340 / 520, 170),
    (0, 2000, 0, 1000, 3, 340 / 520, 150),
]
for c in cases:
    o = layout(*c)
    extra = {k: round(v, 4) for k, v in o.items() if k in ("S1", "S")}
    print(f"  {{{', '.join(repr(v) + 'f' if isinstance(v, float) else str(v) for v in c[:4])}, {c[4]}, {c[5]:.6f}f, {c[6]}.0f, \"{o['name']}\",")
    print("   " + ", ".join(fmt_rect(o.get(k)) for k in ("answer", "inputs", "tabs", "content", "figures", "details")) + "},"
          + (f"  // {extra}" if extra else ""))

print("// [frame layouts] central width 1000, heights 599 and 600, 6 figures 520 x 340")
for H in (599, 600):
    o = layout(0, 1000, 0, H, 6, 340 / 520, 150)
    print(f"  // H={H}: {o['name']} answer height {o['answer'][3]:.4f} left width {o['answer'][2]:.4f}"
          + (f" figures height {o['figures'][3]:.4f}" if 'figures' in o else ''))

print("// [elapsed]")
for t in (0.5, 0.004, 0.999, 12.34, 99.96, 99.94, 100.0, 150.6, 150.5, 2500.0):
    if t < 1:
        s = f"{t:.2f} ms"
    elif t < 100:
        s = f"{t:.1f} ms"
    else:
        s = f"{t:.0f} ms"
    print(f'  {{{t}, "{s}"}},')

print("// [label widths] clamp(0.42 w, 96, 250)")
for w in (100, 228.5, 229, 400, 595.2, 596, 900):
    print(f"  {{{w}f, {min(max(0.42 * w, 96), 250):.4f}f}},")

print("// [answer room] the estimate, at least an answer with every card output and")
print("// its equation line, never less than before on the page")


def room_sequence(card_outputs, results):
    room = 0.0
    out = []
    for r in results:
        e = estimate(r)
        if card_outputs is not None:
            e = max(e, (max(card_outputs, 1) - 1) * 30 + 142 + 26)
        room = max(room, e)
        out.append(room)
    return out


answer3 = {"solved": True, "values": ["1", "2", "3"], "equation": "V = 1"}
refusal = {"solved": False, "message": "x" * 30}
long_refusal = {"solved": False, "message": "x" * 400}
print("  no card: answer, refusal, answer, long refusal ->",
      room_sequence(None, [answer3, refusal, answer3, long_refusal]))
print("  card of 2 outputs: none, refusal, answer of 3 ->", room_sequence(2, [None, refusal, answer3]))
print("  card of 1 output (manning_velocity), no result ->", room_sequence(1, [None]))
