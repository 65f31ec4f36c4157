//===- expr_apply.cpp - Canonical function applications -------------------===//
//
// Canonical function applications: special values, inverse pairs and the
// odd and even symmetries.
#include "expr_node.h"
#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

Expr pi() { return expr_constant(ExprKind::Pi); }

Expr half() { return rational_node(mpq_class(1, 2)); }

bool is_function(const Expr& e, FunctionKind f) { return e.is(ExprKind::Function) && e.function() == f; }

// a/b for a rational multiple of pi over a small integer: pi/2, pi/4.
Expr pi_over(long d) { return expr_div(pi(), small_integer(d)); }

std::optional<Expr> trigonometric(FunctionKind f, const Expr& a) {
  // Exact values at multiples of pi/6 and pi/4: the sine and cosine are
  // known together or not at all.
  if (std::optional<mpq_class> c = pi_coefficient(a)) {
    std::optional<Expr> s = sin_pi_multiple(*c);
    std::optional<Expr> k = sin_pi_multiple(*c + mpq_class(1, 2));
    if (s && k) {
      const Expr zoo = expr_constant(ExprKind::Zoo);
      switch (f) {
        case FunctionKind::Sin: return s;
        case FunctionKind::Cos: return k;
        case FunctionKind::Tan: return expr_is_zero(*k) ? zoo : expr_div(*s, *k);
        case FunctionKind::Sec: return expr_is_zero(*k) ? zoo : expr_div(small_integer(1), *k);
        case FunctionKind::Csc: return expr_is_zero(*s) ? zoo : expr_div(small_integer(1), *s);
        default: return expr_is_zero(*s) ? zoo : expr_div(*k, *s);  // cot
      }
    }
  }
  // cos and sec are even, the others odd.
  if (std::optional<Expr> n = expr_extract_minus(a)) {
    if (f == FunctionKind::Cos || f == FunctionKind::Sec) return expr_apply(f, *n);
    return expr_neg(expr_apply(f, *n));
  }
  return std::nullopt;
}

}  // namespace

std::optional<mpq_class> pi_coefficient(const Expr& a) {
  if (a.is(ExprKind::Pi)) return mpq_class(1);
  if (expr_is_zero(a)) return mpq_class(0);
  if (a.is(ExprKind::Product) && a.args().size() == 2 && a.args()[0].is(ExprKind::Rational) &&
      a.args()[1].is(ExprKind::Pi))
    return a.args()[0].rational();
  return std::nullopt;
}

std::optional<Expr> sin_pi_multiple(const mpq_class& c) {
  // r = c mod 2 in [0, 2), from the truncated remainder.
  mpq_class r = c / 2;
  mpz_class t;
  mpz_tdiv_q(t.get_mpz_t(), r.get_num_mpz_t(), r.get_den_mpz_t());
  r = c - 2 * mpq_class(t);
  if (sgn(r) < 0) r += 2;
  // sin(x + pi) = -sin(x); sin(pi - x) = sin(x).
  long sign = 1;
  if (r >= 1) {
    sign = -1;
    r -= 1;
  }
  if (r > mpq_class(1, 2)) r = 1 - r;
  // The values at 0, pi/6, pi/4, pi/3 and pi/2.
  Expr value;
  if (sgn(r) == 0) {
    value = small_integer(0);
  } else if (r == mpq_class(1, 6)) {
    value = half();
  } else if (r == mpq_class(1, 4) || r == mpq_class(1, 3)) {
    const long n = r == mpq_class(1, 4) ? 2 : 3;
    value = expr_product({expr_pow(small_integer(n), half()), expr_pow(small_integer(2), small_integer(-1))});
  } else if (r == mpq_class(1, 2)) {
    value = small_integer(1);
  } else {
    return std::nullopt;
  }
  // With its sign.
  return expr_product({small_integer(sign), value});
}

