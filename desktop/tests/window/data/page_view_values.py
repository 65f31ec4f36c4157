#!/usr/bin/env python3
"""Expected values of page_view_program_test.cpp, computed apart from
the program with mpmath.

Run with CPython 3.11 and mpmath: python3 page_view_values.py

The Theis worked example as its question writes it: Q = 2500 m^3/d,
T = 500 m^2/d, S = 0.0002, r = 100 m, t = 24 h. u = r^2 S / (4 T t) and the
drawdown s = Q W(u) / (4 pi T) with the well function W(u) = E1(u); the
program shows 12 significant digits.
"""
from mpmath import mp, mpf, e1, pi, nstr

mp.dps = 40
day = mpf(86400)
Q = mpf(2500) / day
T = mpf(500) / day
S = mpf("0.0002")
r = mpf(100)
t = mpf(24) * 3600
u = r**2 * S / (4 * T * t)
W = e1(u)
s = Q * W / (4 * pi * T)
print("u", nstr(u, 12), "W", nstr(W, 12), "s", nstr(s, 12))

# Normally consolidated clay: Cc = 0.32, e0 = 0.92, H = 4 m, s0 = 80 kPa and
# the stress increase typed as 50 in the box that keeps the example's kPa:
# Sc = Cc H / (1 + e0) log10((s0 + ds) / s0).
from mpmath import log10
Sc = mpf("0.32") * 4 / (1 + mpf("0.92")) * log10((mpf(80) + 50) / 80)
print("Sc", nstr(Sc, 12))
