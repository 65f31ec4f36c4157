//===- arith.cpp - Arithmetic operators, their shared rules and mpf scopes --===//

#include "zu/runtime/arith.h"

#include <cmath>
#include <limits>
#include <string>

#include "zu/base/text.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/nearest_double.h"
#include "zu/symbolic/poly.h"

namespace zu {

namespace {

enum class Op : std::uint8_t { Add, Sub, Mul, Div };

const char* op_text(Op op) {
  switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
  }
  return "?";
}

PyError no_rule(Op op) { return type_error(fill(msg::kUnsupportedOperand, op_text(op))); }

bool is_floatable(const PyValue& v) { return v.is_integer() || v.is_float() || v.is_mpf(); }

bool too_many_bits(const mpz_class& n) { return sgn(n) != 0 && mpz_sizeinbase(n.get_mpz_t(), 2) > kBigIntMaxBits; }

// A Fraction result, held to the same size as integer results so that
// repeated products cannot grow without bound.
PyResult fraction_result(mpq_class q) {
  if (too_many_bits(q.get_num()) || too_many_bits(q.get_den())) return unsupported_error(msg::kIntegerBeyond64);
  return make_fraction(std::move(q));
}

// [SECTION] Numeric rules

// Both bool or int: the exact 64-bit result, widened on overflow.
RuleResult small_int_rule(const PyValue& a, const PyValue& b, Op op) {
  auto ints = int_pair(a, b);
  if (!ints) return std::nullopt;
  const auto [x, y] = *ints;
  std::int64_t r = 0;
  switch (op) {
    case Op::Add:
      if (!__builtin_add_overflow(x, y, &r)) return PyResult(PyValue::from_int(r));
      return PyResult(int_normalize(bigint_add_i64(mpz_from_i64(x), y)));
    case Op::Sub:
      if (!__builtin_sub_overflow(x, y, &r)) return PyResult(PyValue::from_int(r));
      return PyResult(int_sub_wide(x, y));
    case Op::Mul:
      if (!__builtin_mul_overflow(x, y, &r)) return PyResult(PyValue::from_int(r));
      return PyResult(int_normalize(bigint_mul_i64(mpz_from_i64(x), y)));
    case Op::Div: break;  // int / int takes the float rule
  }
  return std::nullopt;
}

// Either a big int and both integers: exact, the product capped.
RuleResult big_int_rule(const PyValue& a, const PyValue& b, Op op) {
  if (!(a.is_bigint() || b.is_bigint()) || !a.is_integer() || !b.is_integer()) return std::nullopt;
  const mpz_class x = *value_to_bigint(a);
  const mpz_class y = *value_to_bigint(b);
  switch (op) {
    case Op::Add: return PyResult(int_normalize(x + y));
    case Op::Sub: return PyResult(int_normalize(x - y));
    case Op::Mul: return bigint_result(x * y);
    case Op::Div: {
      if (sgn(y) == 0) return PyResult(zero_division_error());
      // The exact quotient rounded once, as CPython's long true division.
      const double d = rational_to_nearest_double(fraction_new(x, y));
      if (std::isinf(d)) return PyResult(overflow_error());
      return PyResult(PyValue::from_float(d));
    }
  }
  return std::nullopt;
}

RuleResult complex_rule(const PyValue& a, const PyValue& b, Op op) {
  auto operands = complex_operands(a, b);
  if (!operands) return std::nullopt;
  const auto [x, y] = *operands;
  switch (op) {
    case Op::Add: return PyResult(PyValue::from_complex(x.re + y.re, x.im + y.im));
    case Op::Sub: return PyResult(PyValue::from_complex(x.re - y.re, x.im - y.im));
    case Op::Mul: return PyResult(PyValue::from_complex(x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re));
    case Op::Div: {
      auto q = complex_quotient(x, y);
      if (!q.ok()) return PyResult(std::move(q).error());
      return PyResult(PyValue::from_complex(q.value().re, q.value().im));
    }
  }
  return std::nullopt;
}

RuleResult fraction_rule(const PyValue& a, const PyValue& b, Op op) {
  auto operands = fraction_operands(a, b);
  if (!operands) return std::nullopt;
  const auto& [x, y] = *operands;
  switch (op) {
    case Op::Add: return fraction_result(x + y);
    case Op::Sub: return fraction_result(x - y);
    case Op::Mul: return fraction_result(x * y);
    case Op::Div:
      if (sgn(y) == 0) return PyResult(zero_division_error());
      return fraction_result(x / y);
  }
  return std::nullopt;
}

PyResult apply(Op op, const PyValue& a, const PyValue& b);

// A Fraction meeting a float: the operator again on two floats, which
// charges its own step.
RuleResult fraction_float_rule(const PyValue& a, const PyValue& b, Op op) {
  auto operands = fraction_float_operands(a, b);
  if (!operands) return std::nullopt;
  return apply(op, PyValue::from_float(operands->first), PyValue::from_float(operands->second));
}

RuleResult float_rule(const PyValue& a, const PyValue& b, Op op) {
  if (!is_floatable(a) || !is_floatable(b)) return std::nullopt;
  if (op == Op::Div) {
    // The divisor first: 1 / 0 and (10**400) / 0.0 are ZeroDivision.
    const double y = TRY(value_to_float(b));
    if (y == 0.0) return PyResult(zero_division_error());
    const double x = TRY(value_to_float(a));
    return PyResult(PyValue::from_float(x / y));
  }
  const double x = TRY(value_to_float(a));
  const double y = TRY(value_to_float(b));
  switch (op) {
    case Op::Add: return PyResult(PyValue::from_float(x + y));
    case Op::Sub: return PyResult(PyValue::from_float(x - y));
    case Op::Mul: return PyResult(PyValue::from_float(x * y));
    case Op::Div: break;
  }
  return std::nullopt;
}

// [SECTION] Sequence rules

// A snapshot of a list's or set's items, read under the container's borrow.
std::vector<PyValue> items_of(const PyValue& v) { return value_iter(v).value(); }

// left - right over lists and sets: the left items absent from the right,
// made distinct as set() makes them.
RuleResult set_difference_rule(const PyValue& a, const PyValue& b) {
  auto container = [](const PyValue& v) { return v.is_list() || v.is_set(); };
  if (!container(a) || !container(b)) return std::nullopt;
  std::vector<PyValue> left = items_of(a);
  const std::vector<PyValue> right = items_of(b);
  std::vector<PyValue> kept;
  for (PyValue& item : left) {
    bool found = false;
    for (const PyValue& r : right)
      if (value_eq(item, r)) {
        found = true;
        break;
      }
    if (!found) kept.push_back(std::move(item));
  }
  return PyResult(make_set_unchecked(unique_items(std::move(kept))));
}

// str + str, list + list, tuple + tuple.
RuleResult concat_rule(const PyValue& a, const PyValue& b) {
  if (a.is_str() && b.is_str()) {
    const std::string& x = a.as_str();
    const std::string& y = b.as_str();
    if (x.size() + y.size() > kMaxTextBytes) return PyResult(overflow_error());
    std::string out;
    out.reserve(x.size() + y.size());
    out.append(x).append(y);
    return PyResult(make_str(out));
  }
  if ((a.is_list() && b.is_list()) || (a.is_tuple() && b.is_tuple())) {
    std::vector<PyValue> out = items_of(a);
    const std::vector<PyValue> more = items_of(b);
    if (out.size() + more.size() > kMaxSequenceItems) return PyResult(overflow_error());
    extend_with_items(out, more);
    return PyResult(a.is_list() ? make_list(std::move(out)) : make_tuple(std::move(out)));
  }
  return std::nullopt;
}

// str * int, int * str, list * int, int * list. The count must be an int:
// a bool or big int count ends in the Type error.
RuleResult repeat_rule(const PyValue& a, const PyValue& b) {
  const PyValue* seq = nullptr;
  const PyValue* count = nullptr;
  if ((a.is_str() || a.is_list()) && b.is_int()) {
    seq = &a;
    count = &b;
  } else if (a.is_int() && (b.is_str() || b.is_list())) {
    seq = &b;
    count = &a;
  } else {
    return std::nullopt;
  }
  const std::uint64_t n = count->as_int() < 0 ? 0 : static_cast<std::uint64_t>(count->as_int());
  if (seq->is_str()) {
    const std::string& s = seq->as_str();
    // An empty text repeats to nothing however large the count.
    if (s.empty()) return PyResult(make_str(""));
    if (n > kMaxTextBytes / s.size()) return PyResult(overflow_error());
    std::string out;
    out.reserve(s.size() * n);
    for (std::uint64_t i = 0; i < n; ++i) out.append(s);
    return PyResult(make_str(out));
  }
  const std::vector<PyValue> items = items_of(*seq);
  if (items.empty()) return PyResult(make_list({}));
  if (n > kMaxSequenceItems / items.size()) return PyResult(overflow_error());
  std::vector<PyValue> out;
  out.reserve(items.size() * n);
  for (std::uint64_t i = 0; i < n; ++i) extend_with_items(out, items);
  return PyResult(make_list(std::move(out)));
}

// [SECTION] Chains

// Returns the rule's outcome when it applies; otherwise the chain goes on.
#define ZU_RULE(call)                                  \
  do {                                                 \
    if (RuleResult r_ = (call)) return std::move(*r_); \
  } while (0)

PyResult add_chain(const PyValue& a, const PyValue& b) {
  ZU_RULE(binary_mpf_rule(a, b, "+"));
  ZU_RULE(binary_expr_rule(a, b, "+"));
  ZU_RULE(small_int_rule(a, b, Op::Add));
  ZU_RULE(big_int_rule(a, b, Op::Add));
  ZU_RULE(complex_rule(a, b, Op::Add));
  ZU_RULE(fraction_rule(a, b, Op::Add));
  ZU_RULE(fraction_float_rule(a, b, Op::Add));
  ZU_RULE(float_rule(a, b, Op::Add));
  ZU_RULE(concat_rule(a, b));
  return no_rule(Op::Add);
}

PyResult sub_chain(const PyValue& a, const PyValue& b) {
  ZU_RULE(binary_mpf_rule(a, b, "-"));
  ZU_RULE(binary_expr_rule(a, b, "-"));
  ZU_RULE(set_difference_rule(a, b));
  ZU_RULE(small_int_rule(a, b, Op::Sub));
  ZU_RULE(big_int_rule(a, b, Op::Sub));
  ZU_RULE(complex_rule(a, b, Op::Sub));
  ZU_RULE(fraction_rule(a, b, Op::Sub));
  ZU_RULE(fraction_float_rule(a, b, Op::Sub));
  ZU_RULE(float_rule(a, b, Op::Sub));
  return no_rule(Op::Sub);
}

PyResult mul_chain(const PyValue& a, const PyValue& b) {
  ZU_RULE(binary_mpf_rule(a, b, "*"));
  ZU_RULE(binary_expr_rule(a, b, "*"));
  ZU_RULE(small_int_rule(a, b, Op::Mul));
  ZU_RULE(big_int_rule(a, b, Op::Mul));
  ZU_RULE(complex_rule(a, b, Op::Mul));
  ZU_RULE(fraction_rule(a, b, Op::Mul));
  ZU_RULE(fraction_float_rule(a, b, Op::Mul));
  ZU_RULE(repeat_rule(a, b));
  ZU_RULE(float_rule(a, b, Op::Mul));
  return no_rule(Op::Mul);
}

PyResult div_chain(const PyValue& a, const PyValue& b) {
  ZU_RULE(binary_mpf_rule(a, b, "/"));
  ZU_RULE(binary_expr_rule(a, b, "/"));
  ZU_RULE(complex_rule(a, b, Op::Div));
  ZU_RULE(fraction_rule(a, b, Op::Div));
  ZU_RULE(fraction_float_rule(a, b, Op::Div));
  ZU_RULE(big_int_rule(a, b, Op::Div));
  ZU_RULE(float_rule(a, b, Op::Div));
  return no_rule(Op::Div);
}

#undef ZU_RULE

// Fast path: two floats, or a float and an int, go straight to the machine
// operation. No earlier rule of any chain applies to these kinds, so the
// result is float_rule's (an int converts to the nearest float, as Python's
// int-to-float conversion; a zero divisor is ZeroDivision).
std::optional<PyResult> float_fast_path(Op op, const PyValue& a, const PyValue& b) {
  double x, y;
  if (!float_operands(a, b, x, y)) return std::nullopt;
  switch (op) {
    case Op::Add: return PyResult(PyValue::from_float(x + y));
    case Op::Sub: return PyResult(PyValue::from_float(x - y));
    case Op::Mul: return PyResult(PyValue::from_float(x * y));
    case Op::Div:
      if (y == 0.0) return PyResult(zero_division_error());
      return PyResult(PyValue::from_float(x / y));
  }
  return std::nullopt;
}

PyResult apply(Op op, const PyValue& a, const PyValue& b) {
  // Every operator charges its step before any other work.
  TRY(charge_step());
  if (std::optional<PyResult> r = float_fast_path(op, a, b)) return std::move(*r);
  switch (op) {
    case Op::Add: return add_chain(a, b);
    case Op::Sub: return sub_chain(a, b);
    case Op::Mul: return mul_chain(a, b);
    case Op::Div: return div_chain(a, b);
  }
  return no_rule(op);
}

// [SECTION] mpf arithmetic

Mpf mpf_const(long v, mpfr_prec_t p) {
  Mpf m(static_cast<std::uint64_t>(p));
  mpfr_set_si(m.get(), v, MPFR_RNDN);
  return m;
}

// base ** n for n >= 0 by repeated squaring at p bits.
Mpf mpf_pow_uint(const Mpf& base, unsigned long n, mpfr_prec_t p) {
  Mpf result = mpf_const(1, p);
  Mpf square(static_cast<std::uint64_t>(p));
  mpfr_set(square.get(), base.get(), MPFR_RNDN);
  while (n != 0) {
    if (n & 1UL) mpfr_mul(result.get(), result.get(), square.get(), MPFR_RNDN);
    n >>= 1;
    if (n != 0) mpfr_mul(square.get(), square.get(), square.get(), MPFR_RNDN);
  }
  return result;
}

// base ** exponent at p bits, as mpmath's mpf power on real operands.
Result<Mpf> mpf_power(const Mpf& base, const Mpf& ex, mpfr_prec_t p) {
  const mpfr_srcptr x = base.get();
  const mpfr_srcptr y = ex.get();
  // A whole exponent below 1e9 in magnitude: repeated squaring at p bits,
  // then the reciprocal for a negative one.
  if (mpfr_integer_p(y) && mpfr_cmpabs_ui(y, 1000000000UL) < 0) {
    const long n = mpfr_get_si(y, MPFR_RNDN);
    if (mpfr_zero_p(x) && n < 0) return zero_division_error();
    Mpf r = mpf_pow_uint(base, static_cast<unsigned long>(n < 0 ? -n : n), p);
    if (n < 0) {
      Mpf one = mpf_const(1, p);
      mpfr_div(r.get(), one.get(), r.get(), MPFR_RNDN);
    }
    return r;
  }
  // Any other exponent of a negative base has a complex power, which is not
  // an mpf; zero to it is 0 or a division by zero.
  if (!mpfr_nan_p(x) && mpfr_sgn(x) < 0) return unsupported_error(msg::kMpcOfNegative);
  if (mpfr_zero_p(x)) {
    if (mpfr_nan_p(y) || mpfr_sgn(y) > 0) return mpf_const(0, p);
    return zero_division_error();
  }
  Mpf r(static_cast<std::uint64_t>(p));
  mpfr_pow(r.get(), x, y, MPFR_RNDN);
  return r;
}

// 0 for negatives and NaN, the largest value from 2^64 up, else truncated.
std::uint64_t saturate(double x) {
  if (!(x >= 0.0)) return 0;
  if (x >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(x);
}

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

// [SECTION] Shared rules

RuleResult binary_mpf_rule(const PyValue& a, const PyValue& b, std::string_view op) {
  if (!a.is_mpf() && !b.is_mpf()) return std::nullopt;
  // complex with mpf is left to the complex rule, in double precision.
  if (a.is_complex() || b.is_complex()) return std::nullopt;
  const auto x = value_to_mpf(a);
  const auto y = value_to_mpf(b);
  if (!x || !y) return PyResult(type_error(fill(msg::kUnsupportedOperandTypes, op)));
  // Guard bits over the working precision; the result is rounded back to it.
  const auto p = static_cast<mpfr_prec_t>(std::max<std::uint64_t>(mp_precision(), 53) + 64);
  Mpf r(static_cast<std::uint64_t>(p));
  const char c = op.size() == 1 ? op[0] : '\0';
  switch (c) {
    case '*': mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN); break;
    case '+': mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN); break;
    case '-': mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN); break;
    case '/':
      // Only a finite zero is refused: an infinite or NaN divisor divides.
      if (mpfr_zero_p(y->get())) return PyResult(zero_division_error());
      mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
      break;
    default: {
      auto power = mpf_power(*x, *y, p);
      if (!power.ok()) return PyResult(std::move(power).error());
      r = std::move(power).value();
    }
  }
  return PyResult(mpf_to_value(std::move(r)));
}

