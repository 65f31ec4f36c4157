//===- manning.h - Manning and Chezy flow on runtime values -------------------===//
//
// Manning's formula in SI units, V = R^(2/3) S^(1/2) / n, with the checks
// every Manning procedure shares, the Manning discharges of rectangular,
// trapezoidal and part-full circular sections, and the Chezy velocity and
// the conversions between Chezy's C and Manning's n.
//
#pragma once

#include "procedures/core/formula.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// V = R^(2/3) sqrt(S) / n, one runtime operation at a time: 2.0 / 3.0, the
// power, the square root, the product, the quotient. Checks nothing: callers
// check R, S and n first.
NumResult manning_velocity_formula(const Num& R, const Num& S, const Num& n);

// The checks of a slope and a Manning's n, first failure deciding: S and n
// finite, S and n positive, then Value "the slope S is a fraction (m/m)
// below 1", then Value "Manning's n must lie between 0.005 and 0.2" (both
// bounds inclusive).
Status manning_checks(const Num& S, const Num& n);

// The Manning outputs of a section of area A and wetted perimeter P: the
// dict "Q", "V", "A", "R", each cleaned on its own from unrounded values.
PyResult mann_out(const Num& A, const Num& P, const Num& S, const Num& n);

// [SECTION] Procedures

PyResult manning_velocity(PyValue R, PyValue S, PyValue n);
PyResult manning_rectangular_discharge(PyValue b, PyValue y, PyValue S, PyValue n);
PyResult manning_trapezoidal_discharge(PyValue b, PyValue y, PyValue z, PyValue S, PyValue n);
// Also "Q_full", the full-bore capacity, and "ratio" = Q / Q_full.
PyResult manning_partially_full_pipe(PyValue D, PyValue y, PyValue S, PyValue n);
PyResult manning_from_chezy(PyValue C, PyValue R);
PyResult chezy_velocity(PyValue C, PyValue R, PyValue S);
PyResult chezy_from_manning(PyValue n, PyValue R);

} // namespace zu::civil
