//===- text_placement_test.cpp - Tests of the pass that moves labels off each other --===//
//
// The placement pass over a finished figure body: labels that meet another
// text, a legend entry or a frame line move to the first free place; what
// stands clear, and the texts others keep clear of, stay as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "zu/figures/anchors.h"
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
  for (const std::string& body : bodies) EXPECT_EQ(place_texts(body, 520, 340).body, body);
}

TEST(TextPlacement, TheLaterLabelMovesAboveFirst) {
  // Two 13 px labels on one baseline: the second goes one line and the
  // gaps up (13 + 2 + 1 px), the first keeps its place.
  const std::string first = text("zup-lt", 200, 100, "passes the limit");
  const std::string placed = place_texts(kFrame + first + text("zup-lt", 210, 100, "Sc = 0.0151 m"), 520, 340).body;
  EXPECT_EQ(placed, kFrame + first + text("zup-lt", 210, 84, "Sc = 0.0151 m"));
}

TEST(TextPlacement, BackingAndStackedLinesMoveWithTheirLabel) {
  const std::string legend = "<rect class=\"zup-b\" x=\"300\" y=\"91\" width=\"12\" height=\"10\"/>" +
                             text("zup-lt", 316, 100, "mean");
  const std::string label = "<rect class=\"zup-lb\" x=\"298\" y=\"86\" width=\"60\" height=\"17\" rx=\"3\"/>" +
                            text("zup-mt", 300, 100, "Q = 5") + text("zup-mt", 300, 118, "at y = 1");
  const std::string placed = place_texts(kFrame + legend + label, 520, 340).body;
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
  const std::string placed = place_texts(kFrame + text("zup-vt", 464, 150, "P = 0.1429"), 520, 340).body;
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
      place_texts(kFrame + station + turn + text("zup-vt", 330, 140, "turn 1030 m, 96.12 m", "middle"), 520, 340).body;
  const std::vector<TextBox> boxes = text_boxes(placed);
  ASSERT_EQ(boxes.size(), 1u);
  for (const TextBox& point : {TextBox{294, 144, 306, 156}, TextBox{325, 147, 335, 157}})
    EXPECT_TRUE(boxes[0].clear_of(point, 0)) << placed;
  // Near its point still: within 80 px.
  EXPECT_LT(std::hypot((boxes[0].left + boxes[0].right) / 2 - 330, (boxes[0].top + boxes[0].bottom) / 2 - 152), 80);
  // Big circles (a graph's nodes) hold their texts: nothing moves.
  const std::string node = "<circle class=\"zup-k\" cx=\"200.0\" cy=\"100.0\" r=\"14\"/>" +
                           text("zup-bt", 200, 104, "A", "middle");
  EXPECT_EQ(place_texts(kFrame + node, 520, 340).body, kFrame + node);
}

TEST(TextPlacement, CrowdedLabelsEndApartOrStay) {
  // Twelve labels drawn on one spot spread out over the frame.
  std::string body = kFrame;
  for (int i = 0; i < 12; ++i) body += text("zup-lt", 250, 150, ("label " + std::to_string(i)).c_str());
  EXPECT_TRUE(all_apart(place_texts(body, 520, 340).body));
  // In a figure with no free place the second label stays where drawn.
  const std::string tiny = text("zup-lt", 4, 14, "wide label here") + text("zup-lt", 4, 14, "wide label too");
  EXPECT_EQ(place_texts(tiny, 90, 18).body, tiny);
}


std::string labelled(const char* cls, double x, double y, const char* s, const Anchor& a, const char* side = "middle") {
  return std::string("<text class=\"") + cls + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" text-anchor=\"" +
         side + "\"" + anchor_attribute(a) + ">" + s + "</text>";
}

std::string bar(double x, double y, double w, double h) {
  return "<rect class=\"zup-b\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(w) +
         "\" height=\"" + fixed1(h) + "\"/>";
}

// The measured box of the one text of a body holding `s`.
TextBox box_of(const std::string& body, const std::string& s) {
  const std::size_t at = body.rfind("<text ", body.find(">" + s + "</text>"));
  return text_boxes(body.substr(at, body.find("</text>", at) + 7 - at)).at(0);
}

