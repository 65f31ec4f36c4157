//===- text_placement.cpp - Labels kept with what they name, off each other -===//
#include "zu/figures/text_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "placement_scene.h"
#include "zu/figures/anchors.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

using namespace placement;

// A moved text (its backing included) keeps this far from the figure's
// left and right edges.
constexpr double kEdge = 2;
// A backing reaches this far round its text.
constexpr double kBackingPad = 2;

using Offset = std::pair<double, double>;

using Segment = std::pair<Offset, Offset>;

// What the pass does with one label (or the lines stacked with it).
struct Decision {
  Offset move{0, 0};
  bool drop = false;
  bool backing = false;  // a backing goes under it: a line runs through it
  std::optional<Segment> leader;  // from the label to its anchor
  // A label with no place of its own goes into the key under the figure:
  // its number stands at its mark (the glyphs' box there), on a backing
  // when a line runs through it.
  std::optional<TextBox> key_number;
  std::size_t key = 0;
};

// The size of a key's number at its mark, and of a key's row.
constexpr double kKeyNumberSize = 10;
constexpr double kKeyRow = 16;

bool clear(const TextBox& a, const TextBox& b) {
  return a.right + kTextSideGap <= b.left || b.right + kTextSideGap <= a.left || a.bottom + kTextLineGap <= b.top ||
         b.bottom + kTextLineGap <= a.top;
}

bool within(const TextBox& in, const TextBox& out) {
  return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
}

// Across a frame line: neither inside the frame nor apart from it.
bool across(const TextBox& b, const TextBox& frame) {
  const TextBox inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  const bool apart = b.right <= frame.left - 1 || frame.right + 1 <= b.left || b.bottom <= frame.top - 1 ||
                     frame.bottom + 1 <= b.top;
  return !within(b, inner) && !apart;
}

bool same_box(const TextBox& a, const TextBox& b) {
  return std::fabs(a.left - b.left) <= 1 && std::fabs(a.top - b.top) <= 1 && std::fabs(a.right - b.right) <= 1 &&
         std::fabs(a.bottom - b.bottom) <= 1;
}

TextBox centre_of(const TextBox& b) {
  const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  return {cx, cy, cx, cy};
}

