//===- traverse.h - Closed traverse: misclosure and compass-rule adjustment ---===//
//
// A closed loop of legs given by whole-circle bearings (degrees clockwise
// from north) and lengths in m, from a starting station at (E0, N0). The
// misclosure is spread over the legs in proportion to their lengths
// (Bowditch), and the adjusted stations enclose the loop's area. Returns the
// result dict or the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {misclosure_E, misclosure_N, linear_misclosure, precision, E, N, area}:
// dep = d sin(az), lat = d cos(az); the misclosure is the sum of each, the
// precision X of 1:X is sum(d) / linear misclosure (0 when the loop closes
// to within 1e-12 of its length); E and N hold the adjusted coordinates of
// the n stations, the start first and the closing point not repeated.
PyResult traverse_bowditch_adjustment(PyValue az, PyValue d, PyValue E0, PyValue N0);

} // namespace zu::civil
