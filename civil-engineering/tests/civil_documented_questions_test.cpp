//===- civil_documented_questions_test.cpp - Tests of the civil model's documented questions --===//
//
// Tests of the documented questions of the civil model data: their outcomes,
// their order, the SI inputs of the questions that solve, and the checks.
#include "zu/civil/model_data.h"

#include "civil_stated_values.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::ordered_json;
using civil_questions::Assignments;
using civil_questions::phrases;
using civil_questions::stated_values;

const ordered_json& model() {
  static const ordered_json data = ordered_json::parse(zu::civil::civil_model_json());
  return data;
}

const ordered_json& capability(const std::string& key) {
  const auto& procs = model()["procedures"];
  auto it = std::find_if(procs.begin(), procs.end(), [&](const ordered_json& p) { return p["key"] == key; });
  EXPECT_NE(it, procs.end()) << key;
  return *it;
}

// The forms of each capability, in model order.
std::map<std::string, std::vector<ordered_json>> forms_by_capability() {
  std::map<std::string, std::vector<ordered_json>> by_key;
  const auto& forms = model()["forms"];
  size_t f = 0;
  for (const auto& p : model()["procedures"]) {
    for (size_t i = 0; i < p["questions"].size() && f < forms.size(); ++i, ++f)
      by_key[p["key"]].push_back(forms[f]);
  }
  return by_key;
}

TEST(CivilStatedValues, ReadsPhrasesAndValues) {
  const Assignments expected = {{"gauge x", "[2, 8, 5]"}, {"rainfall", "[45, 60]"}, {"depth", "0.4 m"}};
  EXPECT_EQ(stated_values("Thiessen with gauge x = [2, 8, 5], rainfall = [45, 60] and depth = 0.4 m."), expected);
  EXPECT_EQ(stated_values("Levelling with sight types = [BS, IS, FS] and level = 100 m.").front().second,
            "[BS, IS, FS]");
}

TEST(CivilDocumentedQuestions, OutcomeCounts) {
  const auto& forms = model()["forms"];
  ASSERT_EQ(forms.size(), 390u);
  std::map<std::string, int> outcomes;
  for (const auto& f : forms)
    outcomes[f["outcome"]]++;
  EXPECT_EQ(outcomes, (std::map<std::string, int>{
                          {"SOLVED", 176}, {"UNRECOGNIZED_FORMAT", 88}, {"NEEDS_INPUT", 87}, {"INVALID_INPUT", 39}}));
}

// "forms" repeats every capability's questions in catalogue order, and each
// capability's questions follow one pattern: the two templates, the question
// with a value left out, the first template with a stray value, and last the
// question with values out of range.
TEST(CivilDocumentedQuestions, EachCapabilityFollowsThePattern) {
  const auto by_key = forms_by_capability();
  size_t total = 0;
  std::set<std::string> with_invalid;
  for (const auto& p : model()["procedures"]) {
    const std::string key = p["key"];
    SCOPED_TRACE(key);
    const auto& qs = p["questions"];
    ASSERT_GE(qs.size(), 3u);
    ASSERT_LE(qs.size(), 5u);
    const auto& forms = by_key.at(key);
    ASSERT_EQ(forms.size(), qs.size());
    total += forms.size();
    std::vector<std::string> outcomes;
    for (size_t i = 0; i < qs.size(); ++i) {
      EXPECT_EQ(forms[i]["q"], qs[i]);
      outcomes.push_back(forms[i]["outcome"]);
      if (forms[i]["outcome"] == "SOLVED") {
        EXPECT_EQ(forms[i]["key"], key);
        EXPECT_EQ(forms[i].size(), 5u);
      } else {
        EXPECT_EQ(forms[i].size(), 2u);
      }
    }
    ASSERT_EQ(outcomes[0], "SOLVED");
    ASSERT_EQ(outcomes[1], "SOLVED");
    const std::string first = qs[0];
    auto unrecognized = std::find(outcomes.begin(), outcomes.end(), "UNRECOGNIZED_FORMAT");
    ASSERT_NE(unrecognized, outcomes.end());
    EXPECT_EQ(qs[unrecognized - outcomes.begin()], first.substr(0, first.size() - 1) + " and colour = 3.");
    bool needs = outcomes[2] == "NEEDS_INPUT";
    EXPECT_EQ(unrecognized - outcomes.begin(), needs ? 3 : 2);
    if (outcomes.back() == "INVALID_INPUT")
      with_invalid.insert(key);
    EXPECT_EQ(qs.size(), 3u + needs + (outcomes.back() == "INVALID_INPUT"));
    if (needs) {
      // The question leaves out at least one value that the templates state.
      auto stated = phrases(stated_values(qs[2]));
      auto t0 = phrases(stated_values(qs[0])), t1 = phrases(stated_values(qs[1]));
      for (const auto& phrase : stated)
        EXPECT_TRUE(std::count(t0.begin(), t0.end(), phrase) || std::count(t1.begin(), t1.end(), phrase)) << phrase;
      EXPECT_LT(stated.size(), std::max(t0.size(), t1.size()));
    } else {
      EXPECT_EQ(key, "weibull_plotting_positions");
    }
  }
  EXPECT_EQ(total, 390u);
  EXPECT_EQ(with_invalid,
            (std::set<std::string>{
                "circular_channel_section", "consolidation_settlement_oc", "consolidation_time",
                "coulomb_active_thrust", "coulomb_passive_thrust", "critical_depth_circular",
                "design_return_period_for_risk", "effective_stress_at_depth", "falling_head_permeability",
                "flood_exceedance_risk", "gradually_varied_flow_length", "hazen_williams_head_loss",
                "horizontal_circular_curve", "horton_infiltration", "hydraulic_jump_rectangular",
                "infinite_slope_factor_of_safety", "kirpich_time_of_concentration", "manning_partially_full_pipe",
                "manning_velocity", "mohr_coulomb_failure_stress", "muskingum_routing", "orifice_discharge",
                "plasticity_liquidity_index", "rankine_active_thrust", "rankine_passive_thrust",
                "rational_method_peak_runoff", "rectangular_channel_section", "rectangular_weir_discharge",
                "relative_density_from_unit_weights", "scs_curve_number_runoff", "secondary_compression_settlement",
                "soil_phase_from_lab_masses", "soil_phase_relations", "strip_footing_bearing_capacity",
                "terzaghi_bearing_capacity", "thiem_confined_transmissivity", "trapezoidal_channel_section",
                "v_notch_weir_discharge", "vertical_parabolic_curve"}));
  EXPECT_EQ(capability("weibull_plotting_positions")["questions"].size(), 3u);
}

