//===- civil_hydrology_figures_test.cpp - Tests of the hydrology, groundwater and survey figures --===//
//
// Hydrology, groundwater and survey figures, drawn from real answers of the
// civil model (and from answers edited to lack an entry or to disagree).
// Expected texts, values and pixel positions come from
// data/hydrology_figures_expected.py (CPython 3.11 with mpmath, textbook
// formulas); whole figures are parsed with libxml2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/samplers.h"
#include "figures/figures.h"
#include "figures/hydrology/groundwater.h"
#include "figures/hydrology/thiem.h"
#include "figures/hydrology/thiessen.h"
#include "figures/surveying/levelling.h"
#include "civil_figure_case.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/primitives.h"

namespace zu::civil {
namespace {

using testing::expect_sound;
using testing::json_list;
using testing::own_caption;

// Wraps the numbers as one JSON array under the given name, so a row of test data reads as a name
// and its values. An empty vector gives an input with an empty array, not a missing input.
GivenInput list(const char* name, const std::vector<double>& xs) { return {name, EngineValue(json_list(xs))}; }

// Word-valued inputs, here the sight codes of a levelling run. The string is taken by value and
// moved on, so literals and built-up strings both go through it.
GivenInput text(const char* name, std::string t) { return {name, EngineValue::text(std::move(t))}; }

// A solved answer of the civil model and its figure context.
struct Case : FigureCase {
  // The limit is the number of re-solves a figure may spend; tests that starve a figure pass a
  // small one. The count starts at zero after the first solve made here, which is why tests can
  // expect solves_used to be 0 for figures drawn from the answer alone.
  Case(std::string key, std::vector<GivenInput> inputs, std::uint64_t limit = 400)
      : FigureCase(std::move(key), std::move(inputs), limit) {
    // The base class has already solved the inputs when this body runs. A constructor cannot use
    // the ASSERT macros, so an unsolved case is recorded as a failure with its key and message
    // while the test goes on.
    EXPECT_EQ(answer.outcome, Outcome::Solved) << ctx.key << ": " << answer.message;
  }
  // The given input and its SI entry both moved to x.
  void set_given(std::string_view name, double x) {
    // Both copies are changed so that a figure sees the new number whichever one it reads. The
    // solved values are left as they were, which lets a test pair an answer with inputs the model
    // itself would refuse. A name that matches nothing changes nothing, without a report.
    for (GivenInput& g : ctx.inputs)
      if (g.first == name) g.second = EngineValue::float_value(x);
    for (SiInput& s : answer.si)
      if (s.symbol == name) s.value = x;
  }
  void set_input(GivenInput input) {
    // Replaces the given input alone: the SI entries and the solved values keep what came from the
    // original inputs. Used for lists and texts, where a test wants the figure to meet data that
    // the answer was not computed from. An unmatched name is ignored.
    for (GivenInput& g : ctx.inputs)
      if (g.first == input.first) g.second = input.second;
  }
  // What the dispatcher draws for the key: nothing or one figure.
  std::optional<figures::Figure> figure() { return only(topic_figures(ctx)); }
};

// Keeps the order in which with_class hands the elements over, so tests can compare the whole list
// of labels at once, and an empty result means that no label of that class was drawn.
std::vector<std::string> texts_of(const std::vector<SvgElement>& all, const std::string& cls) {
  std::vector<std::string> out;
  for (const SvgElement& e : with_class(all, "text", cls)) out.push_back(e.text);
  return out;
}

std::string desc_of(const std::vector<SvgElement>& all) {
  // The first desc element wins. Its text has been through the XML parser, so escaped characters
  // come back as plain ones; an SVG without a desc gives an empty string, which then fails any
  // search for words in it.
  for (const SvgElement& e : all)
    if (e.name == "desc") return e.text;
  return {};
}

// The inputs of one documented case per key.
std::vector<GivenInput> phi_inputs() { return {list("rain", {10, 25, 40, 15, 5}), num("dt", 3600), num("R", 0.04)}; }
std::vector<GivenInput> routing_inputs() {
  // K is 12 h and dt is 6 h, given in seconds. The outflow starts at 10, equal to the first
  // inflow, then climbs to 45.836 in the fifth interval, two intervals after the inflow peak of
  // 68.
  return {list("inflow", {10, 30, 68, 50, 40, 31, 23, 20}), num("K", 43200), num("X", 0.2), num("dt", 21600)};
}
std::vector<GivenInput> theis_inputs() {
  // With these numbers u = r²S/(4Tt) = 2500 x 0.0002 / 720 = 0.000694, the well function is about
  // 6.696, and Q/(4 pi T) = 0.31831 m, so the drawdown is 2.131 m. The captions and labels below
  // rest on that value.
  return {num("Q", 0.02), num("T", 0.005), num("S", 0.0002), num("r", 50), num("t", 36000)};
}
std::vector<GivenInput> cooper_jacob_inputs() {
  // Times are in minutes and drawdowns in metres, paired by position. The times cover two decades,
  // which gives the straight line on the logarithmic time axis enough spread for a slope per log
  // cycle.
  return {list("times", {1, 2, 5, 10, 20, 50, 100}), list("drawdowns", {0.2, 0.3, 0.45, 0.55, 0.65, 0.8, 0.9}),
          num("Q", 0.01), num("r", 30)};
}
std::vector<GivenInput> confined_inputs() {
  // The nearer well has the larger drawdown. T = Q ln(r2/r1) / (2 pi (s1 - s2)) = 0.02 x 1.3863 /
  // (2 pi x 0.8) = 0.005516 m^2/s, which is 476.6 m^2/day.
  return {num("Q", 0.02), num("r1", 10), num("r2", 40), num("s1", 2.1), num("s2", 1.3)};
}
std::vector<GivenInput> unconfined_inputs() {
  // Here water-table heights are given, so the farther well has the larger value. K = Q ln(r2/r1)
  // / (pi (h2² - h1²)) = 0.027726 / (pi x 56.25) = 0.0001569 m/s, or 13.56 m/day.
  return {num("Q", 0.02), num("r1", 10), num("r2", 40), num("h1", 18), num("h2", 19.5)};
}
std::vector<GivenInput> levelling_inputs() {
  // One sight code stands for each reading, in the same order. Each level is the one before plus
  // the previous reading less the present one: 100 + 1.5 - 2.1 = 99.4, then 100.3, 100.7 and 99.6.
  return {list("readings", {1.5, 2.1, 1.2, 0.8, 1.9}), text("sights", "BS IS IS IS FS"), num("RL0", 100)};
}
// Seven offsets make six intervals, an even number, so Simpson's rule applies beside the
// trapezoidal one and both areas can be tested.
std::vector<GivenInput> offsets_inputs() { return {list("offsets", {0, 2.5, 3.5, 5, 4.6, 3.2, 0}), num("d", 10)}; }
std::vector<GivenInput> thiessen_inputs() {
  // The gauges lie at equal height, so their bisector is the vertical line x = 5 and cuts the 10
  // by 10 boundary into two halves of 50. The boundary corners are listed in order round the
  // square.
  return {list("gx", {2, 8}), list("gy", {5, 5}), list("rain", {20, 30}), list("bx", {0, 10, 10, 0}),
          list("by", {0, 0, 10, 10})};
}
std::vector<GivenInput> well_field_inputs() {
  // The point (50, 20) lies equally far from both wells, at the square root of 2900 = 53.85 m.
  // Their parts of the drawdown are therefore in the ratio of the pumping rates, 2 to 1, which
  // makes the expected parts easy to check by hand.
  return {list("wx", {0, 100}), list("wy", {0, 0}), list("Qs", {1000, 500}), num("T", 0.005),
          num("S", 0.0002),     num("t", 86400),     num("x0", 50),          num("y0", 20)};
}

// [SECTION] The dispatcher's table

TEST(CivilHydrologyFigures, EveryKeyDrawsOneSoundFigure) {
  struct Row {
    const char* key;
    std::vector<GivenInput> inputs;
    const char* slug;
    const char* title;
    const char* view_box;
  };
  // One row for each key under test, with the slug, title and canvas it must give. A changed slug
  // or title shows up here first, since the other tests look mainly at the contents of a figure.
  const std::vector<Row> rows = {
      {"phi_index", phi_inputs(), "phi-index-hyetograph", "\u03C6-index: losses and excess rainfall", "0 0 520 340"},
      {"muskingum_routing", routing_inputs(), "muskingum-routing-hydrograph",
       "Flood routing: inflow and outflow hydrographs", "0 0 520 340"},
      {"weibull_plotting_positions", {list("peaks", {120, 340, 210, 180, 95})},
       "weibull-plotting-positions-frequency", "Weibull plotting positions of annual peaks", "0 0 520 340"},
      {"scs_curve_number_runoff", {num("P", 0.05), num("CN", 80)}, "scs-curve-number-runoff-field",
       "SCS curve-number runoff depth: runoff depth over rainfall depth and curve number", "0 0 520 340"},
      {"theis_drawdown", theis_inputs(), "theis-drawdown-profile", "Drawdown cone round a pumped well",
       "0 0 520 340"},
      {"cooper_jacob_analysis", cooper_jacob_inputs(), "cooper-jacob-analysis-fit",
       "Cooper-Jacob straight line of a pumping test", "0 0 520 340"},
      {"well_field_drawdown", well_field_inputs(), "well-field-drawdown-map", "Well field: superposed drawdown map",
       "0 0 520 340"},
      {"thiem_confined_transmissivity", confined_inputs(), "thiem-confined-transmissivity-profile",
       "Thiem confined aquifer: the drawdown cone", "0 0 520 340"},
      {"thiem_unconfined_conductivity", unconfined_inputs(), "thiem-unconfined-conductivity-profile",
       "Thiem unconfined aquifer: the drawdown cone", "0 0 520 340"},
      {"levelling_rise_and_fall", levelling_inputs(), "levelling-rise-and-fall-profile",
       "Levelling run: reduced levels", "0 0 520 340"},
      {"area_from_offsets", offsets_inputs(), "area-from-offsets-diagram", "Area from offsets: trapezoidal and Simpson",
       "0 0 520 340"},
      {"thiessen_polygon_rainfall", thiessen_inputs(), "thiessen-polygon-rainfall-map",
       "Thiessen polygons: area-weighted rainfall", "0 0 520 300"},
  };
  for (const Row& r : rows) {
    Case c(r.key, r.inputs);
    const std::optional<figures::Figure> f = c.figure();
    // This has to stop the test, because the lines after it dereference the figure. The checks
    // that follow merely record a failure, so one run can report several differences in a row.
    ASSERT_TRUE(f) << r.key;
    EXPECT_EQ(f->slug, r.slug);
    EXPECT_EQ(f->title, r.title);
    expect_sound(f->svg);
    // The first parsed element is the root, so its viewBox is the size of the whole canvas.
    EXPECT_EQ(svg_elements(f->svg).front().attr("viewBox"), r.view_box) << r.key;
    // An undefined number is written as the letters nan, as the tests with dropped entries show.
    // Searching the raw SVG catches it in coordinates as well as in texts, for full answers that
    // should give no such number.
    EXPECT_EQ(f->svg.find("nan"), std::string::npos) << r.key;
  }
}

// Through the figure request as the window sends it: the hook's allowance
// admits the cone's re-solves, and the model figure comes first.
TEST(CivilHydrologyFigures, ThroughTheFigureRequest) {
  struct Row {
    const char* request;
    const char* slug;
    // Texts that must appear in the drawing. For the Theis row they are the names of all three
    // time curves, so the row fails if the allowance of re-solves is too small for the later ones.
    std::vector<std::string> texts;
  };
  const std::vector<Row> rows = {
      {R"({"key":"phi_index","inputs":{"rain":[10,25,40,15,5],"dt":3600,"R":0.04},"clock":false})",
       "phi-index-hyetograph", {"\u03C6 = 13.33 mm/h"}},
      {R"({"key":"theis_drawdown","inputs":{"Q":0.02,"T":0.005,"S":0.0002,"r":50,"t":36000},"clock":false})",
       "theis-drawdown-profile", {"t = 10 h", "t = 4.167 d", "t = 41.67 d", "initial level"}},
  };
  for (const Row& r : rows) {
    // The reply is read back as JSON and its svg member is then parsed as XML, so the Greek letter
    // in the first row must survive both kinds of escaping to be found.
    JsonRead got = json_parse(figures::figure_request(civil_model(), r.request));
    ASSERT_TRUE(got.ok());
    // Guards the call of front() below, which is undefined on an empty array. A key that draws
    // nothing would end up here.
    ASSERT_FALSE(got.value().items().empty()) << r.slug;
    const JsonValue& f = got.value().items().front();
    EXPECT_EQ(f.find("slug")->as_string(), r.slug);
    const std::string svg = f.find("svg")->as_string();
    expect_sound(svg);
    const std::vector<SvgElement> all = svg_elements(svg);
    for (const std::string& t : r.texts) EXPECT_TRUE(text_with(all, t)) << r.slug << ": " << t;
  }
}

TEST(CivilHydrologyFigures, MissingAnswerEntriesGiveNoFigure) {
  // Each row names a key, its inputs and the one answer entry taken away before drawing. These are
  // entries a figure cannot do without; later tests drop others, such as contributing, check,
  // A_simpson or arithmetic_mean, and still expect a figure with a changed text or a note left
  // out.
  testing::expect_nothing_drawn_without<Case>({
      {"phi_index", phi_inputs(), "phi"},
      {"phi_index", phi_inputs(), "excess"},
      {"muskingum_routing", routing_inputs(), "outflow"},
      {"weibull_plotting_positions", {list("peaks", {120, 340, 210})}, "P"},
      {"theis_drawdown", theis_inputs(), "s"},
      {"cooper_jacob_analysis", cooper_jacob_inputs(), "t0_min"},
      {"thiem_confined_transmissivity", confined_inputs(), "T"},
      {"levelling_rise_and_fall", levelling_inputs(), "rise"},
      {"area_from_offsets", offsets_inputs(), "A_trapezoidal"},
      {"thiessen_polygon_rainfall", thiessen_inputs(), "areas"},
  });
}

// [SECTION] Hyetograph, hydrograph and plotting positions

// A legend's swatch, drawn solid, then the see-through bars it names.
std::vector<SvgElement> swatch_then_bars(const std::vector<SvgElement>& all, const char* swatch, const char* bar) {
  // The swatch is put first, so bar number i, counted from zero, sits at index i + 1 in the
  // result. The callers' indices depend on this.
  std::vector<SvgElement> out = with_class(all, "rect", swatch);
  // With no swatch, or with two, every index after it would shift and the position checks would
  // compare the wrong bars; this names the real cause first.
  EXPECT_EQ(out.size(), 1u) << swatch;
  // The temporary returned by with_class lives as long as the loop, so its elements can be moved
  // out instead of copied.
  for (SvgElement& e : with_class(all, "rect", bar)) out.push_back(std::move(e));
  return out;
}

TEST(CivilHydrologyFigures, HyetographBarsPhiLineAndCaption) {
  // The loss takes the runoff from the intervals above it: 25 + 40 + 15 = 80 mm less 40 mm of
  // runoff leaves 40 mm over three hours, 13.33 mm/h. The intervals of 10 and 5 mm stay below that
  // and add nothing.
  Case c("phi_index", phi_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> rain = swatch_then_bars(all, "zup-d4", "zup-b4");
  const std::vector<SvgElement> excess = swatch_then_bars(all, "zup-d", "zup-b");
  // Stops here when the count is wrong, as the indexing below would run past the end of the
  // vector.
  ASSERT_EQ(rain.size(), 6u);  // the legend's solid swatch, then five bars
  ASSERT_EQ(excess.size(), 6u);
  // Compares the attributes as the written strings, so the rounding to one decimal is tested along
  // with the geometry.
  auto rect = [](const SvgElement& e) {
    return std::vector<std::string>{e.attr("x"), e.attr("y"), e.attr("width"), e.attr("height")};
  };
  // The bar of 40 mm. The plot runs from x 96 to 504, so each of five intervals gets 81.6 px and
  // the bar takes 80 % of it, 65.3 px, centred at 300. It stands on y 278, and 208.9 px for 40 mm
  // makes 5.22 px per mm.
  EXPECT_EQ(rect(rain[3]), (std::vector<std::string>{"267.4", "69.1", "65.3", "208.9"}));
  // Each excess bar stands on the phi line (y 208.4) and reaches the top of
  // its rain bar: the part of the rain above the loss; none where the rain
  // stays below phi.
  const std::vector<std::vector<std::string>> excess_bars = {
      {"104.2", "208.4", "65.3", "0.0"}, {"185.8", "147.4", "65.3", "60.9"}, {"267.4", "69.1", "65.3", "139.3"},
      {"349.0", "199.7", "65.3", "8.7"}, {"430.6", "208.4", "65.3", "0.0"}};
  // The first excess element is the legend's swatch, hence i + 1. Intervals without excess still
  // have a bar, of height 0.0, so the five bars stay in step with the five intervals.
  for (std::size_t i = 0; i < excess_bars.size(); ++i) EXPECT_EQ(rect(excess[i + 1]), excess_bars[i]) << i + 1;
  const std::vector<SvgElement> phi = with_class(all, "path", "zup-c3");
  ASSERT_EQ(phi.size(), 1u);
  // The loss is constant, so its line crosses the full width of the plot. Its height follows from
  // the scale of the bars: 278 - 13.33 x 5.22 = 208.4.
  EXPECT_EQ(phi[0].attr("d"), "M96,208.4 L504,208.4");
  const SvgElement* label = text_with(all, "\u03C6 = 13.33 mm/h");
  ASSERT_TRUE(label);
  // The label is placed from the right end of the line: 504 - 6 = 498 across and 208.4 - 6 = 202.4
  // down, just above it.
  EXPECT_EQ(label->attr("x"), "498.0");
  EXPECT_EQ(label->attr("y"), "202.4");
  EXPECT_EQ(label->attr("class"), "zup-mt");
  EXPECT_EQ(own_caption(f->caption),
            "Hyetograph of a storm (rain [10, 25, 40, 15, 5] mm per interval of 1 h) and the returned \u03C6-index "
            "13.33 mm/h: the constant loss that leaves the observed runoff of 40 mm. Marked: the returned excess "
            "rainfall of each interval (0, 11.67, 26.67, 1.667, 0 mm), from 3 contributing intervals.");
}

// Covers the smallest storm, an answer lacking an entry that is used for words alone, and an
// answer whose lists do not match.
TEST(CivilHydrologyFigures, HyetographEdgeCases) {
  // One interval: a bar 326.4 px wide centred at 300.
  {
    Case c("phi_index", {list("rain", {30}), num("dt", 3600), num("R", 0.01)});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    const std::vector<SvgElement> bars = swatch_then_bars(svg_elements(f->svg), "zup-d4", "zup-b4");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].attr("x"), "136.8");
    EXPECT_EQ(bars[1].attr("width"), "326.4");
  }
  // Without the count of contributing intervals the caption shows nan.
  {
    Case c("phi_index", phi_inputs());
    // The count appears in the caption but gives no shape its position, so the figure is still
    // drawn and has to remain well formed.
    c.drop_value("contributing");
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find("from nan contributing intervals."), std::string::npos);
    expect_sound(f->svg);
  }
  // A list of another length than the rain.
  {
    Case c("phi_index", phi_inputs());
    // Two excess values cannot be paired with five rain intervals. The figure is refused as a
    // whole, not drawn for the first two.
    c.set_list("excess", {1, 2});
    EXPECT_FALSE(c.figure());
  }
}

