//===- model_card_test.cpp - Tests of the built-in model card and model index --===//
//
// The built-in model card and model index: their record rules, the built-in
// content's counts and the lookups the window relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/model_card.h"
#include "zu/base/json.h"
#include "zu/base/panic.h"

namespace zu::desktop {
namespace {

// Reads expected JSON written in a test. Bad text records a failure and yields a default value, so
// the caller carries on and its own comparison can fail too.
JsonValue parse(std::string_view text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : JsonValue();
}

// [SECTION] The built-in content

TEST(ModelCard, BuiltInCountsHold) {
  const ModelData& card = load_model_card(0);
  EXPECT_EQ(card.id, "civil_engineering");
  EXPECT_EQ(card.dist, "civil-engineering-zumira");
  EXPECT_EQ(card.display, "Civil Engineering");
  EXPECT_EQ(card.version, "1.5.0");
  // The checks inside the loop only bound each card. These totals over all cards catch content
  // that was added or lost while staying within those bounds.
  std::size_t conditions = 0, outputs = 0, with_unit = 0, example_inputs = 0, example_units = 0, cond_math_cards = 0,
              cond_math_elements = 0, cond_trees = 0;
  for (const auto& [id, cap] : card.caps) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cap.kind, "procedure");
    EXPECT_FALSE(cap.name.empty());
    EXPECT_FALSE(cap.purpose.empty());
    EXPECT_FALSE(cap.eq.empty());
    EXPECT_FALSE(cap.question.empty());
    ASSERT_TRUE(cap.math.has_value());
    EXPECT_FALSE(cap.target.has_value());
    EXPECT_GE(cap.conditions.size(), 1u);
    EXPECT_LE(cap.conditions.size(), 5u);
    EXPECT_GE(cap.outputs.size(), 1u);
    EXPECT_LE(cap.outputs.size(), 8u);
    // Conditions are held as general JSON values and the reader accepts other types, so the rule
    // that the built-in ones are text is checked here.
    for (const JsonValue& c : cap.conditions) EXPECT_TRUE(c.is_string());
    // The reader allows styles up to 255, but the built-in formulas use only 0, 1 and 2.
    for (const FormulaRun& r : cap.eq) EXPECT_LE(r.style, 2);
    conditions += cap.conditions.size();
    outputs += cap.outputs.size();
    for (const CardOutput& o : cap.outputs) with_unit += o.unit.empty() ? 0 : 1;
    example_inputs += cap.example.size();
    // A value in SI units, or as the question writes it with its own unit.
    for (const auto& [symbol, pair] : cap.example) example_units += pair.second.empty() ? 0 : 1;
    // Condition trees are optional for a card, but when present they run parallel to the
    // conditions, one element each. A null keeps the place of a condition that has no tree, which
    // is why elements and trees are counted separately.
    if (!cap.cond_math.empty()) {
      ++cond_math_cards;
      EXPECT_EQ(cap.cond_math.size(), cap.conditions.size());
      cond_math_elements += cap.cond_math.size();
      for (const JsonValue& t : cap.cond_math) cond_trees += t.is_null() ? 0 : 1;
    }
  }
  EXPECT_EQ(card.caps.size(), 88u);
  EXPECT_EQ(conditions, 216u);
  EXPECT_EQ(outputs, 313u);
  EXPECT_EQ(with_unit, 186u);
  EXPECT_EQ(example_inputs, 311u);
  EXPECT_EQ(example_units, 71u);
  // Read together, 61 of the 88 cards carry condition trees, and of their 155 elements 98 are
  // trees and the other 57 are null.
  EXPECT_EQ(cond_math_cards, 61u);
  EXPECT_EQ(cond_math_elements, 155u);
  EXPECT_EQ(cond_trees, 98u);
  EXPECT_EQ(card.explain.size(), 87u);
  // There are 87 explanations for 88 capabilities, and the loop below shows that each belongs to a
  // known capability. This line therefore names the single one without an explanation.
  EXPECT_EQ(card.explain.count("nash_sutcliffe_efficiency"), 0u);
  for (const auto& [id, e] : card.explain) {
    SCOPED_TRACE(id);
    EXPECT_EQ(card.caps.count(id), 1u);
    // Presence is tested before length because both texts are optional.
    EXPECT_TRUE(e.short_text && !e.short_text->empty());
    EXPECT_TRUE(e.standard_text && !e.standard_text->empty());
  }
}

