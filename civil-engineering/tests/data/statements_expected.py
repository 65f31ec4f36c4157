#!/usr/bin/env python3
"""Expected values of civil_statements_test.cpp, computed independently.

    python3 statements_expected.py     # prints each value as the test writes it

A slope written "1 in N", "1 in every N", "1 per N", "1 over N" or "one in
N" is 1/N; an angle "a° b′" is a + b/60 degrees; a fraction written "N. %",
"N. per cent" or "N%" is N/100. Each is printed with repr(), the shortest text
that reads back as the same double, as the reader writes it.
"""

CASES = [
    ("slope = 1 in every 500", 1 / 500),
    ("slope = 1 per 20", 1 / 20),
    ("slope = 1 over 3333", 1 / 3333),
    ("the slope is one in 50", 1 / 50),
    ("notch angle = 20 deg 30 min", 20 + 30 / 60),
    ("water content = 60. %", 60 / 100),
    ("water content = 18. per cent", 18 / 100),
    ("a 5% risk over 20 years", 5 / 100),
]

if __name__ == "__main__":
    for text, value in CASES:
        print(f"{text}: {value!r}")