TEST(CivilHydrologyFigures, RoutingHydrographPeakStemsAndCaption) {
  Case c("muskingum_routing", routing_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> bars = swatch_then_bars(all, "zup-d4", "zup-b4");
  ASSERT_EQ(bars.size(), 9u);  // the legend's solid swatch and eight inflows
  // Neighbouring intervals are 49.8 px apart and a bar takes 60 % of that. The first bar is
  // centred at 110.9 + 29.9 / 2 = 125.9, and its 10 m^3/s rise 278 - 247.3 = 30.7 px.
  EXPECT_EQ(bars[1].attr("x"), "110.9");
  EXPECT_EQ(bars[1].attr("y"), "247.3");
  EXPECT_EQ(bars[1].attr("width"), "29.9");
  EXPECT_EQ(with_class(all, "path", "zup-c").size(), 9u);  // legend line and eight stems
  EXPECT_EQ(with_class(all, "circle", "zup-d").size(), 8u);
  const std::vector<SvgElement> peak = with_class(all, "circle", "zup-m");
  ASSERT_EQ(peak.size(), 1u);
  // The peak falls in the fifth interval, at 24 h, four steps of 49.8 px from the first centre:
  // 125.9 + 199 = 324.9. Its height is 45.836 x 3.07 = 140.8 px above y 278, hence 137.2.
  EXPECT_EQ(peak[0].attr("cx"), "324.9");
  EXPECT_EQ(peak[0].attr("cy"), "137.2");
  const SvgElement* label = text_with(all, "peak 45.836 m^3/s");
  ASSERT_TRUE(label);
  // The label stands 10 px to the right of the mark and 8 px above it, clear of the stem.
  EXPECT_EQ(label->attr("x"), "334.9");
  EXPECT_EQ(label->attr("y"), "129.2");
  // The coefficients can be checked by hand with K = 12 h and 6 h steps. The common divisor is
  // 2K(1 - X) + dt = 25.2, so C0 = (6 - 4.8) / 25.2, C1 = (6 + 4.8) / 25.2 and C2 = (19.2 - 6) /
  // 25.2, which add up to 1. The attenuation is 68 - 45.836 = 22.164.
  EXPECT_EQ(own_caption(f->caption),
            "A flood wave routed through a river reach by the Muskingum method (K = 12 h, X = 0.2, \u0394t = 6 h; C0 "
            "= 0.047619, C1 = 0.428571, C2 = 0.52381): inflow per interval as bars, the outflow returned by the model "
            "as stems, lower and later; peak inflow 68 m^3/s, marked: peak outflow at t = 24 h, Q = 45.836 m^3/s "
            "(attenuation 22.164 m^3/s).");
}

TEST(CivilHydrologyFigures, RoutingPeakValueComesFromTheAnswerWhileTheMarkStays) {
  Case c("muskingum_routing", routing_inputs());
  // The outflow list still has its maximum of 45.836 in the fifth interval. The answer now
  // disagrees with itself, which shows that the written peak and the position of the mark have
  // separate sources.
  for (OutputValue& v : c.answer.values)
    if (v.name == "peak_outflow") v.value = EngineValue(JsonValue::number("50"));
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(text_with(all, "peak 50 m^3/s"));
  // Unmoved from the test above: the mark's place across is found from the list of outflows, not
  // from the stated peak.
  EXPECT_EQ(with_class(all, "circle", "zup-m").at(0).attr("cx"), "324.9");
  EXPECT_NE(f->caption.find("Q = 50 m^3/s"), std::string::npos);
}

TEST(CivilHydrologyFigures, RoutingMarksTheFirstOfTwoEqualPeaks) {
  Case c("muskingum_routing", routing_inputs());
  // The value 45 stands at the third and fourth place. The third is two steps from the first
  // centre, 125.9 + 99.5 = 225.4, and the fourth would be near 275.
  c.set_list("outflow", {10, 40, 45, 45, 30, 20, 15, 12});
  // With no stated peak the label has to fall back on the largest value of the list.
  c.drop_value("peak_outflow");
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_EQ(with_class(all, "circle", "zup-m").at(0).attr("cx"), "225.4");
  EXPECT_TRUE(text_with(all, "peak 45 m^3/s"));
}

TEST(CivilHydrologyFigures, PlottingPositions) {
  {
    Case c("weibull_plotting_positions", {list("peaks", {120, 340, 210, 180, 95})});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    const std::vector<SvgElement> dots = with_class(all, "circle", "zup-d");
    // The first dot belongs to the largest peak, 340, although it comes second in the input: the
    // dots follow the rank. Its return period is (5 + 1) / 1 = 6 years, the longest of the five,
    // which puts it to the right and near the top.
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_EQ(dots[0].attr("cx"), "405.2");
    EXPECT_EQ(dots[0].attr("cy"), "66.6");
    EXPECT_TRUE(text_with(all, "5 annual peaks, Weibull T = (n + 1)/m"));
    // Both series follow from n = 5: T = 6 / m for ranks 1 to 5, and the exceedance probability is
    // its inverse, m / 6. The peaks themselves are quoted in the order they were given.
    EXPECT_EQ(own_caption(f->caption),
              "Annual peaks [120, 340, 210, 180, 95] ranked from the largest and plotted at the return periods the "
              "model returned (Weibull, T = (n + 1)/m): T = 6, 3, 2, 1.5, 1.2 years, exceedance probabilities "
              "0.1667, 0.3333, 0.5, 0.6667, 0.8333.");
  }
  // Twelve peaks label every point, thirteen every other one.
  struct Row {
    std::size_t n;
    std::size_t labels;
  };
  // The two sizes lie on either side of the change. With thirteen points the labels fall on every
  // second one, both ends included, which makes seven.
  for (const Row& r : {Row{12, 12}, Row{13, 7}}) {
    std::vector<double> peaks;
    // Seven has no common factor with 12 or 13, so the remainders run through every value from 0
    // to n - 1 once. The peaks are thus distinct but out of order, and no ties can disturb the
    // ranking.
    for (std::size_t i = 0; i < r.n; ++i) peaks.push_back(100 + 17.0 * static_cast<double>((i * 7) % r.n));
    Case c("weibull_plotting_positions", {list("peaks", peaks)});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    const std::vector<std::string> labels = texts_of(svg_elements(f->svg), "zup-vt");
    EXPECT_EQ(labels.size(), r.labels) << r.n;
  }
}

// One decade of rain centred on the storm: 50 mm / sqrt(10) = 15.81 mm to
// 50 mm x sqrt(10) = 158.11388300841898 mm. The strongest runoff (no loss
// at CN = 100) is that rain as the model returns it, to twelve significant
// digits: 158.113883008 mm, another value, so the two are written apart.
TEST(CivilHydrologyFigures, RunoffFieldSweepsOneDecadeRoundTheStorm) {
  Case c("scs_curve_number_runoff", {num("P", 0.05), num("CN", 80)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // A search from the right that may match no later than position 0 succeeds only if the caption
  // begins with this text, so words may follow it without failing the test.
  EXPECT_EQ(f->caption.rfind("Q (runoff depth, mm) over P (storm rainfall depth) from 15.81 mm to 158.1138830084 mm "
                             "(logarithmic axis) and CN (curve number) from 30 to 100.",
                             0),
            0u)
      << f->caption;
  EXPECT_NE(f->caption.find("(faint 0 to strong 158.113883008)"), std::string::npos) << f->caption;
  // The field is sampled by re-solving the model, and the count fixes its cost. It must stay below
  // the case's limit of 400, or part of the field would lack values.
  EXPECT_EQ(c.ctx.solves_used, 315u);
  // No rain: no figure and no solve.
  Case none("scs_curve_number_runoff", {num("P", 0.05), num("CN", 80)});
  // The depth is set to zero after a solve with rain, so the answer is complete and the refusal
  // comes from the range: a decade round zero has no width and no place on a logarithmic axis.
  none.set_given("P", 0);
  EXPECT_FALSE(none.figure());
  EXPECT_EQ(none.ctx.solves_used, 0u);
}

// [SECTION] Samplers and the Theis cone

TEST(CivilHydrologyFigures, DrawdownSamplerSkipsRefusedRadii) {
  Case c("theis_drawdown", theis_inputs());
  const double t = 36000, f = 1;
  // The model refuses a negative distance: three points, in order.
  const std::vector<std::pair<double, double>> points = drawdown_at_radii(c.ctx, {10, -5, 20, 30}, t, f).collect();
  // The second number is the level relative to the start, so a drawdown is negative and the cone
  // opens downwards. Doubling the distance from 10 to 20 m raises the level by 0.31831 x 2 ln 2 =
  // 0.441 m, as the first two rows show.
  const std::vector<std::pair<double, double>> expected = {
      {10.0, -3.155751691357279}, {20.0, -2.714507015954813}, {30.0, -2.456424116843509}};
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].first, expected[i].first);
    EXPECT_NEAR(points[i].second, expected[i].second, 1e-9);
  }
  // Four for three points: the refused distance is charged to the allowance like the others.
  EXPECT_EQ(c.ctx.solves_used, 4u);
  // The time is the product of the caller's base time and factor.
  const double ten = 10;
  // 36000 s times 10 is 360000 s. One distance is asked for, so the sampler must give one point
  // and then report its end.
  ResolveSampler later = drawdown_at_radii(c.ctx, {25}, t, ten);
  const std::optional<std::pair<double, double>> p = later.next();
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->second, -3.3053551773978933, 1e-9);
  EXPECT_FALSE(later.next());
  // No samples: the end at once, without a solve.
  const std::uint64_t used = c.ctx.solves_used;
  // Checked through the change in the counter, since the calls above have already spent some of
  // the allowance.
  EXPECT_FALSE(drawdown_at_radii(c.ctx, {}, t, f).next());
  EXPECT_EQ(c.ctx.solves_used, used);
}

