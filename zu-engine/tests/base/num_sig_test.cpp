//===- num_sig_test.cpp - Tests of formatting to significant digits -------===//

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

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

// A list's values written with the digits that tell each from the others
// it differs from, at least `least` of them (data/distinct_digits_expected.py).
TEST(DistinctSig, Table) {
  const struct {
    const char* name;
    std::vector<double> values;
    int least;
    std::vector<std::string> texts;
  } rows[] = {
      {"nearly equal peaks", {100.0, 100.001, 100.002, 100.003}, 4, {"100", "100.001", "100.002", "100.003"}},
      {"a tenth apart", {420.0, 420.2, 420.1}, 4, {"420", "420.2", "420.1"}},
      {"equal values stay alike", {1.0, 1.0, 2.0}, 4, {"1", "1", "2"}},
      {"just under one", {0.999999, 1.0}, 4, {"0.999999", "1"}},
      {"node heads in three digits", {0.0, 2.4, 3.57, 2.38}, 3, {"0", "2.4", "3.57", "2.38"}},
      {"far apart keep four digits", {0.12345, 98765.0}, 4, {"0.1235", "9.876e+04"}},
      {"negative neighbours", {-1.00001, -1.00002, 5.0}, 4, {"-1.00001", "-1.00002", "5"}},
      {"northings a few cm apart", {5123456.789, 5123527.5, 5123456.809, 5123386.2}, 6, {"5123456.79", "5.12353e+06", "5123456.81", "5.12339e+06"}},
      {"elevations near 1e9", {1000000000.0, 1000000001.8, 999999999.1}, 6, {"1000000000", "1000000002", "999999999"}},
      {"levels a micrometre apart", {100.0, 100.0000015, 100.000003, 99.9999985}, 6, {"100", "100.000001", "100.000003", "99.999999"}},
      {"a vertical curve's lengths at 1e9 m", {999999998.188, 1520.0, 999999998.8, 1400.0, 999999997.0}, 6, {"999999998", "1520", "999999999", "1400", "999999997"}},
      {"a traverse's northings", {5123456.789, 5123527.50276, 5123456.76869, 5123386.07524}, 6, {"5123456.79", "5.12353e+06", "5123456.77", "5.12339e+06"}},
      {"micrometre readings' levels", {100.0, 99.99999942, 99.999999885, 99.99999855}, 6, {"100", "99.9999994", "99.9999999", "99.9999986"}},
      {"six digits suffice", {1.234567, 2.345678}, 6, {"1.23457", "2.34568"}},
      {"one digit at least", {0.25, 0.35}, 1, {"0.2", "0.3"}},
  };
  for (const auto& r : rows) EXPECT_EQ(distinct_sig_texts(r.values, r.least), r.texts) << r.name;
  // Forty values a hundred-thousandth apart: forty texts; a value that is
  // not finite as format_sig writes it.
  std::vector<double> peaks;
  for (int i = 0; i < 40; ++i) peaks.push_back(100 + 0.001 * i);
  const std::vector<std::string> texts = distinct_sig_texts(peaks, 4);
  EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 40u);
  const std::vector<double> odd = {std::numeric_limits<double>::infinity(), std::nan(""), 2.0};
  EXPECT_EQ(distinct_sig_texts(odd, 6), (std::vector<std::string>{"inf", "nan", "2"}));
}

// With a least of its own for each value (a figure's three-digit labels
// beside its four-digit ones): one value asked in two leasts takes the more
// (data/distinct_digits_expected.py).
TEST(DistinctSig, OwnLeasts) {
  const struct {
    const char* name;
    std::vector<double> values;
    std::vector<int> least;
    std::vector<std::string> texts;
  } rows[] = {
      {"three digits beside four", {2.4, 2.4004, 3.57, 0.0}, {3, 4, 3, 3}, {"2.4", "2.4004", "3.57", "0"}},
      {"one value asked in three and in four", {1.23456, 1.23456, 9.0}, {3, 4, 4}, {"1.235", "1.235", "9"}},
      {"three digits that tell apart", {2.38, 2.4, 3.57}, {3, 3, 3}, {"2.38", "2.4", "3.57"}},
  };
  for (const auto& r : rows) EXPECT_EQ(distinct_sig_texts(r.values, r.least), r.texts) << r.name;
}

}  // namespace
}  // namespace zu
