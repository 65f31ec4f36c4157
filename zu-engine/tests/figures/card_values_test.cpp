//===- card_values_test.cpp - Tests of an answer's values written as its card writes them --===//
//
// The card's texts are CPython's "%.6g", or more digits where two values of
// one unit would read alike (tests/base/data/distinct_digits_expected.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/test_json.h"
#include "zu/figures/card_values.h"

namespace zu::figures {
namespace {

using test::J;

// A value of the answer in its own unit reads as the card writes it; in
// another unit, of another quantity or far from the value it stays as
// written.
TEST(CardValues, TextsTable) {
  const JsonValue yc = J("0.898303"), pa = J("110167.0"), fr = J("3.78614"), q = J("0.5");
  const JsonValue levels = J("[100.0, 100.0000015, 100.000003]"), uh = J("[-0.502835, 11.0476, 25.6537]");
  const std::vector<DisplayEntry> outputs = {{&yc, "m", "yc"},        {&pa, "N/m", "Pa"}, {&fr, "", "Fr"},
                                             {&q, "m^3/s", "Q"},       {&levels, "m", "RL"}, {&uh, "m^3/s", "uh"}};
  const std::pair<const char*, const char*> rows[] = {
      {"yc = 0.8983 m", "yc = 0.898303 m"},
      {"depth yc = 0.8983 m, Pa = 1.102e+05 N/m", "depth yc = 0.898303 m, Pa = 110167 N/m"},
      {"Pa = 110.2 kN/m", "Pa = 110.2 kN/m"},
      {"Fr = 3.786 at Q = 0.5 m^3/s", "Fr = 3.78614 at Q = 0.5 m^3/s"},
      {"yc = 0.5 m", "yc = 0.5 m"},
      {"ayc = 0.8983 m", "ayc = 0.8983 m"},
      {"yc = 0.8983 ft", "yc = 0.8983 ft"},
      {"RL = [100, 100, 100] m", "RL = [100, 100.000001, 100.000003] m"},
      {"uh = [-0.5028, 11.05, \u2026", "uh = [-0.502835, 11.0476, \u2026"},
      {"RL = 100 m", "RL = 100 m"},
      {"Marked: yc = 0.8983 m. Your inputs: y = 1.", "Marked: yc = 0.898303 m. Your inputs: y = 1."},
      {"no values here", "no values here"},
  };
  for (const auto& [text, want] : rows) EXPECT_EQ(card_values_in_text(text, outputs), want) << text;
  // In a body only the texts' contents change.
  EXPECT_EQ(card_values_in_body("<circle cx=\"1\" r=\"2\"/><text class=\"zup-lt\" x=\"1\" y=\"2\">yc = 0.8983 m</text>"
                                "<text x=\"3\" y=\"4\">Pa = 1.102e+05 N/m</text>",
                                outputs),
            "<circle cx=\"1\" r=\"2\"/><text class=\"zup-lt\" x=\"1\" y=\"2\">yc = 0.898303 m</text>"
            "<text x=\"3\" y=\"4\">Pa = 110167 N/m</text>");
}

} // namespace
} // namespace zu::figures
