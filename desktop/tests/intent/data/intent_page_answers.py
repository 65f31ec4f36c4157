#!/usr/bin/env python3
"""Answers said for questions about an open civil page, computed apart
from the program from the textbook formulas, with g = 9.81 m/s^2 as the
civil model takes it, and written as the answer card writes a number: six
significant digits ("%.6g").

  sharp-crested weir    Q = 2/3 Cd sqrt(2 g) b H^1.5
  Froude number         V = Q / (b y), Fr = V / sqrt(g y)
  critical depth        yc = ((Q / b)^2 / g)^(1/3)
  rectangular section   A = b y
  circular curve        L = R Delta (Delta in radians)

Run: python3 intent_page_answers.py (the rows of PageQuestionsStayOnThePage
hold what it prints).
"""
import math

G = 9.81


def weir(cd, b, h):
    return 2.0 / 3.0 * cd * math.sqrt(2.0 * G) * b * h ** 1.5


def froude(q, b, y):
    v = q / (b * y)
    return v / math.sqrt(G * y)


def critical_depth(q, b):
    return ((q / b) ** 2 / G) ** (1.0 / 3.0)


cases = [
    ("weir_b3: H = 0.4 m", "Q", weir(0.62, 3.0, 0.4)),
    ("weir_b3: H = 0.3 m", "Q", weir(0.62, 3.0, 0.3)),
    ("weir_b3: b = 2.5 m, H = 0.3 m", "Q", weir(0.62, 2.5, 0.3)),
    ("froude_b3: y = 0.8 m", "Fr", froude(12.0, 3.0, 0.8)),
    ("critical_b4: Q = 10 m^3/s", "yc", critical_depth(10.0, 4.0)),
    ("section_b5: y = 2 m", "A", 5.0 * 2.0),
    ("curve_R400: how long is the curve", "L", 400.0 * math.radians(40.0)),
]
for label, symbol, value in cases:
    print(f"{label}: {symbol} = {value:.6g}")


# The open pages of AValueForThePageNeverLeavesIt: the weir with b = 2 m,
# and Manning's discharge in a rectangular channel with S = 0.001 and
# n = 0.013:  A = b y, R = A / (b + 2 y), Q = A R^(2/3) S^(1/2) / n.
def manning_rectangular(b, y, s, n):
    area = b * y
    radius = area / (b + 2.0 * y)
    return area * radius ** (2.0 / 3.0) * math.sqrt(s) / n


print(f"weir: b = 2 m, H = 0.3 m: Q = {weir(0.62, 2.0, 0.3):.6g}")
print(f"manning: b = 2 m, y = 0.5 m: Q = {manning_rectangular(2.0, 0.5, 0.001, 0.013):.6g}")


# Statements and what-if questions about the open page (the pages opened
# by key with their worked examples, and the user's edits as the rows say).
def orifice(cd, d, h):
    return cd * math.pi * d * d / 4.0 * math.sqrt(2.0 * G * h)


def theis_drawdown(q, t_trans, s_stor, r, t):
    """s = Q / (4 pi T) W(u), u = r^2 S / (4 T t), W the exponential integral E1."""
    import mpmath
    u = r * r * s_stor / (4.0 * t_trans * t)
    return q / (4.0 * math.pi * t_trans) * float(mpmath.e1(u))


def return_period_for_risk(risk, n):
    return 1.0 / (1.0 - (1.0 - risk) ** (1.0 / n))


print(f"manning: b = 3.5 m, n = 0.02: Q = {manning_rectangular(3.5, 1.2, 0.001, 0.02):.6g}")
print(f"manning: S = 0.002, n = 0.02: Q = {manning_rectangular(3.0, 1.2, 0.002, 0.02):.6g}")
print(f"manning: b = 2.5 m, y = 1.8 m: Q = {manning_rectangular(2.5, 1.8, 0.001, 0.013):.6g}")
print(f"manning: b = 6 m (b doubled): Q = {manning_rectangular(6.0, 1.2, 0.001, 0.013):.6g}")
print(f"manning: b = 3.3 m (b up 10%): Q = {manning_rectangular(3.3, 1.2, 0.001, 0.013):.6g}")
print(f"manning: b = 1.5 m (b halved): Q = {manning_rectangular(1.5, 1.2, 0.001, 0.013):.6g}")
print(f"manning: b = 6 m, y = 0.6 m (b doubled, y halved): Q = {manning_rectangular(6.0, 0.6, 0.001, 0.013):.6g}")
print(f"manning: b = 1.5 m, n = 0.02 (b cut in half): Q = {manning_rectangular(1.5, 1.2, 0.001, 0.02):.6g}")
print(f"orifice: d = 100 mm (d doubled): Q = {orifice(0.61, 0.1, 3.0):.6g}")
print(f"theis: r = 50 m, t = 2 d: s = {theis_drawdown(2500.0, 500.0, 0.0002, 50.0, 2.0):.6g}")
print(f"design return period: R = 0.05, n = 20: T = {return_period_for_risk(0.05, 20):.6g}")
