#include "zu/figures/line_chart.h"

#include <algorithm>
#include <cmath>

#include "zu/base/utf8.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::figures {

namespace {

constexpr double kLeft = kPlotArea.left;
constexpr double kRight = kPlotArea.right();
constexpr double kTop = kPlotArea.top;
constexpr double kBottom = kPlotArea.bottom();
// A sign change whose pixel jump is more than 0.6 of the plot height is a
// pole, not a steep stretch of the curve.
constexpr double kPoleJump = 140.4;
// Dots only where a series is short enough for them to read as points.
constexpr std::size_t kDotsUpTo = 12;
constexpr std::size_t kMaxDots = 64;

const char* const kLine[] = {"zup-c", "zup-c2", "zup-c3", "zup-c4"};
const char* const kDot[] = {"zup-d", "zup-d2", "zup-d3", "zup-d4"};
const char* const kSwatch[] = {"zup-b", "zup-b2", "zup-b3", "zup-b4"};
const char* const kBand[] = {"zup-s", "zup-s2", "zup-s3", "zup-s4"};

bool finite(double v) { return std::isfinite(v); }

// Both ends move out by a tenth of |lo| (1 around 0) when the span is empty,
// reversed or not finite.
void widen_empty(double& lo, double& hi) {
  if (hi <= lo || !finite(hi - lo)) {
    const double p = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= p;
    hi += p;
  }
}

void pad(double& lo, double& hi, double fraction) {
  const double s = hi - lo;
  lo -= fraction * s;
  hi += fraction * s;
}

AxisScale x_axis(double lo, double hi, const LineChartFlags& flags) {
  // Logarithmic only over positive ends in increasing order.
  if (flags.log_x && lo < hi && lo > 0) {
    if (flags.points) {
      lo /= 1.3;
      hi *= 1.3;
    }
    return AxisScale{lo, hi, kLeft, kRight, true};
  }
  // Linear.
  const bool collapsed = lo == hi;
  widen_empty(lo, hi);
  if (collapsed || flags.points) pad(lo, hi, 0.06);
  return AxisScale{lo, hi, kLeft, kRight, false};
}

std::optional<AxisScale> y_axis(std::span<const ChartSeries> series, const ChartMarker& marker,
                                const LineChartFlags& flags) {
  // The values: every valid point and the marker.
  std::vector<double> ys;
  for (const ChartSeries& s : series)
    for (const ChartPoint& p : s.points)
      if (p.valid && finite(p.y)) ys.push_back(p.y);
  if (marker && finite(marker->second)) ys.push_back(marker->second);
  if (ys.empty()) return std::nullopt;
  // More than three decades of positive values read best on a log axis.
  const double ymin = *std::min_element(ys.begin(), ys.end());
  const double ymax = *std::max_element(ys.begin(), ys.end());
  if (ymin > 0 && ymax / ymin > 1000 && !flags.no_auto_log_y)
    return AxisScale{ymin / 1.3, 1.3 * (ymin < ymax ? ymax : 10 * ymin), kBottom, kTop, true};
  // Linear, with a few outliers cut off so that they do not flatten the
  // rest; the marker is always kept in view.
  double lo = ymin;
  double hi = ymax;
  const std::size_t n = ys.size();
  if (n >= 10) {
    std::sort(ys.begin(), ys.end());
    const double q10 = ys[n / 10];
    const double q90 = ys[9 * n / 10];
    const double d = q90 - q10;
    if (q10 < q90 && 8 * d < ymax - ymin) {
      lo = std::max(ymin, q10 - d);
      hi = std::min(ymax, q90 + d);
      if (marker && finite(marker->second)) {
        lo = std::min(lo, marker->second);
        hi = std::max(hi, marker->second);
      }
    }
  }
  // A little room around the values.
  widen_empty(lo, hi);
  pad(lo, hi, 0.06);
  return AxisScale{lo, hi, kBottom, kTop, false};
}

void draw_bands(std::string& body, std::span<const ChartBand> bands, const AxisScale& x) {
  std::vector<std::string> labels;
  std::size_t i = 0;
  while (i < bands.size()) {
    // A run: the entry and the following entries with its label.
    if (!bands[i].label) {
      ++i;
      continue;
    }
    const std::string& label = *bands[i].label;
    std::size_t j = i;
    while (j + 1 < bands.size() && bands[j + 1].label && *bands[j + 1].label == label) ++j;
    // Edges halfway to the neighbours, or at the list's own ends.
    const double left_value = i == 0 ? bands[i].x : (bands[i - 1].x + bands[i].x) / 2;
    const double right_value = j + 1 == bands.size() ? bands[j].x : (bands[j].x + bands[j + 1].x) / 2;
    // One class per distinct label, in order of first occurrence.
    std::size_t k = std::find(labels.begin(), labels.end(), label) - labels.begin();
    if (k == labels.size()) labels.push_back(label);
    // Clamped to the plot area; a NaN edge fails the comparison.
    double left = axis_pixel(x, left_value);
    double right = axis_pixel(x, right_value);
    if (left < kLeft) left = kLeft;
    if (right > kRight) right = kRight;
    if (left < right)
      body += std::string("<rect class=\"") + kBand[k % 4] + "\" x=\"" + fixed1(left) + "\" y=\"" +
              plot_edge_text(kTop) + "\" width=\"" + fixed1(right - left) + "\" height=\"" +
              plot_edge_text(kPlotArea.height) + "\"/>";
    i = j + 1;
  }
  // The band legend in the lower left corner, one row per label.
  const std::size_t rows = std::min<std::size_t>(labels.size(), 4);
  for (std::size_t r = 0; r < rows; ++r) {
    const double baseline = 270 - 16 * static_cast<double>(rows - 1) + 16 * static_cast<double>(r);
    body += std::string("<rect class=\"") + kBand[r] + "\" x=\"104\" y=\"" + fixed1(baseline - 9) +
            "\" width=\"12\" height=\"10\"/><text class=\"zup-lt\" x=\"120\" y=\"" + fixed1(baseline) + "\">" +
            xml_escape(truncate_text(labels[r], 40)) + "</text>";
  }
}

void draw_marker(std::string& body, const AxisScale& x, const AxisScale& y, std::pair<double, double> marker,
                 std::string_view label_in) {
  const double mx = axis_pixel(x, marker.first);
  const double my = axis_pixel(y, marker.second);
  if (!finite(mx) || !finite(my)) return;
  const std::string label = truncate_text(label_in, 40);
  const double w = 9 * static_cast<double>(utf8_length(label));
  double tx;
  const char* anchor;
  if (mx + 10 + w <= kRight) {
    tx = mx + 10;
    anchor = "start";
  } else if (mx - 10 - w >= kLeft) {
    tx = mx - 10;
    anchor = "end";
  } else {
    tx = std::clamp(300.0, kLeft + w / 2, kRight - w / 2);
    anchor = "middle";
  }
  const double ty = my < 74 ? my + 22 : my - 10;
  // The label on a backing of the panel's colour, so that a curve running
  // under it does not cross its letters.
  const TextStyle style = text_style_of_class("zup-mt");
  const TextBox box = text_box(label, style, anchor, tx, ty);
  body += "<circle class=\"zup-m\" cx=\"" + fixed1(mx) + "\" cy=\"" + fixed1(my) + "\" r=\"6\"/><rect class=\"zup-lb\" x=\"" +
          fixed1(box.left - 2) + "\" y=\"" + fixed1(box.top - 2) + "\" width=\"" + fixed1(box.right - box.left + 4) +
          "\" height=\"" + fixed1(box.bottom - box.top + 4) + "\" rx=\"3\"/><text class=\"zup-mt\" x=\"" + fixed1(tx) +
          "\" y=\"" + fixed1(ty) + "\" text-anchor=\"" + anchor + "\">" + xml_escape(label) + "</text>";
}

} // namespace

