//===- derivatives_test.cpp - Tests of symbol environments and derivatives at a point --===//
//
// Symbol environments and derivatives at a point: the environments' lookup
// rules, directional derivatives from Taylor jets, the compositions of an
// order, and value and partial derivatives of any order from directional
// ones by least squares, checked on the worked cases and against sympy's
// exact derivatives (data/derivative_cases.py, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/base/panic.h"
#include "zu/symbolic/derivatives.h"

namespace zu::test {
namespace {

struct DerivativeCase {
  Expr (*make)();
  double x, y;
  const char* values[9];
};

#include "symbolic/data/derivative_cases.inc"

const Expr x = sym("x");
const Expr y = sym("y");

TEST(SymbolEnvironments, FirstNameWinsAndShortValuesAreUnbound) {
  const std::vector<std::string> names = {"x", "y", "x"};
  const std::vector<double> one = {1.5};
  const FloatValueEnv floats{names, one};
  EXPECT_EQ(floats("x"), 1.5);
  EXPECT_EQ(floats("y"), std::nullopt);
  EXPECT_EQ(floats("z"), std::nullopt);
  const std::vector<double> point = {1, 2, 3}, direction = {4, 5, 6};
  const DirectionEnv along{names, point, direction};
  EXPECT_EQ(along("x"), (std::pair<double, double>{1, 4}));
  EXPECT_EQ(along("y"), (std::pair<double, double>{2, 5}));
  EXPECT_EQ(along("xy"), std::nullopt);
  const std::vector<std::pair<double, double>> pairs = {{7, 0}, {8, 1}, {9, 2}};
  const PointEnv at{names, pairs};
  EXPECT_EQ(at("x"), (std::pair<double, double>{7, 0}));
  EXPECT_EQ(at(""), std::nullopt);
}

// A direction list shorter than the names is an internal fault.
TEST(SymbolEnvironments, ShortDirectionPanics) {
  const std::vector<std::string> names = {"x", "y"};
  const std::vector<double> point = {1}, direction = {1};
  const std::string message = run_guarded([&] { (void)DirectionEnv{names, point, direction}("y"); });
  EXPECT_FALSE(message.empty());
}

TEST(JetDerivative, WorkedCases) {
  const std::vector<std::string> names = {"x"};
  const std::vector<double> three = {3}, zero = {0}, minus_one = {-1}, unit = {1};
  EXPECT_EQ(jet_derivative(mul(x, x), names, three, unit, 2).value(), 2.0);
  EXPECT_EQ(jet_derivative(mul(x, x), names, three, unit, 0).value(), 9.0);
  EXPECT_EQ(jet_derivative(mul(x, x), names, three, unit, 1).value(), 6.0);
  EXPECT_EQ(jet_derivative(pw(x, -1), names, zero, unit, 1).error(), EvalFailure::DivisionByZero);
  EXPECT_EQ(jet_derivative(fn(F::Log, x), names, minus_one, unit, 1).error(), EvalFailure::NotReal);
  // The direction scales the k-th derivative by its k-th power.
  const std::vector<double> two = {2};
  EXPECT_EQ(jet_derivative(pw(x, 3), names, three, two, 3).value(), 48.0);
  // An order beyond the jet's limit fails before any work.
  EXPECT_EQ(jet_derivative(x, names, three, unit, kJetOrderLimit + 1).error(), EvalFailure::Overflow);
}

TEST(OrderCompositions, LexicographicFirstPartAscending) {
  using V = std::vector<std::vector<std::uint64_t>>;
  struct Row {
    std::uint64_t count, total;
    V want;
  };
  const Row rows[] = {
      {1, 4, {{4}}},
      {2, 2, {{0, 2}, {1, 1}, {2, 0}}},
      {3, 1, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
      {2, 0, {{0, 0}}},
      {0, 3, {}},
  };
  for (const Row& r : rows) {
    V out;
    std::vector<std::uint64_t> prefix;
    order_compositions(r.count, r.total, prefix, out);
    EXPECT_EQ(out, r.want) << r.count << " terms summing to " << r.total;
    EXPECT_TRUE(prefix.empty());
  }
  // C(n + a - 1, a - 1) of them, after a kept prefix.
  V out;
  std::vector<std::uint64_t> prefix = {9};
  order_compositions(4, 5, prefix, out);
  EXPECT_EQ(out.size(), 56u);
  EXPECT_EQ(out.front(), (std::vector<std::uint64_t>{9, 0, 0, 0, 5}));
  EXPECT_EQ(out.back(), (std::vector<std::uint64_t>{9, 5, 0, 0, 0}));
}

TEST(ExprEvalAtPoint, WorkedCases) {
  const std::vector<std::string> one = {"x"}, two = {"x", "y"};
  const std::vector<double> at2 = {2}, at13 = {1, 3}, at0 = {0};
  auto value = [](const Expr& e, std::span<const std::string> names, std::span<const double> point,
                  std::vector<std::uint64_t> orders) { return expr_eval_at_point(e, names, point, orders); };
  EXPECT_EQ(value(pw(x, 3), one, at2, {0}).value(), 8.0);
  EXPECT_EQ(value(pw(x, 3), one, at2, {2}).value(), 12.0);
  EXPECT_NEAR(value(mul(pw(x, 2), y), two, at13, {1, 1}).value(), 2.0, 1e-12);
  EXPECT_NEAR(value(mul(pw(x, 2), y), two, at13, {2, 1}).value(), 2.0, 1e-12);
  EXPECT_NEAR(value(mul(pw(x, 2), y), two, at13, {0, 1}).value(), 1.0, 1e-15);
  // A jet failing at the point carries its code.
  const auto fail = value(pw(x, -1), one, at0, {1});
  ASSERT_FALSE(fail.ok());
  EXPECT_EQ(fail.error().reason, AtPointFailure::Reason::Eval);
  EXPECT_EQ(fail.error().code, EvalFailure::DivisionByZero);
  // The jet of log at 0 divides by zero even for the value alone.
  EXPECT_EQ(value(fn(F::Log, x), one, at0, {0}).error().code, EvalFailure::DivisionByZero);
}

// Seven distinct lines among the two-variable directions separate total
// orders up to 6; from 7 the normal equations are singular and say so.
TEST(ExprEvalAtPoint, MixedOrdersBeyondTheDirectionsAreRefused) {
  const std::vector<std::string> two = {"x", "y"};
  const std::vector<double> at = {0.5, 0.25};
  const Expr e = fn(F::Exp, add(x, mul(R(2), y)));
  const std::vector<std::uint64_t> six = {3, 3}, seven = {4, 3};
  // d6/dx3dy3 of exp(x + 2y) is 8 exp(x + 2y).
  EXPECT_NEAR(expr_eval_at_point(e, two, at, six).value(), 8.0 * std::exp(1.0), 1e-6);
  const auto singular = expr_eval_at_point(e, two, at, seven);
  ASSERT_FALSE(singular.ok());
  EXPECT_EQ(singular.error().reason, AtPointFailure::Reason::Singular);
  // Seven active variables, and 129 or more multi-indices, are refused
  // before any work.
  std::vector<std::string> many;
  for (int i = 0; i < 7; ++i) many.push_back("v" + std::to_string(i));
  const std::vector<double> zeros(7, 0.0);
  const std::vector<std::uint64_t> ones(7, 1);
  EXPECT_EQ(expr_eval_at_point(x, many, zeros, ones).error().reason, AtPointFailure::Reason::TooLarge);
  const std::vector<std::string> three = {"x", "y", "z"};
  const std::vector<double> at3 = {0, 0, 0};
  const std::vector<std::uint64_t> big = {10, 3, 2};  // C(17, 2) = 136 multi-indices
  EXPECT_EQ(expr_eval_at_point(x, three, at3, big).error().reason, AtPointFailure::Reason::TooLarge);
  // A huge order fails as the jet does.
  const std::vector<std::uint64_t> huge = {~std::uint64_t{0}, 0};
  EXPECT_EQ(expr_eval_at_point(x, two, at, huge).error().code, EvalFailure::Overflow);
}

TEST(ExprEvalAtPoint, AgreesWithSympy) {
  const std::uint64_t orders[][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}, {2, 1}, {1, 2}};
  const std::vector<std::string> names = {"x", "y"};
  for (const DerivativeCase& c : kDerivativeCases) {
    const Expr e = c.make();
    const std::vector<double> point = {c.x, c.y};
    double scale = 1.0;
    for (const char* v : c.values) scale = std::fmax(scale, std::fabs(std::strtod(v, nullptr)));
    for (std::size_t k = 0; k < 8; ++k) {
      const auto got = expr_eval_at_point(e, names, point, orders[k]);
      ASSERT_TRUE(got.ok()) << P(e) << " orders " << orders[k][0] << "," << orders[k][1];
      const double want = std::strtod(c.values[k], nullptr);
      // Doubles through jets, and least squares for mixed orders: relative
      // to the largest derivative of the case.
      EXPECT_NEAR(got.value(), want, 1e-9 * scale)
          << P(e) << " at (" << c.x << ", " << c.y << ") orders " << orders[k][0] << "," << orders[k][1];
    }
    const std::vector<double> direction = {1, -2};
    const auto along = jet_derivative(e, names, point, direction, 3);
    ASSERT_TRUE(along.ok()) << P(e);
    EXPECT_NEAR(along.value(), std::strtod(c.values[8], nullptr), 1e-10 * scale * 8) << P(e);
  }
}

} // namespace
} // namespace zu::test
