//===- text_placement_test.cpp - Tests of the pass that moves labels off each other --===//
//
// The placement pass over a finished figure body: labels that meet another
// text, a legend entry or a frame line move to the first free place; what
// stands clear, and the texts others keep clear of, stay as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"
#include "zu/figures/text_placement.h"

namespace zu::figures {
namespace {

std::string text(const char* cls, double x, double y, const char* s, const char* anchor = "start") {
  return std::string("<text class=\"") + cls + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) +
         "\" text-anchor=\"" + anchor + "\">" + s + "</text>";
}

constexpr const char* kFrame = "<rect class=\"zup-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";

// Every two plain texts of a body apart by the pass's gaps.
bool all_apart(const std::string& body) {
  const std::vector<TextBox> boxes = text_boxes(body);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (!(boxes[i].right + kTextSideGap <= boxes[j].left || boxes[j].right + kTextSideGap <= boxes[i].left ||
            boxes[i].bottom + kTextLineGap <= boxes[j].top || boxes[j].bottom + kTextLineGap <= boxes[i].top))
        return false;
  return true;
}

TEST(TextPlacement, LabelsClearOfEachOtherStay) {
  const std::string bodies[] = {
      "",
      kFrame + text("zup-lt", 120, 100, "left") + text("zup-lt", 300, 100, "right"),
      // Ticks and axis titles never move, even on each other.
      text("zup-t", 90, 60, "-1.25e-05", "end") + text("zup-t", 90, 64, "-1.5e-05", "end"),
      // Not plain text: copied as it stands.
      "<text class=\"zup-lt\" x=\"100\" y=\"100\">a<tspan>b</tspan></text><text class=\"zup-lt\" x=\"100\" "
      "y=\"100\">a<tspan>b</tspan></text>",
  };
  for (const std::string& body : bodies) EXPECT_EQ(place_texts(body, 520, 340), body);
}

TEST(TextPlacement, TheLaterLabelMovesAboveFirst) {
  // Two 13 px labels on one baseline: the second goes one line and the
  // gaps up (13 + 2 + 1 px), the first keeps its place.
  const std::string first = text("zup-lt", 200, 100, "passes the limit");
  const std::string placed = place_texts(kFrame + first + text("zup-lt", 210, 100, "Sc = 0.0151 m"), 520, 340);
  EXPECT_EQ(placed, kFrame + first + text("zup-lt", 210, 84, "Sc = 0.0151 m"));
}

TEST(TextPlacement, BackingAndStackedLinesMoveWithTheirLabel) {
  const std::string legend = "<rect class=\"zup-b\" x=\"300\" y=\"91\" width=\"12\" height=\"10\"/>" +
                             text("zup-lt", 316, 100, "mean");
  const std::string label = "<rect class=\"zup-lb\" x=\"298\" y=\"86\" width=\"60\" height=\"17\" rx=\"3\"/>" +
                            text("zup-mt", 300, 100, "Q = 5") + text("zup-mt", 300, 118, "at y = 1");
  const std::string placed = place_texts(kFrame + legend + label, 520, 340);
  // The legend entry stays; the label, its backing and its second line move
  // by one and the same step.
  ASSERT_EQ(placed.rfind(kFrame + legend, 0), 0u) << placed;
  EXPECT_TRUE(all_apart(placed)) << placed;
  const std::vector<TextBox> before = text_boxes(label), after = text_boxes(placed.substr((kFrame + legend).size()));
  ASSERT_EQ(after.size(), 2u);
  const double dx = after[0].left - before[0].left, dy = after[0].top - before[0].top;
  EXPECT_TRUE(dx != 0 || dy != 0);
  EXPECT_DOUBLE_EQ(after[1].left - before[1].left, dx);
  EXPECT_DOUBLE_EQ(after[1].top - before[1].top, dy);
  EXPECT_NE(placed.find("<rect class=\"zup-lb\" x=\"" + fixed1(298 + dx) + "\" y=\"" + fixed1(86 + dy) + "\""),
            std::string::npos)
      << placed;
}

TEST(TextPlacement, ALabelAcrossTheFrameLineMovesInside) {
  // "P = 0.1429" starting 40 px before the right frame line runs across it.
  const std::string placed = place_texts(kFrame + text("zup-vt", 464, 150, "P = 0.1429"), 520, 340);
  const std::vector<TextBox> boxes = text_boxes(placed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_GE(boxes[0].left, 97);
  EXPECT_LE(boxes[0].right, 503);
  EXPECT_GE(boxes[0].top, 45);
  EXPECT_LE(boxes[0].bottom, 277);
}

TEST(TextPlacement, ALabelOverAPointMovesOffIt) {
  // The turning point's label drawn over the station's marker next to it.
  const std::string station = "<circle class=\"zup-m\" cx=\"300.0\" cy=\"150.0\" r=\"6\"/>";
  const std::string turn = "<circle class=\"zup-d2\" cx=\"330.0\" cy=\"152.0\" r=\"5\"/>";
  const std::string placed =
      place_texts(kFrame + station + turn + text("zup-vt", 330, 140, "turn 1030 m, 96.12 m", "middle"), 520, 340);
  const std::vector<TextBox> boxes = text_boxes(placed);
  ASSERT_EQ(boxes.size(), 1u);
  for (const TextBox& point : {TextBox{294, 144, 306, 156}, TextBox{325, 147, 335, 157}})
    EXPECT_TRUE(boxes[0].clear_of(point, 0)) << placed;
  // Near its point still: within 80 px.
  EXPECT_LT(std::hypot((boxes[0].left + boxes[0].right) / 2 - 330, (boxes[0].top + boxes[0].bottom) / 2 - 152), 80);
  // Big circles (a graph's nodes) hold their texts: nothing moves.
  const std::string node = "<circle class=\"zup-k\" cx=\"200.0\" cy=\"100.0\" r=\"14\"/>" +
                           text("zup-bt", 200, 104, "A", "middle");
  EXPECT_EQ(place_texts(kFrame + node, 520, 340), kFrame + node);
}

TEST(TextPlacement, CrowdedLabelsEndApartOrStay) {
  // Twelve labels drawn on one spot spread out over the frame.
  std::string body = kFrame;
  for (int i = 0; i < 12; ++i) body += text("zup-lt", 250, 150, ("label " + std::to_string(i)).c_str());
  EXPECT_TRUE(all_apart(place_texts(body, 520, 340)));
  // In a figure with no free place the second label stays where drawn.
  const std::string tiny = text("zup-lt", 4, 14, "wide label here") + text("zup-lt", 4, 14, "wide label too");
  EXPECT_EQ(place_texts(tiny, 90, 18), tiny);
}

} // namespace
} // namespace zu::figures
