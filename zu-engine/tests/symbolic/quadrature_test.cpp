//===- quadrature_test.cpp - Tests of numerical integration ---------------===//
//
// Numerical integration: the Gauss-Kronrod table against exact polynomial
// integrals, both rules against mpmath's 50-digit integrals, the guard at
// the interval's ends, and the bounds that end every loop.
// Expected values: data/quadrature_cases.py (mpmath, not run by CI).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "zu/symbolic/quadrature.h"
#include "zu/symbolic/sums.h"

namespace zu::numeric {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct QuadCase {
  int integrand;
  const char* a;
  const char* b;
  bool gauss_kronrod;
  const char* expected;
};

#include "symbolic/data/quadrature_cases.inc"

// The integrands of quadrature_cases.py, by index.
double integrand(int index, double x) {
  switch (index) {
    case 0: return x * x;
    case 1: return std::exp(x);
    case 2: return 1.0 / (1.0 + x * x);
    case 3: return std::sqrt(x);
    case 4: return std::log(x);
    case 5: return 1.0 / std::sqrt(1.0 - x);
    case 6: return std::cos(x);
    case 7: return std::exp(-x * x);
    case 8: return x * std::exp(-x);
    case 9: return 1.0 / (x * x);
    case 10: return x * x * x - 2.0 * x;
    case 11: return 1.0 / (x * (1.0 + std::log(x) * std::log(x)));
    case 12: return std::sin(x) * std::sin(x);
    default: return kNaN;
  }
}

double num(const char* text) { return std::strtod(text, nullptr); }

// A real integrand of doubles, counting its calls.
struct Counted {
  std::function<double(double)> f;
  std::uint64_t calls = 0;
  CallResult<QuadValue> operator()(double x) {
    ++calls;
    return QuadValue{f(x), 0.0};
  }
};

// The integral the way the dispatch chooses its rule: tanh-sinh at 53 bits
// and the default degree for finite ends, Gauss-Kronrod otherwise.
CallResult<QuadEstimate> integrate(Integrand f, double a, double b, bool gk) {
  if (!gk && std::isfinite(a) && std::isfinite(b)) return tanh_sinh(f, a, b, quad_default_degree(53), 53);
  return gauss_kronrod(f, a, b);
}

TEST(Quadrature, AgreesWithMpmath) {
  for (const QuadCase& c : kQuadCases) {
    Counted f{[&c](double x) { return integrand(c.integrand, x); }};
    const double a = num(c.a), b = num(c.b), expected = num(c.expected);
    const CallResult<QuadEstimate> r = integrate(f, a, b, c.gauss_kronrod);
    ASSERT_TRUE(r.ok());
    const std::string where = std::to_string(c.integrand) + " over " + c.a + ", " + c.b;
    EXPECT_EQ(r.value().value.im, 0.0) << where;
    if (c.integrand == 5) {
      // 1/sqrt(1 - x): nodes closer to 1 than a double resolves round onto
      // the end and count as 0, losing about 2 sqrt(2^-53) of the integral.
      EXPECT_NEAR(r.value().value.re, expected, 3e-8) << where;
      continue;
    }
    // The Gauss-Kronrod rule stops at 1e-14 of the value; tanh-sinh in
    // doubles does as well, log and square-root ends included.
    EXPECT_NEAR(r.value().value.re, expected, 1e-14 * std::fabs(expected)) << where;
    EXPECT_LE(r.value().error, 1e-13 * std::fabs(expected)) << where;
  }
}

// The Kronrod rule is exact for polynomials up to degree 22 and its Gauss
// rule up to degree 13: the error estimate vanishes up to 13 and not after.
// Any wrong node or weight breaks one of these.
TEST(Quadrature, GaussKronrodTableIsExactToItsDegree) {
  for (int k = 0; k <= 22; ++k) {
    auto power = [k](double x) -> CallResult<QuadValue> { return QuadValue{std::pow(x, k), 0.0}; };
    const CallResult<QuadEstimate> r = gauss_kronrod_15(power, -1.0, 1.0);
    ASSERT_TRUE(r.ok());
    const double exact = k % 2 == 0 ? 2.0 / (k + 1) : 0.0;
    EXPECT_NEAR(r.value().value.re, exact, 4e-16) << "x^" << k;
    if (k <= 13) {
      EXPECT_LT(r.value().error, 1e-15) << "x^" << k;
    } else if (k % 2 == 0) {
      EXPECT_GT(r.value().error, 1e-6) << "x^" << k;
    }
  }
  // On [0, 2] the same rule scales by the half-width.
  auto cube = [](double x) -> CallResult<QuadValue> { return QuadValue{x * x * x, 0.0}; };
  EXPECT_NEAR(gauss_kronrod_15(cube, 0.0, 2.0).value().value.re, 4.0, 1e-15);
}

TEST(Quadrature, PrecisionNumbers) {
  EXPECT_EQ(quad_eps(53), std::ldexp(1.0, -55));
  EXPECT_EQ(quad_tol(53), std::ldexp(1.0, -63));
  EXPECT_EQ(quad_eps(100), std::ldexp(1.0, -102));
  // The default degree: 6 below 60 bits, 7 from 60 to 119, then one more for
  // every doubling.
  const struct {
    std::uint64_t bits, degree;
  } degrees[] = {{1, 6}, {50, 6}, {53, 6}, {59, 6}, {60, 7}, {119, 7}, {120, 8}, {240, 9}, {4194304, 23}};
  for (const auto& d : degrees) EXPECT_EQ(quad_default_degree(d.bits), d.degree) << d.bits;
}

// Degree 1 evaluates the centre and the first-degree nodes only, and reports
// no error; a degree above the limit works as the limit.
TEST(Quadrature, DegreeBounds) {
  Counted one{[](double x) { return std::exp(x); }};
  const CallResult<QuadEstimate> first = tanh_sinh(one, 0.0, 1.0, 1, 53);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value().error, 0.0);
  EXPECT_NEAR(first.value().value.re, std::exp(1.0) - 1.0, 1e-3);
  // The centre and 2 nodes for each half-step t = 0.5, 1.0, ... up to about 3.3.
  EXPECT_EQ(one.calls, 1u + 2u * 6u);
  // Degree 0 counts as 1.
  Counted zero{[](double x) { return std::exp(x); }};
  ASSERT_TRUE(tanh_sinh(zero, 0.0, 1.0, 0, 53).ok());
  EXPECT_EQ(zero.calls, one.calls);

