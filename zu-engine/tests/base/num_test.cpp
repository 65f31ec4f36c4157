//===- num_test.cpp - Tests of the shortest digits and their exponent -----===//

#include <string>

#include <gtest/gtest.h>

#include "zu/base/num.h"

namespace zu {
namespace {

// The exponent is read from the digits' own text only: a buffer left
// unterminated once let stray bytes after it join the exponent ("1e-156"
// for 0.1), so each row runs on a freshly dirtied stack.
TEST(ShortestDigits, ExponentOfFirstDigit) {
  const struct {
    double x;
    const char* digits;
    int exponent;
    const char* repr;
  } rows[] = {
      {0.1, "1", -1, "0.1"},
      {1e-6, "1", -6, "1e-06"},
      {1e300, "1", 300, "1e+300"},
      {-2.5, "25", 0, "-2.5"},
      {5e-324, "5", -324, "5e-324"},
      {1.7976931348623157e308, "17976931348623157", 308, "1.7976931348623157e+308"},
      {123456.0, "123456", 5, "123456.0"},
      {1e16, "1", 16, "1e+16"},
  };
  for (const auto& r : rows) {
    volatile char dirt[128];
    for (auto& c : dirt) c = '7';
    (void)dirt[0];
    ShortestDigits sd = shortest_digits(r.x);
    EXPECT_EQ(sd.digits, r.digits) << r.x;
    EXPECT_EQ(sd.exponent, r.exponent) << r.x;
    EXPECT_EQ(float_repr(r.x), r.repr);
  }
}

}  // namespace
}  // namespace zu
