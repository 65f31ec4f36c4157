//===- civil_figure_shapes_test.cpp - Tests of the shapes and texts the civil figures share --===//
//
// The drawing shapes and number texts the civil figures share (ground
// lines, arrows, rectangles, the soil figures' Mohr circles, arcs and
// stress texts). Expected numbers come from data/figure_shapes_expected.py
// (CPython 3.11); exact strings are the templates the figures write.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/core/shapes.h"
#include "figures/soils/mohr.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figures/svg.h"

namespace zu::civil {
namespace {

namespace fh = figure_helpers;

// [SECTION] Soil drawing shapes

TEST(CivilFigureShapes, GroundLineHatches) {
  figures::FigureCanvas one;
  ground_line(one, 100, 110, 200);
  // Strokes start 4 right of the line's start and run 7 left and 8 down. The next would start at
  // 113, past the end at 110, so one is drawn.
  EXPECT_EQ(one.body, "<path class=\"zup-k\" d=\"M100.0,200.0 L110.0,200.0\"/>"
                      "<path class=\"zup-c4\" stroke-width=\"1\" d=\"M104.0,200.0 L97.0,208.0\"/>");
  figures::FigureCanvas none;
  // The first stroke would start at 104, which is already the end of the line, so the hatch path
  // is still written but with empty data.
  ground_line(none, 100, 104, 200);
  EXPECT_TRUE(none.body.ends_with("<path class=\"zup-c4\" stroke-width=\"1\" d=\"\"/>"));
  std::string body = "<g/>";
  // Strokes come 9 apart: 104, 113 and 122 fit before 130, and 131 does not.
  hatched_ground(body, 100, 130, 200);
  EXPECT_TRUE(body.ends_with(
      "d=\"M104.0,200.0 L97.0,208.0 M113.0,200.0 L106.0,208.0 M122.0,200.0 L115.0,208.0\"/>"));
  // A line of absurd length draws a bounded number of strokes.
  figures::FigureCanvas huge;
  // At 9 per stroke this length would ask for about 1.1e11 strokes.
  ground_line(huge, 0, 1e12, 10);
  EXPECT_LT(huge.body.size(), 100000u);
}

TEST(CivilFigureShapes, ArrowLines) {
  std::string body;
  // The head is 9 long and 5 wide to each side, so the shaft stops at 91 and only the tip reaches
  // 100.
  arrow_line(body, "zup-c", 0, 0, 0, 100);
  EXPECT_EQ(body, "<path class=\"zup-c\" d=\"M0.0,0.0 L0.0,91.0\"/>"
                  "<path class=\"zup-d\" d=\"M0.0,100.0 L-5.0,91.0 L5.0,91.0 Z\"/>");
  body.clear();
  // The length is 50 and the direction (0.6, 0.8). Going 9 back from the tip gives (34.6, 52.8),
  // and 5 to each side of that gives the corners (30.6, 55.8) and (38.6, 49.8).
  arrow_into(body, "zup-k", 10, 20, 40, 60);
  EXPECT_EQ(body, "<path class=\"zup-k\" d=\"M10.0,20.0 L34.6,52.8\"/>"
                  "<path class=\"zup-kd\" d=\"M40.0,60.0 L30.6,55.8 L38.6,49.8 Z\"/>");
  struct Head {
    const char* shaft;
    const char* head;
  };
  for (const Head& h : std::vector<Head>{{"zup-c2", "zup-d2"}, {"zup-c3", "zup-d3"}, {"zup-c4", "zup-d4"}}) {
    std::string b;
    arrow_line(b, h.shaft, 0, 0, 50, 0);
    EXPECT_NE(b.find(std::string("<path class=\"") + h.head + "\""), std::string::npos) << h.shaft;
  }
  std::string short_one;
  // A length of 1 has no room for the 9 long head, and NaN has no direction; both calls must leave
  // the shared string empty.
  arrow_line(short_one, "zup-c", 0, 0, 1, 0);
  arrow_line(short_one, "zup-c", 0, 0, NAN, 0);
  EXPECT_EQ(short_one, "");
}

TEST(CivilFigureShapes, RectanglesAndClipGroup) {
  std::string body;
  filled_rect(body, "zup-b2", 1, 2, 30, 40.04);
  EXPECT_EQ(body, "<rect class=\"zup-b2\" x=\"1.0\" y=\"2.0\" width=\"30.0\" height=\"40.0\"/>"
                  "<rect class=\"zup-k\" x=\"1.0\" y=\"2.0\" width=\"30.0\" height=\"40.0\"/>");
  body.clear();
  // The group is left open, so the caller has to close it after the clipped shapes.
  plot_clip_open(PlotFrame{}, body);
  EXPECT_EQ(body, "<clipPath id=\"CLIPID\"><rect x=\"96.0\" y=\"44.0\" width=\"408.0\" height=\"234.0\"/></clipPath>"
                  "<g clip-path=\"url(#CLIPID)\">");
}

TEST(CivilFigureShapes, MohrSemicircleAndEqualScales) {
  // s3 100, s1 300 kPa, c 0, phi 30: x -10 .. 325, y 74 +- 96.07 kPa.
  const MohrWindow w = equal_scale_window(-10, 325, -12, 160);
  EXPECT_DOUBLE_EQ(w.x_lo, -10.0);
  EXPECT_DOUBLE_EQ(w.x_hi, 325.0);
  // One kPa must take as many pixels up as across: 335 kPa over 408 px makes 234 px worth 192.13
  // kPa, spread evenly about the middle of -12 and 160.
  EXPECT_NEAR(w.y_lo, -22.066176470588246, 1e-12);
  EXPECT_NEAR(w.y_hi, 170.06617647058823, 1e-12);
  PlotFrame f;
  f.x = {w.x_lo, w.x_hi, false};
  f.y = {w.y_lo, w.y_hi, false};
  const std::vector<fh::Point> pts = mohr_semicircle(200, 100, f);
  ASSERT_EQ(pts.size(), 61u);
  // The points run from the right end (300, 0) over the top to the left end (100, 0), 3 degrees
  // apart. Equal scales show as 121.8 px for the radius both ways.
  EXPECT_EQ(figures::fixed1(pts[0].first) + "," + figures::fixed1(pts[0].second), "473.6,251.1");
  EXPECT_EQ(figures::fixed1(pts[30].first) + "," + figures::fixed1(pts[30].second), "351.8,129.3");
  EXPECT_EQ(figures::fixed1(pts[60].first) + "," + figures::fixed1(pts[60].second), "230.0,251.1");
}

TEST(CivilFigureShapes, ArcPoints) {
  const std::vector<fh::Point> a = arc_points(std::acos(-1.0) / 2, 100);
  ASSERT_EQ(a.size(), 49u);
  EXPECT_EQ(a[0], (fh::Point{0, 0}));
  // The arc leaves the origin along x, so a turn t gives (R sin t, R (1 - cos t)); point 24 of 48
  // steps is at 45 degrees.
  EXPECT_NEAR(a[24].first, 70.71067811865474, 1e-12);
  EXPECT_NEAR(a[24].second, 29.289321881345245, 1e-12);
  EXPECT_NEAR(a[48].first, 100, 1e-12);
  EXPECT_NEAR(a[48].second, 100, 1e-12);
  for (const fh::Point& p : arc_points(0, 50)) EXPECT_EQ(p, (fh::Point{0, 0}));
}

TEST(CivilFigureShapes, NumberTexts) {
  EXPECT_EQ(pa_as_kpa_text(20000), "20 kPa");
  EXPECT_EQ(kn_per_m_text(90000), "90 kN/m");
  EXPECT_EQ(degrees_text(30), "30\u00B0");
  EXPECT_EQ(kf_slope_text(26.57), " (slope angle of the Kf line 26.57\u00B0)");
  EXPECT_EQ(and_net_text(150000), " and net 150 kPa");
  EXPECT_EQ(default_shape(), "strip");
  EXPECT_EQ(max_abs_pressure({}), 0);
  // NaN is skipped and the sign dropped, so -3000 outranks the 2500 of the second series.
  EXPECT_EQ(max_abs_pressure({{"", {{0, 1000}, {1, NAN}, {2, -3000}}, false}, {"b", {{0, 2500}}, true}}), 3000);
}

} // namespace
} // namespace zu::civil