bool expr_has_minus_sign(const Expr& a) {
  // A negative coefficient.
  if (a.is(ExprKind::Rational)) return sgn(a.rational()) < 0;
  if (a.is(ExprKind::Product) && a.args()[0].is(ExprKind::Rational)) return sgn(a.args()[0].rational()) < 0;
  // A sum reads as its first non-rational term.
  if (a.is(ExprKind::Sum)) {
    for (const Expr& t : a.args()) {
      if (t.is(ExprKind::Rational)) continue;
      return t.is(ExprKind::Product) && t.args()[0].is(ExprKind::Rational) && sgn(t.args()[0].rational()) < 0;
    }
  }
  return false;
}

std::optional<Expr> expr_extract_minus(const Expr& a) {
  if (!expr_has_minus_sign(a)) return std::nullopt;
  Expr n = expr_neg(a);
  // Both a and -a read as negative: only the one ordering first is taken,
  // so that f(a) and f(-a) meet on one form.
  if (expr_has_minus_sign(n) && expr_order(n, a) > 0) return std::nullopt;
  return n;
}

std::optional<Expr> function_rewrite(FunctionKind f, const Expr& a) {
  // zoo: undefined for the functions up to exp, zoo for log and Abs.
  if (a.is(ExprKind::Zoo))
    return expr_constant(f == FunctionKind::Log || f == FunctionKind::Abs ? ExprKind::Zoo : ExprKind::Nan);
  // nan absorbs.
  if (a.is(ExprKind::Nan)) return expr_constant(ExprKind::Nan);
  switch (f) {
    case FunctionKind::Sin:
    case FunctionKind::Cos:
    case FunctionKind::Tan:
    case FunctionKind::Sec:
    case FunctionKind::Csc:
    case FunctionKind::Cot: return trigonometric(f, a);
    case FunctionKind::Asin:
    case FunctionKind::Atan:
    case FunctionKind::Sinh:
    case FunctionKind::Tanh: {
      if (expr_is_zero(a)) return small_integer(0);
      if (f == FunctionKind::Atan || f == FunctionKind::Asin) {
        const long d = f == FunctionKind::Atan ? 4 : 2;
        if (expr_is_rational(a, 1)) return pi_over(d);
        if (expr_is_rational(a, -1)) return expr_neg(pi_over(d));
      }
      if (std::optional<Expr> n = expr_extract_minus(a)) return expr_neg(expr_apply(f, *n));
      return std::nullopt;
    }
    case FunctionKind::Acos:
      if (expr_is_zero(a)) return pi_over(2);
      if (expr_is_rational(a, 1)) return small_integer(0);
      if (expr_is_rational(a, -1)) return pi();
      return std::nullopt;
    case FunctionKind::Cosh:
      if (expr_is_zero(a)) return small_integer(1);
      if (std::optional<Expr> n = expr_extract_minus(a)) return expr_apply(f, *n);
      return std::nullopt;
    case FunctionKind::Exp:
      if (expr_is_zero(a)) return small_integer(1);
      if (expr_is_rational(a, 1)) return expr_constant(ExprKind::E);
      if (is_function(a, FunctionKind::Log)) return a.argument();
      return std::nullopt;
    case FunctionKind::Log:
      if (expr_is_rational(a, 1)) return small_integer(0);
      if (expr_is_zero(a)) return expr_constant(ExprKind::Zoo);
      if (a.is(ExprKind::E)) return small_integer(1);
      if (is_function(a, FunctionKind::Exp)) return a.argument();
      return std::nullopt;
    case FunctionKind::Abs:
      if (a.is(ExprKind::Rational)) return rational_node(abs(a.rational()));
      if (std::optional<Expr> n = expr_extract_minus(a)) return expr_apply(f, *n);
      if (is_function(a, FunctionKind::Abs)) return a;
      if (a.is(ExprKind::Power) && a.exponent().is(ExprKind::Rational) && a.exponent().rational().get_den() == 1 &&
          mpz_even_p(a.exponent().rational().get_num_mpz_t()))
        return a;
      return std::nullopt;
  }
  return std::nullopt;
}

Expr expr_apply(FunctionKind f, const Expr& a) {
  if (std::optional<Expr> r = function_rewrite(f, a)) return std::move(*r);
  return make_function_node(f, a);
}

} // namespace zu
