#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/bars_expected.h"
#include "figures/svg_check.h"
#include "zu/figures/heat_map.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;
using Columns = std::vector<std::vector<std::optional<double>>>;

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
    const std::vector<SvgElement> cells = with_class(all, "rect", "zup-hp");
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
    bool legend = false;
    for (const SvgElement& e : with_class(all, "text", "zup-lt"))
      legend = legend || (e.text == r.expected.legend && e.attr("x") == "504" && e.attr("y") == "37");
    EXPECT_TRUE(legend) << r.expected.legend;
  }
}

TEST(HeatMap, FlatValuesAndEmptyCases) {
  const std::vector<double> xs = {0, 1}, ys = {0, 1};
  const std::string flat = heat_map(xs, ys, Columns{{7, 7}, {7, 7}}, 0, 0, "", "", "", false, false);
  for (const SvgElement& e : with_class(body_elements(flat), "rect", "zup-hp")) EXPECT_EQ(e.attr("fill-opacity"), "0.50");
  EXPECT_NE(flat.find(">light 7 to dark 7</text>"), std::string::npos);
  // A single x value, no numeric cell: nothing at all.
  const std::vector<double> one = {1};
  EXPECT_EQ(heat_map(one, ys, Columns{{1, 2}}, 0, 0, "", "", "", false, false), "");
  EXPECT_EQ(heat_map(xs, ys, Columns{{std::nullopt}, {}}, 0, 0, "", "", "", false, false), "");
  // Fewer columns than x values: the axes still span every x value.
  const std::vector<double> three = {0, 1, 2};
  const std::string partial = heat_map(three, ys, Columns{{1, 2}}, 2, 1, "", "", "", false, false);
  EXPECT_EQ(with_class(body_elements(partial), "rect", "zup-hp").size(), 2u);
  EXPECT_NE(partial.find(R"(<circle class="zup-k" cx="504.0" cy="44.0" r="8"/>)"), std::string::npos);
}

TEST(SampleRange, EvenAndGeometric) {
  for (const testing::SampleRangeCase& c : testing::kSampleRanges) {
    const std::vector<double> got = sample_range(c.count, c.log, c.low, c.high);
    ASSERT_EQ(got.size(), c.values.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.values[i]) << c.count;
  }
}

TEST(TextWidth, CharactersNotBytes) {
  EXPECT_DOUBLE_EQ(text_width("ab", false), 14.4);
  EXPECT_DOUBLE_EQ(text_width("ab", true), 15.8);
  EXPECT_DOUBLE_EQ(text_width("\u00e9a", false), 14.4);
  EXPECT_DOUBLE_EQ(text_width("", true), 0);
}

} // namespace
} // namespace zu::figures