// Every math tree keeps the typesetter's shape: a "g" root, known tags with
// their element counts, and no empty group.
void check_tree(const JsonValue& n, const std::string& where) {
  // The operands run left to right, so the first item is read only when the array has one. A
  // failed ASSERT leaves just this call; the caller goes on to the next sibling, so one run can
  // report several bad nodes.
  ASSERT_TRUE(n.is_array() && !n.items().empty() && n.items()[0].is_string()) << where;
  const std::string& tag = n.items()[0].as_string();
  const auto& e = n.items();
  // Extends the path given in failure messages. A fraction in the root group of a card is visited
  // as "id/g", and its two parts as "id/g/f".
  auto child = [&](std::size_t i) { check_tree(e[i], where + "/" + tag); };
  // A group differs from the other tags in holding its children in one nested array, not as
  // further elements of its own.
  if (tag == "g") {
    ASSERT_EQ(e.size(), 2u) << where;
    ASSERT_TRUE(e[1].is_array() && !e[1].items().empty()) << where << ": an empty group";
    for (const JsonValue& c : e[1].items()) check_tree(c, where + "/g");
  } else if (tag == "i" || tag == "n" || tag == "o" || tag == "r" || tag == "p" || tag == "t") {
    // These tags are leaves: one non-empty text and nothing below it.
    ASSERT_TRUE(e.size() == 2 && e[1].is_string() && !e[1].as_string().empty()) << where;
  } else if (tag == "s") {
    ASSERT_TRUE(e.size() == 2 && e[1].is_number()) << where;
  } else if (tag == "_" || tag == "^" || tag == "f") {
    // The size is settled before child() indexes into the node, here and in the branches below. In
    // the tree for R to the power 1/6, element 1 is the base and element 2 the exponent.
    ASSERT_EQ(e.size(), 3u) << where;
    child(1);
    child(2);
  } else if (tag == "^_") {
    // Takes three subtrees, one more than "_" or "^" alone.
    ASSERT_EQ(e.size(), 4u) << where;
    child(1);
    child(2);
    child(3);
  } else if (tag == "q") {
    ASSERT_EQ(e.size(), 2u) << where;
    child(1);
  } else if (tag == "d") {
    // Two texts come before the subtree, so the child sits at index 3. The texts may be empty.
    ASSERT_TRUE(e.size() == 4 && e[1].is_string() && e[2].is_string()) << where;
    child(3);
  } else if (tag == "L") {
    ASSERT_TRUE(e.size() == 4 && e[1].is_string()) << where;
    // Either subtree may be left out, but its slot must still be there as null, as the size check
    // demands four elements.
    if (!e[2].is_null()) child(2);
    if (!e[3].is_null()) child(3);
  } else if (tag == "a") {
    ASSERT_TRUE(e.size() == 3 && e[1].is_string()) << where;
    child(2);
  } else {
    // A tag outside the list fails, so a new tag in the card data needs a branch here first.
    FAIL() << where << ": unknown tag " << tag;
  }
}

TEST(ModelCard, EveryTreeHasTheTypesettersShape) {
  for (const auto& [id, cap] : load_model_card(0).caps) {
    ASSERT_TRUE(cap.math.has_value()) << id;
    // check_tree accepts any known tag at the top, so the rule that a whole tree starts with a
    // group is checked separately.
    EXPECT_EQ(cap.math->items()[0].as_string(), "g") << id;
    check_tree(*cap.math, id);
    // A null stands for a condition without a tree and has no shape to check.
    for (const JsonValue& t : cap.cond_math)
      if (!t.is_null()) {
        EXPECT_EQ(t.items()[0].as_string(), "g") << id;
        check_tree(t, id + " condition");
      }
  }
}