TEST(CivilHydrologyFigures, PorePressureSamplerGivesKilopascalsOverDepth) {
  // The product of cv and t is 1 m², early enough that the pressure is close to u0 erf(z / 2). At
  // 1 m that is 100 kPa x erf(0.5) = 52.05 kPa.
  Case c("excess_pore_pressure_isochrone",
         {num("u0", 100000), num("cv", 1e-7), num("t", 1e7), num("Hdr", 5), num("z", 2)});
  const double t = 1e7, f = 1;
  const std::vector<std::pair<double, double>> points = pore_pressure_at_depths(c.ctx, {1, 2.5, 4}, t, f).collect();
  // Pressure comes first and depth second, with depth negative so that it is drawn downwards. The
  // order is the reverse of the drawdown sampler's, which gives the distance first.
  const std::vector<std::pair<double, double>> expected = {
      {52.04998776164379, -1.0}, {92.29000145292017, -2.5}, {99.53001745219542, -4.0}};
  ASSERT_EQ(points.size(), expected.size());
  // The depth must come back exactly as it was asked for, with its sign turned; the pressure is
  // computed and gets a tolerance.
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].first, expected[i].first, 1e-6);
    EXPECT_EQ(points[i].second, expected[i].second);
  }
}

TEST(CivilHydrologyFigures, TheisRadiiAndCurveNames) {
  // The distances run from r / 20 to 10 r in equal ratios, so the middle one is the geometric
  // mean: the square root of 2.5 x 500 = 35.36.
  const std::vector<double> radii = theis_radii(50);
  ASSERT_EQ(radii.size(), 25u);
  EXPECT_DOUBLE_EQ(radii[0], 2.5);
  EXPECT_NEAR(radii[5], 7.539130445998605, 1e-12);
  EXPECT_NEAR(radii[12], 35.35533905932738, 1e-12);
  EXPECT_NEAR(radii[24], 500.0, 1e-9);
  // For a very small r the lower end is held at 0.001 m: r / 20 would be 0.0005. The upper end is
  // still 10 r = 0.1 m.
  const std::vector<double> small = theis_radii(0.01);
  EXPECT_DOUBLE_EQ(small.front(), 0.001);
  EXPECT_NEAR(small.back(), 0.1, 1e-15);
  // Below one day the time is named in hours, from exactly 86400 s on in days, with four
  // significant digits: 360000 / 86400 = 4.167.
  EXPECT_EQ(theis_curve_name(36000), "t = 10 h");
  EXPECT_EQ(theis_curve_name(360000), "t = 4.167 d");
  EXPECT_EQ(theis_curve_name(3600000), "t = 41.67 d");
  EXPECT_EQ(theis_curve_name(86400), "t = 1 d");
}

