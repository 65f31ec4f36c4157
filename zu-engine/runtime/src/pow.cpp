//===- pow.cpp - The power operator and its numeric kernels ---------------===//
//
// The power operator: the ** rule chain and its numeric kernels.
#include <cmath>
#include <limits>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/ops.h"

namespace zu {

namespace {

// Below this, a whole complex exponent is taken by repeated squaring, as
// CPython's c_powi.
constexpr double kComplexIntPowMax = 100.0;
// Small-integer exponents from here on are refused before any work.
constexpr std::int64_t kSmallIntPowMax = std::int64_t{1} << 32;

bool is_floatable(const PyValue& v) { return v.is_integer() || v.is_float() || v.is_mpf(); }

PyError no_rule() { return type_error(fill(msg::kUnsupportedOperand, "**")); }

Complex complex_product(Complex x, Complex y) { return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re}; }

// x ** n for n >= 0, as CPython's c_powu: the result starts at 1 and takes
// each squared power whose bit is set.
Complex complex_powu(Complex x, std::uint64_t n) {
  Complex r{1.0, 0.0};
  Complex p = x;
  for (std::uint64_t mask = 1; mask != 0 && n >= mask; mask <<= 1) {
    if (n & mask) r = complex_product(r, p);
    p = complex_product(p, p);
  }
  return r;
}

// Whether |x| ** e may pass the integer cap: e * (bits of |x| - 1) > 2^22.
bool power_too_large(const mpz_class& x, std::uint64_t e) {
  const std::uint64_t bits = mpz_sizeinbase(x.get_mpz_t(), 2);
  return bits > 1 && e > kBigIntMaxBits / (bits - 1);
}

PyResult from_complex(Complex c) { return PyValue::from_complex(c.re, c.im); }

// Both operands as doubles, the last resort of any numeric pair.
PyResult float_rule(const PyValue& a, const PyValue& b) {
  const double x = TRY(value_to_float(a));
  const double y = TRY(value_to_float(b));
  return float_pow(x, y);
}

// A Fraction on either side: exact for a whole exponent, in doubles otherwise.
PyResult fraction_pow(const PyValue& a, const PyValue& b) {
  std::optional<std::int64_t> whole;
  if (b.is_small_int()) {
    whole = b.as_small_int();
  } else if (b.is_fraction() && b.as_fraction().get_den() == 1) {
    whole = TRY(bigint_to_i64(b.as_fraction().get_num()));
  }
  if (!whole) {
    const bool floatable = is_floatable(a) || a.is_fraction();
    if (!floatable) return no_rule();
    return float_rule(a, b);
  }
  const std::int64_t n = *whole;
  if (a.is_integer()) {
    if (n >= 0) return binary_pow(a, PyValue::from_int(n));
    return make_fraction(TRY(rational_pow(*value_to_rational(a), n)));
  }
  if (a.is_fraction()) return make_fraction(TRY(rational_pow(a.as_fraction(), n)));
  if (a.is_float() || a.is_mpf()) return float_rule(a, b);
  return no_rule();
}

// Both bool or int.
PyResult small_int_pow(std::int64_t x, std::int64_t y) {
  if (y < 0) {
    if (x == 0) return zero_division_error();
    return float_pow(static_cast<double>(x), static_cast<double>(y));
  }
  if (x == -1) return PyValue::from_int(y % 2 == 0 ? 1 : -1);
  if (x == 0) return PyValue::from_int(y == 0 ? 1 : 0);
  if (x == 1) return PyValue::from_int(1);
  if (y >= kSmallIntPowMax) return unsupported_error(msg::kIntegerBeyond64);
  // Fast path: repeated squaring in 64 bits; the first overflow hands the
  // whole power to the big-integer kernel.
  std::int64_t result = 1, square = x;
  for (std::int64_t e = y; e != 0;) {
    if ((e & 1) && __builtin_mul_overflow(result, square, &result)) return bigint_pow(mpz_from_i64(x), static_cast<std::uint64_t>(y));
    e >>= 1;
    if (e != 0 && __builtin_mul_overflow(square, square, &square)) return bigint_pow(mpz_from_i64(x), static_cast<std::uint64_t>(y));
  }
  return PyValue::from_int(result);
}

// Integers, one of them big.
PyResult big_int_pow(const PyValue& a, const PyValue& b) {
  const mpz_class x = *value_to_bigint(a);
  const mpz_class y = *value_to_bigint(b);
  if (sgn(y) < 0) return float_rule(a, b);
  if (sgn(x) == 0) return PyValue::from_int(0);
  if (x == 1) return PyValue::from_int(1);
  if (x == -1) return PyValue::from_int(mpz_odd_p(y.get_mpz_t()) ? -1 : 1);
  if (!mpz_fits_ulong_p(y.get_mpz_t())) return unsupported_error(msg::kIntegerBeyond64);
  return bigint_pow(x, mpz_get_ui(y.get_mpz_t()));
}

}  // namespace

