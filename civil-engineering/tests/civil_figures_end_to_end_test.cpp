//===- civil_figures_end_to_end_test.cpp - End-to-end tests of the civil model's own figures --===//
//
// Every SOLVED documented question of the civil model, through the compute
// and the figure request exactly as the window sends them: the model's own
// figure comes first where its key has a drawing in this build (a key whose
// drawing is still missing simply has none), and every figure of the list,
// model or generic, is a sound SVG. The test follows the dispatchers' tables
// at run time, so it covers each drawing as soon as it lands. The kinds and
// titles below are the drawings' own (fixed texts, no computation).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "civil_documented_questions.h"
#include "figures/figures.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/engine/solve_json.h"
#include "zu/engine/value.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/svg.h"

namespace zu::civil {
namespace {

using figures::testing::SvgElement;
using figures::testing::svg_elements;
using testing::DocumentedQuestion;
using testing::documented_request;
using testing::RequestClock;
using testing::solved_documented_questions;

struct Expected {
  const char* kind;
  // The whole title; a title ending in "(" is a prefix (the rest names the
  // case); an empty one is made by the field map from the model's texts.
  const char* title;
};

const std::map<std::string, Expected>& expected_figures() {
  static const std::map<std::string, Expected> table = {
      // Hydraulics.
      {"alternate_depth_rectangular", {"diagram", "Specific-energy diagram and alternate depths"}},
      {"broad_crested_weir_discharge", {"weir", "Broad-crested weir: critical depth on the crest"}},
      {"channel_froude_number", {"channel", "Froude number and flow regime"}},
      {"chezy_from_manning", {"field", ""}},
      {"circular_channel_section", {"channel", "Part-full circular conduit: wetted section"}},
      {"critical_depth_circular", {"channel", "Critical depth in a circular conduit"}},
      {"critical_depth_rectangular", {"diagram", "Specific energy and the critical depth"}},
      {"critical_depth_trapezoidal", {"channel", "Critical depth in a trapezoidal channel"}},
      {"gradually_varied_flow_length", {"profile", "Water-surface profile ("}},
      {"hardy_cross_network", {"network", "Flows in a looped pipe network"}},
      {"hydraulic_jump_rectangular", {"profile", "Hydraulic jump: sequent depths and energy loss"}},
      {"manning_from_chezy", {"field", ""}},
      {"manning_partially_full_pipe", {"channel", "Part-full pipe: Manning discharge"}},
      {"manning_rectangular_discharge", {"channel", "Manning discharge of a rectangular channel"}},
      {"manning_trapezoidal_discharge", {"channel", "Manning discharge of a trapezoidal channel"}},
      {"normal_depth_rectangular", {"channel", "Normal depth in a rectangular channel"}},
      {"normal_depth_trapezoidal", {"channel", "Normal depth in a trapezoidal channel"}},
      {"orifice_discharge", {"schematic", "Orifice discharge from a tank"}},
      {"parallel_pipes_hazen_williams", {"network", "Parallel pipes: flow split and head loss"}},
      {"rectangular_channel_section", {"channel", "Rectangular channel: wetted section"}},
      {"rectangular_weir_discharge", {"weir", "Rectangular weir: head and discharge"}},
      {"three_reservoir_problem", {"network", "Three-reservoir problem: junction head and flows"}},
      {"trapezoidal_channel_section", {"channel", "Trapezoidal channel: wetted section"}},
      {"v_notch_weir_discharge", {"weir", "V-notch weir: head and discharge"}},
      // Hydrology, groundwater, surveying and soil tests.
      {"area_from_offsets", {"diagram", "Area from offsets: trapezoidal and Simpson"}},
      {"cooper_jacob_analysis", {"fit", "Cooper-Jacob straight line of a pumping test"}},
      {"darcy_flow_layered_soil", {"field", ""}},
      {"design_return_period_for_risk", {"field", ""}},
      {"direct_shear_strength_parameters", {"fit", "Direct shear tests and the strength envelope"}},
      {"effective_stress_at_depth", {"profile", "Total, pore and effective stress with depth"}},
      {"excess_pore_pressure_isochrone", {"profile", "Consolidation isochrones in a clay layer"}},
      {"flood_exceedance_risk", {"field", ""}},
      {"kirpich_time_of_concentration", {"field", ""}},
      {"levelling_rise_and_fall", {"profile", "Levelling run: reduced levels"}},
      {"liquid_limit_flow_curve", {"fit", "Liquid limit from the flow curve"}},
      {"muskingum_routing", {"hydrograph", "Flood routing: inflow and outflow hydrographs"}},
      {"phi_index", {"hyetograph", "\u03C6-index: losses and excess rainfall"}},
      {"scs_curve_number_runoff", {"field", ""}},
      {"theis_drawdown", {"profile", "Drawdown cone round a pumped well"}},
      {"thiem_confined_transmissivity", {"profile", "Thiem confined aquifer: the drawdown cone"}},
      {"thiem_unconfined_conductivity", {"profile", "Thiem unconfined aquifer: the drawdown cone"}},
      {"thiessen_polygon_rainfall", {"map", "Thiessen polygons: area-weighted rainfall"}},
      {"traverse_bowditch_adjustment",
       {"path", "Closed traverse: misclosure and Bowditch (compass rule) adjustment: the returned points"}},
      {"vertical_parabolic_curve", {"profile", "Vertical curve: profile, BVC, PVI and turning point"}},
      {"weibull_plotting_positions", {"frequency", "Weibull plotting positions of annual peaks"}},
      {"well_field_drawdown", {"map", "Well field: superposed drawdown map"}},
      // Soils, foundations and the horizontal curve.
      {"soil_phase_relations", {"diagram", "Soil phase diagram: air, water, solids"}},
      {"coulomb_active_thrust", {"diagram", "Coulomb active thrust on a rough wall"}},
      {"rankine_active_thrust", {"diagram", "Rankine active earth pressure on a wall"}},
      {"coulomb_passive_thrust", {"diagram", "Coulomb passive thrust on a rough wall"}},
      {"rankine_passive_thrust", {"diagram", "Rankine passive earth pressure on a wall"}},
      {"terzaghi_bearing_capacity", {"schematic", "Footing: Terzaghi bearing capacity"}},
      {"horizontal_circular_curve", {"geometry", "Horizontal curve: tangents, chord and chainages"}},
      {"soil_phase_from_lab_masses", {"diagram", "Lab specimen phase diagram"}},
      {"mohr_coulomb_failure_stress", {"mohr", "Mohr-Coulomb failure: circle and envelope"}},
      {"triaxial_strength_parameters", {"mohr", "Triaxial tests: Mohr circles and strength envelope"}},
      {"strip_footing_bearing_capacity", {"schematic", "Strip footing: bearing capacity"}},
      {"infinite_slope_factor_of_safety", {"schematic", "Infinite slope: slip plane and factor of safety"}},
  };
  return table;
}

// The keys whose drawing is part of this build.
std::set<std::string> drawn_keys() {
  std::set<std::string> out;
  for (auto keys : {hydraulics_figure_keys(), hydrology_figure_keys(), soil_figure_keys(), surveying_figure_keys()})
    for (const KeyFigure& k : keys)
      if (k.draw != nullptr) out.insert(std::string(k.key));
  return out;
}

// Sound: well formed, an svg root, only the style sheet's classes, no nan
// or inf in any coordinate or path.
::testing::AssertionResult sound(const std::string& svg) {
  const figures::testing::SvgFacts f = figures::testing::parse_svg(svg);
  if (!f.well_formed) return ::testing::AssertionFailure() << "not well formed";
  if (f.root != "svg") return ::testing::AssertionFailure() << "root " << f.root;
  if (!f.unknown_classes.empty()) return ::testing::AssertionFailure() << "class " << *f.unknown_classes.begin();
  if (!f.bad_numbers.empty()) return ::testing::AssertionFailure() << "number " << *f.bad_numbers.begin();
  return ::testing::AssertionSuccess();
}

TEST(CivilFiguresEndToEnd, EveryDocumentedQuestionGivesItsModelFigureFirst) {
  const std::set<std::string> drawn = drawn_keys();
  const std::vector<DocumentedQuestion> questions = solved_documented_questions();
  ASSERT_FALSE(questions.empty());
  std::size_t with_model_figure = 0, figures_seen = 0;
  for (const DocumentedQuestion& q : questions) {
    SCOPED_TRACE(q.text);
    const std::string request = documented_request(q);
    const JsonRead answer = json_parse(solve_json(civil_model(), request));
    ASSERT_TRUE(answer.ok());
    const JsonValue* outcome = answer.value().find("outcome");
    ASSERT_TRUE(outcome && outcome->is_string());
    if (outcome->as_string() != "SOLVED") continue;  // the documented-solve test reports these
    // Without the clock: which figures come first must not depend on how
    // busy the machine is.
    const JsonRead list = json_parse(figures::figure_request(civil_model(), documented_request(q, RequestClock::Off)));
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(list.value().is_array());
    const std::vector<JsonValue>& items = list.value().items();
    for (const JsonValue& f : items) {
      const JsonValue* svg = f.find("svg");
      ASSERT_TRUE(svg && svg->is_string());
      EXPECT_TRUE(sound(svg->as_string())) << f.find("slug")->as_string();
      ++figures_seen;
    }
    if (!drawn.count(q.key)) continue;
    const auto e = expected_figures().find(q.key);
    ASSERT_NE(e, expected_figures().end()) << q.key << " is drawn but has no expected kind";
    ASSERT_FALSE(items.empty()) << q.key;
    const JsonValue& first = items.front();
    EXPECT_EQ(first.find("slug")->as_string(), figures::model_figure_slug(q.key, e->second.kind));
    EXPECT_EQ(first.find("kind")->as_string(), e->second.kind);
    const std::string title = first.find("title")->as_string();
    const std::string want = e->second.title;
    if (!want.empty() && want.back() == '(') {
      EXPECT_TRUE(title.starts_with(want)) << title;
    } else if (!want.empty()) {
      EXPECT_EQ(title, want);
    }
    // One model figure at most: no later figure carries the key's slug.
    for (std::size_t i = 1; i < items.size(); ++i)
      EXPECT_NE(items[i].find("slug")->as_string(), first.find("slug")->as_string());
    ++with_model_figure;
  }
  RecordProperty("questions", static_cast<int>(questions.size()));
  RecordProperty("with_model_figure", static_cast<int>(with_model_figure));
  RecordProperty("figures", static_cast<int>(figures_seen));
}

// A text with markup characters among the given inputs reaches every model
// figure's description escaped, and the figure still parses.
TEST(CivilFiguresEndToEnd, UserTextIsEscapedInEveryModelFigure) {
  const std::string note = "<b>&\"x\"";
  std::set<std::string> done;
  std::size_t checked = 0;
  for (const DocumentedQuestion& q : solved_documented_questions()) {
    if (!done.insert(q.key).second) continue;
    std::vector<GivenInput> inputs;
    for (const auto& [name, value] : q.inputs->members()) inputs.emplace_back(name, json_to_engine_value(value));
    const Answer answer = solve(civil_model(), q.key, inputs, std::nullopt);
    if (answer.outcome != Outcome::Solved) continue;
    figures::FigureContext ctx;
    ctx.model = &civil_model();
    ctx.key = q.key;
    // First, since the caption lists only the first eight inputs.
    ctx.inputs = inputs;
    ctx.inputs.insert(ctx.inputs.begin(), {"note", EngineValue::text(note)});
    ctx.answer = &answer;
    for (const figures::Figure& f : model_figures(ctx)) {
      SCOPED_TRACE(f.slug);
      EXPECT_TRUE(sound(f.svg));
      EXPECT_EQ(f.svg.find(note), std::string::npos);
      EXPECT_NE(f.svg.find("&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);
      std::string desc;
      for (const SvgElement& e : svg_elements(f.svg))
        if (e.name == "desc") desc = e.text;
      EXPECT_NE(desc.find("note = " + note), std::string::npos) << desc;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
  RecordProperty("figures", static_cast<int>(checked));
}

} // namespace
} // namespace zu::civil
