//===- math.h - The math and cmath module functions ----------------------------===//
//
// Python's `math` and `cmath` functions on one argument, looked up by name,
// with CPython's algorithms where they are not the C library's (gamma,
// lgamma, hypot's scaled norm, the logarithm of huge ints, the cmath branch
// formulas). Infinite and NaN complex arguments are refused rather than given
// C99's special values.
//
#pragma once

#include <span>
#include <string_view>

#include "zu/runtime/value.h"

namespace zu {

namespace msg {
// The math module's own messages, as CPython words them.
inline constexpr const char* kMathDomain = "math domain error";
inline constexpr const char* kFloatNanToInteger = "cannot convert float NaN to integer";
inline constexpr const char* kMathUnknown = "math.{}";
inline constexpr const char* kCmathUnknown = "cmath.{}";
inline constexpr const char* kCmathNonFinite = "cmath.{} of an infinite or nan argument";
} // namespace msg

// [SECTION] math

// math.<name>(x) for the one-argument functions. Names match byte for byte.
// The argument is converted to float before the name is looked up, so a
// non-number fails with its conversion error even under an unknown name;
// an unknown name fails with Unsupported "math.<name>". Domain errors are
// Value "math domain error"; results too large are Overflow.
PyResult math_call(std::string_view name, const PyValue& x);
// math_call("sqrt", x) and math_call("isfinite", x), without the lookup of
// the name.
PyResult math_sqrt(const PyValue& x);
PyResult math_isfinite(const PyValue& x);
// math.atan2(y, x); y is converted first and the first conversion error wins.
PyResult math_atan2(const PyValue& y, const PyValue& x);
// math.hypot(a, b) through scaled_norm; an infinity beats a NaN.
PyResult math_hypot(const PyValue& a, const PyValue& b);

// The result of gamma_f64 / lgamma_f64: a value, or a failure that is either
// out of range (Overflow) or outside the domain ("math domain error").
struct MathOutcome {
  bool failed = false;
  bool out_of_range = false;  // read only when failed
  double value = 0.0;         // read only when not failed

  static MathOutcome of(double v) { return {false, false, v}; }
  static MathOutcome domain() { return {true, false, 0.0}; }
  static MathOutcome range() { return {true, true, 0.0}; }
};

// Gamma(x) and ln|Gamma(x)| by CPython's Lanczos approximation.
MathOutcome gamma_f64(double x);
MathOutcome lgamma_f64(double x);

// The Euclidean norm of non-negative values whose largest member is
// `largest` (NaNs excluded from it; `nan_seen` says one was present), as
// CPython's vector_norm: an infinity beats a NaN, the squares are summed in
// double-length arithmetic after exact power-of-two scaling. The values may
// be rescaled in place.
double scaled_norm(std::span<double> values, double largest, bool nan_seen);
// |re + i im| as abs() of a complex: a NaN part with an infinite other part
// gives +inf; an infinite modulus of two finite parts is Overflow.
Result<double> complex_abs(double re, double im);

// [SECTION] cmath

// cmath.<name>(z). The name is looked up first: an unknown one fails with
// Unsupported "cmath.<name>" whatever the argument. A non-number fails with
// Type "unsupported operand for <name>". An infinite or NaN part is refused
// with Unsupported "cmath.<f> of an infinite or nan argument" (all but
// phase, polar, isnan and isfinite); an infinite result part of exp, cosh
// or sinh (and so cos, sin) is Overflow.
PyResult cmath_call(std::string_view name, const PyValue& z);

} // namespace zu
