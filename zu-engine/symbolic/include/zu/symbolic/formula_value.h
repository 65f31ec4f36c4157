//===- formula_value.h - Formula trees valued in complex doubles, Lambert W ---===//
//
// The value of a formula tree at given symbol values, as a complex number in
// doubles. Real arguments take real shortcuts (log of a positive number, a
// power of a positive base, the cube root of a non-negative base), so that a
// formula over real inputs stays exactly real where it can; everything else
// goes through the principal branches of log, power, asin and acos.
//
// Overflow, division by zero and domain problems of the real functions are
// not errors: they leave infinities and NaNs in the value for the caller to
// test. The errors are texts, and the first one met in evaluation order is
// the result: "no value for {name}", "complex atan", "LambertW of a complex
// number", the texts of lambert_w, and "{function} without an argument" for
// a function node whose argument list is empty.
//
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "zu/base/text_result.h"
#include "zu/symbolic/formula_tree.h"

namespace zu {

// Symbol name -> value; a symbol is looked up by exact name.
using FormulaBindings = std::unordered_map<std::string, double>;

// A complex value as two doubles. The arithmetic below is written out part
// by part on purpose: std::complex rescues infinities in ways the formula
// rules do not.
struct FormulaComplex {
  double re = 0;
  double im = 0;
  bool operator==(const FormulaComplex&) const = default;
};

TextResult<FormulaComplex> formula_value(const FormulaNode& node, const FormulaBindings& bindings);

enum class LambertBranch : std::uint8_t { Principal, Lower };

// The real Lambert W: w with w e^w = x, on the principal branch (w >= -1,
// x >= -1/e) or the lower one (w <= -1, -1/e <= x < 0). Both give exactly
// -1 at the branch point, and at points so close to it (1 + e x below
// 5e-7) that Halley's iteration would only add noise the branch-point
// series is the value. Fails with "LambertW of NaN", "LambertW below -1/e
// has no real value", "the lower branch of LambertW is real only for -1/e <=
// x < 0" or "LambertW did not converge".
TextResult<double> lambert_w(double x, LambertBranch branch);

// The complex functions of the evaluator. A real argument (im exactly 0)
// inside the real domain gives the real function's value with im 0.
FormulaComplex complex_log(FormulaComplex z);
FormulaComplex complex_exp(FormulaComplex z);
FormulaComplex complex_sin(FormulaComplex z);
FormulaComplex complex_cos(FormulaComplex z);
FormulaComplex complex_asin(FormulaComplex z);
FormulaComplex complex_acos(FormulaComplex z);
// z to the power w: the real power for a positive real base or a whole real
// exponent; 0 ** w is 0 for Re w > 0 (infinite for a real w <= 0, NaN for a
// complex one); otherwise exp(w log z) on the principal branch.
FormulaComplex complex_pow(FormulaComplex z, FormulaComplex w);

// The modulus, without overflow or underflow on the way.
double complex_mod(FormulaComplex z);

} // namespace zu