TEST(CivilHydrologyFigures, TheisConeCaptionAndMarker) {
  Case c("theis_drawdown", theis_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // Three curves of 25 distances each. The other side of the cone costs nothing more, because the
  // solved points are mirrored.
  EXPECT_EQ(c.ctx.solves_used, 75u);
  EXPECT_EQ(own_caption(f->caption),
            "Drawdown cone round a well pumping Q = 0.02 m^3/s from a confined aquifer (T = 0.005 m^2/s, S = "
            "0.0002) at the given time and 10 and 100 times it, drawdown solved by the model at 25 distances from 2.5 "
            "m to 500 m (shown on both sides of the well). Marked: r = 50 m, t = 3.6e+04 s, s = 2.13136 m.");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(text_with(all, "s = 2.13136 m at r = 50 m"));
  for (const char* name : {"t = 10 h", "t = 4.167 d", "t = 41.67 d", "initial level"})
    EXPECT_TRUE(text_with(all, name)) << name;
}

// The solve limit takes the late curves first; a curve needs three points.
TEST(CivilHydrologyFigures, TheisCurvesLostToTheSolveLimit) {
  struct Row {
    std::uint64_t limit;
    std::vector<const char*> drawn;
    std::vector<const char*> lost;
  };
  // At 27 the first curve takes 25 solves and leaves two points for the second, one too few. At 28
  // the second has its three points and is drawn, while nothing is left for the third.
  const std::vector<Row> rows = {
      {27, {"t = 10 h"}, {"t = 4.167 d", "t = 41.67 d"}},
      {28, {"t = 10 h", "t = 4.167 d"}, {"t = 41.67 d"}},
      {400, {"t = 10 h", "t = 4.167 d", "t = 41.67 d"}, {}},
  };
  for (const Row& r : rows) {
    Case c("theis_drawdown", theis_inputs(), r.limit);
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.limit;
    expect_sound(f->svg);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    for (const char* name : r.drawn) EXPECT_TRUE(text_with(all, name)) << r.limit << ": " << name;
    // A lost curve must take its name with it, or the drawing would label a line that is not
    // there.
    for (const char* name : r.lost) EXPECT_FALSE(text_with(all, name)) << r.limit << ": " << name;
  }
  // Two solves do not complete even the first curve, and without a curve there is no figure.
  Case starved("theis_drawdown", theis_inputs(), 2);
  EXPECT_FALSE(starved.figure());
}

// [SECTION] Cooper-Jacob and the well field

TEST(CivilHydrologyFigures, CooperJacobLine) {
  Case c("cooper_jacob_analysis", cooper_jacob_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // The line is drawn from the slope and intercept already in the answer, with no need to ask the
  // model again.
  EXPECT_EQ(c.ctx.solves_used, 0u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // T as the answer card writes it, in m^2/s with the card's six digits
  // (450.7 m^2/day / 86400 s = 0.005216 m^2/s), never in a second unit.
  std::string title;
  // Picks the text out by its beginning. If none matches, the title stays empty and both checks
  // below fail, showing the empty string.
  for (const SvgElement& e : with_class(all, "text", "zup-mt"))
    if (e.text.starts_with("T = ")) title = e.text;
  EXPECT_TRUE(title.starts_with("T = 0.005216")) << title;
  EXPECT_TRUE(title.ends_with(" m^2/s, S = 0.000212837")) << title;
  EXPECT_TRUE(text_with(all, "t0 = 0.272028 min"));
  // The marked point (t0, 0) stands clear of the frame's left edge: the axis
  // starts at t0 / 1.6 and ends at twice the last time (200 min), so it lies
  // at 96 + 408 log10(1.6) / log10(200 x 1.6 / 0.272) = 123.1 px.
  const std::vector<SvgElement> marker = with_class(all, "circle", "zup-m");
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_NEAR(std::stod(marker[0].attr("cx")), 123.1, 0.3);
  // The returned values fit together: T = 2.303 Q / (4 pi x 0.351351) = 0.005216 m^2/s, and S =
  // 2.25 T t0 / r² with t0 = 16.32 s gives 0.000212837. A change in one number of this caption
  // should move the others with it.
  EXPECT_EQ(own_caption(f->caption),
            "Cooper-Jacob analysis of a pumping test (Q = 0.01 m^3/s, observation well at r = 30 m): drawdowns "
            "[0.2, 0.3, 0.45, 0.55, 0.65, 0.8, 0.9] m at [1, 2, 5, 10, 20, 50, 100] min on a semi-log plot, and the "
            "straight line with the returned slope 0.351351 m per log cycle and zero-drawdown intercept t0 = 0.272028 "
            "min. Returned: transmissivity 450.668 m^2/day, storativity 0.000212837.");
  // A time of 0 min gives no figure.
  Case zero("cooper_jacob_analysis", cooper_jacob_inputs());
  // The answer still comes from the valid times. It is the edited list that cannot be drawn, as
  // zero has no position on a logarithmic axis.
  zero.set_input(list("times", {0, 2, 5, 10, 20, 50, 100}));
  EXPECT_FALSE(zero.figure());
}

TEST(CivilHydrologyFigures, WellFieldRangesRoundOneWell) {
  // The model refuses a point on the well, so the answer at (0.5, 0) is
  // moved onto it: both extents widen to -0.1..0.1 and the span to 10 m.
  Case c("well_field_drawdown", {list("wx", {0}), list("wy", {0}), list("Qs", {1000}), num("T", 0.005),
                                 num("S", 0.0002), num("t", 86400), num("x0", 0.5), num("y0", 0)});
  // The move leaves the drawdown in the answer at its value for the point half a metre away, and
  // the caption must quote that one.
  c.set_given("x0", 0);
  c.set_given("y0", 0);
  // Without the parts the sentence has to end at s, as the full stop in the expected text checks.
  c.drop_value("parts");
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // The answer's s as its card writes it, six digits.
  const std::string s = format_sig(6, *figures::answer_number(c.answer, "s")) + " m";
  // Anchored at the start of the caption as in the runoff test. The value of s is taken from the
  // answer and written with the same six digits, so it is not fixed in the expected text.
  EXPECT_EQ(f->caption.rfind("Drawdown round 1 pumped wells (at x = [0], y = [0] m, pumping [1000] m^3/day) by "
                             "superposition, over x from -3.47 to 3.73 m and y from -3.43 to 3.77 m. At the given "
                             "point the model returns s = " +
                                 s + ".",
                             0),
            0u);
  expect_sound(f->svg);
}

TEST(CivilHydrologyFigures, WellFieldNamesTheWellsParts) {
  Case c("well_field_drawdown", well_field_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // Each with its unit, as every number a figure writes.
  EXPECT_NE(f->caption.find("At the given point the model returns s = 2.05093 m, the sum of the wells' parts "
                            "[1.36729, 0.683645] m."),
            std::string::npos)
      << f->caption;
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_TRUE(text_with(all, "Q = 1000 m^3/d"));
  EXPECT_TRUE(text_with(all, "Q = 500 m^3/d"));
  // Wells of unequal lists: no figure, no solve.
  Case odd("well_field_drawdown", well_field_inputs());
  // One pumping rate for two wells. The lengths are compared before any sampling starts, so the
  // refusal must cost nothing.
  odd.set_input(list("Qs", {1000}));
  EXPECT_FALSE(odd.figure());
  EXPECT_EQ(odd.ctx.solves_used, 0u);
}

// [SECTION] Thiem cones

TEST(CivilHydrologyFigures, ThiemRadii) {
  // Sixteen distances in equal ratios from r1 / 8 = 1.25 to 1.5 r2 = 60. Each is 48^(1/15) =
  // 1.2944 times the one before, so the cone reaches beyond both observations.
  const std::vector<double> expected = {1.25,
                                        1.6180530713864905,
                                        2.0944765934586043,
                                        2.7111794279942463,
                                        3.5094657604367674,
                                        4.542801482080349,
                                        5.8803951126233684,
                                        7.611833098357078,
                                        9.853079938942413,
                                        12.754245006257907,
                                        16.509636244473132,
                                        21.37077410627478,
                                        27.663237344451836,
                                        35.80846891974701,
                                        46.35200249379545,
                                        60.0};
  const std::vector<double> radii = thiem_radii(10, 40);
  ASSERT_EQ(radii.size(), expected.size());
  // The tolerance grows with the radius, which asks for the same relative accuracy at 1.25 m and
  // at 60 m.
  for (std::size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], expected[i], 1e-12 * expected[i]);
}

// Every radius is used, and each point lies on the textbook cone through the
// two observations.
TEST(CivilHydrologyFigures, ThiemConePointsFollowTheModel) {
  struct Row {
    bool unconfined;
    std::vector<GivenInput> inputs;
    const char* key;
    std::vector<double> y;
  };
  // The first rows can be checked by hand, since ln 8 is 1.5 times ln 4. Confined, the drawdown at
  // 1.25 m is 2.1 + 1.5 x 0.8 = 3.3 m, written negative. Unconfined, the squares of the heights
  // are linear in ln r: 324 - 1.5 x 56.25 = 239.625, whose root is 15.4798 m.
  const std::vector<Row> rows = {
      {false, confined_inputs(), "thiem_confined_transmissivity",
       {-3.3, -3.151067666647436, -3.0021353332948717, -2.8532029999423076, -2.7042706665897436,
        -2.5553383332371795, -2.406405999884615, -2.257473666532051, -2.108541333179487, -1.9596089998269226,
        -1.8106766664743585, -1.6617443331217943, -1.51281199976923, -1.363879666416666, -1.2149473330641016,
        -1.0660149997115376}},
      {true, unconfined_inputs(), "thiem_unconfined_conductivity",
       {15.47982558041272, 15.814449237607112, 16.14213769541396, 16.463305077248506, 16.77832586271374,
        17.087540005637464, 17.39125723267622, 17.689760677351323, 17.983309970937423, 18.272143886245793,
        18.55648261089697, 18.836529711636743, 19.112473839517115, 19.384490216538534, 19.652741937041007,
        19.917381111300312}},
  };
  for (const Row& r : rows) {
    Case c(r.key, r.inputs);
    const std::vector<std::pair<double, double>> points = thiem_cone_points(c.ctx, r.unconfined);
    ASSERT_EQ(points.size(), 16u) << r.key;
    // 128 is eight solves for each of the sixteen radii. Every point is searched for by
    // re-solving, so this bounds the cost of a cone as well as testing its shape.
    EXPECT_LE(c.ctx.solves_used, 128u);
    const std::vector<double> radii = thiem_radii(10, 40);
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].first, radii[i]);
      // The level is the result of a search and gets a wider tolerance than the radius, which is
      // passed through unchanged and compared exactly.
      EXPECT_NEAR(points[i].second, r.y[i], 1e-5) << r.key << " at " << radii[i];
    }
  }
}