TEST(ModelCard, ManningFromChezyIsTheDocumentedCard) {
  const CapData* cap = find_cap_data("civil_engineering", "manning_from_chezy");
  // Fatal, because every following line dereferences the pointer.
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->name, "Manning's n from a Chezy coefficient");
  EXPECT_EQ(cap->kind, "procedure");
  EXPECT_EQ(cap->purpose,
            "The Manning roughness n equivalent to a Chezy coefficient C at hydraulic radius R (SI units).");
  // The formula is split where the style changes. The exponent 1/6 is a run of its own in style 1,
  // between two runs in style 0, so the texts joined without styles would read "n = R1/6/C".
  EXPECT_EQ(cap->eq, (std::vector<FormulaRun>{{"n = R", 0}, {"1/6", 1}, {"/C", 0}}));
  ASSERT_EQ(cap->conditions.size(), 1u);
  // Conditions are stored as JSON values, so the expected text is wrapped to be compared as one.
  EXPECT_EQ(cap->conditions[0], JsonValue::string("C, R > 0"));
  ASSERT_EQ(cap->outputs.size(), 1u);
  EXPECT_EQ(cap->outputs[0].symbol, "n");
  EXPECT_EQ(cap->outputs[0].meaning, "Manning roughness coefficient");
  EXPECT_EQ(cap->outputs[0].unit, "");
  EXPECT_EQ(cap->question, "Manning n from chezy with Chezy C = 60 m^0.5/s and hydraulic radius = 1.2 m.");
  ASSERT_TRUE(cap->math.has_value());
  // Both sides are compared as parsed values, so the line break and spacing in the literal do not
  // matter. The tree says the same as the runs above: a fraction with R to the power 1/6 over C.
  EXPECT_EQ(*cap->math, parse(R"(["g", [["i", "n"], ["o", "="], ["f", ["g", [["^", ["i", "R"],
      ["g", [["n", "1"], ["r", "/"], ["n", "6"]]]]]], ["g", [["i", "C"]]]]]])"));
  ASSERT_EQ(cap->cond_math.size(), 1u);
  EXPECT_EQ(cap->cond_math[0], parse(R"(["g", [["i", "C"], ["p", ","], ["i", "R"], ["o", ">"], ["n", "0"]]])"));
  EXPECT_EQ(cap->example.size(), 2u);
  // The unit is empty although the question writes m^0.5/s, because a value already in SI units
  // carries no unit of its own.
  EXPECT_EQ(cap->example.at("C"), (std::pair<std::string, std::string>{"60", ""}));
  EXPECT_EQ(cap->example.at("R"), (std::pair<std::string, std::string>{"1.2", ""}));
  const Explain& e = load_model_card(0).explain.at("manning_from_chezy");
  // The placeholders refer to this card's own symbols: {out:n} to the output n, and {in:C} and
  // {in:R} to the keys of the example. Renaming a symbol in one place would leave the sentence
  // pointing at nothing.
  EXPECT_EQ(e.short_text, "The Manning roughness coefficient is {out:n}, derived from a Chezy coefficient of {in:C} and "
                          "hydraulic radius of {in:R}.");
}

// [SECTION] The index

