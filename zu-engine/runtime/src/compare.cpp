//===- compare.cpp - Equality, ordering and numeric conversions -----------===//

#include "zu/runtime/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zu/base/utf8.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/symbolic/nearest_double.h"
#include "zu/symbolic/poly.h"

namespace zu {

namespace {

bool is_float_or_small(const PyValue& v) { return v.is_small_int() || v.is_float(); }
bool is_big_or_fraction(const PyValue& v) { return v.is_bigint() || v.is_fraction(); }

template <class T>
Ordering order_of(const T& a, const T& b) {
  if (a < b) return Ordering::Less;
  if (b < a) return Ordering::Greater;
  return Ordering::Equal;
}

Ordering order_of_cmp(int c) { return c < 0 ? Ordering::Less : (c > 0 ? Ordering::Greater : Ordering::Equal); }

// A double's exact rational, with NaN reported as "unordered".
struct ExactSide {
  mpq_class q;
  bool nan = false;
};

Result<ExactSide> exact_side(const PyValue& v) {
  if (v.is_float()) {
    if (std::isnan(v.as_float())) return ExactSide{{}, true};
    return ExactSide{TRY(float_to_fraction(v.as_float())), false};
  }
  auto q = value_to_rational(v);
  if (!q) return type_error(fill(msg::kUnsupportedOperand, "<"));
  return ExactSide{std::move(*q), false};
}

}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> int_pair(const PyValue& a, const PyValue& b) {
  if (a.is_small_int() && b.is_small_int()) return std::make_pair(a.as_small_int(), b.as_small_int());
  return std::nullopt;
}

// [SECTION] Conversions

Result<double> value_to_float(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
    case Kind::Int: return static_cast<double>(v.as_int());  // nearest, ties to even
    case Kind::BigInt: {
      double d = integer_to_nearest_double(v.as_bigint());
      if (std::isinf(d)) return overflow_error();
      return d;
    }
    case Kind::Float: return v.as_float();
    case Kind::Fraction: return rational_to_nearest_double(v.as_fraction());
    case Kind::Expr: {
      // A symbol has no value here, and neither has a non-finite result.
      auto d = expr_eval_float(v.as_expr());
      if (!d.ok()) return type_error(msg::kExprToFloat);
      return d.value();
    }
    case Kind::Mpf: return mpf_to_float(v.as_mpf());
    default: return type_error(msg::kNumberRequired);
  }
}

std::optional<Complex> value_to_complex(const PyValue& v) {
  if (v.is_complex()) return v.as_complex();
  switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Fraction:
    case Kind::Expr:
    case Kind::Mpf: {
      auto d = value_to_float(v);
      if (!d.ok()) return std::nullopt;
      return Complex{d.value(), 0.0};
    }
    default: return std::nullopt;
  }
}

std::optional<mpq_class> value_to_rational(const PyValue& v) {
  if (v.is_small_int()) return mpq_class(mpz_from_i64(v.as_small_int()));
  if (v.is_bigint()) return mpq_class(v.as_bigint());
  if (v.is_fraction()) return v.as_fraction();
  return std::nullopt;
}

std::optional<mpz_class> value_to_bigint(const PyValue& v) {
  if (v.is_small_int()) return mpz_from_i64(v.as_small_int());
  if (v.is_bigint()) return v.as_bigint();
  return std::nullopt;
}

Result<mpq_class> float_to_fraction(double x) {
  if (std::isnan(x)) return value_error(msg::kNanToRatio);
  if (std::isinf(x)) return overflow_error();
  mpq_class q;
  mpq_set_d(q.get_mpq_t(), x);  // exact
  q.canonicalize();
  return q;
}

std::optional<Expr> value_to_expr(const PyValue& v) {
  if (v.is_integer() || v.is_fraction()) return expr_rational(*value_to_rational(v));
  if (v.is_float()) {
    auto q = float_to_fraction(v.as_float());
    if (!q.ok()) return std::nullopt;
    return expr_rational(std::move(q).value());
  }
  if (v.is_expr()) return v.as_expr();
  return std::nullopt;
}

Result<Expr> value_as_expr(const PyValue& v) {
  if (v.is_poly()) return poly_as_expr(v.as_poly());
  auto e = value_to_expr(v);
  if (!e) return type_error(fill(msg::kNotAnExpression, type_name(v.kind())));
  return std::move(*e);
}

