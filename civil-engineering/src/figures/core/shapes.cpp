//===- shapes.cpp - Shapes and number texts the civil figure topics share -===//
#include "figures/core/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zu/figure_helpers/hook_allowance.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/svg.h"

namespace zu::civil {

using figures::fixed1;

// Builds the SVG fragments, point lists and unit texts that the civil figures have in common. The
// shapes append to the caller's canvas or string, so the order of calls is the painting order and
// later pieces lie on top. Mohr semicircles come back already mapped to pixels through the plot
// frame, while arc points stay in the unit of the radius and the caller has to map them. The
// base-pressure helper is the one piece that runs a solve.
void ground_line(figures::FigureCanvas& canvas, double x0, double x1, double y) {
  // The line.
  figures::polyline_path(canvas.body, {{x0, y}, {x1, y}});
  // The strokes, 9 px apart, each 7 px back and 8 px down. The count is
  // bounded by the canvas: a stroke far outside it would not be seen.
  std::string strokes;
  const double end = std::min(x1, x0 + 9 * 2000.0);
  for (double x = x0 + 4; x < end; x += 9) {
    if (!strokes.empty()) strokes += ' ';
    strokes += "M" + fixed1(x) + "," + fixed1(y) + " L" + fixed1(x - 7) + "," + fixed1(y + 8);
  }
  // The stroke path, even when empty.
  canvas.body += "<path class=\"zup-c4\" stroke-width=\"1\" d=\"" + strokes + "\"/>";
}

void hatched_ground(std::string& body, double x0, double x1, double y) {
  // Just the body text is carried over to the caller; the canvas is a throwaway that ground_line
  // needs as its target.
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 340;
  ground_line(canvas, x0, x1, y);
  body += canvas.body;
}

void arrow_line(std::string& body, std::string_view cls, double x1, double y1, double x2, double y2) {
  // The length; a short or broken arrow draws nothing.
  const double len = std::hypot(x2 - x1, y2 - y1);
  // Written as a negated test so that a NaN length also returns here. It also keeps the divisions
  // by len below away from zero.
  if (!(len > 1)) return;
  // The unit vector and the base of the head.
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  // The shaft stops at the base of the head, so the line does not show through the tip. An arrow
  // from (0, 0) to (30, 0) has its base at (21, 0) and the head's corners at (21, 5) and (21, -5).
  const double bx = x2 - 9 * ux, by = y2 - 9 * uy;
  // The head takes the fill of the shaft's colour.
  std::string_view head = "zup-kd";
  // A class outside these four keeps the zup-kd head set above.
  if (cls == "zup-c") head = "zup-d";
  else if (cls == "zup-c2") head = "zup-d2";
  else if (cls == "zup-c3") head = "zup-d3";
  else if (cls == "zup-c4") head = "zup-d4";
  // The shaft up to the head's base, then the head.
  body += "<path class=\"";
  body += cls;
  body += "\" d=\"M" + fixed1(x1) + "," + fixed1(y1) + " L" + fixed1(bx) + "," + fixed1(by) + "\"/>";
  body += "<path class=\"";
  body += head;
  body += "\" d=\"M" + fixed1(x2) + "," + fixed1(y2) + " L" + fixed1(bx - 5 * uy) + "," + fixed1(by + 5 * ux) + " L" +
          fixed1(bx + 5 * uy) + "," + fixed1(by - 5 * ux) + " Z\"/>";
}

void arrow_into(std::string& body, std::string_view cls, double x1, double y1, double x2, double y2) {
  std::string text;
  arrow_line(text, cls, x1, y1, x2, y2);
  body += text;
}

void filled_rect(std::string& body, std::string_view cls, double x, double y, double width, double height) {
  // The text starts with the quote that closes the class attribute, so the same string finishes
  // both rectangles and they cannot drift apart.
  const std::string geometry = "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(width) +
                               "\" height=\"" + fixed1(height) + "\"/>";
  body += "<rect class=\"";
  body += cls;
  body += geometry + "<rect class=\"zup-k" + geometry;
}

void plot_clip_open(const PlotFrame& frame, std::string& body) {
  // The id stands twice, in the clipPath and in the url that refers to it, and both must stay the
  // same.
  body += "<clipPath id=\"CLIPID\"><rect x=\"" + fixed1(frame.left) + "\" y=\"" + fixed1(frame.top) + "\" width=\"" +
          fixed1(frame.right - frame.left) + "\" height=\"" + fixed1(frame.bottom - frame.top) +
          "\"/></clipPath><g clip-path=\"url(#CLIPID)\">";
}

std::vector<Point> mohr_semicircle(double c, double r, const PlotFrame& frame) {
  std::vector<Point> out;
  out.reserve(61);
  // The bound is inclusive, so both ends on the axis are present. With c = 100 and r = 50 the
  // points run from (150, 0) over (100, 50) at i = 30 to (50, 0), before the mapping to pixels.
  for (int i = 0; i <= 60; ++i) {
    const double a = i * std::numbers::pi / 60;
    out.push_back(figure_helpers::map_point(frame, c + r * std::cos(a), r * std::sin(a)));
  }
  return out;
}

std::vector<Point> arc_points(double delta, double radius) {
  std::vector<Point> out;
  out.reserve(49);
  for (int i = 0; i <= 48; ++i) {
    // The angle grows in 48 equal steps from 0 to delta. A quarter turn of radius 100 starts at
    // (0, 0) and ends at (100, 100).
    const double a = i * delta / 48;
    out.emplace_back(radius * std::sin(a), radius - radius * std::cos(a));
  }
  return out;
}

std::string degrees_text(double degrees) { return figures::figure_number(degrees) + "\u00B0"; }
std::string pa_as_kpa_text(double pa) { return figures::figure_number(pa / 1000) + " kPa"; }
std::string kn_per_m_text(double n_per_m) { return figures::figure_number(n_per_m / 1000) + " kN/m"; }
std::string kf_slope_text(double degrees) { return " (slope angle of the Kf line " + degrees_text(degrees) + ")"; }
std::string and_net_text(double pa) { return " and net " + pa_as_kpa_text(pa); }
std::string default_shape() { return "strip"; }

std::optional<double> resolve_base_pressure(figures::FigureContext& ctx,
                                            const std::vector<std::pair<std::string, double>>& overrides) {
  const std::optional<Answer> a = figure_helpers::bounded_resolve(ctx, overrides);
  if (!a) return std::nullopt;
  return figures::answer_number(*a, "sigma_base");
}

// Signs are dropped before comparing, so -30000 outranks 20000 and the result is 30000.
double max_abs_pressure(const std::vector<PressureSeries>& series) {
  double most = 0;
  for (const PressureSeries& s : series)
    for (const Point& p : s.points)
      if (!std::isnan(p.second)) most = std::max(most, std::fabs(p.second));
  return most;
}

} // namespace zu::civil