// The frame a box's middle lies in is its home: a label stays inside it.
std::optional<TextBox> home_of(const std::vector<TextBox>& frames, const TextBox& box) {
  std::optional<TextBox> home;
  for (const TextBox& f : frames) {
    const TextBox inner{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
    if (within(centre_of(box), inner)) home = inner;
  }
  return home;
}

// The pass's state: the scene, the boxes placed so far, every anchor's
// covered box with its label's index, every label's anchor, the leaders
// drawn so far, and where the labels still to be placed were drawn.
struct Pass {
  Scene scene;
  TextBox figure;
  std::vector<std::pair<std::size_t, TextBox>> covered;
  std::vector<Anchor> anchors;
  std::vector<Segment> leaders;
  std::vector<TextBox> waiting;
};

bool meets_segment(const Segment& l, const TextBox& b) {
  return anchor_gap(line_anchor(l.first.first, l.first.second, l.second.first, l.second.second), b) <= 0;
}

// Which side of the line through a and b the point c lies on.
double turn(const Offset& a, const Offset& b, const Offset& c) {
  return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
}

// Whether two segments meet (touching included).
bool segments_meet(const Segment& u, const Segment& v) {
  const double d1 = turn(v.first, v.second, u.first), d2 = turn(v.first, v.second, u.second);
  const double d3 = turn(u.first, u.second, v.first), d4 = turn(u.first, u.second, v.second);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto on = [](const Offset& a, const Offset& b, const Offset& c, double d) {
    return d == 0 && std::min(a.first, b.first) <= c.first && c.first <= std::max(a.first, b.first) &&
           std::min(a.second, b.second) <= c.second && c.second <= std::max(a.second, b.second);
  };
  return on(v.first, v.second, u.first, d1) || on(v.first, v.second, u.second, d2) ||
         on(u.first, u.second, v.first, d3) || on(u.first, u.second, v.second, d4);
}

// Whether a leader runs clear of every text (placed, fixed, or still where
// it was drawn) and of every leader drawn before it.
bool leader_clear(const Pass& p, const Segment& l) {
  auto off = [&](const TextBox& b) { return !meets_segment(l, b); };
  return std::all_of(p.scene.obstacles.begin(), p.scene.obstacles.end(), off) &&
         std::all_of(p.waiting.begin(), p.waiting.end(), off) &&
         std::none_of(p.leaders.begin(), p.leaders.end(), [&](const Segment& o) { return segments_meet(l, o); });
}

bool crosses_curve(const Scene& s, const TextBox& b) {
  return std::any_of(s.curve_points.begin(), s.curve_points.end(), [&](const std::pair<double, double>& p) {
    return p.first >= b.left && p.first <= b.right && p.second >= b.top && p.second <= b.bottom;
  });
}

// Whether a box stays clear of the figure's edges, frame lines, home,
// fixed and placed texts.
bool fits_texts(const Pass& p, const TextBox& b, const std::optional<TextBox>& home) {
  if (!within(b, p.figure)) return false;
  for (const TextBox& f : p.scene.frames)
    if (across(b, f)) return false;
  if (home && !within(b, *home)) return false;
  for (const TextBox& o : p.scene.obstacles)
    if (!clear(b, o)) return false;
  // No text over a leader.
  for (const Segment& l : p.leaders)
    if (meets_segment(l, b)) return false;
  return true;
}

// Whether a box meets a bar, mark or dot other than its own anchor's (its
// own point's dot it never covers); a label on a backing may stand on heat
// cells; with dots_only, only points count.
bool meets_marks(const Pass& p, const TextBox& b, const std::optional<Anchor>& own, bool backed, bool dots_only) {
  for (const Mark& m : p.scene.marks) {
    if ((m.cell && backed) || (dots_only && !m.dot)) continue;
    const TextBox hit = m.dot ? grown(m.box, -1) : m.box;
    if (!overlapping(b, hit)) continue;
    const bool own_shape = own && own->kind != AnchorKind::Point && !m.dot && same_box(m.box, own->box);
    const bool own_ring = own && own->kind == AnchorKind::Point && !m.dot &&
                          within(centre_of(own->box), m.box) && (m.box.right - m.box.left) > 12;
    if (!own_shape && !own_ring) return true;
  }
  return false;
}

// Whether a box stands over another label's bar, mark or box.
bool over_other_anchor(const Pass& p, const TextBox& b, std::size_t self) {
  return std::any_of(p.covered.begin(), p.covered.end(), [&](const std::pair<std::size_t, TextBox>& c) {
    return c.first != self && overlapping(b, c.second);
  });
}

// The box a label takes as drawn at a place: with the backing it gets
// there, when a line runs through it or (a bar's value) it stands inside
// its bar.
TextBox drawn_box(const Pass& p, bool backed, const std::optional<Anchor>& anchor, const TextBox& with_backing,
                  const TextBox& glyphs) {
  if (backed) return with_backing;
  const bool in_bar = anchor && anchor->kind == AnchorKind::Bar && overlapping(glyphs, anchor->box);
  if (!in_bar && !crosses_curve(p.scene, glyphs)) return with_backing;
  return joined(with_backing, grown(glyphs, kBackingPad));
}

// Everything a label at this box must keep: inside, off texts, frame lines,
// marks and other anchors, and (unless backed) off the curves.
// Where the label was drawn, a bar or box that no label names does not
// move it; it only keeps a moved label off.
bool fits_anchored(const Pass& p, const Text& t, const TextBox& with_backing, const TextBox& glyphs,
                   const std::optional<TextBox>& home, bool may_cross_curves, bool as_drawn) {
  const TextBox drawn = drawn_box(p, t.backing.has_value(), t.anchor, with_backing, glyphs);
  const TextBox backed = t.backing ? with_backing : grown(glyphs, kBackingPad);
  return fits_texts(p, drawn, home) && !meets_marks(p, backed, t.anchor, t.backing.has_value(), as_drawn) &&
         !over_other_anchor(p, glyphs, t.element) && (may_cross_curves || t.backing || !crosses_curve(p.scene, glyphs));
}

// Places (as left and top of the label's box) beside a point's mark: right,
// left, above and below, then the corners, a little further out each round.
std::vector<Offset> point_targets(const TextBox& a, double w, double h) {
  std::vector<Offset> out;
  const double cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
  for (const double g : {4.0, 8.0, 13.0, 19.0}) {
    out.insert(out.end(), {{a.right + g, cy - h / 2 - 2},
                           {a.left - g - w, cy - h / 2 - 2},
                           {cx - w / 2, a.top - g - h},
                           {cx - w / 2, a.bottom + g},
                           {a.right + g * 0.7, a.top - g * 0.7 - h},
                           {a.left - g * 0.7 - w, a.top - g * 0.7 - h},
                           {a.right + g * 0.7, a.bottom + g * 0.7},
                           {a.left - g * 0.7 - w, a.bottom + g * 0.7},
                           {a.right + g, a.top - h},
                           {a.left - g - w, a.top - h},
                           {a.right + g, a.bottom},
                           {a.left - g - w, a.bottom}});
  }
  return out;
}

// Places over a bar's end (or under a bar that hangs down), then inside it
// from its end inwards, then a line further out; the label's middle within
// the middle half of the bar's width.
std::vector<Offset> bar_targets(const TextBox& a, const TextBox& label, double w, double h) {
  std::vector<Offset> out;
  const bool down = (label.top + label.bottom) / 2 > (a.top + a.bottom) / 2;
  const double cx = (a.left + a.right) / 2, quarter = (a.right - a.left) / 4;
  for (const double shift : {0.0, -quarter, quarter}) {
    const double left = cx + shift - w / 2;
    if (down) {
      out.push_back({left, a.bottom + 3});
      for (int k = 0; k < 3; ++k) out.push_back({left, a.bottom - 2 - h - k * (h + 3)});
      out.push_back({left, a.bottom + 3 + (h + 3)});
    } else {
      out.push_back({left, a.top - 3 - h});
      for (int k = 0; k < 3; ++k) out.push_back({left, a.top + 2 + k * (h + 3)});
      out.push_back({left, a.top - 3 - h - (h + 3)});
    }
  }
  return out;
}

// Places along a line: above, below and to each side of points along it.
std::vector<Offset> line_targets(const TextBox& a, double w, double h) {
  std::vector<Offset> out;
  for (const double g : {3.0, 8.0, 14.0})
    for (const double t : {0.5, 0.35, 0.65, 0.2, 0.8, 0.08, 0.92}) {
      const double x = a.left + t * (a.right - a.left), y = a.top + t * (a.bottom - a.top);
      out.insert(out.end(), {{x - w / 2, y - g - h}, {x - w / 2, y + g}, {x + g, y - h / 2}, {x - g - w, y - h / 2}});
    }
  return out;
}

// Places inside an area, nearest the label's place first.
std::vector<Offset> area_targets(const TextBox& a, const TextBox& label, double w, double h) {
  std::vector<Offset> out;
  for (double y = a.top + 1; y + h <= a.bottom - 1; y += 3)
    for (double x = a.left + 2; x + w <= a.right - 2; x += 4) out.emplace_back(x, y);
  std::stable_sort(out.begin(), out.end(), [&](const Offset& u, const Offset& v) {
    auto d = [&](const Offset& o) { return std::hypot(o.first - label.left, 2 * (o.second - label.top)); };
    return d(u) < d(v);
  });
  // The nearest few hundred: a place further off reads no better than a
  // leader would.
  if (out.size() > 400) out.resize(400);
  return out;
}

std::vector<Offset> anchor_targets(const Anchor& a, const TextBox& glyphs) {
  const double w = glyphs.right - glyphs.left, h = glyphs.bottom - glyphs.top;
  switch (a.kind) {
    case AnchorKind::Point:
      return point_targets(a.box, w, h);
    case AnchorKind::Bar:
      return bar_targets(a.box, glyphs, w, h);
    case AnchorKind::Line:
      return line_targets(a.box, w, h);
    case AnchorKind::Area:
      return area_targets(a.box, glyphs, w, h);
    case AnchorKind::Box:
      break;
  }
  return {};
}

// The point of a box nearest a point.
Offset nearest_on(const TextBox& b, const Offset& p) {
  return {std::clamp(p.first, b.left, b.right), std::clamp(p.second, b.top, b.bottom)};
}

// The nearest free place within a leader's reach of the anchor, on a 4 px
// grid; the label then stands there joined to its anchor by a leader line.
std::optional<Decision> leader_place(const Pass& p, const Text& t, const TextBox& box, const TextBox& glyphs,
                                     const std::optional<TextBox>& home) {
  const Anchor& a = *t.anchor;
  const TextBox room = home.value_or(p.figure);
  const double w = box.right - box.left, h = box.bottom - box.top;
  std::optional<Decision> best;
  double best_d = INFINITY;
  for (int pass = 0; pass < 2 && !best; ++pass)
    for (double top = room.top; top + h <= room.bottom; top += 4)
      for (double left = room.left; left + w <= room.right; left += 4) {
        const Offset move{left - box.left, top - box.top};
        const TextBox g = shifted(glyphs, move.first, move.second);
        const double d = anchor_gap(a, g);
        // Over its own point a label would hide the mark its leader names.
        if (d >= best_d || d > kLeaderReach || over_own_mark(a, g)) continue;
        if (!fits_anchored(p, t, shifted(box, move.first, move.second), g, home, pass == 1, false)) continue;
        const Offset end = leader_end(a, g);
        const Segment leader{nearest_on(g, end), end};
        if (!leader_clear(p, leader)) continue;
        best_d = d;
        Decision dec;
        dec.move = move;
        dec.backing = pass == 1;
        dec.leader = leader;
        best = dec;
      }
  return best;
}

bool same_anchor(const Anchor& u, const Anchor& v) { return u.kind == v.kind && same_box(u.box, v.box); }

// Whether no anchor of another label of its kind (a bar, a point, a line)
// lies nearer a label's box than its own: a moved label never passes
// another's bar, point or line, so rows and points keep their labels'
// order.
bool nearest_own(const Pass& p, const Anchor& own, const TextBox& g) {
  if (own.kind != AnchorKind::Bar && own.kind != AnchorKind::Point && own.kind != AnchorKind::Line) return true;
  const double d = anchor_gap(own, g);
  return std::none_of(p.anchors.begin(), p.anchors.end(), [&](const Anchor& o) {
    return o.kind == own.kind && !same_anchor(o, own) && anchor_gap(o, g) < d - 0.05;
  });
}

// Whether no point's mark but its own lies nearer a key's number than its
// own anchor: a number beside another point's dot reads as that point's,
// whether or not that point has a label of its own.
bool nearest_own_mark(const Pass& p, const Anchor& own, const TextBox& g) {
  if (own.kind != AnchorKind::Point) return true;
  const double d = anchor_gap(own, g);
  return std::none_of(p.scene.marks.begin(), p.scene.marks.end(), [&](const Mark& m) {
    const TextBox c = centre_of(m.box), o = centre_of(own.box);
    const bool mine = std::fabs(c.left - o.left) < 0.5 && std::fabs(c.top - o.top) < 0.5;
    return m.dot && !mine && anchor_gap(box_anchor(m.box.left, m.box.top, m.box.right, m.box.bottom), g) < d - 0.05;
  });
}

// A bar's value that stands on its bar stands inside it, backing and all:
// a backing wider than the bar would hide where the bar ends.
bool backing_inside_bar(const Anchor& a, const TextBox& g) {
  if (a.kind != AnchorKind::Bar || !overlapping(g, a.box)) return true;
  return g.left - kBackingPad >= a.box.left && g.right + kBackingPad <= a.box.right;
}

// Where an anchored label goes: where it stands when that reads as its
// anchor's and is free, else the first free place its anchor's rule
// gives, else (a point, line or area) a free place joined by a leader,
// else it is dropped. A label crossed by a line gets a backing.
Decision anchored_decision(const Pass& p, const Text& t, const TextBox& box, const TextBox& glyphs,
                           std::size_t keyed) {
  const Anchor& a = *t.anchor;
  if (a.kind == AnchorKind::Box) return {};  // a node's box holds its label
  const std::optional<TextBox> home = home_of(p.scene.frames, a.kind == AnchorKind::Line ? glyphs : a.box);
  auto ok = [&](const Offset& m, bool cross) {
    const TextBox g = shifted(glyphs, m.first, m.second);
    return reads_as_anchors(a, g) && (m == Offset{0, 0} || nearest_own(p, a, g)) && backing_inside_bar(a, g) &&
           fits_anchored(p, t, shifted(box, m.first, m.second), g, home, cross, m == Offset{0, 0});
  };
  // Where it was drawn, free of lines or on a backing; then the places its
  // anchor's rule gives, off the lines first.
  std::vector<std::pair<Offset, bool>> tries{{{0, 0}, false}, {{0, 0}, true}};
  for (const bool cross : {false, true})
    for (const auto& [left, top] : anchor_targets(a, glyphs))
      tries.push_back({{left - glyphs.left, top - glyphs.top}, cross});
  for (const auto& [m, cross] : tries)
    if (ok(m, cross)) {
      Decision d;
      d.move = m;
      const TextBox g = shifted(glyphs, m.first, m.second);
      // A value inside its bar stands on a backing, to read against the
      // bar's colour.
      d.backing = !t.backing && ((cross && crosses_curve(p.scene, g)) ||
                                 (a.kind == AnchorKind::Bar && overlapping(g, a.box)));
      return d;
    }
  Decision drop;
  drop.drop = true;
  // A bar's value with no place over or in its bar is dropped: the bar's
  // axis gives its size.
  if (a.kind == AnchorKind::Bar) return drop;
  if (std::optional<Decision> led = leader_place(p, t, box, glyphs, home)) return *led;
  // Into the key, its number beside its mark where the anchor's rule
  // allows, off the lines first.
  const TextStyle number_style{TextFace::SansBold, kKeyNumberSize};
  const TextBox number = text_box(std::to_string(keyed + 1), number_style, "start", glyphs.left, glyphs.bottom);
  Text numbered = t;
  numbered.backing.reset();
  for (const bool cross : {false, true})
    for (const auto& [left, top] : anchor_targets(a, number)) {
      const TextBox g = shifted(number, left - number.left, top - number.top);
      if (!reads_as_anchors(a, g) || !nearest_own(p, a, g) || !nearest_own_mark(p, a, g) ||
          !fits_anchored(p, numbered, g, g, home, cross, false))
        continue;
      Decision d = drop;
      d.key_number = g;
      d.key = keyed + 1;
      d.backing = cross && crosses_curve(p.scene, g);
      return d;
    }
  return drop;
}

// [SECTION] Labels that name nothing the pass knows

// Whether a label that names nothing known stands free at a box: clear of
// texts, frame lines and home, marks and other labels' anchors.
bool free_at(const Pass& p, bool backed, const TextBox& box, const TextBox& glyphs, const std::optional<TextBox>& home) {
  const TextBox drawn = drawn_box(p, backed, std::nullopt, box, glyphs);
  return fits_texts(p, drawn, home) && !meets_marks(p, drawn, std::nullopt, backed, false) && !over_other_anchor(p, box, SIZE_MAX);
}

// The first free place among a few steps of a line or a width away.
std::optional<Offset> nearby_move(const Pass& p, bool backed, const TextBox& box, const TextBox& glyphs,
                                  const std::optional<TextBox>& home) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  const double line = h + kTextLineGap + 1, side = w + kTextSideGap + 4;
  const Offset near[] = {{0, -line},      {0, line},       {-side, 0},      {side, 0},      {0, -2 * line},
                         {0, 2 * line},   {-side, -line},  {side, -line},   {-side, line},  {side, line},
                         {-w / 2, -line}, {w / 2, -line},  {-w / 2, line},  {w / 2, line},  {0, -3 * line},
                         {0, 3 * line}};
  // Off the curves first, unless the label stands on its own backing;
  // then anywhere free of texts and points.
  for (int pass = backed ? 1 : 0; pass < 2; ++pass)
    for (const auto& [cx, cy] : near) {
      const TextBox g = shifted(glyphs, cx, cy);
      if (free_at(p, backed, shifted(box, cx, cy), g, home) && (pass == 1 || !crosses_curve(p.scene, g)))
        return Offset{cx, cy};
    }
  return std::nullopt;
}