PyResult binary_pow(const PyValue& a, const PyValue& b) {
  // No work-budget step: ** charges nothing.
  // Fast path: a float with a float or an int. The checks below before the
  // doubles one all need an mpf, an expression, a complex, a Fraction or two
  // integers, so these come to doubles anyway (an int at its nearest double).
  if (double x, y; float_operands(a, b, x, y)) return float_pow(x, y);
  // An mpf or an expression operand decides the result's kind: checked first.
  if (RuleResult r = binary_mpf_rule(a, b, "**")) return std::move(*r);
  if (RuleResult r = binary_expr_rule(a, b, "**")) return std::move(*r);
  // Complex before the exact kinds, so a complex beside a Fraction stays complex.
  if (auto operands = complex_operands(a, b)) return from_complex(TRY(complex_pow(operands->first, operands->second)));
  // A Fraction keeps a whole power exact.
  if (a.is_fraction() || b.is_fraction()) return fraction_pow(a, b);
  // Two small ints, the common exact case.
  if (auto ints = int_pair(a, b)) return small_int_pow(ints->first, ints->second);
  if (a.is_integer() && b.is_integer()) return big_int_pow(a, b);
  // What remains numeric is computed in doubles.
  if (is_floatable(a) && is_floatable(b)) return float_rule(a, b);
  return no_rule();
}

Result<Complex> complex_pow(Complex x, Complex y) {
  Complex r{};
  if (y.im == 0.0 && y.re == std::floor(y.re) && std::fabs(y.re) <= kComplexIntPowMax) {
    // A whole exponent: repeated squaring, the reciprocal for n < 0.
    const auto n = static_cast<std::int64_t>(y.re);
    if (n >= 0) {
      r = complex_powu(x, static_cast<std::uint64_t>(n));
    } else {
      r = TRY(complex_quotient({1.0, 0.0}, complex_powu(x, static_cast<std::uint64_t>(-n))));
    }
  } else if (y.re == 0.0 && y.im == 0.0) {
    // Any base to the power 0 is 1, as in CPython's _Py_c_pow.
    r = {1.0, 0.0};
  } else if (x.re == 0.0 && x.im == 0.0) {
    if (y.im != 0.0 || y.re < 0.0) return zero_division_error();
    r = {0.0, 0.0};
  } else {
    const double vabs = std::hypot(x.re, x.im);
    double len = std::pow(vabs, y.re);
    const double at = std::atan2(x.im, x.re);
    double phase = at * y.re;
    if (y.im != 0.0) {
      len /= std::exp(at * y.im);
      phase += y.im * std::log(vabs);
    }
    r = {len * std::cos(phase), len * std::sin(phase)};
  }
  // Finite operands that give an infinite part overflowed.
  const bool finite_in = std::isfinite(x.re) && std::isfinite(x.im) && std::isfinite(y.re) && std::isfinite(y.im);
  if (finite_in && (!std::isfinite(r.re) || !std::isfinite(r.im))) return overflow_error();
  return r;
}

PyResult float_pow(double x, double y) {
  // NaN, as CPython's float_pow: x ** 0 is 1 and 1 ** y is 1.
  if (y == 0.0) return PyValue::from_float(1.0);
  if (std::isnan(x)) return PyValue::from_float(x);
  if (std::isnan(y)) return PyValue::from_float(x == 1.0 ? 1.0 : y);
  // Zero to a finite negative power; 0 ** -inf is inf below.
  if (x == 0.0 && std::isfinite(y) && y < 0.0) return zero_division_error();
  // A negative base with a fractional exponent has a complex result.
  if (x < 0.0 && std::isfinite(y) && y != std::floor(y)) return from_complex(TRY(complex_pow({x, 0.0}, {y, 0.0})));
  // Finite operands whose power is infinite overflowed.
  const double r = std::pow(x, y);
  if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) return overflow_error();
  return PyValue::from_float(r);
}

PyResult bigint_pow(mpz_class x, std::uint64_t e) {
  if (power_too_large(x, e)) return unsupported_error(msg::kIntegerBeyond64);
  if (e == 0) return PyValue::from_int(1);
  // |x| <= 1 passes the check for every e: settle it without a loop.
  if (sgn(x) == 0) return PyValue::from_int(0);
  if (x == 1 || x == -1) return PyValue::from_int(sgn(x) < 0 && (e & 1) ? -1 : 1);
  mpz_class out;
  mpz_pow_ui(out.get_mpz_t(), x.get_mpz_t(), e);
  return int_normalize(std::move(out));
}

Result<std::int64_t> bigint_to_i64(const mpz_class& n) {
  if (!mpz_fits_i64(n)) return unsupported_error(msg::kIntegerBeyond64);
  return mpz_get_i64(n);
}

Result<mpq_class> rational_pow(const mpq_class& base, std::int64_t e) {
  // The exponent limit is tested first, whatever the base.
  constexpr std::int64_t kMaxExactPower = 100000;
  if (e < -kMaxExactPower || e > kMaxExactPower) return unsupported_error(msg::kExactPowerBeyond);
  // A negative power is the reciprocal's positive power.
  mpq_class b = base;
  if (e < 0) {
    if (sgn(b) == 0) return zero_division_error();
    mpq_inv(b.get_mpq_t(), b.get_mpq_t());  // keeps the denominator positive
    e = -e;
  }
  // A large base to a large power would not fit in memory: the integer cap
  // holds for the numerator and the denominator alike.
  const auto ue = static_cast<std::uint64_t>(e);
  if (power_too_large(b.get_num(), ue) || power_too_large(b.get_den(), ue)) return unsupported_error(msg::kIntegerBeyond64);
  // Powers of coprime integers stay coprime: lowest terms are kept.
  mpq_class out;
  mpz_pow_ui(out.get_num_mpz_t(), b.get_num_mpz_t(), static_cast<unsigned long>(ue));
  mpz_pow_ui(out.get_den_mpz_t(), b.get_den_mpz_t(), static_cast<unsigned long>(ue));
  return out;
}

}  // namespace zu
