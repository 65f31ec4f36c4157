#!/usr/bin/env python3
"""Expected texts of CivilFigureNumbersCases.TypedInputsAndUnits
(civil_figure_numbers_test.cpp), computed afresh with CPython, not from
the program: Terzaghi's ultimate bearing capacity of the worked example
(c = 20 kPa, gamma = 18 kN/m^3, B = 2 m, Df = 1.5 m, Nc = 37.16, Nq =
22.46, Ngamma = 19.13) for each footing shape, qu = s_c c Nc + gamma Df Nq
+ s_g gamma B Ngamma with (s_c, s_g) = strip (1, 0.5), square (1.3, 0.4),
circular (1.3, 0.3), in kPa and four significant digits, as the bars' axis
writes them. Run by hand after a change of the formula; the test holds the
output."""

c, gam, B, Df, Nc, Nq, Ng = 20.0, 18.0, 2.0, 1.5, 37.16, 22.46, 19.13
lines = []
for shape, sc, sg in (("strip", 1.0, 0.5), ("square", 1.3, 0.4), ("circular", 1.3, 0.3)):
    qu = sc * c * Nc + gam * Df * Nq + sg * gam * B * Ng
    lines.append("%s: %s kPa" % (shape, "%.4g" % qu))
print("; ".join(lines) + ".")
