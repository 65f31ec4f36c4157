//===- paint_math.cpp - Painting typeset formulas into a draw list --------===//

#include "math/paint_math.h"

#include <imgui.h>

#include <cmath>
#include <vector>

#include "math/math_fonts.h"

namespace zu::desktop::math {

namespace {

bool finite(float a) { return std::isfinite(a); }
bool finite(Point p) { return finite(p.x) && finite(p.y); }

// A visitor for std::visit, with an overload for each kind of item it draws. An overload that
// rejects its item just returns, so the items after it are still painted.
struct Painter {
  ImDrawList& draw;
  std::uint32_t color;
  float x;
  float y;

  ImVec2 at(Point p) const { return ImVec2(p.x + x, p.y + y); }

  void operator()(const TextItem& t) const {
    if (!t.run || t.run->text.empty() || !t.run->font || !finite(t.pos) || !(t.run->size > 0)) return;
    const float size = toolkit_text_size(t.run->font, t.run->size);
    // An infinite run size passes the > 0 test above, so it is caught here after conversion.
    if (!finite(size)) return;
    // A run colour of 0 falls back to the painter's colour. The OR then fills the alpha byte, so a
    // fallback of 0x80112233 paints text as 0xFF112233.
    const std::uint32_t c = (t.run->color ? t.run->color : color) | IM_COL32_A_MASK;
    const std::string& s = t.run->text;
    draw.AddText(t.run->font, size, at(t.pos), c, s.data(), s.data() + s.size());
  }
  void operator()(const RectItem& r) const {
    if (!finite(r.min) || !finite(r.max)) return;
    draw.AddRectFilled(at(r.min), at(r.max), color);
  }
  void operator()(const PathItem& p) const {
    // Written as !(width > 0) so that NaN, which fails every comparison, is rejected too.
    if (!(p.width > 0) || !finite(p.width) || p.points.size() < 2) return;
    std::vector<ImVec2> points;
    points.reserve(p.points.size());
    for (Point q : p.points) {
      // One bad point drops the whole path; nothing has reached the draw list yet.
      if (!finite(q)) return;
      points.push_back(at(q));
    }
    draw.AddPolyline(points.data(), static_cast<int>(points.size()), color, ImDrawFlags_None, p.width);
  }
  void operator()(const DotItem& d) const {
    if (!finite(d.center) || !(d.radius > 0) || !finite(d.radius)) return;
    draw.AddCircleFilled(at(d.center), d.radius, color, 16);
  }
  void operator()(const RingItem& r) const {
    if (!finite(r.center) || !(r.radius > 0) || !finite(r.radius) || !(r.width > 0) || !finite(r.width)) return;
    draw.AddCircle(at(r.center), r.radius, color, 16, r.width);
  }
};

} // namespace

void paint_math_box(ImDrawList& draw, std::span<const MathItem> items, std::uint32_t color, float x, float y) {
  const Painter painter{draw, color, x, y};
  for (const MathItem& item : items) std::visit(painter, item);
}

} // namespace zu::desktop::math
