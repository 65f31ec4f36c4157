//===- complex_plane_test.cpp - Tests of the complex plane and the roots figure --===//
//
// The complex plane: points and labels at one scale across and up, the
// unit circle, traced paths (with non-finite values left out), and the
// roots figure that traces an answer's complex outputs along one input
// under the re-solve budget. Pixel positions and texts come from
// data/plane_figures_expected.py.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/plane_expected.h"
#include "figures/svg_check.h"
#include "figures/sweep_support.h"
#include "zu/base/json.h"
#include "zu/figures/chooser.h"
#include "zu/figures/complex_plane.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;

// Parses a figure body into its elements and reports a parse that is not sound along with the body
// itself. The check is an EXPECT, so a caller goes on with what was read. Some tests call this for
// the check alone and drop the result.
std::vector<SvgElement> drawn(const std::string& body) {
  bool sound = false;
  const std::vector<SvgElement> all = body_elements(body, &sound);
  EXPECT_TRUE(sound) << body;
  return all;
}

TEST(ComplexPlane, OnePointAtOne) {
  const std::vector<LabelledPoint> points = {{"x", 1, 0}};
  const std::string body = complex_plane_figure({}, points, false, "");
  // The whole element is matched as text, so this also fixes the attribute order, the decimals and
  // the radius, which the attribute checks further down would not notice.
  EXPECT_NE(body.find("<circle class=\"zup-m\" cx=\"400.9\" cy=\"161.0\" r=\"6\"/>"), std::string::npos);
  const std::vector<SvgElement> all = drawn(body);
  const std::vector<SvgElement> labels = with_class(all, "text", "zup-mt");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "x = 1");
  EXPECT_EQ(labels[0].attr("x"), testing::kPlaneOne[0].text_x);
  EXPECT_EQ(labels[0].attr("y"), testing::kPlaneOne[0].text_y);
  // The origin's grid line across.
  bool origin = false;
  // Any grid line standing at the expected x will do, since the number and order of the grid lines
  // are not part of this test.
  for (const SvgElement& e : with_class(all, "line", "zup-g")) origin = origin || e.attr("x1") == testing::kPlaneOneOrigin;
  EXPECT_TRUE(origin);
  // Axis titles; no unit circle.
  const std::vector<SvgElement> titles = with_class(all, "text", "zup-l");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].text, "Real part");
  EXPECT_EQ(titles[1].text, "Imaginary part");
  EXPECT_TRUE(with_class(all, "circle", "zup-c4").empty());
}

// Each row gives the points, whether the unit circle is asked for, the expected pixel places and
// the label texts. The point x = 1 appears with and without the circle, each time with its own
// table of places. A null table means that the row checks its texts alone.
TEST(ComplexPlane, PointsAndLabels) {
  const struct {
    std::vector<LabelledPoint> points;
    bool circle;
    const std::vector<testing::PlanePointExpected>* at;
    std::vector<std::string> texts;
  } cases[] = {
      {{{"x", 1, 0}}, false, &testing::kPlaneOne, {"x = 1"}},
      {{{"x", 1, 0}}, true, &testing::kPlaneOneCircled, {"x = 1"}},
      {{{"z", 0, 0}}, true, &testing::kPlaneZeroCircled, {"z = 0"}},
      {{{"a", 1, 2}, {"b", 1, -2}}, false, &testing::kPlanePair, {"a = 1 + 2i", "b = 1 - 2i"}},
      {{{"a", 1, 1}, {"b", 1, 1}}, false, &testing::kPlaneSamePlace, {"a = 1 + 1i", "b = 1 + 1i"}},
      {{{"<&>", 0.5, -0.25}}, false, nullptr, {"<&> = 0.5 - 0.25i"}},
  };
  for (const auto& c : cases) {
    const std::vector<SvgElement> all = drawn(complex_plane_figure({}, c.points, c.circle, "marker"));
    const std::vector<SvgElement> dots = with_class(all, "circle", "zup-m");
    const std::vector<SvgElement> labels = with_class(all, "text", "zup-mt");
    ASSERT_EQ(dots.size(), c.points.size());
    ASSERT_EQ(labels.size(), c.points.size() + 1);  // the marker line first
    EXPECT_EQ(labels[0].text, "marker");
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      // Labels run one ahead of the points because the marker text has the same class. The row
      // named <&> must come back from a sound parse with its markup characters intact, so names
      // have to be escaped when written into the body.
      EXPECT_EQ(labels[k + 1].text, c.texts[k]);
      if (c.at == nullptr) continue;
      EXPECT_EQ(dots[k].attr("cx"), (*c.at)[k].cx);
      EXPECT_EQ(dots[k].attr("cy"), (*c.at)[k].cy);
      EXPECT_EQ(labels[k + 1].attr("x"), (*c.at)[k].text_x);
      EXPECT_EQ(labels[k + 1].attr("y"), (*c.at)[k].text_y);
    }
  }
}