ChartAxes line_chart_axes(std::span<const ChartSeries> series, double x_lo, double x_hi, const ChartMarker& marker,
                          const LineChartFlags& flags) {
  return ChartAxes{x_axis(x_lo, x_hi, flags), y_axis(series, marker, flags)};
}

std::string series_path(std::span<const ChartPoint> points, const AxisScale& x, const AxisScale& y) {
  std::string d;
  bool pen_down = false;
  double last_y = 0;
  double last_py = 0;
  for (const ChartPoint& p : points) {
    const bool in_domain = p.valid && (!x.log || p.x > 0) && (!y.log || p.y > 0);
    const double px = axis_pixel(x, p.x);
    const double py = axis_pixel(y, p.y);
    if (!in_domain || !finite(px) || !finite(py)) {
      pen_down = false;
      continue;
    }
    const bool pole = pen_down && last_y * p.y < 0 && std::fabs(py - last_py) > kPoleJump;
    d += (pen_down && !pole) ? "L" : "M";
    d += fixed1(px) + "," + fixed1(py) + " ";
    pen_down = true;
    last_y = p.y;
    last_py = py;
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

void legend_swatches(std::string& body, std::span<const Swatch> swatches) {
  double x = kRight;
  std::size_t written = 0;
  for (std::size_t i = swatches.size(); i-- > 0 && written < 4;) {
    const Swatch& s = swatches[i];
    if (s.label.empty()) continue;
    const std::string label = truncate_text(s.label, 22);
    x -= 7 * static_cast<double>(utf8_length(label)) + 22;
    body += "<rect class=\"" + xml_escape(s.cls) + "\" x=\"" + fixed1(x) +
            "\" y=\"28\" width=\"12\" height=\"10\"/><text class=\"zup-lt\" x=\"" + fixed1(x + 16) + "\" y=\"37\">" +
            xml_escape(label) + "</text>";
    ++written;
  }
}

std::string line_chart(std::span<const ChartSeries> series, std::span<const ChartBand> bands,
                       std::string_view x_title, double x_lo, double x_hi, std::string_view y_title,
                       const ChartMarker& marker, std::string_view marker_label, std::string_view marker_title,
                       const LineChartFlags& flags) {
  const ChartAxes axes = line_chart_axes(series, x_lo, x_hi, marker, flags);
  std::string body;
  // The bands under everything else.
  draw_bands(body, bands, axes.x);
  plot_axes(body, axes.x, axes.y, x_title, y_title, marker_title);
  // Without values only the marker's x can be shown.
  if (!axes.y) {
    if (marker) {
      const double mx = axis_pixel(axes.x, marker->first);
      if (finite(mx))
        body += "<line class=\"zup-k\" x1=\"" + fixed1(mx) + "\" y1=\"" + plot_edge_text(kTop) +
                "\" x2=\"" + fixed1(mx) + "\" y2=\"" + plot_edge_text(kBottom) + "\"/>";
    }
    return body;
  }
  const AxisScale& y = *axes.y;
  // The curves, clipped to the plot area.
  body += plot_area_clip_open();
  for (std::size_t k = 0; k < series.size(); ++k) {
    const ChartSeries& s = series[k];
    const std::string d = series_path(s.points, axes.x, y);
    if (!d.empty()) body += std::string("<path class=\"") + kLine[k % 4] + "\" d=\"" + d + "\"/>";
    const std::size_t valid =
        static_cast<std::size_t>(std::count_if(s.points.begin(), s.points.end(), [](const ChartPoint& p) {
          return p.valid;
        }));
    if (!flags.points && valid > kDotsUpTo) continue;
    std::size_t counted = 0;
    for (const ChartPoint& p : s.points) {
      if (!p.valid) continue;
      if (counted++ == kMaxDots) break;
      if (y.log && p.y <= 0) continue;
      const double px = axis_pixel(axes.x, p.x);
      const double py = axis_pixel(y, p.y);
      if (!finite(px) || !finite(py)) continue;
      body += std::string("<circle class=\"") + kDot[k % 4] + "\" cx=\"" + fixed1(px) + "\" cy=\"" + fixed1(py) +
              "\" r=\"3\"/>";
    }
  }
  body += "</g>";
  // A legend only when there is more than one curve.
  if (series.size() > 1) {
    std::vector<Swatch> swatches;
    for (std::size_t k = 0; k < series.size(); ++k) swatches.push_back(Swatch{series[k].name, kSwatch[k % 4]});
    legend_swatches(body, swatches);
  }
  // The marker, unless a log axis cannot show it.
  if (marker && (marker->second > 0 || !y.log)) draw_marker(body, axes.x, y, *marker, marker_label);
  return body;
}

std::string multi_line_chart(std::span<const LineSeries> series, std::string_view x_title,
                             std::string_view y_title, std::string_view marker_title, const ChartMarker& marker,
                             std::string_view marker_label, bool log_x, bool no_auto_log_y) {
  std::vector<ChartSeries> chart;
  chart.reserve(series.size());
  bool any = false;
  double lo = 0;
  double hi = 0;
  auto take_x = [&](double x) {
    if (!finite(x)) return;
    lo = any ? std::min(lo, x) : x;
    hi = any ? std::max(hi, x) : x;
    any = true;
  };
  for (const LineSeries& s : series) {
    ChartSeries c;
    c.name = s.name;
    c.points.reserve(s.points.size());
    for (const auto& [x, y] : s.points) {
      c.points.push_back(ChartPoint{finite(x) && finite(y), x, y});
      take_x(x);
    }
    chart.push_back(std::move(c));
  }
  if (marker) take_x(marker->first);
  if (!any) return "";
  LineChartFlags flags;
  flags.log_x = log_x;
  flags.no_auto_log_y = no_auto_log_y;
  return line_chart(chart, {}, x_title, lo, hi, y_title, marker, marker_label, marker_title, flags);
}

} // namespace zu::figures
