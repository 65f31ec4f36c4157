#!/usr/bin/env python3
"""Writes format_cases.inc (beside this script): format(value, spec) as CPython 3.11 gives it.

Run by hand with CPython 3.11 when the case list changes; CI does not run it
and the tests only read the generated tables. Three sources:
  - CPython's own Lib/test/formatfloat_testcases.txt ('%.Nf', '%.Ne', '%.Ng'
    and '%r' rows, rewritten as format() specs and checked through format());
  - random integers, big integers and floats under random specs drawn only
    from the part of the mini-language where the runtime follows CPython
    (the deliberate differences are listed in zu/pyfmt.h and are not drawn);
  - Fractions under '.Nf', whose expected text is computed exactly with
    round() of Fraction (half to even) because CPython 3.11's Fraction has no
    __format__, and under other specs through float(r).
Floats are written as hex literals so they are exact.
"""
import math
import os
import platform
import random
import struct
import test
from fractions import Fraction

rng = random.Random(20261213)


def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def expect(value, spec):
    try:
        return format(value, spec)
    except ValueError as e:
        return '<Value: %s>' % e
    except OverflowError:
        return '<Overflow: >'


# [1] CPython's float formatting test file.
testfile_cases = []
path = os.path.join(os.path.dirname(test.__file__), 'formatfloat_testcases.txt')
with open(path) as f:
    for line in f:
        line = line.split('--')[0].strip()
        if not line:
            continue
        lhs, rhs = line.split('->')
        fmt, arg = lhs.split()
        want = rhs.strip()
        if fmt == '%r':
            spec = ''
        elif fmt[-1] in 'feg' and '#' not in fmt and fmt[1] == '.':
            spec = fmt[1:]
        else:
            continue  # '#' and bare '%f'/'%e' rows differ only in flags we do not copy
        x = float(arg)
        assert format(x, spec) == want, (fmt, arg)
        testfile_cases.append((x, spec, want))


# [2] Random specs where the runtime follows CPython.
def int_spec(allow_char):
    t = rng.choice(['', 'd', 'b', 'o', 'x', 'X', 'c' if allow_char else 'd', 'f', 'e', 'g', '%'])
    is_float_type = t in 'feg%' and t != ''
    is_char = t == 'c'
    align = rng.choice(['<', '>', '^'] if is_char else ['', '', '<', '>', '^', '='])
    fill = rng.choice(['', '*', '€', 'x']) if align else ''
    sign = '' if is_char else rng.choice(['', '', '+', ' ', '-'])
    if is_float_type and sign == '-' and not align:
        sign = ''  # a bare "-" before a float precision is read differently
    alt = rng.choice(['', '#']) if t in ('b', 'o', 'x', 'X') else ''
    width = str(rng.randint(1, 25)) if rng.random() < 0.6 else ''
    zero = '0' if (not align and not is_char and rng.random() < 0.3) else ''
    grouping = ''
    if not zero and not is_char and rng.random() < 0.4:
        grouping = ',' if (t in ('', 'd') or is_float_type) else rng.choice(['_', ','])
        if is_float_type and grouping == '_':
            grouping = ','
    precision = ''
    if is_float_type and rng.random() < 0.8:
        precision = '.%d' % rng.randint(0, 12)
    elif t in ('', 'd') and rng.random() < 0.05:
        precision = '.2'  # refused for integers
    return fill + align + sign + alt + zero + width + grouping + precision + t


def float_spec():
    t = rng.choice(['f', 'f', 'e', 'g', '%', ''])
    align = rng.choice(['', '', '<', '>', '^', '='])
    fill = rng.choice(['', '*', '€']) if align else ''
    width = str(rng.randint(1, 30)) if (rng.random() < 0.6 or (t == '' and True)) else ''
    sign = rng.choice(['', '+', ' ', '-'])
    zero = '0' if (not align and rng.random() < 0.3) else ''
    grouping = ',' if (not zero and rng.random() < 0.3) else ''
    precision = '.%d' % rng.randint(0, 17) if rng.random() < 0.8 else ''
    padded = bool(width or align or zero or sign == ' ')
    if t == '':
        # No type: only the padded repr matches (no precision, sign or group).
        precision, grouping = '', ''
        sign = rng.choice(['', ' ', '-'])
        if not width:
            width = '12'
        padded = True
    if sign == '-' and not padded:
        sign = ''
    return fill + align + sign + zero + width + grouping + precision + t