// Scans `room` on a grid of 4 px for a free place nearer than `best`.
void nearest_on_grid(const Pass& p, bool backed, const TextBox& box, const TextBox& glyphs, const TextBox& room,
                     const std::optional<TextBox>& home, double& best, Offset& move) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  for (double ty = room.top; ty + h <= room.bottom; ty += 4)
    for (double tx = room.left; tx + w <= room.right; tx += 4) {
      const double cx = tx - box.left, cy = ty - box.top;
      const double d = cx * cx + 4 * cy * cy;  // moving along the line reads better than off it
      if (d < best && free_at(p, backed, shifted(box, cx, cy), shifted(glyphs, cx, cy), home)) {
        best = d;
        move = {cx, cy};
      }
    }
}

// The nearest free place inside its frame (or the figure).
Offset grid_move(const Pass& p, bool backed, const TextBox& box, const TextBox& glyphs,
                 const std::optional<TextBox>& home, bool meets_text_or_frame) {
  Offset move{0, 0};
  const TextBox room = home.value_or(p.figure);
  // A label that only hid a point stays near it, or stays put.
  double best = meets_text_or_frame ? INFINITY : 80.0 * 80.0;
  nearest_on_grid(p, backed, box, glyphs, room, home, best, move);
  // Only a label drawn across a frame line or its own frame may move
  // out of it; else, with nowhere free, it stays put.
  if (!std::isfinite(best) && home && meets_text_or_frame)
    nearest_on_grid(p, backed, box, glyphs, p.figure, std::nullopt, best, move);
  return move;
}

