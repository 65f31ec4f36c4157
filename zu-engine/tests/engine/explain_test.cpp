//===- explain_test.cpp - Tests of explanation templates and their placeholders --===//

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "zu/engine/explain.h"
#include "base/test_json.h"

namespace zu {
namespace {

using test::J;

constexpr const char* kData = R"({
  "inputs": {"Q": {"value": 2, "unit": "m^3/s"}, "x": {"value": 0.1234567, "unit": "m"},
             "n": {"value": 3, "unit": "1"}, "bare": {"value": 4}, "flag": {"value": true, "unit": null},
             "nothing": {"value": null, "unit": "m"}, "novalue": {"unit": "m"}, "odd": {"value": 1, "unit": 5},
             "notobj": 7},
  "outputs": {"V": {"value": 1.5, "unit": "m/s"}, "Q": {"value": 9, "unit": "m^3/s"}, "k": {"value": 3, "unit": "1"}}
})";

// Each template fills completely or gives nothing.
TEST(Explain, FillTemplates) {
  const JsonValue data = J(kData);
  const struct {
    const char* tmpl;
    std::optional<std::string> text;
  } rows[] = {
      {"Velocity {out:V}.", "Velocity 1.5 m/s."},
      {"{unit:V}", "m/s"},
      {"{unit:k}", std::nullopt},        // unit "1" is no unit
      {"{unit:bare}", std::nullopt},     // no unit at all
      {"{out:k}", "3"},
      {"{val:Q}", "9 m^3/s"},            // outputs first
      {"{in:Q}", "2 m^3/s"},
      {"{out:Q} from {in:Q}", "9 m^3/s from 2 m^3/s"},
      {"{val:x} and {unit:x}", "0.123457 m and m"},  // val falls back to the inputs
      {"{out:x}", std::nullopt},         // out looks in the outputs only
      {"{in:V}", std::nullopt},          // in looks in the inputs only
      {"{in:missing} {out:V}", std::nullopt},
      {"{out:V} {in:missing}", std::nullopt},
      {"{in:flag}", "yes"},
      {"{in:nothing}", std::nullopt},    // null value
      {"{in:novalue}", std::nullopt},    // no value member
      {"{in:odd}", "1 5"},               // a non-string unit shows as JSON text
      {"{in:notobj}", std::nullopt},     // an entry must be an object
      {"{in:}", "{in:}"},
      {"{in:2x}", "{in:2x}"},
      {"{in:x y}", "{in:x y}"},
      {"{foo:x}", "{foo:x}"},
      {"{IN:x}", "{IN:x}"},
      {"{in:x", "{in:x"},
      {"{{in:x}}", "{0.123457 m}"},
      {"{a} and {in:Q}", "{a} and 2 m^3/s"},
      {"no placeholders, é { }", "no placeholders, é { }"},
      {"", ""},
      {"{in:_a1}", std::nullopt},        // a valid name that is not there
  };
  for (const auto& r : rows) EXPECT_EQ(fill_explanation(r.tmpl, data), r.text) << r.tmpl;
}

TEST(Explain, MissingOrOddMaps) {
  EXPECT_EQ(fill_explanation("plain", J("null")), "plain");
  EXPECT_EQ(fill_explanation("{in:a}", J(R"({"inputs": [1]})")), std::nullopt);
  EXPECT_EQ(fill_explanation("{val:a}", J(R"({"inputs": {"a": {"value": 1}}, "outputs": 3})")), "1");
  EXPECT_EQ(fill_explanation("{out:a}", J(R"([{"a": {"value": 1}}])")), std::nullopt);
}

TEST(Explain, ParsePlaceholder) {
  auto p = parse_placeholder("out:V_2} rest");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->kind, "out");
  EXPECT_EQ(p->name, "V_2");
  EXPECT_EQ(p->length, 8u);
  EXPECT_FALSE(parse_placeholder("no colon}").has_value());
  EXPECT_FALSE(parse_placeholder("in:a-b}").has_value());
  EXPECT_FALSE(parse_placeholder("in:é}").has_value());
  // The kind runs to the first colon anywhere after the brace.
  EXPECT_FALSE(parse_placeholder("x} {in:a}").has_value());
}

