//===- decision_grid_test.cpp - Tests of the decision grid figure ---------===//

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/chooser_support.h"
#include "figures/svg_check.h"
#include "figures/sweep_support.h"
#include "zu/engine/solve.h"
#include "zu/figures/chooser.h"
#include "zu/figures/decision_grid.h"
#include "zu/figures/figure_request.h"

namespace zu::figures {
namespace {

#include "figures/data/decision_grid_expected.inc"

using testing::counted_budget;
using testing::input_number;
using testing::number_value;
using testing::solved;

std::size_t count(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}

TEST(FigureDecisionGrid, SideFollowsTheResolvesLeft) {
  struct Row {
    std::uint64_t left;
    std::size_t side;
  };
  // c = min(max(min(t, 25), trunc(0.6 t)), 121), side = floor(sqrt(c)) up to 11.
  const Row rows[] = {{0, 0}, {24, 0}, {25, 5}, {35, 5}, {36, 5}, {59, 5}, {60, 6}, {100, 7}, {201, 10}, {202, 11}, {400, 11},
                      {~std::uint64_t{0}, 11}};
  for (const Row& r : rows) EXPECT_EQ(decision_grid_side(r.left), r.side) << r.left;
}

TEST(FigureDecisionGrid, PickEvenlyAndCellEdges) {
  EXPECT_EQ(pick_evenly({1, 2, 3}, 5), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(pick_evenly({0, 1, 2, 3, 4, 5, 6}, 4), (std::vector<double>{0, 2, 4, 6}));
  EXPECT_EQ(pick_evenly({0, 1, 2, 3, 4, 5, 6, 7}, 5), (std::vector<double>{0, 1, 3, 5, 7}));
  EXPECT_EQ(cell_edges({1, 2, 4}), (std::vector<double>{0.5, 1.5, 3, 5}));
  EXPECT_EQ(cell_edges({3}), (std::vector<double>{3, 3}));
}

// A stand-in capability over x and y whose decision d is "big" when
// x * y > 2; the entered point (1, 2) gives "small".
AnswerFacts product_facts(const char* at_entry = "small") {
  AnswerFacts f;
  f.given = {{"x", EngineValue::float_value(1)}, {"y", EngineValue::float_value(2)}};
  f.outputs = {OutputEntry{"p", "", "product", number_value(2)},
               OutputEntry{"d", "", "decision", EngineValue(JsonValue::string(at_entry))}};
  f.plotted = {PlottedQuantity{"p", std::nullopt}};
  f.word_output = "d";
  f.answer_label = "p = 2;  d = small";
  return f;
}

SweepVariable plain(const char* name, double v, bool shaded) {
  SweepVariable s;
  s.input_name = name;
  s.label = name;
  s.entered = v;
  s.plotted = {PlottedQuantity{"p", std::nullopt}};
  if (shaded) s.shade_output = "d";
  return s;
}

ResolveFn product_decision(std::function<std::optional<std::string>(double, double)> decide) {
  return [decide](std::span<const GivenInput> in) {
    const double x = input_number(in, "x"), y = input_number(in, "y");
    const std::optional<std::string> d = decide(x, y);
    if (!d) return testing::refused();
    return solved({{"p", number_value(x * y)}, {"d", EngineValue(JsonValue::string(*d))}});
  };
}

TEST(FigureDecisionGrid, CellsRingLegendAndTexts) {
  ResolveBudget b = counted_budget(25, product_decision([](double x, double y) -> std::optional<std::string> {
    return x * y > 2 ? "big" : "small";
  }));
  const std::optional<FigureDraft> d = grid_figure(b, product_facts(), plain("x", 1, true), plain("y", 2, false));
  ASSERT_TRUE(d);
  EXPECT_EQ(b.started, kGridSide * kGridSide);
  std::string cells;
  for (const char* c : kGridCells) cells += c;
  EXPECT_EQ(d->body.substr(0, cells.size()), cells);  // the cells come first, in loop order
  EXPECT_NE(d->body.find(kGridRing), std::string::npos);
  // The legend: one swatch per decision, in order of first occurrence.
  EXPECT_NE(d->body.find(std::string("<rect class=\"zup-b\" x=\"")), std::string::npos);
  EXPECT_NE(d->body.find(std::string(">") + kGridCategories[0] + "</text>"), std::string::npos);
  EXPECT_NE(d->body.find(std::string(">") + kGridCategories[1] + "</text>"), std::string::npos);
  EXPECT_EQ(d->title, "Decision over x and y");
  EXPECT_EQ(d->caption, kGridCaption);

  std::vector<Figure> figs;
  push_figure("", "grid", figs, "decision", d, {});
  const testing::SvgFacts f = testing::parse_svg(figs.at(0).svg);
  EXPECT_TRUE(f.well_formed);
  EXPECT_TRUE(f.unknown_classes.empty());
  EXPECT_TRUE(f.bad_numbers.empty());
  EXPECT_EQ(f.elements.count("circle"), 2u);
}

TEST(FigureDecisionGrid, WhenThereIsNoFigure) {
  auto grid = [](std::uint64_t left, std::function<std::optional<std::string>(double, double)> decide,
                 bool shaded = true) {
    ResolveBudget b = counted_budget(left, product_decision(std::move(decide)));
    return grid_figure(b, product_facts(), plain("x", 1, shaded), plain("y", 2, false));
  };
  auto two = [](double x, double y) -> std::optional<std::string> { return x * y > 2 ? "big" : "small"; };
  EXPECT_TRUE(grid(25, two));
  EXPECT_FALSE(grid(24, two));                  // a 4 x 4 grid is too small
  EXPECT_FALSE(grid(25, two, /*shaded=*/false));  // nothing to colour by
  EXPECT_FALSE(grid(25, [](double, double) -> std::optional<std::string> { return "same"; }));
  // Five decisions, the fifth only in the very last cell (x and y largest).
  EXPECT_FALSE(grid(25, [](double x, double y) -> std::optional<std::string> {
    if (x * y > 6) return "e";
    return std::string(1, static_cast<char>('a' + static_cast<int>(x * y) % 4));
  }));
  // Seven decided cells are too few, eight enough; the others stay blank.
  for (const auto& [decided, drawn] : {std::pair{7, false}, std::pair{8, true}}) {
    int left_to_decide = decided;
    const std::optional<FigureDraft> d = grid(25, [&](double, double) -> std::optional<std::string> {
      if (left_to_decide == 0) return std::nullopt;
      return --left_to_decide % 2 ? "odd" : "even";
    });
    EXPECT_EQ(d.has_value(), drawn) << decided;
    if (d) {
      EXPECT_NE(d->caption.find("Decision for 8 5 x 5 combinations"), std::string::npos) << d->caption;
    }
  }
  // A decision text of 49 characters is no decision.
  EXPECT_FALSE(grid(25, [](double x, double y) -> std::optional<std::string> {
    return x * y > 2 ? std::string(49, 'b') : std::string("small");
  }));
}

// All samples of one input at 0: its axis runs from -1.12 to 1.12, and its
// cells have no height, so none is drawn. 150 re-solves left: a side of 9.
TEST(FigureDecisionGrid, OneSampleAxis) {
  ResolveBudget b = counted_budget(150, product_decision([](double x, double) -> std::optional<std::string> {
    return x > 1 ? "big" : "small";
  }));
  SweepVariable y = plain("y", 0, false);
  y.samples = std::vector<double>{0};
  const std::optional<FigureDraft> d = grid_figure(b, product_facts(), plain("x", 1, true), y);
  ASSERT_TRUE(d);
  EXPECT_EQ(count(d->body, "height=\"10\""), 2u);                 // the legend swatches
  EXPECT_EQ(count(d->body, "<rect class=\"zup-d"), 2u);           // solid,
  EXPECT_EQ(count(d->body, "<rect class=\"zup-b"), 0u);           // and no cell
  EXPECT_NE(d->body.find("cy=\"161.0\" r=\"8\""), std::string::npos);  // 278 - 1.12 / 2.24 * 234
}

// The chooser draws the grid for an answer whose decisive output is a word:
// the flow regime over velocity and depth around the user's values.
TEST(FigureDecisionGrid, ChooserDrawsTheGridForAWordAnswer) {
  const Model model = testing::flow_regime_model();
  const std::string request =
      R"({"key":"flow_regime","inputs":{"V":"2.5 m/s","h":"0.6 m"},"clock":false,"budget":400})";
  JsonRead parsed = json_parse(figure_request(model, request));
  ASSERT_TRUE(parsed.ok());
  const JsonValue* grid = nullptr;
  for (const JsonValue& f : parsed.value().items())
    if (f.find("kind")->as_string() == "decision") grid = &f;
  ASSERT_NE(grid, nullptr) << json_write(parsed.value());
  const std::string title = grid->find("title")->as_string();
  EXPECT_TRUE(title == "Flow regime over V and h" || title == "Flow regime over h and V") << title;
  const std::string svg = grid->find("svg")->as_string();
  const testing::SvgFacts f = testing::parse_svg(svg);
  EXPECT_TRUE(f.well_formed);
  EXPECT_TRUE(f.unknown_classes.empty());
  EXPECT_TRUE(f.bad_numbers.empty());
  EXPECT_GE(count(svg, "<rect class=\"zup-b\""), 2u);
  EXPECT_GE(count(svg, "<rect class=\"zup-b2\""), 2u);
  EXPECT_NE(svg.find(">subcritical</text>"), std::string::npos);
  EXPECT_NE(svg.find(">supercritical</text>"), std::string::npos);
  // Fr = 2.5 / sqrt(9.80665 * 0.6) = 1.03: the user's values are supercritical.
  EXPECT_NE(grid->find("caption")->as_string().find("which give supercritical."), std::string::npos);
}

} // namespace
} // namespace zu::figures
