"""What the expected-value scripts of the civil tests share.

Each expected-value script beside this file (expected_values.py and the
*_expected.py) computes the values its tests assert with the textbook
formulas of its methods. What they have in common lives here: the way a
procedure shows a number (12 significant digits), the runtime's sum(), the
refusals every procedure makes of its inputs in the same words, and the
printing and --check of the values against the test sources.

Every output is rounded as the procedures round what they show, to 12
significant digits: float(format(x, ".12g")). A result prints as Python
prints a dict, a refusal as "Value: " and its message, a division by zero (an
internal failure, not a refusal) as "ZeroDivision". The runtime's sum() adds
floats with Neumaier's compensation, as CPython does from 3.12 on; the
CPython 3.11 of this machine adds plainly, so `runtime_sum` does it by hand.

A script finds this module through its own folder, so it runs from anywhere:

    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
"""

import math
import os
import re
import sys

# [SECTION] Refusals of the inputs


class Refused(Exception):
    """A refusal of the inputs: a Value error with the procedure's message."""


def require(condition, message):
    if not condition:
        raise Refused(message)


def is_number(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)


def require_finite(**values):
    for name, v in values.items():
        if not is_number(v) or not math.isfinite(v):
            raise Refused(f"{name} must be a finite number")


def require_positive(**values):
    require_finite(**values)
    for name, v in values.items():
        if v <= 0:
            raise Refused(f"{name} must be positive")


def require_number_list(name, values, count=None, positive=False, zero_or_positive=False):
    """The list as floats, or the refusal a procedure gives: not a list, a
    non-finite entry, an entry of the wrong sign, the wrong length, in that
    order."""
    require(isinstance(values, (list, tuple)) and len(values) > 0, f"{name} must be a list of numbers")
    for x in values:
        require(is_number(x) and math.isfinite(x), f"{name} must hold finite numbers")
        if positive:
            require(0 < x, f"every entry of {name} must be positive")
        if zero_or_positive:
            require(0 <= x, f"every entry of {name} must be zero or positive")
    if count is not None:
        require(len(values) == count, f"{name} must have {count} entries")
    return [float(x) for x in values]


# [SECTION] Arithmetic as the runtime does it


def runtime_sum(items):
    """sum() as the runtime adds, which is CPython 3.12's: from the int 0,
    ints exactly, then floats with Neumaier's compensation once the total is
    a float. The CPython 3.11 of this machine adds floats plainly."""
    total, c, floating = 0, 0.0, False
    for x in items:
        if not floating and isinstance(x, int):
            total += x
            continue
        if not floating:
            total, floating = float(total), True
        t = total + x
        c += (total - t) + x if abs(total) >= abs(x) else (x - t) + total
        total = t
    if floating and c and math.isfinite(c):
        total += c
    return total


def snap(x, ref):
    """Zero for what is only rounding noise beside ref."""
    return 0.0 if abs(x) <= 1e-12 * abs(ref) else x


def bisect(f, lo, hi, halvings=300):
    """The root of f between lo and hi, halved to float resolution."""
    fa, fb = f(lo), f(hi)
    if fa == 0:
        return lo
    if fb == 0:
        return hi
    require(fa * fb < 0, "no root in the admissible range")
    for _ in range(halvings):
        m = 0.5 * (lo + hi)
        if m == lo or m == hi:
            break
        fm = f(m)
        if fm == 0:
            return m
        if (fm < 0) == (fa < 0):
            lo, fa = m, fm
        else:
            hi = m
    return 0.5 * (lo + hi)


def fit_line(x, y):
    """Least-squares slope and intercept of y = a + b x, summed as the runtime sums."""
    n = len(x)
    mx = runtime_sum(x) / n
    my = runtime_sum(y) / n
    sxx = runtime_sum([(xi - mx) ** 2 for xi in x])
    require(0 < sxx, "the times must not all be equal")
    sxy = runtime_sum([(xi - mx) * (yi - my) for xi, yi in zip(x, y)])
    slope = sxy / sxx
    return slope, my - slope * mx


# [SECTION] Results as the tests write them


def clean(x):
    """An output as shown: 12 significant digits, both zeros as 0.0; lists
    entry by entry, texts as they are."""
    if isinstance(x, (list, tuple)):
        return [clean(v) for v in x]
    if isinstance(x, str):
        return x
    x = float(x)
    if x == 0.0:
        return 0.0
    if not math.isfinite(x):
        return x
    return float(format(x, ".12g")) + 0.0


def out(**values):
    """A result dict in the declared order, every number cleaned."""
    return {k: clean(v) for k, v in values.items()}


def shown(f, *args):
    """The test's text of one call: the dict's repr, "Value: " and the
    message of a refusal (or of a runtime Value error such as "math domain
    error"), or "ZeroDivision" for a division by zero, which is an internal
    failure rather than a refusal."""
    try:
        return repr(f(*args))
    except (Refused, ValueError) as e:
        return f"Value: {e}"
    except ZeroDivisionError:
        return "ZeroDivision"


def as_text(value):
    return value if isinstance(value, str) else repr(value)


# [SECTION] Output and the check against the test files


def squeeze(text):
    """A C++ source with its adjacent string literals joined."""
    return re.sub(r'"\s*\n\s*"', "", text)


def print_and_check(sections, heading="# {file}", stands_in="its test", differ_from="the tests",
                    skip=lambda name: False):
    """Prints every (name, value) of every section under its heading and, with
    --check, confirms that each value's text stands verbatim in its test file
    (a refusal may stand there with its quotes escaped, a text of several
    lines as several literals). sections is [(test file, [section function])];
    heading may use {file} and {section}, the function's name. skip(name)
    exempts a row printed only for the reader. Returns the exit status."""
    check = "--check" in sys.argv[1:]
    tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    missing = 0
    for test_file, values_of in sections:
        source = ""
        if check:
            with open(os.path.join(tests, test_file), encoding="utf-8") as f:
                source = squeeze(f.read())
        for values in values_of:
            print(heading.format(file=test_file, section=values.__name__))
            for name, value in values():
                text = as_text(value)
                print(f"{name}: {text}")
                if not check or skip(name):
                    continue
                for part in text.split("\n"):
                    if part not in source and part.replace('"', '\\"') not in source:
                        missing += 1
                        print(f"  NOT IN {test_file}: {part}")
    if check:
        print(f"every value stands in {stands_in}" if missing == 0 else f"{missing} values differ from {differ_from}")
    return 1 if missing else 0
