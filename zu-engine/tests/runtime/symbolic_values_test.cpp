// Expressions as runtime values: the operators build canonical forms
// through the symbolic layer, numbers enter as exact rationals, -x
// negates, the expand method multiplies out (and refuses an expansion past
// its bound), and equal expressions compare equal however they were built.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/test_values.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/methods.h"
#include "zu/runtime/ops.h"
#include "zu/symbolic/canonical.h"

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
  // FIXME: sums, differences, products and whole powers of polynomials
  // arrive with the polynomials.
  EXPECT_EQ(show(binary_add(poly, I(1))), "Unsupported: symbolic maths is not available in this build");
  EXPECT_EQ(show(binary_pow(poly, I(3))), "Unsupported: symbolic maths is not available in this build");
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
