//===- civil_field_map_test.cpp - Tests of the field maps over two inputs --===//
//
// Field maps over two inputs: the grid the solves left allow, blank cells
// where the model refuses, linear and logarithmic shading, iso-lines, the
// design-life samples, and whole figures parsed with libxml2. The model is a
// small one whose compute hook each test steers; expected texts come from
// data/field_map_expected.py (CPython 3.11).
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "figures/chooser_support.h"
#include "figures/core/field_setup.h"
#include "figures/figures.h"
#include "figures/svg_check.h"
#include "zu/engine/solve.h"
#include "zu/figure_helpers/field_map.h"
#include "zu/figure_helpers/hook_allowance.h"

namespace zu::civil {
namespace {

namespace fh = figure_helpers;
using figures::testing::declared_input;
using figures::testing::declared_output;
using figures::testing::quantity_kind;
using figures::testing::si_number;

// What the test model computes, and how many re-solves it accepts before it
// refuses every further one. The tests run on one thread.
enum class Field { Linear, Log, Risk };
Field g_field = Field::Linear;
std::size_t g_accept = SIZE_MAX;
std::size_t g_calls = 0;
std::vector<std::pair<double, double>> g_seen;

NativeResult field_hook(std::string_view key, const InputMap& in) {
  ++g_calls;
  if (g_calls > g_accept) return NativeRefused{"refused for the test"};
  NativeValues v;
  if (key == "risk_demo") {
    const double T = si_number(in, "T"), n = si_number(in, "n");
    if (!(T > 1) || !(n >= 1)) return NativeRefused{"T above 1 and n at least 1"};
    v.values.emplace_back("risk", EngineValue(JsonValue::number(json_double_text(1 - std::pow(1 - 1 / T, n)))));
    return v;
  }
  const double x = si_number(in, "x"), y = si_number(in, "y");
  g_seen.emplace_back(x, y);
  const double z = g_field == Field::Linear ? 2.5 * (x - 1) + 1.25 * (y - 2) : 0.5 * std::pow(120.0, (x - 1) / 2);
  v.values.emplace_back("z", EngineValue(JsonValue::number(json_double_text(z))));
  return v;
}

Model field_model() {
  Model m;
  m.id = "field_test";
  for (const QuantityKind& k : {quantity_kind("length", "m"), quantity_kind("speed", "m/s")}) m.kinds.emplace(k.name, k);
  Capability cap;
  cap.key = "field_demo";
  cap.name = "Field demo";
  cap.primary = "z";
  cap.native = true;
  cap.inputs = {declared_input("x", "length", "distance along the reach"), declared_input("y", "speed", "mean velocity")};
  cap.outputs = {declared_output("z", "number", "field value")};
  m.procedures.push_back(cap);
  Capability risk;
  risk.key = "risk_demo";
  risk.name = "Risk demo";
  risk.primary = "risk";
  risk.native = true;
  risk.inputs = {declared_input("T", "number", "return period"), declared_input("n", "number", "design life")};
  risk.outputs = {declared_output("risk", "number", "risk of exceedance")};
  m.procedures.push_back(risk);
  m.compute = field_hook;
  return m;
}

const Model& model() {
  static const Model m = field_model();
  return m;
}

// A context at the given point with the answer that point solves to.
struct Setup {
  Answer answer;
  figures::FigureContext ctx;
};
std::unique_ptr<Setup> at_point(double x, double y, std::uint64_t limit, Field field = Field::Linear,
                                std::size_t accept = SIZE_MAX) {
  g_field = field;
  g_calls = 0;
  g_accept = SIZE_MAX;
  g_seen.clear();
  auto s = std::make_unique<Setup>();
  const std::vector<GivenInput> in = {{"x", EngineValue::float_value(x)}, {"y", EngineValue::float_value(y)}};
  s->answer = solve(model(), "field_demo", in, std::nullopt);
  EXPECT_EQ(s->answer.outcome, Outcome::Solved) << s->answer.message;
  s->ctx.model = &model();
  s->ctx.key = "field_demo";
  s->ctx.inputs = in;
  s->ctx.answer = &s->answer;
  s->ctx.solve_limit = limit;
  g_calls = 0;
  g_accept = accept;
  g_seen.clear();
  return s;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

// The heat cells drawn, without the legend's two swatches above the plot.
std::size_t cells(const std::vector<figures::testing::SvgElement>& elements) {
  std::size_t n = 0;
  for (const auto& e : figures::testing::with_class(elements, "rect", "zup-hp")) n += e.attr("y") != "28.0";
  return n;
}

// The legend's texts on its line (y 37), left to right.
std::string legend(const std::vector<figures::testing::SvgElement>& elements) {
  std::vector<std::pair<double, std::string>> parts;
  for (const auto& e : figures::testing::with_class(elements, "text", "zup-lt"))
    if (e.attr("y") == "37") parts.emplace_back(std::stod(e.attr("x")), e.text);
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& [x, t] : parts) out += (out.empty() ? "" : " ") + t;
  return out;
}

void expect_sound(const figures::Figure& f) {
  const figures::testing::SvgFacts facts = figures::testing::parse_svg(f.svg);
  EXPECT_TRUE(facts.well_formed) << f.svg;
  EXPECT_TRUE(facts.unknown_classes.empty()) << *facts.unknown_classes.begin();
  EXPECT_TRUE(facts.bad_numbers.empty()) << *facts.bad_numbers.begin();
  EXPECT_EQ(f.svg.find("nan"), std::string::npos);
}

const char* const kCaption21 =
    "z (field value) over x (distance along the reach) from 1 m to 3 m and y (mean velocity) from 2 m/s to 6 m/s: "
    "each of the 21 \u00D7 15 cells is one solve of the model, shaded by its value (faint 0 to strong 10); iso-lines "
    "at z = 2, 4, 5, 6, 8. Marked: the given point, x = 2 m, y = 4 m/s, z = 5.";
const char* const kCaption11 =
    "z (field value) over x (distance along the reach) from 1 m to 3 m and y (mean velocity) from 2 m/s to 6 m/s: "
    "each of the 11 \u00D7 9 cells is one solve of the model, shaded by its value (faint 0 to strong 10); iso-lines "
    "at z = 2, 4, 5, 6, 8. Marked: the given point, x = 2 m, y = 4 m/s, z = 5.";

// [SECTION] The grid and the solves left

TEST(CivilFieldMap, GridFollowsTheSolvesLeft) {
  struct Row {
    std::uint64_t left;
    bool drawn;
    std::uint64_t solves;
    const char* caption;
  };
  for (const Row& r : std::vector<Row>{{315, true, 315, kCaption21}, {400, true, 315, kCaption21},
                                       {314, true, 99, kCaption11}, {99, true, 99, kCaption11},
                                       {98, false, 0, nullptr}}) {
    auto s = at_point(2, 4, r.left);
    const std::optional<figures::Figure> f = field_map_setup(s->ctx, "x", "y", "z");
    ASSERT_EQ(f.has_value(), r.drawn) << r.left;
    EXPECT_EQ(s->ctx.solves_used, r.solves) << r.left;
    if (!f) continue;
    EXPECT_EQ(f->caption, std::string(r.caption) + " Your inputs: x = 2 m, y = 4 m/s.");
    EXPECT_EQ(f->slug, "field-demo-field");
    EXPECT_EQ(f->kind, "field");
    EXPECT_EQ(f->title, "Field demo: field value over distance along the reach and mean velocity");
    expect_sound(*f);
    const auto elements = figures::testing::svg_elements(f->svg);
    EXPECT_EQ(cells(elements), r.solves);
  }
}

// Cells are solved column by column: x outer, y inner.
TEST(CivilFieldMap, SolvesXOuterYInner) {
  auto s = at_point(2, 4, 315);
  ASSERT_TRUE(field_map_setup(s->ctx, "x", "y", "z"));
  ASSERT_EQ(g_seen.size(), 315u);
  EXPECT_EQ(g_seen[0], (std::pair<double, double>{1, 2}));
  EXPECT_DOUBLE_EQ(g_seen[1].first, 1);
  EXPECT_DOUBLE_EQ(g_seen[1].second, 2 + 4.0 / 14);
  EXPECT_DOUBLE_EQ(g_seen[15].first, 1.1);
  EXPECT_EQ(g_seen[314], (std::pair<double, double>{3, 6}));
}

TEST(CivilFieldMap, BlankCellsAndTheThirdRule) {
  {
    auto s = at_point(2, 4, 315, Field::Linear, 104);
    EXPECT_FALSE(field_map_setup(s->ctx, "x", "y", "z"));
    EXPECT_EQ(s->ctx.solves_used, 315u);  // every pair is tried
  }
  {
    auto s = at_point(2, 4, 315, Field::Linear, 105);
    const std::optional<figures::Figure> f = field_map_setup(s->ctx, "x", "y", "z");
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find("); blank cells: inputs the model refuses; iso-lines"), std::string::npos) << f->caption;
    expect_sound(*f);
    EXPECT_EQ(cells(figures::testing::svg_elements(f->svg)), 105u);
  }
  {
    auto s = at_point(2, 4, 315);
    const std::optional<figures::Figure> f = field_map_setup(s->ctx, "x", "y", "z");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption.find("blank cells"), std::string::npos);
  }
}