TEST(ModelIndexData, CivilRecordListsTheTopicsInDisplayOrder) {
  const ModelIndex& index = load_model_index();
  ASSERT_EQ(index.size(), 1u);
  const IndexModel& m = index[0];
  EXPECT_EQ(m.id, "civil_engineering");
  EXPECT_EQ(m.display, "Civil Engineering");
  EXPECT_EQ(m.field, "Engineering");
  EXPECT_EQ(m.summary,
            "pipe and open-channel hydraulics, hydrology, groundwater flow, soil mechanics and foundations, water "
            "networks and surveying");
  EXPECT_EQ(m.version, "1.5.0");
  // Both levels are compared in order. The topics run alphabetically but the entries within a
  // topic do not, so sorting the ids would fail this test.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
      {"Foundations",
       {"coulomb_active_thrust", "coulomb_passive_thrust", "rankine_active_thrust", "rankine_passive_thrust",
        "terzaghi_bearing_capacity", "strip_footing_bearing_capacity", "stress_below_rectangular_load",
        "stress_below_strip_load", "stress_below_circular_load"}},
      {"Groundwater",
       {"darcy_flow_layered_soil", "well_field_drawdown", "falling_head_permeability", "thiem_unconfined_conductivity",
        "theis_drawdown", "cooper_jacob_analysis", "thiem_confined_transmissivity", "dupuit_flow_with_recharge"}},
      {"Hydrology",
       {"thiessen_polygon_rainfall", "unit_hydrograph_convolution", "green_ampt_infiltration", "gumbel_design_flood",
        "horton_infiltration", "kling_gupta_efficiency", "log_pearson_iii_design_flood", "muskingum_routing",
        "nash_sutcliffe_efficiency", "rational_method_peak_runoff", "phi_index", "design_return_period_for_risk",
        "weibull_plotting_positions", "flood_exceedance_risk", "scs_curve_number_runoff",
        "kirpich_time_of_concentration", "unit_hydrograph_derivation"}},
      {"Open-channel hydraulics",
       {"broad_crested_weir_discharge", "chezy_from_manning", "chezy_velocity", "critical_depth_circular",
        "critical_depth_rectangular", "critical_depth_trapezoidal", "orifice_discharge", "channel_froude_number",
        "hydraulic_jump_rectangular", "gradually_varied_flow_length", "manning_rectangular_discharge",
        "manning_trapezoidal_discharge", "manning_partially_full_pipe", "manning_velocity", "manning_from_chezy",
        "normal_depth_rectangular", "normal_depth_trapezoidal", "circular_channel_section",
        "rectangular_channel_section", "rectangular_weir_discharge", "alternate_depth_rectangular",
        "trapezoidal_channel_section", "v_notch_weir_discharge"}},
      {"Pipe flow and water networks",
       {"parallel_pipes_hazen_williams", "hazen_williams_head_loss", "hazen_williams_flow", "hardy_cross_network",
        "three_reservoir_problem"}},
      {"Soil mechanics",
       {"degree_of_consolidation", "coefficient_of_consolidation", "direct_shear_strength_parameters",
        "triaxial_strength_parameters", "thick_clay_layer_settlement", "grain_size_coefficients",
        "excess_pore_pressure_isochrone", "infinite_slope_factor_of_safety", "liquid_limit_flow_curve",
        "mohr_coulomb_failure_stress", "proctor_compaction_optimum", "plasticity_liquidity_index",
        "consolidation_settlement_nc", "consolidation_settlement_oc", "relative_density_from_unit_weights",
        "secondary_compression_settlement", "soil_phase_relations", "soil_phase_from_lab_masses",
        "consolidation_time", "effective_stress_at_depth"}},
      {"Surveying",
       {"area_from_offsets", "traverse_bowditch_adjustment", "earthwork_volume_end_areas",
        "horizontal_circular_curve", "vertical_parabolic_curve", "levelling_rise_and_fall"}},
  };
  // Fatal, so that the loop can index both lists with the same counter.
  ASSERT_EQ(m.topics.size(), expected.size());
  std::size_t entries = 0;
  for (std::size_t t = 0; t < expected.size(); ++t) {
    EXPECT_EQ(m.topics[t].name, expected[t].first);
    // The ids are gathered first and compared as one list, so a failure prints the whole order of
    // a topic and not a single mismatch.
    std::vector<std::string> ids;
    for (const IndexEntry& e : m.topics[t].caps) {
      ids.push_back(e.id);
      EXPECT_EQ(e.kind, "procedure");
      // Index names are the card names.
      const CapData* cap = find_cap_data("civil_engineering", e.id);
      // Every index entry must lead to a card, otherwise the window could list a capability it
      // cannot show.
      ASSERT_NE(cap, nullptr) << e.id;
      EXPECT_EQ(e.name, cap->name);
    }
    EXPECT_EQ(ids, expected[t].second) << expected[t].first;
    entries += ids.size();
  }
  // The topics hold 9, 8, 17, 23, 5, 20 and 6 entries, which make 88. That equals the number of
  // capabilities in the card, and as the expected ids are all different, the index covers every
  // one.
  EXPECT_EQ(entries, 88u);
}

// [SECTION] Lookups

