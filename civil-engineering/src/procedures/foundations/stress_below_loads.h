//===- stress_below_loads.h - Vertical stress below uniform surface loads -----===//
//
// The vertical stress increase at a depth below a flexible, uniformly loaded
// strip, rectangle or circle on an elastic, homogeneous, isotropic
// half-space, with the influence factor I = dsigma / q. Pressures and lengths
// in SI units. Each returns its result dict or the error that ended it (a
// Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {dsigma, I}: I = (1/pi)[atan(u/z) + u z/(u^2 + z^2)] from u = x - B/2 to
// x + B/2, x the offset from the strip's centreline (plane strain).
PyResult stress_below_strip_load(PyValue q, PyValue B, PyValue z, PyValue x);
// {dsigma, I} below the "corner" or the "centre" of a B x L rectangle; the
// centre is the shared corner of four B/2 x L/2 quarters.
PyResult stress_below_rectangular_load(PyValue q, PyValue B, PyValue L, PyValue z, PyValue position);
// {dsigma, I}: I = 1 - (1/(1 + (a/z)^2))^1.5 below the centre of a circle.
PyResult stress_below_circular_load(PyValue q, PyValue a, PyValue z);

// Newmark's influence factor below the corner of a uniformly loaded
// rectangle whose sides are m and n times the depth (m, n >= 0):
// (1/4 pi)[2mn sqrt(s)/(s + m^2 n^2) (s + 1)/s + atan2(2mn sqrt(s), s - m^2 n^2)]
// with s = m^2 + n^2 + 1; 0.0 for m or n zero, towards 0.25 as both grow.
PyResult rect_load_influence(const PyValue& m, const PyValue& n);

} // namespace zu::civil