  // An integrand that never settles (NaN inside the interval) runs every
  // degree up to the limit and no further, whatever was asked.
  Counted endless{[](double) { return kNaN; }};
  const CallResult<QuadEstimate> capped = tanh_sinh(endless, 0.0, 1.0, std::uint64_t{1} << 40, 53);
  ASSERT_TRUE(capped.ok());
  EXPECT_TRUE(std::isnan(capped.value().value.re));
  Counted at_limit{[](double) { return kNaN; }};
  ASSERT_TRUE(tanh_sinh(at_limit, 0.0, 1.0, kQuadDegreeLimit, 53).ok());
  EXPECT_EQ(endless.calls, at_limit.calls);
  // Every node of degree d lies below t = 20, so a degree costs at most
  // 2 (20 * 2^d + 1) calls; at 53 bits they stop near t = 3.3.
  EXPECT_LT(endless.calls, 8u * (std::uint64_t{1} << kQuadDegreeLimit));

  // At a very high precision tol underflows to 0; the nodes still stop,
  // where 1 - tanh(u) reaches 0, and eps = 0 accepts nothing but e = 0.
  Counted fine{[](double x) { return std::exp(x); }};
  const CallResult<QuadEstimate> deep = tanh_sinh(fine, 0.0, 1.0, 8, 4194304);
  ASSERT_TRUE(deep.ok());
  EXPECT_NEAR(deep.value().value.re, std::exp(1.0) - 1.0, 1e-14);
}

// Nodes rounded onto an end are asked but cannot fail the rule; a failure
// strictly inside the interval ends it.
TEST(Quadrature, GuardAtTheEnds) {
  std::uint64_t stops_at_end = 0;
  auto singular = [&stops_at_end](double x) -> CallResult<QuadValue> {
    if (x >= 1.0) {
      ++stops_at_end;
      return CallStop{};
    }
    return QuadValue{1.0 / std::sqrt(1.0 - x), 0.0};
  };
  const CallResult<QuadEstimate> r = tanh_sinh(singular, 0.0, 1.0, 6, 53);
  ASSERT_TRUE(r.ok());
  EXPECT_GT(stops_at_end, 0u);
  EXPECT_NEAR(r.value().value.re, 2.0, 1e-6);
  // Infinite and NaN values on an end count as 0 too.
  auto infinite_end = [](double x) -> CallResult<QuadValue> {
    if (x >= 1.0) return QuadValue{kInf, kNaN};
    return QuadValue{1.0 / std::sqrt(1.0 - x), 0.0};
  };
  EXPECT_NEAR(tanh_sinh(infinite_end, 0.0, 1.0, 6, 53).value().value.re, 2.0, 1e-6);
  // Downwards the ends swap roles.
  EXPECT_NEAR(tanh_sinh(singular, 1.0, 0.0, 6, 53).value().value.re, -2.0, 1e-6);

  std::uint64_t calls = 0;
  auto fails_inside = [&calls](double x) -> CallResult<QuadValue> {
    ++calls;
    if (x > 0.7 && x < 0.8) return CallStop{};
    return QuadValue{x, 0.0};
  };
  EXPECT_FALSE(tanh_sinh(fails_inside, 0.0, 1.0, 6, 53).ok());
  // The centre is never guarded: a stop there ends the rule at once.
  calls = 0;
  auto fails_at_centre = [&calls](double x) -> CallResult<QuadValue> {
    ++calls;
    if (x == 0.5) return CallStop{};
    return QuadValue{x, 0.0};
  };
  EXPECT_FALSE(tanh_sinh(fails_at_centre, 0.0, 1.0, 6, 53).ok());
  EXPECT_EQ(calls, 1u);
  // A stop in a Gauss-Kronrod node always ends the rule.
  EXPECT_FALSE(gauss_kronrod(fails_inside, 0.0, 1.0).ok());
}