// Each value of "inputs" is written as the question reader expects it: numbers
// as floats, integer inputs as integers, lists as lists of floats, the edge
// list, the text and a choice as texts.
void expect_typed_inputs(const ordered_json& cap, const ordered_json& inputs, const std::string& where) {
  std::map<std::string, ordered_json> declared;
  for (const auto& in : cap["inputs"])
    declared[in["symbol"]] = in;
  for (auto it = inputs.begin(); it != inputs.end(); ++it) {
    SCOPED_TRACE(where + " input " + it.key());
    ASSERT_TRUE(declared.count(it.key()));
    const auto& in = declared[it.key()];
    const auto& v = it.value();
    const std::string type = in["type"];
    if (type == "number") {
      EXPECT_TRUE(v.is_number_float());
    } else if (type == "integer") {
      EXPECT_TRUE(v.is_number_integer());
    } else if (type == "vector") {
      ASSERT_TRUE(v.is_array());
      EXPECT_FALSE(v.empty());
      for (const auto& x : v)
        EXPECT_TRUE(x.is_number_float());
      if (in.contains("min_length")) {
        EXPECT_GE(v.size(), in["min_length"].get<size_t>());
      }
      if (in.contains("max_length")) {
        EXPECT_LE(v.size(), in["max_length"].get<size_t>());
      }
    } else if (type == "choice") {
      ASSERT_TRUE(v.is_string());
      EXPECT_NE(std::find(in["choices"].begin(), in["choices"].end(), v), in["choices"].end());
    } else {
      EXPECT_TRUE(v.is_string()) << type;
    }
  }
  for (const auto& [symbol, in] : declared) {
    if (in["required"] == true) {
      EXPECT_TRUE(inputs.contains(symbol)) << where << " lacks " << symbol;
    }
  }
}

TEST(CivilDocumentedQuestions, SolvedInputsAreTheStatedValues) {
  for (const auto& f : model()["forms"]) {
    if (f["outcome"] != "SOLVED")
      continue;
    const std::string q = f["q"];
    const auto& cap = capability(f["key"]);
    EXPECT_EQ(f["inputs"].size(), stated_values(q).size()) << q;
    expect_typed_inputs(cap, f["inputs"], q);
  }
}

// The documented example in full: its SI inputs and its three checks.
TEST(CivilDocumentedQuestions, AlternateDepthExample) {
  const auto& f = model()["forms"][0];
  EXPECT_EQ(f["q"], "Specific energy and alternate depth with discharge = 6 m^3/s, width = 2 m and depth = 0.4 m.");
  EXPECT_EQ(f["inputs"], ordered_json::parse(R"({"Q": 6.0, "b": 2.0, "y": 0.4})"));
  ASSERT_EQ(f["checks"].size(), 3u);
  EXPECT_EQ(f["checks"][0]["inputs"], ordered_json::parse(R"({"Q": 7.0, "b": 2.0, "y": 0.4})"));
  EXPECT_EQ(f["checks"][1]["inputs"], ordered_json::parse(R"({"Q": 6.0, "b": 3.0, "y": 0.4})"));
  EXPECT_EQ(f["checks"][2]["inputs"], ordered_json::parse(R"({"Q": 6.0, "b": 2.0, "y": 0.65})"));
  EXPECT_EQ(f["checks"][2]["q"],
            "Specific energy and alternate depth with discharge = 6 m^3/s, width = 2 m and depth = 0.65 m.");
  EXPECT_EQ(capability("alternate_depth_rectangular")["structured_example"],
            "solve('alternate_depth_rectangular', Q='6 m^3/s', b='2 m', y='0.4 m')");
}

