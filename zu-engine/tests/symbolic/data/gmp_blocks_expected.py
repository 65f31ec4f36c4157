#!/usr/bin/env python3
"""Expected values of gmp_blocks_test.cpp: factorials and harmonic numbers,
whose limbs pass through every kept block size and past it."""
import math
from fractions import Fraction

for n in (20, 60, 150):
    print(f"factorial {n}: {math.factorial(n)}")
h = sum(Fraction(1, k) for k in range(1, 101))
print(f"H100: {h.numerator}/{h.denominator}")
