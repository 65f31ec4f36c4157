//===- text_placement.cpp - Labels moved off each other, legends and frame lines -===//
#include "zu/figures/text_placement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

constexpr double kAscent = 0.76;
constexpr double kDescent = 0.24;
// A moved text (its backing included) keeps this far from the figure's
// left and right edges.
constexpr double kEdge = 2;

enum class Kind { Text, Rect, Circle, Path, Other };

struct Element {
  Kind kind = Kind::Other;
  std::size_t begin = 0, end = 0;  // the whole element in the body
  std::string_view tag;            // its start tag
  std::string_view content;        // a text's content, escaped
};

std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t from = at + key.size();
  const std::size_t to = tag.find('"', from);
  if (to == std::string_view::npos) return std::nullopt;
  return tag.substr(from, to - from);
}

std::optional<double> number_of(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  const std::string s(*text);
  char* stop = nullptr;
  const double v = std::strtod(s.c_str(), &stop);
  if (stop == s.c_str() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string one_decimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// The elements of a body in order; a text is plain when it holds no markup.
std::vector<Element> elements_of(std::string_view body) {
  std::vector<Element> out;
  std::size_t at = 0;
  while ((at = body.find('<', at)) != std::string_view::npos) {
    const std::size_t gt = body.find('>', at);
    if (gt == std::string_view::npos) break;
    Element e;
    e.begin = at;
    e.tag = body.substr(at, gt + 1 - at);
    e.end = gt + 1;
    auto named = [&](std::string_view n) {
      return e.tag.size() > n.size() + 1 && e.tag.substr(1, n.size()) == n &&
             (e.tag[n.size() + 1] == ' ' || e.tag[n.size() + 1] == '/' || e.tag[n.size() + 1] == '>');
    };
    if (named("text") && body[gt - 1] != '/') {
      const std::size_t close = body.find("</text>", gt);
      if (close != std::string_view::npos && body.substr(gt + 1, close - gt - 1).find('<') == std::string_view::npos) {
        e.kind = Kind::Text;
        e.content = body.substr(gt + 1, close - gt - 1);
        e.end = close + 7;
      }
    } else if (named("rect")) {
      e.kind = Kind::Rect;
    } else if (named("circle")) {
      e.kind = Kind::Circle;
    } else if (named("path")) {
      e.kind = Kind::Path;
    }
    out.push_back(e);
    at = e.end;
  }
  return out;
}

std::optional<TextBox> rect_box(std::string_view tag) {
  const auto x = number_of(attribute(tag, "x")), y = number_of(attribute(tag, "y"));
  const auto w = number_of(attribute(tag, "width")), h = number_of(attribute(tag, "height"));
  if (!x || !y || !w || !h) return std::nullopt;
  return TextBox{*x, *y, *x + *w, *y + *h};
}

// A legend swatch: a small box, or a short level line "M x,y L x2,y".
std::optional<TextBox> swatch_box(const Element& e) {
  if (e.kind == Kind::Rect) {
    if (attribute(e.tag, "class") == std::optional<std::string_view>("zup-lb")) return std::nullopt;
    const auto b = rect_box(e.tag);
    if (b && b->right - b->left <= 16 && b->bottom - b->top <= 14) return b;
    return std::nullopt;
  }
  if (e.kind != Kind::Path) return std::nullopt;
  const auto d = attribute(e.tag, "d");
  if (!d) return std::nullopt;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int used = 0;
  const std::string s(*d);
  if (std::sscanf(s.c_str(), "M%lf,%lf L%lf,%lf%n", &x0, &y0, &x1, &y1, &used) != 4 ||
      static_cast<std::size_t>(used) != s.size())
    return std::nullopt;
  if (y0 != y1 || x1 <= x0 || x1 - x0 > 24) return std::nullopt;
  return TextBox{x0, y0 - 1.5, x1, y0 + 1.5};
}

// Points every 3 px along the straight pieces of a path written with M and
// L only ("M96.0,44.0 L100.0,50.0 ..."); nothing for a path with curves or
// arcs, which the figures draw only for shapes that hold no label.
void sample_path(std::string_view d, std::vector<std::pair<double, double>>& out) {
  std::vector<std::pair<double, double>> samples;
  bool have = false;
  double lx = 0, ly = 0;
  std::size_t at = 0;
  char command = 'M';
  while (at < d.size()) {
    const char c = d[at];
    if (c == ' ' || c == ',') {
      ++at;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (c != 'M' && c != 'L') return;
      command = c;
      ++at;
      continue;
    }
    double x = 0, y = 0;
    int used = 0;
    const std::string rest(d.substr(at, std::min<std::size_t>(64, d.size() - at)));
    if (std::sscanf(rest.c_str(), "%lf,%lf%n", &x, &y, &used) != 2 || used <= 0) return;
    at += static_cast<std::size_t>(used);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (command == 'L' && have) {
      const int steps = static_cast<int>(std::min(std::ceil(std::hypot(x - lx, y - ly) / 3), 600.0)) + 1;
      for (int k = 0; k <= steps; ++k) samples.emplace_back(lx + (x - lx) * k / steps, ly + (y - ly) * k / steps);
    }
    lx = x;
    ly = y;
    have = true;
    command = 'L';  // further pairs after M draw lines
  }
  out.insert(out.end(), samples.begin(), samples.end());
}

struct Text {
  std::size_t element = 0;           // index among the elements
  std::optional<std::size_t> backing;  // the panel-coloured box drawn under it
  std::string cls, anchor;
  TextStyle style;
  double x = 0, y = 0;
  TextBox box;  // with its backing
  bool fixed = false;
};

TextBox joined(const TextBox& a, const TextBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

TextBox shifted(const TextBox& b, double dx, double dy) {
  return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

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

// What a moved label keeps off, gathered from the body, and the labels.
struct Scene {
  std::vector<TextBox> frames, swatches, markers, dots, obstacles;
  // Points along the curves and sketch lines: a moved label keeps off them
  // where it can.
  std::vector<std::pair<double, double>> curve_points;
  std::vector<Text> texts;
};

// Notes a frame, bar, marker or curve; false for an element that is none.
bool note_shape(const Element& e, std::string_view cls, Scene& s) {
  if (e.kind == Kind::Rect && cls == "zup-f") {
    if (const auto b = rect_box(e.tag)) s.frames.push_back(*b);
    return true;
  }
  // Bars and heat cells: strong colour that a moved label would not
  // stand out from.
  if (e.kind == Kind::Rect && (cls.starts_with("zup-b") || cls.starts_with("zup-h"))) {
    if (const auto b = rect_box(e.tag)) s.markers.push_back(*b);
    return true;
  }
  if (e.kind == Kind::Circle) {
    const auto cx = number_of(attribute(e.tag, "cx")), cy = number_of(attribute(e.tag, "cy"));
    const auto r = number_of(attribute(e.tag, "r"));
    if (cx && cy && r && *r >= 3.5) {
      s.markers.push_back({*cx - *r, *cy - *r, *cx + *r, *cy + *r});
      // A point marker or dot: a label drawn over it hides the point.
      if (*r <= 6.5 && (cls == "zup-m" || cls == "zup-kd" || cls.starts_with("zup-d")))
        s.dots.push_back({*cx - *r + 1, *cy - *r + 1, *cx + *r - 1, *cy + *r - 1});
    }
    return true;
  }
  if (e.kind == Kind::Path && (cls.starts_with("zup-c") || cls == "zup-k")) {
    if (const auto d = attribute(e.tag, "d")) sample_path(*d, s.curve_points);
    return true;
  }
  return false;
}

// Joins a text's backing box to it, and fixes a legend entry in place
// (noting its swatch), from the element drawn just before it.
void note_backing_and_legend(const std::vector<Element>& elements, std::size_t i, std::string_view cls, Text& t,
                             Scene& s) {
  if (i > 0 && elements[i - 1].kind == Kind::Rect &&
      attribute(elements[i - 1].tag, "class") == std::optional<std::string_view>("zup-lb"))
    if (const auto b = rect_box(elements[i - 1].tag)) {
      t.backing = i - 1;
      t.box = joined(t.box, *b);
    }
  // Legend entries: a swatch just before a light text that starts right
  // after it.
  if (i > 0 && cls == "zup-lt")
    if (const auto sw = swatch_box(elements[i - 1]); sw && sw->right <= t.box.left && t.box.left - sw->right <= 12) {
      s.swatches.push_back(*sw);
      t.fixed = true;
    }
}

// Notes a plain text: a label to place, or, turned, a fixed obstacle.
void note_text(const std::vector<Element>& elements, std::size_t i, std::string_view cls, Scene& s) {
  const Element& e = elements[i];
  const std::string plain = svg_unescape(e.content);
  if (plain.empty()) return;
  TextStyle style = text_style_of_class(cls);
  if (const auto size = number_of(attribute(e.tag, "font-size")); size && *size > 0) style.size = *size;
  const std::string anchor(attribute(e.tag, "text-anchor").value_or("start"));
  if (const auto turn = attribute(e.tag, "transform")) {
    // Turned a quarter left: a fixed obstacle whose run goes up the page.
    double tx = 0, ty = 0;
    if (std::sscanf(std::string(*turn).c_str(), "translate(%lf,%lf) rotate(-90)", &tx, &ty) == 2) {
      const TextBox run = text_box(plain, style, anchor, 0, 0);
      s.obstacles.push_back({tx - kAscent * style.size, ty - run.right, tx + kDescent * style.size, ty - run.left});
    }
    return;
  }
  const auto x = number_of(attribute(e.tag, "x")), y = number_of(attribute(e.tag, "y"));
  if (!x || !y) return;
  Text t;
  t.element = i;
  t.cls = std::string(cls);
  t.anchor = anchor;
  t.style = style;
  t.x = *x;
  t.y = *y;
  t.box = text_box(plain, style, anchor, *x, *y);
  note_backing_and_legend(elements, i, cls, t, s);
  t.fixed = t.fixed || cls == "zup-t" || cls == "zup-l" || (cls == "zup-mt" && *y <= 20);
  s.texts.push_back(std::move(t));
}

Scene scene_of(const std::vector<Element>& elements) {
  Scene s;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    const std::string_view cls = attribute(e.tag, "class").value_or("");
    if (note_shape(e, cls, s)) continue;
    if (e.kind != Kind::Text) continue;
    note_text(elements, i, cls, s);
  }
  for (const Text& t : s.texts)
    if (t.fixed) s.obstacles.push_back(t.box);
  for (const TextBox& sw : s.swatches) s.obstacles.push_back(sw);
  return s;
}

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
          t.anchor == last.anchor && t.x == last.x && t.y > last.y && t.y - last.y <= 1.5 * t.style.size) {
        groups.back().push_back(k);
        continue;
      }
    }
    groups.push_back({k});
  }
  return groups;
}

