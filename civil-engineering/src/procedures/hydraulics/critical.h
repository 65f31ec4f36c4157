//===- critical.h - Critical depth, Froude number and alternate depths --------===//
//
// Critical flow in open channels: the critical depth of a discharge in a
// rectangle (closed form), a trapezoid and a part-full circle (bisection on
// Q^2 T = g A^3); the Froude number and flow regime of a rectangular
// channel; the specific energy of a depth and its alternate depth.
//
// Each procedure takes its inputs in SI units in the declared order and
// returns its result dict, or the error that ended it: a Value error is the
// refusal of its inputs.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {yc, Vc, Emin, q}: yc = (q^2/g)^(1/3) with q = Q/b, Emin = 1.5 yc.
PyResult critical_depth_rectangular(PyValue Q, PyValue b);
// {yc, Ac, Vc, Emin} for bottom width b >= 0 and side slope z > 0, yc
// sought between 1e-12 m and 10000 m.
PyResult critical_depth_trapezoidal(PyValue Q, PyValue b, PyValue z);
// {yc, Ac, Vc, Emin} in a conduit of diameter D; refused when the critical
// depth would lie above 0.95 D.
PyResult critical_depth_circular(PyValue Q, PyValue D);

// "critical" when |Fr - 1| <= 1e-9, else "subcritical" below 1 and
// "supercritical" above.
PyResult flow_regime(const PyValue& Fr);

// {Fr, V, regime} of a rectangular channel at depth y.
PyResult channel_froude_number(PyValue Q, PyValue b, PyValue y);
// {E, y_alt, yc, Fr, regime}: the specific energy at y and the other depth
// with the same energy; refused within 0.001 of Fr = 1.
PyResult alternate_depth_rectangular(PyValue Q, PyValue b, PyValue y);

// The self-check of critical_depth_trapezoidal (a SelfCheck of the finish
// step): Q^2 T against g A^3 at the returned yc and Ac.
PyResult critical_depth_trapezoidal_check(const PyValue& outputs, const PyValue& inputs);

} // namespace zu::civil
