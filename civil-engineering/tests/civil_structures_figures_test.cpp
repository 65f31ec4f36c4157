//===- civil_structures_figures_test.cpp - Tests of the hydraulic structure and pipe figures --===//
//
// The drawn hydraulic structures and pipe systems: the orifice tank, the
// V-notch, broad-crested and rectangular weirs, the hydraulic jump, the
// parallel pipes, the three reservoirs and the looped network. Figures are
// drawn from real answers of the civil model and from answers written here
// (so that a drawing rule can be checked at chosen values). Expected texts
// and pixel positions come from data/structures_figures_expected.py
// (CPython 3.11 with mpmath); whole figures are parsed with libxml2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/hydraulics/network.h"
#include "civil_figure_case.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/figure_request.h"

namespace zu::civil {
namespace {

using testing::has_path;
using testing::view_box;

// Wraps a plain string as a named input, as the network cases need for their pipe lists such as
// "1-2, 2-3".
GivenInput text(const char* name, const char* t) { return {name, EngineValue::text(t)}; }
// Takes the numbers as texts and hands each to JsonValue::number, so an input carries the digits
// written in the test, such as "-1e308", with no trip through a double. The list is passed by
// value so that its strings can be moved out.
GivenInput list(const char* name, std::vector<std::string> xs) {
  std::vector<JsonValue> items;
  for (std::string& x : xs) items.push_back(JsonValue::number(std::move(x)));
  return {name, EngineValue(JsonValue::array(std::move(items)))};
}

// One output of a written answer: a number or a list of numbers as texts.
struct Out {
  std::string name;
  // Holds the decimal texts as written. A single number uses the first place; a list uses as many
  // as it has, and may have none.
  std::vector<std::string> numbers;
  // Needed because a single number and a list of one both hold one text: the flag, not the length,
  // decides which kind of value is built.
  bool is_list = false;
};
// The braces around x make a vector of exactly one text, which is what lets the Case constructor
// take front() of it.
Out one(std::string name, std::string x) { return {std::move(name), {std::move(x)}, false}; }
Out many(std::string name, std::vector<std::string> xs) { return {std::move(name), std::move(xs), true}; }

// A figure context over an answer: solved by the civil model, or written
// here with exactly the outputs given.
struct Case : FigureCase {
  // Leaves the work to the FigureCase constructor. Tests that use this form check answer.outcome
  // first where they compare solved numbers.
  Case(std::string key, std::vector<GivenInput> inputs) : FigureCase(std::move(key), std::move(inputs)) {}
  // Builds the answer from the given outputs and does not ask the model. The outputs therefore
  // need not agree with the inputs, which lets a test pair any drawing size with any text, or
  // leave an output out.
  Case(std::string key, std::vector<GivenInput> inputs, const std::vector<Out>& outputs) {
    // The outcome is set by hand because nothing was solved here; the written answer has to
    // present itself as a solved one.
    answer.outcome = Outcome::Solved;
    for (const Out& o : outputs) {
      std::vector<JsonValue> items;
      for (const std::string& x : o.numbers) items.push_back(JsonValue::number(x));
      // A list becomes a JSON array; a single value becomes the bare number. front() needs at
      // least one item, which holds for outputs made by one().
      answer.values.push_back(
          {o.name, o.is_list ? EngineValue(JsonValue::array(std::move(items))) : EngineValue(items.front()), ""});
    }
    // Comes after the loop has filled the answer, and moves key and inputs, so neither parameter
    // may be read after this line.
    over(std::move(key), std::move(inputs));
  }
  // What the dispatcher draws for the key: nothing or one figure.
  std::optional<figures::Figure> figure() { return only(hydraulics_figures(ctx)); }
};

// Sound, and no "nan" or "inf" anywhere in the text either.
void expect_sound(const std::string& svg) {
  // The qualifier is needed: a bare expect_sound here would name this very function and call
  // itself without end.
  testing::expect_sound(svg);
  // The search covers the whole text, labels and titles too, so an ordinary word holding these
  // letters would also fail: "information" contains "inf". Keep such words in mind when a figure's
  // wording changes.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

// The first point of a path text, as written.
std::string first_point(const std::string& d) {
  // For "M90.0,60.0 L300.0,60.0" the space is at index 10, so nine characters from index 1 are
  // taken: "90.0,60.0". A path with no space gives everything after its first letter.
  const std::size_t end = d.find(' ');
  return d.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}
// Takes everything behind the last 'L', so it suits open paths; a closing " Z" would stay in the
// result. With no 'L' at all, npos + 1 wraps to 0 and the whole text comes back.
std::string last_point(const std::string& d) { return d.substr(d.rfind('L') + 1); }

// [SECTION] Orifice tank

std::vector<Out> orifice_outputs() { return {one("Q", "0.0123"), one("V_ideal", "6.264"), one("area", "0.00196")}; }

// Runs the whole way from a JSON request through the model to the JSON reply, where the tests
// below call the figure code directly. It thus covers the field names of the reply as well as the
// drawing.
TEST(CivilStructureFigures, OrificeThroughTheFigureRequest) {
  const std::string request = R"({"key":"orifice_discharge","inputs":{"Cd":0.61,"d":0.05,"h":3},"clock":false})";
  // f below is a reference into this object, so it has to stay alive to the end of the test. The
  // name hides the list() helper within this body.
  JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  ASSERT_TRUE(list.ok());
  // Must stop the test here if it fails, since front() on an empty list is undefined.
  ASSERT_FALSE(list.value().items().empty());
  const JsonValue& f = list.value().items().front();
  EXPECT_EQ(f.find("slug")->as_string(), "orifice-discharge-schematic");
  EXPECT_EQ(f.find("kind")->as_string(), "schematic");
  EXPECT_EQ(f.find("title")->as_string(), "Orifice discharge from a tank");
  const std::string svg = f.find("svg")->as_string();
  expect_sound(svg);
  EXPECT_EQ(view_box(svg), "0 0 520 300");
  const std::vector<SvgElement> all = svg_elements(svg);
  // By hand: area = pi x 0.05^2 / 4 = 0.0019635 m^2, speed = sqrt(2 x 9.81 x 3) = 7.672 m/s, and Q
  // = 0.61 x 0.0019635 x 7.672 = 0.009189 m^3/s. The figure shows Q in litres per second and the
  // area in square centimetres.
  for (const char* t : {"Q = 9.189 L/s", "ideal jet speed 7.67203 m/s", "orifice area 19.63 cm^2",
                        "d = 0.05 m, Cd = 0.61", "h = 3 m"})
    EXPECT_NE(text_with(all, t), nullptr) << t;
  // rfind with position 0 can match only at the start, so this is a "starts with" test; whatever
  // the caption says after this passage is left open.
  EXPECT_EQ(f.find("caption")->as_string().rfind(
                "A tank discharging through a sharp-edged orifice of diameter 0.05 m (Cd = 0.61) under a head h = 3 m "
                "(head to scale; tank and jet schematic). Marked: the returned discharge Q = 9.189 L/s, ideal jet "
                "velocity 7.67203 m/s and orifice area 19.63 cm^2.",
                0),
            0u);
}

// The head is always 180 px; the opening follows the same scale within 4 to
// 40 px, centred on y 240.
TEST(CivilStructureFigures, OrificeOpeningToScale) {
  struct Row {
    double d, h;
    // One path in two strokes: left wall, floor and the right wall up to the opening, then the
    // right wall above it. The gap between the strokes is the opening.
    const char* tank;
  };
  // With 180 / h px per metre, d = 0.03 at h = 1 gives 5.4 px, so the gap runs from 237.3 to
  // 242.7. d = 0.05 at h = 3 gives 3 px and is raised to 4; d = 1 at h = 2 gives 90 px and is cut
  // to 40.
  const Row rows[] = {
      {0.05, 3, "M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0,242.0 M300.0,238.0 L300.0,40.0"},
      {0.03, 1, "M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0,242.7 M300.0,237.3 L300.0,40.0"},
      {0.05, 2, "M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0,242.2 M300.0,237.8 L300.0,40.0"},
      {1, 2, "M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0,260.0 M300.0,220.0 L300.0,40.0"},
      {0.01, 2, "M90.0,40.0 L90.0,270.0 L300.0,270.0 L300.0,242.0 M300.0,238.0 L300.0,40.0"},
  };
  for (const Row& r : rows) {
    // The same written outputs go with every row, so the texts checked below stay fixed while the
    // geometry varies.
    Case c("orifice_discharge", {num("Cd", 0.61), num("d", r.d), num("h", r.h)}, orifice_outputs());
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.d << " " << r.h;
    expect_sound(f->svg);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    EXPECT_TRUE(has_path(all, "zup-k", r.tank)) << r.d << " " << r.h;
    // The surface at y 60 whatever the head, the jet always ending at
    // (450, 288).
    EXPECT_TRUE(has_path(all, "zup-c3", "M90.0,60.0 L300.0,60.0"));
    // Indexing below relies on the order in which the paths are drawn; a new path of this class
    // ahead of the jet would shift blue[2].
    const std::vector<SvgElement> blue = with_class(all, "path", "zup-c3");
    ASSERT_EQ(blue.size(), 3u);  // surface, marker, jet
    EXPECT_EQ(last_point(blue[2].attr("d")), "450.0,288.0");
    // From the written outputs, not from d and h: 0.0123 m^3/s is 12.3 L/s, and 0.00196 m^2 is
    // 19.6 cm^2.
    EXPECT_NE(text_with(all, "Q = 12.3 L/s"), nullptr);
    EXPECT_NE(text_with(all, "orifice area 19.6 cm^2"), nullptr);
  }
}

TEST(CivilStructureFigures, OrificeRefusals) {
  struct Row {
    const char* why;
    double d, h;
    std::vector<Out> outputs;
  };
  // Each row spoils one thing and keeps the rest usable. The head 1e-320 is above zero and so
  // passes a plain sign test, but 180 / 1e-320 is about 1.8e322, beyond the largest double of
  // about 1.8e308.
  const std::vector<Row> rows = {
      {"no opening", 0, 2, orifice_outputs()},
      {"no head", 0.05, 0, orifice_outputs()},
      {"negative head", 0.05, -1, orifice_outputs()},
      {"head too small to scale", 0.05, 1e-320, orifice_outputs()},
      {"no area", 0.05, 2, {one("Q", "0.0123"), one("V_ideal", "6.264")}},
      {"no jet speed", 0.05, 2, {one("Q", "0.0123"), one("area", "0.00196")}},
  };
  for (const Row& r : rows) {
    Case c("orifice_discharge", {num("Cd", 0.61), num("d", r.d), num("h", r.h)}, r.outputs);
    EXPECT_FALSE(c.figure()) << r.why;
  }
  // The control: the same kind of case with nothing spoiled is drawn, so the refusals above come
  // from the spoiled value and not from the set-up.
  Case ok("orifice_discharge", {num("Cd", 0.61), num("d", 0.05), num("h", 2)}, orifice_outputs());
  ASSERT_TRUE(ok.figure());
  EXPECT_EQ(ok.figure()->slug, "orifice-discharge-schematic");
}

// [SECTION] V-notch weir

TEST(CivilStructureFigures, VNotchPlateWaterAndHead) {
  // At 90 degrees each side of the notch rises one px per px across. The vertex at (230, 170) and
  // the plate's top at y 80 therefore give a notch 90 px to either side, and the water 60 px above
  // the vertex is 60 px wide to either side.
  Case c("v_notch_weir_discharge", {num("Cd", 0.58), num("theta", 90), num("H", 0.3)}, {one("Q", "0.07")});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->slug, "v-notch-weir-discharge-weir");
  EXPECT_EQ(f->title, "V-notch weir: head and discharge");
  expect_sound(f->svg);
  EXPECT_EQ(view_box(f->svg), "0 0 520 280");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::string plate = "M80.0,80.0 L140.0,80.0 L230.0,170.0 L320.0,80.0 L380.0,80.0 L380.0,220.0 L80.0,220.0 Z";
  // The plate is expected twice with the same path, once in the fill class and once in the outline
  // class.
  EXPECT_TRUE(has_path(all, "zup-ka", plate));
  EXPECT_TRUE(has_path(all, "zup-k", plate));
  EXPECT_TRUE(has_path(all, "zup-s3", "M230.0,170.0 L170.0,110.0 L290.0,110.0 Z"));
  EXPECT_TRUE(has_path(all, "zup-k", "M396.0,170.0 L396.0,110.0"));  // the head dimension
  const std::vector<SvgElement> level = with_class(all, "path", "zup-c3");
  ASSERT_EQ(level.size(), 1u);  // the water in the notch has no surface line
  // The level line overshoots the plate, which spans x 80 to 380, by 10 px at both ends. It is
  // dashed, as the next check shows.
  EXPECT_EQ(level[0].attr("d"), "M70.0,110.0 L390.0,110.0");
  EXPECT_EQ(level[0].attr("stroke-dasharray"), "6 4");
  EXPECT_NE(text_with(all, "\u03B8 = 90\u00B0"), nullptr);
  EXPECT_NE(text_with(all, "H = 0.3 m"), nullptr);
  EXPECT_NE(text_with(all, "Q = 0.07 m^3/s (Cd = 0.58)"), nullptr);

  // The drawing depends on the angle only: a deeper head changes the texts.
  Case deeper("v_notch_weir_discharge", {num("Cd", 0.58), num("theta", 90), num("H", 0.6)}, {one("Q", "0.4")});
  const std::optional<figures::Figure> g = deeper.figure();
  ASSERT_TRUE(g);
  const std::vector<SvgElement> more = svg_elements(g->svg);
  EXPECT_TRUE(has_path(more, "zup-ka", plate));
  EXPECT_TRUE(has_path(more, "zup-s3", "M230.0,170.0 L170.0,110.0 L290.0,110.0 Z"));
  EXPECT_NE(text_with(more, "H = 0.6 m"), nullptr);
}

// The angle arc: its first point on the notch's right side at the radius
// 0.45 of the drawn head within 10 to 30 px; and the drawn water level.
TEST(CivilStructureFigures, VNotchArcAndLevelByAngle) {
  struct Row {
    double theta;
    const char* arc_first;
    const char* surface;
  };
  // At 90 degrees the drawn head is 60 px and the radius 27, so the arc starts at 230 + 27 sin 45
  // = 249.1 and 170 - 27 cos 45 = 150.9. The angles 84 and 139.5 sit beside the limits, with radii
  // of 29.99 and 9.96 before limiting; 60 and 170 lie well past them and get 30 and 10.
  const Row rows[] = {
      {60, "245.0,174.0", "120.0"},  {84, "250.1,157.7", "113.3"},    {90, "249.1,150.9", "110.0"},
      {120, "243.5,124.2", "97.3"},  {139.5, "239.4,109.7", "91.1"}, {170, "240.0,87.0", "82.6"},
  };
  for (const Row& r : rows) {
    Case c("v_notch_weir_discharge", {num("Cd", 0.58), num("theta", r.theta), num("H", 0.3)}, {one("Q", "0.07")});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.theta;
    expect_sound(f->svg);
    const std::vector<SvgElement> all = svg_elements(f->svg);
    // The outline is drawn twice (fill and outline) then the arc, in "zup-k".
    bool arc = false;
    for (const SvgElement& e : with_class(all, "path", "zup-k")) {
      const std::string d = e.attr("d");
      // The arc is recognised by its 24 line segments; the plate's outline has six and the head
      // dimension one. If the arc's step count changes, this number has to follow, or the flag
      // below stays false.
      if (std::count(d.begin(), d.end(), 'L') == 24) {
        arc = true;
        EXPECT_EQ(first_point(d), r.arc_first) << r.theta;
      }
    }
    // Without this check a drawing with no arc would pass, since the comparison inside the loop
    // would not run.
    EXPECT_TRUE(arc) << r.theta;
    const std::vector<SvgElement> level = with_class(all, "path", "zup-c3");
    ASSERT_EQ(level.size(), 1u);
    const std::string start = first_point(level[0].attr("d"));
    // Compares the y part alone, the text behind the comma. The x of the level line is pinned in
    // the test above.
    EXPECT_EQ(start.substr(start.find(',') + 1), r.surface) << r.theta;
  }
}

TEST(CivilStructureFigures, VNotchRefusals) {
  struct Row {
    double theta, h;
    std::vector<Out> outputs;
  };
  // The first four rows take the angle to and beyond both ends of the open range 0 to 180. The row
  // with "Qx" has a value under a wrong name, which has to count as no discharge at all.
  const std::vector<Row> rows = {
      {0, 0.3, {one("Q", "0.07")}},   {180, 0.3, {one("Q", "0.07")}}, {-10, 0.3, {one("Q", "0.07")}},
      {200, 0.3, {one("Q", "0.07")}}, {90, 0, {one("Q", "0.07")}},    {90, 0.3, {one("Qx", "0.07")}},
      {90, 1e-320, {one("Q", "0.07")}},  // a head too small for any scale
  };
  for (const Row& r : rows) {
    Case c("v_notch_weir_discharge", {num("Cd", 0.58), num("theta", r.theta), num("H", r.h)}, r.outputs);
    EXPECT_FALSE(c.figure()) << r.theta << " " << r.h;
  }
}

TEST(CivilStructureFigures, VNotchFromTheModel) {
  // No outputs are given, so this picks the constructor that leaves the solving to the model.
  Case c("v_notch_weir_discharge", {num("Cd", 0.58), num("theta", 90), num("H", 0.25)});
  // Stops here if the model gives no solution, so that a solver failure is not mistaken for a
  // drawing failure.
  ASSERT_EQ(c.answer.outcome, Outcome::Solved);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  // By hand: 8/15 x 0.58 x sqrt(2 x 9.81) x tan 45 x 0.25^2.5 = 0.042818 m^3/s.
  EXPECT_NE(text_with(svg_elements(f->svg), "Q = 0.042818 m^3/s (Cd = 0.58)"), nullptr);
  EXPECT_EQ(f->caption.rfind("Front view of a triangular (V-notch) weir with notch angle \u03B8 = 90\u00B0 and head "
                             "H = 0.25 m above the vertex (Cd = 0.58), notch and head to scale. Marked: the "
                             "returned discharge Q = 0.042818 m^3/s.",
                             0),
            0u);
}

// [SECTION] Hydraulic jump

std::vector<Out> jump_outputs(std::string y2) {
  // The order matters to JumpRefusals, which removes "power_loss" by its position, index 4. Insert
  // new outputs after it or adjust that test.
  return {one("y2", std::move(y2)), one("Fr1", "6"),      one("Fr2", "0.3"),
          one("dE", "1.2"),         one("power_loss", "5e4"), one("ratio", "7.5")};
}

TEST(CivilStructureFigures, JumpSurfaceToScale) {
  struct Row {
    double y1;
    const char* first;
    const char* middle;  // t = 0.5 of the rise
    const char* last;
  };
  // The bed is at y 250 and y2 = 1.5 m takes 150 px, so 100 px stand for a metre: y1 = 0.2 m is 20
  // px deep and starts at y 230. Halfway up the rise the surface is at (230 + 100) / 2 = 165. A
  // depth of 0.001 m would be 0.1 px, hence the floor of 2 px and the start at 248.
  const Row rows[] = {
      {0.2, "40.0,230.0", "270.0,165.0", "490.0,100.0"},
      {0.001, "40.0,248.0", nullptr, "490.0,100.0"},  // a shallow jet keeps 2 px
  };
  for (const Row& r : rows) {
    Case c("hydraulic_jump_rectangular", {num("Q", 1), num("b", 1), num("y1", r.y1)}, jump_outputs("1.5"));
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.y1;
    EXPECT_EQ(f->slug, "hydraulic-jump-rectangular-profile");
    expect_sound(f->svg);
    EXPECT_EQ(view_box(f->svg), "0 0 520 300");
    const std::vector<SvgElement> all = svg_elements(f->svg);
    const std::vector<SvgElement> surface = with_class(all, "path", "zup-c3");
    ASSERT_EQ(surface.size(), 1u);
    const std::string d = surface[0].attr("d");
    EXPECT_EQ(first_point(d), r.first);
    EXPECT_EQ(last_point(d), r.last);
    // Pins the number of segments of the surface line, so a change in how finely the rise is
    // sampled shows up here.
    EXPECT_EQ(std::count(d.begin(), d.end(), 'L'), 22);
    // A null middle means the row does not state that point; it must not reach the string addition
    // below.
    if (r.middle) {
      EXPECT_NE(d.find(std::string("L") + r.middle), std::string::npos);
    }
    // Two depth marks without texts, the flow arrow's head.
    EXPECT_EQ(with_class(all, "path", "zup-kd").size(), 1u);
    // The written loss of 5e4 W is shown as 50 kW.
    EXPECT_NE(text_with(all, "power lost 50 kW"), nullptr);
    // Expected for both rows, although 1.5 / 0.001 would be 1500: the text is the returned ratio,
    // not one worked out from the depths.
    EXPECT_NE(text_with(all, "y2 / y1 = 7.5"), nullptr);
  }
}

TEST(CivilStructureFigures, JumpRefusals) {
  std::vector<Out> no_power = jump_outputs("1.5");
  // Index 4 is "power_loss" in jump_outputs. Every other output stays, so the refusal comes from
  // this one.
  no_power.erase(no_power.begin() + 4);
  Case missing("hydraulic_jump_rectangular", {num("Q", 1), num("b", 1), num("y1", 0.2)}, no_power);
  EXPECT_FALSE(missing.figure());
  Case dry("hydraulic_jump_rectangular", {num("Q", 1), num("b", 1), num("y1", 0)}, jump_outputs("1.5"));
  EXPECT_FALSE(dry.figure());
  // The upstream depth is good here, so the refusal has to come from the negative y2.
  Case down("hydraulic_jump_rectangular", {num("Q", 1), num("b", 1), num("y1", 0.2)}, jump_outputs("-1"));
  EXPECT_FALSE(down.figure());
  // Both depths are positive, but a scale of 150 / 1e-320 px per metre overflows a double.
  Case tiny("hydraulic_jump_rectangular", {num("Q", 1), num("b", 1), num("y1", 1e-320)}, jump_outputs("1e-320"));
  EXPECT_FALSE(tiny.figure());
}

TEST(CivilStructureFigures, JumpFromTheModel) {
  // The speed is 10 / (2 x 0.4) = 12.5 m/s, so Fr1 = 12.5 / sqrt(9.81 x 0.4) = 6.310 and y2 = 0.4
  // / 2 x (sqrt(1 + 8 x 6.310^2) - 1) = 3.375 m.
  Case c("hydraulic_jump_rectangular", {num("Q", 10), num("b", 2), num("y1", 0.4)});
  ASSERT_EQ(c.answer.outcome, Outcome::Solved);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  for (const char* t : {"y1 = 0.4 m, Fr1 = 6.31023", "y2 = 3.37521 m, Fr2 = 0.257445", "head loss \u0394E = 4.877 m",
                        "power lost 478.4 kW", "y2 / y1 = 8.438", "Q = 10 m^3/s, b = 2 m"})
    EXPECT_NE(text_with(all, t), nullptr) << t;
  const std::vector<SvgElement> surface = with_class(all, "path", "zup-c3");
  ASSERT_EQ(surface.size(), 1u);
  // y2 again fills 150 px, so y1 takes 0.4 / 3.37521 x 150 = 17.8 px above the bed at 250, which
  // gives 232.2.
  EXPECT_EQ(first_point(surface[0].attr("d")), "40.0,232.2");
  EXPECT_EQ(last_point(surface[0].attr("d")), "490.0,100.0");
}

// [SECTION] Weirs

TEST(CivilStructureFigures, BroadCrestedWeirToScale) {
  // The crest is at y 180 and H = 0.5 m takes 100 px, so the upstream surface is at 80. At the
  // same scale yc = 0.3 m takes 60 px and the surface ends at 120.
  Case c("broad_crested_weir_discharge", {num("Cd", 0.95), num("b", 5), num("H", 0.5)},
         {one("Q", "2.5"), one("yc", "0.3")});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->slug, "broad-crested-weir-discharge-weir");
  expect_sound(f->svg);
  EXPECT_EQ(view_box(f->svg), "0 0 520 290");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  const std::vector<SvgElement> surface = with_class(all, "path", "zup-c3");
  ASSERT_EQ(surface.size(), 1u);
  EXPECT_EQ(first_point(surface[0].attr("d")), "40.0,80.0");
  EXPECT_EQ(last_point(surface[0].attr("d")), "410.0,120.0");
  // The head dimension, from the crest up to the upstream surface: 100 px for H.
  EXPECT_TRUE(has_path(all, "zup-k", "M160.0,180.0 L160.0,80.0"));
  const SvgElement* yc = text_with(all, "yc = 0.3 m");
  // Has to stop the test on null, because the next lines read attributes through the pointer.
  ASSERT_NE(yc, nullptr);
  EXPECT_EQ(yc->attr("x"), "404.0");
  EXPECT_EQ(yc->attr("y"), "108.0");
  EXPECT_EQ(with_class(all, "rect", "zup-ka").size(), 1u);  // the block
  EXPECT_NE(text_with(all, "crest"), nullptr);