// The circle's centre and pixel radius depend on the scale chosen for the plane, so each row
// brings its own expected values. The centre lists are read at their first entry.
TEST(ComplexPlane, UnitCircle) {
  const struct {
    std::vector<LabelledPoint> points;
    const std::vector<testing::XY>* centre;
    const char* radius;
  } cases[] = {
      {{{"x", 1, 0}}, &testing::kPlaneOneCircledCircle, testing::kPlaneOneCircledRadius},
      {{{"z", 0, 0}}, &testing::kPlaneZeroCircledCircle, testing::kPlaneZeroCircledRadius},
  };
  for (const auto& c : cases) {
    const std::string body = complex_plane_figure({}, c.points, true, "");
    const std::vector<SvgElement> circles = with_class(drawn(body), "circle", "zup-c4");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].attr("stroke-dasharray"), "5 4");
    EXPECT_EQ(circles[0].attr("cx"), (*c.centre)[0].x);
    EXPECT_EQ(circles[0].attr("cy"), (*c.centre)[0].y);
    EXPECT_EQ(circles[0].attr("r"), c.radius);
    // The circle is clipped to the plot area, the points are not.
    const std::size_t clip = body.find("<g clip-path=\"url(#CLIPID)\">");
    // If the group is missing, this search starts at npos and simply finds nothing, so the ASSERT
    // on the next line can still come after it and stop the test.
    const std::size_t close = body.find("</g>", clip);
    ASSERT_NE(clip, std::string::npos);
    EXPECT_LT(clip, body.find("zup-c4"));
    EXPECT_GT(close, body.find("zup-c4"));
    // The search finds the first text that starts with zup-m, which also covers the label class
    // zup-mt. Dots and labels must therefore both begin after the clip group has closed; inside
    // it, one near the edge could be cut off.
    EXPECT_GT(body.find("zup-m"), close);
  }
}

TEST(ComplexPlane, TracedCurves) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Five curves go in and four paths come out, because b has no finite point. Each curve covers
  // one way in which a path can be short, broken or plain.
  const std::vector<TracedCurve> curves = {
      {"a", {{0.5, 0.5}}},                   // one point: one move
      {"b", {{nan, 0}, {0, nan}}},           // nothing finite: no path
      {"c", {{0, 0}, {nan, 1}, {1, 1}}},     // a point with no place breaks the line
      {"d", {{-1, -1}, {-0.5, -0.5}}},
      {"e", {{1, 0}, {1, -1}}},
  };
  const std::string body = complex_plane_figure(curves, {}, false, "");
  const std::vector<SvgElement> all = drawn(body);
  std::vector<SvgElement> paths;
  for (const SvgElement& e : all)
    if (e.name == "path") paths.push_back(e);
  ASSERT_EQ(paths.size(), 4u);
  // Classes by the curve's own index, four in turn.
  EXPECT_EQ(paths[0].attr("class"), "zup-c");
  // Curve b draws nothing but still uses up its index. So c, at index 2, takes zup-c3 and d, at
  // index 3, takes zup-c4, while e at index 4 wraps round to zup-c. Counting drawn paths instead
  // would shift these classes.
  EXPECT_EQ(paths[1].attr("class"), "zup-c3");
  EXPECT_EQ(paths[2].attr("class"), "zup-c4");
  EXPECT_EQ(paths[3].attr("class"), "zup-c");
  EXPECT_EQ(paths[0].attr("d").find(' '), std::string::npos);
  EXPECT_EQ(paths[0].attr("d").front(), 'M');
  const std::string c = paths[1].attr("d");
  // The middle point of c has no place, so (0, 0) and (1, 1) each start with a move of their own.
  // A line command here would mean that the gap had been bridged.
  EXPECT_EQ(std::count(c.begin(), c.end(), 'M'), 2);
  EXPECT_EQ(std::count(c.begin(), c.end(), 'L'), 0);
  // Empty lists still give the axes and an empty clip group.
  const std::string empty = complex_plane_figure({}, {}, false, "");
  EXPECT_NE(empty.find("<g clip-path=\"url(#CLIPID)\"></g>"), std::string::npos);
  drawn(empty);
}