TEST(CivilHydrologyFigures, ThiemConfinedFigure) {
  Case c("thiem_confined_transmissivity", confined_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(own_caption(f->caption),
            "Steady radial flow to a well pumping Q = 0.02 m^3/s, observed at r1 = 10 m and r2 = 40 m (drawdowns "
            "2.1 m and 1.3 m, the observation points marked). Each point of the cone is the drawdown that, put in "
            "place of one observation, makes the model return the same transmissivity (T = 476.6 m^2/day); drawn "
            "on both sides of the well.");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // Names that must be drawn together: the returned value, the two legend entries, the reference
  // line, the first observation and the axis title. The axis is relative here because the inputs
  // are drawdowns.
  for (const char* t : {"T = 476.6 m^2/day", "cone (model solves)", "observations", "initial level", "r = 10 m",
                        "level relative to the initial (m)"})
    EXPECT_TRUE(text_with(all, t)) << t;
}

TEST(CivilHydrologyFigures, ThiemUnconfinedFigureHasNoInitialLevel) {
  Case c("thiem_unconfined_conductivity", unconfined_inputs());
  c.drop_value("K_m_d");  // the note then comes from K in m/s
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // The missing daily value is replaced by the one in m/s times 86400, and the text must read the
  // same as if it had been there.
  EXPECT_TRUE(text_with(all, "K = 13.56 m/day"));
  EXPECT_TRUE(text_with(all, "water-table height (m)"));
  // The heights are absolute, and no undisturbed level is among the inputs, so there is nothing
  // from which to draw such a line.
  EXPECT_FALSE(text_with(all, "initial level"));
  EXPECT_NE(f->caption.find("(water-table heights 18 m and 19.5 m,"), std::string::npos);
}

TEST(CivilHydrologyFigures, ThiemRefusals) {
  // r2 equal to r1, or r1 of 0: no figure and no solve.
  for (const auto& [name, value] : {std::pair{"r2", 10.0}, std::pair{"r1", 0.0}}) {
    Case c("thiem_confined_transmissivity", confined_inputs());
    c.set_given(name, value);
    EXPECT_FALSE(c.figure()) << name;
    EXPECT_EQ(c.ctx.solves_used, 0u) << name;
  }
  // Too few solves for five radii.
  Case starved("thiem_confined_transmissivity", confined_inputs(), 12);
  EXPECT_FALSE(starved.figure());
  // The whole allowance is spent before the figure gives up, in contrast to the two refusals
  // above, which are decided before the first solve.
  EXPECT_EQ(starved.ctx.solves_used, 12u);
}

// [SECTION] Levelling

std::vector<GivenInput> levelling_run(std::size_t n) {
  // Builds a run with n readings and n sight codes, which must match in number. It needs n of at
  // least 2, for one backsight and one foresight.
  std::vector<double> readings;
  std::string sights = "BS";
  // The readings step through seven values from 1.0 to 1.6 in a mixed order, so the levels both
  // rise and fall and neighbours are never equal.
  for (std::size_t i = 0; i < n; ++i) readings.push_back(1.0 + 0.1 * static_cast<double>((i * 5) % 7));
  // Writing i + 1 < n avoids the subtraction n - 1, which would wrap round for an unsigned zero.
  // With n = 2 the loop adds nothing and the sights are BS FS.
  for (std::size_t i = 1; i + 1 < n; ++i) sights += " IS";
  sights += " FS";
  return {list("readings", readings), text("sights", sights), num("RL0", 50)};
}

TEST(CivilHydrologyFigures, LevellingProfileTextsAndCaption) {
  Case c("levelling_rise_and_fall", levelling_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> profile = with_class(all, "path", "zup-c");
  ASSERT_EQ(profile.size(), 1u);
  // Five stations are 85 px apart, with 0.4 of a step left free at each end: 96 + 34 = 130. One
  // metre is 138.5 px, so the fall of 0.6 m to the second station moves the line down by 83.1 px.
  EXPECT_EQ(profile[0].attr("d"), "M130.0,167.9 L215.0,251.0 L300.0,126.4 L385.0,71.0 L470.0,223.3");
  // Each level over or under its point. The third, above its point, has
  // the rising profile run through it ((300, 126.4) to (385, 71) passes y
  // 119.9 at x 310, inside its box from 107.5 to 120.5): it stays, on a
  // backing.
  const std::vector<std::vector<std::string>> expected = {{"100", "130.0", "158.9"},
                                                          {"99.4", "215.0", "269.0"},
                                                          {"100.3", "300.0", "117.4"},
                                                          {"100.7", "385.0", "62.0"},
                                                          {"99.6", "470.0", "241.3"}};
  // A text stands 9 px above its point or 18 px below it. In this run the two stations reached by
  // a fall, the second and the last, have it below.
  const std::vector<SvgElement> levels = with_class(all, "text", "zup-vt");
  ASSERT_EQ(levels.size(), expected.size());
  for (std::size_t i = 0; i < levels.size(); ++i)
    EXPECT_EQ((std::vector<std::string>{levels[i].text, levels[i].attr("x"), levels[i].attr("y")}), expected[i]);
  const std::vector<SvgElement> backings = with_class(all, "rect", "zup-lb");
  ASSERT_EQ(backings.size(), 1u);
  // The backing begins 2 px above the top of the text's box, 107.5 - 2 = 105.5, which ties it to
  // the third station's text.
  EXPECT_EQ(backings[0].attr("y"), "105.5");
  // The rises are 0.9 + 0.4 and the falls 0.6 + 1.1. Their difference of -0.4 m equals the
  // backsight less the foresight, 1.5 - 1.9, the arithmetic check quoted in the caption.
  EXPECT_TRUE(text_with(all, "rise 1.3 m, fall 1.7 m"));
  // The automatic x ticks are gone: no vertical grid line remains.
  for (const SvgElement& g : with_class(all, "line", "zup-g")) EXPECT_NE(g.attr("x1"), g.attr("x2"));
  EXPECT_EQ(own_caption(f->caption),
            "Reduced levels of a levelling run (staff readings [1.5, 2.1, 1.2, 0.8, 1.9] m, sights BS IS IS IS FS, "
            "benchmark RL 100 m) by rise and fall: the reduced level of every station as returned (100, 99.4, "
            "100.3, 100.7, 99.6). Marked: total rise 1.3 m, total fall 1.7 m, \u03A3BS \u2212 \u03A3FS = -0.4 m.");
}

TEST(CivilHydrologyFigures, LevellingStationNumbers) {
  struct Row {
    std::size_t n;
    std::vector<std::string> numbers;
    std::size_t level_texts;
  };
  // The sizes sit at the edges of the rules: sixteen stations still have their levels written and
  // seventeen have none, while the station numbers go on at every second place.
  const std::vector<Row> rows = {
      {2, {"1", "2"}, 2},
      {12, {"1", "3", "5", "7", "9", "11"}, 12},
      {16, {"1", "3", "5", "7", "9", "11", "13", "15"}, 16},
      {17, {"1", "3", "5", "7", "9", "11", "13", "15", "17"}, 0},
  };
  for (const Row& r : rows) {
    Case c("levelling_rise_and_fall", levelling_run(r.n));
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.n;
    const std::vector<SvgElement> all = svg_elements(f->svg);
    std::vector<std::string> numbers;
    // The class is shared with other axis texts, so the station numbers are picked out by their
    // height, 20 px below the lower edge of the plot at 278.
    for (const SvgElement& e : with_class(all, "text", "zup-t"))
      if (e.attr("y") == "298.0") numbers.push_back(e.text);
    EXPECT_EQ(numbers, r.numbers) << r.n;
    // Thinning applies to the texts; each station keeps its dot.
    EXPECT_EQ(with_class(all, "circle", "zup-d").size(), r.n);
    EXPECT_EQ(with_class(all, "text", "zup-vt").size(), r.level_texts) << r.n;
    if (r.n == 2) {
      std::vector<std::string> xs;
      for (const SvgElement& e : with_class(all, "text", "zup-t"))
        if (e.attr("y") == "298.0") xs.push_back(e.attr("x"));
      // Two stations have one step between them and 0.4 of a step at each end, so the step is 408
      // / 1.8 = 226.7 px and the first station lies at 96 + 90.7 = 186.7.
      EXPECT_EQ(xs, (std::vector<std::string>{"186.7", "413.3"}));
    }
  }
}

TEST(CivilHydrologyFigures, LevellingEscapesTheSightsAndReportsAMissingCheck) {
  Case c("levelling_rise_and_fall", levelling_inputs());
  // Holds the characters that XML gives a meaning to. The model has already solved the run with
  // valid codes, so this text reaches nothing but the drawing.
  c.set_input(text("sights", "BS & <IS> \"FS\""));
  c.drop_value("check");
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::string desc = desc_of(svg_elements(f->svg));
  // The search is for the plain characters because the parser has undone the escaping. Escaping
  // twice, or not at all, would make this or the soundness check fail.
  EXPECT_NE(desc.find("sights BS & <IS> \"FS\", benchmark"), std::string::npos);
  // The missing check is shown as nan in the caption instead of stopping the figure, like the
  // count of intervals in the hyetograph.
  EXPECT_NE(desc.find("\u03A3BS \u2212 \u03A3FS = nan m."), std::string::npos);
}

TEST(CivilHydrologyFigures, LevellingRangeOfEqualLevels) {
  // All levels at 100: the range is 90 to 110, the profile at mid-height.
  Case c("levelling_rise_and_fall", {list("readings", {1.2, 1.2, 1.2}), text("sights", "BS IS FS"), num("RL0", 100)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // Equal levels have a range of zero, which would leave nothing to divide by when scaling. In the
  // widened range 100 is the middle, 117 px above the lower edge at 278.
  EXPECT_EQ(with_class(all, "circle", "zup-d").at(0).attr("cy"), "161.0");
}

// [SECTION] Offsets

TEST(CivilHydrologyFigures, OffsetsAreaShadeTextsAndCaption) {
  Case c("area_from_offsets", offsets_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> shade = with_class(all, "path", "zup-s");
  ASSERT_EQ(shade.size(), 1u);
  // The outline starts and ends on the base line, so the first and last points appear twice when
  // the end offsets are zero. Six intervals give steps of 408 / 6 = 68 px, and 5 m is drawn 198.3
  // px high.
  EXPECT_EQ(shade[0].attr("d"),
            "M96.0,278.0 L96.0,278.0 L164.0,178.8 L232.0,139.2 L300.0,79.7 L368.0,95.6 L436.0,151.1 L504.0,278.0 "
            "L504.0,278.0 Z");
  // One upright per offset, those of zero length at the ends included.
  EXPECT_EQ(with_class(all, "path", "zup-c4").size(), 7u);
  const SvgElement* trap = text_with(all, "trapezoidal 188 m^2");
  ASSERT_TRUE(trap);
  EXPECT_EQ(trap->attr("class"), "zup-mt");
  const SvgElement* simpson = text_with(all, "Simpson 196.667 m^2");
  ASSERT_TRUE(simpson);
  EXPECT_EQ(simpson->attr("y"), "38.0");
  // Trapezoidal: 10 x (2.5 + 3.5 + 5 + 4.6 + 3.2) = 188, the halved end offsets being zero.
  // Simpson: 10 / 3 x (4 x 10.7 + 2 x 8.1) = 196.667.
  EXPECT_EQ(own_caption(f->caption),
            "Offsets [0, 2.5, 3.5, 5, 4.6, 3.2, 0] m taken every 10 m from a base line, joined by straight lines (the "
            "trapezoidal reading). Marked: the returned areas by the trapezoidal rule 188 m^2 and Simpson's rule "
            "196.667 m^2.");

  Case plain("area_from_offsets", offsets_inputs());
  // Simpson's area is optional. Without it both the text in the plot and its clause in the caption
  // must go, and the sentence must still end properly.
  plain.drop_value("A_simpson");
  const std::optional<figures::Figure> g = plain.figure();
  ASSERT_TRUE(g);
  const std::vector<SvgElement> plain_all = svg_elements(g->svg);
  EXPECT_FALSE(text_with(plain_all, "Simpson 196.667 m^2"));
  EXPECT_EQ(own_caption(g->caption),
            "Offsets [0, 2.5, 3.5, 5, 4.6, 3.2, 0] m taken every 10 m from a base line, joined by straight lines (the "
            "trapezoidal reading). Marked: the returned areas by the trapezoidal rule 188 m^2.");
}

TEST(CivilHydrologyFigures, OffsetsBelowTheBaseLineAndManyOffsets) {
  {
    // The model takes no negative offset, so the given list is edited after
    // the solve; the figure draws what it is given.
    Case c("area_from_offsets", {list("offsets", {2, 1, 3}), num("d", 5)});
    c.set_input(list("offsets", {2, -1, 3}));
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    // The negative offset hangs below the base line. The axis now reaches down to -1 at y 278,
    // which lifts the base line to 226.5, and the upright runs from there downwards.
    EXPECT_EQ(with_class(svg_elements(f->svg), "path", "zup-c4").at(1).attr("d"), "M300.0,226.5 L300.0,278.0");
  }
  // Value texts on 21 offsets, none on 22 (the Simpson text aside).
  for (const std::size_t n : {21u, 22u}) {
    std::vector<double> ys;
    for (std::size_t i = 0; i < n; ++i) ys.push_back(1 + static_cast<double>(i % 4));
    Case c("area_from_offsets", {list("offsets", ys), num("d", 2)});
    // Simpson's text has the same class as the offsets' values, so it would be counted with them
    // if it were left in.
    c.drop_value("A_simpson");
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    EXPECT_EQ(with_class(svg_elements(f->svg), "text", "zup-vt").size(), n == 21 ? 21u : 0u);
  }
}

// [SECTION] Thiessen polygons

TEST(CivilHydrologyFigures, ThiessenHalvesOfASquare) {
  Case c("thiessen_polygon_rainfall", thiessen_inputs());
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> left = with_class(all, "path", "zup-s");
  const std::vector<SvgElement> right = with_class(all, "path", "zup-s2");
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  // The 10 km side is 209 px, 20.9 px per km, and y is turned so that north is up. The shared edge
  // lies at 105.5 + 5 x 20.9 = 210, and both cells must write it with the same digits or a gap
  // would show between them.
  EXPECT_EQ(left[0].attr("d"), "M105.5,265.5 L210.0,265.5 L210.0,56.5 L105.5,56.5 Z");
  EXPECT_EQ(right[0].attr("d"), "M210.0,265.5 L314.5,265.5 L314.5,56.5 L210.0,56.5 Z");
  const std::vector<SvgElement> gauges = with_class(all, "circle", "zup-kd");
  ASSERT_EQ(gauges.size(), 2u);
  EXPECT_EQ(gauges[0].attr("cx"), "147.3");
  EXPECT_EQ(gauges[1].attr("cx"), "272.7");
  EXPECT_EQ(gauges[0].attr("cy"), "161.0");
  EXPECT_EQ(texts_of(all, "zup-bt"), (std::vector<std::string>{"20 mm", "30 mm"}));
  // The notes flush with the figure's right edge, each value with its unit.
  std::vector<std::string> notes;
  // Other texts have the same class, so the notes are told apart by being anchored at their end.
  // Joining text and position in one string lets a single comparison check wording, place and
  // order.
  for (const SvgElement& e : with_class(all, "text", "zup-vt"))
    if (e.attr("text-anchor") == "end") notes.push_back(e.text + "@" + e.attr("x") + "," + e.attr("y"));
  EXPECT_EQ(notes, (std::vector<std::string>{"Thiessen mean 25 mm@516.0,60.0", "arithmetic 25 mm@516.0,78.0",
                                             "catchment area 100 km^2@516.0,96.0"}));
  EXPECT_EQ(own_caption(f->caption),
            "Thiessen polygons of 2 rain gauges (at x = [2, 8], y = [5, 5], rainfall [20, 30] mm) inside the "
            "catchment boundary (x = [0, 10, 10, 0], y = [0, 0, 10, 10]); each polygon is the boundary cut by the "
            "perpendicular bisectors to the other gauges, drawn only because its area agrees with the area the model "
            "returned. Marked: areas 50, 50 km^2, the returned Thiessen mean 25 mm and arithmetic mean 25 mm.");

  Case plain("thiessen_polygon_rainfall", thiessen_inputs());
  // The arithmetic mean is optional, and the note after it must move up into its place, from y 96
  // to 78, so that no empty line is left.
  plain.drop_value("arithmetic_mean");
  const std::optional<figures::Figure> g = plain.figure();
  ASSERT_TRUE(g);
  const std::vector<SvgElement> plain_all = svg_elements(g->svg);
  const SvgElement* area = text_with(plain_all, "catchment area 100 km^2");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->attr("y"), "78.0");
}

// 0.2 % of the total area off gives no figure; 0.05 % still draws.
TEST(CivilHydrologyFigures, ThiessenAreasMustAgree) {
  struct Row {
    std::vector<double> areas;
    bool drawn;
  };
  // Both pairs add up to 100, so a check of the total alone would pass them. It is the single
  // cell, 50 when cut from the boundary, that has to agree with its returned area.
  for (const Row& r : {Row{{50.2, 49.8}, false}, Row{{50.05, 49.95}, true}}) {
    Case c("thiessen_polygon_rainfall", thiessen_inputs());
    c.set_list("areas", r.areas);
    EXPECT_EQ(c.figure().has_value(), r.drawn) << r.areas[0];
  }
}

TEST(CivilHydrologyFigures, ThiessenCellCuts) {
  // The corners go counter-clockwise from the origin, and the expected cells below keep that order
  // and starting point.
  const PolygonPoints square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A vertex on the bisector stays in both cells without a crossing beside it.
  const PolygonPoints diagonal_gauges = {{0, 10}, {10, 0}};
  // The two gauges are mirror images in the line y = x, which runs exactly through the corners (0,
  // 0) and (10, 10). Counting those corners as crossings too would repeat them in the result.
  const PolygonPoints upper = thiessen_cell(square, diagonal_gauges, 0);
  EXPECT_EQ(upper, (PolygonPoints{{0, 0}, {10, 10}, {0, 10}}));
  const PolygonPoints lower = thiessen_cell(square, diagonal_gauges, 1);
  EXPECT_EQ(lower, (PolygonPoints{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_DOUBLE_EQ(polygon_area(upper), 50);
  // One gauge keeps the whole boundary.
  EXPECT_EQ(thiessen_cell(square, {{3, 3}}, 0), square);
  // An empty polygon has no area, so a cell that has been cut away entirely can be measured like
  // the others.
  EXPECT_EQ(polygon_area({}), 0);
}

TEST(CivilHydrologyFigures, ThiessenLabelsUpToEightGauges) {
  // Eight and nine are the two sides of the limit for rainfall labels; the gauges themselves are
  // marked in both cases.
  for (const std::size_t n : {8u, 9u}) {
    std::vector<double> gx, gy, rain;
    for (std::size_t i = 0; i < n; ++i) {
      // The gauges fill a 3 by 3 grid at 1.5, 4.5 and 7.5, row by row. With eight the last place
      // stays empty and its ground falls to the neighbours, so the cells are not all equal
      // squares.
      gx.push_back(1.5 + 3.0 * static_cast<double>(i % 3));
      gy.push_back(1.5 + 3.0 * static_cast<double>(i / 3));
      rain.push_back(10 + static_cast<double>(i));
    }
    Case c("thiessen_polygon_rainfall",
           {list("gx", gx), list("gy", gy), list("rain", rain), list("bx", {0, 9, 9, 0}), list("by", {0, 0, 9, 9})});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << n;
    const std::vector<SvgElement> all = svg_elements(f->svg);
    EXPECT_EQ(with_class(all, "circle", "zup-kd").size(), n);
    EXPECT_EQ(texts_of(all, "zup-bt").size(), n == 8 ? 8u : 0u);
  }
}

} // namespace
} // namespace zu::civil