  // A zero critical depth is refused even though Q and the inputs are good.
  Case none("broad_crested_weir_discharge", {num("Cd", 0.95), num("b", 5), num("H", 0.5)},
            {one("Q", "2.5"), one("yc", "0")});
  EXPECT_FALSE(none.figure());
}

TEST(CivilStructureFigures, BroadCrestedWeirFromTheModel) {
  // Critical depth is two thirds of the head, 0.4 m for 0.6 m, and Q = 0.95 x 5 x sqrt(9.81) x
  // 0.4^1.5 = 3.7637 m^3/s.
  Case c("broad_crested_weir_discharge", {num("Cd", 0.95), num("b", 5), num("H", 0.6)});
  ASSERT_EQ(c.answer.outcome, Outcome::Solved);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_NE(text_with(all, "yc = 0.4 m"), nullptr);
  EXPECT_NE(text_with(all, "Q = 3.76373 m^3/s (b = 5 m, Cd = 0.95)"), nullptr);
}

TEST(CivilStructureFigures, RectangularWeirNotchAndPlate) {
  struct Row {
    double h;
    const char* plate;
    const char* water;
  };
  // The width b = 1 m is drawn 180 px wide, from x 160 to 340, and the head uses the same scale:
  // 0.2 m is 36 px, from 124 up to 88. A head of 0.01 m is 1.8 px, so the water reaches 98.2 above
  // a crest at y 100.
  const Row rows[] = {
      {0.2, "M110.0,70.0 L160.0,70.0 L160.0,124.0 L340.0,124.0 L340.0,70.0 L390.0,70.0 L390.0,260.0 L110.0,260.0 Z",
       "M160.0,124.0 L160.0,88.0 L340.0,88.0 L340.0,124.0 Z"},
      // A small head still leaves the notch 30 px deep.
      {0.01, "M110.0,70.0 L160.0,70.0 L160.0,100.0 L340.0,100.0 L340.0,70.0 L390.0,70.0 L390.0,260.0 L110.0,260.0 Z",
       "M160.0,100.0 L160.0,98.2 L340.0,98.2 L340.0,100.0 Z"},
  };
  for (const Row& r : rows) {
    Case c("rectangular_weir_discharge", {num("Cd", 0.62), num("b", 1), num("H", r.h)},
           {one("Q", "0.1"), one("L_eff", "1")});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.h;
    EXPECT_EQ(f->slug, "rectangular-weir-discharge-weir");
    expect_sound(f->svg);
    EXPECT_EQ(view_box(f->svg), "0 0 520 300");
    const std::vector<SvgElement> all = svg_elements(f->svg);
    EXPECT_TRUE(has_path(all, "zup-ka", r.plate)) << r.h;
    // Fill and outline are separate elements with the same path, so each class is checked.
    EXPECT_TRUE(has_path(all, "zup-k", r.plate)) << r.h;
    EXPECT_TRUE(has_path(all, "zup-s3", r.water)) << r.h;
    // Without the input "contractions" there are none.
    EXPECT_NE(text_with(all, "effective length 1 m (0 end contractions, Cd = 0.62)"), nullptr);
    EXPECT_NE(text_with(all, "b = 1 m"), nullptr);
  }
  // Zero and negative widths and a zero head, each with the other value good: none of them gives a
  // scale to draw with.
  for (const auto& [b, h] : {std::pair{0.0, 0.2}, std::pair{1.0, 0.0}, std::pair{-1.0, 0.2}}) {
    Case c("rectangular_weir_discharge", {num("Cd", 0.62), num("b", b), num("H", h)},
           {one("Q", "0.1"), one("L_eff", "1")});
    EXPECT_FALSE(c.figure()) << b << " " << h;
  }
  // L_eff is left out while the inputs are good, so the refusal comes from the absent output.
  Case no_length("rectangular_weir_discharge", {num("Cd", 0.62), num("b", 1), num("H", 0.2)}, {one("Q", "0.1")});
  EXPECT_FALSE(no_length.figure());
}

TEST(CivilStructureFigures, RectangularWeirFromTheModel) {
  // Each end contraction shortens the crest by a tenth of the head: 2 - 0.1 x 2 x 0.35 = 1.93 m,
  // the effective length expected below.
  Case c("rectangular_weir_discharge", {num("Cd", 0.62), num("b", 2), num("H", 0.35), num("contractions", 2)});
  ASSERT_EQ(c.answer.outcome, Outcome::Solved);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  EXPECT_NE(text_with(all, "Q = 0.73166 m^3/s"), nullptr);
  EXPECT_NE(text_with(all, "effective length 1.93 m (2 end contractions, Cd = 0.62)"), nullptr);
}

// [SECTION] Parallel pipes

TEST(CivilStructureFigures, ParallelPipesSpreadEvenly) {
  struct Row {
    std::vector<std::string> ys;
  };
  // The outer pipes stay at y 90 and 270 and the rest divide the 180 px between them: with five
  // pipes the step is 180 / 4 = 45 px.
  const std::vector<Row> rows = {
      {{"90.0", "270.0"}},
      {{"90.0", "180.0", "270.0"}},
      {{"90.0", "135.0", "180.0", "225.0", "270.0"}},
  };
  for (const Row& r : rows) {
    const std::size_t n = r.ys.size();
    // All pipes are alike on purpose, so that the texts can be counted. Five flows of 0.1234 do
    // not add up to Q = 0.3, and the figure is expected all the same: it draws the flows it is
    // given.
    const std::vector<std::string> ls(n, "800"), ds(n, "300"), cs(n, "120"), qs(n, "0.1234");
    Case c("parallel_pipes_hazen_williams", {num("Q", 0.3), list("L", ls), list("D", ds), list("C", cs)},
           {one("hf", "7.5"), many("flows", qs)});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << n;
    EXPECT_EQ(f->slug, "parallel-pipes-hazen-williams-network");
    expect_sound(f->svg);
    EXPECT_EQ(view_box(f->svg), "0 0 520 320");
    const std::vector<SvgElement> all = svg_elements(f->svg);
    for (const std::string& y : r.ys)
      EXPECT_TRUE(has_path(all, "zup-k", "M110.0,180.0 L150.0," + y + " L380.0," + y + " L420.0,180.0")) << y;
    // Counts the texts because the pipes share them: a single lookup would be satisfied by the
    // first pipe alone. Each comparison adds 0 or 1.
    std::size_t flows = 0, data = 0;
    for (const SvgElement& e : all) {
      flows += e.text == "123.4 L/s";
      data += e.text == "L = 800 m, \u00D8300 mm, C = 120";
    }
    EXPECT_EQ(flows, n);
    EXPECT_EQ(data, n);
    EXPECT_EQ(with_class(all, "circle", "zup-kd").size(), 2u);  // the junctions
  }
}

TEST(CivilStructureFigures, ParallelPipesRefusals) {
  // Makes n equal pipes with a separately chosen number of flows, so that the two counts can be
  // set against each other. The Case is held by pointer and lives to the end of the expectation
  // that uses it.
  auto pipes = [](std::size_t n, std::size_t flows) {
    return std::make_unique<Case>(
        "parallel_pipes_hazen_williams",
        std::vector<GivenInput>{num("Q", 0.3), list("L", std::vector<std::string>(n, "800")),
                                list("D", std::vector<std::string>(n, "300")),
                                list("C", std::vector<std::string>(n, "120"))},
        std::vector<Out>{one("hf", "7.5"), many("flows", std::vector<std::string>(flows, "0.1"))});
  };
  // Just above the upper limit of five; the next line is just below the lower limit of two.
  EXPECT_FALSE(pipes(6, 6)->figure());
  EXPECT_FALSE(pipes(1, 1)->figure());
  // Three pipes with two flows: one flow would have no value to show, so the figure is refused.
  EXPECT_FALSE(pipes(3, 2)->figure());
  // The largest accepted number, which shows that the refusal of six is a limit on the count.
  EXPECT_TRUE(pipes(5, 5)->figure());
}

TEST(CivilStructureFigures, ParallelPipesFromTheModel) {
  Case c("parallel_pipes_hazen_williams",
         {num("Q", 0.3), list("L", {"800", "1200"}), list("D", {"300", "400"}), list("C", {"120", "110"})});
  ASSERT_EQ(c.answer.outcome, Outcome::Solved);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  for (const char* t : {"head loss A\u2192B: 7.94407 m (the same in every pipe)", "116.8 L/s", "183.2 L/s",
                        "L = 800 m, \u00D8300 mm, C = 120", "L = 1200 m, \u00D8400 mm, C = 110", "Q = 300 L/s"})
    EXPECT_NE(text_with(all, t), nullptr) << t;
}

// [SECTION] Three reservoirs

TEST(CivilStructureFigures, ThreeReservoirsAgainstTheElevationScale) {
  // The chosen flows balance at the junction, 0.3 - 0.04 - 0.26 = 0. A positive flow runs from the
  // reservoir to the junction, a negative one away from it.
  Case c("three_reservoir_problem",
         {list("z", {"120", "90", "40"}), list("L", {"2000", "1500", "2500"}), list("D", {"400", "300", "350"}),
          list("C", {"120", "120", "120"})},
         {one("h_junction", "80"), many("flows", {"0.3", "-0.04", "-0.26"})});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->slug, "three-reservoir-problem-network");
  expect_sound(f->svg);
  EXPECT_EQ(view_box(f->svg), "0 0 520 336");
  const std::vector<SvgElement> all = svg_elements(f->svg);
  struct Reservoir {
    const char* water_y;
    const char* pipe;
    const char* marker_x;
    const char* marker_y;
  };
  // A level z is drawn at y = 250 - 210 (z - 4) / 133.6, so 120 m is at 67.7 and 40 m at 193.4.
  // Each pipe leaves its tank 30 px below the water. The markers stand 14 px to the side of the
  // pipe's middle: for the first, the middle is (215, 165.7) and the marker (223.7, 154.7).
  const Reservoir rows[] = {
      {"67.7", "M130.0,97.7 L300.0,233.7", "223.7", "154.7"},
      {"114.8", "M300.0,144.8 L300.0,233.7", "314.0", "189.2"},  // vertical: 14 px to the right
      {"193.4", "M440.0,223.4 L300.0,233.7", "371.0", "238.0"},  // held 12 px inside the frame
  };
  const std::vector<SvgElement> water = with_class(all, "rect", "zup-s3");
  // The loop below pairs markers, tanks and rows by index, so the figure has to draw them in the
  // order of the reservoirs.
  const std::vector<SvgElement> markers = with_class(all, "circle", "zup-ka");
  ASSERT_EQ(water.size(), 3u);
  ASSERT_EQ(markers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(water[i].attr("y"), rows[i].water_y) << i;
    EXPECT_TRUE(has_path(all, "zup-k", rows[i].pipe)) << i;
    EXPECT_EQ(markers[i].attr("cx"), rows[i].marker_x) << i;
    EXPECT_EQ(markers[i].attr("cy"), rows[i].marker_y) << i;
  }
  // The head of 80 m is read off the elevation scale at 130.5, while the junction itself is drawn
  // lower, at y 233.7: its place in the picture is not its head.
  EXPECT_TRUE(has_path(all, "zup-c", "M70.0,130.5 L504.0,130.5"));  // the junction head
  const std::vector<SvgElement> junction = with_class(all, "circle", "zup-kd");
  ASSERT_EQ(junction.size(), 1u);
  EXPECT_EQ(junction[0].attr("cy"), "233.7");
  // In the drawing the direction is put in words, "from J" or an arrow to J, and the number loses
  // its sign.
  for (const char* t : {"R1: 120 m", "pipe 1 (R1): 300 L/s \u2192 J", "pipe 2 (R2): 40 L/s from J",
                        "pipe 3 (R3): 260 L/s from J", "2000 m, \u00D8400 mm", "junction head 80 m", "elevation (m)"})
    EXPECT_NE(text_with(all, t), nullptr) << t;
  EXPECT_NE(f->caption.find("(Hazen-Williams C = [120, 120, 120])"), std::string::npos);
  // The caption, unlike the labels, keeps the signs of the flows.
  EXPECT_NE(f->caption.find("the pipe flows 300, -40, -260 L/s"), std::string::npos);
}