bool overlapping(const TextBox& b, const TextBox& m) {
  return !(b.right <= m.left || m.right <= b.left || b.bottom <= m.top || m.bottom <= b.top);
}

bool fits(const Scene& s, const TextBox& figure, const TextBox& b, const std::optional<TextBox>& home,
          bool with_markers) {
  if (!within(b, figure)) return false;
  for (const TextBox& f : s.frames)
    if (across(b, f)) return false;
  if (home && !within(b, *home)) return false;
  for (const TextBox& o : s.obstacles)
    if (!clear(b, o)) return false;
  if (with_markers)
    for (const TextBox& m : s.markers)
      if (overlapping(b, m)) return false;
  return true;
}

TextBox group_box(const std::vector<Text>& texts, const std::vector<std::size_t>& g) {
  TextBox box = texts[g.front()].box;
  for (std::size_t k : g) box = joined(box, texts[k].box);
  return box;
}

// The frame a label was drawn inside is its home: it stays inside it.
std::optional<TextBox> home_of(const std::vector<TextBox>& frames, const TextBox& box) {
  std::optional<TextBox> home;
  for (const TextBox& f : frames) {
    const TextBox inner{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
    const TextBox centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2, (box.left + box.right) / 2,
                         (box.top + box.bottom) / 2};
    if (within(centre, inner)) home = inner;
  }
  return home;
}

