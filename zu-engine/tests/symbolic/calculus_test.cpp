//===- calculus_test.cpp - Tests of symbolic derivatives and substitution --===//
//
// Derivatives and substitution on the worked cases of their rules: texts
// where the rules give one, stored forms elsewhere, and a canonical result
// every time. Values at random points are checked against sympy in
// calculus_values_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/symbolic/calculus.h"

namespace zu::test {
namespace {

const Expr x = sym("x");
const Expr y = sym("y");
const Expr z = sym("z");

struct Same {
  Expr got;
  Expr want;
};

void expect_same(const std::vector<Same>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(expr_equal(rows[i].got, rows[i].want)) << "row " << i << ": " << tree(rows[i].got) << " vs "
                                                       << tree(rows[i].want);
    EXPECT_TRUE(expr_is_canonical_tree(rows[i].got)) << "row " << i;
  }
}

Expr d(const Expr& e, const char* v = "x") { return expr_diff(e, v); }

TEST(ExprDiff, Texts) {
  struct Row {
    Expr got;
    const char* want;
  } rows[] = {
      {d(pw(x, x)), "(log(x) + 1)*x**x"},
      {d(pw(R(2), x)), "2**x*log(2)"},
      {d(fn(F::Sin, pw(x, 2))), "2*x*cos(x**2)"},
      {d(pw(x, 3)), "3*x**2"},
      {d(fn(F::Cos, x)), "-sin(x)"},
      {d(fn(F::Exp, mul(R(3), x))), "3*exp(3*x)"},
  };
  for (const Row& r : rows) EXPECT_EQ(P(r.got), r.want);
}

TEST(ExprDiff, Rules) {
  const Expr minus_half = R(-1, 2);
  expect_same({
      {d(R(5)), R(0)},
      {d(pi()), R(0)},
      {d(E()), R(0)},
      {d(x), R(1)},
      {d(y), R(0)},
      {d(zoo()), nan()},
      {d(nan()), nan()},
      {d(mul(x, y)), y},
      {d(mul({x, y, z}), "y"), mul(x, z)},
      {d(fn(F::Log, x)), pw(x, -1)},
      {d(fn(F::Asin, x)), pw(sub(R(1), pw(x, 2)), minus_half)},
      {d(fn(F::Acos, x)), neg(pw(sub(R(1), pw(x, 2)), minus_half))},
      {d(fn(F::Atan, x)), pw(add(pw(x, 2), R(1)), -1)},
      {d(fn(F::Abs, x)), mul(x, pw(fn(F::Abs, x), -1))},
      {d(fn(F::Sin, y)), R(0)},
      {d(fn(F::Tan, x)), add(R(1), pw(fn(F::Tan, x), 2))},
      {d(fn(F::Sec, x)), mul(fn(F::Sec, x), fn(F::Tan, x))},
      {d(fn(F::Csc, x)), neg(mul(fn(F::Cot, x), fn(F::Csc, x)))},
      {d(fn(F::Cot, x)), neg(add(R(1), pw(fn(F::Cot, x), 2)))},
      {d(fn(F::Sinh, x)), fn(F::Cosh, x)},
      {d(fn(F::Cosh, x)), fn(F::Sinh, x)},
      {d(fn(F::Tanh, x)), sub(R(1), pw(fn(F::Tanh, x), 2))},
      // A term that would simplify to zero but is not the rational 0 stays.
      {d(add(pw(x, 2), mul(R(3), x))), add(mul(R(2), x), R(3))},
      {d(pw(y, x)), mul(pw(y, x), fn(F::Log, y))},
  });
}

TEST(ExprSubs, Rules) {
  using Pairs = std::vector<std::pair<std::string, Expr>>;
  // Simultaneous: the swap of x and y in x - y is y - x, whose terms are
  // stored as [y, -x] (a symbol orders before a product).
  EXPECT_EQ(P(expr_substitute_names(sub(x, y), Pairs{{"x", y}, {"y", x}})), "y - x");
  expect_same({
      {expr_substitute_names(add(x, y), Pairs{{"x", R(2)}}), add(y, R(2))},
      {expr_substitute_names(add(pw(x, 2), x), Pairs{{"x", R(1)}}), R(2)},
      {expr_substitute_names(add(x, y), Pairs{{"x", R(1)}, {"x", R(5)}}), add(y, R(1))},
      {expr_substitute_names(add(x, y), Pairs{{"z", R(1)}}), add(x, y)},
      {expr_substitute_names(fn(F::Log, x), Pairs{{"x", R(0)}}), zoo()},
      {expr_substitute_names(fn(F::Sin, x), Pairs{{"x", R(0)}}), R(0)},
      {expr_substitute_names(pw(x, y), Pairs{{"y", R(2)}, {"x", add(z, R(1))}}), pw(add(z, R(1)), 2)},
      {expr_substitute_names(mul(pi(), x), Pairs{{"x", R(1, 2)}}), mul(R(1, 2), pi())},
      {expr_substitute_names(nan(), Pairs{{"x", R(1)}}), nan()},
  });
}

}  // namespace
}  // namespace zu::test
