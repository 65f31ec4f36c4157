//===- mpmath_test.cpp - Tests of the mpmath dispatch ---------------------===//
//
// The mpmath dispatch: every arm's results and refusals with their exact
// texts, the conversions' errors, function values as integrands and
// functions of findroot (their errors passing back unchanged), the working
// precision, and the double-precision functions against mpmath at 50 digits.
// Expected values: data/mpmath_cases.py (mpmath, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/math.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/mpmath.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

struct MpmathCase {
  const char* name;
  int given;
  const char* args[3];
  bool regularized;
  const char* expected;
};

#include "runtime/data/mpmath_cases.inc"

double num(const char* text) { return std::strtod(text, nullptr); }

// A function value of one float argument from a double function.
PyValue fn(std::function<double(double)> f) {
  return make_function([f](std::span<const PyValue> args) -> PyResult {
    return F(f(args[0].as_float()));
  });
}

// A function value with a body over runtime values.
PyValue rt(std::function<PyResult(const PyValue&)> f) {
  return make_function([f](std::span<const PyValue> args) -> PyResult { return f(args[0]); });
}

std::string call(std::string_view name, std::vector<PyValue> args, std::vector<MpKeyword> kwargs = {}) {
  return show(mpmath_call(name, args, kwargs));
}

// The working precision for the life of one scope.
struct Precision {
  std::uint64_t old;
  explicit Precision(std::uint64_t bits) : old(mp_precision()) { set_mp_precision(bits); }
  ~Precision() { set_mp_precision(old); }
};

struct Row {
  const char* name;
  std::vector<PyValue> args;
  std::vector<MpKeyword> kwargs;
  std::string expected;
};