Result<std::vector<PyValue>> value_iter(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Str: {
      const std::string& s = v.as_str();
      std::vector<PyValue> out;
      out.reserve(s.size());
      std::size_t i = 0;
      while (i < s.size()) {
        // One character a step, an ill-formed sequence being one character
        // as the str methods count it.
        const std::size_t start = i;
        utf8_next(s, i);
        out.push_back(make_str(std::string_view(s).substr(start, i - start)));
      }
      return out;
    }
    case Kind::List: {
      SharedBorrow b(v.as_list().borrow);
      return snapshot_items(v.as_list().items);
    }
    case Kind::Set: {
      SharedBorrow b(v.as_set().borrow);
      return snapshot_items(v.as_set().items);
    }
    case Kind::Tuple: return snapshot_items(v.as_tuple().items);
    case Kind::Dict: {
      SharedBorrow b(v.as_dict().borrow);
      std::vector<PyValue> keys;
      keys.reserve(v.as_dict().items.size());
      for (const auto& pair : v.as_dict().items) keys.push_back(pair.first);
      return keys;
    }
    default: return type_error(msg::kNotIterable);
  }
}

// [SECTION] Comparisons

Result<Ordering> exact_compare(const PyValue& a, const PyValue& b) {
  // Infinities settle the comparison, and have no exact rational anyway.
  if (b.is_float() && std::isinf(b.as_float())) return b.as_float() > 0 ? Ordering::Less : Ordering::Greater;
  if (a.is_float() && std::isinf(a.as_float())) return a.as_float() > 0 ? Ordering::Greater : Ordering::Less;
  // Both sides as exact rationals, so no rounding can hide a difference.
  ExactSide x = TRY(exact_side(a));
  ExactSide y = TRY(exact_side(b));
  // A NaN on either side leaves the two unordered.
  if (x.nan || y.nan) return Ordering::Unordered;
  return order_of_cmp(cmp(x.q, y.q));
}