TEST(ModelCardLookups, WorkedExampleIsTheFirstFoundationsQuestion) {
  // The expected text is the question of coulomb_active_thrust, the first entry of the first
  // topic, so reordering that topic in the index changes the worked example.
  EXPECT_EQ(worked_example_question("civil_engineering"),
            "Coulomb active thrust with friction angle = 30 degrees, wall friction angle = 20 degrees, backfill "
            "slope = 10 degrees, unit weight = 18 kN/m^3 and height = 6 m.");
  // A different case, a trailing space, an empty id and an unknown model each give no question.
  // Nothing is trimmed or folded before the comparison.
  for (const char* other : {"Civil_engineering", "civil_engineering ", "", "physics"})
    EXPECT_EQ(worked_example_question(other), std::nullopt) << other;
}

TEST(ModelCardLookups, FindCapDataMatchesIdsExactly) {
  // One id that is found comes first, so the null results below cannot come from a lookup that
  // never succeeds.
  EXPECT_NE(find_cap_data("civil_engineering", "theis_drawdown"), nullptr);
  const std::vector<std::pair<std::string, std::string>> none{
      {"CIVIL_ENGINEERING", "theis_drawdown"}, {"civil_engineering ", "theis_drawdown"},
      {"civil_engineering", "Theis_drawdown"}, {"civil_engineering", "no_such_capability"},
      {"civil_engineering", ""}};
  // Both parts of the key must match exactly; a wrong model or a wrong capability gives a null
  // pointer and not a panic.
  for (const auto& [model, cap] : none) EXPECT_EQ(find_cap_data(model, cap), nullptr) << model << "/" << cap;
}

TEST(ModelCardLookups, FirstCardQuestionPassesOverMissingAndEmptyQuestions) {
  // Card "a" has no question at all, which the reader turns into an empty text. The lookup
  // therefore meets both an id that is not in the card and a question that is empty.
  const CardRead read = read_model_card(R"({"id": "m", "display": "M", "caps": {
      "a": {"name": "A"}, "b": {"name": "B", "question": "What of b?"}, "c": {"name": "C", "question": "And c?"}}})");
  ASSERT_TRUE(read.card) << read.fault;
  const std::vector<IndexEntry> entries{{"missing", "X", "procedure"}, {"a", "A", "procedure"},
                                        {"b", "B", "procedure"}, {"c", "C", "procedure"}};
  // The search follows the order of the entries: "missing" has no card, "a" has no question, "b"
  // answers, and "c" is not needed.
  EXPECT_EQ(first_card_question(*read.card, entries), "What of b?");
  // With only the two unusable entries left, the result is empty and not a blank question.
  EXPECT_EQ(first_card_question(*read.card, {entries[0], entries[1]}), std::nullopt);
}

TEST(ModelCardLookups, EveryThreadGetsTheOneCard) {
  // One slot per thread, so the writes do not overlap, and the slots are read only after all
  // threads are joined.
  const ModelData* seen[4] = {};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) threads.emplace_back([&seen, k] { seen[k] = &load_model_card(0); });
  for (std::thread& t : threads) t.join();
  for (const ModelData* p : seen) EXPECT_EQ(p, &load_model_card(0));
}

// [SECTION] Record rules of the card

constexpr std::string_view kHead = R"({"id": "m", "display": "M", "caps": )";

