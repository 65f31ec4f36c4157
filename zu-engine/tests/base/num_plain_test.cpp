//===- num_plain_test.cpp - Tests of plain decimal texts and exponent texts --===//

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zu/base/num.h"

namespace zu {
namespace {

struct PlainCase {
  double x;
  const char* text;
};

// Generated with CPython: the shortest repr digits written out in full
// (format(Decimal(repr(x)), 'f'), point and zeros after it dropped). The
// sign of zero stays, as in every Python float text: -0.0 gives "-0".
TEST(PlainDecimal, MatchesCPython) {
  static const PlainCase cases[] = {
#include "data/num_plain_cases.inc"
  };
  int failures = 0;
  for (const PlainCase& c : cases) {
    std::string got = plain_decimal(c.x);
    if (got != c.text && ++failures <= 20)
      ADD_FAILURE() << "plain_decimal(" << std::hexfloat << c.x << ") = " << got << ", CPython gives " << c.text;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(sizeof cases / sizeof cases[0], 600u);
}

// The zeros and the non-finite values, spelled as the diagnostics show them.
TEST(PlainDecimal, ZerosAndNonFinite) {
  const PlainCase rows[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {HUGE_VAL, "inf"},
      {-HUGE_VAL, "-inf"},
  };
  for (const PlainCase& r : rows) EXPECT_EQ(plain_decimal(r.x), r.text);
}

// CPython's format(x, 'e') ends in these exponents: a sign always, at least
// two digits, three when needed.
TEST(AppendExponent, PythonExponentTexts) {
  const struct {
    int exponent;
    const char* text;
  } rows[] = {
      {0, "e+00"},   {5, "e+05"},     {-5, "e-05"},     {9, "e+09"},     {-9, "e-09"},
      {10, "e+10"},  {-10, "e-10"},   {99, "e+99"},     {100, "e+100"},  {-100, "e-100"},
      {308, "e+308"}, {-307, "e-307"}, {-324, "e-324"},
  };
  for (const auto& r : rows) {
    std::string out = "x";
    append_exponent(out, r.exponent);
    EXPECT_EQ(out, std::string("x") + r.text) << r.exponent;
  }
}

}  // namespace
}  // namespace zu
