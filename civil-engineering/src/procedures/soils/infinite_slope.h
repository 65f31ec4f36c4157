//===- infinite_slope.h - Factor of safety of an infinite slope ---------------===//
//
// A planar slip surface parallel to a long uniform slope, dry or with seepage
// parallel to it. Stresses and unit weights in SI units, angles in degrees,
// the water-table height as a fraction m of the slip depth. Returns the
// result dict or the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {FS, tau, sigma_eff}: tau = gam z sin(beta) cos(beta),
// sigma' = (gam - m gamma_w) z cos^2(beta), FS = (c + sigma' tan(phi)) / tau.
PyResult infinite_slope_factor_of_safety(PyValue c, PyValue phi, PyValue gam, PyValue z, PyValue beta, PyValue m);

} // namespace zu::civil
