//===- analytic_functions_test.cpp - Tests of zeta, incomplete gamma, orthogonal polynomials --===//
//
// Zeta, the incomplete gamma pair and the orthogonal polynomials against
// mpmath at 50 digits, their refusals, and the bounds on the series and the
// continued fraction.
// Expected values: data/analytic_function_cases.py (mpmath and exact
// fractions, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "zu/symbolic/analytic_functions.h"

namespace zu::numeric {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

struct ZetaCase {
  const char* s;
  const char* expected;
};
struct GammaCase {
  const char* s;
  const char* x;
  const char* p;
  const char* q;
  const char* log_gamma;
};
struct PolyCase {
  bool legendre;
  std::uint32_t n;
  const char* x;
  const char* expected;
};

#include "symbolic/data/analytic_function_cases.inc"

double num(const char* text) { return std::strtod(text, nullptr); }

// The error of got in units of the last place of expected.
double ulps(double got, double expected) {
  if (got == expected) return 0.0;
  return std::fabs(got - expected) / (std::nextafter(std::fabs(expected), kInf) - std::fabs(expected));
}

TEST(Zeta, AgreesWithMpmath) {
  for (const ZetaCase& c : kZetaCases) {
    const double s = num(c.s), expected = num(c.expected);
    const Expected<double, ZetaFailure> z = riemann_zeta(s);
    ASSERT_TRUE(z.ok()) << c.s;
    // Euler-Maclaurin in doubles: a few rounding errors of the terms.
    EXPECT_LE(ulps(z.value(), expected), 4.0) << "zeta(" << c.s << ") = " << z.value() << ", not " << c.expected;
  }
}

TEST(Zeta, RefusalsAndEdges) {
  EXPECT_EQ(riemann_zeta(1.0).error(), ZetaFailure::Pole);
  EXPECT_EQ(riemann_zeta(0.5).error(), ZetaFailure::NotAboveOne);
  EXPECT_EQ(riemann_zeta(-2.0).error(), ZetaFailure::NotAboveOne);
  EXPECT_EQ(riemann_zeta(-kInf).error(), ZetaFailure::NotAboveOne);
  EXPECT_TRUE(std::isnan(riemann_zeta(kNaN).value()));
  EXPECT_EQ(riemann_zeta(2.0).value(), 1.6449340668482264);
  EXPECT_EQ(riemann_zeta(100.0).value(), 1.0);
  EXPECT_EQ(riemann_zeta(kInf).value(), 1.0);
}

// The relative error of P and Q is bounded by the rounding of the exponent
// s ln x - x - ln Gamma(s), whose terms can be far larger than it.
TEST(IncompleteGamma, AgreesWithMpmath) {
  for (const GammaCase& c : kGammaCases) {
    const double s = num(c.s), x = num(c.x), P = num(c.p), Q = num(c.q), lg = num(c.log_gamma);
    const GammaPQ r = gamma_pq(s, x, lg);
    const double condition = 1.0 + std::fabs(s * std::log(x)) + x + std::fabs(lg);
    const double tolerance = 16.0 * kEps * condition;
    const std::string where = std::string("s ") + c.s + ", x " + c.x;
    EXPECT_LE(std::fabs(r.p - P), tolerance * std::fabs(P) + 2.0 * kEps * std::fabs(Q)) << where;
    EXPECT_LE(std::fabs(r.q - Q), tolerance * std::fabs(Q) + 2.0 * kEps * std::fabs(P)) << where;
  }
}

TEST(IncompleteGamma, WorkedValues) {
  // P(2, 1) = 1 - 2/e within 2 ulp.
  const double lg2 = 0.0;
  EXPECT_LE(ulps(regularized_gamma_integral(2.0, 0.0, 1.0, lg2), 0.2642411176571153), 2.0);
  // The upper integral of order 1/2 from 3: erfc(sqrt 3) times Gamma(1/2).
  const double lg_half = std::lgamma(0.5);
  EXPECT_NEAR(regularized_gamma_integral(0.5, 3.0, kInf, lg_half) * std::sqrt(M_PI), 0.02535650932346343, 1e-16);
  // Limits in the wrong order give a negative integral.
  EXPECT_LT(regularized_gamma_integral(3.0, 5.0, 2.0, std::lgamma(3.0)), 0.0);
  // Ends: nothing below zero, everything at infinity.
  const GammaPQ below = gamma_pq(2.0, -1.0, 0.0);
  EXPECT_EQ(below.p, 0.0);
  EXPECT_EQ(below.q, 1.0);
  const GammaPQ all = gamma_pq(2.0, kInf, 0.0);
  EXPECT_EQ(all.p, 1.0);
  EXPECT_EQ(all.q, 0.0);
}

// A hostile argument spends the whole bound and stops: NaN never meets the
// tests, and an order of 1e15 with x at the order needs millions of terms.
TEST(IncompleteGamma, ExpansionBounds) {
  EXPECT_EQ(lower_gamma_series(2.0, kNaN).steps, kGammaSeriesTerms);
  EXPECT_EQ(upper_gamma_fraction(2.0, kNaN).steps, kGammaFractionSteps);
  EXPECT_EQ(lower_gamma_series(1e15, 1e15 - 10.0).steps, kGammaSeriesTerms);
  // A converging case stops early.
  EXPECT_LT(lower_gamma_series(2.0, 1.0).steps, 40);
  EXPECT_LT(upper_gamma_fraction(2.0, 10.0).steps, 40);
  // The whole pair ends for NaN and for huge orders.
  EXPECT_TRUE(std::isnan(gamma_pq(2.0, kNaN, 0.0).q));
  const GammaPQ huge = gamma_pq(1e15, 1e15 - 10.0, std::lgamma(1e15));
  EXPECT_GE(huge.p, 0.0);
  EXPECT_LE(huge.p, 1.0);
}

TEST(OrthogonalPolynomials, ExactlyRounded) {
  for (const PolyCase& c : kPolyCases) {
    const double x = num(c.x), expected = num(c.expected);
    EXPECT_EQ(orthogonal_poly_value(c.legendre, c.n, x), expected)
        << (c.legendre ? "P_" : "T_") << c.n << "(" << c.x << ")";
  }
}

TEST(OrthogonalPolynomials, Degrees) {
  const struct {
    double n;
    bool ok;
  } degrees[] = {{0.0, true},   {3.0, true},    {5000.0, true}, {5001.0, false}, {2.5, false},
                 {-1.0, false}, {kNaN, false}, {kInf, false},  {-0.0, true}};
  for (const auto& d : degrees) EXPECT_EQ(orthogonal_degree(d.n).has_value(), d.ok) << d.n;
  EXPECT_EQ(orthogonal_poly_value(false, 3, 0.5), -1.0);
  EXPECT_EQ(orthogonal_poly_value(true, 2, 0.5), -0.125);
  EXPECT_EQ(orthogonal_poly_value(false, 0, 123.0), 1.0);
  // Beyond the double range the value is NaN, not an infinity.
  EXPECT_TRUE(std::isnan(orthogonal_poly_value(false, 200, 1e10)));
  EXPECT_TRUE(std::isnan(orthogonal_poly_value(true, 200, -1e10)));
  // T_n(1) = P_n(1) = 1 and T_n(-1) = (-1)^n at the largest degree.
  EXPECT_EQ(orthogonal_poly_value(false, 5000, 1.0), 1.0);
  EXPECT_EQ(orthogonal_poly_value(true, 5000, 1.0), 1.0);
  EXPECT_EQ(orthogonal_poly_value(false, 4999, -1.0), -1.0);
}

// The largest degree at the smallest arguments holds the longest exact
// numbers (millions of bits); its time is measured in bench/.
TEST(OrthogonalPolynomials, LargestDegree) {
  // T_5000(x) = cos(5000 acos x) is 1 to within 1e-300 here; P_5000 at such
  // an x is P_5000(0) to within as little.
  EXPECT_EQ(orthogonal_poly_value(false, 5000, 5e-324), 1.0);
  EXPECT_EQ(orthogonal_poly_value(true, 5000, 1e-300), num(kLegendre5000AtZero));
}

} // namespace
} // namespace zu::numeric