// The elementary arms, with the texts of their results and refusals.
TEST(Mpmath, ElementaryFunctions) {
  const Row rows[] = {
      {"sqrt", {I(4)}, {}, "float 2.0"},
      {"sqrt", {I(-4)}, {}, "complex 2j"},
      {"sqrt", {C(-4, 0)}, {}, show(cmath_call("sqrt", C(-4, 0)))},
      {"sqrt", {F(kNan)}, {}, "float nan"},
      {"log", {F(0.0)}, {}, "float -inf"},
      {"log", {F(-0.0)}, {}, "float -inf"},
      {"log", {I(-1)}, {}, "complex 3.141592653589793j"},
      {"log", {F(1.0)}, {}, "float 0.0"},
      {"log", {S("e")}, {}, "Type: a number is required"},
      {"fabs", {F(-2.5)}, {}, "float 2.5"},
      {"fabs", {C(3, 4)}, {}, "Unsupported: cmath.fabs"},
      {"floor", {F(2.7)}, {}, "float 2.0"},
      {"floor", {I(3)}, {}, "float 3.0"},
      {"ceil", {F(-0.5)}, {}, "float -0.0"},
      {"ceil", {F(kInf)}, {}, "float inf"},
      {"floor", {F(kNan)}, {}, "float nan"},
      {"asin", {F(2.0)}, {}, show(cmath_call("asin", F(2.0)))},
      {"acos", {F(-1.5)}, {}, show(cmath_call("acos", F(-1.5)))},
      {"asin", {F(0.5)}, {}, show(math_call("asin", F(0.5)))},
      {"sinh", {F(1.0)}, {}, show(math_call("sinh", F(1.0)))},
      {"tanh", {C(1, 1)}, {}, show(cmath_call("tanh", C(1, 1)))},
      {"expm1", {F(1e-10)}, {}, show(math_call("expm1", F(1e-10)))},
      {"log1p", {F(-1.0)}, {}, "Value: math domain error"},
      {"log10", {I(1000)}, {}, "float 3.0"},
      {"atan", {B(true)}, {}, show(math_call("atan", F(1.0)))},
      {"atan2", {I(1), I(-1)}, {}, "float 2.356194490192345"},
      {"atan2", {S("y"), I(1)}, {}, "Type: a number is required"},
      {"power", {I(-8), Q(1, 3)}, {}, show(binary_pow(F(-8.0), Q(1, 3)))},
      {"power", {I(2), I(10)}, {}, "float 1024.0"},
      {"power", {F(0.0), I(-1)}, {}, show(binary_pow(F(0.0), I(-1)))},
      {"gamma", {I(5)}, {}, "float 24.0"},
      {"gamma", {I(0)}, {}, "Value: gamma"},
      {"gamma", {I(-3)}, {}, "Value: gamma"},
      {"gamma", {F(172.0)}, {}, "Value: gamma"},
      {"erfc", {F(0.0)}, {}, "float 1.0"},
      {"beta", {F(-1.5), F(0.5)}, {}, "Value: beta"},
      {"beta", {S("x"), F(0.5)}, {}, "Type: a number is required"},
      {"polyval", {L({I(1), I(2), I(3)}), I(2)}, {}, "float 11.0"},
      {"polyval", {L({}), I(5)}, {}, "float 0.0"},
      {"polyval", {L({I(1), S("a")}), I(2)}, {}, "Type: a number is required"},
      // x is converted before the coefficients are read.
      {"polyval", {I(7), S("x")}, {}, "Type: a number is required"},
      {"polyval", {I(7), I(2)}, {}, "Type: object is not iterable"},
      {"besselj", {I(0), F(0.0)}, {}, "float 1.0"},
      {"besselj", {F(0.5), I(1)}, {}, "Unsupported: mpmath.besselj of a non-integer order"},
      {"besselj", {I(2000000), I(1)}, {}, "Unsupported: mpmath.besselj of a non-integer order"},
      {"besselj", {F(kNan), I(1)}, {}, "Unsupported: mpmath.besselj of a non-integer order"},
      {"linspace", {I(0), I(1), I(5)}, {}, "list [0.0, 0.25, 0.5, 0.75, 1.0]"},
      {"linspace", {I(0), I(1), I(1)}, {}, "list [0.0]"},
      {"linspace", {I(0), I(1), I(0)}, {}, "list []"},
      {"linspace", {I(0), I(1), I(-3)}, {}, "list []"},
      {"linspace", {I(0), I(1), F(kNan)}, {}, "list []"},
      {"linspace", {I(0), I(1), F(2.9)}, {}, "list [0.0, 1.0]"},
      {"linspace", {I(1), I(0), I(3)}, {}, "list [1.0, 0.5, 0.0]"},
      {"linspace", {I(0), I(1)}, {}, "Type: linspace() missing an argument"},
      {"linspace", {I(0), I(1), F(1e300)}, {}, "Overflow: "},
      // Names are matched exactly, case included.
      {"Sqrt", {I(4)}, {}, "Unsupported: mpmath.Sqrt"},
      {"sqr", {I(4)}, {}, "Unsupported: mpmath.sqr"},
      {"", {}, {}, "Unsupported: mpmath."},
      {"sqrt", {}, {}, "Type: sqrt() missing an argument"},
      {"diff", {fn([](double x) { return x; }), I(1), I(2)}, {},
       "Unsupported: mpmath.diff of higher order of a function with no expression"},
      {"taylor", {fn([](double x) { return x; }), I(0), I(2)}, {},
       "Unsupported: mpmath.taylor of a function with no expression"},
  };
  for (const Row& r : rows) EXPECT_EQ(call(r.name, r.args, r.kwargs), r.expected) << r.name;
  // B(2, 3) = 1/12 through exp of log-gammas; J_-1(2) = -J_1(2).
  EXPECT_NEAR(mpmath_call("beta", {I(2), I(3)}).value().as_float(), 1.0 / 12.0, 1e-15);
  EXPECT_NEAR(mpmath_call("besselj", {I(-1), I(2)}).value().as_float(), -0.5767248077568734, 2e-16);
}

