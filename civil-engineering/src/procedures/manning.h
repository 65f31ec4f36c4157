//===- manning.h - Manning's mean velocity on runtime values ------------------===//
#pragma once

#include "procedures/formula.h"

namespace zu::civil {

// V = R^(2/3) sqrt(S) / n, one runtime operation at a time: 2.0 / 3.0, the
// power, the square root, the product, the quotient. Checks nothing: callers
// check R, S and n first.
NumResult manning_velocity_formula(const Num& R, const Num& S, const Num& n);

} // namespace zu::civil