// A bar's value that meets its neighbour's stays over its own bar, a line
// further up where there is room; it never moves over the next bar, as the
// tallest of a routed hydrograph's bars once did. Where it has no room above
// it stands inside its bar only when its backing fits in the bar: a backing
// wider than the bar would hide where the bar ends; else it goes.
TEST(TextPlacement, ABarsValueStaysOverItsBar) {
  const Anchor b4 = bar_anchor(237.0, 93.1, 271.3, 265.5), b5 = bar_anchor(282.3, 80.0, 316.7, 265.5);
  const Anchor b6 = bar_anchor(327.7, 94.7, 362.0, 265.5);
  const std::string body = kFrame + bar(237.0, 93.1, 34.4, 172.4) + labelled("zup-bt", 254.7, 89.1, "42.96", b4) +
                           bar(282.3, 80.0, 34.4, 185.5) + labelled("zup-bt", 300.0, 76.0, "45.84", b5) +
                           bar(327.7, 94.7, 34.4, 170.8) + labelled("zup-bt", 345.3, 90.7, "42.63", b6);
  const std::string placed = place_texts(body, 520, 340).body;
  const TextBox v5 = box_of(placed, "45.84");
  EXPECT_GE((v5.left + v5.right) / 2, 282.3 + 34.4 / 4 - 0.5);
  EXPECT_LE((v5.left + v5.right) / 2, 316.7 - 34.4 / 4 + 0.5);
  EXPECT_LE(v5.bottom, 80.0) << placed;  // over its bar: 41 px of text stand on no 34 px bar
  EXPECT_EQ(placed.find("zup-lb"), std::string::npos) << placed;
  EXPECT_TRUE(all_apart(placed)) << placed;
  // The neighbours keep their places.
  EXPECT_NE(placed.find(labelled("zup-bt", 254.7, 89.1, "42.96", b4)), std::string::npos);
  EXPECT_NE(placed.find(labelled("zup-bt", 345.3, 90.7, "42.63", b6)), std::string::npos);

  // No room above (the frame's top 3 px over the bars): a value narrower
  // than its bar goes inside on a backing within the bar; a wider one goes.
  const std::string low_frame = "<rect class=\"zup-f\" x=\"96\" y=\"77\" width=\"408\" height=\"201\"/>";
  const Anchor narrow = bar_anchor(282.3, 80.0, 316.7, 265.5), wide = bar_anchor(327.7, 80.0, 362.0, 265.5);
  const std::string tight = place_texts(low_frame + bar(282.3, 80.0, 34.4, 185.5) +
                                            labelled("zup-bt", 300.0, 76.0, "4.5", narrow) +
                                            bar(327.7, 80.0, 34.4, 185.5) + labelled("zup-bt", 345.3, 76.0, "45.84", wide),
                                        520, 340)
                                .body;
  const TextBox inside = box_of(tight, "4.5");
  EXPECT_GE(inside.top, 80.0) << tight;
  const std::size_t backing = tight.find("<rect class=\"zup-lb\"");
  ASSERT_NE(backing, std::string::npos) << tight;
  const std::string tag = tight.substr(backing, tight.find('>', backing) + 1 - backing);
  const double bx = std::stod(tag.substr(tag.find(" x=\"") + 4)), bw = std::stod(tag.substr(tag.find(" width=\"") + 8));
  EXPECT_GE(bx, 282.3) << tag;
  EXPECT_LE(bx + bw, 316.7) << tag;
  EXPECT_EQ(tight.find(">45.84<"), std::string::npos) << tight;
}

