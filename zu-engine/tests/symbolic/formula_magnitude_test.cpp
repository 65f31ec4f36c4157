//===- formula_magnitude_test.cpp - Tests of formula sizes and signs beyond doubles --===//
//
// Sizes and signs of formulas beyond the range of doubles: random trees of
// the structurally readable shapes against mpmath, the hand examples of
// each rule, and the residual sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/test_json.h"
#include "zu/symbolic/formula_magnitude.h"
#include "zu/symbolic/formula_tree.h"

namespace zu {
namespace {

using test::J;
using N = FormulaNode;

constexpr double kEps = 2.220446049250313e-16;

struct MagnitudeCase {
  const char* json;
  double x;
  const char* log10;
  int sign;
};
#include "symbolic/data/formula_magnitude_cases.inc"

N tree(const char* json) {
  TextResult<N> r = read_formula(J(json));
  EXPECT_TRUE(r.ok()) << json;
  return r.ok() ? r.value() : N::number(std::nan(""));
}

std::string text(std::optional<double> v) { return v ? std::to_string(*v) : "none"; }

// Products, powers, exp and dominated sums: the estimated order and sign
// match mpmath's, whether or not the value itself fits a double, and the
// estimate counts as reliable.
TEST(FormulaMagnitude, RandomTreesAgreeWithMpmath) {
  int outside = 0;
  for (const MagnitudeCase& c : kMagnitudeCases) {
    const N node = tree(c.json);
    const FormulaBindings b{{"x", c.x}};
    const double want = std::strtod(c.log10, nullptr);
    std::optional<double> got = formula_log_magnitude(node, b);
    ASSERT_TRUE(got) << c.json << " at " << c.x;
    EXPECT_NEAR(*got, want, 1e-11 * std::max(std::abs(want), 1.0)) << c.json << " at " << c.x;
    EXPECT_EQ(text(formula_walk(node, b)), text(c.sign)) << c.json << " at " << c.x;
    EXPECT_TRUE(formula_bounded(node, b)) << c.json << " at " << c.x;
    if (std::abs(want) > 308) ++outside;
  }
  // Most of the table lies beyond the range of doubles.
  EXPECT_GT(outside, 100);
}

N exp_of(N arg) { return N::function(FormulaFn::Exp, {std::move(arg)}); }

TEST(FormulaMagnitude, LogMagnitudeRules) {
  const N big = exp_of(N::number(1000));
  struct Row {
    N node;
    std::optional<double> want;
  } rows[] = {
      // One term dominates by more than 17 orders: 1000 / ln 10 (CPython).
      {N::sum({big, N::number(1)}), 434.2944819032518},
      // Two equal orders: no estimate.
      {N::sum({big, N::product({N::number(-1), big})}), std::nullopt},
      // Dominance must exceed 17 orders: 40 / ln 10 = 17.4 does, 30 / ln 10 = 13.0 does not.
      {N::sum({exp_of(N::number(800)), exp_of(N::number(760))}), 347.43558552260146},
      {N::sum({exp_of(N::number(800)), exp_of(N::number(770))}), std::nullopt},
      // 800 / ln 10 + 800 / ln 10 (CPython: 347.43558552260146 * 2).
      {N::product({exp_of(N::number(800)), exp_of(N::number(800))}), 694.8711710452029},
      // 2 * (500 / ln 10): (exp(500)) ** 2.
      {N::power(exp_of(N::number(500)), N::number(2)), 434.2944819032518},
      {N::number(0), std::nullopt},
      {N::number(1000), 3},
      {N::number(-0.001), -3},
      {N::complex(3, 4), 0.6989700043360189},  // log10(5)
      {N::product({}), 0},
      {N::sum({}), std::nullopt},
      // exp of a complex argument and a complex exponent are not estimated.
      {exp_of(N::complex(1, 1)), std::nullopt},
      {exp_of(N::symbol("u")), std::nullopt},
      {N::power(N::number(10), N::complex(1, 1)), std::nullopt},
  };
  for (const Row& row : rows) {
    std::optional<double> got = formula_log_magnitude(row.node, {});
    ASSERT_EQ(got.has_value(), row.want.has_value()) << text(got);
    if (got) { EXPECT_NEAR(*got, *row.want, 1e-13 * std::max(std::abs(*row.want), 1.0)); }
  }
  // A function without its argument answers nothing.
  EXPECT_FALSE(formula_log_magnitude(N::function(FormulaFn::Exp, {}), {}));
  EXPECT_FALSE(formula_bounded(N::function(FormulaFn::Exp, {}), {}));
}

TEST(FormulaMagnitude, BoundedRules) {
  // exp(x) at 1000: err(x) = 1000ε is far below half an order.
  EXPECT_TRUE(formula_bounded(exp_of(N::symbol("x")), {{"x", 1000}}));
  // 1 + (-1): the value 0 carries a nonzero bound, and the terms tie.
  EXPECT_FALSE(formula_bounded(N::sum({N::number(1), N::number(-1)}), {}));
  // 1 + 1 is its own bound.
  EXPECT_TRUE(formula_bounded(N::sum({N::number(1), N::number(1)}), {}));
  // An overflowing power of a bounded base.
  EXPECT_TRUE(formula_bounded(N::power(N::number(10), N::number(400)), {}));
  // exp of a sum that cancels to noise: its order is not known to 0.5.
  const N noise = N::sum({N::number(1e20), N::number(-1e20), N::number(1e-3)});
  EXPECT_FALSE(formula_bounded(exp_of(N::product({N::number(1e6), noise})), {}));
  EXPECT_FALSE(formula_bounded(N::symbol("u"), {}));
  EXPECT_TRUE(formula_bounded(N::product({}), {}));
  EXPECT_TRUE(formula_bounded(N::number(0), {}));
}

TEST(FormulaMagnitude, SignRules) {
  const FormulaBindings minus3{{"x", -3}};
  struct Row {
    N node;
    FormulaBindings b;
    std::optional<double> want;
  } rows[] = {
      {N::product({N::number(-1), exp_of(N::number(1000))}), {}, -1.0},
      {N::power(N::symbol("x"), N::number(2)), minus3, 1.0},
      {N::power(N::symbol("x"), N::number(3)), minus3, -1.0},
      {N::power(N::symbol("x"), N::number(0.5)), minus3, std::nullopt},
      {N::number(0), {}, std::nullopt},
      {N::number(-2), {}, -1.0},
      {N::complex(1, 1), {}, std::nullopt},
      {exp_of(N::symbol("unbound")), {}, 1.0},  // exp is positive, whatever its argument
      {N::product({}), {}, 1.0},
      // A sum beyond double range takes its dominant term's sign.
      {N::sum({N::number(5), N::product({N::number(-2), exp_of(N::number(900))})}), {}, -1.0},
      {N::sum({exp_of(N::number(900)), N::product({N::number(-1), exp_of(N::number(900))})}), {}, std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(text(formula_walk(row.node, row.b)), text(row.want));
}

TEST(FormulaMagnitude, HasLog1p) {
  const N x = N::symbol("x");
  EXPECT_TRUE(formula_has_function(N::function(FormulaFn::Log, {N::function(FormulaFn::Log1p, {x})})));
  EXPECT_FALSE(formula_has_function(N::function(FormulaFn::Log, {x})));
  EXPECT_TRUE(formula_has_function(N::power(x, N::sum({N::number(1), N::function(FormulaFn::Log1p, {x})}))));
  EXPECT_FALSE(formula_has_function(N::product({N::function(FormulaFn::Expm1, {x}), N::number(2)})));
}

TEST(FormulaMagnitude, ResidualSums) {
  const std::vector<N> terms = {N::symbol("x"), N::number(-2)};
  // x set to the trial value, replacing its binding: 2 - 2 with err 2ε + 2ε.
  std::optional<FormulaSum> s = formula_scan(terms, {{"x", 7}}, "x", 2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sum, 0);
  EXPECT_EQ(s->err, 4 * kEps);
  // Another unbound symbol, or a complex term, gives nothing.
  EXPECT_FALSE(formula_scan(std::vector<N>{N::symbol("y")}, {}, "x", 2));
  EXPECT_FALSE(formula_scan(std::vector<N>{N::complex(1, 1)}, {}, "x", 2));
  EXPECT_FALSE(formula_scan(std::vector<N>{exp_of(N::number(1000))}, {}, "x", 2));
  // No terms: a zero sum with no error.
  std::optional<FormulaSum> none = formula_scan(std::vector<N>{}, {}, "x", 2);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->sum, 0);
  EXPECT_EQ(none->err, 0);
}

}  // namespace
}  // namespace zu
