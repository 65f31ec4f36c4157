//===- civil_channel_figures_test.cpp - Tests of channel sections, energy diagrams and profile --===//
//
// Channel and conduit sections to scale, the specific-energy diagrams and
// the water-surface profile, drawn from real answers of the civil model (and
// from answers edited to lack an entry). Expected texts, values and pixel
// positions come from data/channel_figures_expected.py (CPython 3.11 with
// mpmath); whole figures are parsed with libxml2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/hydraulics/drawing.h"
#include "figures/hydraulics/gvf_profile.h"
#include "figures/hydraulics/sections.h"
#include "figures/hydraulics/energy_diagrams.h"
#include "civil_figure_case.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/figure_request.h"

namespace zu::civil {
namespace {

using testing::expect_sound;
using testing::view_box;

// A solved answer and its figure context, drawn by the hydraulics dispatcher.
struct Case : FigureCase {
  using FigureCase::FigureCase;
  // Overwrites the returned value of that name in the stored answer and leaves the rest alone. A
  // name the answer lacks changes nothing and raises no failure, so a test that relies on the new
  // text must look for it in the drawing. Call it before figure(), which draws from the answer as
  // it stands at that moment.
  void set_text(std::string_view name, std::string text) {
    for (OutputValue& v : answer.values)
      if (v.name == name) v.value = EngineValue(JsonValue::string(std::move(text)));
  }
  // What the dispatcher draws for the key: nothing or one figure.
  std::optional<figures::Figure> figure() { return only(hydraulics_figures(ctx)); }
};

// The (x, y) pairs of an "M.. L.." path text.
std::vector<std::pair<double, double>> path_points(const std::string& d) {
  // Reads a pair after each M or L and steps over other characters one at a time, so "M1.0,2.0
  // L3.3,4.0 Z" gives (1, 2) and (3.3, 4). An arc's end point is not collected, because its letter
  // A is passed over like any other character. The text must hold "number,number" straight after
  // the letter.
  std::vector<std::pair<double, double>> out;
  const char* p = d.c_str();
  while (*p != '\0') {
    if (*p == 'M' || *p == 'L') {
      char* end = nullptr;
      const double x = std::strtod(p + 1, &end);
      // The first strtod leaves end on the comma, and the + 1 steps past it to the y number.
      const double y = std::strtod(end + 1, &end);
      out.emplace_back(x, y);
      // Scanning resumes behind the y number, so the digits of a pair are not walked through
      // again.
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

// [SECTION] The sections of the hydraulics keys

// The acceptance example through the figure request, as the window sends it.
TEST(CivilChannelFigures, ManningRectangleThroughTheFigureRequest) {
  // The width of 3 m is drawn 250 px wide, from x = 145 to 395, which sets the scale at 83.33 px
  // per metre. The depth of 1.2 m is then 100 px, so the water stands between y = 64 and the bed
  // at y = 164.
  const std::string request =
      R"({"key":"manning_rectangular_discharge","inputs":{"b":3,"y":1.2,"S":0.001,"n":0.013},"clock":false})";
  JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  ASSERT_TRUE(list.ok());
  ASSERT_FALSE(list.value().items().empty());
  const JsonValue& f = list.value().items().front();
  EXPECT_EQ(f.find("slug")->as_string(), "manning-rectangular-discharge-channel");
  EXPECT_EQ(f.find("kind")->as_string(), "channel");
  const std::string svg = f.find("svg")->as_string();
  expect_sound(svg);
  EXPECT_EQ(view_box(svg), "0 0 520 252");
  const std::vector<SvgElement> all = svg_elements(svg);
  const std::vector<SvgElement> water = with_class(all, "path", "zup-s3");
  ASSERT_EQ(water.size(), 1u);
  EXPECT_EQ(water[0].attr("d"), "M145.0,164.0 L145.0,64.0 L395.0,64.0 L395.0,164.0 Z");
  const std::vector<SvgElement> surface = with_class(all, "path", "zup-c3");
  ASSERT_EQ(surface.size(), 2u);  // the surface line and its marker
  EXPECT_EQ(surface[0].attr("d"), "M145.0,64.0 L395.0,64.0");
  // The triangle is surface_marker at (373, 64): its tip is 2 px above the water line, its flat
  // top 10 px above, and it sits 22 px in from the right wall.
  EXPECT_EQ(surface[1].attr("d"), "M367.0,54.0 L379.0,54.0 L373.0,62.0 Z");
  EXPECT_EQ(surface[1].attr("stroke-width"), "1.6");
}

// The re-solving figures through the whole hook: its allowance admits the
// diagrams' 33 or 34 re-solves and the profile's nine.
TEST(CivilChannelFigures, ReSolvingFiguresThroughTheFigureRequest) {
  // The inputs field is a piece of a JSON object without its braces; the loop adds the opening
  // brace, the clock member and the closing brace. A new row must therefore begin with its key and
  // end without a comma.
  struct Row {
    const char* inputs;
    const char* slug;
  };
  const std::vector<Row> rows = {
      {R"("key":"alternate_depth_rectangular","inputs":{"Q":6,"b":2,"y":0.4})", "alternate-depth-rectangular-diagram"},
      {R"("key":"critical_depth_rectangular","inputs":{"Q":8,"b":3})", "critical-depth-rectangular-diagram"},
      {R"("key":"gradually_varied_flow_length","inputs":{"Q":20,"b":5,"S0":0.0004,"n":0.015,"y1":4,"y2":3})",
       "gradually-varied-flow-length-profile"},
  };
  for (const Row& r : rows) {
    JsonRead list =
        json_parse(figures::figure_request(civil_model(), std::string("{") + r.inputs + R"(,"clock":false})"));
    ASSERT_TRUE(list.ok());
    // The list must be known to hold a figure before front() is called on it, hence an ASSERT that
    // ends the test here.
    ASSERT_FALSE(list.value().items().empty()) << r.slug;
    const JsonValue& f = list.value().items().front();
    EXPECT_EQ(f.find("slug")->as_string(), r.slug);
    expect_sound(f.find("svg")->as_string());
  }
}

// Same inputs as the request test, but drawn straight from the dispatcher, so a failure here and
// not there, or the other way round, tells the drawing apart from the request's JSON. The walls
// reach 1.3 times the depth: 1.3 x 1.2 m at 83.33 px per metre is 130 px, from the bed at y = 164
// up to y = 34.
TEST(CivilChannelFigures, RectangleKeyCoordinates) {
  Case c("manning_rectangular_discharge", {num("b", 3), num("y", 1.2), num("S", 0.001), num("n", 0.013)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  std::vector<SvgElement> outline;
  // The class zup-k is shared by the bed line, the dimension lines and the channel outline, so the
  // outline is picked out by its stroke width of 3. Giving another zup-k path that width would
  // break the count of one below.
  for (const SvgElement& e : with_class(all, "path", "zup-k"))
    if (e.attr("stroke-width") == "3") outline.push_back(e);
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].attr("d"), "M145.0,34.0 L145.0,164.0 L395.0,164.0 L395.0,34.0");
  // The bed's hatching under the bed line, 14 px past each wall.
  EXPECT_EQ(with_class(all, "path", "zup-k")[0].attr("d"), "M131.0,165.0 L409.0,165.0");
  // The depth dimension, its label on the left, and the width.
  EXPECT_NE(std::find_if(all.begin(), all.end(),
                         [](const SvgElement& e) { return e.attr("d") == "M123.0,164.0 L123.0,64.0"; }),
            all.end());
  // The dimension line stands 22 px left of the wall, at x = 123, and its label ends 8 px further
  // left, at 115. The label's y is the middle of the line, (164 + 64) / 2 = 114, plus 5 px.
  // text_with gives null when no text matches, so the pointer is checked before use.
  const SvgElement* depth = text_with(all, "y = 1.2 m");
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->attr("x"), "115.0");
  EXPECT_EQ(depth->attr("y"), "119.0");
  EXPECT_EQ(depth->attr("text-anchor"), "end");
  const SvgElement* width = text_with(all, "b = 3 m");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->attr("x"), "270.0");
  EXPECT_EQ(width->attr("y"), "192.0");
  // Two columns of two labels from y_bed + 50, the label of Q first.
  const std::vector<SvgElement> labels = with_class(all, "text", "zup-vt");
  ASSERT_EQ(labels.size(), 4u);
  // The labels fill the left column first and then the right one, with 17 px between rows: 164 +
  // 50 = 214, then 231. The values follow from the inputs, for example A = 3 x 1.2 = 3.6 and R =
  // 3.6 / (3 + 2 x 1.2) = 0.666667.
  const char* const want[][3] = {{"Q = 6.6829 m^3/s", "90.0", "214.0"},
                                 {"V = 1.85636 m/s", "90.0", "231.0"},
                                 {"A = 3.6 m^2", "320.0", "214.0"},
                                 {"R = 0.666667 m", "320.0", "231.0"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(labels[i].text, want[i][0]);
    EXPECT_EQ(labels[i].attr("x"), want[i][1]);
    EXPECT_EQ(labels[i].attr("y"), want[i][2]);
  }
}

TEST(CivilChannelFigures, CircleKeyCoordinates) {
  // The conduit is drawn with a diameter of 176 px around (270, 122), so its lowest point is at y
  // = 210. A depth of 0.6 m is 105.6 px, which puts the water line at y = 104.4; there half the
  // chord is sqrt(88^2 - 17.6^2) = 86.2 px, giving the ends 183.8 and 356.2.
  Case c("circular_channel_section", {num("D", 1), num("y", 0.6)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_EQ(view_box(f->svg), "0 0 520 315");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> water = with_class(all, "path", "zup-s3");
  ASSERT_EQ(water.size(), 1u);
  // The flags "1 0" after the radii and the rotation choose the larger of the two possible arcs.
  // The conduit is more than half full, so the wetted arc is longer than a half circle; with the
  // first flag 0 the fill would be cut short of the bottom.
  EXPECT_EQ(water[0].attr("d"), "M183.8,104.4 A88.0,88.0 0 1 0 356.2,104.4 Z");
  const std::vector<SvgElement> surface = with_class(all, "path", "zup-c3");
  ASSERT_EQ(surface.size(), 1u);  // no surface marker in a conduit
  EXPECT_EQ(surface[0].attr("d"), "M183.8,104.4 L356.2,104.4");
  const std::vector<SvgElement> wall = with_class(all, "circle", "zup-k");
  ASSERT_EQ(wall.size(), 1u);
  EXPECT_EQ(wall[0].attr("cx"), "270.0");
  EXPECT_EQ(wall[0].attr("cy"), "122.0");
  EXPECT_EQ(wall[0].attr("r"), "88.0");
  EXPECT_EQ(wall[0].attr("stroke-width"), "2.4");
  // The diameter dimensioned under the ground line, its label on it.
  const SvgElement* d = text_with(all, "D = 1 m");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->attr("x"), "270.0");
  EXPECT_EQ(d->attr("y"), "238.0");
  EXPECT_EQ(d->attr("data-anchor"), "line 182.0 222.0 358.0 222.0");
  const std::vector<SvgElement> labels = with_class(all, "text", "zup-vt");
  // Six labels make two columns of three, so labels[3] is the first of the right column, on the
  // same height as the first of the left: 210 + 50 = 260. Its value checks as 2 x sqrt(0.6 x 0.4)
  // = 0.979796, and the angle as 2 x acos(-0.2) = 203.074 degrees.
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[3].text, "T = 0.979796 m");
  EXPECT_EQ(labels[3].attr("x"), "320.0");
  EXPECT_EQ(labels[3].attr("y"), "260.0");
  EXPECT_EQ(labels[5].text, "\u03B8 = 203.074\u00B0");
}

TEST(CivilChannelFigures, TrapezoidKeyCoordinates) {
  // The banks end at 1.25 times the depth, so the top is 2 + 2 x 1.5 x 1.25 = 5.75 m wide. Fitted
  // into 330 px this gives 57.39 px per metre: the bottom is 114.8 px wide and the water 57.4 px
  // deep, from y = 119.7 up to 62.3.
  Case c("manning_trapezoidal_discharge",
         {num("b", 2), num("y", 1), num("z", 1.5), num("S", 0.0005), num("n", 0.015)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_EQ(view_box(f->svg), "0 0 520 208");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // The water polygon runs from the bottom left corner up the left bank, across the surface and
  // down to the bottom right corner. Its surface ends lie on the banks: 1.5 x 57.39 = 86.1 px out
  // from each bottom corner, so 212.6 becomes 126.5.
  EXPECT_EQ(with_class(all, "path", "zup-s3")[0].attr("d"), "M212.6,119.7 L126.5,62.3 L413.5,62.3 L327.4,119.7 Z");
  std::vector<SvgElement> outline;
  for (const SvgElement& e : with_class(all, "path", "zup-k"))
    if (e.attr("stroke-width") == "3") outline.push_back(e);
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].attr("d"), "M105.0,48.0 L212.6,119.7 L327.4,119.7 L435.0,48.0");
  const SvgElement* slope = text_with(all, "side slope 1.5H : 1V");
  ASSERT_NE(slope, nullptr);
  EXPECT_EQ(slope->attr("y"), "40.0");
}

// One section key with its expected texts. A null view_box means that the row makes no claim about
// the drawing's size; the caption is the text up to, but without, " Your inputs:".
struct SectionRow {
  const char* key;
  std::vector<GivenInput> inputs;
  const char* title;
  const char* caption;
  const char* view_box;
};

// Every section key: its title, its caption (labels joined in table order,
// re-solved critical depths) and its height.
TEST(CivilChannelFigures, SectionKeysTitlesAndCaptions) {
  // Returned values are written with up to six significant digits, while the re-solved critical
  // depth has four, as in "yc = 0.7415 m". Both forms occur within one caption, so a change to
  // either way of writing numbers shows up here.
  const std::vector<SectionRow> rows = {
      {"channel_froude_number", {num("Q", 6), num("b", 3), num("y", 1.5)}, "Froude number and flow regime",
       "Rectangular channel carrying Q = 6 m^3/s, b = 3 m at depth y = 1.5 m (to scale); dashed: the critical "
       "depth yc = 0.7415 m from the model's critical-depth capability. Marked: the returned V = 1.33333 m/s, "
       "Fr = 0.347583, subcritical.",
       "0 0 520 272"},
      {"circular_channel_section", {num("D", 1), num("y", 0.6)}, "Part-full circular conduit: wetted section",
       "Circular conduit flowing part full (D = 1 m, y = 0.6 m), to scale. Marked: the returned A = 0.492028 m^2, "
       "P = 1.77215 m, R = 0.277644 m, T = 0.979796 m, D_h = 0.502174 m, \u03B8 = 203.074\u00B0 (\u03B8: the central angle "
       "of the wetted arc).",
       "0 0 520 315"},
      {"critical_depth_circular", {num("Q", 0.5), num("D", 1)}, "Critical depth in a circular conduit",
       "Circular conduit carrying Q = 0.5 m^3/s, D = 1 m, to scale at the returned critical depth. Marked: "
       "yc = 0.398841 m, Ac = 0.292235 m^2, Vc = 1.71095 m/s, Emin = 0.548044 m (the minimum specific energy as the "
       "dashed level).",
       "0 0 520 298"},
      {"critical_depth_trapezoidal", {num("Q", 10), num("b", 3), num("z", 1)},
       "Critical depth in a trapezoidal channel",
       "Trapezoidal channel carrying Q = 10 m^3/s, b = 3 m, z = 1 H:1V, drawn to scale at the returned critical "
       "depth. Marked: yc = 0.934089 m, Ac = 3.67479 m^2, Vc = 2.72124 m/s, Emin = 1.31152 m (the minimum specific "
       "energy as the dashed level).",
       nullptr},
      {"manning_rectangular_discharge", {num("b", 3), num("y", 1.2), num("S", 0.001), num("n", 0.013)},
       "Manning discharge of a rectangular channel",
       "Uniform flow in a rectangular channel (b = 3 m, y = 1.2 m, S = 0.001, n = 0.013), section to scale. "
       "Marked: the returned Q = 6.6829 m^3/s, V = 1.85636 m/s, A = 3.6 m^2, R = 0.666667 m (Manning).",
       "0 0 520 252"},
      {"manning_trapezoidal_discharge", {num("b", 2), num("y", 1), num("z", 1.5), num("S", 0.0005), num("n", 0.015)},
       "Manning discharge of a trapezoidal channel",
       "Uniform flow in a trapezoidal channel (b = 2 m, y = 1 m, z = 1.5 H:1V, S = 0.0005, n = 0.015), section to "
       "scale. Marked: the returned Q = 3.81149 m^3/s, V = 1.089 m/s, A = 3.5 m^2, R = 0.624381 m (Manning).",
       "0 0 520 208"},
      {"normal_depth_rectangular", {num("Q", 6), num("b", 3), num("S", 0.001), num("n", 0.013)},
       "Normal depth in a rectangular channel",
       "Rectangular channel carrying Q = 6 m^3/s, b = 3 m, S = 0.001, n = 0.013, drawn to scale at the returned "
       "normal depth (yn = 1.10963 m, V = 1.8024 m/s, Fr = 0.546294); dashed: the critical depth yc = 0.7415 m from the "
       "model's critical-depth capability.",
       nullptr},
      {"normal_depth_trapezoidal", {num("Q", 10), num("b", 3), num("z", 1.5), num("S", 0.0005), num("n", 0.015)},
       "Normal depth in a trapezoidal channel",
       "Trapezoidal channel carrying Q = 10 m^3/s, b = 3 m, z = 1.5 H:1V, S = 0.0005, n = 0.015, drawn to scale "
       "at the returned normal depth (yn = 1.41264 m, V = 1.38288 m/s, A = 7.23128 m^2, Fr = 0.441723); dashed: the "
       "critical depth yc = 0.8916 m from the model's critical-depth capability.",
       nullptr},
      {"trapezoidal_channel_section", {num("b", 2), num("y", 1), num("z", 1.5)}, "Trapezoidal channel: wetted section",
       "Trapezoidal channel (b = 2 m, y = 1 m, side slope z = 1.5 horizontal to 1 vertical) drawn to scale with its "
       "water. Marked: the returned A = 3.5 m^2, P = 5.60555 m, R = 0.624381 m, T = 5 m, D_h = 0.7 m.",
       nullptr},
  };
  // Each caption is compared over its expected length plus 13 characters, the length of " Your
  // inputs:". This catches a sentence slipped in between the caption and the inputs, and leaves
  // the list of inputs itself unchecked.
  for (const SectionRow& r : rows) {
    SCOPED_TRACE(r.key);
    Case c(r.key, r.inputs);
    // The outcome is checked before drawing so that a refused set of inputs is reported with the
    // model's own message, not as a missing figure.
    ASSERT_EQ(c.answer.outcome, Outcome::Solved) << c.answer.message;
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    expect_sound(f->svg);
    EXPECT_EQ(f->kind, "channel");
    EXPECT_EQ(f->title, r.title);
    // The caption, then the given inputs (the primary value is already in
    // the labels, so no SI sentence comes between).
    EXPECT_EQ(f->caption.substr(0, std::string(r.caption).size() + 13), std::string(r.caption) + " Your inputs:");
    if (r.view_box != nullptr) { EXPECT_EQ(view_box(f->svg), r.view_box); }
    // At most one re-solve for a section.
    EXPECT_LE(c.ctx.solves_used, 1u);
  }
}

// The dashed levels: the critical depth over a rectangle, the minimum
// specific energy past a conduit and from wall to wall of a trapezoid.
TEST(CivilChannelFigures, DashedLevels) {
  // A null d, label_x or label_y is skipped in the loop below. The class, label text and anchor
  // are compared for each row, so those must be filled in.
  struct Row {
    const char* key;
    std::vector<GivenInput> inputs;
    const char* cls;
    const char* d;
    const char* label;
    const char* label_x;
    const char* label_y;
    const char* anchor;
  };
  // In the first row the scale is 83.33 px per metre and the bed is at y = 154.2, so yc = 0.7415 m
  // lies 61.8 px higher, at 92.4. The line stops 2 px short of each wall. In the conduit row,
  // 0.548044 m x 176 px gives y = 210 - 96.5 = 113.5, and the line reaches 12 px past the wall on
  // both sides.
  const std::vector<Row> rows = {
      {"normal_depth_rectangular", {num("Q", 6), num("b", 3), num("S", 0.001), num("n", 0.013)}, "zup-c",
       "M147.0,92.4 L393.0,92.4", "yc = 0.7415 m", "405.0", "96.4", "start"},
      {"channel_froude_number", {num("Q", 6), num("b", 3), num("y", 1.5)}, "zup-c", nullptr, "yc = 0.7415 m", nullptr,
       nullptr, "start"},
      {"critical_depth_circular", {num("Q", 0.5), num("D", 1)}, "zup-c4", "M170.0,113.5 L370.0,113.5",
       "Emin = 0.548044 m", nullptr, nullptr, "start"},
      {"critical_depth_trapezoidal", {num("Q", 10), num("b", 3), num("z", 1)}, "zup-c4", "M122.2,65.2 L417.8,65.2",
       "Emin = 1.31152 m", "387.8", "59.2", "end"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    Case c(r.key, r.inputs);
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    std::vector<SvgElement> dashed;
    // The level is found by its dash pattern, not by its class, because the class differs between
    // rows and is itself checked below. A second line with the same pattern in the drawing would
    // fail the count.
    for (const SvgElement& e : all)
      if (e.attr("stroke-dasharray") == "6 4") dashed.push_back(e);
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_EQ(dashed[0].attr("class"), r.cls);
    if (r.d != nullptr) { EXPECT_EQ(dashed[0].attr("d"), r.d); }
    const SvgElement* label = text_with(all, r.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->attr("text-anchor"), r.anchor);
    if (r.label_x != nullptr) { EXPECT_EQ(label->attr("x"), r.label_x); }
    if (r.label_y != nullptr) { EXPECT_EQ(label->attr("y"), r.label_y); }
  }
}

// The conduit at its critical depth: the water at yc, not at a given depth.
TEST(CivilChannelFigures, CriticalCircleDrawsTheWaterAtTheReturnedDepth) {
  // The depth is not among the inputs here, so the water must take its height from the answer:
  // 0.398841 m x 176 px = 70.2 px above the lowest point at y = 210, which is the 139.8 expected
  // below.
  Case c("critical_depth_circular", {num("Q", 0.5), num("D", 1)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // The depth dimension keeps the name y and four significant digits, although the value drawn is
  // yc, which the labels give as 0.398841 m.
  EXPECT_NE(text_with(all, "y = 0.3988 m"), nullptr);
  const std::vector<std::pair<double, double>> surface = path_points(with_class(all, "path", "zup-c3")[0].attr("d"));
  ASSERT_EQ(surface.size(), 2u);
  EXPECT_DOUBLE_EQ(surface[0].second, 139.8);
}

TEST(CivilChannelFigures, SectionKeysThatDrawNothing) {
  // The critical-depth re-solve refused: no figure, though yn is known.
  {
    // The last argument limits the re-solves the figure may use; 0 refuses the first one. The
    // figure is given up as a whole, not drawn without its dashed level.
    Case c("normal_depth_rectangular", {num("Q", 6), num("b", 3), num("S", 0.001), num("n", 0.013)}, 0);
    EXPECT_FALSE(c.figure());
  }
  {
    Case c("normal_depth_trapezoidal", {num("Q", 10), num("b", 3), num("z", 1.5), num("S", 0.0005), num("n", 0.015)},
           0);
    EXPECT_FALSE(c.figure());
  }
  // No regime word in the answer: no Froude figure, re-solve or not.
  {
    // The regime is a word and not a number, yet this figure needs it. The alternate-depth diagram
    // behaves differently: it is still drawn when its regime is gone.
    Case c("channel_froude_number", {num("Q", 6), num("b", 3), num("y", 1.5)});
    c.drop_value("regime");
    EXPECT_FALSE(c.figure());
  }
  // A known number missing altogether.
  {
    // The depth is taken out of the SI values, the given inputs and the returned values alike. If
    // a new place to look up known numbers is added, it has to be emptied here too, or the test no
    // longer shows what happens when a number is unknown.
    Case c("rectangular_channel_section", {num("b", 2), num("y", 0.5)});
    c.answer.si.clear();
    c.ctx.inputs = {num("b", 2)};
    c.drop_value("y");
    EXPECT_FALSE(c.figure());
  }
  // A returned number missing.
  {
    Case c("critical_depth_trapezoidal", {num("Q", 10), num("b", 3), num("z", 1)});
    c.drop_value("Emin");
    EXPECT_FALSE(c.figure());
  }
}

// The answer's texts reach the figure escaped and the document still parses.
TEST(CivilChannelFigures, ModelTextsAreEscaped) {
  // The same text is checked twice: in the raw SVG, where it must stand in escaped form, and after
  // parsing, where the label must read exactly as it was set. Together they show that it was
  // escaped once; escaping it twice would leave "&lt;" visible in the parsed label.
  Case c("channel_froude_number", {num("Q", 6), num("b", 3), num("y", 1.5)});
  c.set_text("regime", "sub<critical> & \"calm\"");
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_NE(f->svg.find("sub&lt;critical&gt; &amp; &quot;calm&quot;"), std::string::npos);
  const std::vector<SvgElement> labels = with_class(svg_elements(f->svg), "text", "zup-vt");
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "V = 1.33333 m/s");
  EXPECT_EQ(labels[1].text, "Fr = 0.347583");
  EXPECT_EQ(labels[2].text, "sub<critical> & \"calm\"");
}

// [SECTION] The section drawing itself

figures::FigureContext bare_context() {
  // The context has a key and no answer, so what the tests below see drawn comes from the
  // arguments handed to channel_section_figure.
  figures::FigureContext ctx;
  ctx.key = "rectangular_channel_section";
  return ctx;
}

// Draws a bare section with placeholder title, caption and depth name. The result is empty when
// the depth, the shape or the level cannot be drawn, and the default arguments give a section
// without labels or dashed level.
std::optional<figures::Figure> draw(double y, const ChannelShape& shape, std::vector<std::string> labels = {},
                                    std::optional<DashedLevel> level = std::nullopt) {
  return channel_section_figure(bare_context(), "t", "c", y, shape, "y", level, labels);
}

TEST(CivilChannelFigures, SectionsThatCannotBeDrawn) {
  // A depth and shape that must yield no figure; the text in what names the row when it fails.
  struct Row {
    const char* what;
    double y;
    ChannelShape shape;
  };
  // Two rows sit right at a limit. A conduit of diameter 1 refuses the depth 1.0000000011 but
  // accepts 1.0000000009 in CircularWaterByDepth, so the tolerance for a full pipe lies between
  // them. The depth 1.7e308 is itself finite, but walls 1.3 times as high pass the largest double,
  // about 1.8e308, so checking the inputs alone is not enough.
  const std::vector<Row> rows = {
      {"a rectangle without width", 1, ChannelShape::rectangular(0)},
      {"a trapezoid without bottom or sides", 1, ChannelShape::trapezoidal(0, 0)},
      {"a negative side slope", 1, ChannelShape::trapezoidal(2, -1)},
      {"an infinite depth", INFINITY, ChannelShape::rectangular(2)},
      {"a NaN depth", NAN, ChannelShape::rectangular(2)},
      {"a zero depth", 0, ChannelShape::rectangular(2)},
      {"a negative depth", -1, ChannelShape::circular(1)},
      {"a conduit over-full", 1.0000000011, ChannelShape::circular(1)},
      {"a conduit without diameter", 0.5, ChannelShape::circular(0)},
      {"an infinite width", 1, ChannelShape::rectangular(INFINITY)},
      {"an infinite side slope", 1, ChannelShape::trapezoidal(1, INFINITY)},
      {"a depth whose drawing overflows", 1.7e308, ChannelShape::rectangular(2)},
  };
  for (const Row& r : rows) EXPECT_FALSE(draw(r.y, r.shape)) << r.what;
  // The depth and shape are drawable here; the level alone, being NaN, makes the function refuse.
  EXPECT_FALSE(draw(1, ChannelShape::rectangular(2), {}, DashedLevel{"l", NAN, "zup-c"}));
}

TEST(CivilChannelFigures, SectionHeightFollowsTheLabels) {
  // With b = 2 and y = 1 the height decides the scale: 1.3 m of wall in 150 px is 115.4 px per
  // metre, and the bed lies at y = 184. The drawing ends 54 px below the bed, plus 17 px for each
  // row of labels: 238 with none, 272 with two rows.
  const std::optional<figures::Figure> none = draw(1, ChannelShape::rectangular(2));
  ASSERT_TRUE(none);
  EXPECT_EQ(view_box(none->svg), "0 0 520 238");
  EXPECT_TRUE(with_class(svg_elements(none->svg), "text", "zup-vt").empty());
  const std::optional<figures::Figure> three = draw(1, ChannelShape::rectangular(2), {"a", "b", "c"});
  ASSERT_TRUE(three);
  EXPECT_EQ(view_box(three->svg), "0 0 520 272");
  const std::vector<SvgElement> labels = with_class(svg_elements(three->svg), "text", "zup-vt");
  ASSERT_EQ(labels.size(), 3u);
  // An odd count puts the extra label in the left column: two on the left, one on the right.
  const char* const want[][2] = {{"90.0", "234.0"}, {"90.0", "251.0"}, {"320.0", "234.0"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i].attr("x"), want[i][0]);
    EXPECT_EQ(labels[i].attr("y"), want[i][1]);
  }
}

// A level above the water scales the drawing as a depth at that level would.
TEST(CivilChannelFigures, DashedLevelAboveTheWaterRaisesTheSection) {
  // The scale follows the larger of the water depth and the level, here 1 m, so it is the same
  // 115.4 px per metre and the same height of 238 as for a depth of 1. The water is at 184 - 57.7
  // = 126.3 and the level at 184 - 115.4 = 68.6. Scaled by the water alone, the level would rise
  // above the walls.
  const std::optional<figures::Figure> f =
      draw(0.5, ChannelShape::rectangular(2), {}, DashedLevel{"yc <here>", 1, "zup-c"});
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_EQ(view_box(f->svg), "0 0 520 238");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_EQ(path_points(with_class(all, "path", "zup-c3")[0].attr("d"))[0].second, 126.3);
  const std::vector<SvgElement> dashed = with_class(all, "path", "zup-c");
  ASSERT_EQ(dashed.size(), 1u);
  EXPECT_EQ(path_points(dashed[0].attr("d"))[0].second, 68.6);
  EXPECT_NE(text_with(all, "yc <here>"), nullptr);
}

TEST(CivilChannelFigures, CircularWaterByDepth) {
  struct Row {
    double y;
    const char* water;  // the fill element's name
    const char* d;      // the segment's path, when one
    std::size_t surface_lines;
  };
  // A full pipe is filled with a circle, since an arc whose two ends meet draws nothing in SVG,
  // and it has no free surface to mark. The last two rows print the same coordinates; just above
  // half depth the larger-arc flag turns from 0 to 1, which shows that the flag comes from the
  // depth itself and not from rounded pixels.
  const std::vector<Row> rows = {
      {1, "circle", nullptr, 0},
      {1.0000000009, "circle", nullptr, 0},
      {0.5, "path", "M182.0,122.0 A88.0,88.0 0 0 0 358.0,122.0 Z", 1},
      {0.5000001, "path", "M182.0,122.0 A88.0,88.0 0 1 0 358.0,122.0 Z", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    const std::optional<figures::Figure> f = draw(r.y, ChannelShape::circular(1));
    ASSERT_TRUE(f);
    expect_sound(f->svg);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    const std::vector<SvgElement> fill = with_class(all, r.water, "zup-s3");
    ASSERT_EQ(fill.size(), 1u);
    // A row without a path expects a circle, so its radius is compared in place of the path text.
    if (r.d != nullptr) EXPECT_EQ(fill[0].attr("d"), r.d);
    else EXPECT_EQ(fill[0].attr("r"), "88.0");
    EXPECT_EQ(with_class(all, "path", "zup-c3").size(), r.surface_lines);
  }
}

// A trapezoid without a bottom is a triangular channel.
TEST(CivilChannelFigures, TriangularChannelIsDrawn) {
  // Here the height decides the scale: banks of 1.25 m in 150 px give 120 px per metre. The water
  // is 120 px deep and 240 px wide at the surface, from x = 150 to 390.
  const std::optional<figures::Figure> f = draw(1, ChannelShape::trapezoidal(0, 1));
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  // With no bottom width the two bottom corners fall on one point, so (270, 198) appears twice in
  // the outline and at both ends of the water polygon. The general trapezoid path is kept and the
  // repeated point is expected.
  const std::vector<SvgElement> all = svg_elements(f->svg);
  for (const SvgElement& e : with_class(all, "path", "zup-k"))
    if (e.attr("stroke-width") == "3") { EXPECT_EQ(e.attr("d"), "M120.0,48.0 L270.0,198.0 L270.0,198.0 L420.0,48.0"); }
  EXPECT_EQ(with_class(all, "path", "zup-s3")[0].attr("d"), "M270.0,198.0 L150.0,78.0 L390.0,78.0 L270.0,198.0 Z");
}

// [SECTION] Labels and drawing operations

Answer answer_with(const std::vector<std::pair<const char*, const char*>>& numbers) {
  // Builds a solved answer by hand, without the model. The numbers are passed as text and the
  // values get an empty unit, so a unit seen in a label must come from the label table. The order
  // of the pairs is kept, which lets a test hand them over in a different order from the table.
  Answer a;
  a.outcome = Outcome::Solved;
  for (const auto& [name, text] : numbers) a.values.push_back({name, EngineValue(JsonValue::number(text)), ""});
  return a;
}

TEST(CivilChannelFigures, OutputLabelsByUnit) {
  // The table field is a span and owns nothing, so the label tables must live at least as long as
  // the rows.
  struct Row {
    std::vector<std::pair<const char*, const char*>> numbers;
    std::span<const OutputLabelSpec> table;
    std::vector<std::string> want;
  };
  // The labels follow the table's order, not the answer's: V before Q in the answer still gives Q
  // first. Values that are absent are left out without a gap, and an answer without values gives
  // an empty list. The number is shortened to six significant digits, so 203.0739 becomes 203.074.
  const std::vector<Row> rows = {
      {{{"Q", "6.68321"}, {"V", "1.85645"}, {"A", "3.6"}, {"R", "0.666667"}},
       manning_discharge_labels(),
       {"Q = 6.68321 m^3/s", "V = 1.85645 m/s", "A = 3.6 m^2", "R = 0.666667 m"}},
      // Only Q and V returned: their two labels, in table order.
      {{{"V", "2"}, {"Q", "7"}}, manning_discharge_labels(), {"Q = 7 m^3/s", "V = 2 m/s"}},
      {{{"theta", "203.0739"}, {"Dh", "0.50224"}},
       circular_section_labels(),
       {"D_h = 0.50224 m", "\u03B8 = 203.074\u00B0"}},
      {{{"Fr", "0.54631"}, {"yn", "1.1104"}}, normal_depth_rectangular_labels(), {"yn = 1.1104 m", "Fr = 0.54631"}},
      {{{"ratio", "0.8"}, {"Q_full", "0.25"}}, manning_pipe_labels(), {"Q full = 0.25 m^3/s", "Q/Q full = 0.8"}},
      {{}, critical_flow_labels(), {}},
  };
  for (const Row& r : rows) {
    const Answer a = answer_with(r.numbers);
    figures::FigureContext ctx;
    // The context keeps just a pointer to the answer, so a must stay alive until output_labels has
    // returned.
    ctx.answer = &a;
    EXPECT_EQ(output_labels(ctx, r.table), r.want);
  }
}

// The operation under test is a plain function pointer, which the lambdas convert to because they
// capture nothing. A row that captured a local variable would not compile.
TEST(CivilChannelFigures, DrawingOperations) {
  struct Row {
    const char* what;
    void (*draw)(figures::FigureCanvas&);
    const char* want;
  };
  // The expected text is compared whole, so the order of the elements and of their attributes
  // counts as well. Coordinates are written with one decimal, which turns 3.26 into 3.3. Paths and
  // polygons with too few points are left out silently, while a surface line given with such a
  // polygon is still drawn.
  const std::vector<Row> rows = {
      {"one point is no path", [](figures::FigureCanvas& c) { styled_path(c, {{1, 2}}, "zup-c"); }, ""},
      {"a classed path", [](figures::FigureCanvas& c) { styled_path(c, {{1, 2}, {3.26, 4}}, "zup-c2"); },
       "<path class=\"zup-c2\" d=\"M1.0,2.0 L3.3,4.0\"/>"},
      {"a two-point polygon draws only the surface",
       [](figures::FigureCanvas& c) { water_body(c, {{0, 0}, {1, 1}}, {{0, 5}, {10, 5}}); },
       "<path class=\"zup-c3\" d=\"M0.0,5.0 L10.0,5.0\"/>"},
      {"a water body", [](figures::FigureCanvas& c) { water_body(c, {{0, 9}, {0, 1}, {8, 1}}, {{0, 1}, {8, 1}}); },
       "<path class=\"zup-s3\" d=\"M0.0,9.0 L0.0,1.0 L8.0,1.0 Z\"/><path class=\"zup-c3\" d=\"M0.0,1.0 L8.0,1.0\"/>"},
      {"the surface marker", [](figures::FigureCanvas& c) { surface_marker(c, 100, 50); },
       "<path class=\"zup-c3\" stroke-width=\"1.6\" d=\"M94.0,40.0 L106.0,40.0 L100.0,48.0 Z\"/>"},
      // A dimension's text names its dimension line.
      {"a depth dimension on the left",
       [](figures::FigureCanvas& c) { depth_dimension(c, "y = 1 m", true, 100, 200, 100); },
       "<path class=\"zup-k\" d=\"M100.0,200.0 L100.0,100.0\"/><path class=\"zup-k\" d=\"M95.0,200.0 L105.0,200.0\"/>"
       "<path class=\"zup-k\" d=\"M95.0,100.0 L105.0,100.0\"/>"
       "<text class=\"zup-lt\" x=\"92.0\" y=\"155.0\" text-anchor=\"end\" data-anchor=\"line 100.0 200.0 100.0 100.0\">y = 1 m</text>"},
      {"a depth dimension on the right",
       [](figures::FigureCanvas& c) { depth_dimension(c, "h", false, 100, 200, 100); },
       "<path class=\"zup-k\" d=\"M100.0,200.0 L100.0,100.0\"/><path class=\"zup-k\" d=\"M95.0,200.0 L105.0,200.0\"/>"
       "<path class=\"zup-k\" d=\"M95.0,100.0 L105.0,100.0\"/>"
       "<text class=\"zup-lt\" x=\"108.0\" y=\"155.0\" text-anchor=\"start\" data-anchor=\"line 100.0 200.0 100.0 100.0\">h</text>"},
      {"a width dimension", [](figures::FigureCanvas& c) { width_dimension(c, "b & c", 100, 300, 50); },
       "<path class=\"zup-k\" d=\"M100.0,50.0 L300.0,50.0\"/><path class=\"zup-k\" d=\"M100.0,45.0 L100.0,55.0\"/>"
       "<path class=\"zup-k\" d=\"M300.0,45.0 L300.0,55.0\"/>"
       "<text class=\"zup-lt\" x=\"200.0\" y=\"67.0\" text-anchor=\"middle\" data-anchor=\"line 100.0 50.0 300.0 50.0\">b &amp; c</text>"},
      {"the weir block", [](figures::FigureCanvas& c) { weir_block(c); },
       "<rect class=\"zup-ka\" x=\"210.0\" y=\"180.0\" width=\"200.0\" height=\"70.0\"/>"
       "<rect class=\"zup-k\" x=\"210.0\" y=\"180.0\" width=\"200.0\" height=\"70.0\"/>"},
  };
  for (const Row& r : rows) {
    // A new canvas for each row, because the operations append to body and earlier output would
    // otherwise stay in front.
    figures::FigureCanvas canvas;
    r.draw(canvas);
    EXPECT_EQ(canvas.body, r.want) << r.what;
  }
}

TEST(CivilChannelFigures, NumberTextsAndProfileLines) {
  // These texts carry four significant digits: -4595.27 m becomes -4595 m, and 0.0123456 m^3/s
  // becomes 12.3456 and then 12.35 L/s. The list form leaves the unit out of its entries.
  EXPECT_EQ(metres_text(1.2), "1.2 m");
  EXPECT_EQ(metres_text(-4595.27), "-4595 m");
  EXPECT_EQ(litres_per_second_text(0.0123456), "12.35 L/s");
  EXPECT_EQ(litres_per_second_list({0.04, 0.0015}), (std::vector<std::string>{"40", "1.5"}));
  // Turns depths along the channel into levels by subtracting slope times distance: at x = 100 the
  // bed has fallen 0.001 x 100 = 0.1 m, so a depth of 3.5 plots at 3.4.
  EXPECT_EQ(sloped_profile_points({{0, 4}, {100, 3.5}}, 0.001), (std::vector<Point>{{0, 4}, {100, 3.4}}));
  // A level bed leaves the depths as they are.
  EXPECT_EQ(sloped_profile_points({{0, 4}, {-50, 3}}, 0), (std::vector<Point>{{0, 4}, {-50, 3}}));
  // A line at constant height above the bed needs just its two ends: 2 + 0.01 x 100 = 3 at x =
  // -100, and 2 at x = 0. Upstream, where x is negative, the line is higher.
  EXPECT_EQ(bed_parallel_line(2, -100, 0, 0.01), (std::vector<Point>{{-100, 3}, {0, 2}}));
  EXPECT_EQ(bed_parallel_line(0, 0, 10, 0), (std::vector<Point>{{0, 0}, {10, 0}}));
  // A negative length is an ordinary result, meaning upstream of the start, and keeps its sign. An
  // answer without L gives no value, not zero.
  EXPECT_EQ(length_output(answer_with({{"L", "-12.5"}})), -12.5);
  EXPECT_FALSE(length_output(answer_with({{"yn", "1"}})));
}

TEST(CivilChannelFigures, OneNumberReSolve) {
  // Solves another capability of the same model from within a figure and picks one number out of
  // its answer. For Q = 6 and b = 3 the unit discharge is 2, and the cube root of 2^2 / 9.81 is
  // 0.74153. The count in the context goes up by one, which is how a figure's limit on re-solves
  // is kept.
  Case c("channel_froude_number", {num("Q", 6), num("b", 3), num("y", 1.5)});
  const std::optional<double> yc = solve_other_number(c.ctx, "critical_depth_rectangular", {{"Q", 6}, {"b", 3}}, "yc");
  ASSERT_TRUE(yc);
  EXPECT_NEAR(*yc, 0.7415327354149999, 1e-9);
  EXPECT_EQ(c.ctx.solves_used, 1u);
  // A non-finite input is refused before any solve.
  EXPECT_FALSE(solve_other_number(c.ctx, "critical_depth_rectangular", {{"Q", NAN}, {"b", 3}}, "yc"));
  EXPECT_EQ(c.ctx.solves_used, 1u);
  // An output the answer lacks, and an input the model refuses.
  EXPECT_FALSE(solve_other_number(c.ctx, "critical_depth_rectangular", {{"Q", 6}, {"b", 3}}, "nothing"));
  EXPECT_FALSE(solve_other_number(c.ctx, "critical_depth_rectangular", {{"Q", 6}, {"b", -3}}, "yc"));
}

// [SECTION] Specific-energy diagrams

TEST(CivilChannelFigures, CriticalDepthDiagram) {
  // Here q = 8 / 3, so yc = 0.898303 m and Emin is 1.5 times that, 1.34745 m. E = 0 lies at x = 96
  // and the marker at 269.6, which makes 128.8 px per metre of energy.
  Case c("critical_depth_rectangular", {num("Q", 8), num("b", 3)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_EQ(f->slug, "critical-depth-rectangular-diagram");
  EXPECT_EQ(f->title, "Specific energy and the critical depth");
  EXPECT_EQ(f->caption.rfind(
                "Specific-energy diagram of a rectangular channel carrying Q = 8 m^3/s in b = 3 m: each point is "
                "the specific energy the model returns at a depth (33 depths). Marked: the returned critical depth "
                "yc = 0.898303 m, minimum specific energy Emin = 1.34745 m, critical velocity 2.96856 m/s, unit discharge "
                "q = 2.66667 m^2/s. Your inputs:",
                0),
            0u)
      << f->caption;
  // One solve for each depth on the curve. The marked point costs none, because yc and Emin are
  // already in the answer.
  EXPECT_EQ(c.ctx.solves_used, 33u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // The marker at (Emin, yc), on an E axis from 0 to the largest energy.
  const std::vector<SvgElement> marker = with_class(all, "circle", "zup-m");
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_EQ(marker[0].attr("cx"), "269.6");
  EXPECT_NE(text_with(all, "yc = 0.898303 m"), nullptr);
  EXPECT_NE(text_with(all, "Emin = 1.34745 m"), nullptr);
  // The curve of 33 points, and E = y up to the deepest sampled depth.
  EXPECT_EQ(path_points(with_class(all, "path", "zup-c")[0].attr("d")).size(), 33u);
  const std::vector<std::pair<double, double>> line = path_points(with_class(all, "path", "zup-c2")[0].attr("d"));
  ASSERT_EQ(line.size(), 2u);
  EXPECT_DOUBLE_EQ(line[0].first, 96.0);
  // The line E = y ends at the deepest sampled depth: (443.2 - 96) / 128.8 = 2.695 m, which is
  // three times yc.
  EXPECT_DOUBLE_EQ(line[1].first, 443.2);
}

// Ten energies make a diagram, nine do not.
TEST(CivilChannelFigures, CriticalDepthDiagramNeedsTenPoints) {
  {
    // The limit of re-solves sets how many curve points are obtained, so 9 and 10 test both sides
    // of the smallest number accepted.
    Case c("critical_depth_rectangular", {num("Q", 8), num("b", 3)}, 9);
    EXPECT_FALSE(c.figure());
  }
  Case c("critical_depth_rectangular", {num("Q", 8), num("b", 3)}, 10);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  // The caption gives the number of depths that were solved, not the 33 that were attempted.
  EXPECT_NE(f->caption.find("at a depth (10 depths)"), std::string::npos);
}

TEST(CivilChannelFigures, AlternateDepthsDiagram) {
  // With q = 3 the given depth has E = 0.4 + 9 / (19.62 x 0.16) = 3.26697 m, and 3.22281 + 9 /
  // (19.62 x 3.22281^2) gives the same energy on the slow side. The minimum is 1.5 x 0.971683 =
  // 1.458 m.
  Case c("alternate_depth_rectangular", {num("Q", 6), num("b", 2), num("y", 0.4)});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_EQ(f->title, "Specific-energy diagram and alternate depths");
  EXPECT_EQ(f->caption.rfind(
                "Specific-energy diagram of a rectangular channel carrying Q = 6 m^3/s in b = 2 m (E computed by "
                "the model at 33 depths). Depth y = 0.4 m (supercritical, Fr = 3.78614) has E = 3.26697 m and the "
                "alternate depth 3.22281 m; marked: critical depth yc = 0.971683 m at the minimum energy E = 1.458 m "
                "(from the model's critical-depth capability). Your inputs:",
                0),
            0u)
      << f->caption;
  // 33 solves for the curve and one more for the critical depth, which this capability's answer
  // does not supply.
  EXPECT_EQ(c.ctx.solves_used, 34u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> marker = with_class(all, "circle", "zup-m");
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_EQ(marker[0].attr("cx"), "234.0");
  EXPECT_NE(text_with(all, "E = 3.26697 m at y = 0.4 m"), nullptr);
  // The two alternate depths as two points on one vertical at E.
  const std::vector<SvgElement> alt = with_class(all, "circle", "zup-d3");
  ASSERT_EQ(alt.size(), 2u);
  // Equal energy means equal x, so the two circles must agree to the printed decimal; a difference
  // would mean that one of them was placed with another energy.
  EXPECT_EQ(alt[0].attr("cx"), alt[1].attr("cx"));
}

TEST(CivilChannelFigures, AlternateDepthsDiagramRefusals) {
  // The 33 curve re-solves use up the limit; the minimum is refused.
  {
    // The curve is solved before the minimum, so a limit of 33 completes the curve and fails on
    // the last solve. Even with all its points the diagram is not drawn without the critical
    // depth.
    Case c("alternate_depth_rectangular", {num("Q", 6), num("b", 2), num("y", 0.4)}, 33);
    EXPECT_FALSE(c.figure());
  }
  // No regime word: the parenthesis opens with the comma.
  Case c("alternate_depth_rectangular", {num("Q", 6), num("b", 2), num("y", 0.4)});
  // The regime is descriptive text here, so its absence leaves an empty place in the caption and
  // does not stop the figure.
  c.drop_value("regime");
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_NE(f->caption.find("Depth y = 0.4 m (, Fr = 3.78614)"), std::string::npos);
}

// [SECTION] Water-surface profile

const std::vector<GivenInput> kProfileInputs = {num("Q", 20),     num("b", 5),  num("S0", 0.0004),
                                                num("n", 0.015), num("y1", 4), num("y2", 3)};

std::vector<double> xs_of(const std::string& d) {
  // Keeps the points in path order, so the result can be compared one by one with expected
  // positions. Like path_points, it covers straight segments.
  std::vector<double> out;
  for (const auto& p : path_points(d)) out.push_back(p.first);
  return out;
}

TEST(CivilChannelFigures, WaterSurfaceProfile) {
  // The depth falls from 4 m to 3 m in steps of 0.1 m. The 4594.59 m of reach cover 408 px, from x
  // = 504 at y1 to x = 96 at y2. The first step takes 32.1 px, about 361 m, and the last 57.2 px,
  // about 644 m, because the surface flattens as it nears the normal depth.
  Case c("gradually_varied_flow_length", kProfileInputs);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_EQ(f->slug, "gradually-varied-flow-length-profile");
  EXPECT_EQ(f->title, "Water-surface profile (M1) along the channel");
  EXPECT_EQ(f->caption.rfind(
                "Gradually varied flow profile in a rectangular channel (Q = 20 m^3/s, b = 5 m, S0 = 0.0004, "
                "n = 0.015) from y1 = 4 m at x = 0: the position of each of 9 intermediate depths is the length the "
                "model returns from y1 to that depth. Marked: the returned length L = -4594.59 m to y2 = 3 m, normal "
                "depth 2.56382 m, critical depth 1.17711 m, profile type M1. Your inputs:",
                0),
            0u)
      << f->caption;
  // The nine intermediate depths each need a solve. The two ends need none: y1 stands at x = 0 by
  // definition and y2 at the length the answer already holds.
  EXPECT_EQ(c.ctx.solves_used, 9u);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // Each point stands where the model's own length puts it.
  const std::vector<double> want = {504.0, 471.9, 438.8, 404.5, 368.7, 331.3, 291.7, 249.5, 203.7, 153.2, 96.0};
  const std::vector<double> got = xs_of(with_class(all, "path", "zup-c")[0].attr("d"));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.051) << i;
  // The normal, critical and bed lines are parallel to the bed: all three
  // fall by the same pixels over the reach.
  double drop = NAN;
  for (const char* cls : {"zup-c2", "zup-c3", "zup-c4"}) {
    const std::vector<std::pair<double, double>> line = path_points(with_class(all, "path", cls)[0].attr("d"));
    ASSERT_EQ(line.size(), 2u);
    // NaN marks that no line has been measured yet, so the first line sets the fall that the
    // others are compared with. The slack of 0.11 px leaves room for the rounding of the ends to a
    // tenth.
    if (std::isnan(drop)) drop = line[1].second - line[0].second;
    EXPECT_NEAR(line[1].second - line[0].second, drop, 0.11) << cls;
  }
  // SVG's y grows downwards, so a positive difference from the upstream end on the left to x = 0
  // on the right means falling ground.
  EXPECT_GT(drop, 0);  // downstream (x = 0 on the right) lies lower
  // The marker at the end of the reach, with its label and title.
  const std::vector<SvgElement> marker = with_class(all, "circle", "zup-m");
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_EQ(marker[0].attr("cx"), "96.0");
  EXPECT_NE(text_with(all, "y2 = 3 m"), nullptr);
  EXPECT_NE(text_with(all, "L = -4594.59 m, yn = 2.56382 m, yc = 1.17711 m"), nullptr);
  for (const char* name : {"surface (M1)", "normal yn", "critical yc", "bed"}) EXPECT_NE(text_with(all, name), nullptr);
}

TEST(CivilChannelFigures, WaterSurfaceProfileWithRefusedDepths) {
  // Five re-solves admitted: 7 points, 5 intermediate depths.
  {
    // The depths are solved in order from y1 downwards, so the first five keep the positions they
    // have in the full profile. The refused ones are skipped and the line goes straight from x =
    // 331.3 to the end at 96, which comes from the returned length.
    Case c("gradually_varied_flow_length", kProfileInputs, 5);
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find("each of 5 intermediate depths"), std::string::npos);
    const std::vector<double> want = {504.0, 471.9, 438.8, 404.5, 368.7, 331.3, 96.0};
    const std::vector<double> got = xs_of(with_class(svg_elements(f->svg), "path", "zup-c")[0].attr("d"));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.051) << i;
  }
  // Four: too few points.
  {
    // Four solved depths and the two ends make six points, one fewer than the smallest profile
    // that is drawn.
    Case c("gradually_varied_flow_length", kProfileInputs, 4);
    EXPECT_FALSE(c.figure());
  }
  // A missing returned number.
  {
    Case c("gradually_varied_flow_length", kProfileInputs);
    // The normal depth is needed for its own line and for the caption, so a profile without it is
    // refused although the surface could still be computed.
    c.drop_value("yn");
    EXPECT_FALSE(c.figure());
  }
}

TEST(CivilChannelFigures, WaterSurfaceProfileWithoutProfileType) {
  Case c("gradually_varied_flow_length", kProfileInputs);
  // The profile type is a word used in the title and in the legend. Without it the parentheses
  // stay empty and the figure is drawn all the same, unlike the case of a missing number above.
  c.drop_value("profile");
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "Water-surface profile () along the channel");
  EXPECT_NE(text_with(svg_elements(f->svg), "surface ()"), nullptr);
}

}  // namespace
}  // namespace zu::civil
