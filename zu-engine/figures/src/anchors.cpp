//===- anchors.cpp - What a figure label names, and where it may stand ---------===//
#include "zu/figures/anchors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "zu/figures/svg.h"

namespace zu::figures {

namespace {

// The table is read in both directions: anchor_attribute turns a kind into its name and
// anchor_of_tag turns the name back. A name has to be one word of at most 7 characters, or the
// scan there cannot read it whole.
struct KindName {
  AnchorKind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {{AnchorKind::Bar, "bar"},
                                   {AnchorKind::Point, "point"},
                                   {AnchorKind::Box, "box"},
                                   {AnchorKind::Area, "area"},
                                   {AnchorKind::Line, "line"}};

// On each axis at most one of the two differences is positive, and the 0.0 covers a point between
// the edges. For a box from 10 to 30, x = 36 gives max(-26, 0, 6) = 6; a point inside gives 0.
double box_to_point(const TextBox& b, double x, double y) {
  const double dx = std::max({b.left - x, 0.0, x - b.right});
  const double dy = std::max({b.top - y, 0.0, y - b.bottom});
  return std::hypot(dx, dy);
}

double box_to_box(const TextBox& a, const TextBox& b) {
  const double dx = std::max({a.left - b.right, 0.0, b.left - a.right});
  const double dy = std::max({a.top - b.bottom, 0.0, b.top - a.bottom});
  return std::hypot(dx, dy);
}

// t is the foot of the perpendicular as a fraction of the segment, held to 0..1 so that a point
// past an end measures to that end. A segment of no length takes t = 0, which avoids dividing by
// zero.
double point_to_segment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Whether the segment crosses the box: sampled finely enough for a label.
bool segment_meets_box(const TextBox& line, const TextBox& b) {
  // Every sample lies within the segment's own bounds (to a rounding), so a
  // box clear of those bounds is met by none: most candidates of a crowded
  // figure end here instead of after thousands of samples.
  constexpr double kRounding = 1e-6;
  if (std::max(line.left, line.right) < b.left - kRounding || std::min(line.left, line.right) > b.right + kRounding ||
      std::max(line.top, line.bottom) < b.top - kRounding || std::min(line.top, line.bottom) > b.bottom + kRounding)
    return false;
  const double len = std::hypot(line.right - line.left, line.bottom - line.top);
  // A length of 10 gives 11 steps, so samples stand under 1 px apart up to a length of 4000;
  // beyond that the cap widens them. The added 1 keeps the division by steps valid for a segment
  // of no length.
  const int steps = static_cast<int>(std::min(std::ceil(len / 1.0), 4000.0)) + 1;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    const double x = line.left + t * (line.right - line.left), y = line.top + t * (line.bottom - line.top);
    if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
  }
  return false;
}

bool inside(const TextBox& in, const TextBox& out, double slack) {
  return in.left >= out.left - slack && in.right <= out.right + slack && in.top >= out.top - slack &&
         in.bottom <= out.bottom + slack;
}

} // namespace

Anchor point_anchor(double x, double y, double r) { return {AnchorKind::Point, {x - r, y - r, x + r, y + r}}; }
// Edges go in ordered, left <= right and top <= bottom with y growing downwards: the gap measures
// and the clamps in leader_end rely on it.
Anchor bar_anchor(double left, double top, double right, double bottom) {
  return {AnchorKind::Bar, {left, top, right, bottom}};
}
Anchor box_anchor(double left, double top, double right, double bottom) {
  return {AnchorKind::Box, {left, top, right, bottom}};
}
Anchor area_anchor(double left, double top, double right, double bottom) {
  return {AnchorKind::Area, {left, top, right, bottom}};
}
// Here the box holds two end points, not bounds, so left may exceed right and top may exceed
// bottom. Code that takes an anchor's box as a rectangle must branch on Line first.
Anchor line_anchor(double x0, double y0, double x1, double y1) { return {AnchorKind::Line, {x0, y0, x1, y1}}; }

std::string anchor_attribute(const Anchor& anchor) {
  const char* name = "point";
  for (const KindName& k : kKindNames)
    if (k.kind == anchor.kind) name = k.name;
  return std::string(" data-anchor=\"") + name + " " + fixed1(anchor.box.left) + " " + fixed1(anchor.box.top) + " " +
         fixed1(anchor.box.right) + " " + fixed1(anchor.box.bottom) + "\"";
}

std::optional<Anchor> anchor_of_tag(std::string_view start_tag) {
  constexpr std::string_view kKey = " data-anchor=\"";
  const std::size_t at = start_tag.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t from = at + kKey.size();
  const std::size_t to = start_tag.find('"', from);
  if (to == std::string_view::npos) return std::nullopt;
  const std::string value(start_tag.substr(from, to - from));
  char name[8] = {};
  Anchor a;
  int used = 0;
  // %n is not counted in the result, so a full read returns 5. Comparing used with the length
  // refuses trailing text: "bar 1.0 2.0 3.0 4.0 5" stops at 19 of 21 bytes. A name over 7
  // characters fails as its remainder is no number.
  if (std::sscanf(value.c_str(), "%7s %lf %lf %lf %lf%n", name, &a.box.left, &a.box.top, &a.box.right, &a.box.bottom,
                  &used) != 5 ||
      static_cast<std::size_t>(used) != value.size())
    return std::nullopt;
  for (const KindName& k : kKindNames)
    if (std::string_view(name) == k.name) {
      a.kind = k.kind;
      const TextBox& b = a.box;
      // %lf also accepts "nan" and "inf", which would spoil every later comparison.
      if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom))
        return std::nullopt;
      return a;
    }
  return std::nullopt;
}