TEST(CivilFieldMap, RangesFromTheGivenPoint) {
  // A negative given value sweeps from 1.5 to 0.5 times it.
  auto s = at_point(-2, 4, 315);
  const std::optional<figures::Figure> f = field_map_setup(s->ctx, "x", "y", "z");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->caption.starts_with(
      "z (field value) over x (distance along the reach) from -3 m to -1 m and y (mean velocity) from 2 m/s to 6 m/s: "
      "each of the 21 \u00D7 15 cells is one solve of the model, shaded by its value (faint -10 to strong 0); "
      "iso-lines at z = -8, -6, -5, -4, -2. Marked: the given point, x = -2 m, y = 4 m/s, z = -5."))
      << f->caption;
  // A given value of 0 has no range; nothing is solved.
  auto zero = at_point(0, 4, 315);
  EXPECT_FALSE(field_map_setup(zero->ctx, "x", "y", "z"));
  EXPECT_EQ(zero->ctx.solves_used, 0u);
  // A missing input or output gives no figure.
  auto missing = at_point(2, 4, 315);
  EXPECT_FALSE(field_map_setup(missing->ctx, "x", "w", "z"));
  EXPECT_FALSE(field_map_setup(missing->ctx, "x", "y", "nothing"));
  EXPECT_EQ(missing->ctx.solves_used, 0u);
  // A logarithmic range must start above 0.
  EXPECT_FALSE(fh::field_map(missing->ctx, "x", {0, 3, true}, "y", {2, 6, false}, "z"));
  EXPECT_FALSE(fh::field_map(missing->ctx, "x", {3, 3, false}, "y", {2, 6, false}, "z"));
}

