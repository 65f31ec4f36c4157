//===- number_words_test.cpp - Tests of the words for numbers and their values ===//
#include "zu/base/number_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zu {
namespace {

struct WordCase {
  std::string_view word;
  std::optional<double> cardinal;
  std::optional<double> scale;
  std::optional<long> share;
  bool begins;   // a number said in words may begin with it
  bool scales;   // makes the number before it another
};

TEST(NumberWords, CardinalsScalesAndShares) {
  const WordCase cases[] = {
      {"zero", 0, {}, {}, true, false},          {"one", 1, {}, {}, true, false},
      {"nine", 9, {}, {}, true, false},          {"ten", 10, {}, {}, true, false},
      {"eleven", 11, {}, {}, true, false},       {"twelve", 12, {}, {}, true, false},
      {"seventeen", 17, {}, {}, true, false},    {"nineteen", 19, {}, {}, true, false},
      {"twenty", 20, {}, {}, true, false},       {"forty", 40, {}, {}, true, false},
      {"seventy", 70, {}, {}, true, false},      {"ninety", 90, {}, {}, true, false},
      {"dozen", {}, 12, {}, true, true},         {"hundred", {}, 100, {}, true, true},
      {"thousand", {}, 1000, {}, true, true},    {"lakh", {}, 1e5, {}, true, true},
      {"million", {}, 1e6, {}, true, true},      {"crore", {}, 1e7, {}, true, true},
      {"billion", {}, 1e9, {}, true, true},      {"trillion", {}, 1e12, {}, true, true},
      // "grand" scales a number before it and begins none ("grand total").
      {"grand", {}, 1000, {}, false, true},
      // The plural of a scale makes the number before it another, as the
      // singular does, but is no scale of a number said in words.
      {"thousands", {}, {}, {}, false, true},    {"dozens", {}, {}, {}, false, true},
      {"trillions", {}, {}, {}, false, true},
      {"half", {}, {}, 2, false, true},          {"halves", {}, {}, 2, false, true},
      {"third", {}, {}, 3, false, true},         {"quarter", {}, {}, 4, false, true},
      {"quarters", {}, {}, 4, false, true},      {"fourth", {}, {}, 4, false, true},
      {"sevenths", {}, {}, 7, false, true},      {"tenth", {}, {}, 10, false, true},
      {"hundredths", {}, {}, 100, false, true},  {"thousandth", {}, {}, 1000, false, true},
      // Only whole lower-case words; compounds and spellings are the
      // readers' own business.
      {"Seven", {}, {}, {}, false, false},       {"seventy-one", {}, {}, {}, false, false},
      {"fourty", {}, {}, {}, false, false},      {"point", {}, {}, {}, false, false},
      {"a", {}, {}, {}, false, false},           {"", {}, {}, {}, false, false},
      {"one ", {}, {}, {}, false, false},        {"seventeenth", {}, {}, {}, false, false},
      {"second", {}, {}, {}, false, false},      {"thousandthss", {}, {}, {}, false, false},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(cardinal_word(c.word), c.cardinal) << c.word;
    EXPECT_EQ(scale_word(c.word), c.scale) << c.word;
    EXPECT_EQ(share_denominator(c.word), c.share) << c.word;
    EXPECT_EQ(is_cardinal_or_scale_word(c.word), c.begins) << c.word;
    EXPECT_EQ(scales_the_number_before(c.word), c.scales) << c.word;
  }
}

// The list is the one the lookups read: each word once, each found as its
// kind, and every plural the singular's word with its value.
TEST(NumberWords, TheListIsWhatTheLookupsRead) {
  std::set<std::string_view> seen;
  for (const NumberWord& n : number_words()) {
    EXPECT_TRUE(seen.insert(n.word).second) << n.word;
    switch (n.kind) {
    case NumberWordKind::cardinal: EXPECT_EQ(cardinal_word(n.word), n.value) << n.word; break;
    case NumberWordKind::scale:
      EXPECT_EQ(scale_word(n.word), n.plural ? std::nullopt : std::optional<double>(n.value)) << n.word;
      break;
    case NumberWordKind::share: EXPECT_EQ(share_denominator(n.word), static_cast<long>(n.value)) << n.word; break;
    }
    EXPECT_EQ(scales_the_number_before(n.word), n.kind != NumberWordKind::cardinal) << n.word;
  }
  for (const NumberWord& n : number_words()) {
    if (!n.plural) continue;
    const std::string singular = n.word == "halves" ? "half" : std::string(n.word.substr(0, n.word.size() - 1));
    bool found = false;
    for (const NumberWord& m : number_words())
      found = found || (m.word == singular && !m.plural && m.kind == n.kind && m.value == n.value);
    EXPECT_TRUE(found) << n.word;
  }
}

} // namespace
} // namespace zu