TEST(Mpmath, SpecialFunctions) {
  const PyValue reg = B(true);
  const Row rows[] = {
      {"zeta", {I(2)}, {}, "float 1.6449340668482264"},
      {"zeta", {I(100)}, {}, "float 1.0"},
      {"zeta", {I(1)}, {}, "Value: zeta(1) is a pole"},
      {"zeta", {F(0.5)}, {}, "Unsupported: mpmath.zeta for s <= 1"},
      {"zeta", {F(kNan)}, {}, "float nan"},
      {"gammainc", {I(2), I(0), I(1)}, {{"regularized", reg}}, "float 0.2642411176571153"},
      {"gammainc", {I(2), I(0), I(1)}, {}, "float 0.2642411176571153"},
      {"gammainc", {F(0.5), I(3)}, {}, "float 0.02535650932346343"},
      {"gammainc", {I(0), I(0), I(1)}, {}, "Unsupported: mpmath.gammainc of an order <= 0"},
      {"gammainc", {F(kNan), I(0), I(1)}, {}, "Unsupported: mpmath.gammainc of an order <= 0"},
      {"gammainc", {I(200), I(0), I(1)}, {}, "Overflow: "},
      {"gammainc", {I(200), I(0), I(1)}, {{"regularized", reg}}, show(F(0.0))},
      // A false keyword value is no keyword; unknown keywords are ignored.
      {"gammainc", {I(2), I(0), I(1)}, {{"regularized", I(0)}, {"method", S("x")}}, "float 0.2642411176571153"},
      {"gammainc", {I(2)}, {}, "Type: gammainc() missing an argument"},
      {"gammainc", {I(2), S("a")}, {}, "Type: a number is required"},
      {"chebyt", {I(3), F(0.5)}, {}, "float -1.0"},
      {"legendre", {I(2), F(0.5)}, {}, "float -0.125"},
      {"chebyt", {F(2.5), I(0)}, {}, "Unsupported: mpmath.orthogonal polynomial of this degree"},
      {"chebyt", {I(5001), I(0)}, {}, "Unsupported: mpmath.orthogonal polynomial of this degree"},
      {"legendre", {I(-1), I(0)}, {}, "Unsupported: mpmath.orthogonal polynomial of this degree"},
      {"chebyt", {I(0), F(kNan)}, {}, "Value: cannot convert NaN to integer ratio"},
      {"legendre", {I(2), F(kInf)}, {}, "Overflow: "},
      // The degree is checked before x is made exact.
      {"chebyt", {F(0.5), F(kNan)}, {}, "Unsupported: mpmath.orthogonal polynomial of this degree"},
      {"legendre", {I(3), Q(1, 2)}, {}, "float -0.4375"},
  };
  for (const Row& r : rows) EXPECT_EQ(call(r.name, r.args, r.kwargs), r.expected) << r.name;
  // (3, 5, 2): the limits in the wrong order give a negative integral.
  EXPECT_LT(mpmath_call("gammainc", {I(3), I(5), I(2)}).value().as_float(), 0.0);
}

TEST(Mpmath, Fsum) {
  const PyValue items = L({F(0.1), F(0.2), F(0.3)});
  EXPECT_EQ(call("fsum", {items}), "float 0.6");
  EXPECT_EQ(call("fsum", {L({})}), "float 0.0");
  EXPECT_EQ(call("fsum", {I(5)}), "Type: object is not iterable");
  EXPECT_EQ(call("fsum", {L({S("a")})}), "Type: a number is required");
  {
    Precision p(100);
    const PyResult r = mpmath_call("fsum", {items});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().is_mpf());
    EXPECT_EQ(r.value().as_mpf().precision(), 100u);
    // The three doubles' exact sum, rounded once to 100 bits.
    Mpf exact(200);
    mpfr_set_d(exact.get(), 0.1, MPFR_RNDN);
    mpfr_add_d(exact.get(), exact.get(), 0.2, MPFR_RNDN);
    mpfr_add_d(exact.get(), exact.get(), 0.3, MPFR_RNDN);
    Mpf rounded(100);
    mpfr_set(rounded.get(), exact.get(), MPFR_RNDN);
    EXPECT_EQ(mpfr_cmp(r.value().as_mpf().get(), rounded.get()), 0);
    EXPECT_EQ(call("fsum", {L({S("a")})}), "Type: fsum of a non-number");
    EXPECT_EQ(call("fsum", {L({C(1, 1)})}), "Type: fsum of a non-number");
    EXPECT_EQ(call("fsum", {I(5)}), "Type: object is not iterable");
  }
  // 54 bits is the first precision of the mpf path.
  Precision p(54);
  EXPECT_TRUE(mpmath_call("fsum", {items}).value().is_mpf());
}

