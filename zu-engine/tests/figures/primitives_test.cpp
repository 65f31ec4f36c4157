//===- primitives_test.cpp - Tests of the figure primitives: ticks, SI texts, axes --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/svg_check.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::figures {
namespace {

using testing::parse_svg;

// Wraps a body so that the parser sees a whole figure.
testing::SvgFacts parse_body(const std::string& body, double height = 340) {
  return parse_svg(svg_document("zur-t-1", height, "t", "d", body));
}

TEST(FigurePrimitives, AxisTicksTable) {
  struct Case {
    double lo, hi;
    bool log;
    std::vector<double> ticks;
  } cases[] = {
#include "figures/data/axis_ticks_expected.inc"
  };
  for (const Case& c : cases) {
    const AxisScale a{c.lo, c.hi, 96, 504, c.log};
    EXPECT_EQ(axis_ticks(a), c.ticks) << c.lo << ".." << c.hi << (c.log ? " log" : "");
  }
}

TEST(FigurePrimitives, AxisTicksDegenerate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto t = axis_ticks(AxisScale{3, nan, 96, 504, false});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], 3);
}

// An axis's tick texts and the scale its title names once: as they are,
// as multiples of a power of ten, or as steps from a round value when the
// span is tiny beside the values (data/axis_offset_expected.py).
TEST(FigurePrimitives, AxisTickTextsTable) {
  const struct {
    const char* name;
    std::vector<double> values;
    std::vector<std::string> texts;
    const char* scale;
  } rows[] = {
      {"elevations near 1e9", {999999999.5, 1000000000.0, 1000000000.5, 1000000001.0, 1000000001.5, 1000000002.0}, {"-0.5", "0", "0.5", "1", "1.5", "2"}, "+1e+09"},
      {"a head a few tenths of a micrometre apart", {40.00000025, 40.0000005, 40.00000075, 40.000001}, {"2.5e-07", "5e-07", "7.5e-07", "1e-06"}, "+40"},
      {"northings a few metres apart", {5123450.0, 5123455.0, 5123460.0, 5123465.0}, {"5123450", "5123455", "5123460", "5123465"}, ""},
      {"negative levels", {-2000.004, -2000.003, -2000.002}, {"-0.004", "-0.003", "-0.002"}, "−2000"},
      {"a tick a rounding off its round value", {99.9999985, 99.999999, 99.9999995, 99.99999999999999}, {"-1.5e-06", "-1e-06", "-5e-07", "0"}, "+100"},
      {"an ordinary axis", {0.0, 0.5, 1.0, 1.5}, {"0", "0.5", "1", "1.5"}, ""},
      {"a thousandth apart stays", {1000.0, 1001.0, 1002.0}, {"1000", "1001", "1002"}, ""},
      {"tiny rates in the exponent form", {5.5562e-05, 5.5563e-05, 5.5564e-05}, {"5.5562", "5.5563", "5.5564"}, "×10^-5"},
      {"levels half a millimetre apart near 8.64 Mm", {8639999.9985, 8639999.999, 8639999.999499999, 8639999.999999998}, {"-0.0015", "-0.001", "-0.0005", "0"}, "+8640000"},
  };
  for (const auto& r : rows) {
    const AxisTickTexts t = axis_tick_texts(r.values);
    EXPECT_EQ(t.texts, r.texts) << r.name;
    EXPECT_EQ(t.scale, r.scale) << r.name;
  }
  EXPECT_EQ(scaled_title("z (m)", "+1e+09"), "z (+1e+09 m)");
  // Beside a frame at 70 px the texts of six characters ("100020", 50.4 px
  // in the 14 px monospaced face) leave the title no room: steps from 1e5.
  const AxisTickTexts narrow = axis_tick_texts({100020, 100040, 100060, 100080}, y_tick_room(64));
  EXPECT_EQ(narrow.texts, (std::vector<std::string>{"20", "40", "60", "80"}));
  EXPECT_EQ(narrow.scale, "+1e+05");
}

TEST(FigurePrimitives, FmtSiTable) {
  struct Case {
    const char* unit;
    double x;
    const char* text;
  } cases[] = {
#include "figures/data/fmt_si_expected.inc"
  };
  for (const Case& c : cases) EXPECT_EQ(fmt_si(c.unit, c.x), c.text) << c.unit << " " << c.x;
  EXPECT_EQ(fmt_si("m", std::numeric_limits<double>::quiet_NaN()), "?");
  EXPECT_EQ(fmt_si("kg", -std::numeric_limits<double>::infinity()), "?");
}

TEST(FigurePrimitives, ArrowHeadExact) {
  std::string body;
  arrow_head(body, 100, 100);
  EXPECT_EQ(body,
            "<path class=\"zup-k\" d=\"M60.0,100.0 L114.0,100.0\"/>"
            "<path class=\"zup-kd\" d=\"M120.0,100.0 L112.0,104.5 L112.0,95.5 Z\"/>");
}

TEST(FigurePrimitives, SmallElementsExact) {
  std::string body;
  dot_marker(body, 12.25);
  EXPECT_EQ(body, "<circle class=\"zup-kd\" cx=\"12.2\" cy=\"180.0\" r=\"3.2\"/>");
  body.clear();
  dashed_guide(body, 1, 2.25, 3.75, 4);
  EXPECT_EQ(body, "<path class=\"zup-c4\" stroke-dasharray=\"5 4\" d=\"M1.0,2.2 L3.8,4.0\"/>");
  body.clear();
  polyline_path(body, {{0, 0}, {10.05, -3}, {20, 30}});
  EXPECT_EQ(body, "<path class=\"zup-k\" d=\"M0.0,0.0 L10.1,-3.0 L20.0,30.0\"/>");
  body.clear();
  marker_title(body, "");
  EXPECT_EQ(body, "");
  marker_title(body, "Q = 1 & <2>");
  EXPECT_EQ(body, "<text class=\"zup-mt\" x=\"96\" y=\"20\">Q = 1 &amp; &lt;2&gt;</text>");
}

