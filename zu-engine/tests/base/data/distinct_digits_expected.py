#!/usr/bin/env python3
"""Expected texts of DistinctSig.Table (num_sig_test.cpp),
computed afresh with CPython's own formatting: each value in `least`
significant digits ('%.{d}g'), or in the fewest more (up to 17) that tell
it from every other value of its list it differs from; with a least of its
own for each value, a value written in two places with two leasts takes the
more. Run by hand after a change of the rule; the test holds the output."""


def g(d, v):
    return "%.*g" % (d, v)


def texts(values, least=4):
    leasts = least if isinstance(least, list) else [least] * len(values)
    out = []
    for v in values:
        d = max(l for o, l in zip(values, leasts) if o == v)
        while d < 17 and any(o != v and g(d, o) == g(d, v) for o in values):
            d += 1
        out.append(g(d, v))
    return out


CASES = [
    ("nearly equal peaks", [100 + 0.001 * i for i in range(4)], 4),
    ("a tenth apart", [420.0, 420.2, 420.1], 4),
    ("equal values stay alike", [1.0, 1.0, 2.0], 4),
    ("just under one", [0.999999, 1.0], 4),
    ("node heads in three digits", [0.0, 2.4, 3.57, 2.38], 3),
    ("far apart keep four digits", [0.12345, 98765.0], 4),
    ("negative neighbours", [-1.00001, -1.00002, 5.0], 4),
    # The answer card's six digits, kept unless two values would read alike.
    ("northings a few cm apart", [5123456.789, 5123527.5, 5123456.809, 5123386.2], 6),
    ("elevations near 1e9", [1000000000.0, 1000000001.8, 999999999.1], 6),
    ("levels a micrometre apart", [100.0, 100.0000015, 100.000003, 99.9999985], 6),
    ("a vertical curve's lengths at 1e9 m", [999999998.188, 1520.0, 999999998.8, 1400.0, 999999997.0], 6),
    ("a traverse's northings", [5123456.789, 5123527.50276, 5123456.76869, 5123386.07524], 6),
    ("micrometre readings' levels", [100.0, 99.99999942, 99.999999885, 99.99999855], 6),
    ("six digits suffice", [1.234567, 2.345678], 6),
    ("one digit at least", [0.25, 0.35], 1),
]

for name, values, least in CASES:
    print('      {"%s", {%s}, %d, {%s}},' % (name, ", ".join(repr(v) for v in values), least,
                                            ", ".join('"%s"' % t for t in texts(values, least))))

# A least of its own for each value (the rows of DistinctSig.OwnLeasts).
OWN = [
    ("three digits beside four", [2.4, 2.4004, 3.57, 0.0], [3, 4, 3, 3]),
    ("one value asked in three and in four", [1.23456, 1.23456, 9.0], [3, 4, 4]),
    ("three digits that tell apart", [2.38, 2.4, 3.57], [3, 3, 3]),
]
print()
for name, values, leasts in OWN:
    print('      {"%s", {%s}, {%s}, {%s}},' % (name, ", ".join(repr(v) for v in values),
                                              ", ".join(str(l) for l in leasts),
                                              ", ".join('"%s"' % t for t in texts(values, leasts))))