// How far a label that names nothing known moves: nothing when it meets
// no text, frame line or point; a backing when a line runs through it.
Decision free_decision(const Pass& p, bool backed, const TextBox& box, const TextBox& glyphs) {
  Decision d;
  const std::optional<TextBox> home = home_of(p.scene.frames, box);
  const TextBox drawn = drawn_box(p, backed, std::nullopt, box, glyphs);
  const bool meets_text_or_frame = !fits_texts(p, drawn, std::nullopt);
  const bool hides_a_point = std::any_of(p.scene.marks.begin(), p.scene.marks.end(), [&](const Mark& m) {
    return m.dot && overlapping(drawn, grown(m.box, -1));
  });
  if (meets_text_or_frame || hides_a_point || over_other_anchor(p, box, SIZE_MAX)) {
    if (const auto near = nearby_move(p, backed, box, glyphs, home))
      d.move = *near;
    else
      d.move = grid_move(p, backed, box, glyphs, home, meets_text_or_frame);
  }
  d.backing = !backed && crosses_curve(p.scene, shifted(glyphs, d.move.first, d.move.second));
  return d;
}

// [SECTION] Groups and writing back

// Labels stacked as lines of one label move together: the same class,
// anchor and x, each line just under the one before.
std::vector<std::vector<std::size_t>> stacked_groups(const std::vector<Text>& texts) {
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].fixed) continue;
    if (!groups.empty()) {
      const Text& last = texts[groups.back().back()];
      const Text& t = texts[k];
      if (groups.back().back() + 1 == k && t.element == last.element + 1 + (t.backing ? 1 : 0) && t.cls == last.cls &&
          t.anchor_side == last.anchor_side && t.x == last.x && t.y > last.y &&
          t.y - last.y <= 1.5 * t.style.size && !t.anchor) {
        groups.back().push_back(k);
        continue;
      }
    }
    groups.push_back({k});
  }
  return groups;
}

