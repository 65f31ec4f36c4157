//===- kit_test.cpp - Tests of the figure helpers' drawing kit and labels --===//
//
// The drawing kit, values and labels that model figures are built from.
// Expected numbers come from data/kit_expected.py (CPython 3.11); exact
// strings are the templates the figures write.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/svg_check.h"
#include "zu/engine/model.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/labels.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/primitives.h"

namespace zu::figure_helpers {
namespace {

namespace fh = figure_helpers;

// [SECTION] Ticks

constexpr figures::TickSpan Open = figures::TickSpan::Open;

// The wanted ticks are compared with ==, so the rows carry the rounding that repeated addition
// leaves.
struct NiceRow {
  double lo, hi;
  std::size_t n;
  std::vector<double> want;
};

// The figure engine's ticks as the kit draws them: multiples of 1, 2 or 5
// times a power of ten strictly inside, by addition.
TEST(FigureHelpersKit, NiceTicks) {
  // From 0 to 1 the step is 0.2, and adding it three times gives 0.6000000000000001 in doubles,
  // not 0.6. With n = 1 a step of 1 meets just the two ends, which Open leaves out. Equal or
  // reversed bounds give no ticks.
  const std::vector<NiceRow> rows = {
      {0, 10, 5, {2.0, 4.0, 6.0, 8.0}},
      {0, 1, 6, {0.2, 0.4, 0.6000000000000001, 0.8}},
      {-3, 3, 5, {-2.0, -1.0, 0.0, 1.0, 2.0}},
      {-0.7, 0.7, 7, {-0.6000000000000001, -0.4000000000000001, -0.20000000000000007, 0.0, 0.19999999999999996,
                      0.39999999999999997, 0.6}},
      {0, 1, 1, {}},
      {0, 100, 4, {20.0, 40.0, 60.0, 80.0}},
      {2.5, 2.5, 3, {}},
      {1, 0, 3, {}},
      {0.5, 60, 5, {10.0, 20.0, 30.0, 40.0, 50.0}},
      {-0.001, 0.002, 6, {-0.0005, 0.0, 0.0005, 0.001, 0.0015}},
  };
  // Equality takes -0.0 and 0.0 as the same, which is why the sign of the middle tick is checked
  // apart below.
  for (const NiceRow& r : rows)
    EXPECT_EQ(figures::nice_ticks(r.lo, r.hi, r.n, Open), r.want) << r.lo << " " << r.hi;
  // The middle value of (-0.7, 0.7) is exactly 0, not a rounding residue.
  EXPECT_EQ(std::signbit(figures::nice_ticks(-0.7, 0.7, 7, Open)[3]), false);
}

// Bounds that no step can move, or that are not numbers, end the search.
TEST(FigureHelpersKit, NiceTicksNeverSpin) {
  // A NaN bound, an infinite bound and a count of zero each give an empty list.
  EXPECT_TRUE(figures::nice_ticks(NAN, 1, 5, Open).empty());
  EXPECT_TRUE(figures::nice_ticks(0, INFINITY, 5, Open).empty());
  EXPECT_TRUE(figures::nice_ticks(0, 1, 0, Open).empty());
  // Doubles near 1e300 lie about 1.5e284 apart, and these bounds differ by about one such gap. A
  // fifth of it added to the lower bound rounds back to the same value, so a loop that waits to
  // pass the upper bound would not end.
  EXPECT_LE(figures::nice_ticks(1e300, 1.0000000000000002e300, 5, Open).size(), 12u);
  // A huge requested count must not turn into a huge list of ticks either.
  EXPECT_LE(figures::nice_ticks(0, 1, 1000000, Open).size(), 12u);
}

// The log flag is part of the row because equal bounds can give different ticks on a linear and on
// a logarithmic axis.
struct DecadeRow {
  double lo, hi;
  bool log;
  std::size_t n;
  std::vector<double> want;
};

TEST(FigureHelpersKit, DecadeTicks) {
  // Ten powers of ten lie in 1 to 1e9, more than the 6 asked for, so every second one is kept.
  // Between 2 and 8 there is none, and the plain ticks 3 to 7 take over. A log range that starts
  // at 0 also falls back to plain ticks. With fewer than two ticks inside, the ends join them: 0
  // to 1.4 with n = 1 gives 0, 1 and 1.4.
  const std::vector<DecadeRow> rows = {
      {1, 1000000000.0, true, 6, {1.0, 100.0, 10000.0, 1000000.0, 100000000.0}},
      {0.5, 2000, true, 6, {1.0, 10.0, 100.0, 1000.0}},
      {2, 8, true, 6, {3.0, 4.0, 5.0, 6.0, 7.0}},
      {0, 1, false, 1, {0.0, 1.0}},
      {0, 1.4, false, 1, {0.0, 1.0, 1.4}},
      {0.001, 10, true, 6, {0.001, 0.01, 0.1, 1.0, 10.0}},
      {0, 100, true, 5, {20.0, 40.0, 60.0, 80.0}},
  };
  for (const DecadeRow& r : rows)
    EXPECT_EQ(fh::decade_ticks(fh::ScaleRange{r.lo, r.hi, r.log}, r.n), r.want) << r.lo << " " << r.hi;
}

// [SECTION] Frame, paths, circles, texts

TEST(FigureHelpersKit, MapPointOnLinearAndLogAxes) {
  // The default frame spans x 96 to 504 and y 278 up to 44. The value 5 is halfway along 0 to 10,
  // at 96 + 204 = 300. On the log axis 10 is halfway between 1 and 100, at 278 - 117 = 161.
  fh::PlotFrame f;
  f.x = {0, 10, false};
  f.y = {1, 100, true};
  const fh::Point a = fh::map_point(f, 5, 10);
  EXPECT_DOUBLE_EQ(a.first, 300);
  EXPECT_DOUBLE_EQ(a.second, 161);
  // Nothing is clamped; a value at 0 on a log axis has no position.
  EXPECT_DOUBLE_EQ(fh::map_point(f, 20, 10).first, 912);
  EXPECT_FALSE(std::isfinite(fh::map_point(f, 5, 0).second));
  // The map object must agree with map_point to the last bit, as the comparison is exact.
  const fh::LogAxisMap map(f);
  EXPECT_EQ(map(5, 10), a);
  // The point (0, 1) is the lower end of both axes and so lands on the frame's bottom left corner.
  EXPECT_EQ(fh::map_points({{5, 10}, {0, 1}}, f), (std::vector<fh::Point>{a, {96, 278}}));
}

TEST(FigureHelpersKit, FrameAxesWritesGridTicksFrameAndLabels) {
  fh::PlotFrame f;
  f.x = {0, 10, false};
  f.y = {0, 1, false};
  std::string body;
  fh::frame_axes(f, body, "x <m>", "y & z", "Title \"q\"");
  // The first x tick is 2, since 0 is an end and is left out: 96 + 0.2 * 408 = 177.6. The grid
  // line is written before its label, and the label's baseline is 20 below the frame.
  EXPECT_TRUE(body.starts_with("<line class=\"zup-g\" x1=\"177.6\" y1=\"44.0\" x2=\"177.6\" y2=\"278.0\"/>"
                               "<text class=\"zup-t\" x=\"177.6\" y=\"298.0\" text-anchor=\"middle\">2</text>"))
      << body;
  // SVG's y grows downward, so 0.2 lies at 278 - 0.2 * 234 = 231.2. The label ends 6 left of the
  // frame, its baseline 5 below the line.
  EXPECT_NE(body.find("<line class=\"zup-g\" x1=\"96.0\" y1=\"231.2\" x2=\"504.0\" y2=\"231.2\"/>"
                      "<text class=\"zup-t\" x=\"90.0\" y=\"236.2\" text-anchor=\"end\">0.2</text>"),
            std::string::npos);
  EXPECT_NE(body.find("<rect class=\"zup-f\" x=\"96.0\" y=\"44.0\" width=\"408.0\" height=\"234.0\"/>"),
            std::string::npos);
  EXPECT_NE(body.find("<text class=\"zup-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\">x &lt;m&gt;</text>"),
            std::string::npos);
  // The y title is placed by its transform instead of x and y, with 161 the middle of the frame's
  // height.
  EXPECT_NE(body.find("<text class=\"zup-l\" transform=\"translate(16,161.0) rotate(-90)\" "
                      "text-anchor=\"middle\">y &amp; z</text>"),
            std::string::npos);
  // Order matters in SVG, where later elements paint over earlier ones; the title is the last one
  // written.
  EXPECT_TRUE(body.ends_with("<text class=\"zup-mt\" x=\"96.0\" y=\"20\">Title &quot;q&quot;</text>"));
  bool sound = false;
  const auto elements = figures::testing::body_elements(body, &sound);
  EXPECT_TRUE(sound);
  // Four x ticks (2, 4, 6, 8) and four y ticks (0.2 to 0.8) make the eight grid lines.
  EXPECT_EQ(figures::testing::with_class(elements, "line", "zup-g").size(), 8u);
  // No title, no title element.
  std::string untitled;
  fh::frame_axes(f, untitled, "x", "y", "");
  EXPECT_EQ(untitled.find("zup-mt"), std::string::npos);
}

// A tick outside the plot area (beyond half a pixel) is not drawn; the
// linear fallback draws the ends themselves.
TEST(FigureHelpersKit, FrameAxesSkipsTicksOutsideTheFrame) {
  fh::PlotFrame f;
  f.x = {0, 1.4, false};
  f.y = {0, 1, false};
  std::string body;
  fh::frame_axes(f, body, "", "", "");
  // The x ends 0 and 1.4 with the tick 1 between them (n = 6 gives 0.2 steps,
  // so no fallback here): six x grid lines at 0.2 .. 1.2.
  std::size_t vertical = 0;
  // A vertical grid line starts at the frame's top, y 44.0, which tells it from a horizontal one.
  // The increment of at steps past the match just found; without it find would return the same
  // place forever.
  for (std::size_t at = 0; (at = body.find("y1=\"44.0\"", at)) != std::string::npos; ++at) ++vertical;
  EXPECT_EQ(vertical, 6u);
  std::string none;
  fh::PlotFrame g = f;
  // NaN bounds on one axis must leave the markup free of that axis's grid lines and of the text
  // nan.
  g.x = {NAN, NAN, false};
  fh::frame_axes(g, none, "", "", "");
  EXPECT_EQ(none.find("y1=\"44.0\" x2"), std::string::npos);
  EXPECT_EQ(none.find("nan"), std::string::npos);
}

TEST(FigureHelpersKit, PathLineAndPathData) {
  std::string body;
  fh::path_line(body, {{1, 2}}, "zup-c", false);
  // A single point makes no line, so path_line writes no element at all.
  EXPECT_EQ(body, "");
  // A non-finite point is skipped and its neighbours are joined; it does not split the path into
  // two.
  fh::path_line(body, {{1, 2}, {NAN, 5}, {3.5, 4}}, "zup-c", false);
  EXPECT_EQ(body, "<path class=\"zup-c\" d=\"M1.0,2.0 L3.5,4.0\"/>");
  body.clear();
  fh::path_line(body, {{0, 0}, {10, 0}}, "zup-c4", true);
  EXPECT_EQ(body, "<path class=\"zup-c4\" stroke-dasharray=\"5 4\" d=\"M0.0,0.0 L10.0,0.0\"/>");
  // The move command goes to the first finite point, not to the first of the list. Unlike
  // path_line, path_data returns a path of one point.
  EXPECT_EQ(fh::path_data({{NAN, 1}, {2, 3}}), "M2.0,3.0");
  EXPECT_EQ(fh::path_data({}), "");
  EXPECT_EQ(fh::path_data({{INFINITY, 1}}), "");
}

TEST(FigureHelpersKit, CircleMarkWritesTheShortestRadius) {
  std::string body;
  // 20.25 is exact in binary, a tie at one decimal, and is rounded to the even digit, 20.2.
  // Coordinates keep one decimal, while the radius drops a trailing zero.
  fh::circle_mark(body, "zup-m", 10, 20.25, 3);
  fh::circle_mark(body, "zup-d", 1, 2, 3.5);
  EXPECT_EQ(body, "<circle class=\"zup-m\" cx=\"10.0\" cy=\"20.2\" r=\"3\"/>"
                  "<circle class=\"zup-d\" cx=\"1.0\" cy=\"2.0\" r=\"3.5\"/>");
}

// The wanted x is a string because the test compares the whole written element, including its
// rounding.
struct ClampRow {
  const char* anchor;
  const char* cls;
  std::size_t chars;
  double x;
  const char* want_x;
};

TEST(FigureHelpersKit, ClampedTextKeepsTextsInside) {
  // Five zup-t characters are taken as about 42.1 wide, and texts are held between x 4 and 516.
  // Ending at 20, the text would start near -22, so its end moves to 4 + 42.1 = 46.1. Centred on
  // 510 it would reach 531, so its centre moves to 494.9. The title class counts as wider, about
  // 45.2. The last row already fits and keeps its x.
  const std::vector<ClampRow> rows = {
      {"end", "zup-t", 5, 20, "46.1"},
      {"middle", "zup-t", 5, 510, "494.9"},
      {"start", "zup-mt", 5, 500, "470.8"},
      {"middle", "zup-t", 5, 200, "200.0"},
  };
  for (const ClampRow& r : rows) {
    std::string body;
    fh::clamped_text(body, r.anchor, r.cls, std::string(r.chars, 'a'), r.x, 100);
    EXPECT_EQ(body, std::string("<text class=\"") + r.cls + "\" x=\"" + r.want_x + "\" y=\"100.0\" text-anchor=\"" +
                        r.anchor + "\">" + std::string(r.chars, 'a') + "</text>")
        << r.anchor << " " << r.x;
  }
  // Wider than the figure: cut to 59 characters and the ellipsis, from x 4.
  {
    // At about 8.42 a character, 60 characters take 505 of the 512 units available and 61 would
    // take more than 512; the ellipsis is one of the 60.
    std::string body;
    fh::clamped_text(body, "start", "zup-t", std::string(70, 'a'), 0, 100);
    EXPECT_EQ(body, "<text class=\"zup-t\" x=\"4.0\" y=\"100.0\" text-anchor=\"start\">" + std::string(59, 'a') +
                        "\u2026</text>");
  }
  // y within 14 .. 336; the text escaped.
  std::string body;
  fh::clamped_text(body, "start", "zup-lt", "\u03C3<", 4, 400);
  EXPECT_EQ(body, "<text class=\"zup-lt\" x=\"4.0\" y=\"336.0\" text-anchor=\"start\">\u03C3&lt;</text>");
  body.clear();
  fh::clamped_text(body, "start", "zup-lt", "a", 10, -5);
  EXPECT_NE(body.find("y=\"14.0\""), std::string::npos);
}

TEST(FigureHelpersKit, LegendRowsOneOrTwo) {
  std::string one;
  EXPECT_EQ(fh::legend_rows(one, {{std::string(10, 'a'), "zup-c", true},
                                  {std::string(12, 'b'), "zup-c2", false},
                                  {std::string(8, 'c'), "zup-c3", true}}),
            1);
  // A single row starts at the frame's left edge, x 96, on y 34. The first text begins 22 after
  // its entry does: 18 for the line and a gap of 4.
  EXPECT_TRUE(one.starts_with("<path class=\"zup-c\" d=\"M96.0,34.0 L114.0,34.0\"/>"
                              "<text class=\"zup-lt\" x=\"118.0\" y=\"38.0\">aaaaaaaaaa</text>"
                              "<rect class=\"zup-c2\" x=\"205.7\" y=\"28.0\" width=\"14\" height=\"11\"/>"))
      << one;
  EXPECT_NE(one.find("<path class=\"zup-c3\" d=\"M334.7,34.0 L352.7,34.0\"/>"), std::string::npos) << one;
  std::string two;
  // These three do not fit in one row from x 96, so the layout starts again at x 40 with rows on y
  // 16 and 34, and the third entry wraps to the second row.
  EXPECT_EQ(fh::legend_rows(two, {{std::string(20, 'a'), "zup-c", true},
                                  {std::string(20, 'b'), "zup-c2", true},
                                  {std::string(12, 'c'), "zup-c3", true}}),
            2);
  EXPECT_TRUE(two.starts_with("<path class=\"zup-c\" d=\"M40.0,16.0 L58.0,16.0\"/>")) << two;
  EXPECT_NE(two.find("<path class=\"zup-c2\" d=\"M229.3,16.0 L247.3,16.0\"/>"), std::string::npos) << two;
  EXPECT_NE(two.find("<path class=\"zup-c3\" d=\"M40.0,34.0 L58.0,34.0\"/>"), std::string::npos) << two;
  // One entry too wide for any row still opens row 1; row 2 stays empty.
  std::string wide;
  EXPECT_EQ(fh::legend_rows(wide, {{std::string(80, 'w'), "zup-c", false}}), 2);
  // A box sits 6 above its row's line, so y 10 means the row on 16, as y 28 above meant the row on
  // 34.
  EXPECT_NE(wide.find("x=\"40.0\" y=\"10.0\""), std::string::npos) << wide;
}

TEST(FigureHelpersKit, XmlEscape) {
  EXPECT_EQ(xml_escape("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
  // Text that is already escaped is escaped again, so callers must pass raw text and do so once.
  // The apostrophe stays as it is.
  EXPECT_EQ(xml_escape("it's &amp;"), "it's &amp;amp;");
}

TEST(FigureHelpersKit, FitCentredTextsPullsInsideTheRightEdge) {
  // All three samples hold the same 20 characters and differ in position or rotation, so the
  // text's length cannot explain a different outcome.
  const std::string twenty(20, 't');
  const std::string far = "<text class=\"zup-l\" x=\"480.0\" y=\"9\" text-anchor=\"middle\">" + twenty + "</text>";
  const std::string near = "<text class=\"zup-l\" x=\"400.0\" y=\"9\" text-anchor=\"middle\">" + twenty + "</text>";
  const std::string turned =
      "<text class=\"zup-l\" x=\"480.0\" transform=\"rotate(-90)\" text-anchor=\"middle\">" + twenty + "</text>";
  // Centred on 480 the text would pass x 516, so it is anchored by its end there instead. Centred
  // on 400 it stays short of that edge and is left alone.
  EXPECT_EQ(fh::fit_centred_texts("<g>" + far + "</g>"),
            "<g><text class=\"zup-l\" x=\"516.0\" y=\"9\" text-anchor=\"end\">" + twenty + "</text></g>");
  EXPECT_EQ(fh::fit_centred_texts(near), near);
  // A rotated text runs along y, so its length says nothing about the right edge, and it is not
  // moved.
  EXPECT_EQ(fh::fit_centred_texts(turned), turned);
  // Texts without a number for x, and a body cut inside a text, pass unchanged.
  const std::string odd = "<text class=\"zup-l\" x=\"abc\" text-anchor=\"middle\">" + twenty + "</text>";
  EXPECT_EQ(fh::fit_centred_texts(odd), odd);
  // Forty characters end inside the text-anchor attribute, so the element has neither a closing
  // bracket nor an end tag.
  const std::string cut = "<p/>" + far.substr(0, 40);
  EXPECT_EQ(fh::fit_centred_texts(cut), cut);
  EXPECT_EQ(fh::fit_centred_texts(""), "");
}

// [SECTION] Values and labels

TEST(FigureHelpersKit, ValuesWithUnits) {
  // The compound unit keeps 2500 unscaled, whereas the plain m further down turns 1500 into 1.5
  // km.
  EXPECT_EQ(fh::value_with_unit(2500, "m^3/s"), "2500 m^3/s");
  EXPECT_EQ(fh::value_with_unit(0.0021, "1"), "0.0021");
  // A value that is not a number shows as a question mark instead of nan.
  EXPECT_EQ(fh::value_with_unit(NAN, "1"), "?");
  EXPECT_EQ(fh::value_with_unit(1500, "m"), "1.5 km");
  EXPECT_EQ(fh::value_with_unit(12.5, "kg*m^-3"), "12.5 kg*m^-3");
  EXPECT_EQ(fh::value_with_unit(3, ""), "3");
  EXPECT_EQ(fh::kpa_text(20), "20 kPa");
  // Numbers keep four significant digits, so 1234567 becomes 1.235e+06.
  EXPECT_EQ(fh::sig4_list({1, 2.5, 1234567}), "1, 2.5, 1.235e+06");
  EXPECT_EQ(fh::sig4_list({}), "");
}

TEST(FigureHelpersKit, PaddedRange) {
  struct Row {
    std::vector<double> values;
    double fraction, lo, hi;
  };
  // For 2 and 4 the pad is 0.08 * 2 = 0.16. In the last row NaN is skipped, leaving -1 to 3, and
  // half of that width, 2, is added at both ends. The two rows of equal values ignore the
  // fraction.
  const std::vector<Row> rows = {
      {{2, 4}, 0.08, 1.84, 4.16},
      {{5, 5}, 0.08, 4.5, 5.5},
      {{0.2, 0.2}, 0.08, 0.1, 0.30000000000000004},
      {{3, NAN, -1}, 0.5, -3.0, 5.0},
  };
  for (const Row& r : rows) {
    const auto [lo, hi] = fh::padded_range(r.values, r.fraction);
    EXPECT_DOUBLE_EQ(lo, r.lo);
    EXPECT_DOUBLE_EQ(hi, r.hi);
  }
}

TEST(FigureHelpersKit, BreaksAndLogLines) {
  // Two points become four entries, with the breaks at indexes 1 and 3, so a break also follows
  // the last point.
  const auto b = fh::points_with_breaks({{1, 2}, {3, 4}});
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[2], (std::pair<double, double>{3, 4}));
  EXPECT_TRUE(std::isnan(b[1].first) && std::isnan(b[3].second));
  const auto l = fh::log_line_points({1, 10, 100}, 2, 1);
  // The exact comparison works because the logarithms of 1, 10 and 100 are whole numbers.
  EXPECT_EQ(l, (std::vector<std::pair<double, double>>{{1, 0}, {10, 2}, {100, 4}}));
}

// A model of one capability "demo" with the given inputs and outputs.
struct Decl {
  // The type has a default so that most rows can leave it out; demo_model reads it for inputs and
  // ignores it for outputs.
  std::string symbol, kind, meaning, unit, type = "number";
};
// Units are stored by kind, not by symbol. Two declarations of one kind therefore share a unit,
// and the later one overwrites the earlier.
Model demo_model(const std::vector<Decl>& inputs, const std::vector<Decl>& outputs = {}) {
  Model m;
  Capability c;
  c.key = "demo";
  c.name = "Demo capability";
  for (const Decl& d : inputs) {
    CapabilityInput in;
    in.symbol = d.symbol;
    in.kind = d.kind;
    in.meaning = d.meaning;
    in.type = d.type;
    c.inputs.push_back(in);
    m.kinds[d.kind] = QuantityKind{d.kind, d.unit, {}, false};
  }
  for (const Decl& d : outputs) {
    CapabilityOutput out;
    out.symbol = d.symbol;
    out.kind = d.kind;
    out.meaning = d.meaning;
    c.outputs.push_back(out);
    m.kinds[d.kind] = QuantityKind{d.kind, d.unit, {}, false};
  }
  m.procedures.push_back(c);
  return m;
}

// The meaning is the text to be shortened, while symbol and unit survive in full; a unit of 1 is
// not written.
struct LabelRow {
  const char* symbol;
  const char* meaning;
  const char* unit;
  const char* want;
};

// At most 34 characters, whole words, no trailing small word, no note for
// whoever enters the value.
TEST(FigureHelpersKit, AxisLabels) {
  // The limit of 34 covers the unit as well. In the first row, "Q, discharge through the (m^3/s)"
  // has 32 characters and the next word would make 40; then the trailing "the" is dropped. For rho
  // two small words go, first "the" and then "of". Where the first word is already too long,
  // symbol and unit stand alone. The rows of x letters test the limit itself: 34 characters stay,
  // one more does not.
  const std::vector<LabelRow> rows = {
      {"Q", "discharge through the channel section in the given flow", "m^3/s", "Q, discharge through (m^3/s)"},
      {"tc_min", "time of concentration of the catchment", "1", "tc_min, time of concentration"},
      {"Q", "extraordinarilylongwordthatcannotfit at all", "m^3/s", "Q (m^3/s)"},
      {"rho", "mass density of the pore water", "kg*m^-3", "rho, mass density (kg*m^-3)"},
      // A note for whoever enters the value never reaches the figure.
      {"R", "acceptable risk of exceedance (fraction, or % in a question)", "1", "R, acceptable risk of exceedance"},
      {"q0", "flow per unit width at x = 0 (m^2/s, positive toward x = L)", "m^2/s", "q0, flow per unit width (m^2/s)"},
      {"ab", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "1", "ab, xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"ab", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "1", "ab"},
      {"ab", "xxxxxxxxxxxxxxxxxxxx of the yyyyyyyyyyyyyyyyyyyy", "1", "ab, xxxxxxxxxxxxxxxxxxxx"},
  };
  for (const LabelRow& r : rows) {
    const Model m = demo_model({{r.symbol, "k", r.meaning, r.unit}});
    // The context holds a pointer to the row's model, so the model is built first and outlives it.
    figures::FigureContext ctx;
    ctx.model = &m;
    ctx.key = "demo";
    EXPECT_EQ(fh::axis_label(ctx, r.symbol), r.want) << r.meaning;
  }
}

TEST(FigureHelpersKit, QuantityUnitMeaningAndNameEqualsValue) {
  const Model m = demo_model({{"b", "length", "bottom width", "m"}, {"n", "roughness", "", "1"}},
                             {{"Q", "discharge", "discharge", "m^3/s"}, {"w", "unknown_kind", "width", "m"}});
  Model without_w_kind = m;
  // demo_model registers a kind for each declaration, so the case of an output whose kind the
  // model does not know has to be made by removing it.
  without_w_kind.kinds.erase("unknown_kind");
  figures::FigureContext ctx;
  ctx.model = &without_w_kind;
  ctx.key = "demo";
  EXPECT_EQ(fh::quantity_unit(ctx, "b"), "m");
  // A dimensionless quantity, of unit 1, and an unknown symbol both read as an empty unit.
  EXPECT_EQ(fh::quantity_unit(ctx, "n"), "");
  EXPECT_EQ(fh::quantity_unit(ctx, "Q"), "m^3/s");
  EXPECT_EQ(fh::quantity_unit(ctx, "w"), "");
  EXPECT_EQ(fh::quantity_unit(ctx, "zz"), "");
  EXPECT_EQ(fh::quantity_meaning(ctx, "b"), "bottom width");
  // An empty meaning falls back to the symbol. An unknown symbol does the same, which is why its
  // axis label below repeats it.
  EXPECT_EQ(fh::quantity_meaning(ctx, "n"), "n");
  EXPECT_EQ(fh::quantity_meaning(ctx, "zz"), "zz");
  EXPECT_EQ(fh::axis_label(ctx, "zz"), "zz, zz");
  EXPECT_EQ(fh::name_equals_value(ctx, "Q", 2500), "Q = 2500 m^3/s");
  EXPECT_EQ(fh::name_equals_value(ctx, "b", 1500), "b = 1.5 km");
  // Symbols are looked up within the capability named by the key, so with an unmatched key even b
  // has no unit.
  ctx.key = "other";
  EXPECT_EQ(fh::quantity_unit(ctx, "b"), "");
}

TEST(FigureHelpersKit, NumbersOfAContext) {
  // Dimensionless kinds: a plain number reads as its own SI value.
  const Model m = demo_model({{"a", "ratio", "a", "1"},
                              {"k", "count", "k", "1", "integer"},
                              {"v", "ratio", "v", "1", "vector"},
                              {"s", "ratio", "s", "1"}},
                             {{"out", "ratio", "out", "1"}});
  Answer answer;
  answer.outcome = Outcome::Solved;
  // The SI value of a (7) differs from its typed value (1) below, so the result shows which source
  // was read. The NaN for s forces the fallback.
  answer.si = {{"s", NAN}, {"a", 7}};
  answer.values = {{"out", EngineValue(JsonValue::number("4.5")), "m"}};
  figures::FigureContext ctx;
  ctx.model = &m;
  ctx.key = "demo";
  ctx.answer = &answer;
  ctx.inputs = {{"k", EngineValue::int_value(3)},
                {"v", EngineValue(json_parse("[1, 2]").value())},
                {"s", EngineValue::float_value(2.5)},
                {"a", EngineValue::float_value(1)}};
  EXPECT_EQ(fh::input_number(ctx, "a"), 7.0);    // the SI entry first
  EXPECT_EQ(fh::input_number(ctx, "k"), 3.0);    // an integer as a float
  EXPECT_EQ(fh::input_number(ctx, "v"), std::nullopt);  // a list is no number
  EXPECT_EQ(fh::input_number(ctx, "s"), 2.5);    // a NaN SI entry falls back to the typed input
  // An output is not an input, so input_number gives nothing here although the answer holds 4.5;
  // known_number goes on to the answer.
  EXPECT_EQ(fh::input_number(ctx, "out"), std::nullopt);
  EXPECT_EQ(fh::known_number(ctx, "out"), 4.5);  // an output the answer returns
  EXPECT_EQ(fh::known_number(ctx, "none"), std::nullopt);
  EXPECT_EQ(fh::capability_name(ctx), "Demo capability");
  // No relation or procedure has this key, so the name is made from the key itself, with spaces
  // for underscores.
  ctx.key = "my_new_key";
  EXPECT_EQ(fh::capability_name(ctx), "my new key");
}

// Series without a finite point are dropped; fewer than two finite x give
// no figure; a drawn chart is a sound model figure.
TEST(FigureHelpersKit, LineChartFigure) {
  const Model m = demo_model({{"a", "ratio", "a", "1"}});
  Answer answer;
  answer.outcome = Outcome::Solved;
  figures::FigureContext ctx;
  ctx.model = &m;
  ctx.key = "demo_key";
  ctx.answer = &answer;
  // The one series is kept, as its point is finite, but a single finite x is below the two a chart
  // needs.
  EXPECT_FALSE(fh::line_chart_figure(ctx, "fit", "T", "C", {{"one", {{1, 2}}}}, "x", "y", "", std::nullopt, "", false));
  const std::optional<figures::Figure> f =
      fh::line_chart_figure(ctx, "fit", "T", "Caption.", {{"gone", {{NAN, NAN}}}, {"kept", {{1, 2}, {2, 3}}}}, "x", "y",
                            "", std::nullopt, "", false);
  ASSERT_TRUE(f);
  // The slug joins the key, its underscore turned into a hyphen, and the kind of figure.
  EXPECT_EQ(f->slug, "demo-key-fit");
  EXPECT_EQ(f->caption, "Caption.");
  EXPECT_EQ(f->svg.find("gone"), std::string::npos);
  // The kept series came second in the list yet has the first class, zup-c, because empty series
  // are erased before the chart assigns classes.
  EXPECT_NE(f->svg.find("<path class=\"zup-c\""), std::string::npos);
  const figures::testing::SvgFacts facts = figures::testing::parse_svg(f->svg);
  EXPECT_TRUE(facts.well_formed && facts.unknown_classes.empty() && facts.bad_numbers.empty());
}

} // namespace
} // namespace zu::figure_helpers
