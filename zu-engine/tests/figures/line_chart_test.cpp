//===- line_chart_test.cpp - Tests of the line chart ----------------------===//

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "figures/svg_check.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::size_t count(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}

// A body as a document must be: well-formed, sheet classes only, no NaN or
// infinity in any coordinate.
// A legend entry as drawn: its swatch's class and x, its text, x and
// baseline.
struct LegendEntryAt {
  std::string cls;
  double box_x = 0;
  std::string text;
  double text_x = 0, y = 0;
};

std::vector<LegendEntryAt> legend_of(const std::string& body) {
  static const std::regex kEntry(
      R"re(<rect class="([a-z0-9-]+)" x="([-0-9.]+)" y="[-0-9.]+" width="12" height="10"/><text class="zup-lt" x="([-0-9.]+)" y="([-0-9.]+)">([^<]*)</text>)re");
  std::vector<LegendEntryAt> out;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), kEntry); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[1], std::stod((*it)[2]), svg_unescape((*it)[5].str()), std::stod((*it)[3]), std::stod((*it)[4])});
  return out;
}

void expect_sound(const std::string& body) {
  const testing::SvgFacts f = testing::parse_svg(svg_document("zur-chart-1", 340, "t", "d", body));
  EXPECT_TRUE(f.well_formed) << body;
  EXPECT_TRUE(f.unknown_classes.empty()) << *f.unknown_classes.begin();
  EXPECT_TRUE(f.bad_numbers.empty()) << *f.bad_numbers.begin();
}

ChartSeries series_of(const std::string& name, const std::vector<double>& xs, const std::vector<double>& ys) {
  ChartSeries s;
  s.name = name;
  for (std::size_t i = 0; i < xs.size(); ++i) s.points.push_back(ChartPoint{true, xs[i], ys[i]});
  return s;
}

ChartSeries ramp(const std::string& name, std::size_t n) {
  std::vector<double> xs, ys;
  for (std::size_t i = 0; i < n; ++i) {
    xs.push_back(static_cast<double>(i));
    ys.push_back(static_cast<double>(i * i) + 1);
  }
  return series_of(name, xs, ys);
}

struct AxisCase {
  const char* name;
  std::vector<double> ys;
  std::optional<double> marker_y;
  bool points, log_x, no_auto;
  double x_lo, x_hi;
  double ex_lo, ex_hi;
  bool ex_log;
  bool has_y;
  double ey_lo, ey_hi;
  bool ey_log;
};

// Axis ranges against an independent computation: outliers cut (1..19 and
// 1000 give 1..35 before the 6 % padding), more than three decades on a log
// axis (1/1.3 to 2600), collapsed spans widened, margins only for points.
TEST(FigureLineChart, AxisRangesTable) {
  const AxisCase cases[] = {
#include "figures/data/line_chart_expected.inc"
  };
  for (const AxisCase& c : cases) {
    ChartSeries s;
    for (std::size_t i = 0; i < c.ys.size(); ++i) s.points.push_back(ChartPoint{true, static_cast<double>(i), c.ys[i]});
    const std::vector<ChartSeries> series = {s};
    ChartMarker marker;
    if (c.marker_y) marker = std::pair{0.5, *c.marker_y};
    LineChartFlags flags;
    flags.points = c.points;
    flags.log_x = c.log_x;
    flags.no_auto_log_y = c.no_auto;
    const ChartAxes axes = line_chart_axes(series, c.x_lo, c.x_hi, marker, flags);
    EXPECT_DOUBLE_EQ(axes.x.lo, c.ex_lo) << c.name;
    EXPECT_DOUBLE_EQ(axes.x.hi, c.ex_hi) << c.name;
    EXPECT_EQ(axes.x.log, c.ex_log) << c.name;
    ASSERT_EQ(axes.y.has_value(), c.has_y) << c.name;
    if (c.has_y) {
      EXPECT_DOUBLE_EQ(axes.y->lo, c.ey_lo) << c.name;
      EXPECT_DOUBLE_EQ(axes.y->hi, c.ey_hi) << c.name;
      EXPECT_EQ(axes.y->log, c.ey_log) << c.name;
    }
    expect_sound(line_chart(series, {}, "x", c.x_lo, c.x_hi, "y", marker, "m", "top", flags));
  }
}

