//===- civil_figure_dispatch_test.cpp - Tests of the civil figure hook and its dispatchers --===//
//
// The civil model's figure hook and its four dispatchers: which keys they
// know, that a key draws at most one model figure, that a key whose drawing
// is still to come gives none (never a broken one), and the figures this
// build draws for the documented questions, checked structurally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/soils/mohr.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/figure_request.h"

namespace zu::civil {
namespace {

struct Solved {
  std::vector<GivenInput> inputs;
  Answer answer;
  figures::FigureContext ctx;
};

// The context the chooser hands the hook: limit 400, none used.
std::unique_ptr<Solved> solved(const std::string& key, const std::string& inputs_json) {
  auto s = std::make_unique<Solved>();
  const JsonRead read = json_parse(inputs_json);
  EXPECT_TRUE(read.ok()) << inputs_json;
  for (const auto& [name, value] : read.value().members()) s->inputs.emplace_back(name, json_to_engine_value(value));
  s->answer = solve(civil_model(), key, s->inputs, std::nullopt);
  EXPECT_EQ(s->answer.outcome, Outcome::Solved) << key << ": " << s->answer.message;
  s->ctx.model = &civil_model();
  s->ctx.key = key;
  s->ctx.inputs = s->inputs;
  s->ctx.answer = &s->answer;
  s->ctx.solve_limit = 400;
  return s;
}

void expect_sound(const figures::Figure& f) {
  const figures::testing::SvgFacts facts = figures::testing::parse_svg(f.svg);
  EXPECT_TRUE(facts.well_formed) << f.slug;
  EXPECT_TRUE(facts.unknown_classes.empty()) << f.slug << " " << *facts.unknown_classes.begin();
  EXPECT_TRUE(facts.bad_numbers.empty()) << f.slug << " " << *facts.bad_numbers.begin();
  EXPECT_EQ(f.svg.find("nan"), std::string::npos) << f.slug;
  EXPECT_EQ(f.caption.find("nan"), std::string::npos) << f.slug;
}

// [SECTION] The key tables

// 24 + 14 + 15 + 5 keys, all distinct, all capabilities of the model.
TEST(CivilFigureDispatch, TheFourTablesHoldTheFiftyEightKeys) {
  std::set<std::string> all;
  std::size_t total = 0;
  for (const auto& [table, size] : std::vector<std::pair<std::span<const KeyFigure>, std::size_t>>{
           {hydraulics_figure_keys(), 24},
           {hydrology_figure_keys(), 14},
           {soil_figure_keys(), 15},
           {surveying_figure_keys(), 5}}) {
    EXPECT_EQ(table.size(), size);
    for (const KeyFigure& k : table) {
      all.insert(std::string(k.key));
      ++total;
      EXPECT_NE(find_capability(civil_model().procedures, k.key), nullptr) << k.key;
    }
  }
  EXPECT_EQ(total, 58u);
  EXPECT_EQ(all.size(), 58u);
}

// Each dispatcher holds the keys of its own topics and of no other.
TEST(CivilFigureDispatch, KeysSitWithTheirTopics) {
  const std::vector<std::pair<std::span<const KeyFigure>, std::set<std::string>>> tables = {
      {hydraulics_figure_keys(), {"open-channel hydraulics", "pipe flow and water networks"}},
      {hydrology_figure_keys(), {"hydrology", "groundwater"}},
      {soil_figure_keys(), {"soil mechanics", "foundations"}},
      {surveying_figure_keys(), {"surveying"}},
  };
  for (const auto& [table, topics] : tables)
    for (const KeyFigure& k : table) {
      const std::string& topic = find_capability(civil_model().procedures, k.key)->topic;
      EXPECT_TRUE(topics.count(topic)) << k.key << " of " << topic;
    }
}

// [SECTION] Routing

TEST(CivilFigureDispatch, UnknownAndUndrawnKeysGiveNoFigure) {
  // Every key whose drawing is still to come gives nothing, and solves nothing.
  Answer empty;
  empty.outcome = Outcome::Solved;
  std::size_t undrawn = 0;
  for (auto table : {hydraulics_figure_keys(), hydrology_figure_keys(), soil_figure_keys(), surveying_figure_keys()})
    for (const KeyFigure& k : table) {
      if (k.draw != nullptr) continue;
      ++undrawn;
      figures::FigureContext ctx;
      ctx.model = &civil_model();
      ctx.key = std::string(k.key);
      ctx.answer = &empty;
      EXPECT_TRUE(model_figures(ctx).empty()) << k.key;
      EXPECT_EQ(ctx.solves_used, 0u) << k.key;
    }
  RecordProperty("undrawn", static_cast<int>(undrawn));
  // A key no dispatcher knows, solved for real.
  auto s = solved("manning_velocity", R"({"n": 0.013, "R": 0.5, "S": 0.001})");
  EXPECT_TRUE(model_figures(s->ctx).empty());
  EXPECT_EQ(s->ctx.solves_used, 0u);
  // A key of a known length with other letters, and no key at all.
  figures::FigureContext odd;
  odd.model = &civil_model();
  odd.answer = &empty;
  odd.key = "orifice_dischargf";
  EXPECT_TRUE(topic_figures(odd).empty());
  odd.key = "";
  EXPECT_TRUE(model_figures(odd).empty());
}

struct Drawn {
  const char* key;
  const char* inputs;
  const char* slug;
  const char* kind;
};

const std::vector<Drawn> kDrawnHere = {
    {"chezy_from_manning", R"({"R": 0.75, "n": 0.013})", "chezy-from-manning-field", "field"},
    {"manning_from_chezy", R"({"C": 60.0, "R": 1.2})", "manning-from-chezy-field", "field"},
    {"kirpich_time_of_concentration", R"({"L": 1500.0, "S": 0.02})", "kirpich-time-of-concentration-field", "field"},
    {"darcy_flow_layered_soil", R"({"A": 50.0, "H": [1.5, 2.0, 1.0], "K": [2e-05, 5e-07, 0.0001], "dh": 3.0})",
     "darcy-flow-layered-soil-field", "field"},
    {"design_return_period_for_risk", R"({"R": 0.1, "n": 50})", "design-return-period-for-risk-field", "field"},
    {"flood_exceedance_risk", R"({"T": 100.0, "n": 50})", "flood-exceedance-risk-field", "field"},
    {"mohr_coulomb_failure_stress", R"({"c": 15000.0, "phi": 28.0, "s3": 100000.0})",
     "mohr-coulomb-failure-stress-mohr", "mohr"},
    {"triaxial_strength_parameters", R"({"s1": [330.0, 590.0, 860.0], "s3": [100.0, 200.0, 300.0]})",
     "triaxial-strength-parameters-mohr", "mohr"},
};

// The hook without its time window, so that a slow machine cannot change
// what is drawn.
std::vector<figures::Figure> dispatched(figures::FigureContext& ctx) { return topic_figures(ctx); }

// Each key this build draws gives exactly one sound figure.
TEST(CivilFigureDispatch, TheFiguresOfThisBuild) {
  for (const Drawn& d : kDrawnHere) {
    auto s = solved(d.key, d.inputs);
    const std::vector<figures::Figure> figs = dispatched(s->ctx);
    ASSERT_EQ(figs.size(), 1u) << d.key;
    EXPECT_EQ(figs[0].slug, d.slug);
    EXPECT_EQ(figs[0].kind, d.kind);
    EXPECT_NE(figs[0].caption.find(" Your inputs: "), std::string::npos) << d.key;
    EXPECT_NE(figs[0].svg.find("<title id=\"zum-" + std::string(d.slug) + "-t\">"), std::string::npos) << d.key;
    expect_sound(figs[0]);
    // Only the Mohr figures draw without solving again.
    if (std::string(d.kind) == "mohr") { EXPECT_EQ(s->ctx.solves_used, 0u) << d.key; }
  }
}

// A key gets its figure from the dispatcher of its topic and from no other
// (a soil test and the horizontal curve were once drawn by a neighbour's).
TEST(CivilFigureDispatch, OnlyTheTopicsOwnDispatcherDrawsAKey) {
  using Dispatcher = std::vector<figures::Figure> (*)(figures::FigureContext&);
  const std::vector<std::pair<const char*, Dispatcher>> dispatchers = {
      {"hydraulics", &hydraulics_figures},
      {"hydrology", &hydrology_figures},
      {"soils", &soil_figures},
      {"surveying", &surveying_figures},
  };
  struct Row {
    const char* key;
    const char* inputs;
    const char* dispatcher;
    const char* slug;
  };
  const Row rows[] = {
      {"chezy_from_manning", R"({"R": 2.0, "n": 0.03})", "hydraulics", "chezy-from-manning-field"},
      {"flood_exceedance_risk", R"({"T": 100.0, "n": 50})", "hydrology", "flood-exceedance-risk-field"},
      {"mohr_coulomb_failure_stress", R"({"c": 0.0, "phi": 35.0, "s3": 200000.0})", "soils",
       "mohr-coulomb-failure-stress-mohr"},
      {"liquid_limit_flow_curve", R"({"PL": 21.0, "blows": [15.0, 22.0, 30.0, 38.0], "w": [42.1, 40.3, 38.7, 37.6]})",
       "soils", "liquid-limit-flow-curve-fit"},
      {"horizontal_circular_curve", R"({"Delta": 40.0, "PI": 1250.0, "R": 300.0})", "surveying",
       "horizontal-circular-curve-geometry"},
  };
  for (const Row& r : rows) {
    auto s = solved(r.key, r.inputs);
    for (const auto& [name, dispatcher] : dispatchers) {
      const std::vector<figures::Figure> drawn = dispatcher(s->ctx);
      if (std::string(name) != r.dispatcher) {
        EXPECT_TRUE(drawn.empty()) << r.key << " drawn by " << name;
        continue;
      }
      ASSERT_EQ(drawn.size(), 1u) << r.key;
      EXPECT_EQ(drawn[0].slug, r.slug);
    }
  }
}

// Through the figure request (and so the hook stored in the model) the model
// figure comes first, then the generic ones. The Mohr figure solves nothing
// again, so the hook's time window cannot leave it out.
TEST(CivilFigureDispatch, TheRequestPutsTheModelFigureFirst) {
  const std::string list = figures::figure_request(
      civil_model(),
      R"({"key": "mohr_coulomb_failure_stress", "inputs": {"c": 15000.0, "phi": 28.0, "s3": 100000.0}, "clock": false})");
  const JsonRead read = json_parse(list);
  ASSERT_TRUE(read.ok());
  ASSERT_GE(read.value().items().size(), 2u);
  EXPECT_EQ(read.value().items()[0].find("slug")->as_string(), "mohr-coulomb-failure-stress-mohr");
  EXPECT_NE(read.value().items()[1].find("slug")->as_string().find("-live-"), std::string::npos);
}

// [SECTION] Mohr circles

// The points of the first path of a class, in pixels.
std::vector<std::pair<double, double>> path_points(const std::vector<figures::testing::SvgElement>& all,
                                                   const std::string& cls, std::size_t skip = 0) {
  std::vector<std::pair<double, double>> out;
  for (const auto& e : all) {
    if (e.name != "path" || e.attr("class") != cls) continue;
    if (skip-- > 0) continue;
    const std::string d = e.attr("d");
    for (std::size_t i = 0; i < d.size();) {
      if (d[i] == 'M' || d[i] == 'L') {
        double x = 0, y = 0;
        std::sscanf(d.c_str() + i + 1, "%lf,%lf", &x, &y);
        out.emplace_back(x, y);
      }
      ++i;
    }
    break;
  }
  return out;
}

TEST(CivilFigureDispatch, MohrCircleAtEqualScales) {
  auto s = solved("mohr_coulomb_failure_stress", R"({"c": 15000.0, "phi": 28.0, "s3": 100000.0})");
  const std::optional<figures::Figure> f = mohr_failure_figure(s->ctx);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "Mohr-Coulomb failure: circle and envelope");
  EXPECT_TRUE(f->caption.starts_with("Mohr-Coulomb failure for \u03C33 = 100 kPa, c = 15 kPa, \u03C6 = 28\u00B0: "))
      << f->caption;
  const auto all = figures::testing::svg_elements(f->svg);
  // The legend line comes first; the circle is the second "zup-c" path.
  const auto circle = path_points(all, "zup-c", 1);
  ASSERT_EQ(circle.size(), 61u);
  const double width = circle.front().first - circle.back().first;
  double top = circle.front().second;
  for (const auto& p : circle) top = std::min(top, p.second);
  // Equal scales: the half circle is half as high as it is wide (to the
  // tenth of a pixel each point is written with).
  EXPECT_NEAR(circle.front().second - top, width / 2, 0.2);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& e) { return e.name == "clipPath"; }), 1);
  EXPECT_NE(f->svg.find("<clipPath id=\"zum-mohr-coulomb-failure-stress-mohr-k\">"), std::string::npos);
  EXPECT_EQ(figures::testing::with_class(all, "circle", "zup-d").size(), 2u);
  EXPECT_EQ(figures::testing::with_class(all, "circle", "zup-m").size(), 1u);
  EXPECT_EQ(figures::testing::with_class(all, "path", "zup-c4").size(), 1u);
  EXPECT_EQ(figures::testing::with_class(all, "path", "zup-c4")[0].attr("stroke-dasharray"), "5 4");
}

