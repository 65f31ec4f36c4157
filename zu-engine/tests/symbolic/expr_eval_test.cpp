//===- expr_eval_test.cpp - Tests of the double evaluators and Taylor jets --===//
//
// The double evaluators and Taylor jets on the worked cases of their rules:
// the failure codes, the runtime's stricter float value, and the series
// operations. Values at random points are checked against mpmath in
// calculus_values_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/symbolic/expr_eval.h"

namespace zu::test {
namespace {

const Expr x = sym("x");
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// -1 for a value, else the failure code.
struct EnvRow {
  Expr e;
  std::optional<double> at;  // x's value; none binds nothing
  int code;
  double want;
};

void expect_env_rows(const std::vector<EnvRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    auto env = [&](std::string_view name) -> std::optional<double> {
      if (name == "x") return r.at;
      return std::nullopt;
    };
    auto got = expr_eval_float_env(r.e, env);
    if (r.code >= 0) {
      ASSERT_FALSE(got.ok()) << "row " << i << " gave " << got.value();
      EXPECT_EQ(static_cast<int>(got.error()), r.code) << "row " << i;
    } else {
      ASSERT_TRUE(got.ok()) << "row " << i;
      if (std::isnan(r.want)) EXPECT_TRUE(std::isnan(got.value())) << "row " << i;
      else EXPECT_EQ(got.value(), r.want) << "row " << i;
    }
  }
}

TEST(ExprEvalEnv, WorkedCases) {
  expect_env_rows({
      {add(pi(), E()), std::nullopt, -1, 5.859874482048838},
      {R(1, 3), std::nullopt, -1, 0.3333333333333333},
      {x, 2.5, -1, 2.5},
      {x, std::nullopt, 2, 0},
      {zoo(), std::nullopt, 2, 0},
      {nan(), std::nullopt, 2, 0},
      {pw(x, -1), 0.0, 0, 0},
      {pw(x, R(1, 2)), -4.0, 3, 0},
      {pw(x, R(1, 3)), -8.0, 3, 0},
      {pw(x, 3), -2.0, -1, -8.0},
      {pw(x, -2), 2.0, -1, 0.25},
      {pw(x, R(5, 2)), 0.0, -1, 0.0},
      {fn(F::Csc, x), 0.0, 0, 0},
      {fn(F::Cot, x), 0.0, 0, 0},
      {fn(F::Sec, x), 1.5707963267948966, -1, 1.633123935319537e16},
      {fn(F::Asin, x), 1.5, 3, 0},
      {fn(F::Acos, x), -2.0, 3, 0},
      {fn(F::Log, x), -1.0, 3, 0},
      {fn(F::Log, x), 0.0, -1, -kInf},
      {fn(F::Asin, x), kNan, -1, kNan},
      {pw(x, expr_rational(mpq_class(mpz_class("1000000000000")))), 1.0, -1, 1.0},
      // The first failure met is the result: the unbound symbol comes first.
      {add(sym("y"), pw(x, -1)), 0.0, 2, 0},
  });
}

TEST(ExprEvalFloat, RuntimeValue) {
  struct Row {
    Expr e;
    int failure;  // -1 value, 0 undefined, 1 not real
    double want;
  };
  const std::vector<Row> rows = {
      {add(pi(), E()), -1, 5.859874482048838},
      {pw(pi(), 1000), -1, kInf},
      {fn(F::Exp, R(1000)), 0, 0},
      {pw(R(-8), R(1, 3)), 1, 0},
      {pw(R(-8), R(3)), -1, -512.0},
      {pw(R(-1), R(1, 2)), 1, 0},
      {fn(F::Log, sub(pi(), pi())), 0, 0},
      {zoo(), 0, 0},
      {add(x, R(1)), 0, 0},
      {fn(F::Log, sub(R(1), pi())), 1, 0},
      {fn(F::Asin, pi()), 1, 0},
      {mul(R(1, 3), pi()), -1, 1.0471975511965976},
      // The sum of an infinite power fails the final test of the sum.
      {add(pw(pi(), 1000), R(1)), 0, 0},
      // An exponent beyond 32 bits is undefined, not clamped.
      {pw(pi(), expr_rational(mpq_class(mpz_class("4294967296")))), 0, 0},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto got = expr_eval_float(rows[i].e);
    if (rows[i].failure >= 0) {
      ASSERT_FALSE(got.ok()) << "row " << i << " gave " << got.value();
      EXPECT_EQ(static_cast<int>(got.error()), rows[i].failure) << "row " << i;
    } else {
      ASSERT_TRUE(got.ok()) << "row " << i;
      EXPECT_EQ(got.value(), rows[i].want) << "row " << i;
    }
  }
}

Expected<Jet, EvalFailure> jet_at(const Expr& e, double x0, std::uint64_t n) {
  auto env = [&](std::string_view name) -> std::optional<std::pair<double, double>> {
    if (name == "x") return std::make_pair(x0, 1.0);
    return std::nullopt;
  };
  return expr_jet(e, env, n);
}

TEST(ExprJet, WorkedCases) {
  struct Row {
    Expr e;
    double x0;
    std::uint64_t n;
    int code;  // -1: the jet below
    Jet want;
  };
  const std::vector<Row> rows = {
      {pw(x, 2), 3.0, 2, -1, {9, 6, 1}},
      {pw(x, 2), 3.0, 0, -1, {9}},
      {pw(x, R(1, 2)), 0.0, 2, 0, {}},
      {pw(x, R(1, 2)), -1.0, 2, 3, {}},
      {fn(F::Asin, x), 1.0, 2, 3, {}},
      {fn(F::Abs, x), 0.0, 2, 2, {}},
      {fn(F::Log, x), 0.0, 2, 0, {}},
      {fn(F::Log, x), -1.0, 2, 3, {}},
      {pw(x, expr_rational(mpq_class(mpz_class(1) << 40))), 2.0, 2, 1, {}},
      {pw(x, -1), 0.0, 2, 0, {}},
      {fn(F::Exp, x), 0.0, 3, -1, {1, 1, 0.5, 0.16666666666666666}},
      {sym("y"), 0.0, 3, 2, {}},
      {fn(F::Abs, x), -2.0, 2, -1, {2, -1, 0}},
      {zoo(), 0.0, 1, 2, {}},
      // An order past the bound is refused before any work.
      {x, 0.0, kJetOrderLimit + 1, 1, {}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto got = jet_at(rows[i].e, rows[i].x0, rows[i].n);
    if (rows[i].code >= 0) {
      ASSERT_FALSE(got.ok()) << "row " << i;
      EXPECT_EQ(static_cast<int>(got.error()), rows[i].code) << "row " << i;
    } else {
      ASSERT_TRUE(got.ok()) << "row " << i;
      EXPECT_EQ(got.value(), rows[i].want) << "row " << i;
    }
  }
}

TEST(ExprJet, LargeWholePowersStayQuick) {
  // 2**32 - 1 products would never end; the exponent's bits bound the work.
  auto got = jet_at(pw(x, expr_rational(mpq_class(mpz_class(4294967295UL)))), 1.0, 3);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value()[0], 1.0);
  EXPECT_EQ(got.value()[1], 4294967295.0);
}

}  // namespace
}  // namespace zu::test