TEST(CivilStructureFigures, ThreeReservoirsEdgeCases) {
  // Every level the same: still drawn, every reservoir on one line.
  Case flat("three_reservoir_problem",
            {list("z", {"50", "50", "50"}), list("L", {"1", "1", "1"}), list("D", {"300", "300", "300"})},
            {one("h_junction", "50"), many("flows", {"0", "0", "0"})});
  const std::optional<figures::Figure> f = flat.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> water = with_class(svg_elements(f->svg), "rect", "zup-s3");
  ASSERT_EQ(water.size(), 3u);
  // Only equality is checked, so the flat case does not fix where on the scale the shared line
  // lies.
  EXPECT_EQ(water[0].attr("y"), water[1].attr("y"));
  EXPECT_EQ(water[1].attr("y"), water[2].attr("y"));
  // Without C the caption's C part is empty.
  EXPECT_NE(f->caption.find("(Hazen-Williams C = [])"), std::string::npos);

  // Four levels against three lengths, diameters and flows: the lists no longer describe the same
  // reservoirs.
  Case four("three_reservoir_problem",
            {list("z", {"120", "90", "40", "10"}), list("L", {"1", "1", "1"}), list("D", {"300", "300", "300"})},
            {one("h_junction", "80"), many("flows", {"0.3", "-0.04", "-0.26"})});
  EXPECT_FALSE(four.figure());
  Case no_head("three_reservoir_problem",
               {list("z", {"120", "90", "40"}), list("L", {"1", "1", "1"}), list("D", {"300", "300", "300"})},
               {many("flows", {"0.3", "-0.04", "-0.26"})});
  EXPECT_FALSE(no_head.figure());
  // Levels too far apart to share one finite scale.
  Case huge("three_reservoir_problem",
            {list("z", {"1e308", "-1e308", "0"}), list("L", {"1", "1", "1"}), list("D", {"300", "300", "300"})},
            {one("h_junction", "0"), many("flows", {"0.3", "-0.04", "-0.26"})});
  EXPECT_FALSE(huge.figure());
}