Ordering mpf_compare(const PyValue& a, const PyValue& b) {
  auto x = value_to_mpf(a);
  auto y = value_to_mpf(b);
  if (!x || !y) return Ordering::Unordered;
  if (mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return Ordering::Unordered;
  return order_of_cmp(mpfr_cmp(x->get(), y->get()));
}

namespace {

// Two lists or two tuples: equal lengths, equal items in order.
bool sequences_equal(const PyValue& a, const PyValue& b) {
  std::vector<PyValue> xs = value_iter(a).value();
  std::vector<PyValue> ys = value_iter(b).value();
  if (xs.size() != ys.size()) return false;
  for (std::size_t i = 0; i < xs.size(); ++i)
    if (!value_eq(xs[i], ys[i])) return false;
  return true;
}

// Two sets: equal sizes, and every item of a has an equal one in b.
bool sets_equal(const PyValue& a, const PyValue& b) {
  std::vector<PyValue> xs = value_iter(a).value();
  std::vector<PyValue> ys = value_iter(b).value();
  if (xs.size() != ys.size()) return false;
  for (const PyValue& x : xs) {
    bool found = false;
    for (const PyValue& y : ys)
      if (value_eq(x, y)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// Two polynomials: the same generator, coefficients and irrational parts.
bool polys_equal(const Poly& p, const Poly& q) {
  const std::string empty;
  if ((p.generator ? *p.generator : empty) != (q.generator ? *q.generator : empty)) return false;
  if (p.coeffs != q.coeffs) return false;
  if (!p.irrational && !q.irrational) return true;
  if (p.irrational == q.irrational) return true;
  if (!p.irrational || !q.irrational || p.irrational->size() != q.irrational->size()) return false;
  for (std::size_t i = 0; i < p.irrational->size(); ++i)
    if (!expr_equal((*p.irrational)[i], (*q.irrational)[i])) return false;
  return true;
}

// Dicts are equal when every pair has an equal pair in the other, in any
// order; each is read under its borrow, then compared from the copies.
bool dicts_equal(const PyValue& a, const PyValue& b) {
  std::vector<PyPair> xs, ys;
  {
    SharedBorrow ba(a.as_dict().borrow);
    xs = a.as_dict().items;
  }
  {
    SharedBorrow bb(b.as_dict().borrow);
    ys = b.as_dict().items;
  }
  if (xs.size() != ys.size()) return false;
  for (const auto& [k, v] : xs) {
    bool found = false;
    for (const auto& [k2, v2] : ys)
      if (value_eq(k, k2) && value_eq(v, v2)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// The numeric kinds that are left: complex by parts, big ints and Fractions
// exactly, small ints as integers and floats as doubles; any other pairing
// of kinds is unequal.
bool numbers_equal(const PyValue& a, const PyValue& b) {
  // Complex compares by parts; a side with no complex value goes on below.
  if (a.is_complex() || b.is_complex()) {
    auto x = value_to_complex(a);
    auto y = value_to_complex(b);
    if (x && y) return x->re == y->re && x->im == y->im;
  }
  // A big int or a Fraction compares exactly, never through a double.
  if (is_big_or_fraction(a) || is_big_or_fraction(b)) {
    auto o = exact_compare(a, b);
    return o.ok() && o.value() == Ordering::Equal;
  }
  // Two small ints compare as integers; with a float, as doubles.
  if (is_float_or_small(a) && is_float_or_small(b)) {
    if (auto ip = int_pair(a, b)) return ip->first == ip->second;
    auto x = value_to_float(a);
    auto y = value_to_float(b);
    double dx = x.ok() ? x.value() : std::numeric_limits<double>::quiet_NaN();
    double dy = y.ok() ? y.value() : std::numeric_limits<double>::quiet_NaN();
    return dx == dy;
  }
  return false;
}

}  // namespace

bool value_eq(const PyValue& a, const PyValue& b) {
  // Fast path: a float with a float or an int. Of the checks below only the
  // one for small ints and floats would take these kinds: an int converts to
  // its nearest double and the doubles compare.
  if (double x, y; float_operands(a, b, x, y)) return x == y;
  // None, text, sequences, sets, polynomials and an mpf on the left are
  // settled by the kind of a; any other pairing goes on below.
  switch (a.kind()) {
    case Kind::None: return b.is_none();
    case Kind::Str:
      if (b.is_str()) return a.as_str() == b.as_str();
      break;
    case Kind::List:
    case Kind::Tuple:
      if (b.kind() == a.kind()) return sequences_equal(a, b);
      break;
    case Kind::Set:
      if (b.is_set()) return sets_equal(a, b);
      break;
    case Kind::Poly:
      if (b.is_poly()) return polys_equal(a.as_poly(), b.as_poly());
      break;
    case Kind::Mpf: return mpf_compare(a, b) == Ordering::Equal;
    default: break;
  }
  // An mpf on the right compares at full precision, as on the left.
  if (b.is_mpf()) return mpf_compare(a, b) == Ordering::Equal;
  // A polynomial equals only a polynomial.
  if (a.is_poly() || b.is_poly()) return false;
  // An expression compares symbolically; a number enters as its exact rational.
  if (a.is_expr() || b.is_expr()) {
    auto x = value_to_expr(a);
    auto y = value_to_expr(b);
    return x && y && expr_equal(*x, *y);
  }
  if (a.is_dict() && b.is_dict()) return dicts_equal(a, b);
  return numbers_equal(a, b);
}

Result<Ordering> sort_compare(const PyValue& a, const PyValue& b) {
  // Two small ints, the common case, need no conversion.
  if (auto ip = int_pair(a, b)) return order_of(ip->first, ip->second);
  // An mpf compares at full precision; beside a NaN or a non-number it has
  // no order.
  if (a.is_mpf() || b.is_mpf()) {
    Ordering o = mpf_compare(a, b);
    if (o == Ordering::Unordered) return unsupported_error(msg::kNanOrNotNumber);
    return o;
  }
  // Numbers: an expression through its double, a big int or a Fraction
  // exactly, the rest as doubles; a NaN has no order.
  auto compare_doubles = [](double x, double y) -> Result<Ordering> {
    if (std::isnan(x) || std::isnan(y)) return unsupported_error(msg::kNan);
    return order_of(x, y);
  };
  if (a.is_expr() || b.is_expr()) {
    double x = TRY(value_to_float(a));
    double y = TRY(value_to_float(b));
    return compare_doubles(x, y);
  }
  if (is_big_or_fraction(a) || is_big_or_fraction(b)) {
    Ordering o = TRY(exact_compare(a, b));
    if (o == Ordering::Unordered) return unsupported_error(msg::kNan);
    return o;
  }
  if (is_float_or_small(a) && is_float_or_small(b)) {
    double x = TRY(value_to_float(a));
    double y = TRY(value_to_float(b));
    return compare_doubles(x, y);
  }
  // Text orders by bytes, which for UTF-8 is code point order.
  if (a.is_str() && b.is_str()) return order_of_cmp(a.as_str().compare(b.as_str()));
  // Lists and tuples order by their first unequal item, else by length.
  if ((a.is_list() && b.is_list()) || (a.is_tuple() && b.is_tuple())) {
    std::vector<PyValue> xs = TRY(value_iter(a));
    std::vector<PyValue> ys = TRY(value_iter(b));
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i)
      if (!value_eq(xs[i], ys[i])) return sort_compare(xs[i], ys[i]);
    return order_of(xs.size(), ys.size());
  }
  return type_error(msg::kLtNotSupported);
}

}  // namespace zu