TEST(FigureLineChart, DotsWhereSeriesAreShort) {
  const struct {
    std::size_t n;
    bool points_flag;
    std::size_t dots;
  } cases[] = {{5, false, 5}, {12, false, 12}, {13, false, 0}, {13, true, 13}, {100, true, 64}};
  for (const auto& c : cases) {
    const std::vector<ChartSeries> s = {ramp("a", c.n)};
    LineChartFlags flags;
    flags.points = c.points_flag;
    const std::string body = line_chart(s, {}, "x", 0, static_cast<double>(c.n - 1), "y", {}, "", "", flags);
    EXPECT_EQ(count(body, "<path class=\"zup-c\""), 1u) << c.n;
    EXPECT_EQ(count(body, "<circle class=\"zup-d\""), c.dots) << c.n;
    expect_sound(body);
  }
}

// A valid point that cannot sit on the log value axis gets no dot.
TEST(FigureLineChart, LogAxisSkipsNonPositiveDots) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 6; ++i) xs.push_back(i);
  ys = {-std::numeric_limits<double>::infinity(), 1, 10, 100, 1000, 10000};
  const std::vector<ChartSeries> s = {series_of("a", xs, ys)};
  const std::string body = line_chart(s, {}, "x", 0, 5, "y", {}, "", "", {});
  EXPECT_EQ(count(body, "<circle class=\"zup-d\""), 5u);
  expect_sound(body);
}

TEST(FigureLineChart, PathSplitsAcrossAPole) {
  std::vector<double> xs, ys;
  for (double x = 0; x <= 4.01; x += 0.5) {
    if (x == 2) continue;
    xs.push_back(x);
    ys.push_back(1 / (x - 2));
  }
  const AxisScale x{0, 4, 96, 504, false};
  const AxisScale y{-2.5, 2.5, 278, 44, false};
  std::vector<ChartPoint> pts;
  for (std::size_t i = 0; i < xs.size(); ++i) pts.push_back(ChartPoint{true, xs[i], ys[i]});
  const std::string d = series_path(pts, x, y);
  EXPECT_EQ(count(d, "M"), 2u) << d;
  EXPECT_EQ(d.back() != ' ', true);
  // The worked form: "{M|L}x,y" with one decimal, one space between points.
  const std::vector<ChartPoint> two = {{true, 0, 0.5}, {true, 4, 2.5}};
  EXPECT_EQ(series_path(two, x, y), "M96.0,137.6 L504.0,44.0");
  // A sign change is a pole only where the pixels jump by more than 140.4.
  const std::vector<ChartPoint> crossing = {{true, 0, -2.5}, {true, 4, 2.5}};
  EXPECT_EQ(series_path(crossing, x, y), "M96.0,278.0 M504.0,44.0");
  const std::vector<ChartPoint> gentle = {{true, 0, -1}, {true, 4, 1}};
  EXPECT_EQ(series_path(gentle, x, y), "M96.0,207.8 L504.0,114.2");
  // An invalid point lifts the pen; a NaN one too.
  const std::vector<ChartPoint> gaps = {{true, 0, 0}, {false, 1, 0}, {true, 2, 0}, {true, 3, kNaN}, {true, 4, 0}};
  EXPECT_EQ(series_path(gaps, x, y), "M96.0,161.0 M300.0,161.0 M504.0,161.0");
  EXPECT_EQ(series_path({}, x, y), "");
}