TEST(Quadrature, ComplexValues) {
  auto rotating = [](double x) -> CallResult<QuadValue> { return QuadValue{std::cos(x), std::sin(x)}; };
  // The integral of e^(ix) over [0, pi/2] is 1 + i.
  const double quarter = 1.5707963267948966;
  const QuadEstimate ts = tanh_sinh(rotating, 0.0, quarter, 6, 53).value();
  EXPECT_NEAR(ts.value.re, 1.0, 1e-15);
  EXPECT_NEAR(ts.value.im, 1.0, 1e-15);
  const QuadEstimate gk = gauss_kronrod(rotating, 0.0, quarter).value();
  EXPECT_NEAR(gk.value.re, 1.0, 1e-15);
  EXPECT_NEAR(gk.value.im, 1.0, 1e-15);
  // A real integrand stays real where the weights overflow (an interval
  // near the double range): no inf * 0 in the imaginary part.
  auto one = [](double) -> CallResult<QuadValue> { return QuadValue{1.0, 0.0}; };
  for (const CallResult<QuadEstimate>& r : {tanh_sinh(one, 0.0, 1e308, 6, 53), gauss_kronrod(one, -1e308, 1e308),
                                            gauss_kronrod(one, 0.0, kInf)})
    EXPECT_EQ(r.value().value.im, 0.0);
}

// Noise that no rule integrates: a value in [0, 1) from the bits of x.
double noise(double x) {
  std::uint64_t h = std::bit_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15u;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) * 0x1p-53;
}

// The bisection stops after its bound: noise never meets the tolerance and
// spreads the splits over the whole interval, so every split is spent, 15
// calls per rule.
TEST(Quadrature, GaussKronrodSplitBound) {
  Counted rough{noise};
  const CallResult<QuadEstimate> r = gauss_kronrod_adaptive(rough, 0.0, 1.0);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(rough.calls, 15u * (1u + 2u * kGaussKronrodSplits));
  EXPECT_NEAR(r.value().value.re, 0.5, 0.05);
  // NaN everywhere: the last of the equal (NaN) errors is always the newest
  // upper half, which is split until no double is left inside it.
  Counted nan{[](double) { return kNaN; }};
  const CallResult<QuadEstimate> n = gauss_kronrod_adaptive(nan, 0.0, 1.0);
  ASSERT_TRUE(n.ok());
  EXPECT_TRUE(std::isnan(n.value().value.re));
  EXPECT_LT(nan.calls, 15u * 200u);
  // An interval with no double inside is evaluated once more and returned.
  Counted tiny{[](double) { return kNaN; }};
  const double lo = 1.0, hi = std::nextafter(1.0, 2.0);
  ASSERT_TRUE(gauss_kronrod_adaptive(tiny, lo, hi).ok());
  EXPECT_EQ(tiny.calls, 30u);
}

TEST(Quadrature, GaussKronrodEnds) {
  Counted f{[](double x) { return x; }};
  EXPECT_EQ(gauss_kronrod(f, 2.0, 2.0).value().value.re, 0.0);
  EXPECT_EQ(f.calls, 0u);
  // Equal infinite ends are an empty interval too.
  EXPECT_EQ(gauss_kronrod(f, kInf, kInf).value().value.re, 0.0);
  // A reversed pair keeps its error estimate.
  Counted g{[](double x) { return std::exp(-x); }};
  const QuadEstimate up = gauss_kronrod(g, 0.0, kInf).value();
  const QuadEstimate down = gauss_kronrod(g, kInf, 0.0).value();
  EXPECT_EQ(down.value.re, -up.value.re);
  EXPECT_EQ(down.error, up.error);
  // A NaN end counts as finite: the rule runs and gives NaN.
  EXPECT_TRUE(std::isnan(gauss_kronrod(g, kNaN, 1.0).value().value.re));
}

TEST(NeumaierSum, KeepsWhatPlainAdditionLoses) {
  NeumaierSum s;
  for (double x : {1e100, 1.0, -1e100}) s.add(x);
  EXPECT_EQ(s.value(), 1.0);
  NeumaierSum t(0.1);
  for (int i = 0; i < 9; ++i) t.add(0.1);
  EXPECT_EQ(t.value(), 1.0);
  NeumaierSum n;
  n.add(1.0);
  n.add(kNaN);
  EXPECT_TRUE(std::isnan(n.value()));
}

} // namespace
} // namespace zu::numeric
