//===- values_test.cpp - Tests of figure values: complex numbers, units, kilo --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/figures/values.h"

namespace zu::figures {
namespace {

EngineValue json_of(const char* text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return EngineValue(r.ok() ? r.value() : JsonValue());
}

TEST(FigureValues, ComplexValueTable) {
  struct Case {
    const char* json;
    bool ok;
    double re, im;
  } cases[] = {
      {R"({"re":1,"im":-2})", true, 1, -2},
      {R"({"im":-2,"re":1})", true, 1, -2},
      {R"({"re":1,"im":0.5,"note":"x"})", true, 1, 0.5},
      {R"({"re":1})", false, 0, 0},
      {R"({"im":1})", false, 0, 0},
      {R"({"re":"1","im":2})", false, 0, 0},
      {R"({"re":1,"im":null})", false, 0, 0},
      {R"({"re":1e400,"im":0})", false, 0, 0},
      {R"({"re":0,"im":-1e400})", false, 0, 0},
      {"3.5", true, 3.5, 0},
      {"-0", true, -0.0, 0},
      {"1e400", false, 0, 0},
      {R"("3+4i")", false, 0, 0},
      {"[1,2]", false, 0, 0},
      {"true", false, 0, 0},
      {"null", false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto v = complex_value(json_of(c.json));
    ASSERT_EQ(v.has_value(), c.ok) << c.json;
    if (v) {
      EXPECT_EQ(v->first, c.re) << c.json;
      EXPECT_EQ(v->second, c.im) << c.json;
    }
  }
  // Values that are not JSON (texts and runtime numbers) are not answer values.
  EXPECT_FALSE(complex_value(EngineValue::text("3")).has_value());
  EXPECT_FALSE(complex_value(EngineValue::float_value(2.0)).has_value());
}

TEST(FigureValues, ComplexTextTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double re, im;
    const char* text;
  } cases[] = {
      {3, 4, "3 + 4i"},
      {1, -0.5, "1 - 0.5i"},
      {2.5, 0, "2.5"},
      {3, -0.0, "3"},
      {0, 1, "0 + 1i"},
      {1e-9, 2, "1e-09 + 2i"},
      {1.23456, -98765.4, "1.235 - 9.877e+04i"},
      // The non-finite parts as format_sig writes them; a NaN imaginary part
      // is not 0 and takes "+".
      {1, nan, "1 + nani"},
      {nan, 0, "nan"},
      {inf, -inf, "inf - infi"},
      {-inf, inf, "-inf + infi"},
  };
  for (const Case& c : cases) EXPECT_EQ(complex_text(c.re, c.im), c.text) << c.re << " " << c.im;
}

TEST(FigureValues, NumberAndUnitTable) {
  struct Case {
    const char* text;
    bool ok;
    double value;
    const char* unit;
  } cases[] = {
      {"2.5 m", true, 2.5, "m"},
      {"\xe2\x88\x92" "3e-2 kN", true, -0.03, "kN"},
      {"1.5e", true, 1.5, "e"},
      {"12", true, 12, ""},
      {"  +7.25E+1  m^3/s ", true, 72.5, "m^3/s"},
      {"2e m", true, 2, "e m"},
      {".5 kPa", true, 0.5, "kPa"},
      {"5.", true, 5, ""},
      {"2*3", false, 0, ""},
      {"4 (m)", false, 0, ""},
      {"3 -2", false, 0, ""},
      {"m 5", false, 0, ""},
      {"1.2.3 m", false, 0, ""},
      {"1e999 m", false, 0, ""},
      {".", false, 0, ""},
      {"-", false, 0, ""},
      {"", false, 0, ""},
      {"inf m", false, 0, ""},
      // A second number is neither a unit nor part of the first.
      {"3 4", false, 0, ""},
      {"4 000 m", false, 0, ""},
      {"2 .5", false, 0, ""},
      {"4 1/s", true, 4, "1/s"},
      {"4 10/s", false, 0, ""},
  };
  for (const Case& c : cases) {
    const auto r = number_and_unit(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (r) {
      EXPECT_EQ(r->value, c.value) << c.text;
      EXPECT_EQ(r->unit, c.unit) << c.text;
    }
  }
}

// Pa and N axes from 10^4 on are drawn in kPa and kN; every other axis,
// and a small one, stays as it is.
TEST(FigureValues, KiloAxes) {
  struct Row {
    const char* title;
    double largest;
    double factor;
    const char* shown;
  };
  for (const Row& r : {Row{"Value (Pa)", 8e5, 1000, "Value (kPa)"}, Row{"Load (N)", 1e4, 1000, "Load (kN)"},
                       Row{"Unit weight (N/m^3)", 1.78e4, 1000, "Unit weight (kN/m^3)"},
                       Row{"Value (Pa)", 9999, 1, "Value (Pa)"}, Row{"Flow (m^3/s)", 1e6, 1, "Flow (m^3/s)"},
                       Row{"Pressure (kPa)", 1e6, 1, "Pressure (kPa)"}, Row{"Pa", 1e6, 1, "Pa"},
                       Row{"Value (Pa)", std::nan(""), 1, "Value (Pa)"}}) {
    std::string title = r.title;
    EXPECT_EQ(kilo_axis(title, r.largest), r.factor) << r.title;
    EXPECT_EQ(title, r.shown);
  }
}

// A banner over a kilo axis gives its pascals and newtons in the kilo unit;
// other units, words and numbers stay as written.
TEST(FigureValues, KiloValues) {
  const std::pair<const char*, const char*> rows[] = {
      {"qu = 1.234e+06 Pa", "qu = 1234 kPa"},
      {"P = 2.5e+04 N;  sigma = 8e+05 Pa", "P = 25 kN;  sigma = 800 kPa"},
      {"gamma = 1.78e+04 N/m^3", "gamma = 17.8 kN/m^3"},
      {"Q = 12 m^3/s", "Q = 12 m^3/s"},
      {"q = 3 Pascal", "q = 3 Pascal"},
      {"Pa = 5", "Pa = 5"},
      {"", ""},
  };
  for (const auto& [text, want] : rows) EXPECT_EQ(kilo_values(text), want) << text;
}

} // namespace
} // namespace zu::figures
