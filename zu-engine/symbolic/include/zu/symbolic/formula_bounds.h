//===- formula_bounds.h - Formula values with a bound on their rounding error -===//
//
// formula_eval values a formula tree as formula_value does and carries err,
// a first-order bound on the rounding error of that value, from the leaves
// to the root: every leaf is off by up to one unit in the last place (ε
// relative), every sum and product adds its own rounding, and functions and
// powers scale what they receive by a bound on their derivative. With it a
// caller can tell a true zero from cancellation noise.
//
// The value equals formula_value's, with one exception: a power evaluated
// here never takes the cube-root shortcut (x ** (1/3) is pow(x, 0.333...)).
// Function values come from formula_value, so a power inside a function's
// argument still does. Infinities and NaNs are not errors; they carry into
// err. The errors are those of formula_value.
//
#pragma once

#include "zu/base/text_result.h"
#include "zu/symbolic/formula_tree.h"
#include "zu/symbolic/formula_value.h"

namespace zu {

struct FormulaBounded {
  double re = 0;
  double im = 0;
  double err = 0;  // >= 0; may be +infinity
};

TextResult<FormulaBounded> formula_eval(const FormulaNode& node, const FormulaBindings& bindings);

} // namespace zu
