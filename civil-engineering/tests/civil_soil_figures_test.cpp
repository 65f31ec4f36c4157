//===- civil_soil_figures_test.cpp - Tests of the soil, foundation and surveying figures --===//
//
// Soil-test charts, isochrones, stresses with depth, vertical curve,
// traverse, earth pressure, footing, phase diagram, infinite slope and
// horizontal curve, drawn from real answers of the civil model (and from
// answers edited to lack an entry or to hold another value). Expected texts
// and pixel positions come from data/soil_figures_expected.py (CPython 3.11,
// textbook formulas and the figures' pixel mappings); whole figures are
// parsed with libxml2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures.h"
#include "figures/soils/isochrones.h"
#include "figures/soils/mohr.h"
#include "figures/surveying/traverse.h"
#include "civil_figure_case.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"

namespace zu::civil {
namespace {

using testing::expect_sound;
using testing::json_list;
using testing::own_caption;
using testing::has_path;
using testing::paths_of;

GivenInput list(const char* name, const std::vector<double>& xs) { return {name, EngineValue(json_list(xs))}; }

// A solved answer of the civil model and its figure context.
struct Case : FigureCase {
  Case(std::string key, std::vector<GivenInput> inputs, std::uint64_t limit = 400)
      : FigureCase(std::move(key), std::move(inputs), limit) {
    EXPECT_EQ(answer.outcome, Outcome::Solved) << ctx.key << ": " << answer.message;
  }
  void set_value(std::string_view name, double x) {
    for (OutputValue& v : answer.values)
      if (v.name == name) v.value = EngineValue(JsonValue::number(json_double_text(x)));
  }
  // What the dispatchers draw for the key: nothing or one figure.
  std::optional<figures::Figure> figure() { return only(topic_figures(ctx)); }
};

bool has_circle(const std::vector<SvgElement>& all, const std::string& cls, const std::string& cx,
                const std::string& cy) {
  for (const SvgElement& e : with_class(all, "circle", cls))
    if (e.attr("cx") == cx && e.attr("cy") == cy) return true;
  return false;
}

// The documented question of each key (the first one of the model data).
std::vector<GivenInput> direct_shear_inputs() { return {list("sigma", {50, 100, 200}), list("tau", {45, 73, 131})}; }
std::vector<GivenInput> liquid_limit_inputs() {
  return {num("PL", 21), list("blows", {15, 22, 30, 38}), list("w", {42.1, 40.3, 38.7, 37.6})};
}
std::vector<GivenInput> isochrone_inputs() {
  return {num("Hdr", 3), num("cv", 6.33761756280579e-08), num("t", 31557600), num("u0", 100000), num("z", 1.5)};
}
std::vector<GivenInput> stress_inputs() {
  return {list("H", {3, 5}), list("gam", {17.5, 19.5}), num("z", 8), num("zw", 3)};
}
std::vector<GivenInput> vertical_curve_inputs() {
  return {num("L", 200), num("PVI", 1500), num("elev_PVI", 120), num("g1", 0.03), num("g2", -0.02), num("x", 1450)};
}
std::vector<GivenInput> traverse_inputs() {
  return {list("az", {45, 135.01, 225, 315}), list("d", {100, 100.02, 99.98, 100})};
}
std::vector<GivenInput> rankine_active_inputs() { return {num("H", 6), num("gam", 18000), num("phi", 30)}; }
std::vector<GivenInput> coulomb_active_inputs() {
  return {num("H", 6), num("beta", 10), num("delta", 20), num("gam", 18000), num("phi", 30)};
}
std::vector<GivenInput> strip_inputs(double b, double df) {
  return {num("B", b), num("Df", df), num("c", 10000), num("gam", 18000), num("phi", 30)};
}
std::vector<GivenInput> slope_inputs(double beta) {
  return {num("beta", beta), num("c", 5000), num("gam", 18000), num("phi", 30), num("z", 3)};
}

// [SECTION] The dispatchers' tables

TEST(CivilSoilFigures, EveryKeyDrawsOneSoundFigure) {
  struct Row {
    const char* key;
    std::vector<GivenInput> inputs;
    const char* slug;
    const char* title;
    const char* view_box;
  };
  const std::vector<Row> rows = {
      {"direct_shear_strength_parameters", direct_shear_inputs(), "direct-shear-strength-parameters-fit",
       "Direct shear tests and the strength envelope", "0 0 520 340"},
      {"liquid_limit_flow_curve", liquid_limit_inputs(), "liquid-limit-flow-curve-fit",
       "Liquid limit from the flow curve", "0 0 520 340"},
      {"excess_pore_pressure_isochrone", isochrone_inputs(), "excess-pore-pressure-isochrone-profile",
       "Consolidation isochrones in a clay layer", "0 0 520 340"},
      {"effective_stress_at_depth", stress_inputs(), "effective-stress-at-depth-profile",
       "Total, pore and effective stress with depth", "0 0 520 340"},
      {"vertical_parabolic_curve", vertical_curve_inputs(), "vertical-parabolic-curve-profile",
       "Vertical curve: profile, BVC, PVI and turning point", "0 0 520 340"},
      {"traverse_bowditch_adjustment", traverse_inputs(), "traverse-bowditch-adjustment-path",
       "Closed traverse: misclosure and Bowditch (compass rule) adjustment: the returned points", "0 0 520 340"},
      {"soil_phase_relations", {num("Gs", 2.7), num("e", 0.65), num("w", 0.18)}, "soil-phase-relations-diagram",
       "Soil phase diagram: air, water, solids", "0 0 520 325"},
      {"soil_phase_from_lab_masses", {num("Gs", 2.7), num("M", 1.85), num("Md", 1.6), num("V", 0.001)},
       "soil-phase-from-lab-masses-diagram", "Lab specimen phase diagram", "0 0 520 325"},
      {"coulomb_active_thrust", coulomb_active_inputs(), "coulomb-active-thrust-diagram",
       "Coulomb active thrust on a rough wall", "0 0 520 322"},
      {"coulomb_passive_thrust",
       {num("H", 2), num("beta", 0), num("delta", 15), num("gam", 18000), num("phi", 30)},
       "coulomb-passive-thrust-diagram", "Coulomb passive thrust on a rough wall", "0 0 520 322"},
      {"rankine_active_thrust", rankine_active_inputs(), "rankine-active-thrust-diagram",
       "Rankine active earth pressure on a wall", "0 0 520 322"},
      {"rankine_passive_thrust", {num("H", 3), num("c", 12000), num("gam", 19000), num("phi", 25)},
       "rankine-passive-thrust-diagram", "Rankine passive earth pressure on a wall", "0 0 520 322"},
      {"strip_footing_bearing_capacity", strip_inputs(1.5, 1), "strip-footing-bearing-capacity-schematic",
       "Strip footing: bearing capacity", "0 0 520 300"},
      {"terzaghi_bearing_capacity",
       {num("B", 2), num("Df", 1.5), num("Nc", 37.16), num("Ngamma", 19.13), num("Nq", 22.46), num("c", 20000),
        num("gam", 18000), {"shape", EngineValue::text("square")}},
       "terzaghi-bearing-capacity-schematic", "Footing: Terzaghi bearing capacity", "0 0 520 300"},
      {"infinite_slope_factor_of_safety", slope_inputs(25), "infinite-slope-factor-of-safety-schematic",
       "Infinite slope: slip plane and factor of safety", "0 0 520 340"},
      {"horizontal_circular_curve", {num("Delta", 40), num("PI", 1250), num("R", 300)},
       "horizontal-circular-curve-geometry", "Horizontal curve: tangents, chord and chainages", "0 0 520 310"},
  };
  for (const Row& r : rows) {
    Case c(r.key, r.inputs);
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.key;
    EXPECT_EQ(f->slug, r.slug);
    EXPECT_EQ(f->title, r.title);
    expect_sound(f->svg);
    EXPECT_EQ(svg_elements(f->svg).front().attr("viewBox"), r.view_box) << r.key;
  }
}

TEST(CivilSoilFigures, MissingAnswerEntriesGiveNoFigure) {
  testing::expect_nothing_drawn_without<Case>({
      {"direct_shear_strength_parameters", direct_shear_inputs(), "tan_phi"},
      {"liquid_limit_flow_curve", liquid_limit_inputs(), "flow_index"},
      {"excess_pore_pressure_isochrone", isochrone_inputs(), "u"},
      {"effective_stress_at_depth", stress_inputs(), "sigma_eff"},
      {"vertical_parabolic_curve", vertical_curve_inputs(), "BVC"},
      {"traverse_bowditch_adjustment", traverse_inputs(), "N"},
      {"rankine_active_thrust", rankine_active_inputs(), "ybar"},
      {"coulomb_active_thrust", coulomb_active_inputs(), "Pa"},
      {"strip_footing_bearing_capacity", strip_inputs(2, 1), "qa"},
      {"soil_phase_relations", {num("Gs", 2.7), num("e", 0.65), num("w", 0.18)}, "gamma_sub"},
      {"infinite_slope_factor_of_safety", slope_inputs(25), "FS"},
      {"horizontal_circular_curve", {num("Delta", 40), num("PI", 1250), num("R", 300)}, "LC"},
  });
}

// [SECTION] Laboratory charts

TEST(CivilSoilFigures, DirectShearEnvelopeFromTheReturnedLine) {
  Case c("direct_shear_strength_parameters", direct_shear_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(own_caption(f->caption),
            "Direct shear tests (\u03C3 = [50, 100, 200] kPa, \u03C4 at failure = [45, 73, 131] kPa) and the straight "
            "strength envelope from the returned c = 16 kPa and tan \u03C6 = 0.5743 (\u03C6 = 29.87\u00B0).");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(text_with(all, "c = 16 kPa, \u03C6 = 29.87\u00B0"));
  EXPECT_TRUE(text_with(all, "c = 16 kPa"));
  // The envelope runs to 1.15 x 200: the chart's x range ends there.
  EXPECT_TRUE(text_with(all, "envelope (returned)"));
  // Normal stresses of different count: nothing.
  c.set_list("sigma", {50, 100});
  EXPECT_FALSE(c.figure());
}

TEST(CivilSoilFigures, LiquidLimitMarkerTitleWithAndWithoutPlasticLimit) {
  {
    Case c("liquid_limit_flow_curve", liquid_limit_inputs());
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    EXPECT_TRUE(text_with(all, "PL = 21 %, PI = 18.6292 %"));
    EXPECT_TRUE(text_with(all, "LL = 39.6292 %"));
    EXPECT_EQ(own_caption(f->caption),
              "Casagrande cup tests ([15, 22, 30, 38] blows at water contents [42.1, 40.3, 38.7, 37.6] %) and the "
              "flow line (straight on a logarithmic axis of blows) with the returned flow index 11.22 % per log "
              "cycle, through the returned liquid limit LL = 39.6292 % at 25 blows; with PL = 21 %, the plasticity "
              "index PI = 18.6292 %.");
  }
  {
    Case c("liquid_limit_flow_curve", {list("blows", {15, 22, 30, 38}), list("w", {42.1, 40.3, 38.7, 37.6})});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    const std::vector<SvgElement> titles = with_class(all, "text", "zup-mt");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front().text, "LL = 39.6292 %");
    EXPECT_NE(own_caption(f->caption).find("at 25 blows."), std::string::npos);
  }
  {
    Case c("liquid_limit_flow_curve", liquid_limit_inputs());
    c.set_list("blows", {0, 22, 30, 38});
    EXPECT_FALSE(c.figure());
  }
}

// [SECTION] Isochrones and stresses with depth

TEST(CivilSoilFigures, IsochroneNamesInDaysOrYears) {
  struct Row {
    double t;
    const char* name;
  };
  const Row rows[] = {
      {31557600 * 0.25, "t = 0.25 yr"}, {31557600, "t = 1 yr"},    {31557600 * 4.0, "t = 4 yr"},
      {86400 * 0.25, "t = 0.25 d"},     {86400 * 4.0, "t = 4 d"},  {1e6 * 0.25, "t = 2.894 d"},
      {1e6 * 4, "t = 0.1268 yr"},       {3155760, "t = 0.1 yr"},   {3155759, "t = 36.52 d"},
  };
  for (const Row& r : rows) EXPECT_EQ(isochrone_name(r.t), r.name) << r.t;
}

TEST(CivilSoilFigures, IsochronesAtThreeTimesWithTheInitialLine) {
  Case c("excess_pore_pressure_isochrone", isochrone_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // 3 x 41 re-solves, each counted.
  EXPECT_EQ(c.ctx.solves_used, 123u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  for (const char* name : {"t = 0.25 yr", "t = 1 yr", "t = 4 yr", "initial u0"})
    EXPECT_TRUE(text_with(all, name)) << name;
  // The initial line (100 kPa) inside the frame, clear of its right edge:
  // the axis runs from 0 to 106 kPa, so x = 96 + 100 / 106 x 408 = 480.9.
  bool initial_line = false;
  for (const SvgElement& e : with_class(all, "path", "zup-c4"))
    initial_line = initial_line || e.attr("d").starts_with("M480.9,");
  EXPECT_TRUE(initial_line);
  EXPECT_TRUE(own_caption(f->caption)
                  .starts_with("Isochrones of excess pore pressure in a doubly drained clay layer of thickness 6 m "
                               "(cv = 6.338e-08 m^2/s, u0 = 100 kPa) at a quarter of, at, and at four times the "
                               "given time t = 3.156e+07 s; 41 depths each"));
  // Only the quarter-time curve fits in a budget of 45 solves: a figure with
  // one curve and the initial line.
  Case few("excess_pore_pressure_isochrone", isochrone_inputs(), 45);
  const std::optional<figures::Figure> g = few.figure();
  ASSERT_TRUE(g);
  const std::vector<SvgElement> some = svg_elements(g->svg);
  EXPECT_TRUE(text_with(some, "t = 0.25 yr"));
  EXPECT_FALSE(text_with(some, "t = 4 yr"));
  // No time admitted at all: no figure.
  Case none("excess_pore_pressure_isochrone", isochrone_inputs(), 1);
  EXPECT_FALSE(none.figure());
}

TEST(CivilSoilFigures, StressesWithDepthLayersWaterTableAndMark) {
  Case c("effective_stress_at_depth", stress_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(c.ctx.solves_used, 61u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // One shaded layer (the first, 0 to 3 m).
  const std::vector<SvgElement> layers = with_class(all, "rect", "zup-ka");
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].attr("x"), "96.0");
  EXPECT_EQ(layers[0].attr("y"), "48.4");
  EXPECT_EQ(layers[0].attr("width"), "408.0");
  EXPECT_EQ(layers[0].attr("height"), "82.8");
  EXPECT_TRUE(text_with(all, "\u03B3 = 17.5 kN/m^3"));
  EXPECT_TRUE(text_with(all, "\u03B3 = 19.5 kN/m^3"));
  // The water table in the colour of the pore pressure, the answer's second
  // value: "zup-c2", as every figure of the page draws u.
  EXPECT_TRUE(has_path(all, "zup-c2", "M96,131.2 L504,131.2"));
  EXPECT_TRUE(text_with(all, "water table 3 m"));
  // The mark at (100.95 kPa, -8 m) lies right of x 330: its label on the left.
  EXPECT_TRUE(has_circle(all, "zup-m", "350.2", "269.2"));
  const SvgElement* label = text_with(all, "\u03C3\u2032 = 101 kPa at 8 m");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->attr("text-anchor"), "end");
  // 61 depths are solved; the model refuses the surface itself (z = 0 is
  // not within a layer), so 60 are drawn.
  EXPECT_NE(own_caption(f->caption).find("at 60 depths"), std::string::npos) << f->caption;
  // 60 solves left is too few; 61 is enough.
  Case short_budget("effective_stress_at_depth", stress_inputs(), 60);
  EXPECT_FALSE(short_budget.figure());
  EXPECT_EQ(short_budget.ctx.solves_used, 0u);
  Case just_enough("effective_stress_at_depth", stress_inputs(), 61);
  EXPECT_TRUE(just_enough.figure());
}

// [SECTION] Vertical curve and traverse

TEST(CivilSoilFigures, VerticalCurveTangentsMarksAndLegend) {
  Case c("vertical_parabolic_curve", vertical_curve_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(c.ctx.solves_used, 41u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(has_path(all, "zup-c4", "M96.0,261.9 L300.0,60.1 L504.0,194.6"));
  // Two legend rows from x 40 (the entries, measured, need more than the
  // 420 px from x 96), both entries fitting in the first, at y 16 (texts
  // 4 px lower).
  const SvgElement* tangents = text_with(all, "tangents g1 = 0.03, g2 = -0.02");
  const SvgElement* curve = text_with(all, "vertical curve (model solves)");
  ASSERT_TRUE(tangents && curve);
  EXPECT_EQ(tangents->attr("y"), "20.0");
  EXPECT_EQ(curve->attr("y"), "20.0");
  EXPECT_TRUE(has_circle(all, "zup-kd", "180.0", "178.8"));  // BVC
  EXPECT_TRUE(has_circle(all, "zup-kd", "300.0", "60.1"));   // PVI
  EXPECT_TRUE(has_circle(all, "zup-kd", "420.0", "139.2"));  // EVC
  EXPECT_TRUE(has_circle(all, "zup-d2", "324.0", "107.6"));  // turning point
  EXPECT_TRUE(has_circle(all, "zup-m", "240.0", "131.8"));   // the answer
  EXPECT_TRUE(text_with(all, "turn 1520 m, 118.8 m"));
  EXPECT_TRUE(text_with(all, "118.188 m"));
  // Each label on the side away from the other point, so that neither reads
  // as the other's: the turning point (x 324) lies right of the station (x
  // 240), so the station's label ends left of its marker and the turning
  // point's starts right of its own, above the crest.
  const SvgElement* turn = text_with(all, "turn 1520 m, 118.8 m");
  const SvgElement* station = text_with(all, "118.188 m");
  ASSERT_TRUE(turn && station);
  EXPECT_EQ(station->attr("text-anchor"), "end");
  EXPECT_LT(std::stod(station->attr("x")), 240);
  EXPECT_EQ(turn->attr("text-anchor"), "start");
  EXPECT_GT(std::stod(turn->attr("x")), 324);
  EXPECT_LT(std::stod(turn->attr("y")), 107.6);
  // A sag with its turning point 30 m past the given station: the same sides,
  // the turning point's label under the lowest point.
  Case sag("vertical_parabolic_curve", {num("L", 240), num("PVI", 1000), num("elev_PVI", 95), num("g1", -0.025),
                                        num("g2", 0.015), num("x", 1000)});
  const std::optional<figures::Figure> s = sag.figure();
  ASSERT_TRUE(s);
  const std::vector<SvgElement> sag_all = svg_elements(s->svg);
  const SvgElement* sag_turn = text_with(sag_all, "turn 1030 m, 96.125 m");
  const SvgElement* sag_station = text_with(sag_all, "96.2 m");
  ASSERT_TRUE(sag_turn && sag_station) << s->svg;
  const std::vector<SvgElement> turn_dots = with_class(sag_all, "circle", "zup-d2");
  const std::vector<SvgElement> station_dots = with_class(sag_all, "circle", "zup-m");
  ASSERT_EQ(turn_dots.size(), 1u);
  ASSERT_EQ(station_dots.size(), 1u);
  EXPECT_LT(std::stod(sag_station->attr("x")), std::stod(station_dots[0].attr("cx")));
  EXPECT_GT(std::stod(sag_turn->attr("x")), std::stod(turn_dots[0].attr("cx")));
  EXPECT_GT(std::stod(sag_turn->attr("y")), std::stod(turn_dots[0].attr("cy")));
  // A turning point off the curve is named in the caption but not marked.
  Case off("vertical_parabolic_curve", vertical_curve_inputs());
  off.set_value("x_turn", 1700);
  const std::optional<figures::Figure> g = off.figure();
  ASSERT_TRUE(g);
  EXPECT_TRUE(with_class(svg_elements(g->svg), "circle", "zup-d2").empty());
  EXPECT_NE(g->caption.find(", the turning point 1700 m at 118.8 m"), std::string::npos);
  // Nine solved stations are too few.
  Case nine("vertical_parabolic_curve", vertical_curve_inputs(), 9);
  EXPECT_FALSE(nine.figure());
}

TEST(CivilSoilFigures, TraverseAreaText) {
  struct Row {
    double area;
    const char* text;
  };
  const Row rows[] = {{9999.96, "10000"}, {999.5, "999.5"}, {2e9, "2e+09"}, {1000, "1000"}, {-12345.6, "-12346"}};
  for (const Row& r : rows) EXPECT_EQ(traverse_area_text(r.area), r.text) << r.area;
  EXPECT_EQ(traverse_area_text(std::nan("")), "nan");
}

TEST(CivilSoilFigures, TraverseDrawnSquareWithItsArea) {
  Case c("traverse_bowditch_adjustment", traverse_inputs());
  c.set_value("area", 9999.96);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(c.ctx.solves_used, 0u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(text_with(all, "area 10000 m^2"));
  // Four stations, numbered, and a square drawn square: equal pixel sides.
  const std::vector<SvgElement> marks = with_class(all, "circle", "zup-d");
  ASSERT_EQ(marks.size(), 4u);
  std::vector<double> xs, ys;
  for (const SvgElement& m : marks) {
    xs.push_back(std::stod(m.attr("cx")));
    ys.push_back(std::stod(m.attr("cy")));
  }
  const double w = *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
  const double h = *std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end());
  EXPECT_NEAR(w, h, 0.3);
  // The height sets the scale: 234 px over 1.24 spans.
  EXPECT_NEAR(h, 234 / 1.24, 0.5);
  for (const char* n : {"1", "2", "3", "4"}) EXPECT_TRUE(text_with(all, n)) << n;
  ASSERT_EQ(paths_of(all, "zup-s").size(), 1u);
  EXPECT_EQ(paths_of(all, "zup-s").front().back(), 'Z');
  // Two stations: nothing.
  c.set_list("E", {0, 1});
  c.set_list("N", {0, 1});
  EXPECT_FALSE(c.figure());
}

// [SECTION] Mohr window, earth pressure and footing

TEST(CivilSoilFigures, MohrWindowAtEqualScales) {
  // s3 100 kPa, s1 300 kPa, c 0, phi 30: x0 -10, x1 325, y0 -12, y1 160.
  const MohrWindow w = equal_scale_window(-10, 325, -12, 160);
  EXPECT_NEAR((w.x_lo + w.x_hi) / 2, 157.5, 1e-9);
  EXPECT_NEAR((w.x_hi - w.x_lo) / 2, 167.5, 1e-9);
  EXPECT_NEAR((w.y_lo + w.y_hi) / 2, 74.0, 1e-9);
  EXPECT_NEAR((w.y_hi - w.y_lo) / 2, 96.06617647058825, 1e-9);
}

TEST(CivilSoilFigures, RankineActiveWallWithTheSurchargeComparison) {
  Case c("rankine_active_thrust", rankine_active_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(c.ctx.solves_used, 42u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // The main profile ends at the base pressure 36 kPa, the dashed one at
  // 42.67 kPa, which sets the scale (160 px).
  const std::vector<std::string> main = paths_of(all, "zup-c");
  ASSERT_FALSE(main.empty());
  EXPECT_TRUE(main.front().starts_with("M262.0,82.0 "));
  EXPECT_TRUE(main.front().ends_with(" L127.0,272.0"));
  bool dashed_found = false;
  for (const SvgElement& e : with_class(all, "path", "zup-c3"))
    if (e.attr("stroke-dasharray") == "5 4" && e.attr("d").ends_with(" L102.0,272.0")) dashed_found = true;
  EXPECT_TRUE(dashed_found);
  EXPECT_TRUE(text_with(all, "dashed: with a 20 kPa surcharge"));
  EXPECT_TRUE(text_with(all, "42.67 kPa"));
  EXPECT_TRUE(text_with(all, "36 kPa"));
  // The thrust as the answer card writes it: 108000 N/m, not 108 kN/m.
  EXPECT_TRUE(text_with(all, "Pa = 108000 N/m"));
  EXPECT_TRUE(has_path(all, "zup-c4", "M202.0,208.7 L262.0,208.7"));
  // The arrow's head ends at the wall at the height of the resultant.
  bool tip = false;
  for (const std::string& d : paths_of(all, "zup-d2")) tip = tip || d.starts_with("M280.0,208.7 ");
  EXPECT_TRUE(tip);
  EXPECT_NE(f->caption.find(" Dashed: the same wall with a 20 kPa surcharge (solved again), base 42.67 kPa."),
            std::string::npos);

  // A given surcharge compares with none.
  Case loaded("rankine_active_thrust", {num("H", 5), num("c", 10000), num("gam", 19000), num("phi", 25), num("q", 15000)});
  const std::optional<figures::Figure> g = loaded.figure();
  ASSERT_TRUE(g);
  EXPECT_TRUE(text_with(svg_elements(g->svg), "dashed: without surcharge"));

  // A main re-solve refused: no figure.
  Case refused("rankine_active_thrust", rankine_active_inputs(), 20);
  EXPECT_FALSE(refused.figure());
}

TEST(CivilSoilFigures, RankinePassiveHasNoComparison) {
  Case c("rankine_passive_thrust", {num("H", 2), num("gam", 18000), num("phi", 32)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(c.ctx.solves_used, 21u);
  EXPECT_TRUE(paths_of(svg_elements(f->svg), "zup-c3").empty());
  EXPECT_EQ(f->caption.find("Dashed"), std::string::npos);
}

TEST(CivilSoilFigures, CoulombTriangleOfTheReturnedThrust) {
  Case c("coulomb_active_thrust", coulomb_active_inputs());
  c.set_value("Pa", 90000);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(c.ctx.solves_used, 0u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // pb = 2P / H = 30 kPa drawn 160 px left of the wall face.
  EXPECT_TRUE(has_path(all, "zup-c", "M262.0,82.0 L102.0,272.0"));
  EXPECT_TRUE(has_path(all, "zup-c4", "M202.0,208.7 L262.0,208.7"));
  EXPECT_TRUE(text_with(all, "30 kPa"));
  EXPECT_TRUE(text_with(all, "\u03B2 = 10\u00B0"));
  // Without the components only the coefficient is listed.
  c.drop_value("Pa_h");
  const std::optional<figures::Figure> g = c.figure();
  ASSERT_TRUE(g);
  EXPECT_NE(own_caption(g->caption).find(", Pa = 90000 N/m."), std::string::npos) << g->caption;
  for (const SvgElement& e : svg_elements(g->svg))
    EXPECT_FALSE(e.name == "text" && e.text.starts_with("horizontal ")) << e.text;
}

TEST(CivilSoilFigures, FootingArrowsAndDimensions) {
  Case c("strip_footing_bearing_capacity", strip_inputs(2, 1));
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // 11 arrows from y 223 up to their tips at y 179, 17 px apart from x 115.
  std::vector<std::string> shafts, heads;
  for (int i = 0; i <= 10; ++i) {
    char x[16];
    std::snprintf(x, sizeof x, "%.1f", 115.0 + 17 * i);
    shafts.push_back(std::string("M") + x + ",223.0 L" + x + ",188.0");
    heads.push_back(std::string("M") + x + ",179.0 ");
  }
  for (const std::string& s : shafts) EXPECT_TRUE(has_path(all, "zup-c", s)) << s;
  const std::vector<std::string> drawn_heads = paths_of(all, "zup-d");
  EXPECT_EQ(drawn_heads.size(), 11u);
  for (const std::string& h : heads)
    EXPECT_TRUE(std::any_of(drawn_heads.begin(), drawn_heads.end(), [&](const std::string& d) { return d.starts_with(h); }))
        << h;
  EXPECT_TRUE(has_path(all, "zup-c", "M115.0,223.0 L285.0,223.0"));
  EXPECT_TRUE(has_path(all, "zup-k", "M115.0,265.0 L285.0,265.0"));  // width dimension
  EXPECT_TRUE(has_path(all, "zup-k", "M85.0,92.0 L85.0,177.0"));     // depth dimension
  EXPECT_TRUE(text_with(all, "B = 2 m"));
  EXPECT_TRUE(text_with(all, "Df = 1 m"));

  // Founded at the surface: no depth dimension, the column 28 px tall.
  Case surface("strip_footing_bearing_capacity", strip_inputs(1, 0));
  const std::optional<figures::Figure> g = surface.figure();
  ASSERT_TRUE(g);
  const std::vector<SvgElement> at_surface = svg_elements(g->svg);
  EXPECT_FALSE(text_with(at_surface, "Df = 0 m"));
  bool column = false;
  for (const SvgElement& r : with_class(at_surface, "rect", "zup-ka"))
    column = column || (r.attr("x") == "174.5" && r.attr("y") == "48.0" && r.attr("height") == "28.0");
  EXPECT_TRUE(column);
}

TEST(CivilSoilFigures, TerzaghiFootingShapeLine) {
  const std::vector<GivenInput> base = {num("B", 1.5), num("Df", 1),      num("Nc", 57.75), num("Ngamma", 45.41),
                                        num("Nq", 41.44), num("c", 0), num("gam", 19000)};
  Case plain("terzaghi_bearing_capacity", base);
  const std::optional<figures::Figure> f = plain.figure();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->caption.starts_with("A strip footing B = 1.5 m founded at Df = 1 m"));
  for (const SvgElement& e : svg_elements(f->svg)) EXPECT_FALSE(e.name == "text" && e.text.ends_with(" footing"));
  std::vector<GivenInput> shaped = base;
  shaped.push_back({"shape", EngineValue::text("circular")});
  Case circular("terzaghi_bearing_capacity", shaped);
  const std::optional<figures::Figure> g = circular.figure();
  ASSERT_TRUE(g);
  EXPECT_TRUE(text_with(svg_elements(g->svg), "circular footing"));
  EXPECT_TRUE(g->caption.starts_with("A circular footing"));
}

// [SECTION] Phase diagram, slope and horizontal curve

TEST(CivilSoilFigures, SaturatedPhaseDiagramHasNoAir) {
  Case c("soil_phase_relations", {num("Gs", 2.7), num("e", 0.6), num("w", 0.6 / 2.7)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_FALSE(text_with(all, "air"));
  EXPECT_TRUE(with_class(all, "rect", "zup-ka").empty());
  const std::vector<SvgElement> water = with_class(all, "rect", "zup-s3");
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0].attr("y"), "40.0");
  EXPECT_NEAR(std::stod(water[0].attr("height")), 78.75, 0.051);
  const std::vector<SvgElement> solids = with_class(all, "rect", "zup-s4");
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_NEAR(std::stod(solids[0].attr("y")), 118.75, 0.051);
  EXPECT_NEAR(std::stod(solids[0].attr("height")), 131.25, 0.051);
  // Shares of the whole volume, never written as the volume V itself.
  EXPECT_TRUE(text_with(all, "Vw/V = 0.375"));
  EXPECT_TRUE(text_with(all, "Vs/V = 0.625"));
  EXPECT_TRUE(text_with(all, "Mw/(\u03C1w Vs) = 0.6"));
  EXPECT_TRUE(text_with(all, "Ms/(\u03C1w Vs) = Gs = 2.7"));
  // A saturation past 1 by more than rounding: no figure.
  c.set_value("S", 1.01);
  EXPECT_FALSE(c.figure());
  c.set_value("S", 1.0000000005);
  EXPECT_TRUE(c.figure());
}

TEST(CivilSoilFigures, InfiniteSlopeGeometry) {
  struct Row {
    double beta;
    const char* surface;
  };
  const Row rows[] = {{45, "M50.0,270.0 L250.0,70.0"}, {25, "M50.0,270.0 L470.0,74.2"}};
  for (const Row& r : rows) {
    Case c("infinite_slope_factor_of_safety", slope_inputs(r.beta));
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.beta;
    const std::vector<SvgElement> all = svg_elements(f->svg);
    ASSERT_FALSE(paths_of(all, "zup-k").empty());
    EXPECT_EQ(paths_of(all, "zup-k").front(), r.surface) << r.beta;
    EXPECT_TRUE(paths_of(all, "zup-c3").empty()) << "no water table without m";
    EXPECT_NE(f->caption.find("water table ratio m = 0)"), std::string::npos);
  }
  // A water table ratio past 1 (the model refuses one, so the answer is
  // edited) is drawn at the surface and labelled as given.
  std::vector<GivenInput> wet = slope_inputs(45);
  wet.push_back(num("m", 1));
  Case c("infinite_slope_factor_of_safety", wet);
  for (SiInput& s : c.answer.si)
    if (s.symbol == "m") s.value = 1.5;
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(text_with(all, "water table, m = 1.5"));
  bool at_surface = false;
  for (const SvgElement& e : with_class(all, "path", "zup-c3"))
    at_surface = at_surface || e.attr("d") == "M50.0,270.0 L250.0,70.0";
  EXPECT_TRUE(at_surface);
  // Out of range: no figure.
  for (double beta : {80.0, 0.0}) {
    Case steep("infinite_slope_factor_of_safety", slope_inputs(25));
    for (SiInput& s : steep.answer.si)
      if (s.symbol == "beta") s.value = beta;
    EXPECT_FALSE(steep.figure()) << beta;
  }
}

TEST(CivilSoilFigures, HorizontalCurvePlanToScale) {
  Case c("horizontal_circular_curve", {num("Delta", 90), num("PI", 1000), num("R", 100)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(has_circle(all, "zup-kd", "287.6", "290.0"));  // PC
  EXPECT_TRUE(has_circle(all, "zup-kd", "460.0", "290.0"));  // PI
  EXPECT_TRUE(has_circle(all, "zup-kd", "460.0", "117.6"));  // PT
  for (const char* t : {"R = 100 m", "T = 100 m", "L = 157.08 m", "LC = 141.421 m (dashed)", "E = 41.4214 m",
                        "M = 29.2893 m", "PC 900", "PT 1057.08", "PI 1000", "\u0394 = 90\u00B0", "M, E"})
    EXPECT_TRUE(text_with(all, t)) << t;
  // The middle ordinate and the external distance meet at the curve's middle.
  EXPECT_EQ(paths_of(all, "zup-c2").size(), 2u);
  for (const std::string& d : paths_of(all, "zup-c2")) EXPECT_NE(d.find("409.5,239.5"), std::string::npos) << d;
  // Out of range deflections and radii: nothing.
  for (double delta : {170.0, 0.0}) {
    Case bad("horizontal_circular_curve", {num("Delta", 40), num("PI", 1000), num("R", 100)});
    for (SiInput& s : bad.answer.si)
      if (s.symbol == "Delta") s.value = delta;
    EXPECT_FALSE(bad.figure()) << delta;
  }
}

} // namespace
} // namespace zu::civil
