//===- root_finding_test.cpp - Tests of findroot's bisection --------------===//
//
// findroot's bisection: roots, refusals, NaN signs, stops passed back, and the
// bound on its evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "zu/symbolic/root_finding.h"
#include "zu/symbolic/sums.h"

namespace zu::numeric {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Counted {
  double (*f)(double);
  int calls = 0;
  CallResult<double> operator()(double x) {
    ++calls;
    return f(x);
  }
};

double square_minus_two(double x) { return x * x - 2.0; }

TEST(Bisection, Roots) {
  Counted f{square_minus_two};
  const double root = bisect_bracket(f, 0.0, 2.0).value();
  // Bisection ends on the root or its neighbour.
  EXPECT_LE(std::fabs(root - std::sqrt(2.0)), std::nextafter(std::sqrt(2.0), 2.0) - std::sqrt(2.0));
  EXPECT_LE(f.calls, kBisectionSteps + 2);
  // The bracket may run downwards.
  Counted g{square_minus_two};
  EXPECT_LE(std::fabs(bisect_bracket(g, 2.0, 0.0).value() - std::sqrt(2.0)), 4.5e-16);
  // A root at an end is returned at once, the first end first.
  Counted h{[](double x) { return x * (x - 1.0); }};
  EXPECT_EQ(bisect_bracket(h, 0.0, 1.0).value(), 0.0);
  EXPECT_EQ(h.calls, 2);
  EXPECT_EQ(bisect_bracket(h, 3.0, 1.0).value(), 1.0);
}

TEST(Bisection, Refusals) {
  Counted f{square_minus_two};
  EXPECT_EQ(bisect_bracket(f, 2.0, 3.0).error(), RootFailure::NoSignChange);
  EXPECT_EQ(f.calls, 2);
  // -0.0 and +0.0 are zeros, so they are roots rather than signs.
  Counted z{[](double x) { return x < 0.5 ? -0.0 : 1.0; }};
  EXPECT_EQ(bisect_bracket(z, 0.0, 1.0).value(), 0.0);
  // A NaN sign matches nothing: the bisection goes on, and stays bounded.
  Counted n{[](double) { return kNaN; }};
  EXPECT_TRUE(bisect_bracket(n, 0.0, 1.0).ok());
  EXPECT_EQ(n.calls, kBisectionSteps + 2);
  // NaN ends are bounded too.
  Counted m{square_minus_two};
  EXPECT_TRUE(std::isnan(bisect_bracket(m, kNaN, 1.0).value()));
  EXPECT_EQ(m.calls, kBisectionSteps + 2);
}

TEST(Bisection, StopsPassBack) {
  int calls = 0;
  auto failing = [&calls](double x) -> CallResult<double> {
    ++calls;
    if (x > 0.3 && x < 0.7) return CallStop{};
    return x - 0.5;
  };
  EXPECT_EQ(bisect_bracket(failing, 0.0, 1.0).error(), RootFailure::Stopped);
  EXPECT_EQ(calls, 3);
  // The second end is not asked when the first stops.
  calls = 0;
  auto first = [&calls](double) -> CallResult<double> {
    ++calls;
    return CallStop{};
  };
  EXPECT_EQ(bisect_bracket(first, 0.0, 1.0).error(), RootFailure::Stopped);
  EXPECT_EQ(calls, 1);
}

TEST(MpfSum, GuardBitsThenOneRounding) {
  // 0.1 + 0.2 + 0.3 as doubles, summed at 100 bits: the exact sum of the
  // three doubles rounded once.
  Mpf items[3] = {Mpf(64), Mpf(64), Mpf(64)};
  mpfr_set_d(items[0].get(), 0.1, MPFR_RNDN);
  mpfr_set_d(items[1].get(), 0.2, MPFR_RNDN);
  mpfr_set_d(items[2].get(), 0.3, MPFR_RNDN);
  const Mpf total = mpf_sum(items, 100);
  EXPECT_EQ(total.precision(), 100u);
  Mpf exact(200);
  mpfr_set_d(exact.get(), 0.1, MPFR_RNDN);
  mpfr_add_d(exact.get(), exact.get(), 0.2, MPFR_RNDN);
  mpfr_add_d(exact.get(), exact.get(), 0.3, MPFR_RNDN);
  Mpf rounded(100);
  mpfr_set(rounded.get(), exact.get(), MPFR_RNDN);
  EXPECT_EQ(mpfr_cmp(total.get(), rounded.get()), 0);
  // Cancellation that 64 guard bits survive: 2^100 + 1 - 2^100 at 53 bits.
  Mpf big(200), one(64), minus(200);
  mpfr_set_ui_2exp(big.get(), 1, 100, MPFR_RNDN);
  mpfr_set_ui(one.get(), 1, MPFR_RNDN);
  mpfr_neg(minus.get(), big.get(), MPFR_RNDN);
  const Mpf parts[3] = {big, one, minus};
  EXPECT_EQ(mpfr_cmp_ui(mpf_sum(parts, 53).get(), 1), 0);
  // No items: zero.
  EXPECT_TRUE(mpfr_zero_p(mpf_sum({}, 80).get()));
}

} // namespace
} // namespace zu::numeric