def random_double():
    r = rng.random()
    if r < 0.25:
        bits = rng.getrandbits(64)
        x = struct.unpack('<d', struct.pack('<Q', bits))[0]
        if math.isnan(x):
            return 0.5
        return x
    if r < 0.7:
        return rng.choice([1, -1]) * rng.uniform(1, 10) * 10.0 ** rng.randint(-8, 22)
    if r < 0.9:
        return rng.randint(-40000, 40000) / 2 ** rng.randint(0, 8)  # exact ties
    return rng.choice([0.0, -0.0, math.inf, -math.inf, math.nan, 0.5, 2.5, 1e16, 1e-5, 123456789.0])


int_cases = []
for _ in range(700):
    r = rng.random()
    if r < 0.5:
        v = rng.randint(-1000, 100000)
    elif r < 0.8:
        v = rng.randint(-2 ** 63, 2 ** 63 - 1)
    else:
        v = rng.choice([1, -1]) * rng.randint(2 ** 63, 10 ** 40)
    spec = int_spec(allow_char=0 <= v < 0x110000 and not 0xD800 <= v <= 0xDFFF)
    int_cases.append((v, spec, expect(v, spec)))
for v in (0, 1, -1, 2 ** 63 - 1, -2 ** 63, 2 ** 63, -2 ** 63 - 1, 2 ** 64, 10 ** 30, -10 ** 30):
    for spec in ('', 'd', ',', '_', 'x', '#X', '#b', '_o', '+', ' ', '>30', '030', '.3e', '.2f', 'g', '%'):
        int_cases.append((v, spec, expect(v, spec)))

float_cases = []
for _ in range(900):
    x = random_double()
    spec = float_spec()
    float_cases.append((x, spec, expect(x, spec)))

fraction_cases = []
for _ in range(300):
    den = rng.choice([2, 3, 7, 8, 16, 200, 1000, 3 ** 20, rng.randint(1, 10 ** 6)])
    num = rng.randint(-10 ** 8, 10 ** 8)
    q = Fraction(num, den)
    if rng.random() < 0.7:
        n = rng.randint(0, 12)
        spec = '.%df' % n
        k = round(q * 10 ** n)  # exact, half to even
        digits = str(abs(k)).rjust(n + 1, '0')
        text = digits[:-n] + '.' + digits[-n:] if n else digits
        if k < 0 or (k == 0 and q < 0):
            text = '-' + text
        fraction_cases.append((q, spec, text))
    else:
        spec = float_spec()
        fraction_cases.append((q, spec, expect(float(q), spec)))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'format_cases.inc')
with open(out, 'w', encoding='utf-8') as f:
    f.write('// Generated by format_cases.py (beside this file) from CPython %s; do not edit.\n' % platform.python_version())
    f.write('#ifdef ZU_FLOAT_CASES\n')
    for x, spec, text in testfile_cases + float_cases:
        f.write('{%s, %s, %s},\n' % (float.hex(x) if math.isfinite(x) else
                                     {'inf': 'kInf', '-inf': '-kInf', 'nan': 'kNan'}[repr(x)],
                                     c_string(spec), c_string(text)))
    f.write('#endif\n#ifdef ZU_INT_CASES\n')
    for v, spec, text in int_cases:
        f.write('{"%d", %s, %s},\n' % (v, c_string(spec), c_string(text)))
    f.write('#endif\n#ifdef ZU_FRACTION_CASES\n')
    for q, spec, text in fraction_cases:
        f.write('{"%d", "%d", %s, %s},\n' % (q.numerator, q.denominator, c_string(spec), c_string(text)))
    f.write('#endif\n')
print(len(testfile_cases), 'test-file rows,', len(float_cases), 'floats,', len(int_cases), 'ints,',
      len(fraction_cases), 'fractions')