std::pair<TextBox, TextBox> group_boxes(const std::vector<Text>& texts, const std::vector<std::size_t>& g) {
  TextBox box = texts[g.front()].box, glyphs = texts[g.front()].glyphs;
  for (std::size_t k : g) {
    box = joined(box, texts[k].box);
    glyphs = joined(glyphs, texts[k].glyphs);
  }
  return {box, glyphs};
}

std::string one_decimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A start tag with its x and y moved by `move`.
std::string moved_tag(std::string_view start_tag, const Offset& move) {
  std::string tag(start_tag);
  for (const auto& [name, by] : {std::pair<const char*, double>{"x", move.first}, {"y", move.second}}) {
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) continue;
    const std::size_t from = at + key.size(), to = tag.find('"', from);
    const auto v = number_of(std::string_view(tag).substr(from, to - from));
    if (v) tag.replace(from, to - from, one_decimal(*v + by));
  }
  return tag;
}

std::string backing_rect(const TextBox& g) {
  return "<rect class=\"zup-lb\" x=\"" + fixed1(g.left - kBackingPad) + "\" y=\"" + fixed1(g.top - kBackingPad) +
         "\" width=\"" + fixed1(g.right - g.left + 2 * kBackingPad) + "\" height=\"" +
         fixed1(g.bottom - g.top + 2 * kBackingPad) + "\" rx=\"3\"/>";
}

