//===- horizontal_curve.cpp - Plan of a simple circular curve -----------------===//
#include "figures/surveying/horizontal_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "figures/core/reading.h"
#include "figures/core/shapes.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/primitives.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

// The curve in plan, in metres: PC at the origin, the back tangent along +x,
// turning to +y. `end` is PT, `mid` the middle of the arc and `ahead` the end
// of the drawn forward tangent.
struct CurvePlan {
  fh::Point end;
  fh::Point mid;
  fh::Point ahead;
  std::vector<fh::Point> arc;
};

CurvePlan curve_plan(double r, double t, double delta_degrees) {
  const double d = delta_degrees * std::numbers::pi / 180;
  const fh::Point end{t + t * std::cos(d), t * std::sin(d)};
  const fh::Point mid{r * std::sin(d / 2), r - r * std::cos(d / 2)};
  const fh::Point ahead{end.first + 0.45 * t * std::cos(d), end.second + 0.45 * t * std::sin(d)};
  return CurvePlan{end, mid, ahead, arc_points(d, r)};
}

// Metres to pixels with one scale for both directions: the tangents, PT and
// the middle of the arc fill a 330 x 250 px box, centred, right of the list of
// elements.
struct PlanFit {
  double xmin = 0;
  double ymin = 0;
  double k = 0;
  double ox = 0;
  double oy = 0;
  fh::Point operator()(fh::Point q) const { return fh::Point{(q.first - xmin) * k + ox, oy - (q.second - ymin) * k}; }
};

PlanFit fit_plan(const CurvePlan& plan, double t) {
  double xmin = -0.45 * t, xmax = xmin, ymin = 0, ymax = 0;
  for (const fh::Point& p : {fh::Point{-0.45 * t, 0}, fh::Point{t, 0}, plan.end, plan.ahead, plan.mid}) {
    xmin = std::min(xmin, p.first);
    xmax = std::max(xmax, p.first);
    ymin = std::min(ymin, p.second);
    ymax = std::max(ymax, p.second);
  }
  const double k = std::min(330 / std::max(xmax - xmin, 1e-9), 250 / std::max(ymax - ymin, 1e-9));
  const double ox = (330 - (xmax - xmin) * k) / 2 + 170;
  const double oy = 290 - (250 - (ymax - ymin) * k) / 2;
  return PlanFit{xmin, ymin, k, ox, oy};
}

} // namespace

std::optional<figures::Figure> horizontal_curve_figure(figures::FigureContext& ctx) {
  // The given radius and deflection and the returned elements and chainages.
  const std::optional<double> r = fh::input_number(ctx, "R"), delta = fh::input_number(ctx, "Delta");
  const std::optional<double> t = returned_number(ctx, "T"), l = returned_number(ctx, "L"),
                              lc = returned_number(ctx, "LC"), e = returned_number(ctx, "E"),
                              m = returned_number(ctx, "M"), pc = returned_number(ctx, "PC"),
                              pt = returned_number(ctx, "PT");
  if (!r || !delta || !t || !l || !lc || !e || !m || !pc || !pt) return std::nullopt;
  if (!(*delta < 170) || !(*r > 0) || !(*delta > 0)) return std::nullopt;
  // Without a given PI chainage it lies a tangent length past PC.
  const double pi_chainage = fh::input_number(ctx, "PI").value_or(*t + *pc);
  const CurvePlan plan = curve_plan(*r, *t, *delta);
  const fh::Point end = plan.end, mid = plan.mid, ahead = plan.ahead;
  const std::vector<fh::Point>& arc = plan.arc;
  const PlanFit p = fit_plan(plan, *t);
  // The tangents, the arc, the long chord, the middle ordinate and the named
  // points, then the list of elements.
  std::string body;
  fh::path_line(body, {p({-0.45 * *t, 0}), p({*t, 0})}, "zup-k", false);
  fh::path_line(body, {p({*t, 0}), p(ahead)}, "zup-k", false);
  fh::path_line(body, {p({*t, 0}), p({1.45 * *t, 0})}, "zup-c4", true);
  std::vector<fh::Point> curve;
  for (const fh::Point& q : arc) curve.push_back(p(q));
  fh::path_line(body, curve, "zup-c", false);
  fh::path_line(body, {p({0, 0}), p(end)}, "zup-c3", true);
  const fh::Point chord_mid{end.first / 2, end.second / 2};
  fh::path_line(body, {p(chord_mid), p(mid)}, "zup-c2", false);
  fh::path_line(body, {p(mid), p({*t, 0})}, "zup-c2", false);
  struct Named {
    fh::Point at;
    std::string text;
    double dy;
  };
  for (const Named& n : {Named{{0, 0}, "PC " + fh::returned_text(ctx, "PC", *pc), 18}, Named{{*t, 0}, "PI " + fh::sig4(pi_chainage), 18},
                         Named{end, "PT " + fh::returned_text(ctx, "PT", *pt), -10}}) {
    const auto [px, py] = p(n.at);
    fh::circle_mark(body, "zup-kd", px, py, 4);
    fh::clamped_text(body, "start", "zup-vt", n.text, px + 6, py + n.dy, figures::point_anchor(px, py, 4));
  }
  const fh::Point km = p(mid);
  fh::clamped_text(body, "end", "zup-lt", "M, E", km.first - 8, km.second - 8,
                   figures::point_anchor(km.first, km.second));
  const fh::Point pi_px = p({*t, 0});
  fh::clamped_text(body, "start", "zup-lt", "\u0394 = " + degrees_text(*delta), pi_px.first + 30, pi_px.second - 8,
                   figures::point_anchor(pi_px.first, pi_px.second));
  const std::string lines[] = {"R = " + figures::fmt_si("m", *r),
                               "T = " + figures::fmt_si("m", *t),
                               "L = " + figures::fmt_si("m", *l),
                               "LC = " + figures::fmt_si("m", *lc) + " (dashed)",
                               "E = " + figures::fmt_si("m", *e),
                               "M = " + figures::fmt_si("m", *m),
                               "PC " + fh::returned_text(ctx, "PC", *pc),
                               "PT " + fh::returned_text(ctx, "PT", *pt)};
  for (std::size_t i = 0; i < std::size(lines); ++i)
    fh::clamped_text(body, "start", "zup-vt", lines[i], 20, 56 + 19 * static_cast<double>(i));
  const std::string caption =
      "Plan of a simple circular curve, radius R = " + figures::fmt_si("m", *r) + ", deflection angle \u0394 = " +
      degrees_text(*delta) + ", PI at chainage " + fh::sig4(pi_chainage) +
      " m, drawn to scale with the returned elements: tangent length T = " + figures::fmt_si("m", *t) +
      ", curve length L = " + figures::fmt_si("m", *l) + ", long chord LC = " + figures::fmt_si("m", *lc) +
      " (dashed), external distance E = " + figures::fmt_si("m", *e) + " and middle ordinate M = " +
      figures::fmt_si("m", *m) + " (green), and the chainages PC = " + fh::sig4(*pc) + " m, PT = " + fh::sig4(*pt) + " m.";
  return figures::finish_model_figure(ctx, "geometry", "Horizontal curve: tangents, chord and chainages", 310, caption,
                                      body);
}

} // namespace zu::civil
