#!/usr/bin/env python3
"""Expected texts of FigureNumbers.OneFigure (figure_numbers_test.cpp),
computed afresh with CPython's own formatting from the rule as stated, not
from the program: a figure writes each free value in its least significant
digits ('%.{d}g'), or in the fewest more (up to 17) that tell it from every
other value of the figure, free or kept, that it differs from; a kept text
(an answer card's, a tick's) stays as written unless it reads as another
value of the figure: a kept text of another value reads alike and this one
is not its own value's exact reading, or it is the exact reading of a free
value that differs; then it is written as a free value in at least four
digits. Values apart by no more than 1e-12 of the larger are one value. Run
by hand after a change of the rule; the test holds the output."""


def g(d, v):
    return "%.*g" % (d, v)


def one(a, b):
    return a == b or abs(a - b) <= 1e-12 * max(abs(a), abs(b))


def shown_digits(t):
    digits = "".join(c for c in t.split("e")[0] if c.isdigit()).lstrip("0")
    return max(len(digits), 1)


def figure(free, kept):
    free = list(free)
    kept = [list(k) + [False] for k in kept]  # value, text, by the rule
    while True:
        changed = False
        def own(k):
            return one(float(k[1]), k[0])
        for k in kept:
            for o in kept:
                if o is not k and not k[2] and not o[2] and o[1] == k[1] and not one(o[0], k[0]):
                    for x in (k, o):
                        if not own(x) or (own(k) and own(o)):
                            x[2] = True
                    changed = True
        for k in kept:
            if not k[2] and any(not one(v, k[0]) and one(float(k[1]), v) for v, _ in free):
                k[2] = True
                changed = True
        for k in kept:
            if k[2] and not any(v == k[0] for v, _ in free):
                free.append((k[0], max(4, shown_digits(k[1]))))
        if not changed:
            break
    shown_kept = [(w, t) for w, t, by_rule in kept if not by_rule]

    def text(v):
        d = max(l for o, l in free if one(o, v))
        while d < 17 and (any(not one(o, v) and g(d, o) == g(d, v) for o, _ in free) or
                          any(not one(w, v) and t == g(d, v) for w, t in shown_kept)):
            d += 1
        return g(d, v)

    out = [text(v) for v, _ in free[:len(free)]]
    return out, [t if not by_rule else text(w) for w, t, by_rule in kept]


CASES = [
    ("a traverse's eastings", [(500000.0, 4), (500070.707107, 4), (500141.421, 4), (500070.715, 4)], []),
    ("a label beside the tick it is not", [(2.0004, 4), (2.0, 4)], [(2.0, "2")]),
    ("kept texts of two values", [], [(0.9000001, "0.9"), (0.9, "0.9")]),
    ("kept texts that both misread", [], [(0.90000011, "0.9"), (0.9000001, "0.9")]),
    ("a kept text that reads as another value", [(0.9, 4)], [(0.9000001, "0.9")]),
    ("one quantity worked out two ways", [(0.1 + 0.2, 4), (0.3, 4)], []),
    ("three-digit cells beside four-digit labels", [(2.4, 3), (2.4004, 4), (3.57, 3)], []),
    ("far apart keep their least", [(0.12345, 4), (98765.0, 4), (0.5, 3)], [(1.5, "1.5")]),
]

for name, free, kept in CASES:
    f, k = figure(free, kept)
    print('      {"%s", {%s}, {%s}, {%s}, {%s}},' % (
        name, ", ".join("{%r, %d}" % v for v in free), ", ".join('{%r, "%s"}' % v for v in kept),
        ", ".join('"%s"' % t for t in f[:len(free)]), ", ".join('"%s"' % t for t in k)))