TEST(FigureLineChart, BandsAndTheirLegend) {
  const std::vector<ChartBand> bands = {{0, "a"}, {1, "a"}, {2, "b"}, {3, std::nullopt}, {4, "b"}};
  const std::vector<ChartSeries> s = {series_of("q", {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5})};
  const std::string body = line_chart(s, bands, "x", 0, 4, "y", {}, "", "", {});
  // 0 .. 1.5, 1.5 .. 2.5 and 3.5 .. 4 on 96 + x / 4 x 408.
  EXPECT_NE(body.find("<rect class=\"zup-s\" x=\"96.0\" y=\"44\" width=\"153.0\" height=\"234\"/>"), std::string::npos);
  EXPECT_NE(body.find("<rect class=\"zup-s2\" x=\"249.0\" y=\"44\" width=\"102.0\" height=\"234\"/>"),
            std::string::npos);
  EXPECT_NE(body.find("<rect class=\"zup-s2\" x=\"453.0\" y=\"44\" width=\"51.0\" height=\"234\"/>"), std::string::npos);
  // The legend, solid swatches, in the upper left corner: the curve rising
  // from the lower left leaves it free. Rows 16 px apart from 11 px under
  // the corner's top at 44 + 6.
  EXPECT_NE(body.find("<rect class=\"zup-d\" x=\"104.0\" y=\"52.0\" width=\"12\" height=\"10\"/>"
                      "<text class=\"zup-lt\" x=\"120.0\" y=\"61.0\">a</text>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<rect class=\"zup-d2\" x=\"104.0\" y=\"68.0\" width=\"12\" height=\"10\"/>"
                      "<text class=\"zup-lt\" x=\"120.0\" y=\"77.0\">b</text>"),
            std::string::npos);
  EXPECT_EQ(body.find("zup-lb"), std::string::npos);  // clear of the curve, no backing needed
  // A curve through every corner: the legend stands on a backing.
  const std::vector<ChartSeries> zigzag = {series_of("q", {0, 1, 2, 3, 4}, {1, 5, 1, 5, 1}),
                                           series_of("r", {0, 1, 2, 3, 4}, {5, 1, 5, 1, 5})};
  const std::string crossed = line_chart(zigzag, bands, "x", 0, 4, "y", {}, "", "", {});
  EXPECT_NE(crossed.find("<rect class=\"zup-lb\""), std::string::npos) << crossed;
  // The bands come first, under the axes.
  EXPECT_LT(body.find("zup-s"), body.find("zup-f"));
  expect_sound(body);
}

TEST(FigureLineChart, MarkerPlacement) {
  const std::vector<ChartSeries> s = {series_of("q", {0, 10}, {0, 10})};
  // Plenty of room on the right: start anchor, 10 px right and 10 px up.
  std::string body = line_chart(s, {}, "x", 0, 10, "y", std::pair{1.0, 5.0}, "label", "", {});
  // The label names the marker it stands by: a point and its 6 px ring.
  EXPECT_NE(body.find("text-anchor=\"start\" data-anchor=\"point 130.8 155.0 142.8 167.0\">label</text>"),
            std::string::npos)
      << body;
  // Near the right edge: anchored at its end, left of the point.
  body = line_chart(s, {}, "x", 0, 10, "y", std::pair{10.0, 5.0}, "a longer label", "", {});
  EXPECT_NE(body.find("text-anchor=\"end\" data-anchor=\"point 498.0 155.0 510.0 167.0\">a longer label</text>"),
            std::string::npos);
  // Near the top: 22 px below the point. The y axis is padded by 6 %, so
  // y = 10 maps to 278 - 10.6 / 11.2 x 234.
  body = line_chart(s, {}, "x", 0, 10, "y", std::pair{0.0, 10.0}, "top", "", {});
  // The label on a backing 2 px round its box: "top" in bold mono 15 px is
  // 3 x 1233/2048 x 15 = 27.1 px wide, from 0.76 x 15 above the baseline to
  // 0.24 x 15 below it.
  EXPECT_NE(body.find("cy=\"56.5\" r=\"6\"/><rect class=\"zup-lb\" x=\"104.0\" y=\"65.1\" width=\"31.1\" "
                      "height=\"19.0\" rx=\"3\"/><text class=\"zup-mt\" x=\"106.0\" y=\"78.5\""),
            std::string::npos)
      << body;
  // A long label has no room either side of a middle point: centred at 300,
  // cut to 40 characters.
  body = line_chart(s, {}, "x", 0, 10, "y", std::pair{5.0, 5.0}, std::string(50, 'w') + "<", "", {});
  EXPECT_NE(body.find("x=\"300.0\" y=\"151.0\" text-anchor=\"middle\" data-anchor=\"point 294.0 155.0 306.0 167.0\">" +
                      std::string(37, 'w') + "...</text>"),
            std::string::npos)
      << body;
  expect_sound(body);
  // No marker on a log axis where its value has no place.
  const std::vector<ChartSeries> wide = {series_of("q", {0, 1}, {1, 5000})};
  body = line_chart(wide, {}, "x", 0, 1, "y", std::pair{0.5, kNaN}, "gone", "", {});
  EXPECT_EQ(body.find("zup-m\""), std::string::npos);
}

