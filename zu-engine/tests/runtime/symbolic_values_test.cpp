//===- symbolic_values_test.cpp - Tests of expressions and polynomials as runtime values --===//
//
// Expressions as runtime values: the operators build canonical forms
// through the symbolic layer, numbers enter as exact rationals, -x
// negates, the expand method multiplies out (and refuses an expansion past
// its bound), and equal expressions compare equal however they were built.
// Polynomials keep to polynomials under + - * and whole powers up to 512,
// within a stated size; expressions convert to floats where they have a
// finite real value.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/test_values.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/methods.h"
#include "zu/runtime/ops.h"
#include "zu/base/num.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/poly.h"

namespace zu::test {
namespace {

PyValue X(const char* name) { return make_expr_value(expr_symbol(name)); }
PyValue Ex(Expr e) { return make_expr_value(std::move(e)); }

TEST(PySymbolic, Operators) {
  const PyValue x = X("x"), y = X("y");
  struct Row {
    PyResult got;
    const char* want;
  };
  const std::vector<Row> rows = {
      {binary_add(x, I(1)), "Expr x + 1"},
      {binary_add(I(1), x), "Expr x + 1"},
      {binary_sub(x, x), "Expr 0"},
      {binary_sub(I(1), x), "Expr -x + 1"},
      {binary_mul(x, x), "Expr x**2"},
      {binary_mul(F(0.5), x), "Expr x/2"},
      {binary_mul(Q(2, 3), y), "Expr 2*y/3"},
      {binary_add(B(true), x), "Expr x + 1"},
      {binary_truediv(x, I(2)), "Expr x/2"},
      {binary_truediv(I(1), x), "Expr 1/x"},
      {binary_truediv(x, I(0)), "Expr zoo"},
      {binary_truediv(I(0), make_expr_value(expr_integer(0))), "Expr zoo"},
      {binary_pow(x, I(2)), "Expr x**2"},
      {binary_pow(I(2), x), "Expr 2**x"},
      {binary_pow(make_expr_value(expr_integer(8)), Q(1, 2)), "Expr 2*sqrt(2)"},
      {binary_pow(x, F(0.5)), "Expr sqrt(x)"},
      {binary_mul(binary_add(x, y).value(), binary_add(x, y).value()), "Expr (x + y)**2"},
      // Floats enter as their exact binary value.
      {binary_mul(F(0.1), x), "Expr 3602879701896397*x/36028797018963968"},
      {unary_neg(x), "Expr -x"},
      {unary_neg(binary_sub(x, I(1)).value()), "Expr -x + 1"},
      {unary_neg(make_expr_value(expr_integer(3))), "Expr -3"},
      // A huge exponent stays a power rather than running out of memory.
      {binary_pow(make_expr_value(expr_integer(3)), Big("1000000000000")), "Expr 3**1000000000000"},
      {binary_add(x, S("a")), "Type: unsupported operand for +"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(show(rows[i].got), rows[i].want) << "row " << i;
}

TEST(PySymbolic, PolynomialOperands) {
  Poly p;
  p.coeffs = {mpq_class(1), mpq_class(2)};
  p.generator = std::make_shared<const std::string>("t");
  const PyValue poly = make_poly_value(p);
  EXPECT_EQ(value_repr(poly), "Poly(2*t + 1, t, domain='QQ')");
  // Division, and powers the polynomial rule leaves alone, are expression
  // operations.
  EXPECT_EQ(show(binary_truediv(poly, I(2))), "Expr t + 1/2");
  EXPECT_EQ(show(binary_pow(poly, Q(1, 2))), "Expr sqrt(2*t + 1)");
  EXPECT_EQ(show(binary_add(poly, I(1))), "Poly Poly(2*t + 2, t, domain='QQ')");
  EXPECT_EQ(show(binary_pow(poly, I(3))), "Poly Poly(8*t**3 + 12*t**2 + 6*t + 1, t, domain='QQ')");
}

Poly poly_in(const char* generator, std::vector<mpq_class> coeffs) {
  return poly_new(std::make_shared<const std::string>(generator), std::move(coeffs));
}

TEST(PySymbolic, PolynomialRule) {
  const PyValue p = make_poly_value(poly_in("x", {1, 2, 1}));  // x**2 + 2*x + 1
  const PyValue q = make_poly_value(poly_in("x", {-1, 1}));    // x - 1
  const PyValue py = make_poly_value(poly_in("y", {0, 1}));    // y
  const PyValue x = X("x"), y = X("y");
  struct Row {
    PyResult got;
    const char* want;
  };
  const std::vector<Row> rows = {
      {binary_add(p, q), "Poly Poly(x**2 + 3*x, x, domain='QQ')"},
      {binary_sub(p, p), "Poly Poly(0, x, domain='QQ')"},
      {binary_mul(p, q), "Poly Poly(x**3 + x**2 - x - 1, x, domain='QQ')"},
      // The other operand converts in the polynomial's generator.
      {binary_mul(q, F(2.0)), "Poly Poly(2*x - 2, x, domain='QQ')"},
      {binary_add(I(1), q), "Poly Poly(x, x, domain='QQ')"},
      {binary_mul(x, q), "Poly Poly(x**2 - x, x, domain='QQ')"},
      {binary_sub(q, Q(1, 2)), "Poly Poly(x - 3/2, x, domain='QQ')"},
      {binary_pow(q, I(0)), "Poly Poly(1, x, domain='QQ')"},
      {binary_pow(q, F(2.0)), "Poly Poly(x**2 - 2*x + 1, x, domain='QQ')"},
      {unary_neg(q), "Poly Poly(-x + 1, x, domain='QQ')"},
      // What the rule leaves alone is an expression operation.
      {binary_truediv(q, I(2)), "Expr x/2 - 1/2"},
      {binary_pow(q, I(-1)), "Expr 1/(x - 1)"},
      {binary_pow(q, I(513)), "Expr (x - 1)**513"},
      {binary_pow(q, Q(1, 2)), "Expr sqrt(x - 1)"},
      {binary_pow(I(2), q), "Expr 2**(x - 1)"},
      {binary_add(q, y), "Expr x + y - 1"},
      {binary_mul(q, X("k")), "Expr k*(x - 1)"},
      {binary_add(q, py), "Expr x + y - 1"},
      {binary_mul(q, S("a")), "Type: cannot use str as an expression"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(show(rows[i].got), rows[i].want) << "row " << i;
}

TEST(PySymbolic, PolynomialSizesAreBounded) {
  // Degrees past 8192, products past 2**22 coefficient products, and
  // coefficients past 2**22 bits are refused before any work; (x + 1)**512
  // and its square are well inside.
  const PyValue q = make_poly_value(poly_in("x", {1, 1}));
  const PyValue big = binary_pow(q, I(512)).value();
  ASSERT_TRUE(big.is_poly());
  EXPECT_EQ(big.as_poly().coeffs.size(), 513u);
  const PyValue square = binary_mul(big, big).value();
  ASSERT_TRUE(square.is_poly());
  EXPECT_EQ(square.as_poly().coeffs.size(), 1025u);
  const char* refused =
      "Unsupported: a polynomial beyond degree 8192, 4194304 coefficient products or 4194304-bit coefficients";
  std::vector<mpq_class> top(8193);
  top.back() = 1;
  const PyValue x8192 = make_poly_value(poly_in("x", top));
  EXPECT_EQ(show(binary_mul(x8192, q)), refused);
  EXPECT_EQ(show(binary_pow(square, I(9))), refused);
  // Degree 8192 exactly, but some 2**25 coefficient products.
  std::vector<mpq_class> sixteen(17, mpq_class(1));
  EXPECT_EQ(show(binary_pow(make_poly_value(poly_in("x", sixteen)), I(512))), refused);
  const PyValue wide = make_poly_value(poly_in("x", {mpq_class(mpz_class(1) << 1000000), 1}));
  EXPECT_EQ(show(binary_pow(wide, I(8))), refused);
  EXPECT_TRUE(binary_mul(wide, wide).value().is_poly());
}

TEST(PySymbolic, FloatConversion) {
  const Expr x = expr_symbol("x");
  struct Row {
    Expr e;
    const char* want;
  };
  const std::vector<Row> rows = {
      {expr_add(expr_constant(ExprKind::Pi), expr_constant(ExprKind::E)), "5.859874482048838"},
      {expr_rational(mpq_class(1, 3)), "0.3333333333333333"},
      {expr_pow(expr_constant(ExprKind::Pi), expr_integer(1000)), "inf"},
      {expr_apply(FunctionKind::Exp, expr_integer(1000)), "Type: Cannot convert expression to float"},
      {expr_add(x, expr_integer(1)), "Type: Cannot convert expression to float"},
      {expr_pow(expr_integer(-8), expr_rational(mpq_class(1, 3))), "Type: Cannot convert expression to float"},
      {expr_constant(ExprKind::Zoo), "Type: Cannot convert expression to float"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto got = value_to_float(Ex(rows[i].e));
    const std::string text = got.ok() ? float_repr(got.value()) : show_error(got.error());
    EXPECT_EQ(text, rows[i].want) << "row " << i;
  }
}

TEST(PySymbolic, Expand) {
  const Expr x = expr_symbol("x"), y = expr_symbol("y");
  const Expr x1 = expr_add(x, expr_integer(1));
  struct Row {
    Expr receiver;
    const char* want;
  };
  const std::vector<Row> rows = {
      {expr_pow(x1, expr_integer(2)), "Expr x**2 + 2*x + 1"},
      {expr_pow(x1, expr_integer(65)), "Expr (x + 1)**65"},
      {expr_sqrt(x1), "Expr sqrt(x + 1)"},
      {expr_mul(x, expr_add(y, expr_symbol("z"))), "Expr x*y + x*z"},
      {expr_apply(FunctionKind::Sin, expr_pow(x1, expr_integer(2))), "Expr sin(x**2 + 2*x + 1)"},
      {expr_mul(expr_sub(x, expr_integer(1)), x1), "Expr x**2 - 1"},
  };
  for (const Row& r : rows) {
    const PyValue v = Ex(r.receiver);
    // Arguments, if any, are not used.
    EXPECT_EQ(show(method_call(v, "expand", {})), r.want);
    const std::vector<PyValue> args = {I(1), S("deep")};
    EXPECT_EQ(show(method_call(v, "expand", args)), r.want);
  }
  // Past the bound the expansion is refused, not attempted.
  std::vector<Expr> many;
  for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h"}) many.push_back(expr_symbol(n));
  const PyValue huge = Ex(expr_pow(expr_sum(many), expr_integer(64)));
  EXPECT_EQ(show(method_call(huge, "expand", {})), "Unsupported: an expansion beyond 262144 steps");
}

TEST(PySymbolic, EqualityIsStructural) {
  const PyValue x = X("x"), y = X("y");
  const PyValue a = binary_add(binary_mul(I(2), x).value(), y).value();
  const PyValue b = binary_sub(binary_add(y, binary_mul(x, I(3)).value()).value(), x).value();
  EXPECT_TRUE(value_eq(a, b));
  EXPECT_FALSE(value_eq(a, x));
  EXPECT_TRUE(value_eq(binary_sub(x, x).value(), I(0)));
  EXPECT_TRUE(value_eq(binary_mul(x, F(0.5)).value(), binary_truediv(x, I(2)).value()));
  // The Expr number zero is false.
  EXPECT_FALSE(value_truth(binary_sub(x, x).value()));
  EXPECT_TRUE(value_truth(binary_add(x, I(1)).value()));
}

}  // namespace
}  // namespace zu::test
