//===- heat_map_test.cpp - Tests of heat maps, sample ranges and text widths --===//

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <optional>
#include <string>
#include <vector>

#include "figures/bars_expected.h"
#include "figures/svg_check.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;
using Columns = std::vector<std::vector<std::optional<double>>>;

// The legend's texts on its line at y 37, left to right, joined by spaces.
std::string legend_text(const std::vector<SvgElement>& all) {
  std::vector<std::pair<double, std::string>> parts;
  for (const SvgElement& e : with_class(all, "text", "zup-lt"))
    if (e.attr("y") == "37") parts.emplace_back(std::stod(e.attr("x")), e.text);
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& [x, t] : parts) out += (out.empty() ? "" : " ") + t;
  return out;
}

// The cells of a heat map, without the legend's two swatches (above the
// plot, at y 28).
std::vector<SvgElement> heat_cells(const std::vector<SvgElement>& all) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : with_class(all, "rect", "zup-hp"))
    if (e.attr("y") != "28.0") out.push_back(e);
  return out;
}

TEST(HeatMap, CellsRingAndLegendAgainstIndependentValues) {
  struct Row {
    const testing::HeatMapExpected& expected;
    std::vector<double> xs, ys;
    Columns columns;
    bool x_log, y_log;
    double ring_x, ring_y;
  };
  const Row rows[] = {
      // A blank cell is not drawn; a third column past the x values would not be either.
      {testing::kMapLinear, {0, 1, 2}, {10, 20}, {{1, 2}, {3, std::nullopt}, {5, 6}}, false, false, 1, 15},
      // 1e-15 next to 5 counts as 0; the middle log column spans sqrt(10) to sqrt(1000).
      {testing::kMapLog, {1, 10, 100}, {0.1, 1}, {{1e-15, 5}, {2, 3}, {4, 1}}, true, true, 10, 0.3},
  };
  for (const Row& r : rows) {
    bool sound = false;
    const std::vector<SvgElement> all = body_elements(
        heat_map(r.xs, r.ys, r.columns, r.ring_x, r.ring_y, "x <title>", "y", "top", r.x_log, r.y_log), &sound);
    EXPECT_TRUE(sound);
    const std::vector<SvgElement> cells = heat_cells(all);
    ASSERT_EQ(cells.size(), r.expected.cells.size()) << r.expected.legend;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto& e = r.expected.cells[i];
      EXPECT_EQ(cells[i].attr("x"), e[0]);
      EXPECT_EQ(cells[i].attr("y"), e[1]);
      EXPECT_EQ(cells[i].attr("width"), e[2]);
      EXPECT_EQ(cells[i].attr("height"), e[3]);
      EXPECT_EQ(cells[i].attr("fill-opacity"), e[4]);
    }
    const std::vector<SvgElement> ring = with_class(all, "circle", "zup-k");
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].attr("r"), "8");
    EXPECT_EQ(ring[0].attr("cx"), r.expected.ring_x);
    EXPECT_EQ(ring[0].attr("cy"), r.expected.ring_y);
    EXPECT_EQ(with_class(all, "circle", "zup-m").size(), 1u);
    EXPECT_EQ(legend_text(all), r.expected.legend);
  }
}

TEST(HeatMap, FlatValuesAndEmptyCases) {
  const std::vector<double> xs = {0, 1}, ys = {0, 1};
  const std::string flat = heat_map(xs, ys, Columns{{7, 7}, {7, 7}}, 0, 0, "", "", "", false, false);
  for (const SvgElement& e : with_class(body_elements(flat), "rect", "zup-hp")) EXPECT_EQ(e.attr("fill-opacity"), "0.50");
  EXPECT_EQ(heat_cells(body_elements(flat)).size(), 4u);
  EXPECT_EQ(legend_text(body_elements(flat)), "7 to 7");
  // A single x value, no numeric cell: nothing at all.
  const std::vector<double> one = {1};
  EXPECT_EQ(heat_map(one, ys, Columns{{1, 2}}, 0, 0, "", "", "", false, false), "");
  EXPECT_EQ(heat_map(xs, ys, Columns{{std::nullopt}, {}}, 0, 0, "", "", "", false, false), "");
  // Fewer columns than x values: the axes still span every x value.
  const std::vector<double> three = {0, 1, 2};
  const std::string partial = heat_map(three, ys, Columns{{1, 2}}, 2, 1, "", "", "", false, false);
  EXPECT_EQ(heat_cells(body_elements(partial)).size(), 2u);
  EXPECT_NE(partial.find(R"(<circle class="zup-k" cx="504.0" cy="44.0" r="8"/>)"), std::string::npos);
}