// [SECTION] Shading and iso-lines

TEST(CivilFieldMap, LinearFieldIsoLines) {
  auto s = at_point(2, 4, 315);
  const std::optional<figures::Figure> f = field_map_setup(s->ctx, "x", "y", "z");
  ASSERT_TRUE(f);
  // The levels 2, 4, 6, 8 and the answer's own, 5, through the marked point.
  EXPECT_EQ(count(f->svg, "<path class=\"zup-c4\" stroke-width=\"1.2\" d=\"M"), 5u);
  const auto elements = figures::testing::svg_elements(f->svg);
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    if (e.name != "text" || e.attr("font-size") != "11") continue;
    labels.push_back(e.text);
    // On a backing, 6 px or more inside the plot, naming its stretch of line.
    ASSERT_GT(i, 0u);
    const auto& back = elements[i - 1];
    EXPECT_EQ(back.attr("class"), "zup-lb") << e.text;
    const double x = std::stod(back.attr("x")), y = std::stod(back.attr("y"));
    const double w = std::stod(back.attr("width")), h = std::stod(back.attr("height"));
    EXPECT_TRUE(x >= 96 + 6 && x + w <= 504 - 6 && y >= 44 + 6 && y + h <= 278 - 6) << e.text << " at " << x << ", " << y;
    EXPECT_TRUE(e.attr("data-anchor").starts_with("line ")) << e.text;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"2", "4", "5", "6", "8"}));
  EXPECT_EQ(legend(elements), "0 to 10");
  // The marked value beside the marker, in bold.
  std::size_t marked = 0;
  for (const auto& e : figures::testing::with_class(elements, "text", "zup-mt"))
    if (e.text == "5") ++marked;
  EXPECT_EQ(marked, 1u);
}

