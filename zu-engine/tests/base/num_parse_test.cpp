//===- num_parse_test.cpp - Tests of reading float and 64-bit integer texts --===//

#include <cmath>
#include <cstdint>
#include <optional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zu/base/num.h"

namespace zu {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Texts that read, as CPython's float() reads them.
TEST(ParseFloatText, Reads) {
  const struct {
    const char* text;
    double value;
  } rows[] = {
      {" 1.5 ", 1.5},         {"+2", 2.0},          {"-INF", -kInf},        {"Infinity", kInf},
      {"iNfInItY", kInf},     {"1_000.5", 1000.5},  {"5.", 5.0},            {".5", 0.5},
      {"1e3", 1000.0},        {"1E-3", 0.001},      {"1e+3", 1000.0},       {"1_0e1_0", 1e11},
      {"0.1", 0.1},           {"-0", -0.0},         {"007", 7.0},           {"\t\n 3\r\v\f", 3.0},
      {"\u00a0\u20034\u3000", 4.0},                  {"\u0085" "5\u0085", 5.0},
      {"1e400", kInf},        {"-1e400", -kInf},    {"1e-400", 0.0},        {"-1e-400", -0.0},
      {"123456789e999999999999999999", kInf},        {"0.0000001e-999999999999", 0.0},
      {"4.9406564584124654e-324", 5e-324},           {"2.4703282292062328e-324", 5e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.7976931348623159e308", kInf},  // rounds past the largest finite double
      {"0.000000000000000000000000000001e330", 1e300},
      {"9007199254740993", 9007199254740992.0},      // halfway: ties to even
  };
  for (const auto& r : rows) {
    auto got = parse_float_text(r.text);
    ASSERT_TRUE(got.has_value()) << r.text;
    EXPECT_EQ(*got, r.value) << r.text;
    EXPECT_EQ(std::signbit(*got), std::signbit(r.value)) << r.text;
  }
  for (const char* nan : {"nan", "-nan", "NaN", " +NAN "}) {
    auto got = parse_float_text(nan);
    ASSERT_TRUE(got.has_value()) << nan;
    EXPECT_TRUE(std::isnan(*got));
    EXPECT_FALSE(std::signbit(*got)) << nan;  // the sign does not apply to NaN
  }
}

// Texts CPython's float() refuses.
TEST(ParseFloatText, Refuses) {
  for (const char* text : {"_1", "1_", "1__0", "1_.5", "1._5", "--5", "+-5", "e5", "1e", ".", "", "   ",
                           "0x10", "1.2.3", "5-3", "1e5.0", "inf5", "infinit", "nan1", "1 2", "1,000",
                           "1e_5", "+", "-", ".e1", "1e+", "\u0661", "１", "5\x80",
                           "\x1c" "5", "\u180e" "5"})
    EXPECT_FALSE(parse_float_text(text).has_value()) << '"' << text << '"';
}

// Signed 64-bit integers: a sign, ASCII digits and nothing else, with both
// ends of the range exact (int64 limits as Python's 2**63 - 1 and -2**63).
TEST(ParseI64, SignDigitsAndRange) {
  const struct {
    const char* text;
    std::optional<std::int64_t> expected;
  } rows[] = {
      {"0", 0},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1_0", std::nullopt},
      {"1,0", std::nullopt},
      {"1.0", std::nullopt},
      {"+-1", std::nullopt},
      {"\u0661", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(parse_i64(r.text), r.expected) << '"' << r.text << '"';
}

}  // namespace
}  // namespace zu