// The legend's swatches are the faintest and the strongest cell as drawn, so
// they tell the truth on either panel: on the light one the greatest value is
// the darkest, on the dark one the brightest. Colours composited the way the
// rasteriser does (straight alpha over the panel), luminance by WCAG.
TEST(HeatMap, LegendSwatchesMatchTheCellsOnBothPanels) {
  struct Rgb {
    double r, g, b;
  };
  auto over_panel = [](double opacity, Rgb panel) {
    const Rgb accent{0xe0 / 255.0, 0x30 / 255.0, 0x6f / 255.0};
    return Rgb{accent.r * opacity + panel.r * (1 - opacity), accent.g * opacity + panel.g * (1 - opacity),
               accent.b * opacity + panel.b * (1 - opacity)};
  };
  auto luminance = [](Rgb c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  const std::vector<double> xs = {0, 1, 2}, ys = {0, 1};
  const std::string body = heat_map(xs, ys, Columns{{1.02, 30}, {200, 4950}, {7, 12}}, 1, 0, "", "", "", false, false);
  const std::vector<SvgElement> all = body_elements(body);
  EXPECT_EQ(legend_text(all), "1.02 to 4950");
  EXPECT_EQ(body.find("light"), std::string::npos);
  EXPECT_EQ(body.find("dark"), std::string::npos);
  // Cells and swatches by their opacity: the swatches are the two on y 28.
  double low_cell = 2, high_cell = -1;
  std::vector<std::pair<double, double>> swatches;  // (x, opacity)
  for (const SvgElement& e : with_class(all, "rect", "zup-hp")) {
    const double o = std::stod(e.attr("fill-opacity"));
    if (e.attr("y") == "28.0") {
      swatches.emplace_back(std::stod(e.attr("x")), o);
    } else {
      low_cell = std::min(low_cell, o);
      high_cell = std::max(high_cell, o);
    }
  }
  ASSERT_EQ(swatches.size(), 2u);
  std::sort(swatches.begin(), swatches.end());
  EXPECT_EQ(swatches[0].second, low_cell);   // beside 1.02
  EXPECT_EQ(swatches[1].second, high_cell);  // beside 4950
  struct Panel {
    const char* name;
    Rgb colour;
    bool greatest_brightest;
  };
  for (const Panel& p : {Panel{"light", {0xf7 / 255.0, 0xf5 / 255.0, 0xf1 / 255.0}, false},
                         Panel{"dark", {0x1c / 255.0, 0x1c / 255.0, 0x26 / 255.0}, true}}) {
    const double low = luminance(over_panel(swatches[0].second, p.colour));
    const double high = luminance(over_panel(swatches[1].second, p.colour));
    EXPECT_EQ(high > low, p.greatest_brightest) << p.name;
  }
  // Each number sits just right of its own swatch.
  for (const SvgElement& e : with_class(all, "text", "zup-lt")) {
    if (e.text == "1.02") { EXPECT_LT(swatches[0].first, std::stod(e.attr("x"))); }
    if (e.text == "4950") { EXPECT_LT(swatches[1].first, std::stod(e.attr("x"))); }
  }
}

TEST(SampleRange, EvenAndGeometric) {
  for (const testing::SampleRangeCase& c : testing::kSampleRanges) {
    const std::vector<double> got = sample_range(c.count, c.log, c.low, c.high);
    ASSERT_EQ(got.size(), c.values.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.values[i]) << c.count;
  }
}

TEST(TextWidth, MeasuredIn13PxText) {
  EXPECT_DOUBLE_EQ(text_width("ab", false), measured_width("ab", "zup-lt"));
  EXPECT_DOUBLE_EQ(text_width("ab", true), measured_width("ab", "zup-bt"));
  EXPECT_GT(text_width("ab", true), text_width("ab", false));
  EXPECT_DOUBLE_EQ(text_width("", true), 0);
}

} // namespace
} // namespace zu::figures
