//===- num_sig_test.cpp - Tests of formatting to significant digits -------===//

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zu/base/num.h"
#include "zu/base/panic.h"

namespace zu {
namespace {

struct SigCase {
  unsigned digits;
  double x;
  const char* text;
};

// The documented edge rows: ties to even, carries, both notations, N = 0.
TEST(FormatSig, DocumentedRows) {
  const SigCase rows[] = {
      {6, 0.0, "0"},      {6, -0.0, "-0"},      {6, 1e-5, "1e-05"},  {6, 0.0001, "0.0001"},
      {2, 12.0, "12"},    {2, 123.0, "1.2e+02"}, {4, 9.9996, "10"},   {3, 0.125, "0.125"},
      {2, 0.125, "0.12"}, {1, 2.5, "2"},         {1, 25.0, "2e+01"},  {1, 15.0, "2e+01"},
      {0, 5.0, "5"},      {4, -2.0, "-2"},       {4, 1.0 / 3, "0.3333"},
      {3, 1.5e9, "1.5e+09"}, {3, 0.00001234, "1.23e-05"}, {3, 1e100, "1e+100"},
      {6, 0.0001234, "0.0001234"}, {3, 0.5, "0.5"}, {3, 2.5, "2.5"}, {3, 100.0, "100"},
      {3, 123.7, "124"},
  };
  for (const SigCase& c : rows) EXPECT_EQ(format_sig(c.digits, c.x), c.text) << c.digits << " " << c.x;
}

TEST(FormatSig, NonFinite) {
  EXPECT_EQ(format_sig(6, std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(format_sig(6, -std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(format_sig(6, HUGE_VAL), "inf");
  EXPECT_EQ(format_sig(6, -HUGE_VAL), "-inf");
}

// Generated with CPython: format(x, '.Ng') over random doubles, exact ties,
// decade carries and very long digit counts.
TEST(FormatSig, MatchesCPython) {
  static const SigCase cases[] = {
#include "data/format_sig_cases.inc"
  };
  int failures = 0;
  for (const SigCase& c : cases) {
    std::string got = format_sig(c.digits, c.x);
    if (got != c.text && ++failures <= 20)
      ADD_FAILURE() << "format_sig(" << c.digits << ", " << std::hexfloat << c.x << ") = " << got
                    << ", CPython gives " << c.text;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(sizeof cases / sizeof cases[0], 1000u);
}

TEST(FormatSig, DigitLimit) {
  // The ceiling itself is allowed and gives the exact binary expansion.
  std::string s = format_sig(65536, 0.1);
  EXPECT_EQ(s.substr(0, 22), "0.10000000000000000555");
  EXPECT_EQ(s.back(), '5');  // 0.1's binary value ends in ...625
  EXPECT_EQ(run_guarded([] { (void)format_sig(65537, 1.0); }), "Formatting argument out of range");
}

}  // namespace
}  // namespace zu