// kHead ends just after the "caps" key, so each case built on it supplies the value and the
// closing brace. Repeated fields are faults inside a record, unlike repeated keys of the maps,
// which the tests below accept. A style must be written as an integer, so 1.0 fails although its
// value is whole.
TEST(ModelCardRecords, FaultsGiveNoCard) {
  // Each text breaks one rule; the reader gives no card and states the fault.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"duplicate name", std::string(kHead) + R"({"a": {"name": "A", "name": "B"}}})"},
      {"missing caps", R"({"id": "m", "display": "M"})"},
      {"missing id", R"({"display": "M", "caps": {}})"},
      {"missing name", std::string(kHead) + R"({"a": {"kind": "procedure"}}})"},
      {"string style", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", "1"]]}}})"},
      {"style 256", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", 256]]}}})"},
      {"style -1", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", -1]]}}})"},
      {"fractional style", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", 1.5]]}}})"},
      {"style 1.0", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", 1.0]]}}})"},
      {"run of three", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", 0, 0]]}}})"},
      {"run of one", std::string(kHead) + R"({"a": {"name": "A", "eq": [["x"]]}}})"},
      {"example of one", std::string(kHead) + R"({"a": {"name": "A", "example": {"x": ["1"]}}}})"},
      {"number as text", std::string(kHead) + R"({"a": {"name": "A", "question": 3}}})"},
      {"null name", std::string(kHead) + R"({"a": {"name": null}}})"},
      {"caps as list", R"({"id": "m", "display": "M", "caps": []})"},
      {"output as text", std::string(kHead) + R"({"a": {"name": "A", "outputs": ["n"]}}})"},
      {"duplicate output key", std::string(kHead) + R"({"a": {"name": "A", "outputs": [{"unit": "m", "unit": "m"}]}}})"},
      {"duplicate explain key", std::string(kHead) + R"({}, "explain": {"a": {"short": "x", "short": "y"}}})"},
      {"duplicate top key", R"({"id": "m", "id": "n", "display": "M", "caps": {}})"},
      {"text after the object", std::string(kHead) + "{}} x"},
      {"malformed JSON", std::string(kHead) + "{"},
      {"not an object", "[]"},
  };
  for (const auto& [name, text] : cases) {
    const CardRead read = read_model_card(text);
    EXPECT_FALSE(read.card.has_value()) << name;
    // The position is part of every fault, including those about the whole text, such as a wrong
    // outer type or trailing characters.
    EXPECT_NE(read.fault.find(" at line "), std::string::npos) << name << ": " << read.fault;
  }
}

TEST(ModelCardRecords, FaultTextNamesTheFieldAndPlace) {
  // Written with escapes and not as a raw literal so that \n is a real line break. On the second
  // line the repeated key opens at column 30, counting from 1, and that is the place reported.
  const CardRead dup = read_model_card("{\"id\": \"m\", \"display\": \"M\",\n \"caps\": {\"a\": {\"name\": \"A\", \"name\": \"B\"}}}");
  EXPECT_EQ(dup.fault, "duplicate field `name` at line 2 column 30");
  const CardRead missing = read_model_card(R"({"id": "m", "display": "M"})");
  // A missing field is known only when the object ends, so the position is that of the closing
  // brace, the 27th character.
  EXPECT_EQ(missing.fault, "missing field `caps` at line 1 column 27");
  const CardRead style = read_model_card(std::string(kHead) + R"({"a": {"name": "A", "eq": [["x", 256]]}}})");
  // kHead is 36 characters long and the number starts 34 characters later, which gives column 70.
  // The fault points at the value itself and not at the run or the card around it.
  EXPECT_EQ(style.fault, "invalid value: 256, expected an integer from 0 to 255 at line 1 column 70");
}