// Points crowded together: each label moves beside its own point, never
// over another point's mark; one with no free place within reach is
// joined to its point by a leader line.
TEST(TextPlacement, APointsLabelStaysBesideItsPoint) {
  std::string body = kFrame;
  const double xs[] = {200, 208, 216, 224, 232, 240};
  for (double x : xs) body += "<circle class=\"zup-d\" cx=\"" + fixed1(x) + "\" cy=\"150.0\" r=\"5\"/>";
  for (double x : xs) body += labelled("zup-vt", x + 9, 154, "P = 0.5", point_anchor(x, 150, 5), "start");
  const std::string placed = place_texts(body, 520, 340).body;
  EXPECT_TRUE(all_apart(placed)) << placed;
  std::size_t at = 0, led = 0;
  for (double x : xs) {
    at = placed.find("<text class=\"zup-vt\"", at);
    const std::size_t end = placed.find("</text>", at) + 7;
    const std::string element = placed.substr(at, end - at);
    const TextBox b = text_boxes(element).at(0);
    const Anchor a = point_anchor(x, 150, 5);
    if (element.find("data-leader=\"1\"") != std::string::npos) {
      ++led;
      EXPECT_LE(anchor_gap(a, b), kLeaderReach);
      EXPECT_NE(placed.rfind("<path class=\"zup-ld\"", at), std::string::npos);
    } else {
      EXPECT_TRUE(reads_as_anchors(a, b)) << element;
    }
    for (double other : xs) EXPECT_FALSE(b.left < other + 4 && other - 4 < b.right && b.top < 154 && 146 < b.bottom) << element;
    at = end;
  }
  EXPECT_LE(led, 3u);
}

// A point's label stands beside its mark, never over it: the rule itself,
// and the pass on marks it does not count as dots (a ring wider than a dot,
// a mark drawn as a path, a point with no shape at all), where nothing but
// the rule keeps the label off its own point.
TEST(TextPlacement, APointsLabelNeverStandsOverItsOwnMark) {
  const TextBox label_over{290, 140, 340, 155};  // 50 x 15 round (300, 150)
  const struct {
    double r;
    TextBox label;
    bool reads;
  } rules[] = {
      {0, label_over, false},                           // a bare point under the text
      {5, label_over, false},                           // a dot under it
      {8, {305, 145, 355, 160}, false},                 // the ring's middle under its left end
      {8, {309, 143, 359, 158}, true},                  // 1 px right of the ring: beside it
      {5, {310, 144, 360, 159}, true},                  // just right of the dot
      {5, {300 + 5 + 25, 144, 380, 159}, false},        // 25 px off: out of reach
      {0, {300.5, 150.5, 350, 165}, true},              // touching a bare point's corner only
  };
  for (const auto& r : rules)
    EXPECT_EQ(reads_as_anchors(point_anchor(300, 150, r.r), r.label), r.reads)
        << "r " << r.r << " label " << r.label.left << "," << r.label.top;

  const std::pair<const char*, double> marks[] = {
      {"<circle class=\"zup-k\" cx=\"300.0\" cy=\"150.0\" r=\"8\"/>", 8},
      {"<path class=\"zup-k\" d=\"M300.0,144.0 L306.0,155.0 L294.0,155.0 Z\"/>", 6},
      {"", 4},
  };
  for (const auto& [mark, r] : marks) {
    const Anchor own = point_anchor(300, 150, r);
    const std::string placed =
        place_texts(kFrame + std::string(mark) + labelled("zup-vt", 300, 154, "T = 12.5 yr", own), 520, 340).body;
    const TextBox b = box_of(placed, "T = 12.5 yr");
    EXPECT_TRUE(reads_as_anchors(own, b)) << placed;
    const double core = std::max(r - 1, 0.0);
    EXPECT_TRUE(b.right < 300 - core || b.left > 300 + core || b.bottom < 150 - core || b.top > 150 + core)
        << "over its own mark: " << placed;
  }

  // Walls of tick texts all round a bare point, with a hole just big enough
  // for the label over the point: the label has no place beside it, and
  // the nearest place a leader reaches is over the point itself. It goes
  // further, to a gap between the walls, and its leader runs from it to
  // the point (once it stood over the point with a leader of no length).
  std::string walls;
  const char* row = "8888888888";
  for (double y = 56; y < 276; y += 15) {
    const TextBox probe = text_box(row, TextStyle{}, "start", 0, y);
    const bool hole = probe.bottom > 138 && probe.top < 164;
    for (double x = 100; x < 480; x += 70) {
      const TextBox w = text_box(row, TextStyle{}, "start", x, y);
      if (!hole || w.right <= 288 || w.left >= 312) walls += text("zup-t", x, y, row);
    }
    if (hole) walls += text("zup-t", 288, y, "8", "end") + text("zup-t", 312, y, "8");
  }
  const Anchor bare = point_anchor(300, 150);
  const std::string placed = place_texts(kFrame + walls + labelled("zup-vt", 300, 154, "I", bare), 520, 340).body;
  ASSERT_NE(placed.find(">I</text>"), std::string::npos) << placed;
  const TextBox b = box_of(placed, "I");
  EXPECT_FALSE(b.left <= 300 && b.right >= 300 && b.top <= 150 && b.bottom >= 150) << "over its own point: " << placed;
  EXPECT_NE(placed.find("data-leader=\"1\">I</text>"), std::string::npos) << placed;
  EXPECT_EQ(placed.find("<path class=\"zup-ld\" d=\"M300.0,150.0 L300.0,150.0\"/>"), std::string::npos) << placed;
}