// The first free place among a few steps of a line or a width away.
std::optional<std::pair<double, double>> nearby_move(const Scene& s, const TextBox& figure,
                                                     const std::vector<std::size_t>& g, const TextBox& box,
                                                     const std::optional<TextBox>& home) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  const double line = h + kTextLineGap + 1, side = w + kTextSideGap + 4;
  const std::pair<double, double> near[] = {
      {0, -line},        {0, line},         {-side, 0},        {side, 0},           {0, -2 * line},
      {0, 2 * line},     {-side, -line},    {side, -line},     {-side, line},       {side, line},
      {-w / 2, -line},   {w / 2, -line},    {-w / 2, line},    {w / 2, line},       {0, -3 * line},
      {0, 3 * line}};
  // Off the curves first, unless the label stands on its own backing;
  // then anywhere free of texts and points.
  const bool backed = std::any_of(g.begin(), g.end(), [&](std::size_t k) { return s.texts[k].backing.has_value(); });
  auto off_curves = [&](const TextBox& b) {
    return std::none_of(s.curve_points.begin(), s.curve_points.end(), [&](const std::pair<double, double>& p) {
      return p.first >= b.left && p.first <= b.right && p.second >= b.top && p.second <= b.bottom;
    });
  };
  for (int pass = backed ? 1 : 0; pass < 2; ++pass)
    for (const auto& [cx, cy] : near)
      if (fits(s, figure, shifted(box, cx, cy), home, true) && (pass == 1 || off_curves(shifted(box, cx, cy))))
        return std::pair{cx, cy};
  return std::nullopt;
}

