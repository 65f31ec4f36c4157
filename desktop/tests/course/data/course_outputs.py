# Expected numbers of the course outputs, computed independently of the
# program: run times to tenths, thumbnail times, course totals. Writes
# course_outputs.inc beside this script.
from decimal import Decimal, ROUND_HALF_UP
from pathlib import Path


def half_away(x):
    # Decimal(x) is the double's exact value, so only a true half rounds up.
    return float(Decimal(x).to_integral_value(rounding=ROUND_HALF_UP)) if x >= 0 else \
        -float(Decimal(-x).to_integral_value(rounding=ROUND_HALF_UP))


def text(x):
    return repr(float(x))


def cpp(s):
    return '"' + s + '"'


lines = ['// Made by course_outputs.py; do not edit.']

tenths = [12.34, 12.35, 0.05, 0.25, 0.15, 1.45, 2.675, 59.95, 0.0, 3.0, 0.04999, 7.25, 123456.789, 3599.99]
lines.append('struct TenthsCase { double run; const char* text; };')
lines.append('inline constexpr TenthsCase kTenths[] = {')
for t in tenths:
    lines.append(f'    {{{t!r}, {cpp(text(half_away(t * 10.0) / 10.0))}}},')
lines.append('};')

# (at or None, length) -> clamp(at or 0.4 length, 0, max(length - 0.1, 0))
thumbs = [(90.0, 60.0), (-5.0, 60.0), (None, 60.0), (None, 0.0), (3.0, 0.0), (0.05, 0.05), (None, 7.7), (59.95, 60.0),
          (12.5, 60.0)]
lines.append('struct ThumbCase { bool has_at; double at, length; const char* text; };')
lines.append('inline constexpr ThumbCase kThumbs[] = {')
for at, length in thumbs:
    t = at if at is not None else 0.4 * length
    t = min(max(t, 0.0), max(length - 0.1, 0.0))
    lines.append(f'    {{{"true" if at is not None else "false"}, {at or 0.0!r}, {length!r}, {cpp(text(t))}}},')
lines.append('};')

totals = [[12.3456, 7.0004], [0.1, 0.2], [1.0005], [2.5, 2.5, 2.5], [0.0004], [1e6, 0.0015]]
lines.append('struct TotalCase { std::vector<double> seconds; const char* text; };')
lines.append('inline const TotalCase kTotals[] = {')
for seconds in totals:
    s = 0.0
    for x in seconds:
        s += x
    lines.append('    {{' + ', '.join(repr(x) for x in seconds) + '}, ' + cpp(text(half_away(s * 1000.0) / 1000.0)) + '},')
lines.append('};')

Path(__file__).with_name('course_outputs.inc').write_text('\n'.join(lines) + '\n')