TEST(Explain, DisplayValue) {
  const struct {
    const char* json;
    std::optional<std::string> text;
  } rows[] = {
      {"true", "yes"},
      {"false", "no"},
      {"null", std::nullopt},
      {"12345678901234567890123", "12345678901234567890123"},
      {"-0", "0"},
      {"-7", "-7"},
      {"0.1234567", "0.123457"},
      {"2.50", "2.5"},
      {"1e3", "1000"},
      {"1E3", "1000"},
      {"1e400", "inf"},
      {"-1e400", "-inf"},
      {"-0.0", "-0"},
      {"1234567.0", "1.23457e+06"},
      {R"("text")", "text"},
      {"[1, 2.5, true]", "[1, 2.5, yes]"},
      {"[1, null]", std::nullopt},
      {"[]", "[]"},
      // A list's items told apart (tests/base/data/distinct_digits_expected.py).
      {"[100.0, 100.0000015, 100.000003, 99.9999985]", "[100, 100.000001, 100.000003, 99.999999]"},
      {"[1.0, 1.0, 2.0]", "[1, 1, 2]"},
      {"[[1.00000011, 1.00000022], [3.0]]", "[[1.0000001, 1.0000002], [3]]"},
      {R"({"re": 1, "im": -2})", "1 - 2i"},
      {R"({"re": 1, "im": 0})", "1 + 0i"},
      {R"({"im": 2.5, "re": 0.1})", "0.1 + 2.5i"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"re": 1, "im": "a"})", std::nullopt},
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {R"({"a": 1, "b": [true]})", "{a: 1, b: [yes]}"},
      {R"({"a": null})", std::nullopt},
      {"{}", "{}"},
  };
  for (const auto& r : rows) EXPECT_EQ(display_value(J(r.json)), r.text) << r.json;
}

// The values of one unit on one card are told apart, a list's items among
// them; the plain numbers of every value are one such group, whatever their
// names; and an explanation writes an output as the card does
// (tests/base/data/distinct_digits_expected.py).
TEST(Explain, DisplayValuesOfOneUnit) {
  const JsonValue elev = J("1000000000.0"), turn = J("1000000001.8"), bvc = J("999999999.1");
  const JsonValue r1 = J("1.0000001"), r2 = J("1.0000002"), levels = J("[100.0, 100.0000015]"), last = J("100.0000015");
  const JsonValue null = J("null");
  const std::vector<DisplayEntry> entries = {{&elev, "m", "elev"}, {&turn, "m", "elev_turn"}, {&bvc, "m", "elev_BVC"},
                                             {&r1, "", "r"},       {&r2, "1", "r2"},          {&levels, "m", "RL"},
                                             {&last, "m", "last_RL"}, {&null, "m", "none"}};
  const std::vector<std::optional<std::string>> want = {"1000000000", "1000000002", "999999999", "1.0000001",
                                                        "1.0000002", "[100, 100.000001]", "100.000001", std::nullopt};
  EXPECT_EQ(display_values(entries), want);
  const JsonValue data = J(R"({"inputs": {}, "outputs": {"elev": {"value": 1000000000.0, "unit": "m"},)"
                           R"( "elev_turn": {"value": 1000000001.8, "unit": "m"}}})");
  EXPECT_EQ(fill_explanation("{out:elev} and {val:elev_turn}", data), "1000000000 m and 1000000002 m");
}

// A number no larger than the rounding of the terms it was added from is
// written as 0, on the card and in the explanation, and counts as 0 among
// the values it is told apart from; one larger is written as ever, and so
// is a -0 without a rounding.
TEST(Explain, RoundingReadsAsZero) {
  const JsonValue levels = J("[0.58, -1.11022302463e-16, 0.465, -0.87]"), last = J("-1.11022302463e-16");
  const JsonValue small = J("4e-15"), zero = J("-0.0");
  const std::vector<DisplayEntry> entries = {
      {&levels, "m", "RL", 3.09e-15}, {&last, "m", "last_RL", 3.09e-15}, {&small, "m", "check", 3.09e-15},
      {&zero, "s", "other"}};
  const std::vector<std::optional<std::string>> want = {"[0.58, 0, 0.465, -0.87]", "0", "4e-15", "-0"};
  EXPECT_EQ(display_values(entries), want);
  EXPECT_EQ(shown_number(-1e-16, 3e-15), 0.0);
  EXPECT_EQ(shown_number(-1e-16, 0), -1e-16);
  const JsonValue data = J(R"({"inputs": {}, "outputs": {"RL": {"value": [0.58, -1.11022302463e-16], "unit": "m",)"
                           R"( "rounding": 3.09e-15}, "last_RL": {"value": -1.11022302463e-16, "unit": "m"}}})");
  EXPECT_EQ(fill_explanation("levels {out:RL}, last {out:last_RL}", data), "levels [0.58, 0] m, last -1.11022e-16 m");
}

}  // namespace
}  // namespace zu