TEST(ModelCardRecords, OptionalFieldsAndUnknownKeys) {
  // Unknown keys are skipped whatever their value, here a text, a nested object inside the top
  // record, and "extra" inside a card.
  const CardRead read = read_model_card(std::string(R"({"field": "ignored", "summary": {"any": [1]}, )") +
                                        R"("id": "m", "display": "M", "caps": {
      "only": {"name": "Only"},
      "nulls": {"name": "N", "math": null, "target": null, "cond_math": [null, ["g", [["i", "x"]]]]},
      "styles": {"name": "S", "eq": [["a", 0], ["b", 255], ["c", 2]], "math": "x", "extra": {"a": 1},
                 "target": "y", "example": {"x": ["1", "m"], "x": ["2", ""]}, "conditions": ["c", 3]}},
    "explain": {"only": {"short": null}, "styles": {"standard": "s"}, "only": {"short": "last"}}})");
  ASSERT_TRUE(read.card) << read.fault;
  const ModelData& card = *read.card;
  // A text that is absent reads as empty, so these two fields cannot tell "not given" from "given
  // as empty".
  EXPECT_EQ(card.dist, "");
  EXPECT_EQ(card.version, "");
  const CapData& only = card.caps.at("only");
  EXPECT_EQ(only.kind, "");
  EXPECT_EQ(only.purpose, "");
  EXPECT_TRUE(only.eq.empty());
  EXPECT_FALSE(only.math.has_value());
  EXPECT_TRUE(only.conditions.empty());
  EXPECT_TRUE(only.cond_math.empty());
  EXPECT_TRUE(only.outputs.empty());
  EXPECT_EQ(only.question, "");
  EXPECT_FALSE(only.target.has_value());
  EXPECT_TRUE(only.example.empty());
  const CapData& nulls = card.caps.at("nulls");
  // An explicit null for an optional field means the same as leaving the field out.
  EXPECT_FALSE(nulls.math.has_value());
  EXPECT_FALSE(nulls.target.has_value());
  ASSERT_EQ(nulls.cond_math.size(), 2u);
  // Inside the list, by contrast, null is kept as an element. Dropping it would shift the later
  // trees against their conditions.
  EXPECT_TRUE(nulls.cond_math[0].is_null());
  const CapData& styles = card.caps.at("styles");
  // Style 255 is the highest value accepted; the fault cases above show 256 and -1 refused.
  EXPECT_EQ(styles.eq, (std::vector<FormulaRun>{{"a", 0}, {"b", 255}, {"c", 2}}));
  // The reader stores any JSON value as math, even a plain text. The shape of a tree is checked
  // only for the built-in content, by check_tree.
  EXPECT_EQ(styles.math, JsonValue::string("x"));
  EXPECT_EQ(styles.target, "y");
  // A repeated key of a map keeps its last value.
  EXPECT_EQ(styles.example.at("x"), (std::pair<std::string, std::string>{"2", ""}));
  // A number among the conditions is accepted as it stands.
  EXPECT_EQ(styles.conditions.size(), 2u);
  // The later record replaces the earlier one as a whole, so its null "short" leaves no trace.
  EXPECT_EQ(card.explain.at("only").short_text, "last");
  // An explanation keeps absent apart from empty, unlike the plain text fields of a card.
  EXPECT_EQ(card.explain.at("styles").short_text, std::nullopt);
  EXPECT_EQ(card.explain.at("styles").standard_text, "s");
}

TEST(ModelCardRecords, RepeatedCapabilityKeepsTheLastCard) {
  // The outer map lets a key repeat, while the same repetition of "name" inside one card is a
  // fault.
  const CardRead read = read_model_card(std::string(kHead) + R"({"a": {"name": "first"}, "a": {"name": "second"}}})");
  ASSERT_TRUE(read.card) << read.fault;
  EXPECT_EQ(read.card->caps.size(), 1u);
  EXPECT_EQ(read.card->caps.at("a").name, "second");
}

// Damaged copies of the built-in card (cut short, or one byte replaced by a
// structural character) read as a card or as a fault, never a crash.
TEST(ModelCardRecords, DamagedCardTextsNeverCrash) {
  const std::string_view text = built_in_models()[0].card_text;
  // Makes sure there is a real text to damage; an empty one would also make the remainder below
  // divide by zero.
  ASSERT_GT(text.size(), 1000u);
  const std::string marks = "\"{}[],:0-n";
  std::size_t faults = 0;
  for (std::size_t k = 0; k < 60; ++k) {
    // Fixed steps of 7919 scatter the positions over the text but give the same ones on every run.
    // The first is 13, the second 7932, each reduced modulo the length.
    const std::size_t at = (k * 7919 + 13) % text.size();
    // The position is always below the length, so the cut removes at least one character.
    faults += read_model_card(text.substr(0, at)).card ? 0 : 1;
    std::string changed(text);
    // The ten marks take turns, so each is tried six times in 60 rounds.
    changed[at] = marks[k % marks.size()];
    const CardRead read = read_model_card(changed);
    // The new byte may fall inside a text or equal the old one, leaving a valid card, so either
    // outcome passes. What is ruled out is no card and no fault.
    EXPECT_TRUE(read.card.has_value() || !read.fault.empty());
  }
  EXPECT_EQ(faults, 60u);  // a cut-short text never reads
}

// [SECTION] Record rules of the index

std::string index_text(std::string_view entry, std::string_view id = "civil_engineering") {
  // Builds an index of one record with one topic holding the given entry. Both arguments are
  // pasted in unescaped, so a caller can pass a deliberately malformed entry, and only the entry
  // or the id differs between texts.
  return std::string(R"([{"id": ")") + std::string(id) +
         R"(", "display": "D", "field": "F", "summary": "S", "version": "1",
            "topics": [{"name": "T", "caps": [)" + std::string(entry) + "]}]}]";
}