TEST(CivilStructureFigures, ThreeReservoirsFromTheModel) {
  Case c("three_reservoir_problem", {list("z", {"120", "90", "40"}), list("L", {"2000", "1500", "2500"}),
                                     list("D", {"400", "300", "350"}), list("C", {"120", "120", "120"})});
  ASSERT_EQ(c.answer.outcome, Outcome::Solved);
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // The solved flows balance to the digits shown: 38.91 + 260.9 = 299.81 L/s leave the junction
  // and 299.8 L/s enter it.
  for (const char* t : {"junction head 91.9468 m", "pipe 1 (R1): 299.8 L/s \u2192 J", "pipe 2 (R2): 38.91 L/s from J",
                        "pipe 3 (R3): 260.9 L/s from J"})
    EXPECT_NE(text_with(all, t), nullptr) << t;
  // The junction head (y = 250 - 210 (91.95 - 4) / 133.6 = 111.8), in the
  // card's six digits, is too wide to stand clear of R2's tank and text on
  // either side of its line: it stands at the frame's right, 6 px in, where
  // the label pass moves it clear of every other text.
  EXPECT_NE(f->svg.find(R"(<text class="zup-vt" x="498.0" y="73.8" text-anchor="end">junction head 91.9468 m</text>)"),
            std::string::npos);
}