namespace {

// The operand as a polynomial in the generator: a rational polynomial is
// itself (whatever its generator), a number or expression converts when it
// is a polynomial with rational coefficients. A polynomial with irrational
// coefficients does not: its arithmetic is done on its expression, so those
// coefficients are never read as zero.
std::optional<Poly> value_to_poly(const std::shared_ptr<const std::string>& generator, const PyValue& v) {
  if (v.is_poly()) {
    if (v.as_poly().irrational) return std::nullopt;
    return v.as_poly();
  }
  if (!generator) return std::nullopt;
  auto e = value_to_expr(v);
  if (!e) return std::nullopt;
  auto p = poly_from_expr(*e, generator);
  if (!p.ok()) return std::nullopt;
  return std::move(p).value();
}

bool same_generator(const Poly& a, const Poly& b) {
  return a.generator && b.generator && *a.generator == *b.generator;
}

// The polynomial rule: + - * of two polynomials in one generator, and a
// polynomial to a whole power from 0 to 512. None leaves the operation to
// the expressions; so do two polynomials in different generators.
RuleResult poly_rule(const PyValue& a, const PyValue& b, std::string_view op) {
  if (op == "**") {
    if (!a.is_poly() || a.as_poly().irrational) return std::nullopt;
    auto y = value_to_expr(b);
    if (!y || !y->is(ExprKind::Rational)) return std::nullopt;
    const mpq_class& n = y->rational();
    if (n.get_den() != 1 || sgn(n) < 0 || n > kPolyExponentLimit) return std::nullopt;
    const auto exponent = static_cast<std::uint32_t>(n.get_num().get_ui());
    if (!poly_power_fits(a.as_poly(), exponent)) return PyResult(unsupported_error(msg::kPolynomialBeyond));
    return PyResult(make_poly_value(poly_pow(a.as_poly(), exponent)));
  }
  if (op != "+" && op != "-" && op != "*") return std::nullopt;
  const auto& generator = a.is_poly() ? a.as_poly().generator : b.as_poly().generator;
  auto x = value_to_poly(generator, a);
  auto y = value_to_poly(generator, b);
  if (!x || !y || !same_generator(*x, *y)) return std::nullopt;
  if (op == "*") {
    if (!poly_product_fits(*x, y->coeffs)) return PyResult(unsupported_error(msg::kPolynomialBeyond));
    return PyResult(make_poly_value(poly_mul(*x, y->coeffs)));
  }
  Poly r = poly_add(*x, op == "+" ? y->coeffs : poly_neg(*y).coeffs);
  if (!poly_coefficients_fit(r)) return PyResult(unsupported_error(msg::kPolynomialBeyond));
  return PyResult(make_poly_value(std::move(r)));
}

}  // namespace