TEST(FigureLineChart, NoValuesLeavesAMarkerLine) {
  const std::string body = line_chart({}, {}, "x", 0, 10, "", std::pair{5.0, kNaN}, "m", "top", {});
  EXPECT_NE(body.find("<line class=\"zup-k\" x1=\"300.0\" y1=\"44\" x2=\"300.0\" y2=\"278\"/>"), std::string::npos);
  EXPECT_EQ(body.find("clipPath"), std::string::npos);
  expect_sound(body);
}

TEST(FigureLineChart, SixSeriesClassesAndLegend) {
  std::vector<ChartSeries> s;
  for (int k = 0; k < 6; ++k) s.push_back(series_of("s" + std::to_string(k), {0, 1}, {double(k), double(k + 1)}));
  const std::string body = line_chart(s, {}, "x", 0, 1, "y", {}, "", "", {});
  const std::regex line_class("<path class=\"(zup-c[0-9]?)\"");
  std::vector<std::string> classes;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), line_class); it != std::sregex_iterator(); ++it)
    classes.push_back((*it)[1]);
  EXPECT_EQ(classes, (std::vector<std::string>{"zup-c", "zup-c2", "zup-c3", "zup-c4", "zup-c", "zup-c2"}));
  EXPECT_EQ(body.find(">s1</text>"), std::string::npos);
  // The last four, reading s2 to s5 left to right, the last ending at 504.
  const std::vector<LegendEntryAt> legend = legend_of(body);
  ASSERT_EQ(legend.size(), 4u);
  EXPECT_EQ(legend.front().text, "s5");
  EXPECT_EQ(legend.back().text, "s2");
  EXPECT_NEAR(legend.front().text_x + measured_width("s5", "zup-lt"), 504, 0.06);
  expect_sound(body);
}

