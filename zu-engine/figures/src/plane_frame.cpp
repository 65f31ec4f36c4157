//===- plane_frame.cpp - Data drawn to one scale across and up ------------===//

#include "zu/figures/plane_frame.h"

#include <algorithm>
#include <cmath>

#include "zu/figures/plot_area.h"

namespace zu::figures {

namespace {

constexpr double kLeft = kPlotArea.left;
constexpr double kRight = kPlotArea.right();
constexpr double kTop = kPlotArea.top;
constexpr double kBottom = kPlotArea.bottom();
constexpr double kWidth = kPlotArea.width;
constexpr double kHeight = kPlotArea.height;
// Half the window is 0.58 of the data's extent: the extent fills 1 / 1.16.
constexpr double kHalf = 0.58;

struct Extremes {
  double lo = 0;
  double hi = 0;
};

// NaN values are skipped, and an empty or all-NaN list gives 0 to 0. The flag lets the first real
// value set both ends, so the starting zeros don't pull 5..7 out to 0..7.
Extremes extremes(std::span<const double> values) {
  Extremes e;
  bool any = false;
  for (const double v : values) {
    if (std::isnan(v)) continue;
    e.lo = any ? std::min(e.lo, v) : v;
    e.hi = any ? std::max(e.hi, v) : v;
    any = true;
  }
  return e;
}

// Keeps the later division by hi - lo meaningful. A centre of 1e6 swallows a tiny half-width in
// rounding, so both ends are 1e6 and become 9e5 and 1.1e6; at 0 they become -1 and 1.
void widen_empty(double& lo, double& hi) {
  if (lo < hi && std::isfinite(hi - lo)) return;
  const double d = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
  lo -= d;
  hi += d;
}

} // namespace

double PlaneFrame::px(double v) const { return kLeft + kWidth * (v - x.lo) / (x.hi - x.lo); }

double PlaneFrame::py(double v) const { return kBottom - kHeight * (v - y.lo) / (y.hi - y.lo); }

PlaneFrame equal_scale_frame(std::span<const double> xs, std::span<const double> ys) {
  const Extremes ex = extremes(xs);
  const Extremes ey = extremes(ys);
  const double dx = ex.hi - ex.lo;
  const double dy = ey.hi - ey.lo;
  // The larger extent; a NaN one (inf - inf) gives way to the other.
  double s = std::isnan(dx) ? dy : std::isnan(dy) ? dx : std::max(dx, dy);
  // Written as a negation so that a NaN extent is caught along with a zero one, such as that of a
  // single point.
  if (!(s >= 1e-300)) s = 1e-300;
  const double r = kHalf * s;
  const double cx = (ex.hi + ex.lo) / 2;
  const double cy = (ey.hi + ey.lo) / 2;
  // Scaling by width over height makes one data unit equally long in px on both axes.
  double x0 = cx - kWidth * r / kHeight;
  double x1 = cx + kWidth * r / kHeight;
  double y0 = cy - r;
  double y1 = cy + r;
  widen_empty(x0, x1);
  widen_empty(y0, y1);
  PlaneFrame f;
  f.x = AxisScale{x0, x1, kLeft, kRight, false};
  // Bottom comes before top because page y grows downwards while data y grows upwards.
  f.y = AxisScale{y0, y1, kBottom, kTop, false};
  return f;
}

} // namespace zu::figures
