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
