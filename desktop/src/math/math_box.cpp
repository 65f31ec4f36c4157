//===- math_box.cpp - The formula typesetter's box model and styles -------===//

#include "math/math_box.h"

#include <cmath>
#include <utility>

namespace zu::desktop::math {

MathStyle script_style(const MathStyle& style) {
  // With a base size of 20, nested scripts go 14.2, 10.08, then 10: the third step would give
  // 7.16, so the floor of half the base holds.
  return MathStyle{max_num(0.71f * style.size, 0.5f * style.base_size), style.base_size, false};
}

float max_num(float a, float b) { return std::fmax(a, b); }
float min_num(float a, float b) { return std::fmin(a, b); }

namespace {

void move_point(Point& p, float dx, float dy) {
  p.x += dx;
  p.y += dy;
}

// std::visit needs an overload here for every alternative of MathItem, so a new item kind must be
// added too. Only positions shift; radii and stroke widths stay.
struct Mover {
  float dx;
  float dy;
  void operator()(TextItem& t) const { move_point(t.pos, dx, dy); }
  void operator()(RectItem& r) const {
    move_point(r.min, dx, dy);
    move_point(r.max, dx, dy);
  }
  void operator()(PathItem& p) const {
    for (Point& q : p.points) move_point(q, dx, dy);
  }
  void operator()(DotItem& d) const { move_point(d.center, dx, dy); }
  void operator()(RingItem& r) const { move_point(r.center, dx, dy); }
};

} // namespace

void place_box(MathBox& parent, MathBox child, float dx, float dy) {
  for (MathItem& item : child.items) {
    std::visit(Mover{dx, dy}, item);
    parent.items.push_back(std::move(item));
  }
  // Because y grows downward, a negative dy raises the child: ascent 8 and descent 2 at dy = -5
  // reach 13 above the baseline and -3 below it.
  parent.ascent = max_num(parent.ascent, child.ascent - dy);
  parent.descent = max_num(parent.descent, child.descent + dy);
}

void place_space(MathBox& parent, float x, float width) {
  MathBox space;
  space.width = width;
  // place_box ignores a child's width, so the caller has to widen the parent itself.
  place_box(parent, std::move(space), x, 0);
}

JsonValue row_node(std::vector<JsonValue> items) {
  std::vector<JsonValue> node;
  node.push_back(JsonValue::string("g"));
  node.push_back(JsonValue::array(std::move(items)));
  return JsonValue::array(std::move(node));
}

const std::string* node_tag(const JsonValue& node) {
  if (!node.is_array() || node.items().empty() || !node.items()[0].is_string()) return nullptr;
  return &node.items()[0].as_string();
}

// Index 0 yields the tag. The pointer refers into the node and is valid only while that node lives
// unchanged.
const JsonValue* node_arg(const JsonValue& node, std::size_t i) {
  if (!node.is_array() || i >= node.items().size()) return nullptr;
  return &node.items()[i];
}

const std::string& node_text(const JsonValue& node, std::size_t i) {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  const JsonValue* v = node_arg(node, i);
  return v && v->is_string() ? v->as_string() : empty;
}

} // namespace zu::desktop::math