// A point's label with no free place beside it, nor within a leader's
// reach, goes into the numbered key under the figure: its number beside
// its mark (in the one gap the tick texts leave there), the number and the
// label's text in a row below the figure's own height, which grows by it.
TEST(TextPlacement, ALabelWithNoPlaceGoesIntoTheKey) {
  std::string body = kFrame;
  // Rows of fixed texts over the whole figure but a 25 px gap right of
  // the point at (300, 150).
  const std::string row(64, 'X');
  for (double y = 12; y < 340; y += 14) {
    const TextBox line = text_box(row, text_style_of_class("zup-t"), "start", 4, y);
    if (line.bottom > 140 && line.top < 162) {
      body += text("zup-t", 4, y, std::string(35, 'X').c_str());
      body += text("zup-t", 332, y, std::string(22, 'X').c_str());
    } else {
      body += text("zup-t", 4, y, row.c_str());
    }
  }
  const Anchor point = point_anchor(300, 150, 5);
  body += "<circle class=\"zup-d\" cx=\"300.0\" cy=\"150.0\" r=\"5\"/>" +
          labelled("zup-vt", 309, 154, "P = 0.9512", point, "start");
  const PlacedTexts placed = place_texts(body, 520, 340);
  EXPECT_GT(placed.height, 340.0);
  EXPECT_EQ(placed.body.find(">P = 0.9512</text>"), placed.body.rfind(">P = 0.9512</text>"));
  // The number at the mark, beside it and reading as its.
  ASSERT_NE(placed.body.find(" data-key=\"1\">1</text>"), std::string::npos) << placed.body;
  bool at_mark = false, in_key = false;
  for (std::size_t from = 0; (from = placed.body.find("<text ", from)) != std::string::npos; ++from) {
    const std::string element = placed.body.substr(from, placed.body.find("</text>", from) + 7 - from);
    if (element.find("data-key=\"1\"") == std::string::npos) continue;
    const TextBox b = text_boxes(element).at(0);
    if (element.find("data-anchor=") != std::string::npos) {
      at_mark = true;
      EXPECT_TRUE(reads_as_anchors(point, b)) << element;
      EXPECT_TRUE(b.left >= 305 && b.right <= 332 && b.top >= 140 && b.bottom <= 162) << element;
    } else if (element.find(">P = 0.9512<") != std::string::npos) {
      in_key = true;
      EXPECT_GT(b.top, 340.0) << element;
      EXPECT_LE(b.bottom, placed.height) << element;
    }
  }
  EXPECT_TRUE(at_mark && in_key) << placed.body;
}

// The value of an attribute of a start tag, or "".
std::string attribute(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos || at > element.find('>')) return "";
  const std::size_t from = at + name.size() + 3;
  return element.substr(from, element.find('"', from) - from);
}

