//===- expr_values_test.cpp - Tests that canonical forms keep the value ---===//
//
// The canonical forms keep the value: random expressions built through the
// constructors, evaluated at a point in long double, against mpmath's value
// of the expression as written (40 digits, cross-checked with sympy's own
// canonical form), and the same after expansion.
// Expected values: data/expr_value_cases.py (not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "symbolic/expr_builders.h"

namespace zu::test {
namespace {

struct ValueCase {
  Expr (*build)();
  double x, y, z;
  const char* value;
};

#include "symbolic/data/expr_value_cases.inc"

using Real = long double;

// A value and a magnitude that bounds how large the rounding errors of the
// evaluation can grow relative to the precision: sums add the magnitudes of
// their terms, products multiply them, functions scale by their slope.
struct Num {
  Real v;
  Real mag;
  bool ok = true;
};

Real apply(FunctionKind f, Real a) {
  switch (f) {
    case F::Sin: return std::sin(a);
    case F::Cos: return std::cos(a);
    case F::Tan: return std::tan(a);
    case F::Sec: return 1 / std::cos(a);
    case F::Csc: return 1 / std::sin(a);
    case F::Cot: return std::cos(a) / std::sin(a);
    case F::Asin: return std::asin(a);
    case F::Acos: return std::acos(a);
    case F::Atan: return std::atan(a);
    case F::Sinh: return std::sinh(a);
    case F::Cosh: return std::cosh(a);
    case F::Tanh: return std::tanh(a);
    case F::Exp: return std::exp(a);
    case F::Log: return std::log(a);
    case F::Abs: return std::fabs(a);
  }
  return NAN;
}

Num eval(const Expr& e, Real x, Real y, Real z) {
  switch (e.kind()) {
    case ExprKind::Rational: {
      const mpq_class& q = e.rational();
      const Real v = static_cast<Real>(q.get_num().get_d()) / static_cast<Real>(q.get_den().get_d());
      return {v, std::fabs(v)};
    }
    case ExprKind::Pi: return {std::numbers::pi_v<Real>, std::numbers::pi_v<Real>};
    case ExprKind::E: return {std::numbers::e_v<Real>, std::numbers::e_v<Real>};
    case ExprKind::Symbol: {
      const Real v = e.name() == "x" ? x : e.name() == "y" ? y : z;
      return {v, std::fabs(v)};
    }
    case ExprKind::Sum: {
      Num s{0, 0};
      for (const Expr& t : e.args()) {
        Num n = eval(t, x, y, z);
        s.v += n.v;
        s.mag += n.mag;
        s.ok = s.ok && n.ok;
      }
      return s;
    }
    case ExprKind::Product: {
      Num p{1, 1};
      for (const Expr& f : e.args()) {
        Num n = eval(f, x, y, z);
        p.v *= n.v;
        p.mag *= n.mag;
        p.ok = p.ok && n.ok;
      }
      return p;
    }
    case ExprKind::Power: {
      Num b = eval(e.base(), x, y, z), p = eval(e.exponent(), x, y, z);
      if (b.v < 0 && p.v != std::nearbyint(p.v)) return {NAN, NAN, false};
      const Real v = std::pow(b.v, p.v);
      // Relative errors scale by the exponent, and the exponent's absolute
      // error by log|b|.
      const Real rel = (b.v != 0 ? b.mag / std::fabs(b.v) : 1) * std::fabs(p.v) + p.mag * std::fabs(std::log(std::fabs(b.v)));
      return {v, std::fabs(v) * std::max<Real>(1, rel), b.ok && p.ok};
    }
    case ExprKind::Function: {
      Num a = eval(e.argument(), x, y, z);
      const Real v = apply(e.function(), a.v);
      const Real h = 1e-6L * std::max<Real>(1, std::fabs(a.v));
      const Real slope = std::fabs(apply(e.function(), a.v + h) - apply(e.function(), a.v - h)) / (2 * h);
      return {v, std::max(std::fabs(v), slope * a.mag), a.ok};
    }
    default: return {NAN, NAN, false};
  }
}

void expect_value(const Expr& e, const ValueCase& c, const char* what, std::size_t row) {
  const Num n = eval(e, c.x, c.y, c.z);
  const Real want = std::strtold(c.value, nullptr);
  ASSERT_TRUE(n.ok && std::isfinite(n.v)) << what << " row " << row << ": " << tree(e);
  // Rounding errors of long double evaluation of the canonical form.
  const Real tolerance = 1e-15L * std::max<Real>({1, std::fabs(want), n.mag});
  EXPECT_LE(std::fabs(n.v - want), tolerance)
      << what << " row " << row << ": " << P(e) << "\n got " << static_cast<double>(n.v) << " want " << c.value;
}

TEST(ExprValues, AgreeWithMpmathAndSympy) {
  std::size_t row = 0;
  for (const ValueCase& c : kValueCases) {
    const Expr e = c.build();
    EXPECT_TRUE(expr_is_canonical_tree(e)) << "row " << row << ": " << tree(e);
    expect_value(e, c, "canonical", row);
    auto expanded = expr_expand(e);
    ASSERT_TRUE(expanded.ok()) << "row " << row;
    expect_value(expanded.value(), c, "expanded", row);
    ++row;
  }
  EXPECT_EQ(row, 800u);
}

}  // namespace
}  // namespace zu::test
