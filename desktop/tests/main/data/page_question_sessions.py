#!/usr/bin/env python3
"""The answers the page-question sessions expect, computed independently.

Theis: s = Q W(u) / (4 pi T), u = r^2 S / (4 T t), W the exponential
integral E1 (mpmath); Hazen-Williams: h_f = k L Q^1.852 / (C^1.852 D^4.871)
in SI units, with the model's coefficient k = 10.666829500036352 (its card
rounds it to 10.667); Manning in a rectangular channel: Q = A R^(2/3)
S^(1/2) / n; the hydraulic jump: Fr1 = V1/sqrt(g y1), y2 = (y1/2)(sqrt(1 + 8
Fr1^2) - 1), dE = (y2 - y1)^3 / (4 y1 y2) with the model's g = 9.81; a full pipe:
Q_full = (pi D^2/4)(D/4)^(2/3) S^(1/2) / n; critical depth in a rectangular
channel: y_c = (q^2/g)^(1/3), q = Q/b. Printed with six significant
digits, as the answer card writes them; the differences from the values
before them as the reply says them.
"""
from math import pi, sqrt

import mpmath

G = 9.81  # the model's standard gravity (its core routines' g)


def g6(x):
    return '%.6g' % x


def theis(r=100.0, t_h=24.0, Q=2500.0, T=500.0, S=0.0002):
    t = t_h / 24.0  # days, as Q and T are per day
    u = r * r * S / (4 * T * t)
    return Q * float(mpmath.e1(u)) / (4 * pi * T)


def hazen_williams(Q_ls=50.0, D_mm=300.0, L=1000.0, C=120.0):
    Q, D = Q_ls / 1000.0, D_mm / 1000.0
    return 10.666829500036352 * L * Q ** 1.852 / (C ** 1.852 * D ** 4.871)


def manning(b=3.0, y=1.2, S=0.001, n=0.013):
    A = b * y
    R = A / (b + 2 * y)
    return A * R ** (2.0 / 3.0) * sqrt(S) / n


def jump_loss(Q=10.0, b=2.0, y1=0.4):
    V1 = Q / (b * y1)
    Fr1 = V1 / sqrt(G * y1)
    y2 = y1 / 2 * (sqrt(1 + 8 * Fr1 * Fr1) - 1)
    return (y2 - y1) ** 3 / (4 * y1 * y2)


def full_pipe(D=0.6, S=0.005, n=0.013):
    return pi * D * D / 4 * (D / 4) ** (2.0 / 3.0) * sqrt(S) / n


for r in (150, 80, 130, 140):
    print(f'theis r={r} m: s =', g6(theis(r=r)))
print('theis t=30 h: s =', g6(theis(t_h=30)))
print('theis r=150 m, t=30 h: s =', g6(theis(r=150, t_h=30)))
for q in (70, 40):
    print(f'hazen-williams Q={q} L/s: hf =', g6(hazen_williams(Q_ls=q)))
print('manning b=3: Q =', g6(manning()))
print('manning b=5: Q =', g6(manning(b=5)), ' difference:', g6(manning(b=5) - manning()))
print('manning b=4: Q =', g6(manning(b=4)))
print('jump Q=12 m3/s: dE =', g6(jump_loss(Q=12)))
print('part-full pipe D=0.6 m: Q_full =', g6(full_pipe()))
print('critical depth Q=8 m3/s b=3 m: yc =', g6(((8.0 / 3.0) ** 2 / G) ** (1.0 / 3.0)))
