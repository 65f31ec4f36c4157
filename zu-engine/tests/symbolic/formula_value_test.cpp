//===- formula_value_test.cpp - Tests of formula trees valued in complex doubles --===//
//
// Formula trees valued in complex doubles: random trees against mpmath,
// Lambert W on both branches against mpmath, and the rules that only hand
// cases show (real shortcuts, principal branches, limits, error texts).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/test_json.h"
#include "zu/symbolic/formula_bounds.h"
#include "zu/symbolic/formula_tree.h"
#include "zu/symbolic/formula_value.h"

namespace zu {
namespace {

using test::J;
using N = FormulaNode;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = 2.220446049250313e-16;

struct FormulaValueCase {
  const char* json;
  double x, y, z;  // NaN: the symbol has no value
  const char* re;
  const char* im;
  const char* error;
};
#include "symbolic/data/formula_value_cases.inc"

struct LambertCase {
  double x;
  int branch;
  const char* w;
};
#include "symbolic/data/lambert_w_cases.inc"

FormulaBindings bindings_of(const FormulaValueCase& c) {
  FormulaBindings b;
  if (!std::isnan(c.x)) b["x"] = c.x;
  if (!std::isnan(c.y)) b["y"] = c.y;
  if (!std::isnan(c.z)) b["z"] = c.z;
  return b;
}

N tree(const char* json) {
  TextResult<N> r = read_formula(J(json));
  EXPECT_TRUE(r.ok()) << json;
  return r.ok() ? r.value() : N::number(nan);
}

std::string value_text(const TextResult<FormulaComplex>& v) {
  if (!v.ok()) return "error: " + v.message();
  return std::to_string(v.value().re) + " + " + std::to_string(v.value().im) + "i";
}

// The value of each random tree agrees with mpmath's to 1e-9 of its size
// (the generator keeps only cases conditioned well enough for that), and a
// tree that has no value fails with the first error on the way.
TEST(FormulaValue, RandomTreesAgreeWithMpmath) {
  int values = 0, errors = 0;
  for (const FormulaValueCase& c : kFormulaValueCases) {
    const N node = tree(c.json);
    TextResult<FormulaComplex> v = formula_value(node, bindings_of(c));
    if (c.error) {
      ++errors;
      EXPECT_EQ(value_text(v), std::string("error: ") + c.error) << c.json;
      continue;
    }
    ++values;
    ASSERT_TRUE(v.ok()) << c.json << ": " << v.message();
    const double re = std::strtod(c.re, nullptr), im = std::strtod(c.im, nullptr);
    const double size = std::hypot(re, im);
    EXPECT_LE(std::hypot(v.value().re - re, v.value().im - im), 1e-9 * size)
        << c.json << " at " << c.x << ", " << c.y << ", " << c.z << ": " << value_text(v) << " want " << c.re
        << " + " << c.im << "i";
    // Exactly real where mpmath is exactly real.
    if (im == 0) { EXPECT_EQ(v.value().im, 0.0) << c.json; }
  }
  EXPECT_GT(values, 300);
  EXPECT_GT(errors, 20);
}

// Lambert W on both branches, from the branch point to 1e300, within a few
// units in the last place of what the rounding of x allows.
TEST(FormulaValue, LambertWAgreesWithMpmath) {
  for (const LambertCase& c : kLambertCases) {
    TextResult<double> w = lambert_w(c.x, c.branch == -1 ? LambertBranch::Lower : LambertBranch::Principal);
    ASSERT_TRUE(w.ok()) << c.x << " " << c.branch << ": " << w.message();
    const double want = std::strtod(c.w, nullptr);
    // x W'(x) = W / (1 + W): the rounding of x alone moves W by that times
    // ε, which grows without bound towards the branch point.
    const double tolerance = 8 * kEps * (std::abs(want) + std::abs(want / (1 + want)));
    EXPECT_LE(std::abs(w.value() - want), tolerance + 1e-320)
        << "W" << c.branch << "(" << c.x << ") = " << w.value() << ", want " << c.w;
  }
}

// The examples every implementation of the language must reproduce.
TEST(FormulaValue, LambertWFixedPoints) {
  EXPECT_EQ(lambert_w(1, LambertBranch::Principal).value(), 0.5671432904097838);
  EXPECT_EQ(lambert_w(-0.1, LambertBranch::Lower).value(), -3.577152063957297);
  // -1/e as a double is the branch point of both branches.
  EXPECT_EQ(lambert_w(-0.36787944117144233, LambertBranch::Principal).value(), -1.0);
  EXPECT_EQ(lambert_w(-0.36787944117144233, LambertBranch::Lower).value(), -1.0);
  EXPECT_EQ(lambert_w(0, LambertBranch::Principal).value(), 0.0);
  EXPECT_EQ(lambert_w(kInf, LambertBranch::Principal).value(), kInf);

  struct Row {
    double x;
    LambertBranch branch;
    const char* error;
  } rows[] = {
      {-0.5, LambertBranch::Principal, "LambertW below -1/e has no real value"},
      {-0.5, LambertBranch::Lower, "LambertW below -1/e has no real value"},
      {-kInf, LambertBranch::Principal, "LambertW below -1/e has no real value"},
      {0, LambertBranch::Lower, "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {2, LambertBranch::Lower, "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {nan, LambertBranch::Principal, "LambertW of NaN"},
  };
  for (const Row& row : rows) {
    TextResult<double> w = lambert_w(row.x, row.branch);
    ASSERT_FALSE(w.ok()) << row.x;
    EXPECT_EQ(w.message(), row.error) << row.x;
  }
  // Within about 1.8e-7 above -1/e the branch-point series is the value:
  // -1 + p - p^2/3 ... with p = sqrt(2 (1 + e x)), a little above -1.
  TextResult<double> near = lambert_w(-0.36787944117144233 + 1e-9, LambertBranch::Principal);
  ASSERT_TRUE(near.ok());
  EXPECT_GT(near.value(), -1.0);
  EXPECT_LT(near.value(), -1.0 + 1e-4);
}

struct HandRow {
  const char* json;
  double x;  // the value of x (NaN: unbound)
  double re, im;
  double tolerance;  // 0: exactly
};

// Real shortcuts, principal branches and the hand examples of the language.
TEST(FormulaValue, HandExamples) {
  const double pi = 3.141592653589793;
  const HandRow rows[] = {
      // The cube root of a non-negative real is exact; of a negative one it
      // is the principal complex root.
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 8, 2, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", 8, 0.5, 0, 0},
      {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", -8, 1, 1.7320508075688772, 1e-15},
      {R"({"^": [{"s": "x"}, {"q": [2, 6]}]})", 1000, 9.999999999999998, 0, 0},  // not the shortcut
      // log(x**2): e log x for a positive base, else the log of the power.
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2}]}]})", 3, 2.1972245773362196, 0, 1e-15},
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 2}]}]})", -3, 2.1972245773362196, 0, 1e-15},
      {R"({"f": "log", "a": [{"^": [{"s": "x"}, {"n": 400}]}]})", 10, 921.0340371976183, 0, 1e-15},  // 10**400 overflows
      {R"({"f": "log", "a": [{"s": "x"}]})", -1, 0, pi, 0},
      {R"({"f": "log1p", "a": [{"n": -2}]})", nan, 0, pi, 0},
      {R"({"f": "log1p", "a": [{"n": 1e-20}]})", nan, 1e-20, 0, 0},
      {R"({"f": "expm1", "a": [{"n": 1e-20}]})", nan, 1e-20, 0, 0},
      // The hyperbolic functions drop the argument's imaginary part.
      {R"({"f": "sinh", "a": [{"c": [0, 1]}]})", nan, 0, 0, 0},
      {R"({"f": "cosh", "a": [{"c": [0, 1]}]})", nan, 1, 0, 0},
      // asin and acos beyond [-1, 1] on the principal branch.
      {R"({"f": "asin", "a": [{"n": 2}]})", nan, 1.5707963267948966, -1.3169578969248166, 1e-15},
      {R"({"f": "acos", "a": [{"n": -2}]})", nan, pi, -1.3169578969248166, 1e-15},
      {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", nan, 5, 0, 0},
      // Powers of zero: 0 for a positive exponent, infinite for a real
      // non-positive one, NaN for a complex one with a non-positive real part.
      {R"({"^": [{"n": 0}, {"n": 2.5}]})", nan, 0, 0, 0},
      {R"({"^": [{"n": 0}, {"n": -0.5}]})", nan, kInf, 0, 0},
      {R"({"^": [{"n": 0}, {"c": [1, 1]}]})", nan, 0, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 2}]})", -3, 9, 0, 0},
      {R"({"^": [{"s": "x"}, {"n": 3}]})", -2, -8, 0, 0},
      // i ** 2 by exp(2 log i).
      {R"({"^": [{"c": [0, 1]}, {"n": 2}]})", nan, -1, 0, 1e-15},
      // Empty sums and products.
      {R"({"+": []})", nan, 0, 0, 0},
      {R"({"*": []})", nan, 1, 0, 0},
      // An infinite real factor keeps the product real.
      {R"({"*": [{"f": "exp", "a": [{"n": 1000}]}, {"n": 2}]})", nan, kInf, 0, 0},
      // Overflow is a value, not an error.
      {R"({"f": "exp", "a": [{"s": "x"}]})", 1000, kInf, 0, 0},
      {R"({"f": "tan", "a": [{"n": 0.5}]})", nan, 0.5463024898437905, 0, 1e-15},
  };
  for (const HandRow& row : rows) {
    FormulaBindings b;
    if (!std::isnan(row.x)) b["x"] = row.x;
    TextResult<FormulaComplex> v = formula_value(tree(row.json), b);
    ASSERT_TRUE(v.ok()) << row.json << ": " << v.message();
    if (row.tolerance == 0) {
      EXPECT_EQ(v.value().re, row.re) << row.json << " at " << row.x;
      EXPECT_EQ(v.value().im, row.im) << row.json << " at " << row.x;
    } else {
      EXPECT_NEAR(v.value().re, row.re, row.tolerance * std::max(std::abs(row.re), 1.0)) << row.json;
      EXPECT_NEAR(v.value().im, row.im, row.tolerance * std::max(std::abs(row.im), 1.0)) << row.json;
    }
  }
  // 0 ** (i): a complex exponent with no positive real part.
  TextResult<FormulaComplex> v = formula_value(tree(R"({"^": [{"n": 0}, {"c": [0, 1]}]})"), {});
  ASSERT_TRUE(v.ok());
  EXPECT_TRUE(std::isnan(v.value().re));
}