// Widths from the fonts' advances: "abcde" in Sans 13 px is 6241/2048 of
// 13 px (39.6 px), so its end moves from 10 to 43.6; "abc" in Mono 13 px is
// 3 x 1233/2048 of 13 px (23.5 px), centred at 504.3 to end at 516.
TEST(FigurePrimitives, AnchoredTextKeepsInsideTheCanvas) {
  struct Case {
    const char* anchor;
    const char* cls;
    const char* text;
    double x, y;
    const char* out;
  } cases[] = {
      {"end", "zup-lt", "abcde", 10, 100,
       "<text class=\"zup-lt\" x=\"43.6\" y=\"100.0\" text-anchor=\"end\">abcde</text>"},
      {"middle", "zup-vt", "abc", 518, 3,
       "<text class=\"zup-vt\" x=\"504.3\" y=\"14.0\" text-anchor=\"middle\">abc</text>"},
      {"start", "zup-bt", "a<b", 200, 999,
       "<text class=\"zup-bt\" x=\"200.0\" y=\"336.0\" text-anchor=\"start\">a&lt;b</text>"},
      {"middle", "zup-lt", "", 10, 10, ""},
  };
  for (const Case& c : cases) {
    FigureCanvas canvas;
    anchored_text(canvas, c.anchor, c.cls, c.text, c.x, c.y);
    EXPECT_EQ(canvas.body, c.out) << c.text;
  }
}

TEST(FigurePrimitives, PlotAxesFrameOnly) {
  std::string body;
  plot_axes(body, std::nullopt, std::nullopt, "", "", "");
  EXPECT_EQ(body, "<rect class=\"zup-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>");
}

TEST(FigurePrimitives, PlotAxesWholeFigure) {
  std::string body;
  const AxisScale x{0, 10, 96, 504, false};
  const AxisScale y{1e-3, 1e9, 278, 44, true};
  plot_axes(body, x, y, std::string(80, 'q'), "Flow & \"head\" over a long y label text", "Q = 5 <m>");
  const auto facts = parse_body(body);
  ASSERT_TRUE(facts.well_formed);
  EXPECT_TRUE(facts.unknown_classes.empty());
  EXPECT_TRUE(facts.bad_numbers.empty());
  EXPECT_EQ(facts.elements.count("line"), 6u + 5u);
  EXPECT_EQ(facts.elements.count("rect"), 1u);
  // Six x ticks, five y ticks, the x label, the y label in two lines (the
  // widest y tick, "1e+06", leaves room for the second) and the marker.
  EXPECT_EQ(facts.elements.count("text"), 6u + 5u + 4u);
  // Key coordinates: the x ticks 0 and 10 at the frame's edges, the y tick
  // 1000 at 278 - 234 * 6/12.
  EXPECT_NE(body.find("<line class=\"zup-g\" x1=\"96.0\" y1=\"44\" x2=\"96.0\" y2=\"278\"/>"), std::string::npos);
  EXPECT_NE(body.find("<text class=\"zup-t\" x=\"504.0\" y=\"298\" text-anchor=\"middle\">10</text>"),
            std::string::npos);
  EXPECT_NE(body.find("<line class=\"zup-g\" x1=\"96\" y1=\"161.0\" x2=\"504\" y2=\"161.0\"/>"
                      "<text class=\"zup-t\" x=\"90\" y=\"166.0\" text-anchor=\"end\">1000</text>"),
            std::string::npos);
  EXPECT_NE(body.find(">1e+06</text>"), std::string::npos);
  // Cut to 62 characters, then to the 432 px either side of x 300: a bold
  // 15 px "q" is 1466/2048 of 15 px (10.74 px) and "…" 15 px, so 38 of them
  // and the ellipsis (423.0 px) fit.
  EXPECT_NE(body.find(">" + std::string(38, 'q') + "\u2026</text>"), std::string::npos);
  // The y label (321.7 px), longer than the 306 px below the marker title,
  // broken where the longer line is shortest (data/axis_label_lines.py).
  EXPECT_NE(body.find("<text class=\"zup-l\" transform=\"translate(14,161.0) rotate(-90)\" text-anchor=\"middle\">"
                      "Flow &amp; &quot;head&quot; over</text><text class=\"zup-l\" transform=\"translate(31,161.0) "
                      "rotate(-90)\" text-anchor=\"middle\">a long y label text</text>"),
            std::string::npos);
  EXPECT_TRUE(body.ends_with("<text class=\"zup-mt\" x=\"96\" y=\"20\">Q = 5 &lt;m&gt;</text>"));
}

TEST(FigurePrimitives, NoNonFiniteCoordinates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::string body;
  plot_axes(body, AxisScale{5, 5, 96, 504, false}, AxisScale{nan, 1, 278, 44, false}, "x", "y", "");
  polyline_path(body, {{nan, 1}, {inf, -inf}});
  dot_marker(body, nan);
  arrow_head(body, inf, 3);
  dashed_guide(body, nan, nan, inf, 1);
  FigureCanvas canvas;
  anchored_text(canvas, "middle", "zup-lt", "v", nan, inf);
  const auto facts = parse_body(body + canvas.body);
  ASSERT_TRUE(facts.well_formed);
  EXPECT_TRUE(facts.bad_numbers.empty()) << *facts.bad_numbers.begin();
}

} // namespace
} // namespace zu::figures