// [SECTION] Looped network

TEST(CivilStructureFigures, HardyCrossExampleThroughTheFigureRequest) {
  // Adjacent raw strings are joined by the compiler into one JSON text, so each piece has to end
  // where the next can follow on, commas included.
  const std::string request =
      R"({"key":"hardy_cross_network","inputs":{"pipes":"1-2, 2-3, 3-4, 4-1, 2-4",)"
      R"("L":[600, 500, 600, 500, 780],"D":[300, 250, 200, 250, 200],"C":[120, 120, 120, 120, 120],)"
      R"("demands":[0, 0.04, 0.05, 0.03]},"clock":false})";
  JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  ASSERT_TRUE(list.ok());
  ASSERT_FALSE(list.value().items().empty());
  const JsonValue& f = list.value().items().front();
  EXPECT_EQ(f.find("slug")->as_string(), "hardy-cross-network-network");
  EXPECT_EQ(f.find("title")->as_string(), "Flows in a looped pipe network");
  const std::string svg = f.find("svg")->as_string();
  expect_sound(svg);
  // Each box 18 px wider than its label in bold 13 px (DejaVu Sans Bold
  // advances: "1: source" 67.6 px, "2: 40 L/s" 62.2 px: 73.0 px with the
  // minus sign of 1716/2048 x 13 = 10.9 px it no longer carries), centred on
  // its node (90 and 430); the label on the panel's colour 2.5 px inside it.
  EXPECT_NE(svg.find(R"(<rect class="zup-b2" x="47.2" y="55.0" width="85.6" height="24" rx="5"/>)"),
            std::string::npos);
  EXPECT_NE(svg.find(R"(<rect class="zup-lb" x="49.7" y="57.5" width="80.6" height="19" rx="3.5"/>)"),
            std::string::npos);
  EXPECT_NE(svg.find(R"(<rect class="zup-b3" x="389.9" y="55.0" width="80.2" height="24" rx="5"/>)"),
            std::string::npos);
  const std::vector<SvgElement> all = svg_elements(svg);
  // The labels come in node order, which the checks by index below depend on.
  const std::vector<SvgElement> labels = with_class(all, "text", "zup-bt");
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].text, "1: source");
  // The demands as entered: +0.04 m^3/s is 40 L/s, with no sign added.
  EXPECT_EQ(labels[1].text, "2: 40 L/s");
  EXPECT_EQ(labels[2].text, "3: 50 L/s");
  EXPECT_EQ(labels[3].text, "4: 30 L/s");
  // The flows balance at each node. The source sends out 71.44 + 48.56 = 120 L/s, the sum of the
  // demands; node 3 receives 33.13 + 16.87 = 50; node 2 receives 71.44 + 1.694 and passes on
  // 33.13, which leaves its 40.
  for (const char* t : {"71.44 L/s", "33.13 L/s", "16.87 L/s", "48.56 L/s", "1.694 L/s"})
    EXPECT_NE(text_with(all, t), nullptr) << t;
  EXPECT_EQ(with_class(all, "path", "zup-c").size(), 5u);  // one shaft per pipe
  // The pipe was entered as 3-4 but the water runs from 4 to 3, so the caption gives a negative
  // flow in the entered direction. The label in the drawing is unsigned, as the arrow shows the
  // direction.
  EXPECT_NE(f.find("caption")->as_string().find("3\u21924: -16.87"), std::string::npos);
}