TEST(FigureLineChart, LegendSwatchesApartInListOrder) {
  struct Case {
    std::vector<Swatch> swatches;
    std::vector<std::string> shown;  // left to right
    std::size_t rows;
  };
  const Case cases[] = {
      {{{"skipped", "zup-b"}, {"", "zup-b2"}, {"ab", "zup-b3"}, {"a&b", "zup-b4"}}, {"skipped", "ab", "a&b"}, 1},
      {{{"mean", "zup-b"}, {"std", "zup-b2"}}, {"mean", "std"}, 1},
      // Four entries of about 150 px: two fit in the 408 px row, three do not.
      {{{"Q = 5 m^3/s, b = 2.5 m", "zup-c"}, {"specific energy E = y", "zup-c2"}, {"passes the limit here", "zup-s"},
        {"stays overconsolidated", "zup-s2"}},
       {"Q = 5 m^3/s, b = 2.5 m", "specific energy E = y", "passes the limit here", "stays overconsolidated"},
       2},
  };
  for (const Case& c : cases) {
    std::string body;
    legend_swatches(body, c.swatches);
    std::vector<LegendEntryAt> legend = legend_of(body);
    std::sort(legend.begin(), legend.end(), [](const LegendEntryAt& a, const LegendEntryAt& b) {
      return a.y != b.y ? a.y < b.y : a.box_x < b.box_x;
    });
    std::vector<std::string> shown;
    std::set<double> rows;
    for (std::size_t i = 0; i < legend.size(); ++i) {
      shown.push_back(legend[i].text);
      rows.insert(legend[i].y);
      // Solid swatches: the see-through bar and band fills become their dots' fill.
      EXPECT_EQ(legend[i].cls.rfind("zup-b", 0), std::string::npos) << legend[i].cls;
      EXPECT_EQ(legend[i].cls.rfind("zup-s", 0), std::string::npos) << legend[i].cls;
      EXPECT_EQ(legend[i].text_x - legend[i].box_x, 16);
      EXPECT_GE(legend[i].box_x, 4);
      // An entry's text ends at least 14 px before the next entry's box.
      if (i + 1 < legend.size() && legend[i + 1].y == legend[i].y) {
        EXPECT_GE(legend[i + 1].box_x - (legend[i].text_x + measured_width(legend[i].text, "zup-lt")), 13.9)
            << legend[i].text;
      }
      // Every row ends at the plot's right edge.
      if (i + 1 == legend.size() || legend[i + 1].y != legend[i].y) {
        EXPECT_NEAR(legend[i].text_x + measured_width(legend[i].text, "zup-lt"), 504, 0.06) << legend[i].text;
      }
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(rows.size(), c.rows);
    // The last row just above the plot, the one before 18 px higher.
    EXPECT_EQ(*rows.rbegin(), 37);
    if (c.rows == 2) {
      EXPECT_EQ(*rows.begin(), 19);
    }
  }
}

TEST(FigureLineChart, MultiLineChart) {
  // Every x NaN and no marker: nothing.
  const std::vector<LineSeries> none = {{"a", {{kNaN, 1}, {kNaN, 2}}}};
  EXPECT_EQ(multi_line_chart(none, "x", "y", "", {}, "", false, false), "");
  // The x range is exactly the finite x of all points and of the marker,
  // without padding; a point with a NaN y still widens it.
  const std::vector<LineSeries> s = {{"a", {{1, 1}, {3, kNaN}}}, {"b", {{2, 5}, {kNaN, 3}}}};
  const std::string body = multi_line_chart(s, "x", "y", "top", std::pair{0.5, 2.0}, "m", false, false);
  EXPECT_NE(body.find("<text class=\"zup-t\" x=\"96.0\" y=\"298\" text-anchor=\"middle\">0.5</text>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(">3</text>"), std::string::npos);
  EXPECT_NE(body.find("<text class=\"zup-mt\" x=\"96\" y=\"20\">top</text>"), std::string::npos);
  expect_sound(body);
}

// Nothing fails: hostile numbers and texts still give a sound document.
TEST(FigureLineChart, HostileInputsStaySound) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<ChartSeries> s = {series_of("<b>&\x01", {0, 1, 2}, {inf, -inf, kNaN}),
                                      series_of("q", {kNaN, 1e308, -1e308}, {1e308, -1e308, 0})};
  const std::vector<ChartBand> bands = {{kNaN, "x\"y"}, {inf, "x\"y"}};
  for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{{kNaN, 1}, {0, inf}, {3, 1}, {-1e308, 1e308}}) {
    LineChartFlags flags;
    flags.points = true;
    expect_sound(line_chart(s, bands, "x<", lo, hi, "y&", std::pair{kNaN, inf}, "m\"", "t>", flags));
    flags.log_x = true;
    expect_sound(line_chart(s, bands, "x<", lo, hi, "y&", std::pair{1.0, 1.0}, "m\"", "t>", flags));
  }
}

} // namespace
} // namespace zu::figures