// Errors, and the first one in evaluation order wins.
TEST(FormulaValue, Errors) {
  struct Row {
    const char* json;
    const char* error;
  } rows[] = {
      {R"({"s": "x"})", "no value for x"},
      {R"({"+": [{"s": "a"}, {"s": "b"}]})", "no value for a"},
      {R"({"f": "atan", "a": [{"c": [0, 1]}]})", "complex atan"},
      {R"({"f": "atan", "a": [{"^": [{"n": -1}, {"n": 0.5}]}]})", "complex atan"},
      {R"({"f": "LambertW", "a": [{"c": [1, 1]}]})", "LambertW of a complex number"},
      {R"({"f": "LambertW", "a": [{"n": -1}]})", "LambertW below -1/e has no real value"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": -1}]})",
       "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {R"({"*": [{"f": "atan", "a": [{"c": [0, 1]}]}, {"s": "q"}]})", "complex atan"},
      {R"({"^": [{"s": "b"}, {"s": "e"}]})", "no value for b"},
      {R"({"f": "log", "a": [{"^": [{"s": "b"}, {"s": "e"}]}]})", "no value for b"},
      // A function without its argument (the reader lets it through).
      {R"({"f": "sin", "a": []})", "sin without an argument"},
      {R"({"f": "exp", "a": []})", "exp without an argument"},
  };
  for (const Row& row : rows) {
    const N node = tree(row.json);
    EXPECT_EQ(value_text(formula_value(node, {})), std::string("error: ") + row.error) << row.json;
    // The bounded evaluation fails the same way.
    TextResult<FormulaBounded> b = formula_eval(node, {});
    ASSERT_FALSE(b.ok()) << row.json;
    EXPECT_EQ(b.message(), row.error) << row.json;
  }
  // A rounding-sized imaginary part is not complex for Lambert W.
  TextResult<FormulaComplex> w = formula_value(tree(R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})"), {});
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.value().re, 0.5671432904097838);
  // Symbols match by exact name.
  EXPECT_EQ(value_text(formula_value(N::symbol("X"), {{"x", 1}})), "error: no value for X");
}

