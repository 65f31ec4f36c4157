//===- number_words_test.cpp - Tests of the words for numbers and their values ===//
#include "zu/base/number_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace zu {
namespace {

struct WordCase {
  std::string_view word;
  std::optional<double> cardinal;
  std::optional<double> scale;
};

TEST(NumberWords, CardinalsAndScales) {
  const WordCase cases[] = {
      {"zero", 0, {}},       {"one", 1, {}},        {"nine", 9, {}},         {"ten", 10, {}},
      {"eleven", 11, {}},    {"twelve", 12, {}},    {"seventeen", 17, {}},   {"nineteen", 19, {}},
      {"twenty", 20, {}},    {"forty", 40, {}},     {"seventy", 70, {}},     {"ninety", 90, {}},
      {"hundred", {}, 100},  {"thousand", {}, 1000}, {"million", {}, 1e6},
      // Only whole lower-case words; compounds, fractions and spellings are
      // the readers' own business.
      {"Seven", {}, {}},     {"seventy-one", {}, {}}, {"fourty", {}, {}},    {"half", {}, {}},
      {"quarter", {}, {}},   {"point", {}, {}},     {"a", {}, {}},           {"", {}, {}},
      {"one ", {}, {}},      {"hundreds", {}, {}},  {"billion", {}, {}},     {"seventeenth", {}, {}},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(cardinal_word(c.word), c.cardinal) << c.word;
    EXPECT_EQ(scale_word(c.word), c.scale) << c.word;
    EXPECT_EQ(is_cardinal_or_scale_word(c.word), c.cardinal.has_value() || c.scale.has_value()) << c.word;
  }
}

} // namespace
} // namespace zu
