#!/usr/bin/env python3
"""Expected set actions of value phrases with arithmetic, computed exactly.

Writes intent_value_phrases.inc: rows {input, phrase, expected action} for
a page with the inputs L (a length in m), t (a time in h), p (a pressure in
kPa), Q (a discharge in m^3/s) and n (a plain number). The sentence is
"set {input} to {phrase}"; the phrase is read whole and computed with
fractions.Fraction, exactly as written: times and division before plus and
minus, left to right; a sum in the unit of its first term, the other terms
converted by the ratio of the units' scales (each scale the exact decimal
the unit table writes); "half of", "a third of", "two thirds of", "twice"
and "double" multiply the value after them.

The result is written as the exact decimal when it has one of at most 17
digits and 20 decimals, else as repr(float(x)) (Fraction's float() rounds
once to the nearest double, as the program does). A phrase that cannot be
computed (two kinds in one sum, a product of two quantities, a division by
zero) expects a refusal: "!" and the word the refusal names.

Run: python3 intent_value_phrases.py > intent_value_phrases.inc
"""
import random
import sys
from fractions import Fraction as F

INPUTS = {"L": "m", "t": "h", "p": "kPa", "Q": "m^3/s", "n": ""}

# The units said for each input's kind, with their scale to the SI unit.
UNITS = {
    "L": {"m": F(1), "cm": F(1, 100), "mm": F(1, 1000), "km": F(1000), "ft": F(3048, 10000)},
    "t": {"h": F(3600), "min": F(60), "s": F(1), "day": F(86400)},
    "p": {"kPa": F(1000), "Pa": F(1), "MPa": F(10**6)},
    "Q": {"m^3/s": F(1), "L/s": F(1, 1000)},
}

rng = random.Random(129)
rows = []


def decimal_text(x):
    """The exact decimal of x when it has a short one, else repr(float(x))."""
    den = x.denominator
    twos = fives = 0
    while den % 2 == 0:
        den //= 2
        twos += 1
    while den % 5 == 0:
        den //= 5
        fives += 1
    k = max(twos, fives)
    if den == 1 and k <= 20:
        scaled = x.numerator * (10**k // x.denominator)
        digits = str(abs(scaled))
        if len(digits) <= 17:
            digits = digits.rjust(k + 1, "0")
            whole, frac = digits[: len(digits) - k], digits[len(digits) - k :].rstrip("0")
            text = whole + ("." + frac if frac else "")
            return ("-" if scaled < 0 else "") + text
    return repr(float(x))


def number():
    """A decimal as a user types it, and its exact value."""
    text = repr(round(rng.uniform(0.05, 900.0), rng.randint(0, 3)))
    if text.endswith(".0"):
        text = text[:-2]
    return text, F(text)


def action(symbol, value, unit):
    return "set %s %s" % (symbol, decimal_text(value)) + (" " + unit if unit else "")


def add(symbol, phrase, expected):
    rows.append((symbol, phrase, expected))


for symbol, units in UNITS.items():
    names = list(units)
    for _ in range(6):
        (a_text, a), (b_text, b), (c_text, c) = number(), number(), number()
        u1, u2, u3 = rng.choice(names), rng.choice(names), rng.choice(names)
        s1, s2, s3 = units[u1], units[u2], units[u3]
        add(symbol, "%s %s plus %s %s" % (a_text, u1, b_text, u2), action(symbol, a + b * s2 / s1, u1))
        add(symbol, "%s %s minus %s %s" % (a_text, u1, b_text, u2), action(symbol, a - b * s2 / s1, u1))
        add(symbol, "%s %s + %s %s" % (a_text, u1, b_text, u2), action(symbol, a + b * s2 / s1, u1))
        add(symbol, "%s %s minus %s %s minus %s %s" % (a_text, u1, b_text, u2, c_text, u3),
            action(symbol, a - b * s2 / s1 - c * s3 / s1, u1))
        add(symbol, "%s %s plus %s %s times %s" % (a_text, u1, b_text, u2, c_text),
            action(symbol, a + b * c * s2 / s1, u1))
        add(symbol, "%s %s times %s" % (a_text, u1, b_text), action(symbol, a * b, u1))
        add(symbol, "%s times %s %s" % (b_text, a_text, u1), action(symbol, a * b, u1))
        add(symbol, "%s %s x %s" % (a_text, u1, b_text), action(symbol, a * b, u1))
        add(symbol, "%s %s divided by %s" % (a_text, u1, b_text), action(symbol, a / b, u1))
        add(symbol, "%s %s / %s" % (a_text, u1, b_text), action(symbol, a / b, u1))
        add(symbol, "half of %s %s" % (a_text, u1), action(symbol, a / 2, u1))
        add(symbol, "a third of %s %s" % (a_text, u1), action(symbol, a / 3, u1))
        add(symbol, "two thirds of %s %s" % (a_text, u1), action(symbol, a * 2 / 3, u1))
        add(symbol, "twice %s %s" % (a_text, u1), action(symbol, a * 2, u1))
        add(symbol, "double %s %s plus %s %s" % (a_text, u1, b_text, u2), action(symbol, 2 * a + b * s2 / s1, u1))
    # Refusals: a sum of two kinds, a product of two quantities, a division
    # by zero, a sum with one number bare.
    other = "s" if symbol != "t" else "m"
    add(symbol, "3 %s plus 2 %s" % (names[0], other), "! plus")
    add(symbol, "3 %s times 2 %s" % (names[0], names[0]), "! times")
    add(symbol, "3 %s divided by 0" % names[0], "! dividing by zero")
    add(symbol, "3 %s plus 2" % names[0], "! plus")
    add(symbol, "3 %s divided by 2 %s" % (names[0], names[0]), "! divided by")

# A plain number: sums, products and shares without a unit.
for _ in range(8):
    (a_text, a), (b_text, b) = number(), number()
    add("n", "%s plus %s" % (a_text, b_text), action("n", a + b, ""))
    add("n", "%s minus %s" % (a_text, b_text), action("n", a - b, ""))
    add("n", "%s divided by %s" % (a_text, b_text), action("n", a / b, ""))
    add("n", "%s times %s" % (a_text, b_text), action("n", a * b, ""))
for phrase, value in (("one third", F(1, 3)), ("a quarter", F(1, 4)), ("three quarters", F(3, 4)),
                      ("half", F(1, 2)), ("two fifths", F(2, 5))):
    add("n", phrase, action("n", value, ""))

print("// Generated by intent_value_phrases.py (CPython %d.%d.%d); do not edit." % sys.version_info[:3])
print("const PhraseCase kPhraseCases[] = {")
for symbol, phrase, expected in rows:
    print('    {"%s", "%s", "%s"},' % (symbol, phrase, expected))
print("};")