RuleResult binary_expr_rule(const PyValue& a, const PyValue& b, std::string_view op) {
  const bool poly = a.is_poly() || b.is_poly();
  if (!poly && !a.is_expr() && !b.is_expr()) return std::nullopt;
  if (poly)
    if (RuleResult r = poly_rule(a, b, op)) return r;
  Expr x, y;
  if (poly) {
    auto ex = value_as_expr(a);
    if (!ex.ok()) return PyResult(std::move(ex).error());
    auto ey = value_as_expr(b);
    if (!ey.ok()) return PyResult(std::move(ey).error());
    x = std::move(ex).value();
    y = std::move(ey).value();
  } else {
    auto ex = value_to_expr(a);
    auto ey = value_to_expr(b);
    if (!ex || !ey) return PyResult(type_error(fill(msg::kUnsupportedOperand, op)));
    x = std::move(*ex);
    y = std::move(*ey);
  }
  // Division by the rational zero is complex infinity, built directly.
  if (op == "/" && expr_is_zero(y)) return PyResult(make_expr_value(expr_constant(ExprKind::Zoo)));
  if (op == "+") return PyResult(make_expr_value(expr_add(x, y)));
  if (op == "-") return PyResult(make_expr_value(expr_sub(x, y)));
  if (op == "*") return PyResult(make_expr_value(expr_mul(x, y)));
  if (op == "/") return PyResult(make_expr_value(expr_div(x, y)));
  return PyResult(make_expr_value(expr_pow(x, y)));
}

