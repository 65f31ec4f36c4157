//===- linalg.h - Dense linear solver, straight-line fit and polygon area -----===//
//
// Small numeric routines that several procedures share. They compute with
// the runtime's operations on whatever number kinds they are given, so their
// results, errors and work steps are those of the written Python algorithm.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// x with A x = b by Gaussian elimination with partial pivoting on an
// augmented copy (A and b are left unchanged). Fails with Value "singular
// loop system" at the first column whose largest remaining magnitude is not
// above 1e-300 (NaN included). Malformed rows fail in the runtime's
// indexing (Index) or list concatenation (Type).
PyResult solve_linear_system(const PyValue& A, const PyValue& b);

// The least-squares line y = intercept + slope t as the tuple (slope,
// intercept). Fails with Value "the times must not all be equal" when the
// spread of t is not above 0, and with ZeroDivision for an empty t.
PyResult fit_line(const PyValue& t, const PyValue& y);

// The signed shoelace area of the closed polygon through `points` (each a
// pair x, y): positive counterclockwise, 0.0 for fewer than three points.
PyResult polygon_area(const PyValue& points);

} // namespace zu::civil