TEST(Mpmath, Findroot) {
  const PyValue square = fn([](double x) { return x * x - 2.0; });
  const PyResult root = mpmath_call("findroot", {square, L({I(0), I(2)})});
  ASSERT_TRUE(root.ok());
  EXPECT_NEAR(root.value().as_float(), std::sqrt(2.0), 2.3e-16);
  EXPECT_EQ(call("findroot", {square, L({I(2), I(3)})}), "Unsupported: mpmath.findroot: no sign change in the bracket");
  EXPECT_EQ(call("findroot", {square, L({I(1)})}), "Unsupported: mpmath.findroot without a bracket");
  EXPECT_EQ(call("findroot", {square, L({I(0), I(1), I(2)})}), "Unsupported: mpmath.findroot without a bracket");
  EXPECT_EQ(call("findroot", {square, I(3)}), "Type: object is not iterable");
  EXPECT_EQ(call("findroot", {square, T({S("a"), I(2)})}), "Type: a number is required");
  EXPECT_EQ(call("findroot", {I(1), L({I(0), I(2)})}), "Type: object is not callable");
  EXPECT_EQ(call("findroot", {square}), "Type: findroot() missing an argument");
  // A root at an end, and the function's own result kinds.
  EXPECT_EQ(call("findroot", {rt([](const PyValue& x) { return binary_sub(x, I(1)); }), L({I(1), I(5)})}),
            "float 1.0");
  EXPECT_EQ(call("findroot", {rt([](const PyValue&) -> PyResult { return S("no"); }), L({I(0), I(1)})}),
            "Type: a number is required");
  // The function's errors come back unchanged.
  const PyValue failing = rt([](const PyValue& x) -> PyResult {
    if (x.as_float() > 0.3 && x.as_float() < 0.7) return value_error("inside");
    return F(x.as_float() - 0.5);
  });
  EXPECT_EQ(call("findroot", {failing, L({I(0), I(1)})}), "Value: inside");
}

TEST(Mpmath, Quad) {
  const PyValue square = fn([](double x) { return x * x; });
  const PyResult third = mpmath_call("quad", {square, L({I(0), I(1)})});
  ASSERT_TRUE(third.ok());
  EXPECT_NEAR(third.value().as_float(), 1.0 / 3.0, 6e-17);
  // With "error": a tuple of the value and an estimate within eps.
  const PyResult with_error = mpmath_call("quad", {square, L({I(0), I(1)})}, {{"error", B(true)}});
  ASSERT_TRUE(with_error.ok());
  ASSERT_TRUE(with_error.value().is_tuple());
  const auto& pair = with_error.value().as_tuple().items;
  EXPECT_EQ(pair[0].as_float(), third.value().as_float());
  EXPECT_LE(pair[1].as_float(), std::ldexp(1.0, -55));
  EXPECT_EQ(call("quad", {square, L({I(0), I(1)})}, {{"error", B(false)}}), show(third));
  // Chains of points, reversed and empty intervals.
  const double two = mpmath_call("quad", {square, L({I(0), I(1), I(2)})}).value().as_float();
  EXPECT_NEAR(two, 8.0 / 3.0, 5e-16);
  EXPECT_EQ(mpmath_call("quad", {square, L({I(1), I(0)})}).value().as_float(), -third.value().as_float());
  EXPECT_EQ(call("quad", {square, L({I(2), I(2)})}), "float 0.0");
  EXPECT_EQ(call("quad", {square, L({I(0)})}), "Type: quad needs at least two points");
  EXPECT_EQ(call("quad", {square, L({})}), "Type: quad needs at least two points");
  EXPECT_EQ(call("quad", {square, I(1)}), "Type: object is not iterable");
  EXPECT_EQ(call("quad", {square, L({I(0), S("1")})}), "Type: a number is required");
  EXPECT_EQ(call("quad", {I(3), L({I(0), I(1)})}), "Type: object is not callable");
  EXPECT_EQ(call("quad", {square}), "Type: quad() missing an argument");
  // A third positional argument is ignored.
  EXPECT_EQ(call("quad", {square, L({I(0), I(1)}), S("ignored")}), show(third));

  // 1/sqrt(1 - x) divides by zero at x = 1.0, a node on the end: about 2.
  const PyValue singular = rt([](const PyValue& x) -> PyResult {
    const PyValue root = TRY(math_sqrt(TRY(binary_sub(I(1), x))));
    return binary_truediv(I(1), root);
  });
  const PyResult two_ish = mpmath_call("quad", {singular, L({I(0), I(1)})});
  ASSERT_TRUE(two_ish.ok()) << show(two_ish);
  EXPECT_NEAR(two_ish.value().as_float(), 2.0, 3e-8);
  // The same function failing strictly inside the interval ends the call
  // with its error: at the centre 1.5, and at x = 1.0 inside [0, 3].
  EXPECT_EQ(call("quad", {singular, L({I(0), I(3)})}), "Value: math domain error");
  EXPECT_EQ(call("quad", {singular, L({I(0), I(2)})}), "ZeroDivision: ");
  const PyValue inside = rt([](const PyValue& x) -> PyResult {
    if (x.as_float() > 0.2 && x.as_float() < 0.3) return value_error("the integrand refuses");
    return x;
  });
  EXPECT_EQ(call("quad", {inside, L({I(0), I(1)})}), "Value: the integrand refuses");
  EXPECT_EQ(call("quad", {inside, L({I(0), I(1)})}, {{"method", S("gauss-legendre")}}),
            "Value: the integrand refuses");
  // Results that are no number.
  EXPECT_EQ(call("quad", {rt([](const PyValue&) -> PyResult { return S("x"); }), L({I(0), I(1)})}),
            "Type: a number is required");

  // Infinite ends go to Gauss-Kronrod.
  const PyValue gauss = fn([](double x) { return std::exp(-x * x); });
  const PyResult whole = mpmath_call("quad", {gauss, L({F(-kInf), F(kInf)})});
  ASSERT_TRUE(whole.ok());
  EXPECT_NEAR(whole.value().as_float(), 1.7724538509055159, 1e-14 * 1.7724538509055159);
  EXPECT_NEAR(mpmath_call("quad", {gauss, L({I(0), F(kInf)})}).value().as_float(), 0.886226925452758, 1e-14);
  EXPECT_NEAR(mpmath_call("quad", {gauss, L({F(kInf), I(0)})}).value().as_float(), -0.886226925452758, 1e-14);
  EXPECT_EQ(call("quad", {gauss, L({F(-kInf), F(-kInf)})}), "float 0.0");
}