std::string leader_path(const std::pair<Offset, Offset>& l) {
  return "<path class=\"zup-ld\" d=\"M" + fixed1(l.first.first) + "," + fixed1(l.first.second) + " L" +
         fixed1(l.second.first) + "," + fixed1(l.second.second) + "\"/>";
}

// A key's number at a label's mark, where its glyphs' box is.
std::string key_number_text(const Text& t, const TextBox& g, std::size_t key) {
  return "<text class=\"zup-bt\" font-size=\"" + fixed1(kKeyNumberSize) + "\" x=\"" + fixed1(g.left) + "\" y=\"" +
         fixed1(g.top + kKeyNumberSize * 0.76) + "\"" + anchor_attribute(*t.anchor) + " data-key=\"" +
         std::to_string(key) + "\">" + std::to_string(key) + "</text>";
}

// The key under the figure: each keyed label's number, then its text, in
// rows across the figure. Returns the rows' height.
double write_key(std::string& out, const std::vector<Element>& elements, const std::vector<Text>& texts,
                 const std::vector<Decision>& decisions, double width, double height) {
  const TextStyle number_style = text_style_of_class("zup-bt");
  double x = 16, rows = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!decisions[k].key_number) continue;
    const Text& t = texts[k];
    const std::string number = std::to_string(decisions[k].key);
    const std::string content(elements[t.element].content);
    const double nw = measured_width(number, number_style);
    const double tw = measured_width(svg_unescape(content), t.style);
    if (rows == 0 || (x > 16 && x + nw + 5 + tw > width - 16)) {
      x = 16;
      rows += 1;
    }
    const std::string y = fixed1(height + 14 + (rows - 1) * kKeyRow);
    const std::string size = t.style.size != text_style_of_class(t.cls).size ? " font-size=\"" + fixed1(t.style.size) + "\"" : "";
    out += "<text class=\"zup-bt\" x=\"" + fixed1(x) + "\" y=\"" + y + "\" data-key=\"" + number + "\">" + number + "</text>";
    out += "<text class=\"" + t.cls + "\"" + size + " x=\"" + fixed1(x + nw + 5) + "\" y=\"" + y + "\" data-key=\"" + number +
           "\">" + content + "</text>";
    x += nw + 5 + tw + 14;
  }
  return rows == 0 ? 0 : 8 + rows * kKeyRow;
}