// A hand-built power without its two children fails rather than crashing.
TEST(FormulaValue, MalformedHandBuiltPower) {
  N p;
  p.kind = FormulaKind::Power;
  p.children = {N::number(2)};
  EXPECT_FALSE(formula_value(p, {}).ok());
  EXPECT_FALSE(formula_eval(p, {}).ok());
}

// The complex functions on their own, against Python's cmath (see
// formula_value_cases.py for the branch conventions).
TEST(FormulaValue, ComplexFunctions) {
  struct Row {
    FormulaComplex got, want;
  } rows[] = {
      // cmath.log(complex(-3, 4)), cmath.exp(complex(1, 2)), cmath.sin(complex(1, 2)), cmath.cos(complex(1, 2))
      {complex_log({-3, 4}), {1.6094379124341003, 2.214297435588181}},
      {complex_exp({1, 2}), {-1.1312043837568135, 2.4717266720048188}},
      {complex_sin({1, 2}), {3.165778513216168, 1.9596010414216063}},
      {complex_cos({1, 2}), {2.0327230070196656, -3.0518977991518}},
      // cmath.asin(complex(0.5, 1)), cmath.acos(complex(0.5, 1))
      {complex_asin({0.5, 1}), {0.3494390628572133, 0.9261330313501823}},
      {complex_acos({0.5, 1}), {1.2213572639376833, -0.9261330313501823}},
      // complex(1, 1) ** complex(0.5, -1)
      {complex_pow({1, 1}, {0.5, -1}), {2.605490112842469, 0.1202648141824714}},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(row.got.re, row.want.re, 1e-14 * std::max(std::abs(row.want.re), 1.0));
    EXPECT_NEAR(row.got.im, row.want.im, 1e-14 * std::max(std::abs(row.want.im), 1.0));
  }
  EXPECT_EQ(complex_mod({3e300, 4e300}), 5e300);  // no overflow on the way
  EXPECT_EQ(complex_mod({3e-320, 4e-320}), 5e-320);
}

}  // namespace
}  // namespace zu
