//===- placement_scene.h - What the label placement pass reads off a body -----===//
//
// The placement pass (text_placement.cpp) reads a finished figure body once:
// its elements in order, the plot frames, the bars, marks and dots a label
// keeps off, the points along the curves, and every text with its class,
// box, backing and anchor. This header is the pass's own; nothing outside
// the figure engine's sources includes it.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/anchors.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures::placement {

enum class Kind { Text, Rect, Circle, Path, Other };

struct Element {
  Kind kind = Kind::Other;
  std::size_t begin = 0, end = 0;  // the whole element in the body
  std::string_view tag;            // its start tag
  std::string_view content;        // a text's content, escaped
};

struct Text {
  std::size_t element = 0;             // index among the elements
  std::optional<std::size_t> backing;  // the panel-coloured box drawn under it
  std::optional<std::size_t> swatch;   // a legend entry's swatch, just before it
  std::string cls, anchor_side;        // its class and text-anchor
  TextStyle style;
  double x = 0, y = 0;
  TextBox box;     // with its backing
  TextBox glyphs;  // the text alone
  bool fixed = false;
  std::optional<Anchor> anchor;  // what it names, when its builder said
};

// A shape a label keeps off, and whether it is a point's mark or dot (a
// label over it hides the point).
struct Mark {
  TextBox box;
  bool dot = false;
  bool cell = false;  // a heat cell: a label on a backing may stand on it
};

struct Scene {
  std::vector<TextBox> frames, swatches, obstacles;
  std::vector<Mark> marks;
  // Points along the curves and sketch lines, every 3 px: no text is drawn
  // with a line through it unless it stands on its backing.
  std::vector<std::pair<double, double>> curve_points;
  std::vector<Text> texts;
};

std::optional<std::string_view> attribute(std::string_view tag, std::string_view name);
std::optional<double> number_of(std::optional<std::string_view> text);
std::optional<TextBox> rect_box(std::string_view tag);

// The elements of a body in order; a text is plain when it holds no markup.
std::vector<Element> elements_of(std::string_view body);
Scene scene_of(const std::vector<Element>& elements);

TextBox joined(const TextBox& a, const TextBox& b);
TextBox shifted(const TextBox& b, double dx, double dy);
TextBox grown(const TextBox& b, double by);
bool overlapping(const TextBox& a, const TextBox& b);

} // namespace zu::figures::placement
