//===- heat_map.cpp - Shaded value grids, sample spacing and text widths --===//

#include "zu/figures/heat_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "zu/base/utf8.h"
#include "zu/figures/anchors.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

// Draws a grid of optional values as SVG markup, with each finite cell's value carried by the
// opacity of its rectangle. heat_map drives the work: it finds the value range, builds both axes
// from the first and last samples, then appends cells, axes, ring and legend to one string. That
// order matters, since later SVG elements paint over earlier ones. The outer index of the grid
// follows x and the inner one y. sample_range and text_width stand apart from this path.
AxisScale heat_axis(std::span<const double> values, bool log, double from, double to) {
  double lo = values.front();
  double hi = values.back();
  if (log) {
    // Zero has no logarithm, so the axis starts a decade below its top: samples from 0 to 50 give
    // an axis from 5 to 50.
    if (lo <= 0) lo = hi / 10;
    if (!(lo < hi)) hi = 10 * lo;
  } else if (hi <= lo || !std::isfinite(hi - lo)) {
    // Equal ends would leave no span to map to pixels: 20 to 20 becomes 18 to 22, and 0 to 0
    // becomes -1 to 1.
    const double d = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= d;
    hi += d;
  }
  return AxisScale{lo, hi, from, to, log};
}

// The geometric mean lies halfway in pixels on a log axis: between 1 and 100 it gives 10, where
// the linear mean gives 50.5.
double midpoint(double a, double b, bool log) { return log ? std::sqrt(a * b) : (a + b) / 2; }

// The lower and upper edge of cell i along one axis.
std::pair<double, double> edges(std::span<const double> v, std::size_t i, bool log) {
  // The outermost cells stop at their own sample, so the grid ends exactly where the axis does.
  // Samples 0, 10, 20 give cells 0 to 5, 5 to 15 and 15 to 20.
  const double lower = i == 0 ? v[0] : midpoint(v[i - 1], v[i], log);
  const double upper = i + 1 == v.size() ? v[i] : midpoint(v[i], v[i + 1], log);
  return {lower, upper};
}

std::string opacity_text(double x) {
  char buf[32];
  // A value range too wide for a double can make the opacity NaN, which is no valid attribute
  // value; the middle shade replaces it.
  std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(x) ? x : 0.5);
  return buf;
}

} // namespace

void heat_legend(std::string& body, std::string_view low, std::string_view high, bool spread) {
  // The swatches are drawn as the cells are, so that the legend reads true on
  // either theme: on a light panel the strongest cell is the darkest, on a
  // dark one the brightest. Laid out from the plot area's right edge.
  const double low_opacity = spread ? 0.08 : 0.5;
  // These ends must match the cell formula in heat_map, which runs from 0.08 to 0.08 + 0.82 =
  // 0.90, with 0.5 for a flat grid.
  const double high_opacity = spread ? 0.90 : 0.5;
  auto swatch = [&body](double right, double opacity) {
    body += "<rect class=\"zup-hp\" x=\"" + fixed1(right - 12) + "\" y=\"28.0\" width=\"12\" height=\"10\" "
            "fill-opacity=\"" + opacity_text(opacity) + "\" stroke=\"#8a8794\" stroke-width=\"0.8\"/>";
  };
  auto text = [&body](double end, std::string_view t) {
    body += "<text class=\"zup-lt\" x=\"" + fixed1(end) + "\" y=\"37\" text-anchor=\"end\">" + xml_escape(t) +
            "</text>";
  };
  // x is the right end of the next item, so items are placed from last to first and each step
  // subtracts the width just drawn plus a gap.
  double x = kPlotArea.right();
  text(x, high);
  x -= measured_width(high, "zup-lt") + 4;
  swatch(x, high_opacity);
  x -= 12 + 6;
  text(x, "to");
  x -= measured_width("to", "zup-lt") + 6;
  text(x, low);
  x -= measured_width(low, "zup-lt") + 4;
  swatch(x, low_opacity);
}