std::optional<std::pair<mpq_class, mpq_class>> fraction_operands(const PyValue& a, const PyValue& b) {
  if (!a.is_fraction() && !b.is_fraction()) return std::nullopt;
  auto x = value_to_rational(a);
  auto y = value_to_rational(b);
  if (!x || !y) return std::nullopt;
  return std::make_pair(std::move(*x), std::move(*y));
}

std::optional<std::pair<double, double>> fraction_float_operands(const PyValue& a, const PyValue& b) {
  if (!((a.is_fraction() && b.is_float()) || (a.is_float() && b.is_fraction()))) return std::nullopt;
  auto x = value_to_float(a);
  auto y = value_to_float(b);
  if (!x.ok() || !y.ok()) return std::nullopt;
  return std::make_pair(x.value(), y.value());
}

std::optional<std::pair<Complex, Complex>> complex_operands(const PyValue& a, const PyValue& b) {
  if (!a.is_complex() && !b.is_complex()) return std::nullopt;
  auto x = value_to_complex(a);
  auto y = value_to_complex(b);
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

PyValue int_sub_wide(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_sub_overflow(a, b, &r)) return PyValue::from_int(r);
  return int_normalize(mpz_from_i64(a) - mpz_from_i64(b));
}

Result<Complex> complex_quotient(Complex x, Complex y) {
  const double a = x.re, b = x.im, c = y.re, d = y.im;
  if (std::fabs(c) >= std::fabs(d)) {
    if (c == 0.0) return zero_division_error();  // hence d == 0 too
    const double r = d / c;
    const double t = c + d * r;
    return Complex{(a + b * r) / t, (b - a * r) / t};
  }
  if (std::fabs(d) >= std::fabs(c)) {
    const double r = c / d;
    const double t = c * r + d;
    return Complex{(a * r + b) / t, (b * r - a) / t};
  }
  // A NaN in the divisor.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Complex{nan, nan};
}

