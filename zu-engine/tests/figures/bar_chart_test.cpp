//===- bar_chart_test.cpp - Tests of bar charts and heat cells ------------===//

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "figures/bars_expected.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/figures/bar_chart.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;

using testing::BarExpected;
using testing::HeatCellsExpected;
using testing::kBarsAbc;
using testing::kBarsLog;
using testing::kBarsNegative;
using testing::kBarsTwoSeries;
using testing::kBarsUneven;
using testing::kBarsZero;
using testing::kCellsOneRow;
using testing::kCellsSquare;

// The text must be valid JSON, since value() is taken with no check of the parse.
EngineValue json_of(const std::string& text) { return EngineValue(json_parse(text).value()); }

// Keeps the order of its input, so bar i can be matched with expected row i. The prefix takes in
// zup-b, zup-b2 and zup-b4, while the name test keeps out the value texts, whose class zup-bt
// shares it.
std::vector<SvgElement> bars_of(const std::vector<SvgElement>& all) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : all)
    // Legend swatches (at y 28) are not bars.
    if (e.name == "rect" && e.attr("class").starts_with("zup-b") && e.attr("y") != "28") out.push_back(e);
  return out;
}

// Fills every slot with a number. An empty slot has to be built by hand with std::nullopt, as
// NothingWithoutLabelsOrValues does.
BarSeries series_of(const std::vector<double>& v, const char* name = "s") {
  BarSeries s{name, {}};
  for (double x : v) s.values.emplace_back(x);
  return s;
}

// Attributes are compared as strings, so a change in rounding or in the number of decimals fails
// here as well as a wrong position.
TEST(BarChart, GeometryAgainstIndependentValues) {
  struct Row {
    const BarExpected& expected;
    std::vector<std::string> labels;
    std::vector<BarSeries> series;
  };
  const Row rows[] = {
      {kBarsAbc, {"a", "b", "c"}, {series_of({1, 2, 3})}},
      {kBarsLog, {"a", "b"}, {series_of({1, 100000})}},
      {kBarsNegative, {"a", "b"}, {series_of({-2, 3})}},
      {kBarsZero, {"a"}, {series_of({0})}},
      {kBarsTwoSeries, {"a", "b", "c"}, {series_of({1, 2, 3}, "p"), series_of({3, 1, 2}, "q")}},
      // Entries beyond the last label draw nothing but count for the axis.
      {kBarsUneven, {"a", "b"}, {series_of({1, 2, 9}, "p"), series_of({4}, "q")}},
  };
  for (const Row& r : rows) {
    // Starts as false so that the check passes only if body_elements sets it.
    bool sound = false;
    const std::vector<SvgElement> all = body_elements(bar_chart(r.labels, r.series, {}, "", "Value", "top"), &sound);
    EXPECT_TRUE(sound);
    const std::vector<SvgElement> bars = bars_of(all);
    const std::vector<SvgElement> texts = with_class(all, "text", "zup-bt");
    // Fatal, because the loop below indexes the expected table by bar number.
    ASSERT_EQ(bars.size(), r.expected.bars.size()) << r.expected.base;
    // One value text per bar is required, which lets texts[i] be read as the text of bars[i].
    ASSERT_EQ(texts.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const auto& e = r.expected.bars[i];
      EXPECT_EQ(bars[i].attr("x"), e[0]);
      EXPECT_EQ(bars[i].attr("y"), e[1]);
      EXPECT_EQ(bars[i].attr("width"), e[2]);
      EXPECT_EQ(bars[i].attr("height"), e[3]);
      EXPECT_EQ(texts[i].attr("x"), e[4]);
      EXPECT_EQ(texts[i].attr("y"), e[5]);
    }
  }
}

