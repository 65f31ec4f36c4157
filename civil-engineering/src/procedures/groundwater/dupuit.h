//===- dupuit.h - Unconfined flow between two water bodies with recharge ------===//
//
// Steady Dupuit flow through a homogeneous aquifer on a horizontal base
// between water bodies at x = 0 (head h1) and x = L (head h2), with uniform
// recharge W on the strip between them. Inputs in SI units.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// A function value of one distance x: the squared water-table height
// h^2 = h1^2 - (h1^2 - h2^2) x/L + (W/K)(L - x) x, holding copies of the
// five numbers.
PyValue dupuit_head_squared(PyValue h1, PyValue h2, PyValue L, PyValue W, PyValue K);

// {q0, qL, x_divide, h_max}: the flows per unit width at both water bodies,
// positive toward x = L (a flow within 1e-12 of |K G| + W L is 0.0), the
// divide where q(x) = K (h1^2 - h2^2)/(2L) - W (L/2 - x) vanishes, reported
// even outside 0..L, and the highest water table: at the divide when it lies
// strictly between the bodies, else the higher of the two heads. All five
// inputs positive.
PyResult dupuit_flow_with_recharge(PyValue K, PyValue h1, PyValue h2, PyValue L, PyValue W);

} // namespace zu::civil
