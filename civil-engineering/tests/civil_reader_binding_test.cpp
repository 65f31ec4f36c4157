// The values of typed questions placed on the civil capabilities' inputs,
// with the civil question index's word weights.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"
#include "zu/reader/read_question.h"
#include "zu/reader/written_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const zu::Capability& capability(const std::string& key) {
  for (const zu::Capability& c : zu::civil::civil_model().procedures)
    if (c.key == key) return c;
  ADD_FAILURE() << "no capability " << key;
  return zu::civil::civil_model().procedures.front();
}

// "Q=\"8 m^3/s\" b=\"3 m\" | doubt... | unread N", inputs in declared order.
std::string bound(const std::string& key, const std::string& question) {
  const zu::Capability& cap = capability(key);
  const auto index = zu::question_index(zu::civil::civil_model());
  const zu::StatedValues s =
      zu::bind_stated_values(zu::civil::civil_model(), *index, cap, zu::tokenize_question(question));
  std::string out;
  for (const zu::CapabilityInput& in : cap.inputs) {
    auto it = s.bindings.find(in.symbol);
    if (it == s.bindings.end()) continue;
    if (!out.empty()) out += ' ';
    out += in.symbol + "=" + zu::json_write(zu::engine_value_to_json(it->second));
  }
  for (const std::string& d : s.doubt) out += " | " + d;
  if (s.unread) out += " | unread " + std::to_string(s.unread);
  return out;
}

TEST(CivilBinding, TypedQuestions) {
  const struct {
    const char* key;
    const char* question;
    const char* expected;
  } cases[] = {
      {"critical_depth_rectangular", "What is the critical depth in the rectangular channel for Q = 8 m^3/s and b = 3 m?",
       R"(Q="8 m^3/s" b="3 m")"},
      {"critical_depth_rectangular", "Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel?",
       R"(Q="8 m^3/s" b="3 m")"},
      {"chezy_from_manning", "What is the Chezy coefficient for n = 0.013 and R = 0.75 m?", R"(n=0.013 R="0.75 m")"},
      // Free numbers go by the words around them.
      {"critical_depth_rectangular", "A discharge of 8 m^3/s in a channel 3 m wide: what is the critical depth?",
       R"(Q="8 m^3/s" b="3 m")"},
      // The result's two (rarer) words before the 8 outweigh "discharge".
      {"critical_depth_rectangular", "Critical depth for a discharge of 8 m^3/s in a channel 3 m wide",
       R"(Q="8 m^3/s" b="3 m" | the words before 8 describe a result, not Q)"},
  };
  for (const auto& c : cases) EXPECT_EQ(bound(c.key, c.question), c.expected) << c.question;
}