// [SECTION] Operators

PyResult binary_add(const PyValue& a, const PyValue& b) { return apply(Op::Add, a, b); }
PyResult binary_sub(const PyValue& a, const PyValue& b) { return apply(Op::Sub, a, b); }
PyResult binary_mul(const PyValue& a, const PyValue& b) { return apply(Op::Mul, a, b); }
PyResult binary_truediv(const PyValue& a, const PyValue& b) { return apply(Op::Div, a, b); }

// [SECTION] mpf entry points

std::uint64_t decimal_digits_to_bits(double d) {
  // round() is half away from zero; log2(10) bits per digit, one digit of
  // guard as mpmath's dps_to_prec.
  const std::uint64_t bits = saturate(std::round((std::trunc(d) + 1.0) * 3.3219280948873626));
  return bits < 1 ? 1 : bits;
}

Result<std::uint64_t> mp_precision_enter(std::string_view name, const PyValue& value) {
  const double x = TRY(value_to_float(value));
  const std::uint64_t old = mp_precision();
  std::uint64_t prec = 0;
  if (name == "workdps") {
    prec = decimal_digits_to_bits(x);
  } else if (name == "workprec") {
    prec = saturate(x);
  } else if (name == "extradps") {
    const std::uint64_t sum = add_saturating(old, decimal_digits_to_bits(x));
    prec = sum > 3 ? sum - 3 : 1;
  } else {
    prec = add_saturating(old, saturate(x));
  }
  if (prec < 1) prec = 1;
  // A precision from procedure input must not exhaust memory: refuse it
  // and keep the old one.
  if (prec > kMaxMpPrecision) return unsupported_error(msg::kPrecisionBeyond);
  set_mp_precision(prec);
  return old;
}

PyResult make_mpf(const PyValue& x) {
  const std::uint64_t prec = mp_precision();
  if (x.is_str()) {
    // Text is read at every precision (mpmath.mpf('0.1') is the double 0.1
    // at the default precision), at no fewer than 53 bits.
    Mpf m = mpf_parse(trim_str_space(x.as_str()), prec < 53 ? 53 : prec);
    if (mpfr_nan_p(m.get())) return value_error(fill(msg::kCannotCreateMpfFrom, value_repr(x)));
    return mpf_to_value(std::move(m));
  }
  if (prec <= 53) return PyValue::from_float(TRY(value_to_float(x)));
  auto m = value_to_mpf(x);
  if (!m) return type_error(msg::kCannotCreateMpf);
  return mpf_to_value(std::move(*m));
}

}  // namespace zu