TEST(Mpmath, QuadKeywords) {
  // Counting the calls shows the rule: tanh-sinh at degree 1 makes 13, one
  // Gauss-Kronrod rule 15 (exp is smooth enough for a single rule).
  int calls = 0;
  const PyValue counted = make_function([&calls](std::span<const PyValue> args) -> PyResult {
    ++calls;
    return F(std::exp(args[0].as_float()));
  });
  const PyValue unit = L({I(0), I(1)});
  auto count = [&](std::vector<MpKeyword> kwargs) {
    calls = 0;
    EXPECT_TRUE(mpmath_call("quad", std::vector<PyValue>{counted, unit}, kwargs).ok());
    return calls;
  };
  EXPECT_EQ(count({{"maxdegree", I(1)}}), 13);
  EXPECT_EQ(count({{"method", S("gauss-legendre")}}), 15);
  EXPECT_EQ(count({{"method", I(1)}}), 15);
  EXPECT_EQ(count({{"method", S("tanh-sinh")}, {"maxdegree", I(1)}}), 13);
  // maxdegree 0, None or False means the default.
  EXPECT_EQ(count({{"maxdegree", I(0)}}), count({}));
  EXPECT_EQ(count({{"maxdegree", PyValue::none()}}), count({}));
  // Negative and fractional degrees are counts: -3 gives 0, raised to 1.
  EXPECT_EQ(count({{"maxdegree", I(-3)}}), 13);
  EXPECT_EQ(count({{"maxdegree", F(1.9)}}), 13);
  // Degree 1 reports no error.
  EXPECT_EQ(call("quad", {counted, unit}, {{"maxdegree", I(1)}, {"error", B(true)}}).substr(0, 6), "tuple ");
  const PyResult one = mpmath_call("quad", {counted, unit}, {{"maxdegree", I(1)}, {"error", B(true)}});
  EXPECT_EQ(one.value().as_tuple().items[1].as_float(), 0.0);
  // Beyond the limit the call is refused rather than left to run.
  EXPECT_EQ(call("quad", {counted, unit}, {{"maxdegree", I(15)}}), "Unsupported: mpmath.quad of a degree above 14");
  EXPECT_EQ(call("quad", {counted, unit}, {{"maxdegree", F(1e300)}}), "Unsupported: mpmath.quad of a degree above 14");
  EXPECT_TRUE(mpmath_call("quad", {counted, unit}, {{"maxdegree", I(14)}}).ok());
  EXPECT_EQ(count({{"maxdegree", I(15)}, {"method", S("gauss-legendre")}}), 15);
  EXPECT_EQ(call("quad", {counted, unit}, {{"maxdegree", S("many")}}), "Type: a number is required");
}

