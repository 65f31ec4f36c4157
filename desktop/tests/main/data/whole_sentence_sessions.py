#!/usr/bin/env python3
"""The answers the whole-sentence sessions expect, computed independently.

Manning's discharge in a rectangular channel, Q = (1/n) A R^(2/3) S^(1/2)
with A = b y and R = A / (b + 2 y); the degree of saturation S = w Gs / e.
Printed with six significant digits, as the answer card writes them.
"""
from math import sqrt


def manning(b, y, S, n):
    A = b * y
    R = A / (b + 2 * y)
    return A * R ** (2.0 / 3.0) * sqrt(S) / n


def g(x):
    return '%.6g' % x


print('manning b=5 y=1.2 S=0.001 n=0.013:', g(manning(5, 1.2, 0.001, 0.013)))
print('manning b=4 y=1 S=0.001 n=0.015:', g(manning(4, 1, 0.001, 0.015)))
print('manning b=3 y=1.2 S=0.001 n=0.013:', g(manning(3, 1.2, 0.001, 0.013)))
print('soil phase S = w Gs / e (0.18, 2.7, 0.65):', g(0.18 * 2.7 / 0.65))