// Arrows run the way the water flows and stop short of the boxes; the flow
// text stands 12 px to the side.
TEST(CivilStructureFigures, NetworkArrowsAndFlowTexts) {
  // The lists L, D and C have two entries for four pipes, and the figure is still expected: here
  // the number of flows has to match the pipes, not the length of these lists.
  Case c("hardy_cross_network",
         {text("pipes", "1-2, 2-3, 3-4, 4-1"), list("L", {"100", "100"}), list("D", {"200", "200"}), list("C", {"120", "120"}),
          list("demands", {"0", "0.01", "0.02", "0.03"})},
         {many("flows", {"-0.01", "0.02", "0.03", "0.04"}), one("loops", "1"), one("iterations", "7")});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  struct Row {
    const char* shaft;
    const char* text;
    const char* x;
    const char* y;
    const char* anchor;
  };
  // The pipe 1-2 has flow -0.01, so its shaft starts at node 2 (x 430) and ends at node 1 (x 90),
  // and its text is "10 L/s" with no sign. A text beside a vertical pipe starts 12 px to the
  // right, 430 + 12 = 442; one over a horizontal pipe is centred on x 260.
  const Row rows[] = {
      {"M376.0,67.0 L153.0,67.0", "10 L/s", "260.0", "59.0", "middle"},  // against the pipe's direction
      {"M430.0,93.0 L430.0,268.0", "20 L/s", "442.0", "189.0", "start"},  // down: to its right
      {"M376.0,303.0 L153.0,303.0", "30 L/s", "260.0", "295.0", "middle"},
      {"M90.0,277.0 L90.0,102.0", "40 L/s", "102.0", "189.0", "start"},
  };
  const std::vector<SvgElement> shafts = with_class(all, "path", "zup-c");
  ASSERT_EQ(shafts.size(), 4u);
  // Shafts are matched to rows by index, so they must be drawn in the order in which the pipes
  // were entered.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shafts[i].attr("d"), rows[i].shaft) << i;
    const SvgElement* t = text_with(all, rows[i].text);
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->attr("x"), rows[i].x) << i;
    EXPECT_EQ(t->attr("y"), rows[i].y) << i;
    EXPECT_EQ(t->attr("text-anchor"), rows[i].anchor) << i;
  }
  // The wording does not change for a count of one, hence "1 loops".
  EXPECT_NE(text_with(all, "4 pipes, 1 loops, 7 iterations; layout not to scale"), nullptr);
  EXPECT_NE(f->caption.find("1\u21922: -10, 2\u21923: 20"), std::string::npos);
  EXPECT_NE(f->caption.find("In SI units: flows = [-0.01, 0.02, 0.03, 0.04] m^3/s."), std::string::npos);
}