// ---------------------------------------------------------------------------
// The roots of z^2 + p z + 1 as a stand-in capability: complex for |p| < 2,
// both on the unit circle.

EngineValue complex_json(double re, double im) {
  JsonValue o = JsonValue::object();
  // JSON has no way to write infinity, so a real part that is not finite becomes 1e400, a valid
  // number text beyond the range of a double. The imaginary part gets no such treatment and has to
  // be finite.
  o.set("re", JsonValue::number(std::isfinite(re) ? json_double_text(re) : "1e400"));
  o.set("im", JsonValue::number(json_double_text(im)));
  return EngineValue(o);
}

// Stands in for the solver and counts how often it is asked. The defaults switch both faults off:
// no p is above infinity, and no p equals NaN. The function from fn() holds a pointer to this
// object, so the object must outlive the budget that uses it.
struct Roots {
  int calls = 0;
  double refuse_above = std::numeric_limits<double>::infinity();
  double infinite_at = std::numeric_limits<double>::quiet_NaN();

  ResolveFn fn() {
    return [this](std::span<const GivenInput> inputs) {
      // Counted before the refusal, so a refused re-solve shows up in calls as well.
      ++calls;
      const double p = testing::input_number(inputs, "p");
      if (p > refuse_above) return testing::refused();
      // The roots are -p/2 plus and minus i sqrt(4 - p^2)/2. For p = 1 that is -0.5 and 0.866
      // either way. Beyond |p| = 2 the square root is NaN, so tests that name their samples keep p
      // below 2.
      const double im = std::sqrt(4 - p * p) / 2;
      // The infinity goes into z1 alone; z2 stays finite at the same p, which lets a test see that
      // one bad value does not take the other root's point with it.
      const double re = p == infinite_at ? std::numeric_limits<double>::infinity() : -p / 2;
      return testing::solved({{"z1", complex_json(re, im)}, {"z2", complex_json(-p / 2, -im)}});
    };
  }
};

// The answer at p = 1, which must agree with what Roots gives there: sqrt(4 - 1)/2 is the
// sqrt(3)/2 used here. The optional third output is a real number whose name and meaning can call
// for the unit circle.
AnswerFacts roots_facts(const char* extra_name = nullptr, const char* extra_meaning = "") {
  AnswerFacts f;
  const double im = std::sqrt(3.0) / 2;
  f.outputs = {OutputEntry{"z1", "", "", complex_json(-0.5, im)}, OutputEntry{"z2", "", "", complex_json(-0.5, -im)}};
  if (extra_name) f.outputs.push_back(OutputEntry{extra_name, "", extra_meaning, testing::number_value(1)});
  f.given = {{"p", EngineValue::text("1")}};
  f.input_specs = {testing::number_spec("p")};
  f.answer_label = "z1 = -0.5 + 0.866i";
  return f;
}

// The entered value 1 matches the given input of roots_facts. Without samples, the figure picks
// its own number of them from the budget.
SweepVariable p_variable(std::optional<std::vector<double>> samples = std::nullopt) {
  SweepVariable v;
  v.input_name = "p";
  v.label = "p";
  v.entered = 1;
  v.samples = std::move(samples);
  return v;
}

