//===- civil_quantity_texts_test.cpp - Tests of quantities as engineers write them --===//
//
// Quantities as engineers write them, read through read_question and solved
// by the engine: days and hectares, digit powers, angles, percent, rates per
// hour or minute, a symbol that names the next statement rather than a
// unit, and units that cannot be read, which are refused, never read as SI.
// Each solved question is compared with the engine's answer for the same
// inputs in SI, worked out by hand beside each row. And every unit text the
// model writes (its data, conditions, documented questions, and the titles,
// captions and texts of its figures) reads back.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/engine/solve_json.h"
#include "zu/engine/units.h"
#include "zu/figures/figure_request.h"
#include "zu/base/num.h"
#include "zu/reader/binder.h"
#include "zu/reader/documented.h"
#include "zu/reader/index.h"
#include "zu/reader/read_question.h"
#include "zu/reader/tokens.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "civil_reading_checks.h"
#include "civil_stated_values.h"
#include "civil_test_support.h"
#include "engine/unit_texts.h"

namespace {

using zu::civil::civil_model;

using civil_reading::member_text;

zu::JsonValue json(const std::string& text) {
  zu::JsonRead r = zu::json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : zu::JsonValue::object();
}

// The output values of an answer's "values" triples, by symbol.
std::map<std::string, double> output_numbers(const zu::JsonValue& values) {
  std::map<std::string, double> out;
  if (!values.is_array()) return out;
  for (const zu::JsonValue& triple : values.items()) {
    if (!triple.is_array() || triple.items().size() < 2 || !triple.items()[0].is_string()) continue;
    const zu::JsonValue& v = triple.items()[1];
    if (v.is_number()) out[triple.items()[0].as_string()] = std::stod(v.number_text());
  }
  return out;
}

// Equal outputs, each within 1e-9 relative: the reader's "2000 m^3/d" and
// the hand-worked 2000/86400 may round apart in the last bit.
void expect_same_outputs(const zu::JsonValue& got, const std::string& want_values, const std::string& what) {
  const std::map<std::string, double> a = output_numbers(got);
  const std::map<std::string, double> b = output_numbers(json(want_values));
  ASSERT_FALSE(b.empty()) << what << ": the SI request gave no values";
  ASSERT_EQ(a.size(), b.size()) << what << "\n" << zu::json_write(got) << "\n" << want_values;
  for (const auto& [symbol, x] : b) {
    ASSERT_TRUE(a.contains(symbol)) << what << ": " << symbol;
    const double y = a.at(symbol);
    EXPECT_LE(std::fabs(x - y), 1e-9 * std::max({std::fabs(x), std::fabs(y), 1e-300})) << what << ": " << symbol;
  }
}

struct ReadRow {
  const char* question;
  const char* key;
  const char* inputs;     // as the reader reads them
  const char* si_inputs;  // the same values in SI, by hand
  bool solved = true;     // false: read whole, but the question names no single result
};

// The question reads the inputs as written; those inputs solve through the
// engine to the outputs of the hand-worked SI inputs; and a question that
// names its result is answered with them.
void expect_read(const ReadRow& row) {
  const zu::JsonValue o = zu::read_question(civil_model(), row.question);
  EXPECT_EQ(member_text(o, "outcome"), row.solved ? "SOLVED" : "NEEDS_INPUT")
      << row.question << "\n" << member_text(o, "message");
  ASSERT_EQ(member_text(o, "capability"), row.key) << row.question;
  ASSERT_EQ(member_text(o, "inputs"), row.inputs) << row.question << "\n" << member_text(o, "message");
  const zu::civil::test::Reply direct = zu::civil::test::solve_inputs(row.key, json(row.si_inputs));
  ASSERT_EQ(direct.outcome, "SOLVED") << row.si_inputs << "\n" << direct.message;
  const zu::civil::test::Reply read = zu::civil::test::solve_inputs(row.key, *o.find("inputs"));
  ASSERT_EQ(read.outcome, "SOLVED") << row.question << "\n" << read.message;
  expect_same_outputs(json(read.values), direct.values, row.question);
  if (row.solved) {
    expect_same_outputs(*o.find("answer")->find("values"), direct.values, row.question);
  } else {
    EXPECT_NE(member_text(o, "message").find("does not name a result"), std::string::npos) << row.question;
  }
}

// The units the model's own texts write: "10 m/d", "1500 m^3/d", "t = 1 d",
// "A <= 800 ha". A day is 86400 s, a hectare 10^4 m^2.
TEST(CivilQuantityTexts, DaysAndHectares) {
  const ReadRow rows[] = {
      // The documented form reads the hectares and converts them.
      {"Rational method peak runoff with runoff coefficient = 0.6, rainfall intensity = 50 mm/h and catchment area = 2 ha.",
       "rational_method_peak_runoff", R"({"A":20000.0,"C":0.6,"i":0.000013888888888888888})",
       // 50 mm/h = 0.05/3600 m/s; 2 ha = 20000 m^2.
       R"({"C":0.6,"i":1.388888888888889e-05,"A":20000.0})"},
      {"What is the Theis drawdown for Q = 2000 m^3/d, T = 500 m^2/d, S = 0.0002, r = 100 m and t = 1 d?",
       "theis_drawdown", R"({"Q":"2000 m^3/d","T":"500 m^2/d","S":0.0002,"r":"100 m","t":"1 d"})",
       // 2000/86400, 500/86400; one day is 86400 s.
       R"({"Q":0.023148148148148147,"T":0.005787037037037037,"S":0.0002,"r":100.0,"t":86400.0})"},
      {"Dupuit recharge flow with hydraulic conductivity = 5 m/d, first head = 12 m, second head = 9 m, distance = 600 m "
       "and recharge = 300 mm/yr.",
       "dupuit_flow_with_recharge", R"({"K":0.000057870370370370366,"L":600.0,"W":9.506426344208684e-9,"h1":12.0,"h2":9.0})",
       // 5/86400 m/s; 0.3 m over a Julian year of 31557600 s.
       R"({"K":5.787037037037037e-05,"h1":12.0,"h2":9.0,"L":600.0,"W":9.506426344208685e-09})"},
      {"What is the peak runoff for C=0.5 A=10 ha i=40 mm/h?", "rational_method_peak_runoff",
       R"({"C":0.5,"i":"40 mm/h","A":"10 ha"})", R"({"C":0.5,"i":1.1111111111111112e-05,"A":100000.0})", false},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// "m2", "m3/s", "kN/m3": a digit after the symbol is its power.
TEST(CivilQuantityTexts, DigitPowers) {
  const ReadRow rows[] = {
      {"What is the critical depth in the rectangular channel for Q = 8 m3/s and b = 3 m?",
       "critical_depth_rectangular", R"({"Q":"8 m3/s","b":"3 m"})", R"({"Q":8.0,"b":3.0})"},
      {"What is the peak runoff by the rational method with C = 0.6, i = 50 mm/h and A = 0.2 km2?",
       "rational_method_peak_runoff", R"({"C":0.6,"i":"50 mm/h","A":"0.2 km2"})",
       R"({"C":0.6,"i":1.388888888888889e-05,"A":200000.0})", false},
      {"What is the Coulomb active thrust for phi = 30, delta = 20, beta = 10, gam = 18 kN/m3 and H = 6 m?",
       "coulomb_active_thrust", R"({"phi":30.0,"delta":20.0,"beta":10.0,"gam":"18 kN/m3","H":"6 m"})",
       R"({"phi":30.0,"delta":20.0,"beta":10.0,"gam":18000.0,"H":6.0})"},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// An angle written after a number bound to an input counted in degrees.
TEST(CivilQuantityTexts, Angles) {
  const ReadRow rows[] = {
      {"What is the Coulomb active thrust for phi = 30\xC2\xB0, delta = 20 deg, beta = 10\xC2\xB0, gam = 18 kN/m^3 and "
       "H = 6 m?",
       "coulomb_active_thrust", R"({"phi":30.0,"delta":20.0,"beta":10.0,"gam":"18 kN/m^3","H":"6 m"})",
       R"({"phi":30.0,"delta":20.0,"beta":10.0,"gam":18000.0,"H":6.0})"},
      // 0.5 rad is 0.5 * 180/pi = 28.64788975654116 degrees (CPython).
      {"What is the factor of safety of the infinite slope for c = 5 kPa, phi = 0.5 rad, gam = 18 kN/m^3, depth 3 m "
       "and beta = 25\xC2\xB0?",
       "infinite_slope_factor_of_safety",
       R"({"c":"5 kPa","phi":28.64788975654116,"gam":"18 kN/m^3","z":"3 m","beta":25.0})",
       R"({"c":5000.0,"phi":28.64788975654116,"gam":18000.0,"z":3.0,"beta":25.0})"},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// "S=", "H=", "t=", "A=" name the next statement: never siemens, henry,
// tonne or ampere after the number before them.
TEST(CivilQuantityTexts, SymbolBeforeEqualsNamesTheNextStatement) {
  const ReadRow rows[] = {
      {"What is the mean velocity by Manning for n=0.013 S=0.001 R=0.5 m?", "manning_velocity",
       R"({"R":"0.5 m","S":0.001,"n":0.013})", R"({"R":0.5,"S":0.001,"n":0.013})"},
      {"What is the consolidation settlement of the normally consolidated clay for Cc=0.3 e0=0.85 H=5m s0=100 kPa "
       "ds=50 kPa?",
       "consolidation_settlement_nc", R"({"Cc":0.3,"e0":0.85,"H":"5 m","s0":"100 kPa","ds":"50 kPa"})",
       R"({"Cc":0.3,"e0":0.85,"H":5.0,"s0":100000.0,"ds":50000.0})"},
      {"What is the cumulative infiltration by Green-Ampt for K=10.9 mm/h psi=110.1 mm dtheta=0.3 t=1.5h?",
       "green_ampt_infiltration", R"({"K":"10.9 mm/h","psi":"110.1 mm","dtheta":0.3,"t":"1.5 h"})",
       // 10.9 mm/h = 0.0109/3600 m/s; 1.5 h = 5400 s.
       R"({"K":3.0277777777777776e-06,"psi":0.1101,"dtheta":0.3,"t":5400.0})", false},
      {"What is the peak runoff for C=0.5 A=10 ha i=40 mm/h?", "rational_method_peak_runoff",
       R"({"C":0.5,"i":"40 mm/h","A":"10 ha"})", R"({"C":0.5,"i":1.1111111111111112e-05,"A":100000.0})", false},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// An input counted in percent keeps the number as written, on both roads;
// a fraction input takes the number over 100.
TEST(CivilQuantityTexts, Percent) {
  const ReadRow rows[] = {
      {"What is the plasticity index for LL = 35 %, PL = 20 % and w = 30 %?", "plasticity_liquidity_index",
       R"({"LL":35.0,"PL":20.0,"w":30.0})", R"({"LL":35.0,"PL":20.0,"w":30.0})"},
      {"Plasticity and liquidity index with liquid limit = 52 %, plastic limit = 22 % and water content = 30 %.",
       "plasticity_liquidity_index", R"({"LL":52.0,"PL":22.0,"w":30.0})", R"({"LL":52.0,"PL":22.0,"w":30.0})"},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// Horton's k is a rate per second: per hour and per minute are converted.
TEST(CivilQuantityTexts, RatesPerHourAndMinute) {
  // f0 = 75/3600 mm/s, fc = 10/3600 mm/s, t = 3600 s.
  const char* si = R"({"f0":2.0833333333333333e-05,"fc":2.777777777777778e-06,"k":%K%,"t":3600.0})";
  auto with_k = [si](const char* k) {
    std::string s = si;
    s.replace(s.find("%K%"), 3, k);
    return s;
  };
  const std::string two_per_hour = with_k("0.0005555555555555556");      // 2/3600
  const std::string rate_per_minute = with_k("0.0013333333333333333");   // 0.08/60
  const ReadRow rows[] = {
      // The documented form reads its "1/h" and converts it.
      {"Horton infiltration with initial rate = 75 mm/h, final rate = 10 mm/h, decay constant = 2 1/h and time = 1 h.",
       "horton_infiltration",
       R"({"f0":0.000020833333333333333,"fc":2.7777777777777775e-6,"k":0.0005555555555555556,"t":3600.0})",
       two_per_hour.c_str()},
      {"f0 = 75 mm/h, fc = 10 mm/h, k=2/h and t = 1 h. What is the cumulative infiltration by Horton?",
       "horton_infiltration", R"({"f0":"75 mm/h","fc":"10 mm/h","k":0.0005555555555555556,"t":"1 h"})",
       two_per_hour.c_str(), false},
      {"f0 = 75 mm/h, fc = 10 mm/h, k = 2 1/h and t = 1 h. What is the cumulative infiltration by Horton?",
       "horton_infiltration", R"({"f0":"75 mm/h","fc":"10 mm/h","k":0.0005555555555555556,"t":"1 h"})",
       two_per_hour.c_str(), false},
      {"f0 = 75 mm/h, fc = 10 mm/h, k = 0.08 /min and t = 1 h. What is the cumulative infiltration by Horton?",
       "horton_infiltration", R"({"f0":"75 mm/h","fc":"10 mm/h","k":0.0013333333333333333,"t":"1 h"})",
       rate_per_minute.c_str(), false},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// A unit that cannot be read is refused with its reason; it is never
// dropped for the number to be taken in SI.
TEST(CivilQuantityTexts, UnreadableUnitsAreRefused) {
  const struct {
    const char* question;
    const char* doubt;
  } rows[] = {
      {"f0 = 75 mm/h, fc = 10 mm/h, k = 2 /fortnight and t = 1 h. What is the cumulative infiltration by Horton?",
       "k is written with a unit this reader cannot read"},
      {"f0 = 75 mm/h, fc = 10 mm/h, k = 2 m/s and t = 1 h. What is the cumulative infiltration by Horton?",
       "k is a pure number, but a unit is written after it"},
      {"areas of 120, 185, 240 square inches and spacing d = 20 m. What is the volume by average end areas?",
       "the list of areas is written in a unit that is not the one it is counted in"},
  };
  for (const auto& row : rows) {
    const zu::JsonValue o = zu::read_question(civil_model(), row.question);
    EXPECT_NE(member_text(o, "outcome"), "SOLVED") << row.question;
    EXPECT_NE(member_text(o, "message").find(row.doubt), std::string::npos)
        << row.question << "\n" << member_text(o, "message");
  }
  // The list in the unit its input is counted in reads.
  expect_read({"areas = [12.5, 18.2, 25.6] m^2 and d = 20 m. What is the volume by average end areas?",
               "earthwork_volume_end_areas", R"({"areas":[12.5,18.2,25.6],"d":"20 m"})",
               R"({"areas":[12.5,18.2,25.6],"d":20.0})", false});
}

// The words of a value's own unit, and the capability's own input symbols,
// are not words the question asks about.
TEST(CivilQuantityTexts, UnitWordsAreNotAskedWords) {
  const struct {
    const char* question;
    const char* report;
  } rows[] = {
      {"What is the friction head loss in 1.5 km of 250 mm pipe carrying 50 L/s with Hazen-Williams C = 120?",
       "asks about 'km'"},
      {"What is the friction head loss after 2 min in 1500 m of 250 mm pipe carrying 50 L/s with C = 120?",
       "asks about 'min'"},
      {"What is the Coulomb active thrust for phi = 30, delta = 20, beta = 10, gam = 18 kN/m^3 and H = 6 m?",
       "'beta'"},
      {"What is the Coulomb active thrust for phi = 30, delta = 20, beta = 10, gam = 18 kN/m^3 and H = 6 m?",
       "'phi'"},
  };
  for (const auto& row : rows) {
    const zu::JsonValue o = zu::read_question(civil_model(), row.question);
    EXPECT_EQ(member_text(o, "message").find(row.report), std::string::npos)
        << row.question << "\n" << member_text(o, "message");
  }
  expect_read({"What is the Coulomb active thrust for phi = 30, delta = 20, beta = 10, gam = 18 kN/m^3 and H = 6 m?",
               "coulomb_active_thrust", R"({"phi":30.0,"delta":20.0,"beta":10.0,"gam":"18 kN/m^3","H":"6 m"})",
               R"({"phi":30.0,"delta":20.0,"beta":10.0,"gam":18000.0,"H":6.0})"});
}

// Unit texts of the new forms mixed with hostile ones, given to a quantity
// input through a solve request and written after numbers in a question:
// each gives a value or a refusal with its reason, never an internal error.
TEST(CivilQuantityTexts, UnitTextFuzz) {
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kTexts = 300;
#else
  constexpr int kTexts = 1500;
#endif
  const char* const pieces[] = {
      "m",  "m2", "m3", "km2", "ha", "d",  "/",  "/",  "s",   "h",   "min", "1",   " ",    "^2",  "^-1", "kN",
      "L",  "%",  "\xC2\xB0", "deg", "rad", "=", ":",  "S",  "t",   "A",   "H",   "(",   ")",    "*",   "9",   "\xFF",
      "99999999999999999999", "e", ".", "fortnight", "square", "feet",
  };
  std::uint64_t state = 86;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  const std::set<std::string> outcomes = {"SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "AMBIGUOUS", "OUT_OF_SCOPE",
                                          "UNRECOGNIZED_FORMAT"};
  for (int i = 0; i < kTexts; ++i) {
    std::string unit;
    const std::size_t count = 1 + next() % 5;
    for (std::size_t k = 0; k < count; ++k) unit += pieces[next() % std::size(pieces)];
    // The area of the rational method, given with this unit.
    zu::JsonValue inputs = zu::JsonValue::object();
    inputs.set("C", zu::JsonValue::number("0.6"));
    inputs.set("i", zu::JsonValue::string("50 mm/h"));
    inputs.set("A", zu::JsonValue::string("2 " + unit));
    const zu::civil::test::Reply r = zu::civil::test::solve_inputs("rational_method_peak_runoff", inputs);
    // A byte that is no UTF-8 is refused by the exchange before the engine.
    const bool utf8 = unit.find('\xFF') == std::string::npos;
    ASSERT_TRUE(r.outcome == "SOLVED" || r.outcome == (utf8 ? "INVALID_INPUT" : "UNRECOGNIZED_FORMAT"))
        << unit << ": " << r.outcome << " " << r.message;
    if (r.outcome != "SOLVED") {
      EXPECT_FALSE(r.message.empty()) << unit;
    }
    // The same unit written in a question.
    const std::string q = "Rational method peak runoff with C = 0.6, i = 50 mm/h and A = 2 " + unit;
    const zu::JsonValue o = zu::read_question(civil_model(), q);
    ASSERT_TRUE(o.is_object()) << q;
    const std::string outcome = member_text(o, "outcome");
    ASSERT_TRUE(outcomes.contains(outcome)) << q << "\n" << outcome;
    EXPECT_FALSE(member_text(o, "message").empty()) << q;
    if (outcome == "SOLVED") {
      // Solved, the area is read in a unit of area, never a bare number.
      const std::string a = member_text(*o.find("inputs"), "A");
      EXPECT_NE(a.find(' '), std::string::npos) << q << "\n" << a;
    }
  }
}

// [SECTION] What a question states is never taken as something else

// A rate written in words on Horton's k, a rate per second: converted as
// "/h" is. The question names no single result, so the window opens the
// form with these values and computes: 4 per hour over 30 min gives
// f = 18.80 mm/h and F = 19.05 mm (CPython: 10 + 65 e^-2 =
// 18.796793410379827; 5 + 65 (1 - e^-2)/4 = 19.050801647405045), never
// the 10 mm/h of 4 per second.
TEST(CivilQuantityTexts, RatesWrittenInWords) {
  auto with_k = [](std::string text, const char* k) {
    text.replace(text.find("%K%"), 3, k);
    return text;
  };
  // f0 = 75/3600 mm/s, fc = 10/3600 mm/s, t = 1800 s.
  const char* si = R"({"f0":2.0833333333333333e-05,"fc":2.777777777777778e-06,"k":%K%,"t":1800.0})";
  const char* read = R"({"f0":"75 mm/h","fc":"10 mm/h","k":%K%,"t":"30 min"})";
  const struct {
    const char* rate;
    const char* k;  // in SI, by hand
  } rows[] = {
      {"4 per hour", "0.0011111111111111111"},  // 4/3600
      {"4 an hour", "0.0011111111111111111"},
      {"4 per hr", "0.0011111111111111111"},
      {"4 hr^-1", "0.0011111111111111111"},
      {"4 h-1", "0.0011111111111111111"},
      {"4 /hr", "0.0011111111111111111"},
      {"4 1/hour", "0.0011111111111111111"},
      {"2 per day", "0.000023148148148148147"},  // 2/86400
      {"0.08 per minute", "0.0013333333333333333"},  // 0.08/60
      {"0.001 per second", "0.001"},
  };
  for (const auto& row : rows) {
    for (const char* form : {"Horton infiltration, initial rate 75 mm/h, final rate 10 mm/h, decay constant %R%, time "
                             "30 min",
                             "f0 = 75 mm/h, fc = 10 mm/h, k = %R% and t = 30 min. What is the cumulative infiltration "
                             "by Horton?"}) {
      std::string q = form;
      q.replace(q.find("%R%"), 3, row.rate);
      const std::string inputs = with_k(read, row.k);
      const std::string si_inputs = with_k(si, row.k);
      expect_read({q.c_str(), "horton_infiltration", inputs.c_str(), si_inputs.c_str(), false});
    }
  }
  const zu::JsonValue o = zu::read_question(
      civil_model(), "Horton infiltration, initial rate 75 mm/h, final rate 10 mm/h, decay constant 4 per hour, time 30 min");
  const zu::civil::test::Reply r = zu::civil::test::solve_inputs("horton_infiltration", *o.find("inputs"));
  ASSERT_EQ(r.outcome, "SOLVED") << r.message;
  EXPECT_NEAR(std::stod(r.output("f_mm_h")), 18.796793410379827, 1e-9);
  EXPECT_NEAR(std::stod(r.output("F_mm")), 19.050801647405045, 1e-9);
}

// The plural and the written name of a unit the table holds read as that
// unit: "2 days" is "2 d", "48 hours" is "48 h", "32 degrees" on an angle
// counted in degrees is 32.
TEST(CivilQuantityTexts, UnitsWrittenInWords) {
  const char* theis_si = R"({"Q":0.023148148148148147,"T":0.005787037037037037,"S":0.0002,"r":100.0,"t":172800.0})";
  const ReadRow rows[] = {
      // 2000/86400, 500/86400; two days are 172800 s, as are 48 hours.
      {"What is the Theis drawdown for Q = 2000 m^3/d, T = 500 m^2/d, S = 0.0002, r = 100 m and t = 2 d?",
       "theis_drawdown", R"({"Q":"2000 m^3/d","T":"500 m^2/d","S":0.0002,"r":"100 m","t":"2 d"})", theis_si},
      {"What is the Theis drawdown for Q = 2000 m^3/d, T = 500 m^2/d, S = 0.0002, r = 100 m and t = 2 days?",
       "theis_drawdown", R"({"Q":"2000 m^3/d","T":"500 m^2/d","S":0.0002,"r":"100 m","t":"2 day"})", theis_si},
      {"What is the Theis drawdown for Q = 2000 m^3/d, T = 500 m^2/d, S = 0.0002, r = 100 metres and t = 48 hours?",
       "theis_drawdown", R"({"Q":"2000 m^3/d","T":"500 m^2/d","S":0.0002,"r":"100 m","t":"48 h"})", theis_si},
      {"What is the Theis drawdown for Q = 2000 m^3 per day, T = 500 m^2 per day, S = 0.0002, r = 100 meters and "
       "t = 2880 minutes?",
       "theis_drawdown", R"({"Q":"2000 m^3/day","T":"500 m^2/day","S":0.0002,"r":"100 m","t":"2880 min"})", theis_si},
      // The infinite slope's angles are counted in degrees.
      {"What is the factor of safety of the infinite slope for cohesion 5 kPa, friction angle 32 degrees, unit "
       "weight 18 kN/m^3, depth 3 m and slope angle 30 degrees?",
       "infinite_slope_factor_of_safety", R"({"c":"5 kPa","phi":32.0,"gam":"18 kN/m^3","z":"3 m","beta":30.0})",
       R"({"c":5000.0,"phi":32.0,"gam":18000.0,"z":3.0,"beta":30.0})"},
      // Return periods and design lives are counted in years.
      {"What is the flood exceedance risk for a return period of 100 years and a design life of 50 years?",
       "flood_exceedance_risk", R"({"T":100.0,"n":50})", R"({"T":100.0,"n":50})"},
      {"What is the flood exceedance risk for a return period of 100 yr and a design life of 50 years?",
       "flood_exceedance_risk", R"({"T":100.0,"n":50})", R"({"T":100.0,"n":50})"},
      // 10 feet is 3.048 m; 8000 litres per second 8 m^3/s.
      {"What is the critical depth in the rectangular channel for Q = 8000 litres per second and b = 10 feet?",
       "critical_depth_rectangular", R"({"Q":"8000 L/s","b":"10 ft"})", R"({"Q":8.0,"b":3.048})"},
      {"What is the critical depth in the rectangular channel for Q = 8 m^3 per second and a width of 3 metres?",
       "critical_depth_rectangular", R"({"Q":"8 m^3/s","b":"3 m"})", R"({"Q":8.0,"b":3.0})"},
  };
  for (const ReadRow& row : rows) expect_read(row);
}

// A number followed by a unit the reader cannot read is never placed as a
// plain number, nor in another unit: it stays unplaced and the message
// says why.
TEST(CivilQuantityTexts, UnreadableUnitWordsLeaveTheNumberUnplaced) {
  const struct {
    const char* question;
    const char* absent;  // the input the number must not be placed on
    const char* doubt;
  } rows[] = {
      {"a weir 4 feet long with two end contractions under a head of 9 inches", "contractions",
       "9 inches is written with a unit this reader cannot read"},
      {"a weir 4 feet long with two end contractions under a head of 9 inches", "H",
       "9 inches is written with a unit this reader cannot read"},
      {"What is the discharge over a rectangular weir with Cd = 0.62, b = 4 ft and H = 9 in.?", "H",
       "H is written with a unit this reader cannot read"},
      {"What is the cumulative infiltration by Horton for initial rate 75 mm/h, final rate 10 mm/h, decay constant 4 "
       "per fortnight and time 30 min?",
       "k", "4 per fortnight is written with a unit this reader cannot read"},
      {"What is the cumulative infiltration by Horton for f0 = 75 mm/h, fc = 10 mm/h, k = 2 a week and t = 1 h?", "k",
       "k is written with a unit this reader cannot read"},
      {"What is the peak runoff by the rational method for C = 0.6, i = 50 mm/h and a catchment area of 5 acres?", "A",
       "5 acres is written with a unit this reader cannot read"},
      {"What is the peak runoff by the rational method for C = 0.6, i = 50 mm/h and A = 120 square inches?", "A",
       "A is written with a unit this reader cannot read"},
      {"What is the Theis drawdown for Q = 200 gpm, T = 500 m^2/d, S = 0.0002, r = 100 m and t = 1 d?", "Q",
       "Q is written with a unit this reader cannot read"},
      {"What is the Manning velocity for n = 0.013, S = 0.001 and R = 0.5 m per week?", "R",
       "R is written with a unit this reader cannot read"},
  };
  for (const auto& row : rows) {
    const zu::JsonValue o = zu::read_question(civil_model(), row.question);
    EXPECT_NE(member_text(o, "outcome"), "SOLVED") << row.question;
    if (const zu::JsonValue* inputs = o.find("inputs"); inputs && inputs->is_object()) {
      EXPECT_EQ(inputs->find(row.absent), nullptr) << row.question << "\n" << zu::json_write(*inputs);
    }
    EXPECT_NE(member_text(o, "message").find(row.doubt), std::string::npos)
        << row.question << "\n" << member_text(o, "message");
  }
}

// A word the reader cannot follow right beside a value (before the number,
// or after its unit) may say what the value is: a word no capability
// writes, or one the reading's capability does not mention. The value is
// then not placed, and the message quotes it. A word the reader knows as a
// part of the question (a connective, a word of the capability, a measure)
// ends the value as before.
TEST(CivilQuantityTexts, AValueBesideAWordTheReaderCannotFollowIsUnplaced) {
  constexpr const char* kOrifice = "What is the discharge through an orifice with Cd = 0.6405, ";
  const struct {
    std::string question;
    const char* outcome;
    const char* inputs;
    const char* doubt;  // a text of the message; "" for none
  } rows[] = {
      // Unplaced: a word no capability writes, after the unit or before the number.
      {std::string(kOrifice) + "d = 50 mm and head = 3 m fluffy?", "NEEDS_INPUT", R"({"Cd":0.6405,"d":"50 mm"})",
       "3 m is written beside 'fluffy', which this capability does not mention"},
      {std::string(kOrifice) + "d = 50 mm and zorbly 3 m head?", "NEEDS_INPUT", R"({"Cd":0.6405,"d":"50 mm"})",
       "3 m is written beside 'zorbly', which this capability does not mention"},
      {std::string(kOrifice) + "diameter 50 mm fluffy and head 3 m?", "NEEDS_INPUT", R"({"Cd":0.6405,"h":"3 m"})",
       "50 mm is written beside 'fluffy', which this capability does not mention"},
      // Unplaced: a word of another capability, asked about as before.
      {std::string(kOrifice) + "d = 50 mm and head = 3 m culvert?", "NEEDS_INPUT", R"({"Cd":0.6405,"d":"50 mm"})",
       "3 m is written beside 'culvert', which this capability does not mention; the question asks about 'culvert', "
       "which this capability does not mention"},
      {std::string(kOrifice) + "d = 50 mm and head = 3 m trapezoidal?", "NEEDS_INPUT", R"({"Cd":0.6405,"d":"50 mm"})",
       "3 m is written beside 'trapezoidal', which this capability does not mention"},
      {std::string(kOrifice) + "d = 50 mm and SCS 3 m head?", "NEEDS_INPUT", R"({"Cd":0.6405,"d":"50 mm"})",
       "3 m is written beside 'scs', which this capability does not mention"},
      // A rate's unit written "1/h": the word after it is beside the 4, not beside the 1 of the unit.
      {"What is the cumulative infiltration by Horton for f0 = 75 mm/h, fc = 10 mm/h, k = 4 1/h zorbs and t = 1 h?",
       "NEEDS_INPUT", R"({"f0":"75 mm/h","fc":"10 mm/h","t":"1 h"})",
       "4 1/h is written beside 'zorbs', which this capability does not mention"},
      // Placed: the words beside each value are the question's own.
      {std::string(kOrifice) + "d = 50 mm and head = 3 m?", "SOLVED", R"({"Cd":0.6405,"d":"50 mm","h":"3 m"})", ""},
      {std::string(kOrifice) + "d = 50 mm and a head of 3 m?", "SOLVED", R"({"Cd":0.6405,"d":"50 mm","h":"3 m"})", ""},
      {std::string(kOrifice) + "d = 50 mm and head = 3 m for a tank?", "SOLVED",
       R"({"Cd":0.6405,"d":"50 mm","h":"3 m"})", ""},
      {"What is the normal depth in a rectangular channel when a discharge of 15 m3/s flows in a channel with b = 3 m, "
       "n = 0.013 and S = 0.001?",
       "SOLVED", R"({"Q":"15 m3/s","b":"3 m","S":0.001,"n":0.013})", ""},
      // The discharge reads by its whole name, and the width its measure
      // word names: the result's words before "where" are no part of either.
      {"What is the normal depth of a rectangular channel where a discharge of 15 m3/s flows in a 3 m wide channel "
       "with n = 0.013 and slope 0.001?",
       "SOLVED", R"({"Q":"15 m3/s","b":"3 m","S":0.001,"n":0.013})", ""},
  };
  for (const auto& row : rows) {
    const zu::JsonValue o = zu::read_question(civil_model(), row.question);
    const std::string message = member_text(o, "message");
    EXPECT_EQ(member_text(o, "outcome"), row.outcome) << row.question << "\n" << message;
    EXPECT_EQ(member_text(o, "inputs"), row.inputs) << row.question << "\n" << message;
    if (*row.doubt) {
      EXPECT_NE(message.find(row.doubt), std::string::npos) << row.question << "\n" << message;
      EXPECT_NE(message.find("1 stated value(s) could not be placed"), std::string::npos) << row.question << "\n" << message;
    } else {
      EXPECT_EQ(message.find("is written beside"), std::string::npos) << row.question << "\n" << message;
    }
  }
}

// A side slope written as the channel figures write it, or as a ratio,
// reads as the one number z, horizontal per unit vertical.
TEST(CivilQuantityTexts, SideSlopeRatios) {
  const char* ask = "What is the flow area of a trapezoidal channel with bottom width 3 m, depth 1.2 m and ";
  const struct {
    const char* slope;
    const char* z;  // as read; null: doubted, not placed
  } rows[] = {
      {"3:1 side slopes?", "3.0"},
      {"1.5:1 side slopes?", "1.5"},
      {"side slopes of 3 : 1?", "3.0"},
      {"side slope 1.5H : 1V?", "1.5"},
      {"side slope 1.5 H : 1 V?", "1.5"},
      {"side slope 2H:1V?", "2.0"},
      {"side slopes 1V:1.5H?", "1.5"},
      {"side slopes 3:2?", "1.5"},
      {"side slope z = 1.5:1?", "1.5"},
      // Vertical first, or neither part named where the order matters.
      {"side slopes 1:1.5?", nullptr},
      {"side slopes 1H:2H?", nullptr},
      {"side slopes 3:0?", nullptr},
  };
  for (const auto& row : rows) {
    const std::string q = std::string(ask) + row.slope;
    const zu::JsonValue o = zu::read_question(civil_model(), q);
    ASSERT_EQ(member_text(o, "capability"), "trapezoidal_channel_section") << q;
    const zu::JsonValue* inputs = o.find("inputs");
    ASSERT_NE(inputs, nullptr) << q;
    if (!row.z) {
      EXPECT_NE(member_text(o, "outcome"), "SOLVED") << q;
      EXPECT_EQ(inputs->find("z"), nullptr) << q << "\n" << zu::json_write(*inputs);
      EXPECT_NE(member_text(o, "message").find("z is written as a ratio that does not say which part is horizontal"),
                std::string::npos)
          << q << "\n" << member_text(o, "message");
      continue;
    }
    EXPECT_EQ(member_text(o, "outcome"), "SOLVED") << q << "\n" << member_text(o, "message");
    EXPECT_EQ(member_text(*inputs, "z"), row.z) << q;
    EXPECT_EQ(member_text(*inputs, "b"), "3 m") << q;
    EXPECT_EQ(member_text(*inputs, "y"), "1.2 m") << q;
  }
  // 1.5H : 1V with b = 3 m and y = 1.2 m: A = (b + z y) y = 5.76 m^2 (by hand).
  const zu::JsonValue o = zu::read_question(civil_model(), std::string(ask) + "side slope 1.5H : 1V?");
  EXPECT_NEAR(output_numbers(*o.find("answer")->find("values")).at("A"), 5.76, 1e-12);
}

// [SECTION] A scan: documented values written in other words

using civil_reading::same_value;
using civil_reading::si_of;

// Every value a reading of the documented capability carries is the
// documented value: none is taken in another unit, or as a plain number.
// Returns the number of placed values that differ.
std::size_t expect_only_stated_values(const zu::JsonValue& o, const std::string& key, const zu::JsonValue& documented,
                                      const std::string& q) {
  if (member_text(o, "capability") != key) return 0;
  const zu::JsonValue* inputs = o.find("inputs");
  if (!inputs || !inputs->is_object()) return 0;
  std::size_t differing = 0;
  for (const zu::JsonMember& m : inputs->members()) {
    const zu::JsonValue* d = documented.find(m.key);
    const bool same = d && same_value(m.value, *d);
    differing += same ? 0 : 1;
    EXPECT_TRUE(same) << q << "\n" << m.key << " read " << zu::json_write(m.value) << ", documented "
                      << (d ? zu::json_write(*d) : std::string("nothing")) << "\n" << member_text(o, "message");
  }
  return differing;
}

// The number of values a reading of the documented capability places.
std::size_t placed_values(const zu::JsonValue& o, const std::string& key) {
  if (member_text(o, "capability") != key) return 0;
  const zu::JsonValue* inputs = o.find("inputs");
  return inputs && inputs->is_object() ? inputs->members().size() : 0;
}

// Another spelling of a unit the documented questions write: the number
// written becomes the documented one times `factor`.
struct Respelling {
  const char* unit;  // the unit as the reader reads it in the documented question
  const char* written;
  double factor;
};

constexpr Respelling kRespellings[] = {
    {"h", "hours", 1.0},         {"h", "hrs", 1.0},           {"h", "minutes", 60.0},
    {"min", "minutes", 1.0},     {"min", "seconds", 60.0},    {"s", "seconds", 1.0},
    {"d", "days", 1.0},          {"d", "hours", 24.0},        {"day", "days", 1.0},
    {"yr", "years", 1.0},        {"yr", "yrs", 1.0},          {"yr", "days", 365.25},
    {"m", "metres", 1.0},        {"m", "meters", 1.0},        {"m", "millimetres", 1000.0},
    {"m", "feet", 1.0 / 0.3048}, {"mm", "millimeters", 1.0},  {"km", "kilometres", 1.0},
    {"L/s", "litres per second", 1.0}, {"m/s", "metres per second", 1.0}, {"mm/h", "mm per hour", 1.0},
    {"m/d", "m per day", 1.0},   {"m^3/d", "m^3 per day", 1.0},  {"1/h", "per hour", 1.0},
    {"1/h", "an hour", 1.0},     {"1/h", "/hr", 1.0},         {"1/h", "hr^-1", 1.0},
    {"1/h", "h-1", 1.0},         {"1/h", "per day", 24.0},    {"1/h", "per minute", 1.0 / 60.0},
    {"deg", "degree", 1.0},      {"deg", "\xC2\xB0", 1.0},    {"deg", "deg", 1.0},
};

// Units this reader cannot read, written after seven times the documented
// number: placed at all, the number could only be another value.
constexpr const char* kUnreadable[] = {"inches", "cfs", "per week", "square inches", "acres", "psi"};

// A list's unit written as another of its dimension: the numbers written
// become the documented ones times `factor`.
constexpr Respelling kListRespellings[] = {
    {"mm", "m", 0.001}, {"m", "mm", 1000.0}, {"km", "m", 1000.0}, {"kPa", "Pa", 1000.0},
    {"m^3/s", "L/s", 1000.0}, {"cm", "mm", 10.0},
};

// Ways of writing a number that the reader cannot read whole: placed at
// all, the number could only be another value. "{}" is the number written.
constexpr const char* kNotWhole[] = {"{}nan", "{}k", "--{}", "- {}", "{}^2", "{} thousand", "{}x10^", "{}e5e5"};

// Whether a capability has an input counted in percent, where "N percent"
// is N itself rather than N/100.
bool counts_in_percent(const zu::Model& model, const std::string& key) {
  const zu::Capability* c = zu::find_capability(model.procedures, key);
  if (!c) return false;
  for (const zu::CapabilityInput& in : c->inputs)
    if (zu::input_reading_of(model, *c, in).percent) return true;
  return false;
}

std::string number_text(double x) { return zu::float_repr(x); }

// Each "= value" of every solved documented question written with another
// spelling of its unit, a ratio for a side slope, or a unit the reader
// cannot read. A reading of the documented capability carries only the
// documented values; an unreadable unit is never solved.
TEST(CivilQuantityTexts, ScanOfDocumentedValuesInOtherWords) {
  const zu::Model& model = civil_model();
  std::size_t asked = 0, complete = 0, differing = 0, placed = 0;
  auto ask = [&](const std::string& key, const zu::JsonValue& documented, const std::string& v, bool refused) {
    const zu::JsonValue o = zu::read_question(model, v);
    if (refused) {
      EXPECT_NE(member_text(o, "outcome"), "SOLVED") << v;
    }
    differing += expect_only_stated_values(o, key, documented, v);
    if (!refused) placed += placed_values(o, key);
    ++asked;
    if (!refused && member_text(o, "capability") == key && o.find("inputs") &&
        o.find("inputs")->members().size() == documented.members().size())
      ++complete;
  };
  for (const zu::JsonValue& form : model.forms) {
    if (member_text(form, "outcome") != "SOLVED") continue;
    const zu::JsonValue* documented = form.find("inputs");
    if (!documented || !documented->is_object()) continue;
    const std::string q = member_text(form, "q");
    const std::string key = member_text(form, "key");
    const bool percent_counted = counts_in_percent(model, key);
    const std::vector<zu::Token> tokens = zu::tokenize_question(q);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      if (tokens[i - 1].raw != "=") continue;
      const bool is_list = tokens[i].kind == zu::TokenKind::list;
      if (tokens[i].kind != zu::TokenKind::number && !is_list) continue;
      const std::optional<zu::UnitReading> unit = zu::read_unit_after(tokens, tokens.size(), i);
      std::string as_written = tokens[i].raw;
      for (std::size_t k = 1; unit && k <= unit->token_count; ++k)
        as_written += (tokens[i + k].spaced ? " " : "") + tokens[i + k].raw;
      const std::size_t at = q.find("= " + as_written);
      if (at == std::string::npos) continue;
      auto with = [&](const std::string& value) {
        std::string out = q;
        out.replace(at + 2, as_written.size(), value);
        return out;
      };
      if (is_list) {
        // The list in another unit of its dimension, converted back.
        const std::optional<zu::JsonValue> list = zu::read_list_value(tokens[i].raw);
        if (!unit || !list) continue;
        for (const Respelling& r : kListRespellings) {
          if (unit->unit_text != r.unit) continue;
          std::string written = "[";
          bool plain = true;
          for (const zu::JsonValue& item : list->items()) {
            const std::optional<double> x = item.is_number() ? zu::json_number_to_double(item.number_text()) : std::nullopt;
            if (!x) plain = false;
            if (written.size() > 1) written += ", ";
            written += number_text(x.value_or(0.0) * r.factor);
          }
          if (plain) ask(key, *documented, with(written + "] " + r.written), false);
        }
        continue;
      }
      std::vector<std::string> same;
      for (const Respelling& r : kRespellings)
        if (unit && unit->unit_text == r.unit)
          same.push_back(number_text(tokens[i].value * r.factor) + " " + r.written);
      const double x = tokens[i].value;
      if (!unit && !percent_counted) {
        // A fraction in percent, in words.
        for (const char* word : {" percent", " per cent"}) same.push_back(number_text(x * 100.0) + word);
      }
      if (!unit && x > 0.0 && x < 1.0) {
        // A slope as one in so many.
        same.push_back("1 in " + number_text(1.0 / x));
        same.push_back("1/" + number_text(1.0 / x));
      }
      // A side slope: z horizontal to 1 vertical (the bed slope beside it,
      // "slope = 0.0008", is vertical per horizontal: no such ratio of it).
      const bool side_slope = i >= 3 && tokens[i - 2].text == "slope" && tokens[i - 3].text == "side" &&
                              key.find("trapezoidal") != std::string::npos;
      if (side_slope) {
        for (const char* f : {"{}:1", "{}H : 1V", "{} H : 1 V", "1V:{}H", "1V on {}H", "1 vertical on {} horizontal"}) {
          std::string r = f;
          r.replace(r.find("{}"), 2, tokens[i].raw);
          same.push_back(r);
        }
      }
      for (const std::string& value : same) ask(key, *documented, with(value), false);
      std::vector<std::string> refused;
      for (const char* u : kUnreadable) refused.push_back(number_text(tokens[i].value * 7) + " " + u);
      if (side_slope && tokens[i].value != 1.0) {
        refused.push_back("1:" + tokens[i].raw);
        refused.push_back("1 on " + tokens[i].raw);
        refused.push_back("1 in " + tokens[i].raw);
      }
      if (unit && !zu::is_dimensionless(unit->unit.dimension)) {
        std::string unit_written = as_written.substr(tokens[i].raw.size());
        if (!unit_written.starts_with(' ')) unit_written.insert(0, " ");  // "5k m", never "5km"
        for (const char* f : kNotWhole) {
          std::string r = f;
          r.replace(r.find("{}"), 2, tokens[i].raw);
          refused.push_back(r + unit_written);
        }
      }
      for (const std::string& value : refused) ask(key, *documented, with(value), true);
    }
  }
  // The scan reaches most documented values, and most respelled questions
  // still read whole; no reading places a value other than the documented.
  EXPECT_GE(asked, 1000u);
  EXPECT_GE(complete, 100u);
  EXPECT_EQ(differing, 0u);
  std::cout << "[ scanned " << asked << " questions, " << complete << " read whole, " << placed
            << " values placed (plain forms), " << differing << " placed values differ ]\n";
}

// [SECTION] A property: every written form of a documented value

using civil_reading::stated_symbols;

// What a written form of a value means: the value documented, the number
// written times the documented unit (a form that writes another number),
// or nothing to place.
struct Meaning {
  enum class Kind : unsigned char { documented, number, unplaced } kind = Kind::documented;
  double written = 0.0;  // for `number`: the number in the documented unit
};

struct WrittenForm {
  std::string text;  // replaces the number as written (the unit stays)
  Meaning meaning;
  std::string after = {};  // written right after the value's unit
};

constexpr Meaning kDocumented{Meaning::Kind::documented, 0.0};
constexpr Meaning kUnplaced{Meaning::Kind::unplaced, 0.0};

// The integer digits of a number text before its decimal point or exponent.
std::string_view integer_digits(std::string_view raw) {
  const std::size_t end = raw.find_first_of(".eE");
  return raw.substr(0, end == std::string_view::npos ? raw.size() : end);
}

// A number's digits grouped by thousands with `mark`: "12500" as "12,500".
std::string grouped(std::string_view raw, std::string_view mark) {
  const std::string_view whole = integer_digits(raw);
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += mark;
    out += whole[i];
  }
  out += raw.substr(whole.size());
  return out;
}

// Marks that group thousands: a comma, an apostrophe, a blank, a no-break,
// a thin and a narrow no-break space.
constexpr const char* kGroupMarks[] = {",", "'", " ", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"};

// Dashes and minus signs a number may be written with.
constexpr const char* kMinusSigns[] = {"\xE2\x88\x92", "\xE2\x80\x90", "\xE2\x80\x91", "\xE2\x80\x92", "\xE2\x80\x93",
                                       "\xCB\x97",     "\xEF\xB9\xA3", "\xEF\xBC\x8D"};

// Characters that, glued to a number, leave it a form no reading accounts
// for: symbols, letters of other scripts, CJK, an emoji, a zero-width space,
// a soft hyphen, U+FFFD. None is a digit, a sign, a sentence mark, a
// fraction, a unit ("%", "°", "Ω", "µ") or a letter a unit is written with.
constexpr const char* kGluedCharacters[] = {
    "#", "$", "&", "@", "`", "|", "\\", "\"", "<", ">", "~", "\xC2\xA7", "\xC2\xB6", "\xE2\x80\xA0", "\xE2\x80\xA2",
    "\xE2\x80\xA6", "\xC2\xAB", "\xC2\xBB", "\xC2\xBF", "\xC2\xA1", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "\xC2\xA9",
    "\xE2\x84\xA2", "\xE2\x86\x92", "\xE2\x88\x9E", "\xE2\x89\xA0", "\xE2\x89\x88", "\xC2\xB1", "\xC3\xB7",
    "\xE2\x88\x9A", "\xE2\x88\x91", "\xE2\x88\x82", "\xE2\x97\x8A", "\xE2\x99\xA5", "\xE2\x98\x85", "\xC2\xB2",
    "\xC3\xA9", "\xC3\x9F", "\xC3\xB8", "\xC3\xB1", "\xCE\xB1", "\xCE\xB8", "\xCF\x80", "\xCF\x83",
    "\xD0\x96", "\xD1\x89", "\xE4\xB8\xAD", "\xE6\x95\xB0", "\xEF\xBC\x83", "\xD8\xB9", "\xD7\x90",
    "\xF0\x9F\x98\x80", "\xE2\x80\x8B", "\xC2\xAD", "\xEF\xBF\xBD"};

// The forms of one number: each with its meaning. `unit` is the unit
// written after it (empty for a pure number), `pure` whether a pure number
// may take a dimensionless unit with its scale there.
std::vector<WrittenForm> written_forms(const std::string& raw, double x, bool has_unit, bool pure) {
  std::vector<WrittenForm> out;
  const std::string_view whole = integer_digits(raw);
  const bool negative = raw.starts_with("-");
  // Thousands grouped, where there are thousands.
  if (whole.size() - (negative ? 1 : 0) >= 4)
    for (const char* mark : kGroupMarks) out.push_back({grouped(raw, mark), kDocumented});
  // Powers of ten, where the mantissa is exact.
  if (x != 0.0) {
    for (const auto& [scale, exponent, super] :
         {std::tuple{1000.0, "-3", "\xE2\x81\xBB\xC2\xB3"}, std::tuple{0.001, "3", "\xC2\xB3"}}) {
      const std::string m = zu::float_repr(x * scale);
      const std::optional<double> back = zu::parse_float_text(m + "e" + exponent);
      if (!back || !zu::numbers_match(*back, x, 1e-12)) continue;
      for (const char* times : {" \xC3\x97 ", " x ", "\xC2\xB7", " * "})
        out.push_back({m + times + "10^" + exponent, kDocumented});
      out.push_back({m + "\xC3\x97" "10" + super, kDocumented});
    }
  }
  // Every minus sign a negative number may be written with.
  if (negative)
    for (const char* minus : kMinusSigns) out.push_back({minus + raw.substr(1), kDocumented});
  // Halves and quarters as fractions.
  const double whole_part = std::floor(std::fabs(x));
  const double part = std::fabs(x) - whole_part;
  if (whole_part >= 1.0 && whole_part < 1e6 && (part == 0.5 || part == 0.25 || part == 0.75)) {
    const std::string w = (negative ? "-" : "") + zu::float_repr(whole_part).substr(0, zu::float_repr(whole_part).find('.'));
    const char* vulgar = part == 0.5 ? "\xC2\xBD" : part == 0.25 ? "\xC2\xBC" : "\xC2\xBE";
    const char* slash = part == 0.5 ? " 1/2" : part == 0.25 ? " 1/4" : " 3/4";
    out.push_back({w + vulgar, kDocumented});
    out.push_back({w + slash, kDocumented});
  }
  // Dimensionless units with their scale, on a pure number.
  if (!has_unit && pure) {
    out.push_back({zu::float_repr(x * 1000.0) + " \xE2\x80\xB0", kDocumented});
    out.push_back({zu::float_repr(x * 1000.0) + "\xE2\x80\xB0", kDocumented});
    out.push_back({zu::float_repr(x * 1000.0) + " per mille", kDocumented});
    out.push_back({zu::float_repr(x * 1e6) + " ppm", kDocumented});
    out.push_back({zu::float_repr(x * 1000.0) + " m/km", kDocumented});
    out.push_back({zu::float_repr(x * 1000.0) + " mm/m", kDocumented});
    out.push_back({zu::float_repr(x * 100.0) + " cm/m", kDocumented});
    out.push_back({zu::float_repr(x * 1000.0) + " m per km", kDocumented});
  }
  // Forms no strict reading accounts for.
  if (const std::size_t dot = raw.find('.'); dot != std::string::npos && raw.find_first_of("eE") == std::string::npos) {
    // A decimal comma; "2.500" would read as thousands, and is left out.
    const bool reads_as_thousands = raw.size() - dot - 1 == 3 && dot >= 1 && dot <= 3 && raw[negative ? 1 : 0] != '0';
    if (!reads_as_thousands) out.push_back({std::string(raw).replace(dot, 1, ","), kUnplaced});
  }
  for (const char* f : {"<{}", "< {}", "\xE2\x89\xA4 {}", "\xE2\x89\xA5{}", ">= {}", "~{}", "\xE2\x89\x88{}",
                        "\xC2\xB1{}", "{} \xC2\xB1 0.1", "{}\xC2\xB1" "0.1", "{}*1", "{} x 2", "{}+0", "1.#INF",
                        "NaN", "inf"}) {
    std::string r = f;
    if (const std::size_t at = r.find("{}"); at != std::string::npos) r.replace(at, 2, raw);
    out.push_back({r, kUnplaced});
  }
  if (has_unit) {
    out.push_back({zu::float_repr(x * 2.0) + "/2", kUnplaced});  // arithmetic
    out.push_back({"(" + raw + ")", kUnplaced});                  // a bracketed number before its unit
  }
  return out;
}

// [SECTION] The words beside a value

// Words before the number that make the value another number, a bound or
// none: each is unplaced. "{}" is the number.
constexpr const char* kRefusingBefore[] = {
    "twice {}", "half of {}", "a third of {}", "the square root of {}", "double {}", "at least {}", "up to {}",
    "exceeding {}", "no more than {}", "more than {}", "at most {}", "a maximum of {}", "between {} and 99",
    "plus or minus {}", "give or take {}"};

// Words after the value and its unit that leave it unplaced: units outside
// the table, multipliers, percent spellings the table does not hold,
// arithmetic, ranges, tolerances, bounds.
constexpr const char* kRefusingAfter[] = {
    " decades", " grad", " gon", " M", " months", " (months)", " thousand", " thousands", " tenths", " dozen",
    " hundred", " \xEF\xBC\x85", " \xEF\xB9\xAA", " \xD9\xAA", " per-cent", " p.c.", " + 1", " - 1", " / 2",
    " * 2", " \xE2\x88\x97 2", " \xC3\x97 2", " to 99", " plus or minus 0.1", " give or take 0.1", " \xC2\xB1 0.1",
    " +/- 0.1", " max", " or more", " at most", " minimum", " times 3", " and a half"};

// Words no reader knows, written after a value.
constexpr const char* kStrangeWords[] = {"zorbs", "quilps", "vexa", "brindles", "mokes"};

// The number read with a word before it or words after it: a sign in words
// is read, a compound in the smaller unit is read as its sum, the rest is
// unplaced. `unit` is the unit as the reader reads it ("" for none).
std::vector<WrittenForm> neighbour_forms(const std::string& raw, double x, const std::string& unit) {
  std::vector<WrittenForm> out;
  const bool signed_raw = raw.starts_with("-") || raw.starts_with("+");
  for (const char* sign : {"minus ", "negative ", "Minus "}) {
    if (signed_raw) {
      out.push_back({sign + raw, kUnplaced});  // two signs
    } else {
      out.push_back({sign + raw, x == 0.0 ? kDocumented : Meaning{Meaning::Kind::number, -x}});
    }
  }
  for (const char* f : kRefusingBefore) {
    std::string r = f;
    r.replace(r.find("{}"), 2, raw);
    out.push_back({r, kUnplaced});
  }
  for (const char* after : kRefusingAfter) out.push_back({raw, kUnplaced, after});
  // Compounds: read largest first, in the smaller unit; refused the other
  // way round.
  if (x > 0.0 && !signed_raw) {
    if (unit == "m") {
      out.push_back({raw, Meaning{Meaning::Kind::number, x + 0.5}, " 50 cm"});
      out.push_back({raw, kUnplaced, " 5 km"});
      out.push_back({raw, kUnplaced, " 6 in"});
    }
    if (unit == "h") out.push_back({raw, Meaning{Meaning::Kind::number, x + 0.5}, " 30 min"});
  }
  // A word no reader knows: after a bare number it may be the number's unit;
  // after a unit it is a word that may say what the value is, which the
  // reader cannot follow. Either way the value is not placed.
  for (const char* w : kStrangeWords) out.push_back({raw, kUnplaced, std::string(" ") + w});
  return out;
}

// Words of the reader's own vocabulary that name nothing of the capability
// (no input's or output's word, no unit, no word of a range or a bound): the
// value beside one stays as written.
std::vector<std::string> harmless_vocabulary(const zu::Capability& c) {
  const auto index = zu::question_index(civil_model());
  std::set<std::string> own;
  for (const zu::CapabilityInput& in : c.inputs) {
    for (const std::string& w : zu::content_words(in.meaning)) own.insert(w);
    for (const std::string& w : zu::content_words(in.symbol)) own.insert(w);
  }
  for (const zu::CapabilityOutput& o : c.outputs) {
    for (const std::string& w : zu::content_words(o.meaning)) own.insert(w);
    for (const std::string& w : zu::content_words(o.symbol)) own.insert(w);
  }
  std::vector<std::string> out;
  for (const auto& [w, weight] : index->word_weight) {
    if (w.size() < 4 || own.contains(w) || !std::all_of(w.begin(), w.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
      continue;
    if (zu::parse_quantity(w).ok() || zu::unit_word_symbol(w) || zu::names_outside_unit(w)) continue;
    static constexpr std::string_view kPhraseWords[] = {
        "plus", "minus", "times", "over", "most", "least", "more", "less", "half", "third", "quarter",
        "maximum", "minimum", "thousand", "hundred", "dozen", "tenth", "percent", "percentage", "with", "than",
        "between", "within", "exceeding", "twice", "double", "triple", "root", "square", "cube"};
    if (std::find(std::begin(kPhraseWords), std::end(kPhraseWords), w) != std::end(kPhraseWords)) continue;
    out.push_back(w);
  }
  std::sort(out.begin(), out.end());  // the index's order is a hash set's
  return out;
}

// A random mutation of a number: a character glued before or after it, a
// separator inside it, or its sign doubled; with what it then means.
WrittenForm mutated(const std::string& raw, double x, std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0: return {kGluedCharacters[rng() % std::size(kGluedCharacters)] + raw, kUnplaced};
    case 1: return {raw + kGluedCharacters[rng() % std::size(kGluedCharacters)], kUnplaced};
    case 2: return {(rng() % 2 ? "-" : "+") + std::string(raw.starts_with("-") || raw.starts_with("+") ? "" : "-") + raw,
                    kUnplaced};
    default: break;
  }
  // A separator between two characters of the number.
  if (raw.size() < 2) return {raw + " " + raw, kUnplaced};
  const std::size_t at = 1 + rng() % (raw.size() - 1);
  const std::string mark = std::vector<std::string>{",", "'", " ", "\xC2\xA0", "\xE2\x80\x89", "_", "."}[rng() % 7];
  const std::string text = raw.substr(0, at) + mark + raw.substr(at);
  const bool digits_around = std::isdigit(static_cast<unsigned char>(raw[at - 1])) &&
                             std::isdigit(static_cast<unsigned char>(raw[at]));
  if (mark == "_") return {text, digits_around ? kDocumented : kUnplaced};  // Python's digit groups
  if (mark == ".") {
    // A second point, or one inside an exponent, reads as no number; one
    // point among digits ("-.2" too) writes another number.
    if (raw.find_first_of(".eE") != std::string::npos || x == 0.0) return {text, kUnplaced};
    const std::optional<double> y = zu::parse_float_text(text);
    return {text, y ? Meaning{Meaning::Kind::number, *y} : kUnplaced};
  }
  // Thousands: one to three digits, not led by 0, then exactly three.
  const std::string_view whole = integer_digits(raw);
  const std::size_t sign = raw.starts_with("-") ? 1 : 0;
  const bool groups = at > sign && at <= whole.size() && at - sign <= 3 && raw[sign] != '0' && whole.size() - at == 3;
  return {text, groups ? kDocumented : kUnplaced};
}

// Every "= number" of every solved documented question written in every
// form above and in random mutations: no reading of the documented
// capability places a value other than the one written, and a form that
// states no value leaves its input unplaced. Each value is also written
// with the words beside it that make it another number or none (a sign in
// words, an operation, a bound, a range, a tolerance, a multiplier, a unit
// outside the table, a compound) and with words of the reader's own
// vocabulary or of none after it. CI asks a bounded sample;
// ZU_WRITTEN_FORMS_ALL=1 asks every form, 48 mutations and 8 vocabulary
// words of each value.
TEST(CivilQuantityTexts, WrittenFormsOfDocumentedValues) {
  const zu::Model& model = civil_model();
  const char* all_env = std::getenv("ZU_WRITTEN_FORMS_ALL");
  const bool all = all_env && std::string_view(all_env) == "1";
  const std::size_t mutations_per_value = all ? 48 : 2;
  const std::size_t stride = all ? 1 : 16;  // the written forms asked in CI: every sixteenth, and every mutation
  std::mt19937_64 rng(20261215);
  std::size_t questions = 0, forms = 0, asked = 0, mutations = 0, whole = 0, differing = 0, solved_differing = 0;
  std::size_t placed_plain = 0;  // values placed from the forms that state one
  // The words beside each value: every form and 8 words of the vocabulary
  // with ZU_WRITTEN_FORMS_ALL=1, else every 48th form and 1 word.
  const std::size_t beside_stride = all ? 1 : 48;
  const std::size_t words_per_value = all ? 8 : 1;
  std::mt19937_64 words_rng(20261216);
  std::size_t neighbour = 0, neighbour_asked = 0;  // forms with words beside the value
  std::map<std::string, std::vector<std::string>> vocabulary;  // by capability
  // One question with one value written in a form: every value placed on the
  // documented capability is the documented one, or the one the form writes.
  auto ask = [&](const std::string& v, const std::string& key, const zu::JsonValue& documented,
                 const std::string& symbol, const WrittenForm& f, double x, bool plain) {
    const zu::JsonValue o = zu::read_question(model, v);
    ++asked;
    if (member_text(o, "capability") != key) return;
    const zu::JsonValue* inputs = o.find("inputs");
    if (!inputs || !inputs->is_object()) return;
    std::size_t wrong = 0;
    for (const zu::JsonMember& placed : inputs->members()) {
      const zu::JsonValue* d = documented.find(placed.key);
      bool right = d && same_value(placed.value, *d);
      if (placed.key == symbol && f.meaning.kind == Meaning::Kind::unplaced) right = false;
      if (placed.key == symbol && f.meaning.kind == Meaning::Kind::number) {
        const std::optional<double> read = si_of(placed.value);
        const std::optional<double> stated = si_of(*d);
        right = read && stated && zu::numbers_match(*read, *stated * f.meaning.written / x);
      }
      wrong += right ? 0 : 1;
      EXPECT_TRUE(right) << v << "\n" << placed.key << " read " << zu::json_write(placed.value) << ", written "
                         << f.text << "\n" << member_text(o, "message");
    }
    differing += wrong;
    if (plain && f.meaning.kind != Meaning::Kind::unplaced) placed_plain += inputs->members().size();
    if (wrong && member_text(o, "outcome") == "SOLVED") ++solved_differing;
    if (f.meaning.kind != Meaning::Kind::unplaced && inputs->members().size() == documented.members().size()) ++whole;
  };
  for (const zu::JsonValue& form : model.forms) {
    if (member_text(form, "outcome") != "SOLVED") continue;
    const zu::JsonValue* documented = form.find("inputs");
    if (!documented || !documented->is_object()) continue;
    const std::string q = member_text(form, "q");
    const std::string key = member_text(form, "key");
    const bool percent_counted = counts_in_percent(model, key);
    const std::vector<zu::Token> tokens = zu::tokenize_question(q);
    const std::map<std::size_t, std::string> symbols = stated_symbols(tokens);
    ++questions;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      if (tokens[i - 1].raw != "=" || tokens[i].kind != zu::TokenKind::number) continue;
      const auto symbol = symbols.find(i);
      if (symbol == symbols.end() || !documented->find(symbol->second)) continue;
      const std::optional<zu::UnitReading> unit = zu::read_unit_after(tokens, tokens.size(), i);
      // The statement's number whole: "= 3" is not the start of "= 34".
      std::size_t at = q.find("= " + tokens[i].raw);
      while (at != std::string::npos && at + 2 + tokens[i].raw.size() < q.size() &&
             std::string_view("0123456789.eE").find(q[at + 2 + tokens[i].raw.size()]) != std::string_view::npos)
        at = q.find("= " + tokens[i].raw, at + 1);
      if (at == std::string::npos) continue;
      const double x = tokens[i].value;
      // Where the value's unit ends in the text, for the words written after it.
      std::string as_written = tokens[i].raw;
      for (std::size_t k = 1; unit && k <= unit->token_count; ++k)
        as_written += (tokens[i + k].spaced ? " " : "") + tokens[i + k].raw;
      const std::size_t unit_end = at + 2 + as_written.size();
      if (q.compare(at + 2, as_written.size(), as_written) != 0) continue;
      // One form asked: as stated ("width = 3 m") and in free words ("width
      // 3 m"), where the words around each number place it; CI asks one of
      // the two.
      auto ask_form = [&](const WrittenForm& f, std::size_t number, bool plain) {
        std::string stated = q;
        stated.insert(unit_end, f.after);
        stated.replace(at + 2, tokens[i].raw.size(), f.text);
        std::string free = stated;
        for (std::size_t p = free.find(" = "); p != std::string::npos; p = free.find(" = ", p)) free.replace(p, 3, " ");
        if (all || number % 2 == 0) ask(stated, key, *documented, symbol->second, f, x, plain);
        if (all || number % 2 == 1) ask(free, key, *documented, symbol->second, f, x, plain);
      };
      std::vector<WrittenForm> all_forms = written_forms(tokens[i].raw, x, unit.has_value(), !percent_counted);
      const std::size_t fixed = all_forms.size();
      for (std::size_t m = 0; m < mutations_per_value; ++m) all_forms.push_back(mutated(tokens[i].raw, x, rng));
      for (std::size_t n = 0; n < all_forms.size(); ++n) {
        const std::size_t number = forms++;
        if (number % stride != 0 && n < fixed) continue;
        mutations += n >= fixed ? 1 : 0;
        ask_form(all_forms[n], number, true);
      }
      // The words beside the value, and words of the reader's own vocabulary
      // after it, which leave it as written.
      std::vector<WrittenForm> beside = neighbour_forms(tokens[i].raw, x, unit ? unit->unit_text : "");
      if (!vocabulary.contains(key))
        vocabulary[key] = harmless_vocabulary(*zu::find_capability(model.procedures, key));
      const std::vector<std::string>& words = vocabulary[key];
      for (std::size_t m = 0; m < words_per_value && !words.empty(); ++m)
        beside.push_back({tokens[i].raw, kDocumented, " " + words[words_rng() % words.size()]});
      for (const WrittenForm& f : beside) {
        const std::size_t number = neighbour++;
        if (number % beside_stride != 0) continue;
        ++neighbour_asked;
        ask_form(f, number / beside_stride, false);
      }
    }
  }
  EXPECT_GE(questions, 150u);
  EXPECT_GE(asked, all ? 20000u : 1000u);
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(solved_differing, 0u);
  std::cout << "[ " << questions << " questions, " << asked << " questions asked with " << forms << " written forms ("
            << mutations << " random mutations asked; " << neighbour << " with words beside the value, "
            << neighbour_asked << " of them asked), " << whole << " read whole, " << placed_plain
            << " values placed from forms that state one, " << differing
            << " placed values differ, " << solved_differing << " solved with a value not written ]\n";
}

// Every flat list of every solved documented question rewritten with "and"
// before its last item, with and without its brackets: a reading of the
// documented capability places the documented list or leaves it unplaced,
// never a list that lost an item, and never its numbers one by one.
TEST(CivilQuantityTexts, DocumentedListsEndingWithAnd) {
  const zu::Model& model = civil_model();
  std::size_t asked = 0, differing = 0, lists_read = 0, bare_lists = 0;
  for (const zu::JsonValue& form : model.forms) {
    if (member_text(form, "outcome") != "SOLVED") continue;
    const zu::JsonValue* documented = form.find("inputs");
    if (!documented || !documented->is_object()) continue;
    const std::string q = member_text(form, "q");
    const std::string key = member_text(form, "key");
    for (const zu::Token& t : zu::tokenize_question(q)) {
      if (t.kind != zu::TokenKind::list || !t.raw.starts_with("[")) continue;
      const std::optional<zu::JsonValue> list = zu::read_list_value(t.raw);
      if (!list || list->items().size() < 2 || zu::list_depth(*list) != 1) continue;
      const std::size_t at = q.find(t.raw);
      const std::string inner = t.raw.substr(1, t.raw.size() - 2);
      const std::size_t last_comma = inner.rfind(", ");
      if (at == std::string::npos || last_comma == std::string::npos) continue;
      const std::string with_and = inner.substr(0, last_comma) + " and " + inner.substr(last_comma + 2);
      for (const std::string& written : {with_and, "[" + with_and + "]"}) {
        std::string v = q;
        v.replace(at, t.raw.size(), written);
        const zu::JsonValue o = zu::read_question(model, v);
        ++asked;
        differing += expect_only_stated_values(o, key, *documented, v);
        // Three items or more without brackets are one list, read whole.
        if (written.front() != '[' && list->items().size() >= 3 && member_text(o, "capability") == key) {
          ++bare_lists;
          const zu::JsonValue* inputs = o.find("inputs");
          for (const zu::JsonMember& m : inputs && inputs->is_object() ? inputs->members() : std::vector<zu::JsonMember>{})
            if (m.value.is_array() && zu::lists_equal(m.value, *list)) ++lists_read;
        }
      }
    }
  }
  EXPECT_GE(asked, 100u);
  EXPECT_EQ(differing, 0u);
  // All but the few stated after another capability's symbol ("gauge x =
  // 2, 8 and 5", where x is a well's), which stay unplaced.
  EXPECT_GE(lists_read * 10, bare_lists * 8);
  std::cout << "[ " << asked << " lists rewritten with 'and', " << bare_lists << " of three items or more without brackets, "
            << lists_read << " of them read whole, " << differing << " placed values differ ]\n";
}

// Every solved documented question with its statements on separate lines,
// and between tabs: each value belongs to the words of its own line, so a
// reading places the documented values or none, and reads as many whole as
// the same statements parted by "; " (the documented text itself takes the
// documented road, so it is no measure of the binder).
TEST(CivilQuantityTexts, DocumentedStatementsOnLinesAndBetweenTabs) {
  const zu::Model& model = civil_model();
  std::size_t asked = 0, differing = 0, solved_differing = 0;
  std::map<std::string, std::size_t> whole;  // by the mark between statements
  for (const zu::JsonValue& form : model.forms) {
    if (member_text(form, "outcome") != "SOLVED") continue;
    const zu::JsonValue* documented = form.find("inputs");
    if (!documented || !documented->is_object()) continue;
    const std::string q = member_text(form, "q");
    const std::string key = member_text(form, "key");
    const civil_questions::Assignments stated = civil_questions::stated_values(q);
    const std::size_t with = q.find(" with ");
    if (stated.size() < 2 || with == std::string::npos) continue;
    for (const char* part : {"\n", "\t", "; "}) {
      std::string v = q.substr(0, with) + (part == std::string_view("; ") ? " with " : "");
      for (std::size_t k = 0; k < stated.size(); ++k)
        v += (k > 0 || part != std::string_view("; ") ? part : "") + stated[k].first + " = " + stated[k].second;
      const zu::JsonValue o = zu::read_question(model, v);
      ++asked;
      const std::size_t wrong = expect_only_stated_values(o, key, *documented, v);
      differing += wrong;
      if (wrong && member_text(o, "outcome") == "SOLVED") ++solved_differing;
      const zu::JsonValue* inputs = o.find("inputs");
      if (member_text(o, "capability") == key && inputs && inputs->is_object() &&
          inputs->members().size() == documented->members().size())
        ++whole[part];
    }
  }
  EXPECT_GE(asked, 450u);
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(solved_differing, 0u);
  EXPECT_GE(whole["\n"], whole["; "]);
  EXPECT_GE(whole["\t"], whole["; "]);
  std::cout << "[ " << asked << " questions with statements on lines, between tabs or parted by '; '; read whole: "
            << whole["\n"] << " on lines, " << whole["\t"] << " between tabs, " << whole["; "] << " parted by '; ', "
            << differing << " placed values differ ]\n";
}

// [SECTION] Every unit text the model writes reads back

struct Written {
  std::string where;
  std::string unit;
};

using Symbols = std::set<std::string, std::less<>>;

// The input and output symbols of a capability: "1.5 yc" is a formula's term.
Symbols symbols_of(const std::string& key) {
  Symbols out;
  if (const zu::Capability* c = zu::find_capability(civil_model().procedures, key)) {
    for (const zu::CapabilityInput& in : c->inputs) out.insert(in.symbol);
    for (const zu::CapabilityOutput& o : c->outputs) out.insert(o.symbol);
  }
  return out;
}

void collect(std::vector<Written>& out, const std::string& where, std::string_view text, const Symbols& symbols) {
  for (std::string& u : zu::test::unit_texts_after_numbers(text, symbols)) out.push_back({where, std::move(u)});
}

// Every text of a JSON value but its "method" and "equation" (formulas).
void collect_json_texts(std::vector<Written>& out, const std::string& where, const zu::JsonValue& v,
                        const Symbols& symbols) {
  if (v.is_string()) collect(out, where, v.as_string(), symbols);
  if (v.is_array())
    for (const zu::JsonValue& e : v.items()) collect_json_texts(out, where, e, symbols);
  if (v.is_object())
    for (const zu::JsonMember& m : v.members())
      if (m.key != "method" && m.key != "equation") collect_json_texts(out, where, m.value, symbols);
}

// The characters between the tags of an SVG document, entities read; the
// style sheet is no text of the drawing.
std::string svg_text(std::string_view svg) {
  std::string out;
  bool in_tag = false, in_style = false;
  for (std::size_t i = 0; i < svg.size(); ++i) {
    const char c = svg[i];
    if (c == '<') {
      in_tag = true;
      out += ' ';
      if (svg.substr(i, 6) == "<style") in_style = true;
      if (svg.substr(i, 8) == "</style>") in_style = false;
    } else if (c == '>') {
      in_tag = false;
    } else if (!in_tag && !in_style) {
      out += c;
    }
  }
  for (const auto& [entity, ch] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}}) {
    for (std::size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at))
      out.replace(at, std::string_view(entity).size(), ch), at += 1;
  }
  return out;
}

void expect_all_read(const std::vector<Written>& written, std::size_t at_least) {
  EXPECT_GE(written.size(), at_least);
  std::set<std::string> reported;
  for (const Written& w : written) {
    const auto parsed = zu::parse_quantity(w.unit);
    if (parsed.ok() || !reported.insert(w.unit).second) continue;
    ADD_FAILURE() << "'" << w.unit << "' (" << w.where << "): " << parsed.message();
  }
}

TEST(CivilQuantityTexts, EveryUnitTheModelDataWritesReads) {
  const zu::Model& model = civil_model();
  // The kinds' own units measure their kinds.
  for (const auto& [name, kind] : model.kinds) {
    const auto parsed = zu::parse_quantity(kind.unit);
    ASSERT_TRUE(parsed.ok()) << name << ": " << kind.unit;
    EXPECT_TRUE(parsed.value().dimension == kind.dimension) << name;
  }
  std::vector<Written> written;
  for (const zu::Capability& c : model.procedures) {
    const Symbols symbols = symbols_of(c.key);
    for (const zu::CapabilityInput& in : c.inputs)
      collect(written, c.key + " input " + in.symbol, in.meaning, symbols);
    for (const zu::CapabilityOutput& out : c.outputs)
      collect(written, c.key + " output " + out.symbol, out.meaning, symbols);
    for (const zu::Condition& cond : c.conditions) collect(written, c.key + " condition", cond.text, symbols);
    for (const std::string& a : c.assumptions) collect(written, c.key + " assumption", a, symbols);
    for (const std::string& q : c.questions) collect(written, c.key + " question", q, symbols);
    for (const std::string& t : c.templates) collect(written, c.key + " template", t, symbols);
    collect(written, c.key + " example", c.structured_example, symbols);
  }
  for (const zu::JsonValue& form : model.forms)
    collect_json_texts(written, "form " + member_text(form, "q"), form, symbols_of(member_text(form, "key")));
  expect_all_read(written, 400);
}

// What the engine writes back (the answer's units and messages) and what
// the figures write (titles, captions and every text of the drawing), for
// the first solved documented question of each capability.
TEST(CivilQuantityTexts, EveryUnitTheAnswersAndFiguresWriteReads) {
  std::vector<Written> written;
  std::set<std::string> seen;
  for (const zu::JsonValue& form : civil_model().forms) {
    if (member_text(form, "outcome") != "SOLVED") continue;
    const std::string key = member_text(form, "key");
    if (!seen.insert(key).second) continue;
    zu::JsonValue request = zu::JsonValue::object();
    request.set("key", zu::JsonValue::string(key));
    request.set("inputs", *form.find("inputs"));
    request.set("target", zu::JsonValue::null());
    const std::string text = zu::json_write(request);
    const Symbols symbols = symbols_of(key);
    const zu::JsonValue answer = json(zu::solve_json(civil_model(), text));
    collect_json_texts(written, key + " answer", answer, symbols);
    request.set("clock", zu::JsonValue::boolean(false));  // work budgets only, no time window
    const zu::JsonValue figures = json(zu::figures::figure_request(civil_model(), zu::json_write(request)));
    if (!figures.is_array()) continue;
    for (const zu::JsonValue& f : figures.items()) {
      const std::string slug = member_text(f, "slug");
      for (const char* member : {"title", "caption"})
        if (const zu::JsonValue* t = f.find(member); t && t->is_string())
          collect(written, key + " " + slug, t->as_string(), symbols);
      if (const zu::JsonValue* svg = f.find("svg"); svg && svg->is_string())
        collect(written, key + " " + slug + " svg", svg_text(svg->as_string()), symbols);
    }
  }
  ASSERT_GE(seen.size(), 80u);
  expect_all_read(written, 1000);
}

} // namespace