TEST(CivilStructureFigures, NetworkNodeOrder) {
  struct Row {
    const char* pipes;
    std::vector<std::string> order;
  };
  // Numeric names sort by value, so 9 comes before 10. Other names sort as text, where "a10" comes
  // before "a9" because '1' is less than '9'. A number comes before a name, and a node met in two
  // pipes is listed once.
  const std::vector<Row> rows = {
      {"10-9, 9-2", {"2", "9", "10"}},
      {"b-a10, a10-a9", {"a10", "a9", "b"}},
      {"x-3, 3-x", {"3", "x"}},
  };
  for (const Row& r : rows) {
    // Counts the hyphens to find how many flows to supply, one per pipe. This works as long as no
    // node name in the rows contains a hyphen.
    const std::size_t pipes = static_cast<std::size_t>(std::count(r.pipes, r.pipes + std::strlen(r.pipes), '-'));
    Case c("hardy_cross_network",
           {text("pipes", r.pipes), list("L", {"100", "100"}), list("D", {"200", "200"}), list("demands", {"0", "0"})},
           {many("flows", std::vector<std::string>(pipes, "0.01"))});
    const std::optional<figures::Figure> f = c.figure();
    ASSERT_TRUE(f) << r.pipes;
    expect_sound(f->svg);
    const std::vector<SvgElement> labels = with_class(svg_elements(f->svg), "text", "zup-bt");
    ASSERT_EQ(labels.size(), r.order.size()) << r.pipes;
    // Nodes 1 and 2 carry their demand after the name.
    for (std::size_t i = 0; i < labels.size(); ++i)
      EXPECT_TRUE(labels[i].text == r.order[i] || labels[i].text.rfind(r.order[i] + ": ", 0) == 0)
          << r.pipes << ": " << labels[i].text;
  }
}