// Conversions to SI, including the inputs taken as stated (kind "number")
// and percentages that a meaning reads as fractions; rainfall depths stated
// in millimetres are stored in metres like every other length.
TEST(CivilDocumentedQuestions, SampleSiConversions) {
  struct Case {
    const char* key;
    const char* symbol;
    double value;
  };
  const Case cases[] = {
      {"theis_drawdown", "Q", 2500.0 / 86400.0},
      {"theis_drawdown", "t", 86400.0},
      {"rational_method_peak_runoff", "A", 200000.0},
      {"rational_method_peak_runoff", "i", 50.0 * 0.001 / 3600.0},
      {"soil_phase_relations", "w", 0.18},
      {"vertical_parabolic_curve", "g1", 0.03},
      {"plasticity_liquidity_index", "LL", 45.0},
      {"scs_curve_number_runoff", "P", 0.1},
      {"phi_index", "R", 0.02},
      {"horton_infiltration", "k", 4.0 / 3600.0},
      {"secondary_compression_settlement", "t1", 31557600.0},
      {"relative_density_from_unit_weights", "gd", 16200.0},
      {"coulomb_active_thrust", "phi", 30.0},
  };
  for (const auto& c : cases) {
    const auto& forms = model()["forms"];
    auto it = std::find_if(forms.begin(), forms.end(), [&](const ordered_json& f) { return f.value("key", "") == c.key; });
    ASSERT_NE(it, forms.end()) << c.key;
    EXPECT_DOUBLE_EQ((*it)["inputs"][c.symbol].get<double>(), c.value) << c.key << "." << c.symbol;
  }
  const auto& hardy = *std::find_if(model()["forms"].begin(), model()["forms"].end(), [](const ordered_json& f) {
    return f.value("key", "") == "hardy_cross_network";
  });
  EXPECT_EQ(hardy["inputs"]["pipes"], "1-2, 2-3, 3-4, 4-1, 2-4");
  EXPECT_EQ(hardy["inputs"]["demands"], ordered_json::parse("[0.0, 0.04, 0.05, 0.03]"));
}

// A check is its question with exactly one stated value changed: the same
// phrases in the same order, one value text different, and the inputs
// different in exactly one symbol.
TEST(CivilDocumentedQuestions, EveryCheckChangesExactlyOneStatedValue) {
  size_t checks = 0;
  for (const auto& f : model()["forms"]) {
    if (f["outcome"] != "SOLVED")
      continue;
    const std::string q = f["q"];
    const auto original = stated_values(q);
    const auto& cap = capability(f["key"]);
    ASSERT_GE(f["checks"].size(), 1u) << q;
    ASSERT_LE(f["checks"].size(), 12u) << q;
    for (const auto& check : f["checks"]) {
      ++checks;
      ASSERT_EQ(check.size(), 2u);
      const std::string cq = check["q"];
      SCOPED_TRACE(cq);
      const auto variant = stated_values(cq);
      ASSERT_EQ(phrases(variant), phrases(original));
      int changed_values = 0;
      for (size_t i = 0; i < variant.size(); ++i)
        changed_values += variant[i].second != original[i].second;
      EXPECT_EQ(changed_values, 1);
      const auto& a = f["inputs"];
      const auto& b = check["inputs"];
      ASSERT_EQ(a.size(), b.size());
      int changed_inputs = 0;
      for (auto it = a.begin(); it != a.end(); ++it) {
        ASSERT_TRUE(b.contains(it.key()));
        changed_inputs += b[it.key()] != it.value();
      }
      EXPECT_EQ(changed_inputs, 1);
      expect_typed_inputs(cap, b, cq);
    }
  }
  EXPECT_GE(checks, 176u);
}

// Every stated value of a question that solves has its own check, except the
// values that are not varied (the edge list and the text): the checks change
// distinct stated values and together change all the others.
TEST(CivilDocumentedQuestions, OneCheckPerVariedStatedValue) {
  size_t checks = 0;
  for (const auto& f : model()["forms"]) {
    if (f["outcome"] != "SOLVED")
      continue;
    const std::string q = f["q"];
    SCOPED_TRACE(q);
    const auto original = stated_values(q);
    const auto& cap = capability(f["key"]);
    size_t fixed = 0;
    for (const auto& in : cap["inputs"]) {
      const std::string type = in["type"];
      if ((type == "edges" || type == "text") && f["inputs"].contains(in["symbol"].get<std::string>()))
        ++fixed;
    }
    std::set<size_t> changed;
    for (const auto& check : f["checks"]) {
      ++checks;
      const auto variant = stated_values(check["q"]);
      ASSERT_EQ(variant.size(), original.size());
      for (size_t i = 0; i < variant.size(); ++i) {
        if (variant[i].second != original[i].second) {
          EXPECT_TRUE(changed.insert(i).second) << "value " << i << " is changed by two checks";
        }
      }
    }
    EXPECT_EQ(changed.size(), original.size() - fixed);
    EXPECT_EQ(f["checks"].size(), original.size() - fixed);
  }
  EXPECT_EQ(checks, 628u);
}

} // namespace
