#!/usr/bin/env python3
"""Writes automation_report_values.inc (beside this script): expected values
of the state report tests.

- kCardFormulas: per capability card of desktop/card/*.json, the formula line
  the report gives (the card's "eq" notation expanded into runs, superscript
  runs as "^(..)", subscript runs as "_(..)", joined and trimmed; null when
  nothing is left) and the conditions as a JSON array text.
- kRectCases: a region in points and a points-to-pixels factor to the pixel
  rectangle [x, y, w, h]: single-precision products (and difference) rounded
  to the nearest whole number, halves away from zero.
- kWidthCases: a content width in points (single precision) to the reported
  width text and whether the navigation shows with no choice made (from 900
  points, unrounded).
- kAssignmentCases: a value read from a question to its banner text.

Run by hand with CPython 3.11 when the cards or the cases change; the tests
only read the generated table.
"""
import glob
import json
import math
import os
import platform
import struct

here = os.path.dirname(os.path.abspath(__file__))
card_dir = os.path.join(here, '..', '..', '..', 'card')


def c_string(text):
    out = '"'
    for ch in text:
        if ch in '"\\':
            out += '\\' + ch
        elif ch == '\n':
            out += '\\n'
        else:
            out += ch
    return out + '"'


# The "eq" notation: ^{..} / _{..} script runs; unbraced, a script is a run
# of ASCII letters and digits, or one other character. Neighbouring runs of
# one style merge.
def eq_runs(src):
    runs = []

    def add(text, style):
        if runs and runs[-1][1] == style:
            runs[-1][0] += text
        else:
            runs.append([text, style])

    i = 0
    while i < len(src):
        c = src[i]
        if c not in '^_':
            add(c, 0)
            i += 1
            continue
        style = 1 if c == '^' else 2
        i += 1
        if src[i] == '{':
            close = src.index('}', i)
            add(src[i + 1:close], style)
            i = close + 1
        else:
            j = i
            while j < len(src) and src[j].isascii() and src[j].isalnum():
                j += 1
            if j == i:
                j = i + 1
            add(src[i:j], style)
            i = j
    return runs


def formula(src):
    out = ''
    for text, style in eq_runs(src):
        out += text if style == 0 else ('^(%s)' % text if style == 1 else '_(%s)' % text)
    # White space as Unicode counts it (str.strip()).
    out = out.strip()
    return out or None


cards = []
for path in sorted(glob.glob(os.path.join(card_dir, '*.json'))):
    if os.path.basename(path) == 'model.json':
        continue
    with open(path, encoding='utf-8') as f:
        doc = json.load(f)
    for key, card in doc['cards'].items():
        holds = json.dumps(card['conditions'], ensure_ascii=False, separators=(',', ':'))
        cards.append((key, formula(card['eq']), holds))
cards.sort()


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def round_away(x):
    return math.copysign(math.floor(abs(x) + 0.5), x)


def whole_text(x):
    # Whole single-precision values below 1e16 read as digits and ".0".
    assert x == int(x) and abs(x) < 1e16
    return '%d.0' % int(x)


rect_cases = []
for left, top, right, bottom, factor in [
        (10.25, 20.0, 110.25, 44.0, 2.0),
        (0.0, 0.0, 1280.0, 52.0, 1.0),
        (0.5, 0.5, 1.5, 2.5, 1.0),
        (-0.5, -1.5, 3.25, 4.75, 1.0),
        (12.3, 45.6, 78.9, 101.1, 1.25),
        (100.0, 200.0, 300.5, 400.5, 1.5),
        (7.2, 3.3, 19.9, 8.8, 3.0),
        (0.1, 0.1, 0.3, 0.3, 2.5),
        ]:
    l, t, r, b, k = (f32(v) for v in (left, top, right, bottom, factor))
    x = round_away(f32(l * k))
    y = round_away(f32(t * k))
    w = round_away(f32(f32(r - l) * k))
    h = round_away(f32(f32(b - t) * k))
    rect_cases.append((left, top, right, bottom, factor,
                       '[%s,%s,%s,%s]' % tuple(whole_text(v) for v in (x, y, w, h))))

width_cases = []
for width in [1279.6, 899.5, 900.0, 899.9, 640.0, 1024.4, 0.4, 7680.5]:
    w = f32(width)
    width_cases.append((width, whole_text(round_away(w)), w >= 900.0))


def trim_point_zero(text):
    # A final ".0" goes when an optional minus and at least one digit precede it.
    if text.endswith('.0'):
        head = text[:-2]
        digits = head[1:] if head.startswith('-') else head
        if digits and all('0' <= c <= '9' for c in digits):
            return head
    return text


assignment_cases = []
for symbol, value, unit in [
        ('b', '2.0', 'm'), ('b', '2.05', 'm'), ('b', '20.0', 'm'), ('n', '3.0', ''),
        ('y', '0.50', 'm'), ('Q', '-12.0', 'm^3/s'), ('x', '.0', ''), ('x', '-.0', ''),
        ('x', '1e5.0', 'm'), ('x', '2.50', ''), ('x', '-0.0', 'm'), ('x', '7', 'kPa')]:
    v = trim_point_zero(value)
    assignment_cases.append((symbol, value, unit, '%s = %s %s' % (symbol, v, unit) if unit else '%s = %s' % (symbol, v)))

with open(os.path.join(here, 'automation_report_values.inc'), 'w', encoding='utf-8') as out:
    out.write('// Generated by automation_report_values.py from CPython %s; do not edit.\n' % platform.python_version())
    out.write('constexpr CardFormula kCardFormulas[] = {\n')
    for key, f, holds in cards:
        out.write('    {%s, %s, %s},\n' % (c_string(key), c_string(f) if f is not None else 'nullptr', c_string(holds)))
    out.write('};\n')
    out.write('constexpr RectCase kRectCases[] = {\n')
    for l, t, r, b, k, text in rect_cases:
        out.write('    {%rf, %rf, %rf, %rf, %rf, %s},\n' % (l, t, r, b, k, c_string(text)))
    out.write('};\n')
    out.write('constexpr WidthCase kWidthCases[] = {\n')
    for w, text, nav in width_cases:
        out.write('    {%rf, %s, %s},\n' % (w, c_string(text), 'true' if nav else 'false'))
    out.write('};\n')
    out.write('constexpr AssignmentCase kAssignmentCases[] = {\n')
    for s, v, u, text in assignment_cases:
        out.write('    {%s, %s, %s, %s},\n' % (c_string(s), c_string(v), c_string(u), c_string(text)))
    out.write('};\n')