TEST(CivilStructureFigures, NetworkNodePositions) {
  struct Row {
    std::size_t n;
    std::vector<const char*> at;
  };
  // Four nodes take the corners of a rectangle. Other numbers go clockwise round an ellipse
  // centred at (260, 185) with half axes 170 and 118, starting 45 degrees up to the left: 260 -
  // 170 x 0.7071 = 139.8 and 185 - 118 x 0.7071 = 101.6.
  const std::vector<Row> rows = {
      {4, {"90.0,67.0", "430.0,67.0", "430.0,303.0", "90.0,303.0"}},
      {3, {"139.8,101.6", "424.2,154.5", "216.0,299.0"}},
      {5, {"139.8,101.6", "337.2,79.9", "427.9,203.5", "286.6,301.5", "108.5,238.6"}},
  };
  for (const Row& r : rows)
    for (std::size_t i = 0; i < r.n; ++i) {
      const auto [x, y] = network_node_position(i, r.n);
      // Compares positions as texts rounded to one decimal, the precision at which the figures
      // write them, so no tolerance is needed.
      EXPECT_EQ(figures::fixed1(x) + "," + figures::fixed1(y), r.at[i]) << r.n << " " << i;
    }
}

// Joins nodes 1 to n in a closed loop. i % n + 1 brings the last pipe back to the first node:
// ring(4) is "1-2, 2-3, 3-4, 4-1", with as many pipes as nodes.
std::string ring(std::size_t n) {
  std::string out;
  for (std::size_t i = 1; i <= n; ++i) {
    if (!out.empty()) out += ", ";
    out += std::to_string(i) + "-" + std::to_string(i % n + 1);
  }
  return out;
}

TEST(CivilStructureFigures, NetworkNodeLimit) {
  // Eleven flows match the eleven pipes, so the number of nodes is the one thing wrong with this
  // case.
  Case eleven("hardy_cross_network", {text("pipes", ring(11).c_str()), list("L", {"100", "100"}), list("D", {"200", "200"}),
                                      list("demands", {"0", "0"})},
              {many("flows", std::vector<std::string>(11, "0.01"))});
  EXPECT_FALSE(eleven.figure());

  // Ten nodes are drawn, and no arrow between neighbouring boxes on the
  // ring points against its flow.
  Case ten("hardy_cross_network",
           {text("pipes", ring(10).c_str()), list("L", {"100", "100"}), list("D", {"200", "200"}), list("demands", {"0", "0"})},
           {many("flows", std::vector<std::string>(10, "0.01"))});
  const std::optional<figures::Figure> f = ten.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  const std::vector<SvgElement> all = svg_elements(f->svg);
  // Nine ordinary boxes and, on the next line, one in the source's own class: ten nodes in all.
  EXPECT_EQ(with_class(all, "rect", "zup-b3").size(), 9u);
  EXPECT_EQ(with_class(all, "rect", "zup-b2").size(), 1u);
  const std::vector<SvgElement> shafts = with_class(all, "path", "zup-c");
  ASSERT_EQ(shafts.size(), 10u);
  // The names sort as numbers, so node k + 1 has place k.
  for (std::size_t k = 0; k < 10; ++k) {
    const auto [ax, ay] = network_node_position(k, 10);
    // The remainder takes the last pipe from node 10 back to node 1, as ring() does.
    const auto [bx, by] = network_node_position((k + 1) % 10, 10);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // All four numbers must be read; otherwise the zeros above would go on into the product below.
    ASSERT_EQ(std::sscanf(shafts[k].attr("d").c_str(), "M%lf,%lf L%lf,%lf", &x1, &y1, &x2, &y2), 4);
    // The dot product of the drawn shaft with the line from node to node, positive while both run
    // the same way. If the lengths cut off for the two boxes exceeded the gap between them, the
    // ends would change places and the product would turn negative.
    EXPECT_GT((x2 - x1) * (bx - ax) + (y2 - y1) * (by - ay), 0) << k;
  }

  // Pipes that do not give one flow each: no figure.
  Case short_flows("hardy_cross_network",
                   {text("pipes", ring(4).c_str()), list("L", {"100", "100"}), list("D", {"200", "200"}), list("demands", {"0", "0"})},
                   {many("flows", std::vector<std::string>(3, "0.01"))});
  EXPECT_FALSE(short_flows.figure());
  // Flows match the pipes here and the input "demands" is left out, which is enough to refuse the
  // figure.
  Case no_demands("hardy_cross_network", {text("pipes", ring(4).c_str()), list("L", {"100", "100"}), list("D", {"200", "200"})},
                  {many("flows", std::vector<std::string>(4, "0.01"))});
  EXPECT_FALSE(no_demands.figure());
}

TEST(CivilStructureFigures, NetworkNodeNamesAreEscaped) {
  // The first node's name is made of three characters that have a meaning in XML, while the pipe
  // list can still be split at its hyphens and commas.
  Case c("hardy_cross_network",
         {text("pipes", "<&\"-2, 2-1"), list("L", {"100", "100"}), list("D", {"200", "200"}), list("demands", {"0", "0.01"})},
         {many("flows", {"0.01", "-0.02"})});
  const std::optional<figures::Figure> f = c.figure();
  ASSERT_TRUE(f);
  expect_sound(f->svg);
  EXPECT_NE(f->svg.find("&lt;&amp;&quot;"), std::string::npos);
  // The other half of the check: the escaped form being present does not rule out a second, raw
  // copy elsewhere, such as in a title.
  EXPECT_EQ(f->svg.find("<&\""), std::string::npos);
  const std::vector<SvgElement> labels = with_class(svg_elements(f->svg), "text", "zup-bt");
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "1: source");
  EXPECT_EQ(labels[1].text, "2: 10 L/s");
  // The parser has turned the entities back into characters, so the label reads as it was entered.
  // The names that are numbers come first and this one last.
  EXPECT_EQ(labels[2].text, "<&\"");  // not a node number: its name alone
  // Absent loops and iterations leave their places empty.
  EXPECT_NE(text_with(svg_elements(f->svg), "2 pipes,  loops,  iterations; layout not to scale"), nullptr);
}

} // namespace
} // namespace zu::civil
