//===- curves.h - Horizontal circular and vertical parabolic curves -----------===//
//
// The setting-out elements of a simple circular curve between two straights,
// and elevations on an equal-tangent vertical parabola of a road or rail
// profile. Lengths, chainages and stations in m, the deflection angle in
// degrees, grades as fractions. Each returns its result dict or the error
// that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {T, L, LC, E, M, PC, PT} for radius R and deflection angle Delta (0 < Delta
// < 180): T = R tan(D/2), L = R D, LC = 2R sin(D/2), E = R (sec(D/2) - 1),
// M = R (1 - cos(D/2)); PC = PI - T and PT = PC + L, the chainages running
// along the back tangent and then along the curve.
PyResult horizontal_circular_curve(PyValue R, PyValue Delta, PyValue PI);

// {elev, x_turn, elev_turn, r, BVC, elev_BVC}: the curve starts at BVC =
// PVI - L/2 and y = y_BVC + g1 x + (g2 - g1) x^2 / (2L) with x from the BVC;
// the station x must lie on the curve (1e-9 m of slack at either end). The
// turning point is the vertex where the grade is zero, or, when that lies
// off the curve, the end that is highest on a crest and lowest on a sag.
// r is the change of grade in % per m.
PyResult vertical_parabolic_curve(PyValue g1, PyValue g2, PyValue L, PyValue PVI, PyValue elev_PVI, PyValue x);

// The elevation on the parabola through (s0, y0) with grade g1 there and
// grade changing by r per m, as a function value of one station s:
// y0 + g1 (s - s0) + r (s - s0)^2 / 2. It checks nothing; errors of the
// arithmetic reach its caller.
PyValue parabolic_curve_elevation(PyValue y0, PyValue g1, PyValue s0, PyValue r);

} // namespace zu::civil