// Scans `room` on a grid of 4 px for a free place nearer than `best`.
void nearest_on_grid(const Scene& s, const TextBox& figure, const TextBox& box, const TextBox& room,
                     const std::optional<TextBox>& home, double& best, double& dx, double& dy) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  for (double ty = room.top; ty + h <= room.bottom; ty += 4)
    for (double tx = room.left; tx + w <= room.right; tx += 4) {
      const double cx = tx - box.left, cy = ty - box.top;
      const double d = cx * cx + 4 * cy * cy;  // moving along the line reads better than off it
      if (d < best && fits(s, figure, shifted(box, cx, cy), home, true)) {
        best = d;
        dx = cx;
        dy = cy;
      }
    }
}

// The nearest free place inside its frame (or the figure).
std::pair<double, double> grid_move(const Scene& s, const TextBox& figure, const TextBox& box,
                                    const std::optional<TextBox>& home, bool meets_text_or_frame) {
  double dx = 0, dy = 0;
  const TextBox room = home.value_or(figure);
  // A label that only hid a point stays near it, or stays put.
  double best = meets_text_or_frame ? INFINITY : 80.0 * 80.0;
  nearest_on_grid(s, figure, box, room, home, best, dx, dy);
  // Only a label drawn across a frame line or its own frame may move
  // out of it; else, with nowhere free, it stays put.
  if (!std::isfinite(best) && home && meets_text_or_frame)
    nearest_on_grid(s, figure, box, figure, std::nullopt, best, dx, dy);
  return {dx, dy};
}

// How far a group of lines moves: nothing when it meets no text, frame
// line or point.
std::pair<double, double> move_of_group(const Scene& s, const TextBox& figure, const std::vector<std::size_t>& g,
                                        const TextBox& box) {
  const std::optional<TextBox> home = home_of(s.frames, box);
  const bool meets_text_or_frame = !fits(s, figure, box, std::nullopt, false);
  const bool hides_a_point =
      std::any_of(s.dots.begin(), s.dots.end(), [&](const TextBox& d) { return overlapping(box, d); });
  if (!meets_text_or_frame && !hides_a_point) return {0.0, 0.0};
  if (const auto near = nearby_move(s, figure, g, box, home)) return *near;
  return grid_move(s, figure, box, home, meets_text_or_frame);
}

// A start tag with its x and y moved by `move`.
std::string moved_tag(std::string_view start_tag, const std::pair<double, double>& move) {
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

// The moved texts and their backings written back at their new places.
std::string written_back(std::string_view body, const std::vector<Element>& elements, const std::vector<Text>& texts,
                         const std::vector<std::pair<double, double>>& moves) {
  std::vector<std::pair<std::size_t, std::pair<double, double>>> by_element;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (moves[k].first == 0 && moves[k].second == 0) continue;
    by_element.push_back({texts[k].element, moves[k]});
    if (texts[k].backing) by_element.push_back({*texts[k].backing, moves[k]});
  }
  std::sort(by_element.begin(), by_element.end());
  std::string out;
  out.reserve(body.size() + 32);
  std::size_t copied = 0;
  for (const auto& [index, move] : by_element) {
    const Element& e = elements[index];
    out.append(body.substr(copied, e.begin - copied));
    out += moved_tag(e.tag, move);
    out.append(body.substr(e.begin + e.tag.size(), e.end - e.begin - e.tag.size()));
    copied = e.end;
  }
  out.append(body.substr(copied));
  return out;
}

} // namespace

std::string place_texts(std::string_view body, double width, double height) {
  const std::vector<Element> elements = elements_of(body);
  Scene s = scene_of(elements);
  const std::vector<std::vector<std::size_t>> groups = stacked_groups(s.texts);
  const TextBox figure{kEdge, 0, width - kEdge, height};
  std::vector<std::pair<double, double>> moves(s.texts.size(), {0.0, 0.0});
  bool any = false;
  for (const std::vector<std::size_t>& g : groups) {
    const TextBox box = group_box(s.texts, g);
    const auto [dx, dy] = move_of_group(s, figure, g, box);
    // Each placed label is an obstacle to the ones placed after it.
    s.obstacles.push_back(shifted(box, dx, dy));
    if (dx != 0 || dy != 0) {
      any = true;
      for (std::size_t k : g) moves[k] = {dx, dy};
    }
  }
  if (!any) return std::string(body);
  return written_back(body, elements, s.texts, moves);
}

} // namespace zu::figures
