//===- arith.h - Arithmetic operators, their shared rules and mpf scopes ------===//
//
// Python's + - * / ** % over runtime values. Each operator walks a fixed
// chain of rules from the most specific kinds (mpf, symbolic) down to plain
// floats; a rule that does not apply says so and the next one is tried, and
// the chain ends in a Type error. + - * / charge one step of the thread's
// work budget before anything else; ** and % charge nothing.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "zu/runtime/value.h"
#include "zu/runtime/work_budget.h"

namespace zu {

// [SECTION] Sizes

// Text made by + or * holds at most this many bytes, and lists and tuples at
// most this many items; larger results fail with Overflow rather than
// exhausting memory (a count comes straight from procedure input).
inline constexpr std::uint64_t kMaxTextBytes = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kMaxSequenceItems = std::uint64_t{1} << 26;
// Working precision of mpf values, in bits; a scope asking for more fails.
inline constexpr std::uint64_t kMaxMpPrecision = std::uint64_t{1} << 22;

// [SECTION] Rules shared by the operators

// A float with a float or an int, as two doubles (an int at its nearest
// double). No earlier rule of + - * / ** == < <= applies to these kinds, so
// each operator's fast path and the civil formula layer compute with the two
// doubles directly. Inlined: the test comes before every such operation.
[[gnu::always_inline]] inline bool float_operands(const PyValue& a, const PyValue& b, double& x, double& y) {
  const bool fa = a.is_float(), fb = b.is_float();
  if (!(fa && (fb || b.is_int())) && !(fb && a.is_int())) return false;
  x = fa ? a.as_float() : static_cast<double>(a.as_int());
  y = fb ? b.as_float() : static_cast<double>(b.as_int());
  return true;
}

// A rule's outcome: empty when the rule does not apply, else the result or
// its error. "Does not apply" never leaves an operator.
using RuleResult = std::optional<PyResult>;

// The mpf rule: applies when an operand is an mpf and neither is complex.
// op is "+", "-", "*", "/" or (any other text) power.
RuleResult binary_mpf_rule(const PyValue& a, const PyValue& b, std::string_view op);
// The symbolic rule: applies when an operand is an Expr or a Poly.
RuleResult binary_expr_rule(const PyValue& a, const PyValue& b, std::string_view op);
// Either operand a Fraction and both exact rationals (bool, int, big int,
// Fraction).
std::optional<std::pair<mpq_class, mpq_class>> fraction_operands(const PyValue& a, const PyValue& b);
// One operand a Fraction and the other a float: both as doubles.
std::optional<std::pair<double, double>> fraction_float_operands(const PyValue& a, const PyValue& b);
// Either operand complex and both convertible to complex.
std::optional<std::pair<Complex, Complex>> complex_operands(const PyValue& a, const PyValue& b);
// a - b exactly: an int, or a big int when it leaves 64 bits.
PyValue int_sub_wide(std::int64_t a, std::int64_t b);
// Complex quotient by Smith's method, as CPython's _Py_c_quot; ZeroDivision
// for a zero divisor, (NaN, NaN) when the divisor holds a NaN.
Result<Complex> complex_quotient(Complex x, Complex y);

// [SECTION] Operators

PyResult binary_add(const PyValue& a, const PyValue& b);
PyResult binary_sub(const PyValue& a, const PyValue& b);
PyResult binary_mul(const PyValue& a, const PyValue& b);
PyResult binary_truediv(const PyValue& a, const PyValue& b);
// a ** b. Charges no step.
PyResult binary_pow(const PyValue& a, const PyValue& b);
// a % b over numbers only (no printf-style formatting). Charges no step.
PyResult binary_mod(const PyValue& a, const PyValue& b);

// [SECTION] Power and remainder kernels

// Complex power; Overflow when a part of the result is infinite or NaN
// while all four inputs are finite, ZeroDivision for zero to a negative or
// complex power.
Result<Complex> complex_pow(Complex x, Complex y);
// Python's float ** float: a float, or a complex for a negative base with a
// non-whole finite exponent.
PyResult float_pow(double x, double y);
// An exact integer to a whole power; Unsupported "an integer beyond 64
// bits" when e * (bits of |x| - 1) passes 2^22.
PyResult bigint_pow(mpz_class x, std::uint64_t e);
// The exact power of a rational, |e| at most 100000.
Result<mpq_class> rational_pow(const mpq_class& base, std::int64_t e);
// A big integer as a signed 64-bit value, or Unsupported "an integer beyond
// 64 bits".
Result<std::int64_t> bigint_to_i64(const mpz_class& n);
// The remainder of Python's float divmod: the sign of the divisor.
Result<double> float_mod(double x, double y);

// [SECTION] mpf entry points

// Enters a working-precision scope: "workdps" and "extradps" take decimal
// digits, "workprec" bits, any other name adds bits. Stores the new
// precision and returns the previous one, which the caller restores when
// the scope ends. Fails (precision unchanged) past kMaxMpPrecision.
Result<std::uint64_t> mp_precision_enter(std::string_view name, const PyValue& value);
// The precision in bits for d decimal digits: 15 gives 53, 30 gives 103.
std::uint64_t decimal_digits_to_bits(double d);
// Python's mpmath.mpf(x): a float while the working precision is 53 bits or
// fewer, else an mpf.
PyResult make_mpf(const PyValue& x);

} // namespace zu
