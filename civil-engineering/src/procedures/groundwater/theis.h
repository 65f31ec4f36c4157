//===- theis.h - Transient drawdown around pumped wells (Theis) ---------------===//
//
// A confined, homogeneous aquifer of transmissivity T and storativity S,
// pumped at constant rates from wells that all started at t = 0. The
// drawdown of one well at distance r is Q W(u)/(4 pi T) with
// u = r^2 S/(4 T t); several wells superpose. Inputs in SI units, but the
// rates of a well field are plain m^3 per day as given.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// W(u) = E1(u), the exponential integral, for a float u > 0: the series
// -gamma - ln u - sum (-u)^k/(k k!) up to u = 1, the continued fraction by
// the modified Lentz method above. It checks nothing: u = 0 (and a negative
// u) ends in the logarithm's "math domain error".
PyResult theis_well_function(const PyValue& u);

// {s, u, W}: all five inputs positive, S below 1 and u at most 50 (beyond,
// the drawdown is below 1e-23 of Q/(4 pi T) and the request is refused).
PyResult theis_drawdown(PyValue Q, PyValue T, PyValue S, PyValue r, PyValue t);

// {s, parts}: one Theis drawdown per well at the point (x0, y0), injection
// wells (negative rates) adding negative shares; a well with u > 50 adds 0.0.
// The point must stay at least 5 cm from every well.
PyResult well_field_drawdown(PyValue wx, PyValue wy, PyValue Qs, PyValue T, PyValue S, PyValue t, PyValue x0,
                             PyValue y0);

} // namespace zu::civil
