"""Froude numbers of the hook allowance tests (hook_allowance_test.cpp).

Run with CPython 3.11: python3 hook_allowance_expected.py
Fr = V / sqrt(g h) with standard gravity, as the test's stand-in capability
defines it; the values print as the test holds them.
"""
import math

G = 9.80665
for V, h in [(2.5, 0.6), (2.5, 0.25)]:
    print(f"V = {V}, h = {h}: {V / math.sqrt(G * h)!r}")