// Every value a question states reaches the reading as written, or not at
// all: read through read_question, as the window reads a question. Values by
// hand: 1/50 = 0.02, 2 % = 0.02, 15 % = 0.15, 0.3 m = 300 mm.
TEST(CivilBinding, StatedValuesAsWritten) {
  constexpr double kAbsent = -1.0;  // the input is left unplaced
  const struct {
    const char* question;
    const char* key;
    const char* symbol;
    double value;            // kAbsent when unplaced
    const char* doubt;       // a text among the reading's doubts, or ""
  } cases[] = {
      {"Kirpich time of concentration with flow length = 1500 m and slope = 1 in 50.",
       "kirpich_time_of_concentration", "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 1/50.", "kirpich_time_of_concentration",
       "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 1:50.", "kirpich_time_of_concentration",
       "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 2 percent.",
       "kirpich_time_of_concentration", "S", 0.02, ""},
      {"Kirpich time of concentration with flow length = 1500 m and slope = 2 per cent.",
       "kirpich_time_of_concentration", "S", 0.02, ""},
      {"Soil phase relations with specific gravity = 2.7, void ratio = 0.65 and water content = 15 percent.",
       "soil_phase_relations", "w", 0.15, ""},
      {"Discharge in a trapezoidal channel with bottom width 3 m, depth 1.2 m, side slopes 1 on 2, bed slope 0.001 "
       "and n 0.015?",
       "manning_trapezoidal_discharge", "z", kAbsent, "does not say which part is horizontal"},
      {"Discharge in a trapezoidal channel with bottom width 3 m, depth 1.2 m, side slopes 1V on 2H, bed slope "
       "0.001 and n 0.015?",
       "manning_trapezoidal_discharge", "z", 2.0, ""},
      {"Discharge in a trapezoidal channel with bottom width 3 m, depth 1.2 m, side slopes 1V on 2H, bed slope "
       "1 in 1000 and n 0.015?",
       "manning_trapezoidal_discharge", "S", 0.001, ""},
      {"Horton infiltration rate with f0 = 80 mm/h, fc = 12 mm/h, k = 4 and t = 1 h.", "horton_infiltration", "k",
       kAbsent, "k needs a unit, for example 1/h or 1/s"},
      {"Design return period for a risk with risk = 0.1 and design life n = 2^3 years.",
       "design_return_period_for_risk", "n", kAbsent, "2^3 is not a number this reader reads whole"},
      {"Design return period for a risk with risk = 0.1 and design life = 8 thousand years.",
       "design_return_period_for_risk", "n", kAbsent, "8 thousand is not a number this reader reads whole"},
      {"Design return period for a risk with risk = 0.1 and design life = 1e400 years.",
       "design_return_period_for_risk", "n", kAbsent, "1e400 is not a finite number"},
      {"Design return period for a risk with risk = 5e5e5 and design life = 50 years.",
       "design_return_period_for_risk", "R", kAbsent, "5e5e5 is not a number this reader reads whole"},
      {"Design return period for a risk with risk = 10 percent and design life = 50 years.",
       "design_return_period_for_risk", "R", 0.1, ""},
      // The unit after a value not read whole goes with it: the 1 of "1/h"
      // is no rate of its own.
      {"Horton infiltration with initial rate = 75 mm/h, final rate = 10 mm/h, decay constant = 4k 1/h and time = 1 h.",
       "horton_infiltration", "k", kAbsent, "4k is not a number this reader reads whole"},
  };
  for (const auto& c : cases) {
    const zu::JsonValue o = zu::read_question(zu::civil::civil_model(), c.question);
    const zu::JsonValue* key = o.find("capability");
    ASSERT_TRUE(key && key->is_string()) << c.question << "\n" << zu::json_write(o);
    EXPECT_EQ(key->as_string(), c.key) << c.question;
    const zu::JsonValue* inputs = o.find("inputs");
    const zu::JsonValue* value = inputs ? inputs->find(c.symbol) : nullptr;
    if (c.value == kAbsent) {
      EXPECT_EQ(value, nullptr) << c.question << "\n" << zu::json_write(o);
      EXPECT_NE(o.find("outcome") ? zu::json_write(*o.find("outcome")) : "", "\"SOLVED\"") << c.question;
    } else {
      const std::optional<double> x =
          value && value->is_number() ? zu::json_number_to_double(value->number_text()) : std::nullopt;
      EXPECT_TRUE(x && zu::numbers_match(*x, c.value)) << c.question << "\n" << zu::json_write(o);
    }
    if (*c.doubt) {
      EXPECT_NE(zu::json_write(o).find(c.doubt), std::string::npos) << c.question << "\n" << zu::json_write(o);
    }
  }
}

// A list written in another unit of its dimension is converted to the one
// its input counts in; one of another dimension is left unplaced.
TEST(CivilBinding, ListsInAnotherUnit) {
  EXPECT_EQ(bound("parallel_pipes_hazen_williams",
                  "Parallel pipes with total flow = 0.3 m^3/s, lengths = [800, 1200] m, diameters = [0.3, 0.25] m "
                  "and C factors = [120, 110]."),
            R"(Q="0.3 m^3/s" L=[800,1200] D=[300.0,250.0] C=[120,110])");
  EXPECT_EQ(bound("parallel_pipes_hazen_williams",
                  "Parallel pipes with total flow = 0.3 m^3/s, lengths = [800, 1200], diameters = [0.3, 0.25] s "
                  "and C factors = [120, 110]."),
            R"(Q="0.3 m^3/s" L=[800,1200] C=[120,110] | the list of D is written in a unit that is not the one it is counted in | unread 1)");
  // Square feet to square metres (0.3048^2 = 0.09290304 m^2 a square foot;
  // CPython: [x * 0.09290304 for x in (120, 185, 240)]).
  const std::string areas = bound("earthwork_volume_end_areas",
                                  "areas = [120, 185, 240] ft^2 and d = 20 m. What is the volume by average end areas?");
  EXPECT_NE(areas.find("areas=[11.148364800000001,17.187062400000002,22.296729600000003]"), std::string::npos) << areas;
}

} // namespace