TEST(ModelIndexRecords, EntriesHoldExactlyThreeTexts) {
  const IndexRead ok = read_model_index(index_text(R"(["a", "A", "procedure"])"));
  ASSERT_TRUE(ok.index) << ok.fault;
  ASSERT_EQ(ok.index->size(), 1u);
  EXPECT_EQ((*ok.index)[0].topics[0].caps[0].name, "A");
  // One text too few, one too many, and a number where the third text belongs.
  for (const char* bad : {R"(["a", "A"])", R"(["a", "A", "procedure", "x"])", R"(["a", "A", 3])"}) {
    const std::string text = index_text(bad);
    EXPECT_FALSE(read_model_index(text).index.has_value()) << bad;
    // The same text goes through the form that panics, and run_guarded hands back the panic's
    // message, so the test can inspect it and continue.
    const std::string message = run_guarded([&] { (void)index_or_panic(text); });
    // rfind from position 0 can match only at the start, so this asks for a prefix. The reader's
    // own fault follows it, position included.
    EXPECT_EQ(message.rfind("the bundled index is valid: ", 0), 0u) << message;
    EXPECT_NE(message.find(" at line "), std::string::npos) << message;
  }
}

TEST(ModelIndexRecords, RecordsOfOtherModelsAreDropped) {
  // Each text is a complete array. To join several, substr(1, size() - 2) strips the outer
  // brackets: "[x]" has size 3, and one character from position 1 leaves "x".
  const std::string civil = index_text(R"(["a", "A", "procedure"])");
  const std::string other = index_text(R"(["b", "B", "formula"])", "physics");
  // Two civil records are both kept, in order; others are dropped.
  const std::string two = "[" + civil.substr(1, civil.size() - 2) + ", " + other.substr(1, other.size() - 2) + ", " +
                          civil.substr(1, civil.size() - 2) + "]";
  const IndexRead read = read_model_index(two);
  ASSERT_TRUE(read.index) << read.fault;
  // Of the three records the middle one is dropped, and the repeated civil id is not treated as a
  // duplicate.
  EXPECT_EQ(read.index->size(), 2u);
  const IndexRead none = read_model_index(other);
  ASSERT_TRUE(none.index) << none.fault;
  // An index without a matching record is valid and empty; it is not a fault.
  EXPECT_TRUE(none.index->empty());
  const IndexRead upper = read_model_index(index_text(R"(["a", "A", "procedure"])", "Civil_engineering"));
  ASSERT_TRUE(upper.index);
  // The model id is compared with its case, so a capital letter makes it another model.
  EXPECT_TRUE(upper.index->empty());
}

TEST(ModelIndexRecords, MissingRepeatedOrMistypedKeysFail) {
  // In order: no version, a repeated id, a version given as a number, a topic without caps, an
  // object in place of the array, and a second value after the array.
  const std::vector<std::string> bad{
      R"([{"id": "civil_engineering", "display": "D", "field": "F", "summary": "S", "topics": []}])",
      R"([{"id": "civil_engineering", "id": "x", "display": "D", "field": "F", "summary": "S", "version": "1", "topics": []}])",
      R"([{"id": "civil_engineering", "display": "D", "field": "F", "summary": "S", "version": 1, "topics": []}])",
      R"([{"id": "civil_engineering", "display": "D", "field": "F", "summary": "S", "version": "1", "topics": [{"name": "T"}]}])",
      R"({"id": "civil_engineering"})",
      R"([] [])",
  };
  for (const std::string& text : bad) EXPECT_FALSE(read_model_index(text).index.has_value()) << text;
  // Keys the record does not define are skipped.
  const IndexRead extra = read_model_index(
      R"([{"id": "civil_engineering", "display": "D", "field": "F", "summary": "S", "version": "1", "topics": [], "more": {"x": [1, 2]}}])");
  // The unknown key holds a nested object, so the reader must skip a whole value and not just one
  // token. The empty topic list is accepted as well.
  EXPECT_TRUE(extra.index.has_value()) << extra.fault;
}

} // namespace
} // namespace zu::desktop