TEST(BarChart, WorkedExampleTexts) {
  const std::vector<std::string> labels = {"a", "b", "c"};
  const std::string body = bar_chart(labels, std::vector<BarSeries>{series_of({1, 2, 3})}, {}, "", "", "");
  // The text's anchor repeats these numbers as edges: 134.0 + 59.0 = 193.0 on the right and 204.5
  // + 62.3 = 266.8 at the base. The text stands 4 px above the bar, at 200.5.
  EXPECT_NE(body.find(R"(<rect class="zup-b" x="134.0" y="204.5" width="59.0" height="62.3"/>)"), std::string::npos);
  // The value names its own bar: the anchor is the rectangle drawn, down
  // to the base line at 266.8 (the tallest bar leaves two lines over it).
  EXPECT_NE(body.find(R"(<text class="zup-bt" x="164.0" y="200.5" text-anchor="middle" )"
                      R"(data-anchor="bar 134.0 204.5 193.0 266.8">1</text>)"),
            std::string::npos);
  // The category labels stand 136 px apart, and the first shares its x with the value text of bar
  // a.
  for (const char* x : {"164.0", "300.0", "436.0"})
    EXPECT_NE(body.find(std::string(R"(<text class="zup-t" x=")") + x + R"(" y="298" text-anchor="middle">)"),
              std::string::npos);
  // A negative value writes its text under the bar's end, always: the axis
  // leaves twice the pad below the lowest bar, so the bar ends at 256.8
  // (186.1 + 70.7, bars_expected.py) and its text stands 13 px below.
  const std::string neg = bar_chart(std::vector<std::string>{"a", "b"}, std::vector<BarSeries>{series_of({-2, 3})}, {},
                                    "", "", "");
  // The search string starts at the y attribute, so it fixes the height of the text and leaves its
  // x open.
  EXPECT_NE(neg.find(R"(y="269.8" text-anchor="middle" data-anchor="bar )"), std::string::npos);
  EXPECT_NE(neg.find(R"(">-2</text>)"), std::string::npos);
  // Every negative bar of a row, the deepest included, has its text below.
  const std::string row = bar_chart(std::vector<std::string>{"a", "b", "c"},
                                    std::vector<BarSeries>{series_of({0.2998, -0.03891, -0.2609})}, {}, "", "", "");
  const std::vector<SvgElement> elements = body_elements(row);
  std::size_t negatives = 0;
  // Relies on a value text directly following its rectangle. The bound i + 1 < size() also holds
  // for an empty list, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    const SvgElement &bar = elements[i], &text = elements[i + 1];
    // Passes over neighbours that are not a bar with its text, and over the positive bar 0.2998.
    if (bar.name != "rect" || text.attr("class") != "zup-bt" || !text.text.starts_with("-")) continue;
    // SVG y grows downward, so y + height is the lower end of the bar and a larger y lies below
    // it.
    EXPECT_GT(std::stod(text.attr("y")), std::stod(bar.attr("y")) + std::stod(bar.attr("height"))) << text.text;
    ++negatives;
  }
  // Two of the three values are negative. Without this count the test would also pass if the loop
  // matched no pair.
  EXPECT_EQ(negatives, 2u);
}

// An empty string is the result when there is nothing to draw: no labels, no series, or a series
// whose only slot holds no number.
TEST(BarChart, NothingWithoutLabelsOrValues) {
  const std::vector<std::string> none;
  const std::vector<std::string> one = {"a"};
  EXPECT_EQ(bar_chart(none, std::vector<BarSeries>{series_of({1})}, {}, "", "", ""), "");
  EXPECT_EQ(bar_chart(one, std::vector<BarSeries>{}, {}, "", "", ""), "");
  BarSeries absent{"s", {std::nullopt}};
  EXPECT_EQ(bar_chart(one, std::vector<BarSeries>{absent}, {}, "", "", ""), "");
}

TEST(BarChart, ClassesMarksAndLegend) {
  const std::vector<std::string> labels = {"a", "b", "c"};
  auto classes = [](const std::string& body) {
    std::vector<std::string> out;
    for (const SvgElement& e : bars_of(body_elements(body))) out.push_back(e.attr("class"));
    return out;
  };
  // Marks are positions counted from 0: the marked bar b gets zup-b, the others the class zup-b4.
  const std::vector<std::size_t> marks = {1};
  EXPECT_EQ(classes(bar_chart(labels, std::vector<BarSeries>{series_of({1, 2, 3})}, marks, "", "", "")),
            (std::vector<std::string>{"zup-b4", "zup-b", "zup-b4"}));
  // Here a single position takes the place of the list, and 2 marks the last bar.
  EXPECT_EQ(classes(single_series_bars(labels, series_of({1, 2, 3}), 2, "", "", "")),
            (std::vector<std::string>{"zup-b4", "zup-b4", "zup-b"}));
  // With two series the marks are ignored; the legend names both.
  const std::string two =
      bar_chart(labels, std::vector<BarSeries>{series_of({1, 2, 3}, "p"), series_of({3, 1, 2}, "q")}, marks, "", "", "");
  const std::vector<SvgElement> all = body_elements(two);
  std::vector<std::string> cls;
  for (const SvgElement& e : bars_of(all)) cls.push_back(e.attr("class"));
  // The classes alternate because bars are drawn category by category, p before q, and not one
  // whole series after the other.
  EXPECT_EQ(cls, (std::vector<std::string>{"zup-b", "zup-b2", "zup-b", "zup-b2", "zup-b", "zup-b2"}));
  // The legend reads left to right in series order.
  std::vector<SvgElement> legend = with_class(all, "text", "zup-lt");
  ASSERT_EQ(legend.size(), 2u);
  // Sorts by position, so the order in which the entries are written does not matter. The x values
  // are compared as numbers because as text "96" would sort after "100".
  if (std::stod(legend[0].attr("x")) > std::stod(legend[1].attr("x"))) std::swap(legend[0], legend[1]);
  EXPECT_EQ(legend[0].text + legend[1].text, "pq");
  // 3 categories by 6 series: 18 bars, no value texts.
  std::vector<BarSeries> six;
  // The six bars of the two-series chart in the geometry test still carry value texts; these 18 do
  // not.
  for (int j = 0; j < 6; ++j) six.push_back(series_of({1, 2, 3}));
  const std::vector<SvgElement> many = body_elements(bar_chart(labels, six, {}, "", "", ""));
  EXPECT_TRUE(with_class(many, "text", "zup-bt").empty());
}

TEST(BarChart, CategoryLabelsThinnedAndCut) {
  // Draws n equal labels over n bars of height 1 and returns the category texts, found by their y
  // of 298. The size of the result shows thinning, its first entry shows cutting.
  auto labels_of = [](std::size_t n, const std::string& label) {
    const std::vector<std::string> labels(n, label);
    std::vector<double> v(n, 1.0);
    std::vector<std::string> out;
    for (const SvgElement& e : with_class(body_elements(bar_chart(labels, std::vector<BarSeries>{series_of(v)}, {}, "",
                                                                  "", "")),
                                          "text", "zup-t"))
      if (e.attr("y") == "298") out.push_back(e.text);
    return out;
  };
  // At 15 labels, positions 0, 2, up to 14 remain, which makes 8. At 14 none is dropped yet.
  EXPECT_EQ(labels_of(15, "x").size(), 8u);  // every second of 15
  EXPECT_EQ(labels_of(14, "x").size(), 14u);
  // The room for a label shrinks as the count grows. Among 8 labels, this one of 16 characters
  // keeps 9 and three dots, 12 in all; among 9 it keeps 3 and the dots, 6 in all.
  EXPECT_EQ(labels_of(8, "abcdefghijklmnop").front(), "abcdefghi...");
  EXPECT_EQ(labels_of(9, "abcdefghijklmnop").front(), "abc...");
  // A label from a model is escaped.
  EXPECT_EQ(labels_of(2, "a<b&c").front(), "a<b&c");
}

TEST(HeatCells, WorkedExample) {
  const std::vector<std::string> rows = {"row"};
  const std::vector<std::string> cols = {"first column", "second"};
  // The sign picks the class and the magnitude the shade. The largest, 4, gets 0.90 and a zero
  // would get 0.12, so -2 lies halfway: 0.12 + 0.78 * 2 / 4 = 0.51.
  const std::string body = heat_cells({{4, -2}}, rows, cols, "top");
  // Cells start 70 px apart, at 237.0 and 307.0, but are drawn 69 px wide, which leaves a 1 px
  // gap.
  EXPECT_NE(body.find(R"(<rect class="zup-hp" x="237.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.90"/>)"),
            std::string::npos);
  EXPECT_NE(body.find(R"(<rect class="zup-hn" x="307.0" y="52.0" width="69.0" height="69.0" fill-opacity="0.51"/>)"),
            std::string::npos);
  bool sound = false;
  const std::vector<SvgElement> all = body_elements(body, &sound);
  EXPECT_TRUE(sound);
  const std::vector<SvgElement> numbers = with_class(all, "text", "zup-ht");
  ASSERT_EQ(numbers.size(), 2u);
  // The middle of the full 70 px cell, 237.0 + 35, and not of the 69 px drawn.
  EXPECT_EQ(numbers[0].attr("x"), "272.0");
  EXPECT_EQ(numbers[1].attr("x"), "342.0");
  // The cell's middle is at 52 + 35 = 87, and the text's base line lies 4.9 lower, 0.35 of the
  // font size 14.
  EXPECT_EQ(numbers[0].attr("y"), "91.9");
  EXPECT_EQ(numbers[0].attr("font-size"), "14");
  const std::vector<SvgElement> labels = with_class(all, "text", "zup-lt");
  // The row label and the two column labels share one class, so the indexes below depend on the
  // row label being drawn first.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].attr("x") + "," + labels[0].attr("y"), "232.0,91.0");
  EXPECT_EQ(labels[1].attr("x") + "," + labels[1].attr("y"), "272.0,137.0");
  EXPECT_EQ(labels[2].attr("x") + "," + labels[2].attr("y"), "342.0,137.0");
  EXPECT_EQ(labels[1].attr("font-size"), "12");
  EXPECT_EQ(labels[1].text, "..column");  // at most 8 characters, keeping the end
  EXPECT_EQ(labels[2].text, "second");
}

TEST(HeatCells, CellsAgainstIndependentValues) {
  const double nan = std::nan("");
  struct Row {
    const HeatCellsExpected& expected;
    std::vector<std::vector<double>> rows;
  };
  const Row rows[] = {{kCellsOneRow, {{4, -2}}}, {kCellsSquare, {{1, -3, 0.5}, {2, nan, -1}, {0, 6, 3}}}};
  for (const Row& r : rows) {
    const std::vector<SvgElement> all = body_elements(heat_cells(r.rows, {}, {}, ""));
    std::vector<SvgElement> cells;
    // Blank cells share the class zup-f with a rectangle at x 96 that is not a cell, so x has to
    // tell them apart.
    for (const SvgElement& e : all)
      if (e.name == "rect" && (e.attr("class") == "zup-hp" || e.attr("class") == "zup-hn" ||
                               (e.attr("class") == "zup-f" && e.attr("x") != "96")))
        cells.push_back(e);
    ASSERT_EQ(cells.size(), r.expected.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto& e = r.expected.cells[i];
      EXPECT_EQ(cells[i].attr("class"), e[0]);
      EXPECT_EQ(cells[i].attr("x"), e[1]);
      EXPECT_EQ(cells[i].attr("y"), e[2]);
      EXPECT_EQ(cells[i].attr("fill-opacity"), e[3]);
      // A blank cell takes the full cell size, a shaded one 1 px less.
      const double a = std::stod(r.expected.size);
      // An expected opacity that is an empty string has a zero first character and marks a blank
      // cell. For a size of 70, a shaded cell is 69 wide and a blank one 70.
      EXPECT_DOUBLE_EQ(std::stod(cells[i].attr("width")), e[3][0] ? a - 1 : a);
    }
  }
}

TEST(HeatCells, LargeAndOddMatrices) {
  std::vector<std::vector<double>> big(20, std::vector<double>(20, 1.0));
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back(std::to_string(i));
  const std::vector<SvgElement> all = body_elements(heat_cells(big, names, names, ""));
  const std::vector<SvgElement> cells = with_class(all, "rect", "zup-hp");
  ASSERT_EQ(cells.size(), 400u);
  EXPECT_EQ(cells[0].attr("x"), "180.0");
  EXPECT_EQ(cells[0].attr("width"), "11.7");  // cell size 12.7
  EXPECT_TRUE(with_class(all, "text", "zup-ht").empty());
  const std::vector<SvgElement> labels = with_class(all, "text", "zup-lt");
  // That is 10 row labels and 10 column labels.
  EXPECT_EQ(labels.size(), 20u);  // every second row and column
  EXPECT_EQ(labels[0].attr("font-size"), "8");
  // Zeros only: the lightest shade everywhere.
  for (const SvgElement& e : with_class(body_elements(heat_cells({{0, 0}, {0, 0}}, {}, {}, "")), "rect", "zup-hp"))
    EXPECT_EQ(e.attr("fill-opacity"), "0.12");
  // A longer second row runs past the grid the first row sets.
  const std::vector<SvgElement> ragged = with_class(body_elements(heat_cells({{1, 2}, {1, 2, 3}}, {}, {}, "")), "rect",
                                                    "zup-hp");
  ASSERT_EQ(ragged.size(), 5u);
  // The last of the 2 + 3 cells, in the third column: 237.0 + 2 * 70 = 377.0.
  EXPECT_EQ(ragged[4].attr("x"), "377.0");
}

TEST(MatrixRows, ShapesAccepted) {
  struct Row {
    std::string json;
    bool matrix;
  };
  // A well-formed matrix of 41 rows with one number each, refused for its row count.
  std::string forty_one = "[";
  for (int i = 0; i < 41; ++i) forty_one += std::string(i ? "," : "") + "[1]";
  forty_one += "]";
  // Of the refused texts, 1e999 is valid JSON but too large for a double, and the last is a JSON
  // string that only looks like a matrix.
  const Row rows[] = {{"[[1,2],[3,4]]", true}, {"[[1]]", true},     {"[[1,2],[3]]", false}, {forty_one, false},
                      {"[[1,\"x\"]]", false},  {"[]", false},       {"[[]]", false},        {"[1,2]", false},
                      {"[[1e999]]", false},    {"\"[[1]]\"", false}};
  for (const Row& r : rows) EXPECT_EQ(matrix_rows(json_of(r.json)).has_value(), r.matrix) << r.json;
  EXPECT_EQ(*matrix_rows(json_of("[[1,2],[3,4]]")), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
}

TEST(ComputedTitle, TheOrComputed) {
  // A label that opens with the word "the" gets a suffix, the others a prefix. "Theta" shows that
  // the whole word is needed, and "NPSH" that an acronym keeps its capitals where "Flow" loses its
  // own.
  const std::pair<const char*, const char*> rows[] = {
      {"The discharge", "The discharge, as computed"},
      {"the head loss", "The head loss, as computed"},
      {"Flow depth", "The computed flow depth"},
      {"NPSH margin", "The computed NPSH margin"},
      {"Theta", "The computed theta"},
      {"stiffness", "The computed stiffness"},
  };
  for (const auto& [label, title] : rows) EXPECT_EQ(computed_title(label), title);
  // The label is cut to 70 characters, 67 and three dots, before the prefix is added.
  EXPECT_EQ(computed_title(std::string(80, 'x')), "The computed " + std::string(67, 'x') + "...");
}

TEST(TruncateFront, KeepsTheEnd) {
  EXPECT_EQ(truncate_front("abcdef", 6), "abcdef");
  EXPECT_EQ(truncate_front("abcdefg", 6), "..defg");
  // The limit counts characters, not bytes: the last four kept here take 6 bytes in UTF-8, and the
  // two dots come on top.
  EXPECT_EQ(truncate_front("\u00e9t\u00e9 d\u00e9j\u00e0", 6), "..d\u00e9j\u00e0");
}

// The meaning comes last here, though third in OutputEntry, so that it can be left out.
OutputEntry entry(const char* name, const char* unit, const std::string& json, const char* meaning = "") {
  return OutputEntry{name, unit, meaning, json_of(json)};
}

TEST(KeyedBars, ObjectsOfNamedNumbers) {
  AnswerFacts facts;
  facts.outputs = {entry("z", "", R"({"re":1,"im":2})"), entry("share", "m", R"({"a":1,"b":"x","c":2})", "the share")};
  // The second argument is the least number of numeric members. The output z is passed over
  // although re and im are both numbers, and share qualifies with a and c, its text member b being
  // skipped.
  std::optional<FigureDraft> d = keyed_bars_figure(facts, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The share, as computed");
  EXPECT_EQ(d->caption, "The share for your inputs: a 1, c 2.");
  EXPECT_EQ(bars_of(body_elements(d->body)).size(), 2u);
  // One numeric member: only as the last resort.
  facts.outputs = {entry("w", "", R"({"a":1,"b":"x"})")};
  EXPECT_FALSE(keyed_bars_figure(facts, 2));
  EXPECT_TRUE(keyed_bars_figure(facts, 1));
  // More than 30 members is passed over.
  std::string big = "{";
  // Builds 31 members, one over the limit. All are numbers, so the minimum of 1 cannot be the
  // reason for the refusal.
  for (int i = 0; i < 31; ++i) big += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":1";
  facts.outputs = {entry("w", "", big + "}")};
  EXPECT_FALSE(keyed_bars_figure(facts, 1));
}

} // namespace
} // namespace zu::figures
