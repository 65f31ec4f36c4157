//===- placement_scene.cpp - What the label placement pass reads off a body ---===//
#include "placement_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace zu::figures::placement {

namespace {

constexpr double kAscent = 0.76;
constexpr double kDescent = 0.24;
// The widest and tallest closed shape that marks a place rather than an
// area, in px.
constexpr double kMarkerSize = 16;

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
// L only ("M96.0,44.0 L100.0,50.0 ...", closed by a last Z); nothing for a
// path with curves or arcs, which the figures draw only for shapes that
// hold no label.
void sample_path(std::string_view d, std::vector<std::pair<double, double>>& out) {
  std::vector<std::pair<double, double>> samples;
  bool have = false;
  double lx = 0, ly = 0, fx = 0, fy = 0;
  std::size_t at = 0;
  char command = 'M';
  auto line_to = [&](double x, double y) {
    const int steps = static_cast<int>(std::min(std::ceil(std::hypot(x - lx, y - ly) / 3), 600.0)) + 1;
    for (int k = 0; k <= steps; ++k) samples.emplace_back(lx + (x - lx) * k / steps, ly + (y - ly) * k / steps);
  };
  while (at < d.size()) {
    const char c = d[at];
    if (c == ' ' || c == ',') {
      ++at;
      continue;
    }
    // A closed shape ends with its line back to its start.
    if ((c == 'Z' || c == 'z') && have) {
      line_to(fx, fy);
      break;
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
    if (command == 'L' && have) line_to(x, y);
    if (command == 'M') fx = x, fy = y;
    lx = x;
    ly = y;
    have = true;
    command = 'L';  // further pairs after M draw lines
  }
  out.insert(out.end(), samples.begin(), samples.end());
}

// Notes a frame, bar, mark or curve (of a curve only the points inside
// the clip it is drawn in); false for an element that is none.
bool note_shape(const Element& e, std::string_view cls, const std::optional<TextBox>& clip, Scene& s) {
  if (e.kind == Kind::Rect && cls == "zup-f") {
    if (const auto b = rect_box(e.tag)) s.frames.push_back(*b);
    return true;
  }
  // Bars, heat cells and node boxes: strong colour that a moved label
  // would not stand out from.
  if (e.kind == Kind::Rect && (cls.starts_with("zup-b") || cls.starts_with("zup-h"))) {
    if (const auto b = rect_box(e.tag)) s.marks.push_back({*b, false, cls.starts_with("zup-h")});
    return true;
  }
  if (e.kind == Kind::Circle) {
    const auto cx = number_of(attribute(e.tag, "cx")), cy = number_of(attribute(e.tag, "cy"));
    const auto r = number_of(attribute(e.tag, "r"));
    // A point's marker or dot, the small dots along a curve included: a
    // label over it hides the point.
    const bool dot = r && *r >= 2.5 && *r <= 6.5 && (cls == "zup-m" || cls == "zup-kd" || cls.starts_with("zup-d"));
    if (cx && cy && r && (*r >= 3.5 || dot)) s.marks.push_back({{*cx - *r, *cy - *r, *cx + *r, *cy + *r}, dot, false});
    return true;
  }
  if (e.kind == Kind::Path && (cls.starts_with("zup-c") || cls == "zup-k")) {
    std::vector<std::pair<double, double>> points;
    const std::optional<std::string_view> d = attribute(e.tag, "d");
    if (d) sample_path(*d, points);
    for (const auto& [x, y] : points)
      if (!clip || (x >= clip->left && x <= clip->right && y >= clip->top && y <= clip->bottom))
        s.curve_points.emplace_back(x, y);
    // A small closed shape is a marker (a water surface's triangle), as a
    // point's dot is: a text over it is covered, not merely crossed by a
    // line, and moves off it even where it was drawn.
    if (d && !points.empty() && d->find_last_not_of(' ') != std::string_view::npos &&
        (*d)[d->find_last_not_of(' ')] == 'Z') {
      TextBox b{points.front().first, points.front().second, points.front().first, points.front().second};
      for (const auto& [x, y] : points) b = joined(b, TextBox{x, y, x, y});
      if (b.right - b.left <= kMarkerSize && b.bottom - b.top <= kMarkerSize) s.marks.push_back({b, true, false});
    }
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
  if (i > 0 && cls == "zup-lt" && !t.anchor)
    if (const auto sw = swatch_box(elements[i - 1]); sw && sw->right <= t.box.left && t.box.left - sw->right <= 12) {
      s.swatches.push_back(*sw);
      t.swatch = i - 1;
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
  const std::string side(attribute(e.tag, "text-anchor").value_or("start"));
  if (const auto turn = attribute(e.tag, "transform")) {
    // Turned a quarter left: a fixed obstacle whose run goes up the page.
    double tx = 0, ty = 0;
    if (std::sscanf(std::string(*turn).c_str(), "translate(%lf,%lf) rotate(-90)", &tx, &ty) == 2) {
      const TextBox run = text_box(plain, style, side, 0, 0);
      s.obstacles.push_back({tx - kAscent * style.size, ty - run.right, tx + kDescent * style.size, ty - run.left});
    }
    return;
  }
  const auto x = number_of(attribute(e.tag, "x")), y = number_of(attribute(e.tag, "y"));
  if (!x || !y) return;
  Text t;
  t.element = i;
  t.cls = std::string(cls);
  t.anchor_side = side;
  t.style = style;
  t.x = *x;
  t.y = *y;
  t.box = text_box(plain, style, side, *x, *y);
  t.glyphs = t.box;
  t.anchor = anchor_of_tag(e.tag);
  note_backing_and_legend(elements, i, cls, t, s);
  t.fixed = !t.anchor && (t.fixed || cls == "zup-t" || cls == "zup-l" || (cls == "zup-mt" && *y <= 20));
  s.texts.push_back(std::move(t));
}

} // namespace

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

std::optional<TextBox> rect_box(std::string_view tag) {
  const auto x = number_of(attribute(tag, "x")), y = number_of(attribute(tag, "y"));
  const auto w = number_of(attribute(tag, "width")), h = number_of(attribute(tag, "height"));
  if (!x || !y || !w || !h) return std::nullopt;
  return TextBox{*x, *y, *x + *w, *y + *h};
}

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

namespace {

// The clip paths of a body as it is read: the rectangle of the last clip
// path defined, and the clip of each open group.
struct Clips {
  bool defining = false;
  std::optional<TextBox> defined;
  std::vector<std::optional<TextBox>> open;

  // Notes a clip path's rectangle or a group's start or end; true for an
  // element that is one of them.
  bool note(const Element& e) {
    if (e.tag.starts_with("<clipPath")) {
      defining = !e.tag.ends_with("/>");
      return true;
    }
    if (e.tag.starts_with("</clipPath")) {
      defining = false;
      return true;
    }
    if (defining) {
      if (e.kind == Kind::Rect) defined = rect_box(e.tag);
      return true;
    }
    if (e.tag.starts_with("<g ") || e.tag == "<g>") {
      if (!e.tag.ends_with("/>"))
        open.push_back(attribute(e.tag, "clip-path") ? defined : (open.empty() ? std::nullopt : open.back()));
      return true;
    }
    if (e.tag.starts_with("</g")) {
      if (!open.empty()) open.pop_back();
      return true;
    }
    return false;
  }
  std::optional<TextBox> current() const { return open.empty() ? std::nullopt : open.back(); }
};

} // namespace

Scene scene_of(const std::vector<Element>& elements) {
  Scene s;
  Clips clips;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    if (clips.note(e)) continue;
    const std::string_view cls = attribute(e.tag, "class").value_or("");
    if (note_shape(e, cls, clips.current(), s)) continue;
    if (e.kind != Kind::Text) continue;
    note_text(elements, i, cls, s);
  }
  for (const Text& t : s.texts)
    if (t.fixed) s.obstacles.push_back(t.box);
  for (const TextBox& sw : s.swatches) s.obstacles.push_back(sw);
  return s;
}

TextBox joined(const TextBox& a, const TextBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

TextBox shifted(const TextBox& b, double dx, double dy) {
  return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

TextBox grown(const TextBox& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

bool overlapping(const TextBox& a, const TextBox& b) {
  return !(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);
}

} // namespace zu::figures::placement