// The body with each label's decision applied: moved (with its backing),
// dropped, given a backing or a leader, or replaced by its key's number.
std::string written_back(std::string_view body, const std::vector<Element>& elements, const std::vector<Text>& texts,
                         const std::vector<Decision>& decisions) {
  std::vector<const Decision*> by_element(elements.size(), nullptr);
  std::vector<const Text*> text_of(elements.size(), nullptr);
  std::vector<const Text*> legend_of(elements.size(), nullptr);  // a swatch's entry, backed
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].swatch) {
      if (decisions[k].backing) legend_of[*texts[k].swatch] = &texts[k];
      continue;  // a legend entry stays; a backing goes under its swatch
    }
    by_element[texts[k].element] = &decisions[k];
    text_of[texts[k].element] = &texts[k];
    if (texts[k].backing) by_element[*texts[k].backing] = &decisions[k];
  }
  std::string out;
  out.reserve(body.size() + 256);
  std::size_t copied = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (const Text* entry = legend_of[i]) {
      const Element& e = elements[i];
      out.append(body.substr(copied, e.begin - copied));
      copied = e.begin;
      out += backing_rect(joined(entry->glyphs, rect_box(e.tag).value_or(entry->glyphs)));
      continue;
    }
    const Decision* d = by_element[i];
    const bool changes = d && (d->drop || d->move != Offset{0, 0} || (text_of[i] && (d->backing || d->leader)));
    if (!changes) continue;
    const Element& e = elements[i];
    out.append(body.substr(copied, e.begin - copied));
    copied = e.end;
    if (d->drop) {
      if (const Text* t = text_of[i]; t && d->key_number) {
        if (d->backing) out += backing_rect(*d->key_number);
        out += key_number_text(*t, *d->key_number, d->key);
      }
      continue;
    }
    if (const Text* t = text_of[i]) {
      const TextBox g = shifted(t->glyphs, d->move.first, d->move.second);
      if (d->leader) out += leader_path(*d->leader);
      if (d->backing && !t->backing) out += backing_rect(g);
      std::string tag = moved_tag(e.tag, d->move);
      if (d->leader)
        tag.insert(tag.size() - 1, " data-leader=\"1\"");
      else if (t->anchor && d->move != Offset{0, 0})
        tag.insert(tag.size() - 1, " data-moved=\"1\"");
      out += tag;
    } else {
      out += moved_tag(e.tag, d->move);
    }
    out.append(body.substr(e.begin + e.tag.size(), e.end - e.begin - e.tag.size()));
  }
  out.append(body.substr(copied));
  return out;
}

} // namespace