TEST(ComplexRoots, TracedAlongOneInput) {
  Roots roots;
  ResolveBudget b = testing::counted_budget(400, roots.fn());
  const SweepVariable v = p_variable(std::vector<double>{0.5, 1.0, 1.5});
  // The extra output named radius is what brings in the unit circle checked at the end of this
  // test.
  const std::optional<FigureDraft> d = complex_roots_figure(b, roots_facts("radius"), &v);
  ASSERT_TRUE(d);
  // One re-solve per sample, the entered p = 1 included, although its answer is already known.
  EXPECT_EQ(roots.calls, 3);
  EXPECT_EQ(d->title, "The roots in the complex plane as p varies");
  EXPECT_EQ(d->caption, testing::kTraceCaption);
  const std::vector<SvgElement> all = drawn(d->body);
  std::vector<SvgElement> paths;
  for (const SvgElement& e : all)
    if (e.name == "path") paths.push_back(e);
  // One path for each complex output, running through the three samples. The dots below mark the
  // answer's own two values and not the samples, so there are two of them and not six.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].attr("d"), testing::kTracePath1);
  EXPECT_EQ(paths[1].attr("d"), testing::kTracePath2);
  const std::vector<SvgElement> dots = with_class(all, "circle", "zup-m");
  ASSERT_EQ(dots.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dots[i].attr("cx"), testing::kTraceDots[i].x);
    EXPECT_EQ(dots[i].attr("cy"), testing::kTraceDots[i].y);
  }
  const std::vector<SvgElement> circle = with_class(all, "circle", "zup-c4");
  ASSERT_EQ(circle.size(), 1u);
  EXPECT_EQ(circle[0].attr("r"), testing::kTraceRadius);
}

// The first row's note takes 0.3 of the re-solves left. With 400 left that gives 120, which the
// upper limit cuts to 31. With 3 left, floor(0.9) = 0 loses to min(3, 9) = 3, just enough to
// trace; with 2 left nothing is spent at all.
TEST(ComplexRoots, SamplesFollowTheReSolvesLeft) {
  const struct {
    std::uint64_t left;
    bool variable;
    int calls;
    bool traced;
  } cases[] = {
      {6, true, 6, true},     // max(floor(1.8), min(6, 9)) = 6
      {2, true, 0, false},    // too few to trace
      {3, true, 3, true},
      {400, true, 31, true},  // at most 31
      {400, false, 0, false}, // nothing to vary
  };
  for (const auto& c : cases) {
    Roots roots;
    ResolveBudget b = testing::counted_budget(c.left, roots.fn());
    const SweepVariable v = p_variable();
    const std::optional<FigureDraft> d = complex_roots_figure(b, roots_facts(), c.variable ? &v : nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(roots.calls, c.calls) << c.left;
    EXPECT_EQ(d->title, c.traced ? "The roots in the complex plane as p varies" : "The roots in the complex plane");
    EXPECT_EQ(d->caption.find("The lines trace") != std::string::npos, c.traced);
    drawn(d->body);
  }
}

TEST(ComplexRoots, ClockAndFailedReSolves) {
  // The 250 ms are over: nothing is solved again.
  Roots late;
  ResolveBudget b = testing::counted_budget(400, late.fn());
  b.clock = true;
  // The start is moved back by a second instead of waiting, so the window has run out before the
  // first re-solve could begin.
  b.start = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  const SweepVariable v = p_variable(std::vector<double>{0.5, 1.0, 1.5});
  std::optional<FigureDraft> d = complex_roots_figure(b, roots_facts(), &v);
  ASSERT_TRUE(d);
  EXPECT_EQ(late.calls, 0);
  EXPECT_EQ(d->title, "The roots in the complex plane");

  // Every re-solve refused: the answer's values alone.
  Roots refusing;
  // All three samples lie above 0, so each is refused. The count of 3 below shows that a refusal
  // does not end the tracing early.
  refusing.refuse_above = 0;
  b = testing::counted_budget(400, refusing.fn());
  d = complex_roots_figure(b, roots_facts(), &v);
  ASSERT_TRUE(d);
  EXPECT_EQ(refusing.calls, 3);
  EXPECT_EQ(d->title, "The roots in the complex plane");

  // A refused sample and a non-finite value leave out only their points.
  Roots partly;
  // With these two settings p = 0.5 loses z1 only, p = 1 keeps both roots and p = 1.5 is refused
  // outright.
  partly.refuse_above = 1.2;
  partly.infinite_at = 0.5;
  b = testing::counted_budget(400, partly.fn());
  d = complex_roots_figure(b, roots_facts(), &v);
  ASSERT_TRUE(d);
  const std::vector<SvgElement> all = drawn(d->body);
  std::vector<std::string> paths;
  for (const SvgElement& e : all)
    if (e.name == "path") paths.push_back(e.attr("d"));
  ASSERT_EQ(paths.size(), 2u);
  // Commas are counted because each plotted point writes one, between its x and its y.
  EXPECT_EQ(std::count(paths[0].begin(), paths[0].end(), ','), 1);  // z1 at p = 1 only
  EXPECT_EQ(std::count(paths[1].begin(), paths[1].end(), ','), 2);  // z2 at p = 0.5 and 1
  EXPECT_EQ(d->body.find("nan"), std::string::npos);
}

TEST(ComplexRoots, WhichOutputsAndTheUnitCircle) {
  const SweepVariable* none = nullptr;
  // The name spectral_radius does not bring the circle by itself, but a meaning that speaks of the
  // spectral radius does. The name radius is enough alone, while radius_m is not.
  const struct {
    const char* name;
    const char* meaning;
    bool circle;
  } cases[] = {
      {"spectral_radius", "", false},
      {"spectral_radius", "spectral radius of the matrix", true},
      {"radius", "", true},
      {"radius_m", "", false},
  };
  Roots roots;
  for (const auto& c : cases) {
    // No re-solves and no variable, so the figure is drawn from the answer's values alone and the
    // caption's ending depends on the outputs.
    ResolveBudget b = testing::counted_budget(0, roots.fn());
    const std::optional<FigureDraft> d = complex_roots_figure(b, roots_facts(c.name, c.meaning), none);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption.ends_with(" Dashed: the unit circle."), c.circle) << c.name;
    // A real output is not a point of the plane.
    EXPECT_EQ(with_class(drawn(d->body), "circle", "zup-m").size(), 2u);
  }
  // Real numbers alone, or complex numbers inside a list: no figure.
  AnswerFacts f;
  // The third output is an object with a real part but no imaginary part, which does not count as
  // a complex number either.
  f.outputs = {OutputEntry{"x", "", "", testing::number_value(2)},
               OutputEntry{"roots", "", "", EngineValue(json_parse("[{\"re\": 1, \"im\": 2}]").value())},
               OutputEntry{"half", "", "", EngineValue(json_parse("{\"re\": 1}").value())}};
  ResolveBudget b = testing::counted_budget(0, roots.fn());
  EXPECT_FALSE(complex_roots_figure(b, f, none));
}