TEST(CivilFigureDispatch, MohrNeedsTheMajorStressAboveTheMinor) {
  auto s = solved("mohr_coulomb_failure_stress", R"({"c": 15000.0, "phi": 28.0, "s3": 100000.0})");
  Answer broken = s->answer;
  for (OutputValue& v : broken.values)
    if (v.name == "s1") v.value = EngineValue(JsonValue::number("50000"));
  s->ctx.answer = &broken;
  EXPECT_FALSE(mohr_failure_figure(s->ctx));
  // A missing plane angle leaves the plane out of the caption rather than
  // printing a missing number.
  Answer no_theta = s->answer;
  std::erase_if(no_theta.values, [](const OutputValue& v) { return v.name == "theta"; });
  s->ctx.answer = &no_theta;
  const std::optional<figures::Figure> f = mohr_failure_figure(s->ctx);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->caption.find("nan"), std::string::npos);
  EXPECT_EQ(f->caption.find("plane at"), std::string::npos);
}

TEST(CivilFigureDispatch, TriaxialCirclesOnePerTest) {
  auto s = solved("triaxial_strength_parameters", R"({"s1": [330.0, 590.0, 860.0], "s3": [100.0, 200.0, 300.0]})");
  const std::optional<figures::Figure> f = triaxial_figure(s->ctx);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->caption.starts_with("Triaxial tests at confining stresses \u03C33 = [100, 200, 300] kPa failing at "
                                     "\u03C31 = [330, 590, 860] kPa (circles from these inputs)"))
      << f->caption;
  const auto all = figures::testing::svg_elements(f->svg);
  // The legend line and one circle per test.
  EXPECT_EQ(figures::testing::with_class(all, "path", "zup-c").size(), 4u);
  // Lists of unequal length, or a test whose s1 is not above its s3: none.
  auto unequal = solved("triaxial_strength_parameters", R"({"s1": [330.0, 590.0, 860.0], "s3": [100.0, 200.0, 300.0]})");
  unequal->ctx.inputs = {{"s1", json_to_engine_value(json_parse("[330.0, 590.0]").value())},
                         {"s3", json_to_engine_value(json_parse("[100.0, 200.0, 300.0]").value())}};
  EXPECT_FALSE(triaxial_figure(unequal->ctx));
  unequal->ctx.inputs = {{"s1", json_to_engine_value(json_parse("[330.0, 150.0]").value())},
                         {"s3", json_to_engine_value(json_parse("[100.0, 200.0]").value())}};
  EXPECT_FALSE(triaxial_figure(unequal->ctx));
}

} // namespace
} // namespace zu::civil
