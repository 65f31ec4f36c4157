//===- calculus_values_test.cpp - Tests of derivatives and Taylor jets against sympy --===//
//
// Derivatives, substitution and Taylor jets against sympy and mpmath: random
// expressions built through the constructors, differentiated, substituted
// and expanded in series here, then evaluated in doubles at a point where
// the function is tame, against the 40-digit values of the expression as
// written. Every result must also be canonical.
// Expected values: data/calculus_cases.py (not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "symbolic/expr_builders.h"
#include "zu/symbolic/calculus.h"
#include "zu/symbolic/expr_eval.h"

namespace zu::test {
namespace {

struct CalculusCase {
  Expr (*build)();
  double x, y, z;
  const char* derivative;
  const char* substituted;
  const char* taylor[5];
};

#include "symbolic/data/calculus_cases.inc"

// Double evaluation of a tame expression loses a few digits to rounding in
// each node; the tolerance is relative, with an absolute floor for values
// near zero.
void expect_close(double got, const char* want_text, const char* what, std::size_t i) {
  const double want = std::strtod(want_text, nullptr);
  EXPECT_NEAR(got, want, 1e-8 * std::max(1.0, std::fabs(want))) << what << " case " << i;
}

TEST(CalculusValues, DerivativesAgreeWithSympy) {
  for (std::size_t i = 0; i < std::size(kCalculusCases); ++i) {
    const CalculusCase& c = kCalculusCases[i];
    const Expr d = expr_diff(c.build(), "x");
    ASSERT_TRUE(expr_is_canonical_tree(d)) << "case " << i;
    auto env = [&](std::string_view n) -> std::optional<double> {
      if (n == "x") return c.x;
      if (n == "y") return c.y;
      if (n == "z") return c.z;
      return std::nullopt;
    };
    auto v = expr_eval_float_env(d, env);
    if (!v.ok()) {
      ADD_FAILURE() << "case " << i << ": " << P(d);
      continue;
    }
    expect_close(v.value(), c.derivative, "derivative", i);
  }
}

TEST(CalculusValues, SimultaneousSubstitutionAgreesWithSympy) {
  const std::vector<std::pair<std::string, Expr>> pairs = {{"x", add(sym("y"), R(1, 2))},
                                                           {"y", mul(sym("x"), sym("z"))}};
  for (std::size_t i = 0; i < std::size(kCalculusCases); ++i) {
    const CalculusCase& c = kCalculusCases[i];
    const Expr s = expr_substitute_names(c.build(), pairs);
    ASSERT_TRUE(expr_is_canonical_tree(s)) << "case " << i;
    auto env = [&](std::string_view n) -> std::optional<double> {
      if (n == "x") return c.x;
      if (n == "y") return c.y;
      if (n == "z") return c.z;
      return std::nullopt;
    };
    auto v = expr_eval_float_env(s, env);
    if (!v.ok()) {
      ADD_FAILURE() << "case " << i << ": " << P(s);
      continue;
    }
    expect_close(v.value(), c.substituted, "substituted", i);
  }
}

TEST(CalculusValues, JetsAgreeWithMpmathTaylor) {
  for (std::size_t i = 0; i < std::size(kCalculusCases); ++i) {
    const CalculusCase& c = kCalculusCases[i];
    auto env = [&](std::string_view n) -> std::optional<std::pair<double, double>> {
      if (n == "x") return std::make_pair(c.x, 1.0);
      if (n == "y") return std::make_pair(c.y, 0.0);
      if (n == "z") return std::make_pair(c.z, 0.0);
      return std::nullopt;
    };
    auto j = expr_jet(c.build(), env, 4);
    if (!j.ok()) {
      ADD_FAILURE() << "case " << i << ": " << P(c.build());
      continue;
    }
    ASSERT_EQ(j.value().size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) expect_close(j.value()[k], c.taylor[k], "taylor", i);
  }
}

}  // namespace
}  // namespace zu::test
