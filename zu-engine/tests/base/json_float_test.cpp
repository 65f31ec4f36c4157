//===- json_float_test.cpp - Tests of single-precision numbers in JSON text --===//
//
// Single-precision numbers in JSON text: the shortest text that reads back as
// the same float, laid out as doubles are, and null where JSON has no number.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zu/base/json.h"

namespace zu {
namespace {

struct FloatCase {
  std::uint32_t bits;
  const char* text;
};

// Expected texts computed by data/json_float_cases.py (exact rational search).
constexpr FloatCase kFloatCases[] = {
#include "data/json_float_cases.inc"
};

// Every table row: the text, a valid JSON number, reading back as the float.
TEST(JsonFloat, TextMatchesTable) {
  for (const FloatCase& row : kFloatCases) {
    const float x = std::bit_cast<float>(row.bits);
    const std::string t = json_float_text(x);
    EXPECT_EQ(t, row.text) << "bits 0x" << std::hex << row.bits;
    EXPECT_TRUE(is_json_number_text(t)) << t;
    float back = 0.0f;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), back);
    EXPECT_TRUE(ec == std::errc() && end == t.data() + t.size()) << t;
    if (x != 0.0f) { EXPECT_EQ(std::bit_cast<std::uint32_t>(back), row.bits) << t; }
  }
}

// The float's own digits, not those of the float widened to a double.
TEST(JsonFloat, ShortestAsSinglePrecision) {
  EXPECT_EQ(json_float_text(1279.6f), "1279.6");
  EXPECT_NE(json_double_text(static_cast<double>(1279.6f)), "1279.6");
  EXPECT_EQ(json_float_text(0.1f), "0.1");
}

// Not finite: null; finite: a number of the same text.
TEST(JsonFloat, ValueForm) {
  const struct {
    float x;
    const char* json;
  } rows[] = {
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {900.0f, "900.0"},
      {-0.0f, "0.0"},
      {2.5f, "2.5"},
  };
  for (const auto& row : rows) EXPECT_EQ(json_write(json_float(row.x)), row.json) << row.json;
}

} // namespace
} // namespace zu
