#!/usr/bin/env python3
"""Values and answers of the what-if and change sentences on the civil pages,
computed apart from the program from the textbook formulas (g = 9.81 m/s^2
as the civil model takes it), each page on its worked example unless a row
says otherwise, and written as the program writes them: an answer with six
significant digits ("%.6g"), a changed value as the short number text of
intent_spoken_numbers.py.

  Manning, rectangular   A = b y, R = A / (b + 2 y), Q = A R^(2/3) S^(1/2) / n
                         (b = 3 m, y = 1.2 m, S = 0.001, n = 0.013)
  Hazen-Williams         hf = k L Q^1.852 / (C^1.852 D^4.871), k = 10.666829500036352
                         as the civil model takes it (10.67 in SI units, to more digits)
                         (Q = 0.05 m^3/s, D = 0.3 m, L = 1000 m, C = 120)
  Mohr-Coulomb failure   s1 = s3 tan^2(45 + phi/2) + 2 c tan(45 + phi/2)
                         (s3 = 100 kPa, c = 15 kPa, phi = 28)
  critical depth         yc = ((Q / b)^2 / g)^(1/3)        (Q = 8 m^3/s, b = 3 m)
  hydraulic jump         Fr1 = Q / (b y1 sqrt(g y1)), y2 = y1/2 (sqrt(1 + 8 Fr1^2) - 1)
                         (Q = 10 m^3/s, b = 2 m, y1 = 0.4 m)
  exceedance risk        risk = 1 - (1 - 1/T)^n           (T = 100, n = 50)

The changes are computed with exact fractions: a fraction said after "by"
takes that share off (or adds it), a change said twice goes on from the
value the first came to.

Run: python3 intent_what_if_answers.py (the rows of the what-if and change
tests in intent_civil_statements_test.cpp hold what it prints).
"""
import math
import os
import sys
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from intent_spoken_numbers import spoken  # noqa: E402

G = 9.81


def manning(b, y, s=0.001, n=0.013):
    area = b * y
    radius = area / (b + 2.0 * y)
    return area * radius ** (2.0 / 3.0) * math.sqrt(s) / n


def hazen(q=0.05, d=0.3, length=1000.0, c=120.0):
    return 10.666829500036352 * length * q ** 1.852 / (c ** 1.852 * d ** 4.871)


def mohr_s1(s3=100000.0, c=15000.0, phi=28.0):
    t = math.tan(math.radians(45.0 + phi / 2.0))
    return s3 * t * t + 2.0 * c * t


def critical(q=8.0, b=3.0):
    return ((q / b) ** 2 / G) ** (1.0 / 3.0)


def jump_y2(q=10.0, b=2.0, y1=0.4):
    fr = q / (b * y1 * math.sqrt(G * y1))
    return y1 / 2.0 * (math.sqrt(1.0 + 8.0 * fr * fr) - 1.0)


def risk(t=100.0, n=50):
    return 1.0 - (1.0 - 1.0 / t) ** n


answers = [
    ("manning: n = 0.02", "Q", manning(3.0, 1.2, n=0.02)),
    ("manning: b = 4 m", "Q", manning(4.0, 1.2)),
    ("manning: y = 1.5 m", "Q", manning(3.0, 1.5)),
    ("manning: S = 0.002", "Q", manning(3.0, 1.2, s=0.002)),
    ("manning: y = 2 m", "Q", manning(3.0, 2.0)),
    ("manning: n = 0.015, S = 0.002", "Q", manning(3.0, 1.2, s=0.002, n=0.015)),
    ("manning (n = 0.02 typed): y = 1.5 m", "Q", manning(3.0, 1.5, n=0.02)),
    ("manning: b = 3.3 m, y = 1.44 m", "Q", manning(3.3, 1.44)),
    ("manning: b = 2.25 m", "Q", manning(2.25, 1.2)),
    ("hazen: L = 1500 m", "hf", hazen(length=1500.0)),
    ("hazen: D = 0.4 m", "hf", hazen(d=0.4)),
    ("mohr: phi = 35", "s1", mohr_s1(phi=35.0)),
    ("critical: b = 6 m", "yc", critical(b=6.0)),
    ("jump: y1 = 0.5 m", "y2", jump_y2(y1=0.5)),
    ("risk: n = 100", "risk", risk(n=100)),
]
for label, symbol, value in answers:
    print(f"{label}: {symbol} = {value:.6g}")

# Changes from the value on screen (b = 3 m, y = 1.2 m, n = 0.013, L = 1000 m).
b, y, n, length = F(3), F(6, 5), F(13, 1000), F(1000)
changes = [
    ("reduce n by a tenth", n * (1 - F(1, 10))),
    ("reduce n by a third", n * (1 - F(1, 3))),
    ("shrink b by a quarter", b * (1 - F(1, 4))),
    ("increase b by half a metre", b + F(1, 2)),
    ("increase b by 10% twice", b * F(11, 10) * F(11, 10)),
    ("increase b by 0.5 m twice", b + F(1, 2) + F(1, 2)),
    ("increase b by 10% three times", b * F(11, 10) ** 3),
    ("make b 20% narrower twice", b * F(8, 10) ** 2),
    ("make b 20% narrower three times", b * F(8, 10) ** 3),
    ("make b 50 cm wider twice", b + 2 * F(50, 100)),
    ("double b twice", b * 2 * 2),
    ("halve b twice", b / 2 / 2),
    ("make b twice", b * 2),
    ("make b 50 cm wider", b + F(50, 100)),
    ("make y 10% deeper", y * F(11, 10)),
    ("increase b by half", b * F(3, 2)),
    ("reduce b by half", b / 2),
    ("increase b by 10% and y by 20%: b", b * F(11, 10)),
    ("increase b by 10% and y by 20%: y", y * F(12, 10)),
    ("make the pipe 20% longer", length * F(12, 10)),
    ("what if the pipe were 500 m longer", length + 500),
    ("what if the channel were twice as wide", b * 2),
]
for clause, value in changes:
    print(f"{clause}: {spoken(float(value))}")