TEST(ComplexRoots, InTheChoosersSequence) {
  Roots roots;
  ResolveBudget b = testing::counted_budget(400, roots.fn());
  RankedVariable r;
  r.variable = p_variable(std::vector<double>{0.5, 1.0, 1.5});
  const std::vector<RankedVariable> ranked = {r};
  SequenceState s;
  s.ranked = ranked;
  s.first_sweep_made = true;
  s.hyphenated_key = "quadratic";
  GenericBuilders g;
  // Only this slot is filled, so whatever the sequence draws must come from the complex roots
  // builder, and one figure is the most to expect.
  g.complex_roots = default_generic_builders().complex_roots;
  std::vector<Figure> generic;
  generic_figure_sequence(b, roots_facts(), s, g, generic);
  ASSERT_EQ(generic.size(), 1u);
  EXPECT_EQ(generic[0].kind, "complex");
  EXPECT_EQ(generic[0].title, "The roots in the complex plane as p varies");
  EXPECT_EQ(roots.calls, 3);
  // Without ranked variables the same slot draws the answer's values alone.
  s.ranked = {};
  generic.clear();
  // The same budget serves again with 3 of its 400 re-solves spent, so the plain title comes from
  // the missing variable and not from a lack of re-solves.
  generic_figure_sequence(b, roots_facts(), s, g, generic);
  ASSERT_EQ(generic.size(), 1u);
  EXPECT_EQ(generic[0].title, "The roots in the complex plane");
}

}  // namespace
}  // namespace zu::figures