std::string left_out_note(std::size_t left_out) {
  if (left_out == 0) return "";
  return left_out == 1 ? " 1 label is left out: its mark stands too close to others."
                       : " " + std::to_string(left_out) + " labels are left out: their marks stand too close together.";
}

PlacedTexts place_texts(std::string_view body, double width, double height) {
  const std::vector<Element> elements = elements_of(body);
  Pass p{scene_of(elements), TextBox{kEdge, 0, width - kEdge, height}, {}, {}, {}, {}};
  for (std::size_t k = 0; k < p.scene.texts.size(); ++k)
    if (const Text& t = p.scene.texts[k]; t.anchor) {
      p.anchors.push_back(*t.anchor);
      if (const auto c = covered_box(*t.anchor)) p.covered.emplace_back(t.element, *c);
    }
  const std::vector<std::vector<std::size_t>> groups = stacked_groups(p.scene.texts);
  std::vector<Decision> decisions(p.scene.texts.size());
  bool any = false;
  // A fixed text a line runs through (a legend entry, a title in the plot)
  // stands on a backing where it is.
  for (std::size_t k = 0; k < p.scene.texts.size(); ++k)
    if (const Text& t = p.scene.texts[k]; t.fixed && !t.backing && crosses_curve(p.scene, t.glyphs)) {
      decisions[k].backing = true;
      any = true;
    }
  // Where the labels to place were drawn: a leader keeps off them too.
  for (auto g = groups.rbegin(); g != groups.rend(); ++g) p.waiting.push_back(group_boxes(p.scene.texts, *g).first);
  std::size_t keyed = 0;
  for (const std::vector<std::size_t>& g : groups) {
    p.waiting.pop_back();
    const Text& first = p.scene.texts[g.front()];
    const auto [box, glyphs] = group_boxes(p.scene.texts, g);
    const Decision d = first.anchor ? anchored_decision(p, first, box, glyphs, keyed)
                                    : free_decision(p, first.backing.has_value(), box, glyphs);
    // Each placed label (or key number) is an obstacle to the ones placed
    // after it, and so is its leader.
    if (!d.drop) {
      const TextBox placed = shifted(box, d.move.first, d.move.second);
      const TextBox moved = shifted(glyphs, d.move.first, d.move.second);
      p.scene.obstacles.push_back(d.backing ? joined(placed, grown(moved, kBackingPad)) : placed);
    }
    if (d.key_number) {
      p.scene.obstacles.push_back(d.backing ? grown(*d.key_number, kBackingPad) : *d.key_number);
      keyed = d.key;
    }
    if (d.leader) p.leaders.push_back(*d.leader);
    any = any || d.drop || d.backing || d.leader || d.move != Offset{0, 0};
    for (std::size_t k : g) {
      decisions[k] = d;
      if (k != g.front()) decisions[k].leader.reset();  // one leader for the whole label
    }
  }
  if (!any) return {std::string(body), height, 0};
  PlacedTexts out{written_back(body, elements, p.scene.texts, decisions), height, 0};
  out.height += write_key(out.body, elements, p.scene.texts, decisions, width, height);
  for (const std::vector<std::size_t>& g : groups)
    if (const Decision& d = decisions[g.front()]; d.drop && !d.key_number && p.scene.texts[g.front()].anchor &&
                                                 p.scene.texts[g.front()].anchor->kind != AnchorKind::Bar)
      ++out.left_out;
  return out;
}

} // namespace zu::figures
