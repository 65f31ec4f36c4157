#!/usr/bin/env python3
"""Expected values of window_ask_test.cpp and window_cards_test.cpp, computed
apart from the program from the layout rules of the ask panel and the cards.

Line heights: the toolkit sizes a font so that its hhea ascent minus descent
spans the size it is given; the window asks for an em of s points, so a line
of family F at s points is s * (ascent - descent) / unitsPerEm of F's first
font, read here from the font file itself.
"""
import math
import struct

LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def line_ratio(path):
    data = open(path, "rb").read()
    (count,) = struct.unpack(">H", data[4:6])
    tables = {}
    for i in range(count):
        rec = 12 + 16 * i
        tag = data[rec:rec + 4].decode("latin-1")
        (off,) = struct.unpack(">I", data[rec + 8:rec + 12])
        tables[tag] = off
    (upem,) = struct.unpack(">H", data[tables["head"] + 18:tables["head"] + 20])
    asc, desc = struct.unpack(">hh", data[tables["hhea"] + 4:tables["hhea"] + 8])
    return (asc - desc) / upem


ratio = line_ratio(LIBERATION)
field_line = 15.5 * ratio
hint_line = 12.0 * ratio
print(f"line ratio {ratio!r}; field line {field_line!r}; hint line {hint_line!r}")

# The column: at most 1040 wide, centred. Windows without the navigation
# panel, whose bottom panel has 18-point margins at the sides.
print("\n# window width -> ask_box left, right; ask_button left, right")
for window in (1236, 1076, 1100, 736, 500):
    avail = window - 36
    w = min(avail, 1040)
    m = max((avail - w) / 2, 0)
    left = 18 + m
    right = left + w
    print(f"{{{window}, {left!r}, {right!r}, {right - 10 - 96!r}, {right - 10!r}}},")

# The box: 10 above and below a row as tall as the field (rows * line + 8,
# at most 132) or the 42-point button.
print("\n# rows -> box height")
for rows in (1, 2, 3, 10):
    field = min(rows * field_line + 8, 132)
    print(f"rows {rows}: box {10 + max(field, 42) + 10!r}")
print(f"hint row under the box: {4 + hint_line!r}; panel margins 8 and 10")

# The example of the hint in a narrow window.
def hint_example(example, field_width):
    n = max(math.floor(field_width / 7.4), 0) if field_width > 0 else 0
    n = max(n - 18, 0)
    limit = n if n >= 21 else 20
    if len(example) > limit:
        return example[:limit].rstrip() + "\u2026"
    return example


print("\n# (example, field width) -> hint example")
examples = [
    ("What is the critical depth in a channel?", 300),
    ("What is the critical depth in a channel?", 100),
    ("What is the critical depth in a channel?", -5),
    ("What is the critical depth in a channel?", 290),
    ("What is the critical depth in a channel?", 282),
    ("Wie groß ist die Grenztiefe überhaupt hier?", 300),
    ("The flow of a big river in summer", 300),
    ("The flow of a big river in summer", 290),
    ("Short question", 100),
    ("Exactly twenty chars", 100),
]
for ex, fw in examples:
    print(f'{{"{ex}", {fw}, "{hint_example(ex, fw)}"}},')

# The other readings' estimate: 7 points a character and 34 a chip; the
# chips show inline when the card's width less 120 reaches it.
print("\n# labels -> estimate")
for labels in (["Froude number", "Normal depth", "Specific energy"],
               ["Critical depth · Civil engineering"]):
    e = sum(7 * len(l) + 34 for l in labels)
    print(labels, e, "inline from a card width of", e + 120)