// Several points' labels with no place beside them go into the key, each
// numbered as it comes, from 1: the number drawn beside a mark is the
// number of the key's row that holds that mark's label, drawn once there,
// before the label's text.
TEST(TextPlacement, EveryKeyNumberTiesItsMarkToItsRow) {
  const double marks[] = {90, 150, 210};
  const char* labels[] = {"P = 0.9512", "Q = 12.5 L/s", "h = 3.25 m"};
  std::string body = kFrame;
  // Rows of fixed texts over the whole figure but a 25 px gap right of
  // each point, as in the test above.
  const std::string row(64, 'X');
  for (double y = 12; y < 340; y += 14) {
    const TextBox line = text_box(row, text_style_of_class("zup-t"), "start", 4, y);
    bool gap = false;
    for (double m : marks) gap = gap || (line.bottom > m - 10 && line.top < m + 12);
    if (gap) {
      body += text("zup-t", 4, y, std::string(35, 'X').c_str());
      body += text("zup-t", 332, y, std::string(22, 'X').c_str());
    } else {
      body += text("zup-t", 4, y, row.c_str());
    }
  }
  std::map<std::string, std::string> label_at;  // a mark's anchor attribute: its label
  for (std::size_t k = 0; k < 3; ++k) {
    const Anchor point = point_anchor(300, marks[k], 5);
    body += "<circle class=\"zup-d\" cx=\"300.0\" cy=\"" + fixed1(marks[k]) + "\" r=\"5\"/>" +
            labelled("zup-vt", 309, marks[k] + 4, labels[k], point, "start");
    label_at[anchor_attribute(point)] = labels[k];
  }
  const PlacedTexts placed = place_texts(body, 520, 340);
  std::map<std::string, std::string> at_mark, row_label;  // by key: the mark's anchor, the row's text
  std::map<std::string, double> row_number;                // by key: where the row's number stands
  for (std::size_t from = 0; (from = placed.body.find("<text ", from)) != std::string::npos; ++from) {
    const std::string element = placed.body.substr(from, placed.body.find("</text>", from) + 7 - from);
    const std::string key = attribute(element, "data-key");
    if (key.empty()) continue;
    const std::string content = element.substr(element.find('>') + 1, element.size() - element.find('>') - 8);
    const TextBox b = text_boxes(element).at(0);
    if (!attribute(element, "data-anchor").empty()) {
      EXPECT_EQ(content, key) << element;
      EXPECT_TRUE(at_mark.emplace(key, " data-anchor=\"" + attribute(element, "data-anchor") + "\"").second) << element;
      EXPECT_LT(b.bottom, 340.0) << element;
    } else if (content == key && attribute(element, "class") == "zup-bt") {
      EXPECT_TRUE(row_number.emplace(key, b.left).second) << element;
      EXPECT_GT(b.top, 340.0) << element;
    } else {
      EXPECT_TRUE(row_label.emplace(key, content).second) << element;
      EXPECT_GT(b.top, 340.0) << element;
      ASSERT_TRUE(row_number.count(key)) << "the row's text before its number: " << element;
      EXPECT_LT(row_number[key], b.left) << element;
    }
  }
  ASSERT_EQ(at_mark.size(), 3u) << placed.body;
  for (std::size_t k = 1; k <= 3; ++k) {
    const std::string key = std::to_string(k);
    ASSERT_TRUE(at_mark.count(key) && row_number.count(key) && row_label.count(key))
        << "no key " << key << " at a mark and in a row: " << placed.body;
    EXPECT_EQ(row_label[key], label_at[at_mark[key]]) << "key " << key << ": " << placed.body;
    // Numbered in the order the labels come.
    EXPECT_EQ(row_label[key], labels[k - 1]) << placed.body;
  }
  EXPECT_EQ(row_label.size(), 3u) << placed.body;
  EXPECT_EQ(row_number.size(), 3u) << placed.body;
}