double anchor_gap(const Anchor& anchor, const TextBox& label) {
  if (anchor.kind != AnchorKind::Line) return box_to_box(anchor.box, label);
  const TextBox& s = anchor.box;
  // Crossing is tested first because the distances below miss it: a long level line through the
  // middle of a label 12 px tall is still 6 px from each corner.
  if (segment_meets_box(s, label)) return 0;
  // When the two do not meet, the shortest distance starts at an end of the segment or at a corner
  // of the box, so these two ends and four corners suffice.
  double d = std::min(box_to_point(label, s.left, s.top), box_to_point(label, s.right, s.bottom));
  for (const auto& [x, y] : {std::pair{label.left, label.top}, std::pair{label.right, label.top},
                             std::pair{label.left, label.bottom}, std::pair{label.right, label.bottom}})
    d = std::min(d, point_to_segment(x, y, s.left, s.top, s.right, s.bottom));
  return d;
}

bool over_own_mark(const Anchor& anchor, const TextBox& label) {
  if (anchor.kind != AnchorKind::Point) return false;
  // The mark less its outline's pixel: a label may touch the rim, never
  // cover the middle.
  const TextBox& a = anchor.box;
  const double cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
  // The mark is tested as a square, half its width less 1: a radius of 3 leaves 2, and a radius of
  // 1 or less leaves just the centre.
  const double r = std::max((a.right - a.left) / 2 - 1, 0.0);
  return label.left <= cx + r && cx - r <= label.right && label.top <= cy + r && cy - r <= label.bottom;
}

bool reads_as_anchors(const Anchor& anchor, const TextBox& label) {
  const TextBox& a = anchor.box;
  switch (anchor.kind) {
    case AnchorKind::Bar: {
      // The label's middle, not its whole width, must stand over the bar, so a value wider than
      // its bar still qualifies. A label inside the bar has gap 0 and passes too.
      const double mid = (label.left + label.right) / 2;
      return mid >= a.left - 1 && mid <= a.right + 1 && anchor_gap(anchor, label) <= kAnchorReach;
    }
    case AnchorKind::Point:
      return !over_own_mark(anchor, label) && anchor_gap(anchor, label) <= kAnchorReach;
    case AnchorKind::Box:
      return inside(label, a, 0.5);
    case AnchorKind::Area:
      return inside(label, a, 1);
    case AnchorKind::Line:
      return anchor_gap(anchor, label) <= kAnchorReach;
  }
  return false;
}

std::optional<TextBox> covered_box(const Anchor& anchor) {
  // A line's box is no rectangle to cover, and an area's label belongs inside the area.
  if (anchor.kind == AnchorKind::Line || anchor.kind == AnchorKind::Area) return std::nullopt;
  return anchor.box;
}

std::pair<double, double> leader_end(const Anchor& anchor, const TextBox& label) {
  const double cx = (label.left + label.right) / 2, cy = (label.top + label.bottom) / 2;
  const TextBox& a = anchor.box;
  if (anchor.kind == AnchorKind::Line) {
    const double dx = a.right - a.left, dy = a.bottom - a.top, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((cx - a.left) * dx + (cy - a.top) * dy) / len2, 0.0, 1.0) : 0.0;
    return {a.left + t * dx, a.top + t * dy};
  }
  if (anchor.kind == AnchorKind::Point) return {(a.left + a.right) / 2, (a.top + a.bottom) / 2};
  // The point of the box nearest the label's centre: for a box 10..30 by 50..90 and a centre at
  // (40, 44) it is the corner (30, 50). A centre inside the box comes back unchanged.
  return {std::clamp(cx, a.left, a.right), std::clamp(cy, a.top, a.bottom)};
}

} // namespace zu::figures
