#!/usr/bin/env python3
"""Expected values of window_panels_test.cpp, computed apart from the program.

Digit groups come from Python's own thousands separator; overview columns
from the rule of one column per 340 points, at least 1 and at most 3.
"""
import math

for n in (0, 88, 999, 1000, 12345678, 1000000, 2**64 - 1):
    print(f"group_digits({n}) = {n:,}")
for w in (0, 339, 679, 680, 700, 1019, 1020, 1100, 5000):
    print(f"columns({w}) = {min(3, max(1, math.floor(w / 340)))}")
print(f"{1200 + 34:,}")