TEST(Mpmath, QuadComplexAndPrecision) {
  const PyValue rotating = make_function([](std::span<const PyValue> args) -> PyResult {
    const double x = args[0].as_float();
    return C(std::cos(x), std::sin(x));
  });
  const PyResult r = mpmath_call("quad", {rotating, L({I(0), F(1.5707963267948966)})});
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().is_complex());
  EXPECT_NEAR(r.value().as_complex().re, 1.0, 1e-15);
  EXPECT_NEAR(r.value().as_complex().im, 1.0, 1e-15);
  // A complex integrand whose total has no imaginary part gives a float.
  const PyValue real_complex = make_function([](std::span<const PyValue>) -> PyResult { return C(2, 0); });
  EXPECT_EQ(call("quad", {real_complex, L({I(0), I(1)})}), "float 2.0");
  // NaN in the imaginary part counts as not zero.
  const PyValue nan_im = make_function([](std::span<const PyValue>) -> PyResult { return C(1, kNan); });
  EXPECT_TRUE(mpmath_call("quad", {nan_im, L({I(0), I(1)})}).value().is_complex());

  // At a raised precision the arithmetic stays in doubles and the result is
  // a float; the call leaves the precision as it found it.
  Precision p(100);
  const PyValue square = fn([](double x) { return x * x; });
  const PyResult high = mpmath_call("quad", {square, L({I(0), I(1)})});
  ASSERT_TRUE(high.ok());
  EXPECT_TRUE(high.value().is_float());
  EXPECT_NEAR(high.value().as_float(), 1.0 / 3.0, 6e-17);
  EXPECT_EQ(mp_precision(), 100u);
  // Also when the integrand fails, or the call is refused.
  const PyValue failing = make_function([](std::span<const PyValue>) -> PyResult { return value_error("no"); });
  EXPECT_EQ(call("quad", {failing, L({I(0), I(1)})}), "Value: no");
  EXPECT_EQ(call("quad", {square, L({I(0)})}), "Type: quad needs at least two points");
  EXPECT_EQ(mp_precision(), 100u);
}

// Relative error of got against expected.
double relative(double got, double expected) {
  if (got == expected) return 0.0;
  return std::fabs(got - expected) / std::fabs(expected);
}

TEST(Mpmath, AgreesWithMpmath) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  for (const MpmathCase& c : kMpmathCases) {
    std::vector<PyValue> args;
    for (int i = 0; i < c.given; ++i) args.push_back(F(num(c.args[i])));
    std::vector<MpKeyword> kwargs;
    if (c.regularized) kwargs.push_back({"regularized", B(true)});
    const PyResult r = mpmath_call(c.name, args, kwargs);
    const std::string where = std::string(c.name) + "(" + c.args[0] + ", " + c.args[1] + ", " + c.args[2] + ")";
    ASSERT_TRUE(r.ok()) << where << ": " << show(r);
    const double got = r.value().as_float(), expected = num(c.expected);
    const std::string_view name = c.name;
    const double x = num(c.args[0]), y = num(c.args[1]);
    if (name == "gamma" || name == "zeta") {
      // CPython's Lanczos gamma is good to about 20 ulp; zeta to a few.
      EXPECT_LE(relative(got, expected), 20 * eps) << where;
    } else if (name == "erfc") {
      EXPECT_LE(relative(got, expected), 8 * eps) << where;
    } else if (name == "beta") {
      // exp of a sum of log-gammas: their rounding, relative to the result.
      const double logs = std::fabs(std::lgamma(x)) + std::fabs(std::lgamma(y)) + std::fabs(std::lgamma(x + y));
      EXPECT_LE(relative(got, expected), 16 * eps * (1.0 + logs)) << where;
    } else if (name == "besselj") {
      // The math library's J_n: absolute accuracy near its zeros.
      EXPECT_LE(std::fabs(got - expected), 1e-13 * std::fmax(1.0, std::fabs(expected))) << where;
    } else {
      // gammainc: the rounding of s ln x - x - ln Gamma(s) at either limit,
      // and of Gamma(s) when not regularized.
      double condition = 1.0 + std::fabs(std::lgamma(x));
      for (int i = 1; i < c.given; ++i) {
        const double limit = num(c.args[i]);
        if (limit > 0.0) condition += std::fabs(x * std::log(limit)) + limit;
      }
      EXPECT_LE(std::fabs(got - expected), 32 * eps * condition * std::fmax(std::fabs(expected), 1e-300) + 1e-300)
          << where << " gives " << got;
    }
  }
}

} // namespace
} // namespace zu
