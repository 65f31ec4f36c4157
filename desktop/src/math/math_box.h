//===- math_box.h - The formula typesetter's box model and styles ----------===//
//
// A typeset formula is plain data: drawing items in box coordinates around a
// baseline (x to the right from the left edge, y downward from the baseline,
// so ink above the baseline has negative y), with a width, an ascent and a
// descent, all in the GUI toolkit's logical pixels as 32-bit floats. Layout
// builds it without a window; painting only reads it.
//
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zu/base/json.h"

struct ImFont;

namespace zu::desktop::math {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A text run as the toolkit lays it out: one font, one size, one colour, on
// one line. Shared between boxes, never changed once made.
struct TextRun {
  std::string text;
  const ImFont* font = nullptr;  // owned by the toolkit's font atlas
  float size = 0;
  std::uint32_t color = 0;       // the toolkit's packed colour (IM_COL32)
  float width = 0;
  float baseline = 0;            // from the run's top to its baseline
};

struct TextItem {
  std::shared_ptr<const TextRun> run;
  Point pos;  // top-left corner of the run
};
struct RectItem {
  Point min;
  Point max;
};
struct PathItem {
  std::vector<Point> points;  // open polyline
  float width = 0;            // nothing is drawn at 0 or less
};
struct DotItem {
  Point center;
  float radius = 0;
};
struct RingItem {
  Point center;
  float radius = 0;
  float width = 0;
};

using MathItem = std::variant<TextItem, RectItem, PathItem, DotItem, RingItem>;

struct MathBox {
  std::vector<MathItem> items;  // in painting order
  float width = 0;
  float ascent = 0;   // above the baseline, positive upward
  float descent = 0;  // below the baseline, positive downward
  // One italic letter: accents lean and superscripts kern after it.
  bool italic_letter = false;
};

struct MathStyle {
  float size = 0;       // the font size s of this node
  float base_size = 0;  // the whole formula's size; scripts stop at half of it
  bool display_style = false;
};

// The style of scripts, limits and (outside display style) fraction parts.
MathStyle script_style(const MathStyle& style);

// The fonts a formula is set in: the three serif faces of the math families
// and the toolkit's proportional family for prose. Fonts belong to the
// toolkit's atlas, which must outlive every box laid out with them.
struct MathFonts {
  const ImFont* math = nullptr;
  const ImFont* math_it = nullptr;
  const ImFont* math_bf = nullptr;
  const ImFont* prose = nullptr;
};

struct TypesetContext {
  MathFonts fonts;
  std::uint32_t math_color = 0xFFFFFFFFu;   // every run but prose
  std::uint32_t prose_color = 0xFFFFFFFFu;  // "t" runs
};

// Maxima and minima that ignore a NaN operand (IEEE 754 maxNum, minNum):
// std::fmax and std::fmin on floats.
float max_num(float a, float b);
float min_num(float a, float b);

// Moves the child's items by (dx, dy), appends them to the parent's and grows
// the parent's ascent and descent to cover the child; the parent's width and
// italic flag stay as they are.
void place_box(MathBox& parent, MathBox child, float dx, float dy);
// A space: advances nothing by itself, keeps ascent and descent at least 0.
void place_space(MathBox& parent, float x, float width);

// ["g", [items...]].
JsonValue row_node(std::vector<JsonValue> items);

// The tag of a node, or null when the value is not an array whose first
// element is a string.
const std::string* node_tag(const JsonValue& node);
// Argument i (1-based, after the tag), or null when absent.
const JsonValue* node_arg(const JsonValue& node, std::size_t i);
// A text argument; the empty text when absent or not a string.
const std::string& node_text(const JsonValue& node, std::size_t i);

} // namespace zu::desktop::math