// A key's number at its mark stands nearer its own mark than any other
// dot, labelled or not: with a dot just right of the point, the number
// takes the room left of it, though the room on the right comes first.
TEST(TextPlacement, AKeysNumberStandsNearestItsOwnMark) {
  std::string body = kFrame;
  // Rows of fixed texts over the whole figure but a gap from 262 to 340 px
  // round the point at (300, 150), a dot at (322, 150) in it.
  const std::string row(64, 'X');
  for (double y = 12; y < 340; y += 14) {
    const TextBox line = text_box(row, text_style_of_class("zup-t"), "start", 4, y);
    if (line.bottom > 140 && line.top < 162) {
      body += text("zup-t", 4, y, std::string(30, 'X').c_str());
      body += text("zup-t", 340, y, std::string(21, 'X').c_str());
    } else {
      body += text("zup-t", 4, y, row.c_str());
    }
  }
  const Anchor point = point_anchor(300, 150, 5);
  body += "<circle class=\"zup-d\" cx=\"322.0\" cy=\"150.0\" r=\"5\"/>";
  body += "<circle class=\"zup-d\" cx=\"300.0\" cy=\"150.0\" r=\"5\"/>" +
          labelled("zup-vt", 309, 154, "P = 0.9512", point, "start");
  const PlacedTexts placed = place_texts(body, 520, 340);
  const std::size_t at = placed.body.find(" data-key=\"1\">1</text>");
  ASSERT_NE(at, std::string::npos) << placed.body;
  const std::size_t from = placed.body.rfind("<text ", at);
  const TextBox b = text_boxes(placed.body.substr(from, at + 25 - from)).at(0);
  auto gap = [&](double cx) {
    return std::hypot(std::max({b.left - (cx + 5), 0.0, (cx - 5) - b.right}),
                      std::max({b.top - 155, 0.0, 145 - b.bottom}));
  };
  EXPECT_TRUE(reads_as_anchors(point, b)) << placed.body;
  EXPECT_LT(gap(300), gap(322)) << placed.body;
}

// A node's label never leaves its box; a bar's value with no place over or
// in its bar is dropped rather than set over another; a label that a curve
// runs through stands on a backing.
TEST(TextPlacement, BoxesHoldBarsDropAndLinesGetBackings) {
  const std::string node = "<rect class=\"zup-b3\" x=\"100.0\" y=\"100.0\" width=\"80.0\" height=\"24\"/>" +
                           labelled("zup-bt", 140, 117, "2: 40 L/s", box_anchor(100, 100, 180, 124)) +
                           text("zup-lt", 120, 117, "33.08 L/s");
  const std::string placed = place_texts(node, 520, 340).body;
  EXPECT_NE(placed.find(labelled("zup-bt", 140, 117, "2: 40 L/s", box_anchor(100, 100, 180, 124))), std::string::npos);
  EXPECT_TRUE(box_of(placed, "33.08 L/s").clear_of(TextBox{100, 100, 180, 124}, 0)) << placed;

  // Two bars too narrow for either value beside the other, in a frame with
  // no room above or in them: the second value goes.
  const std::string crowded = "<rect class=\"zup-f\" x=\"96\" y=\"44\" width=\"40\" height=\"16\"/>" +
                              bar(100, 46, 12, 12) + labelled("zup-bt", 106, 58, "1234", bar_anchor(100, 46, 112, 58)) +
                              bar(114, 46, 12, 12) + labelled("zup-bt", 120, 58, "5678", bar_anchor(114, 46, 126, 58));
  const std::string dropped = place_texts(crowded, 520, 340).body;
  EXPECT_EQ(dropped.find(">5678<"), std::string::npos) << dropped;

  const std::string crossed = std::string(kFrame) + "<path class=\"zup-c\" d=\"M96.0,150.0 L504.0,150.0\"/>" +
                              labelled("zup-vt", 300, 154, "s = 2 m", line_anchor(96, 150, 504, 150));
  const std::string backed = place_texts(crossed, 520, 340).body;
  const TextBox label = box_of(backed, "s = 2 m");
  EXPECT_TRUE(label.bottom < 150 || label.top > 150 || backed.find("zup-lb") != std::string::npos) << backed;
  EXPECT_LE(anchor_gap(line_anchor(96, 150, 504, 150), label), kAnchorReach);
}

} // namespace
} // namespace zu::figures
