//===- formula_bounds_test.cpp - Tests of formula values with rounding-error bounds --===//
//
// Formula values with rounding-error bounds: the bound of each node kind by
// hand (expected values from CPython, see the comments), and over random
// trees the property that matters, that the bound covers the true error of
// the double evaluation against mpmath.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/test_json.h"
#include "zu/symbolic/formula_bounds.h"
#include "zu/symbolic/formula_tree.h"

namespace zu {
namespace {

using test::J;
using N = FormulaNode;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = 2.220446049250313e-16;

struct FormulaValueCase {
  const char* json;
  double x, y, z;
  const char* re;
  const char* im;
  const char* error;
};
#include "symbolic/data/formula_value_cases.inc"

N tree(const char* json) {
  TextResult<N> r = read_formula(J(json));
  EXPECT_TRUE(r.ok()) << json;
  return r.ok() ? r.value() : N::number(nan);
}

struct Row {
  const char* json;
  double x;  // NaN: unbound
  double re, im, err;
};

// Each rule once; err values from CPython with ε = 2**-52.
TEST(FormulaBounds, HandRules) {
  const Row rows[] = {
      {R"({"n": 0})", nan, 0, 0, 0},
      {R"({"n": 1})", nan, 1, 0, kEps},
      {R"({"n": -4})", nan, -4, 0, 4 * kEps},
      {R"({"q": [1, 4]})", nan, 0.25, 0, 0.25 * kEps},
      {R"({"c": [3, 4]})", nan, 3, 4, 5 * kEps},
      {R"({"s": "x"})", -2, -2, 0, 2 * kEps},
      // 2ε from the terms and 2ε from their moduli.
      {R"({"+": [{"n": 1}, {"n": 1}]})", nan, 2, 0, 8.881784197001252e-16},
      {R"({"+": []})", nan, 0, 0, 0},
      // 6 * (ε + ε + ε) = 18ε.
      {R"({"*": [{"n": 2}, {"n": 3}]})", nan, 6, 0, 3.9968028886505635e-15},
      {R"({"*": []})", nan, 1, 0, kEps},
      // An exact zero factor: its own err times the other moduli, here 0.
      {R"({"*": [{"n": 0}, {"s": "x"}]})", 5, 0, 0, 0},
      // 9ε + 9 (3ε 2 / 3 + 2ε ln 3)
      {R"({"^": [{"s": "x"}, {"n": 2}]})", 3, 9, 0, 1.0386141101831555e-14},
      // A negative power of a base that may be zero is unbounded.
      {R"({"^": [{"s": "x"}, {"n": -1}]})", 0, kInf, 0, kInf},
      // A zero base known exactly adds nothing; 0 ** 2 is exact.
      {R"({"^": [{"n": 0}, {"n": 2}]})", nan, 0, 0, 0},
      // No cube-root shortcut here: pow(1000, 0.333...) as CPython's 1000 ** (1/3).
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 1000, 9.999999999999998, 0, nan},
      // sin: 0.5ε + sin(0.5) 2ε.
      {R"({"f": "sin", "a": [{"n": 0.5}]})", nan, 0.479425538604203, 0, 3.2393001108319686e-16},
      // exp(1): e ε + e 2ε.
      {R"({"f": "exp", "a": [{"n": 1}]})", nan, 2.718281828459045, 0, 1.8107394440252413e-15},
      // asin at 1: the square-root bound sqrt(2ε) + (π/2) 2ε.
      {R"({"f": "asin", "a": [{"n": 1}]})", nan, 1.5707963267948966, 0, 2.1073424953020716e-08},
      // W at -1/e: sqrt(2e (1/e) ε) + 2ε.
      {R"({"f": "LambertW", "a": [{"n": -0.36787944117144233}]})", nan, -1, 0, 2.1073424699536227e-08},
  };
  for (const Row& row : rows) {
    FormulaBindings b;
    if (!std::isnan(row.x)) b["x"] = row.x;
    TextResult<FormulaBounded> v = formula_eval(tree(row.json), b);
    ASSERT_TRUE(v.ok()) << row.json << ": " << v.message();
    EXPECT_EQ(v.value().re, row.re) << row.json;
    EXPECT_EQ(v.value().im, row.im) << row.json;
    if (std::isnan(row.err)) continue;
    if (std::isinf(row.err) || row.err == 0)
      EXPECT_EQ(v.value().err, row.err) << row.json;
    else
      EXPECT_DOUBLE_EQ(v.value().err, row.err) << row.json;
  }
}

// The bound is a bound: over random trees, the double value differs from
// mpmath's by no more than err (plus the last rounding of the comparison),
// and it is the value formula_value gives up to the cube-root shortcut.
TEST(FormulaBounds, CoversTheTrueErrorOfRandomTrees) {
  int checked = 0, tight = 0;
  for (const FormulaValueCase& c : kFormulaValueCases) {
    if (c.error) continue;
    FormulaBindings b;
    if (!std::isnan(c.x)) b["x"] = c.x;
    if (!std::isnan(c.y)) b["y"] = c.y;
    if (!std::isnan(c.z)) b["z"] = c.z;
    const N node = tree(c.json);
    TextResult<FormulaBounded> v = formula_eval(node, b);
    ASSERT_TRUE(v.ok()) << c.json << ": " << v.message();
    const double re = std::strtod(c.re, nullptr), im = std::strtod(c.im, nullptr);
    const double off = std::hypot(v.value().re - re, v.value().im - im);
    EXPECT_LE(off, v.value().err + 2 * kEps * std::hypot(re, im))
        << c.json << " at " << c.x << ", " << c.y << ", " << c.z << ": err " << v.value().err;
    // Not uselessly loose either: first-order bounds of these small trees
    // mostly stay within a millionth of the value. (log1p bounds its
    // derivative by the real part of 1 + z alone, which is blind for a
    // complex z near the imaginary axis, and a zero value keeps the
    // absolute bound of its leaves.)
    if (v.value().err <= 1e-6 * std::hypot(re, im) + 1e-12) ++tight;
    TextResult<FormulaComplex> plain = formula_value(node, b);
    ASSERT_TRUE(plain.ok());
    EXPECT_NEAR(plain.value().re, v.value().re, 1e-12 * std::hypot(re, im)) << c.json;
    ++checked;
  }
  EXPECT_GT(checked, 300);
  EXPECT_GE(tight, checked - 3);
}

// A function's argument fails before the function is valued, and a
// function without an argument fails rather than crashing.
TEST(FormulaBounds, FunctionErrors) {
  TextResult<FormulaBounded> v = formula_eval(tree(R"({"f": "atan", "a": [{"s": "u"}]})"), {});
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.message(), "no value for u");
  EXPECT_FALSE(formula_eval(tree(R"({"f": "cosh", "a": []})"), {}).ok());
}

}  // namespace
}  // namespace zu