std::string heat_map(std::span<const double> xs, std::span<const double> ys,
                     const std::vector<std::vector<std::optional<double>>>& columns, double ring_x, double ring_y,
                     std::string_view x_title, std::string_view y_title, std::string_view marker, bool x_log,
                     bool y_log, std::string_view legend_low, std::string_view legend_high) {
  if (xs.size() < 2 || ys.size() < 2) return "";
  // The value range over every numeric cell.
  bool any = false;
  double vmin = 0;
  double vmax = 0;
  for (const auto& column : columns)
    for (const std::optional<double>& c : column) {
      if (!c || !std::isfinite(*c)) continue;
      // The first finite value seeds both ends; otherwise an all-negative grid would keep 0 as its
      // maximum.
      vmin = any ? std::min(vmin, *c) : *c;
      vmax = any ? std::max(vmax, *c) : *c;
      any = true;
    }
  if (!any) return "";
  // A minimum that is only rounding residue beside the maximum counts as zero, so the legend does
  // not print something like 1e-15 next to 5.
  if (std::fabs(vmin) < 1e-12 * std::fabs(vmax)) vmin = 0;

  // No padding: the cells fill the plot area.
  const AxisScale x = heat_axis(xs, x_log, kPlotArea.left, kPlotArea.right());
  // SVG y grows downwards, so the low end maps to the bottom edge.
  const AxisScale y = heat_axis(ys, y_log, kPlotArea.bottom(), kPlotArea.top);

  // The cells, each spanning halfway to its neighbours.
  std::string body;
  // Bounded by both sizes, so missing or short columns leave blank cells instead of being read
  // past their end.
  for (std::size_t i = 0; i < xs.size() && i < columns.size(); ++i) {
    const auto [left, right] = edges(xs, i, x_log);
    const double lx = axis_pixel(x, left);
    const double rx = axis_pixel(x, right);
    for (std::size_t j = 0; j < ys.size() && j < columns[i].size(); ++j) {
      const std::optional<double>& c = columns[i][j];
      if (!c || !std::isfinite(*c)) continue;
      const auto [lower, upper] = edges(ys, j, y_log);
      const double ly = axis_pixel(y, lower);
      const double uy = axis_pixel(y, upper);
      // With a range of 2 to 6, a value of 4 gets 0.08 + 0.82 * 0.5 = 0.49.
      const double opacity = vmin < vmax ? 0.08 + 0.82 * (*c - vmin) / (vmax - vmin) : 0.5;
      // The extra 0.6 makes neighbours overlap slightly, so that rounded edges leave no seams.
      body += "<rect class=\"zup-hp\" x=\"" + fixed1(lx) + "\" y=\"" + fixed1(uy) + "\" width=\"" +
              fixed1(std::fabs(rx - lx) + 0.6) + "\" height=\"" + fixed1(std::fabs(ly - uy) + 0.6) +
              "\" fill-opacity=\"" + opacity_text(opacity) + "\"/>";
    }
  }

  // Axes, the ringed marked point and the legend.
  plot_axes(body, x, y, x_title, y_title, marker);
  const RingPlace ring = ring_place(axis_pixel(x, ring_x), axis_pixel(y, ring_y));
  const std::string cx = fixed1(ring.x);
  const std::string cy = fixed1(ring.y);
  body += "<circle class=\"zup-k\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"8\"/><circle class=\"zup-m\" cx=\"" + cx +
          "\" cy=\"" + cy + "\" r=\"4\"/>";
  // A ring held at the edge says so beside it.
  if (ring.outside)
    body += "<rect class=\"zup-lb\" x=\"" + fixed1(ring.x + 12) + "\" y=\"" + fixed1(ring.y + 2) + "\" width=\"" +
            fixed1(measured_width(kRingOutsideNote, "zup-lt") + 4) + "\" height=\"17.0\" rx=\"3\"/><text class=\"zup-lt\" x=\"" +
            fixed1(ring.x + 14) + "\" y=\"" + fixed1(ring.y + 15.9) + "\" text-anchor=\"start\"" +
            anchor_attribute(point_anchor(ring.x, ring.y, 8)) + ">" + kRingOutsideNote + "</text>";
  heat_legend(body, legend_low.empty() ? figure_number(vmin) : std::string(legend_low),
              legend_high.empty() ? figure_number(vmax) : std::string(legend_high), vmin < vmax);
  return body;
}

RingPlace ring_place(double px, double py) {
  constexpr double kInset = 8;
  RingPlace r{px, py, false};
  const double left = kPlotArea.left + kInset, right = kPlotArea.right() - kInset;
  const double top = kPlotArea.top + kInset, bottom = kPlotArea.bottom() - kInset;
  // Written as a negation so that a NaN coordinate, which fails every comparison, counts as
  // outside.
  if (!(px >= kPlotArea.left && px <= kPlotArea.right() && py >= kPlotArea.top && py <= kPlotArea.bottom())) {
    r.outside = true;
    // The inset equals the ring's radius of 8, so a held ring fits whole inside the plot; a
    // coordinate that is not finite goes to the left or bottom.
    r.x = std::isfinite(px) ? std::clamp(px, left, right) : left;
    r.y = std::isfinite(py) ? std::clamp(py, top, bottom) : bottom;
  }
  return r;
}

std::vector<double> sample_range(std::size_t count, bool log, double low, double high) {
  // Both ends are always sampled, so counts below 2 are raised and the division by n - 1 is never
  // by zero.
  const std::size_t n = count >= 3 ? count : 2;
  std::vector<double> out;
  out.reserve(n);
  const double last = static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / last;
    // Log spacing needs positive ends, else it falls back to linear. Three samples from 1 to 100
    // are 1, 10, 100 in log and 1, 50.5, 100 in linear.
    if (log && low > 0 && high > 0)
      out.push_back(low * std::pow(high / low, t));
    else
      out.push_back(t * (high - low) + low);
  }
  return out;
}

double text_width(std::string_view text, bool bold) {
  return measured_width(text, bold ? "zup-bt" : "zup-lt");
}

} // namespace zu::figures