TEST(CivilFieldMap, LogarithmicShading) {
  auto s = at_point(2, 4, 315, Field::Log);
  const std::optional<figures::Figure> f = field_map_setup(s->ctx, "x", "y", "z");
  ASSERT_TRUE(f);
  EXPECT_EQ(legend(figures::testing::svg_elements(f->svg)), "0.5 to 60 (log)");
  EXPECT_NE(f->caption.find("(faint 0.5 to strong 60, logarithmic shading); iso-lines at z = 1, 5.477, 10."),
            std::string::npos)
      << f->caption;
  expect_sound(*f);
}

TEST(CivilFieldMap, DecadeLevelsAndTexts) {
  EXPECT_EQ(fh::decade_levels(0.01, 100), (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(fh::decade_levels(0.001, 1e12), (std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(fh::decade_levels(0.5, 60), (std::vector<double>{0, 1}));
  EXPECT_TRUE(fh::decade_levels(1, 10).empty());
  EXPECT_TRUE(fh::decade_levels(0, 10).empty());
  EXPECT_EQ(fh::level_texts({-1, 0, 1}, true), (std::vector<std::string>{"0.1", "1", "10"}));
  EXPECT_EQ(fh::level_texts({2, 4.5}, false), (std::vector<std::string>{"2", "4.5"}));
  const fh::FieldGrid g = {{1.0, std::nullopt}, {100.0, 0.01}};
  const fh::FieldGrid l = fh::log10_cells(g);
  EXPECT_EQ(l[0][0], 0.0);
  EXPECT_FALSE(l[0][1]);
  EXPECT_EQ(l[1][1], -2.0);
}

TEST(CivilFieldMap, GridSizes) {
  EXPECT_EQ(fh::field_grid_size(315), (std::pair<std::size_t, std::size_t>{21, 15}));
  EXPECT_EQ(fh::field_grid_size(314), (std::pair<std::size_t, std::size_t>{11, 9}));
  EXPECT_EQ(fh::field_grid_size(99), (std::pair<std::size_t, std::size_t>{11, 9}));
  EXPECT_FALSE(fh::field_grid_size(98));
}

// A saddle gives two segments (crossings one with two, three with four); a
// square with a blank corner none; a flat field no segment at all.
TEST(CivilFieldMap, TracingSquares) {
  fh::PlotFrame frame;
  frame.x = {0, 1, false};
  frame.y = {0, 1, false};
  const std::vector<double> xs = {0, 1}, ys = {0, 1};
  // Corners c0 (0,0) = 1, c1 (1,0) = 0, c2 (1,1) = 1, c3 (0,1) = 0 around 0.5.
  const fh::FieldGrid saddle = {{1.0, 0.0}, {0.0, 1.0}};
  const std::vector<fh::Segment> s = fh::trace_level(saddle, xs, ys, frame, 0.5);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].first, (fh::Point{300, 278}));   // on c0-c1
  EXPECT_EQ(s[0].second, (fh::Point{504, 161}));  // on c1-c2
  EXPECT_EQ(s[1].first, (fh::Point{300, 44}));    // on c2-c3
  EXPECT_EQ(s[1].second, (fh::Point{96, 161}));   // on c3-c0
  EXPECT_TRUE(fh::trace_level({{1.0, std::nullopt}, {0.0, 1.0}}, xs, ys, frame, 0.5).empty());
  EXPECT_TRUE(fh::trace_level({{1.0, 1.0}, {1.0, 1.0}}, xs, ys, frame, 1.0).empty());
}

TEST(CivilFieldMap, IsoLabelsAvoidTheMarker) {
  // Five segments: the middle one (number 2) sits on the marker, the quarter
  // one (number 1) is clear.
  std::vector<fh::Segment> segs;
  for (int i = 0; i < 5; ++i) segs.push_back({{100.0 + 50 * i, 100}, {110.0 + 50 * i, 100}});
  const std::optional<fh::Point> at = fh::iso_label_spot(segs, 205, 100);
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, (fh::Point{155, 100}));
  // A midpoint right of the marker at its label's height is not clear either.
  EXPECT_EQ(fh::iso_label_spot({{{240, 95}, {260, 95}}}, 205, 100), std::nullopt);
  EXPECT_EQ(fh::iso_label_spot({}, 0, 0), std::nullopt);
}

// The marked value stands right of the marker, or left of it where it would
// pass the plot's right edge.
TEST(CivilFieldMap, MarkedValueBesideTheMarker) {
  struct Row {
    double lo, hi;
    const char* text;
  };
  // The value names the marker it stands by: the point (2, 4) at
  // (484.6, 161) or (115.4, 161), with its ring of 8 px.
  for (const Row& r : std::vector<Row>{
           {1, 2.05, "<text class=\"zup-mt\" x=\"463.5\" y=\"153.0\" data-anchor=\"point 476.6 153.0 492.6 169.0\">5</text>"},
           {1.95, 3, "<text class=\"zup-mt\" x=\"127.4\" y=\"153.0\" data-anchor=\"point 107.4 153.0 123.4 169.0\">5</text>"}}) {
    auto s = at_point(2, 4, 315);
    const std::optional<figures::Figure> f = fh::field_map(s->ctx, "x", {r.lo, r.hi, false}, "y", {2, 6, false}, "z");
    ASSERT_TRUE(f);
    EXPECT_NE(f->svg.find(r.text), std::string::npos) << r.lo;
  }
}

// [SECTION] The design-life field

TEST(CivilFieldMap, DesignLifeSamples) {
  struct Row {
    double n;
    std::vector<double> want;
  };
  const std::vector<Row> rows = {
      {50, {1, 2, 3, 4, 5, 7, 10, 14, 19, 27, 37, 50, 52, 72, 100}},
      {10, {1, 2, 3, 4, 5, 7, 10, 14, 19, 27, 37, 52, 72, 100}},
      {80, {1, 2, 3, 4, 6, 9, 13, 18, 26, 38, 54, 77, 80, 111, 160}},
      {500, {1, 2, 3, 4, 7, 12, 19, 32, 52, 85, 139, 228, 373, 500, 611, 1000}},
      {3.5, {1, 2, 3, 4, 5, 7, 10, 14, 19, 27, 37, 52, 72, 100}},
  };
  for (const Row& r : rows) EXPECT_EQ(design_life_samples(r.n), r.want) << r.n;
}

std::unique_ptr<Setup> risk_point(double T, double n, std::uint64_t limit) {
  g_calls = 0;
  g_accept = SIZE_MAX;
  auto s = std::make_unique<Setup>();
  const std::vector<GivenInput> in = {{"T", EngineValue::float_value(T)}, {"n", EngineValue::float_value(n)}};
  s->answer = solve(model(), "risk_demo", in, std::nullopt);
  s->ctx.model = &model();
  s->ctx.key = "risk_demo";
  s->ctx.inputs = in;
  s->ctx.answer = &s->answer;
  s->ctx.solve_limit = limit;
  return s;
}

TEST(CivilFieldMap, DesignLifeField) {
  auto s = risk_point(100, 50, 315);
  ASSERT_EQ(s->answer.outcome, Outcome::Solved) << s->answer.message;
  const std::optional<figures::Figure> f = design_life_field(s->ctx, "T", "risk");
  ASSERT_TRUE(f);
  EXPECT_EQ(s->ctx.solves_used, 315u);
  EXPECT_EQ(f->title, "Risk demo: risk of exceedance over return period and the design life");
  EXPECT_TRUE(f->caption.starts_with(
      "risk (risk of exceedance) over T (return period) from 10 to 1000 and n (design life, years) from 1 to "
      "100 (logarithmic axes where marked). Each of the 21 \u00D7 15 cells is one solve of the model"))
      << f->caption;
  EXPECT_NE(f->caption.find(", logarithmic shading)"), std::string::npos);
  EXPECT_NE(f->svg.find(">n, design life (years)</text>"), std::string::npos);
  expect_sound(*f);
  // The whole grid must fit: 314 solves are not enough for 315 cells.
  auto short_budget = risk_point(100, 50, 314);
  EXPECT_FALSE(design_life_field(short_budget->ctx, "T", "risk"));
  EXPECT_EQ(short_budget->ctx.solves_used, 0u);
  // A design life below one year or a return period of 0: no figure.
  auto half_year = risk_point(100, 0.5, 400);
  EXPECT_FALSE(design_life_field(half_year->ctx, "T", "risk"));
  auto no_period = risk_point(0, 50, 400);
  EXPECT_FALSE(design_life_field(no_period->ctx, "T", "risk"));
}

// A well near the right edge keeps its dot where it is and its label inside.
TEST(CivilFieldMap, WellMarkers) {
  fh::PlotFrame frame;
  frame.x = {0, 100, false};
  frame.y = {0, 100, false};
  // x 99.5 lies at 502 px; the label "Q = 1200 m^3/d" (13 px Sans, 111.07
  // px by the font's advances in DejaVu Sans) centred there
  // would pass the frame, so it ends 3 px inside it, at 501 (x 445.5), on a
  // backing 2 px larger all round. The well on the frame's bottom (y 278)
  // has its label above (y 268), and that label (98.66 px) starts 3 px
  // inside the frame's left edge (x 99 + 49.33 = 148.3).
  const std::string out = well_markers({{99.5, 50, 1200}, {10, 0, 0.5}})(fh::LogAxisMap(frame));
  const auto elements = figures::testing::body_elements(out);
  const auto texts = figures::testing::with_class(elements, "text", "zup-lt");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Q = 1200 m^3/d");
  EXPECT_EQ(texts[0].attr("x"), "445.5");
  EXPECT_EQ(texts[0].attr("y"), "179.0");
  EXPECT_EQ(texts[1].text, "Q = 0.5 m^3/d");
  EXPECT_EQ(texts[1].attr("x"), "148.3");
  EXPECT_EQ(texts[1].attr("y"), "268.0");
  EXPECT_EQ(figures::testing::with_class(elements, "rect", "zup-lb").size(), 2u);
  EXPECT_EQ(figures::testing::with_class(elements, "circle", "zup-kd").size(), 2u);
}

// [SECTION] The hook's allowance

// With an allowance open and its window already spent, the re-solves of a
// field map are refused without solving, so no figure holds the answer up.
TEST(CivilFieldMap, AnOpenAllowanceBoundsTheReSolves) {
  auto s = at_point(2, 4, 315);
  {
    s->ctx.clock = true;
    fh::HookAllowance allowance(s->ctx);
    allowance.budget().start -= std::chrono::seconds(1);
    EXPECT_FALSE(field_map_setup(s->ctx, "x", "y", "z"));
  }
  EXPECT_EQ(g_calls, 0u);
  EXPECT_EQ(s->ctx.solves_used, 0u);
  // Without the request's clock the same map is drawn whole.
  {
    s->ctx.clock = false;
    fh::HookAllowance allowance(s->ctx);
    EXPECT_TRUE(field_map_setup(s->ctx, "x", "y", "z"));
    EXPECT_EQ(allowance.budget().started, 315u);
  }
  EXPECT_EQ(fh::HookAllowance::current(), nullptr);
}

} // namespace
} // namespace zu::civil
