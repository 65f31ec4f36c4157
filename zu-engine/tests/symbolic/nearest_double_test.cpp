//===- nearest_double_test.cpp - Tests of exact values rounded once to a double --===//
//
// Exact rationals and integers rounded once to the nearest double: ties to
// even, subnormals rounded once (not to 53 bits and then again), an infinity
// of the value's sign past the range. The tables come from
// data/nearest_double_cases.py (CPython 3.11's float() of a Fraction).
#include "zu/symbolic/nearest_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <mpfr.h>

namespace zu {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct RationalCase {
  const char* num;
  const char* den;
  double want;
};

struct IntegerCase {
  const char* n;
  double want;
};

struct ScaledCase {
  const char* n;
  long shift;
  double want;
};

#include "data/nearest_double_cases.inc"

// The same double, the sign of a zero included.
::testing::AssertionResult same_double(double got, double want) {
  if (got == want && std::signbit(got) == std::signbit(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << got << " is not " << want;
}

TEST(NearestDouble, Rationals) {
  for (const RationalCase& c : kRationalCases)
    EXPECT_TRUE(same_double(rational_to_nearest_double(mpq_class(mpz_class(c.num), mpz_class(c.den))), c.want))
        << c.num << " / " << c.den;
}

TEST(NearestDouble, Integers) {
  for (const IntegerCase& c : kIntegerCases)
    EXPECT_TRUE(same_double(integer_to_nearest_double(mpz_class(c.n)), c.want)) << c.n;
}

TEST(NearestDouble, ScaledIntegers) {
  for (const ScaledCase& c : kScaledCases)
    EXPECT_TRUE(same_double(scaled_integer_to_nearest_double(mpz_class(c.n), c.shift), c.want))
        << c.n << " / 2^" << c.shift;
}

// The rounding narrows MPFR's exponent range for its own use only.
TEST(NearestDouble, LeavesTheExponentRangeAsItWas) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  (void)rational_to_nearest_double(mpq_class(1, 3));
  EXPECT_EQ(mpfr_get_emin(), emin);
  EXPECT_EQ(mpfr_get_emax(), emax);
}

} // namespace
} // namespace zu
